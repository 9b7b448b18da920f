/*
 * Minimises a sum of squared residuals by damped Gauss-Newton steps, on top of a small packed
 * Cholesky solver that also has its own entry points. The fit runs as a state machine: a trial
 * point is evaluated, the Jacobian is differenced or updated, the gradient and normal matrix are
 * formed, and the damped system is solved for the next trial. The states share X, the residuals
 * and the damping AL, with the step and saved vectors held in WORK. Solving needs a factor made
 * beforehand, since the passes rely on its inverted diagonal.
 */
#include "driver/lmfit.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/units.hpp"
#include "driver/console.hpp"

namespace elec {

namespace {

// Position of element (i, j), i <= j, of a packed upper triangle (1-based).
inline base::idx packed(base::idx i, base::idx j) { return j * (j - 1) / 2 + i; }

// Row i of the lower triangle is contiguous: (i, k) for k <= i lies at i(i-1)/2 + k.
inline base::idx lower_at(base::idx i, base::idx k) { return i * (i - 1) / 2 + k; }

// The Cholesky factorisation of A in place (the inverted diagonal kept), the determinant as
// D1 * 2^D2; IER 129 when a pivot is not positive or lost against the diagonal.
void factor(base::ArrayRef<double, 1> A, int N, double& D1, double& D2, int& IER) {
  // Worked example: the packed matrix 4, 2, 5 leaves 0.5, 1, 0.5, because the second pivot is 5 -
  // 1 * 1 = 4. The determinant 16 comes out as D1 = 1, D2 = 4.
  double d1 = 1.0, d2 = 0.0;
  const double rn = 1.0 / (16.0 * N);
  for (base::idx i = 1; i <= N; ++i) {
    for (base::idx j = 1; j <= i; ++j) {
      double x = A(lower_at(i, j));
      for (base::idx k = 1; k < j; ++k) x -= A(lower_at(i, k)) * A(lower_at(j, k));
      if (j < i) {
        // Multiplying replaces a division, because row j already holds its diagonal as 1 /
        // sqrt(pivot).
        A(lower_at(i, j)) = x * A(lower_at(j, j));
        continue;
      }
      d1 *= x;
      // The pivot is not positive, or so small that it is lost against the diagonal.
      if (A(lower_at(i, i)) + x * rn <= A(lower_at(i, i))) {
        D1 = d1;
        D2 = d2;
        IER = 129;
        return;
      }
      // Keeps the mantissa between 1/16 and 1 so that a product of many pivots neither overflows
      // nor underflows. A zero pivot has already returned above; with d1 = 0 the second loop would
      // never end.
      while (std::fabs(d1) > 1.0) {
        d1 *= 0.0625;
        d2 += 4.0;
      }
      while (std::fabs(d1) < 0.0625) {
        d1 *= 16.0;
        d2 -= 4.0;
      }
      A(lower_at(i, i)) = 1.0 / std::sqrt(x);
    }
  }
  D1 = d1;
  D2 = d2;
  IER = 0;
}

// The forward and backward passes with the factor UL on b(1..N), in place.
template <class B>
void passes(base::ArrayRef<double, 1> UL, int N, B&& b) {
  // Leading zeros of b stay zero in the forward pass, so the inner sum starts at the first
  // non-zero element. With the factor 0.5, 1, 0.5 and b = (6, 7) the forward pass gives (3, 2) and
  // the backward pass (1, 1).
  base::idx first = 0;  // first non-zero element of b
  for (base::idx i = 1; i <= N; ++i) {
    double t = b(i);
    if (first > 0) {
      for (base::idx k = first; k < i; ++k) t -= UL(lower_at(i, k)) * b(k);
    } else if (t != 0.0) {
      first = i;
    }
    b(i) = t * UL(lower_at(i, i));
  }
  for (base::idx i = N; i >= 1; --i) {
    double t = b(i);
    for (base::idx k = i + 1; k <= N; ++k) t -= UL(lower_at(k, i)) * b(k);
    b(i) = t * UL(lower_at(i, i));
  }
}

}  // namespace

// Overwrites A with its factor and each of the NRHS columns of B, which start IB elements apart,
// with its solution. When the factorisation fails, B is left as it was but A may already be partly
// overwritten.
void SPDFAC(base::ArrayRef<double, 1> A, int NRHS, int N, base::ArrayRef<double, 1> B, int IB,
            double& D1, double& D2, int& IER) {
  factor(A, N, D1, D2, IER);
  if (IER != 0) return;
  for (int r = 0; r < NRHS; ++r) {
    const base::idx off = static_cast<base::idx>(r) * IB;
    passes(A, N, [&](base::idx i) -> double& { return B(off + i); });
  }
}

// Factors a copy, so A survives as long as UL is separate storage; UL can then serve several
// SPDSLV calls.
void SPDDEC(base::ArrayRef<const double, 1> A, base::ArrayRef<double, 1> UL, int N, double& D1, double& D2,
            int& IER) {
  const base::idx nn = static_cast<base::idx>(N) * (N + 1) / 2;
  for (base::idx k = 1; k <= nn; ++k) UL(k) = A(k);
  factor(UL, N, D1, D2, IER);
}

// UL must come from a factorisation that ended with IER 0; it is only read here, so further
// right-hand sides can follow.
void SPDSLV(base::ArrayRef<double, 1> UL, base::ArrayRef<const double, 1> B, int N, base::ArrayRef<double, 1> X) {
  for (base::idx i = 1; i <= N; ++i) X(i) = B(i);
  passes(UL, N, [&](base::idx i) -> double& { return X(i); });
}

void LMFIT(const LmResidual& FUNC, int M, int N, int nsig, double EPS, double DELTA, int MAXFN,
           int IOPT, base::ArrayRef<double, 1> PARM, base::ArrayRef<double, 1> X, double& SSQ,
           base::ArrayRef<double, 1> F, base::ArrayRef<double, 2> XJAC, int IXJAC,
           base::ArrayRef<double, 1> XJTJ, base::ArrayRef<double, 1> WORK, int& INFER, int& IER,
           int IUNIT) {
  auto summary = [&](double w1, int digits, double w4, int iter, int ieval) {
    std::string l1 = "  Norm. grad =" + base::fmt_E(w1, 10, 4) +
                     "  No. of significant digits:" + base::fmt_I(digits, 5);
    std::string l2 = "   Marquardt parameter:" + base::fmt_E(w4, 10, 4);
    std::string l3 = "  " + base::fmt_I(iter, 4) + "  Iterations;  " + base::fmt_I(ieval, 4) +
                     " Function evaluations.";
    return std::vector<std::string>{l1, l2, l3};
  };
  // Reads IER when called, so IER must be set first. The summary goes to the error stream on
  // success too; the unit IUNIT is written only on an error.
  auto emit = [&](const std::vector<std::string>& msg, const std::vector<std::string>& sum) {
    if (IER != 0) {
      base::units().write(IUNIT, " FLD Error No:" + base::fmt_I(IER, 3));
      for (const auto& l : msg) base::units().write(IUNIT, l);
      for (const auto& l : sum) base::units().write(IUNIT, l);
    }
    std::ostream& os = error_stream();
    for (const auto& l : sum) os << l << '\n';
    os.flush();
  };
  // A PARM shorter than k reads as 0, which lets the argument check reject IOPT 2 without indexing
  // past the end.
  auto parm = [&](int k) { return PARM.size() >= k ? PARM(k) : 0.0; };

  // Argument checks.
  if (M < 1 || IXJAC < M || N < 1 || IOPT < 0 || IOPT > 2 ||
      (IOPT == 2 && (parm(2) <= 1.0 || parm(1) <= 0.0))) {
    IER = 130;
    const double w1 = WORK.size() >= 1 ? WORK(1) : 0.0;
    const double w4 = WORK.size() >= 4 ? WORK(4) : 0.0;
    std::vector<std::string> msg{" incorrect: M =" + base::fmt_I(M, 5) + "  N =" +
                                 base::fmt_I(N, 5) + "  IOPT =" + base::fmt_I(IOPT, 5) +
                                 "  PARM(1) =" + base::fmt_E(parm(1), 10, 4) +
                                 "  PARM(2) =" + base::fmt_E(parm(2), 10, 4)};
    emit(msg, summary(w1, 0, w4, 0, 0));
    return;
  }

  const double PREC = std::pow(10.0, -14.3);
  const double REPS = std::pow(10.0, -6.65);
  const double RELCON = std::pow(10.0, -static_cast<double>(nsig));

  double AL, S, S2, S8, SINV, AMAX, GSW;
  // IOPT 0 keeps AL at 1 and accepts every step. The other two modes adapt AL: by fixed settings
  // for IOPT 1, from PARM(1..4) for IOPT 2. PARM(4) is halved because the norm it is compared with
  // is that of half the gradient.
  if (IOPT == 0) {
    AL = 1.0, S = 0.0, S2 = 0.0, S8 = 0.0, SINV = 0.0, AMAX = 0.0, GSW = 0.1;
  } else if (IOPT == 1) {
    AL = 0.01, S = 2.0, AMAX = 120.0, GSW = 0.1;
    S2 = S * S, S8 = std::pow(S, 8), SINV = 1.0 / S;
  } else {
    AL = PARM(1), S = PARM(2), AMAX = PARM(3), GSW = 0.5 * PARM(4);
    S2 = S * S, S8 = std::pow(S, 8), SINV = 1.0 / S;
  }

  // WORK needs at least NN + 5N + 2M elements. For N = 3 and M = 10, A takes 1..6, G 7..9, DX
  // 10..12, D 13..15, XNEW 16..18, XBAD 19..21, FP 22..31 and FM 32..41.
  const base::idx NN = static_cast<base::idx>(N) * (N + 1) / 2;
  // Views into WORK.
  auto A = [&](base::idx k) -> double& { return WORK(k); };
  auto G = [&](base::idx j) -> double& { return WORK(NN + j); };
  auto DX = [&](base::idx j) -> double& { return WORK(NN + N + j); };
  auto D = [&](base::idx j) -> double& { return WORK(NN + 2 * N + j); };
  auto XNEW = [&](base::idx j) -> double& { return WORK(NN + 3 * N + j); };
  auto XBAD = [&](base::idx j) -> double& { return WORK(NN + 4 * N + j); };
  auto FP = [&](base::idx i) -> double& { return WORK(NN + 5 * N + i); };
  auto FM = [&](base::idx i) -> double& { return WORK(NN + 5 * N + M + i); };
  base::ArrayRef<double, 1> xnew_v(&XNEW(1), N);
  base::ArrayRef<double, 1> fp_v(&FP(1), M);
  base::ArrayRef<double, 1> fm_v(&FM(1), M);

  INFER = 0;
  IER = 0;
  // A zero step makes the first trial evaluate the starting point itself.
  for (int j = 1; j <= N; ++j) DX(j) = 0.0;
  double GCUR = 1e10, GPREV = 0.0, gnorm = 0.0, SSQOLD = 0.0;
  // ITER -1 marks that first evaluation. NINC counts damping increases since the last gradient,
  // NUPD the Jacobian updates since the last differencing. sing is -99 before any singular system,
  // 1 or 2 during a recovery and 0 once a solve has succeeded after one.
  int ITER = -1, IEVAL = 0, mode = 1, NINC = 0, NUPD = 0, sing = -99;
  bool from_fd = false;

  enum class Step { Trial, FdJac, Gradient, Solve, Return };
  Step next = Step::Trial;

  // Solves the damped system; diag_rebuild selects the IOPT 0 recovery form of the diagonal.
  auto solve = [&](bool diag_rebuild) {
    // XJTJ is copied because a rejected step solves again with a larger AL. Its upper triangle
    // packed by columns has the same layout as the lower triangle by rows that the factorisation
    // reads.
    for (base::idx k = 1; k <= NN; ++k) A(k) = XJTJ(k);
    for (int i = 1; i <= N; ++i) {
      const base::idx p = packed(i, i);
      // The recovery form ends with REPS so that even a zero Jacobian column gets a positive
      // diagonal, about 2.2e-7.
      A(p) = diag_rebuild ? (XJTJ(p) + AL * gnorm * D(i)) * 1.5 + REPS : XJTJ(p) + AL * D(i);
    }
    for (int j = 1; j <= N; ++j) DX(j) = G(j);
    double d1 = 0.0, d2 = 0.0;
    int ierr = 0;
    SPDFAC(base::ArrayRef<double, 1>(&A(1), NN), 1, N, base::ArrayRef<double, 1>(&DX(1), N), N,
           d1, d2, ierr);
    return ierr;
  };

  while (next != Step::Return) {
    switch (next) {
      case Step::Trial: {
        for (int j = 1; j <= N; ++j) XNEW(j) = X(j) - DX(j);
        FUNC(xnew_v, M, N, fp_v);
        ++IEVAL;
        SSQ = 0.0;
        for (int i = 1; i <= M; ++i) SSQ += FP(i) * FP(i);
        if (ITER == -1) {
          for (int i = 1; i <= M; ++i) F(i) = FP(i);
          ITER = 0;
          SSQOLD = SSQ;
          next = Step::FdJac;
          break;
        }
        const bool accepted = IOPT == 0 || SSQOLD >= SSQ;
        // X and F still hold the last accepted point, so a rejection only has to raise the
        // damping.
        if (!accepted) {
          AL *= S2;
          ++NINC;
          // An updated Jacobian may be to blame for the rejections, so it is differenced anew
          // before giving up. Four rejections multiply AL by S2^4 = S^8, so the division restores
          // the earlier value.
          if (NUPD > 0 && (NINC >= 4 || AL > AMAX)) {
            AL /= S8;
            next = Step::FdJac;
          } else if (AL > AMAX) {
            IER = sing == 1 ? 129 : 131;
            next = Step::Return;
          } else {
            next = Step::Solve;
          }
          break;
        }
        if (IOPT != 0) {
          // With IOPT 1 the first accepted step, if not rejected before, halves AL from 0.01 to
          // 0.005. GPREV is then still the initial 1e10, so the ratio is normally tiny, is held at
          // 1/S, and AL becomes 0.0025.
          if (NINC == 0) AL *= SINV;
          if (GPREV > 0.0) {
            const double r = GCUR / GPREV;
            if (GPREV > GCUR) AL *= std::max(SINV, r);
            else if (GCUR > GPREV) AL *= std::min(S, r);
          }
          AL = std::max(AL, PREC);
        }
        ++ITER;
        for (int j = 1; j <= N; ++j) X(j) = XNEW(j);
        for (int i = 1; i <= M; ++i) {
          // FM keeps the residuals of the previous point for the Jacobian update below.
          FM(i) = F(i);
          F(i) = FP(i);
        }
        // Convergence is judged only on the first trial after a differenced Jacobian; a step
        // shortened by extra damping could look converged. INFER adds up 1 for the parameters, 2
        // for the sum of squares and 4 for the gradient.
        if (NINC == 0 && NUPD == 0) {
          bool close = true;
          for (int j = 1; j <= N; ++j)
            if (std::fabs(DX(j)) / std::max(std::fabs(X(j)), 0.1) > RELCON) close = false;
          if (close) INFER = 1;
          if (std::fabs(SSQ - SSQOLD) / std::max(SSQOLD, 0.1) <= EPS) INFER += 2;
        }
        SSQOLD = SSQ;
        // A converged fit also goes through differencing, so that XJAC, XJTJ and the gradient
        // returned belong to the final X. At most N updates follow each other without a new
        // differencing.
        if (INFER > 0 || NUPD >= N || IOPT == 0 || NINC > 0) {
          next = Step::FdJac;
          break;
        }
        ++NUPD;
        double sdx = 0.0;
        for (int j = 1; j <= N; ++j) sdx += DX(j) * DX(j);
        if (sdx <= 0.0) {
          next = Step::FdJac;
          break;
        }
        // Rank-one (Broyden) update: the new Jacobian reproduces the observed residual change
        // along the step, without calling FUNC. With J = 2, DX = 0.5 and F going from 1 to 0.2, r
        // is 0.2 / 0.25 = 0.8 and J becomes 1.6; 1.6 * -0.5 = -0.8.
        for (int i = 1; i <= M; ++i) {
          double r = F(i) - FM(i);
          for (int j = 1; j <= N; ++j) r += XJAC(i, j) * DX(j);
          r /= sdx;
          for (int j = 1; j <= N; ++j) XJAC(i, j) -= r * DX(j);
        }
        from_fd = false;
        next = Step::Gradient;
        break;
      }
      case Step::FdJac: {
        NUPD = 0;
        for (int j = 1; j <= N; ++j) {
          const double xj = X(j);
          // The floor of 0.1 keeps the increment non-zero for a parameter at 0. X itself is
          // shifted for the call and must be put back before the next column.
          const double h = std::max(std::fabs(xj), 0.1) * REPS;
          X(j) = xj + h;
          FUNC(X, M, N, fp_v);
          ++IEVAL;
          if (mode == 1) {
            X(j) = xj;
            for (int i = 1; i <= M; ++i) XJAC(i, j) = (FP(i) - F(i)) / h;
          } else {
            // Central differences cost a second evaluation per parameter, and overwrite FM, which
            // is needed only by the update after an accepted step.
            X(j) = xj - h;
            FUNC(X, M, N, fm_v);
            ++IEVAL;
            X(j) = xj;
            for (int i = 1; i <= M; ++i) XJAC(i, j) = (FP(i) - FM(i)) * (0.5 / h);
          }
        }
        from_fd = true;
        next = Step::Gradient;
        break;
      }
      case Step::Gradient: {
        double s = 0.0;
        for (int j = 1; j <= N; ++j) {
          double g = 0.0;
          for (int i = 1; i <= M; ++i) g += XJAC(i, j) * F(i);
          // This is half the gradient of the sum of squares, hence the 0.5 on DELTA and the factor
          // 2 in WORK(1).
          G(j) = g;
          s += g * g;
        }
        gnorm = std::sqrt(s);
        if (from_fd) {
          if (0.5 * DELTA >= gnorm) INFER += 4;
          // The switch to central differences is never undone during the fit.
          if (GSW >= gnorm) mode = 2;
        }
        for (int j = 1; j <= N; ++j) {
          for (int i = 1; i <= j; ++i) {
            double t = 0.0;
            for (int k = 1; k <= M; ++k) t += XJAC(k, i) * XJAC(k, j);
            XJTJ(packed(i, j)) = t;
          }
        }
        // Convergence is looked at before the evaluation limit, so a fit that meets both ends with
        // IER 0. The limit is tested only here, so IEVAL can exceed MAXFN.
        if (INFER > 0) {
          IER = 0;
          next = Step::Return;
          break;
        }
        if (IEVAL >= MAXFN) {
          IER = 133;
          next = Step::Return;
          break;
        }
        if (IOPT == 0) {
          double sq = 0.0;
          for (int k = 1; k <= N; ++k) sq += XJTJ(packed(k, k)) * XJTJ(packed(k, k));
          sq = std::sqrt(sq);
          for (int i = 1; i <= N; ++i)
            D(i) = sq > 0.0 ? std::sqrt(XJTJ(packed(i, i))) * gnorm / sq : 0.0;
        } else {
          // Scaling the damping by the diagonal multiplies each diagonal element by 1 + AL.
          for (int i = 1; i <= N; ++i) D(i) = XJTJ(packed(i, i));
        }
        GPREV = GCUR;
        GCUR = gnorm;
        NINC = 0;
        next = Step::Solve;
        break;
      }
      case Step::Solve: {
        int ierr = solve(false);
        while (true) {
          if (ierr == 0) {
            if (sing != -99) sing = 0;
            next = Step::Trial;
            break;
          }
          // Singular recovery.
          if (NUPD > 0) {
            // A singular system built on an updated Jacobian is first retried with a differenced
            // one.
            IER = 0;
            next = Step::FdJac;
            break;
          }
          if (sing == 1) {
            IER = 0;
            // The zero diagonals were already replaced, so only more damping is left, until AL
            // passes AMAX.
            AL *= S2;
            ++NINC;
            if (AL > AMAX) {
              IER = 129;
              next = Step::Return;
              break;
            }
            ierr = solve(false);
            continue;
          }
          if (sing == 2) {
            IER = 129;
            next = Step::Return;
            break;
          }
          if (sing == 0) {
            // A second singular system at practically the same X means that the recovery did not
            // move the fit away.
            bool same = true;
            for (int i = 1; i <= N; ++i)
              if (std::fabs(X(i) - XBAD(i)) > std::max(std::fabs(XBAD(i)), 0.1) * RELCON)
                same = false;
            if (same) {
              IER = 132;
              next = Step::Return;
              break;
            }
          }
          for (int i = 1; i <= N; ++i) XBAD(i) = X(i);
          if (IOPT != 0) {
            int count = 0;
            for (int i = 1; i <= N; ++i)
              if (D(i) <= 0.0) {
                // A zero diagonal would leave the parameter undamped; with 1 it gets AL. If all
                // are zero the whole Jacobian is zero and no step can be found.
                D(i) = 1.0;
                ++count;
              }
            if (count == N) {
              IER = 38;
              next = Step::Return;
              break;
            }
            IER = 0;
            sing = 1;
            ierr = solve(false);
          } else {
            IER = 0;
            sing = 2;
            ierr = solve(true);
          }
        }
        break;
      }
      case Step::Return:
        break;
    }
  }

  // Significant digits of the last step.
  double digits = 13.3;
  for (int i = 1; i <= N; ++i) {
    if (DX(i) != 0.0) {
      // A step of 1e-5 on X = 2 gives 5.3 digits. The worst parameter counts, and 13.3 stands when
      // no element moved.
      const double d = -std::log10(std::fabs(DX(i)) / std::max(std::fabs(X(i)), 0.1));
      digits = std::min(digits, d);
    }
  }
  // For N = 1 or 2 the results below overwrite G inside WORK, so it is saved first and stored
  // again after them. From N = 3 on G starts at WORK(7) and stays in place.
  std::vector<double> g(static_cast<std::size_t>(N));
  for (int j = 1; j <= N; ++j) g[static_cast<std::size_t>(j - 1)] = G(j);
  WORK(1) = 2.0 * gnorm;
  WORK(2) = IEVAL;
  WORK(3) = digits;
  WORK(4) = AL;
  WORK(5) = ITER;
  if (N <= 2)
    for (int j = 1; j <= N; ++j) WORK(5 + j) = g[static_cast<std::size_t>(j - 1)];
  // SSQ may belong to a rejected trial; SSQOLD is the value at the returned X.
  SSQ = SSQOLD;

  std::vector<std::string> msg;
  switch (IER) {
    case 38: msg = {" Trivial solution"}; break;
    case 129:
    case 132: msg = {" Singular JACOBIAN"}; break;
    case 131:
      msg = {" Marquardt parameter =" + base::fmt_E(WORK(4), 10, 4) + "  exceed PARM(2) =" +
             base::fmt_E(AMAX, 10, 4)};
      break;
    case 133: msg = {" Function evaluations exceed MAXFN =" + base::fmt_I(MAXFN, 5)}; break;
    default: break;
  }
  emit(msg, summary(WORK(1), static_cast<int>(WORK(3)), WORK(4), ITER, IEVAL));
}

}  // namespace elec
