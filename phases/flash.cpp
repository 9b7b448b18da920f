// Two-phase flash of the non-aqueous species (the species of the cubic equation of state) into
// a vapour and an organic liquid: a start from the critical constants or the caller's split,
// successive substitution of K values with a bisection on the phase amounts, and a damped Newton
// stage on the equilibrium and balance equations (PHASE2 its residual, DGESV its step).
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "numerics/lapack.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr double kTiny = 1e-16;

// Work storage of the flash, kept between calls so that a flash allocates nothing once the
// vectors have grown to the component count.
struct FlashWork {
  std::vector<double> f, y, x, yb, xb, K, phiv, phil, phit, t, dv, dl, a, rhs, res, best_y, best_x;
  std::vector<int> ipiv;
  void size(int n) {
    const std::size_t u = static_cast<std::size_t>(std::max(n, 1)), m = 2 * u + 2;
    for (auto* v : {&f, &y, &x, &yb, &xb, &K, &phiv, &phil, &phit, &t, &best_y, &best_x}) v->assign(u, 0.0);
    dv.assign(u * u, 0.0);
    dl.assign(u * u, 0.0);
    a.assign(m * m, 0.0);
    rhs.assign(m, 0.0);
    res.assign(m, 0.0);
    ipiv.assign(m, 0);
  }
};

FlashWork& work() {
  static thread_local FlashWork w;
  return w;
}

// Restores the two flash switches on every return.
struct SwitchGuard {
  int s1, s2;
  SwitchGuard() : s1(data::CENGIN.IFLSW1), s2(data::CENGIN.IFLSW2) { set(1); }
  ~SwitchGuard() {
    data::CENGIN.IFLSW1 = s1;
    data::CENGIN.IFLSW2 = s2;
  }
  static void set(int v) { data::CENGIN.IFLSW1 = data::CENGIN.IFLSW2 = v; }
  static bool both_on() { return data::CENGIN.IFLSW1 != 0 && data::CENGIN.IFLSW2 != 0; }
};

double fl(float v) { return static_cast<double>(v); }

// Keeps the fugacity coefficients of the last vapour-root and liquid-root evaluation where the
// callers of the flash read them.
void keep_coefficients(const std::vector<double>& phiv, const std::vector<double>& phil, int n) {
  auto& e = data::CENGIN;
  const int want = std::max({n, data::PROBQO.MAXVAP, 1});
  for (auto* v : {&e.SRKY, &e.SRKX}) {
    if (v->allocated() && v->size() >= want) continue;
    if (v->allocated()) v->reset();
    v->allocate(want);
  }
  for (int i = 1; i <= n; ++i) {
    e.SRKY(i) = phiv[static_cast<std::size_t>(i - 1)];
    e.SRKX(i) = phil[static_cast<std::size_t>(i - 1)];
  }
}

}  // namespace

void PHASE2(int N, double T, double P, const double* F, double L, double V, const double* Y,
            const double* X, double* PHIV, double* PHIL, double* RES, int& IERRV, int& IERRL) {
  double z = 0.0, h = 0.0, s = 0.0;
  SRKF(T, P, Y, 2, 2, PHIV, z, h, s, IERRV);
  SRKF(T, P, X, 1, 2, PHIL, z, h, s, IERRL);
  double sx = 0.0, sy = 0.0;
  for (int i = 0; i < N; ++i) {
    const bool usable = Y[i] > 0.0 && X[i] > 0.0 && PHIV[i] > 0.0 && PHIL[i] > 0.0;
    RES[i] = usable ? std::log(PHIV[i]) + std::log(Y[i]) - std::log(PHIL[i]) - std::log(X[i]) : 0.0;
    RES[N + i] = V * Y[i] + L * X[i] - F[i];
    sx += X[i];
    sy += Y[i];
  }
  RES[2 * N] = sx - 1.0;
  RES[2 * N + 1] = sy - 1.0;
}

void PHASE1(int MODE, int N, double TC, double PATM, base::ArrayRef<double, 1> VALIFR, double FRAC,
            base::ArrayRef<double, 1> YVEC, base::ArrayRef<double, 1> XVECO, double& VAP, double& ORG,
            int& INOLIQ, int& INOVAP, int& INOORG, int KEEPW) {
  SwitchGuard guard;
  INOLIQ = INOVAP = INOORG = 0;
  FlashWork& w = work();
  w.size(N);
  const std::size_t n = static_cast<std::size_t>(std::max(N, 0));
  const double T = TC + 273.15;
  const bool trace = phases::trace_on(5);

  double F = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    w.f[i] = std::max(0.0, VALIFR(static_cast<base::idx>(i + 1)) * FRAC);
    F += w.f[i];
  }
  auto put = [&](const std::vector<double>& yv, double ys, const std::vector<double>& xv, double xs) {
    for (std::size_t i = 0; i < n; ++i) {
      YVEC(static_cast<base::idx>(i + 1)) = ys > 0.0 ? yv[i] / ys : 0.0;
      XVECO(static_cast<base::idx>(i + 1)) = xs > 0.0 ? xv[i] / xs : 0.0;
    }
  };
  auto all_vapour = [&] {
    VAP = F;
    ORG = 0.0;
    put(w.f, F, w.f, 0.0);
  };
  auto all_liquid = [&] {
    VAP = 0.0;
    ORG = F;
    put(w.f, 0.0, w.f, F);
  };
  if (trace) {
    std::vector<std::string> lines;
    phases::add_lines(lines, "(/,A,I3,A,F12.4,A,F12.4,A,F7.5)",
                      {"   PHASE1 - NXY=", N, "   TC=", TC, "   PATM=", PATM, "  FRAC=", FRAC});
    phases::write_lines(lines);
  }
  const bool empty = !(F > 0.0) || !std::isfinite(F);
  // The vapour switched off: no vapour whatever the feed (an empty feed gives an empty liquid).
  if (data::CENGIN.NOVA > 0) {
    INOVAP = 1;
    if (empty) {
      VAP = ORG = 0.0;
      put(w.f, 0.0, w.f, 0.0);
    } else {
      all_liquid();
    }
    return;
  }
  // Nothing to split: an empty feed has no composition, so both phases are empty.
  if (empty) {
    VAP = ORG = 0.0;
    put(w.f, 0.0, w.f, 0.0);
    INOLIQ = INOORG = 1;
    return;
  }
  // The species the caller feeds: the placeholders below stand for species absent from it.
  const auto fed = static_cast<int>(std::count_if(w.f.begin(), w.f.begin() + static_cast<std::ptrdiff_t>(n),
                                                  [](double v) { return v > 0.0; }));
  if (KEEPW <= 0) {
    const auto& ispon = data::CSOL5H.ISPON;
    for (std::size_t i = 0; i < n; ++i)
      if (w.f[i] == 0.0 && vars::of(ispon, static_cast<int>(i) + 2) >= 1) w.f[i] = 1e-7 * F;
  }

  double zv = 0.0, zl = 0.0;
  int ierrv = 0, ierrl = 0;
  auto srk_pair = [&](const std::vector<double>& yv, const std::vector<double>& xv) {
    double h = 0.0, s = 0.0;
    SRKF(T, PATM, yv.data(), 2, 2, w.phiv.data(), zv, h, s, ierrv);
    SRKF(T, PATM, xv.data(), 1, 2, w.phil.data(), zl, h, s, ierrl);
    keep_coefficients(w.phiv, w.phil, N);
  };

  // One component: the ratio of its fugacity coefficients decides the phase. Only a feed of
  // that species alone (the others absent, or at their placeholders) is one component: a trace
  // of another species fed beside it takes the flash below. Counted as absent whenever it was
  // below 1e-5 of the feed, a trace of water in n-hexane (water's coefficient ratio some 680 at
  // 5 C) left the liquid and its vapour of one composition: the vapour that the trace makes
  // form up to 0.7 % above n-hexane's vapour pressure was missed, bubble points came back at
  // that vapour pressure with the vapour of the liquid's composition, and function 1 failed
  // between the two pressures, where the liquid alone is not the state.
  int single = -1;
  for (std::size_t i = 0; i < n; ++i)
    if (w.f[i] / F > 0.99999 && fed <= 1) single = static_cast<int>(i);
  if (single >= 0) {
    for (std::size_t i = 0; i < n; ++i) w.y[i] = w.x[i] = w.f[i] / F;
    srk_pair(w.y, w.x);
    const std::size_t k = static_cast<std::size_t>(single);
    if (w.phil[k] / w.phiv[k] <= 1.0) {
      INOVAP = 1;
      all_liquid();
    } else {
      INOLIQ = 1;
      all_vapour();
    }
    return;
  }

  // Start estimate.
  double V = 0.0, L = 0.0;
  if (MODE == 1 && VAP / F >= fl(0.1f) && ORG / F >= fl(0.1f)) {
    for (std::size_t i = 0; i < n; ++i) {
      w.y[i] = YVEC(static_cast<base::idx>(i + 1));
      w.x[i] = XVECO(static_cast<base::idx>(i + 1));
    }
    V = VAP;
    L = ORG;
  } else {
    const auto& crit = data::CSOL2G.CRITSP;
    for (std::size_t i = 0; i < n; ++i) {
      const double tc = crit(1, static_cast<base::idx>(i + 1)), pc = crit(2, static_cast<base::idx>(i + 1));
      double liq;
      if (tc < 200.0) {
        liq = 1e-6 * w.f[i];
      } else if (tc > 700.0) {
        liq = w.f[i] - 1e-6 * w.f[i];
      } else {
        const double r = pc > 0.0 ? tc / pc : 0.0;
        const double d = pc > 0.0 ? std::min(30.0, 2.6673 - 0.1113 * r + 0.00070802 * r * r) : 30.0;
        liq = w.f[i] / (std::pow(10.0, d) + 1.0);
      }
      w.x[i] = liq;
      w.y[i] = w.f[i] - liq;
      L += liq;
      V += w.y[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
      w.y[i] = V > 0.0 ? w.y[i] / V : 0.0;
      w.x[i] = L > 0.0 ? w.x[i] / L : 0.0;
    }
  }
  auto normalise = [&](std::vector<double>& v) {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += v[i];
    if (s <= 0.0) s = 1.0;
    for (std::size_t i = 0; i < n; ++i) v[i] /= s;
  };
  for (int attempt = 0; attempt < 16; ++attempt) {
    srk_pair(w.y, w.x);
    if (ierrv == 0 && ierrl == 0) break;
    if (attempt % 2 == 0) {
      for (std::size_t i = 0; i < n; ++i) w.y[i] = w.phiv[i] > 0.0 ? w.x[i] * w.phil[i] / w.phiv[i] : 0.0;
      normalise(w.y);
    } else {
      for (std::size_t i = 0; i < n; ++i) w.x[i] = w.phil[i] > 0.0 ? w.y[i] * w.phiv[i] / w.phil[i] : 0.0;
      normalise(w.x);
    }
  }
  if (trace) {
    std::vector<std::string> lines;
    phases::add_lines(lines, "(A,1PE12.5,A,1PE12.5)", {"      STARTING VALUES:   VAP=", V, "   ORG=", L});
    phases::add_lines(lines, "(A,A)", {"    I      VALIFR        YVEC           XVECO", "      SRKY          SRKX"});
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 50); ++i)
      phases::add_lines(lines, "(I5,5E14.5)", {static_cast<int>(i + 1), w.f[i], w.y[i], w.x[i], w.phiv[i], w.phil[i]});
    phases::write_lines(lines);
  }

  // Successive substitution of the K values.
  auto ratio = [&](std::size_t i) { return w.phiv[i] > 0.0 ? w.phil[i] / w.phiv[i] : 1.0; };
  for (std::size_t i = 0; i < n; ++i) w.K[i] = ratio(i);
  double Sx = 0.0, Sy = 0.0;
  auto evaluate = [&](double l) {
    L = l;
    V = F - L;
    if (V / F <= 0.0) V = kTiny;
    Sx = Sy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double den = V * w.K[i] + L;
      w.x[i] = den > 0.0 ? w.f[i] / den : 0.0;
      w.y[i] = w.K[i] * w.x[i];
      Sx += w.x[i];
      Sy += w.y[i];
    }
  };
  auto bisect = [&]() {
    double lo = 0.0, hi = F, l = 0.5 * F;
    int evaluations = 0;
    for (;;) {
      evaluate(l);
      ++evaluations;
      if (Sx > 1.0) lo = l;
      else hi = l;
      if (hi - lo < fl(1e-14f) * F || evaluations >= 59) break;
      l = 0.5 * (lo + hi);
    }
    return evaluations;
  };
  evaluate(0.5 * F);
  srk_pair(w.y, w.x);
  for (std::size_t i = 0; i < n; ++i) w.K[i] = ratio(i);
  double omega = 1.0;
  for (int pass = 1; pass <= 75; ++pass) {
    const int evaluations = bisect();
    srk_pair(w.y, w.x);
    bool settled = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (w.f[i] <= 0.0) continue;
      const double kn = ratio(i);
      if (std::abs(kn - w.K[i]) / kn > fl(1e-4f)) settled = false;
      w.K[i] = (1.0 - omega) * w.K[i] + omega * kn;
    }
    if (settled) break;
    if (evaluations >= 20 && pass < 50) omega = std::max(0.005, 0.75 * omega);
    if (pass >= 50) omega = std::min(1.0, 2.0 * omega);
  }

  bool done = true;
  if (std::abs(zl - zv) < 1e-4 && std::abs(Sy - 1.0) < 1e-4 && std::abs(Sx - 1.0) <= 1e-4) {
    INOORG = 1;
    all_vapour();
  } else if (V / F < 1e-12 && std::abs(Sx - 1.0) < 1e-4 && Sy <= 1.0) {
    INOVAP = 1;
    all_liquid();
  } else if (L / F < 1e-12 && std::abs(Sy - 1.0) < 1e-4 && Sx <= 1.0) {
    INOORG = 1;
    all_vapour();
  } else {
    // Two phases, or no answer yet: the substitution settles the K values to 1e-4 only, so
    // the Newton stage takes the split from there to equal fugacities. A split is not accepted
    // from the substitution stage alone (mole-fraction sums within 0.001 of 1): its phase
    // amounts would be off by up to that much and jump as T or P moves, while the searches that
    // call this flash (the organic-liquid fill, the water-free branch) stop within 1e-8 of
    // their target amount and need a split that follows T and P smoothly to that level.
    done = false;
    normalise(w.y);
    normalise(w.x);
  }

  // Newton stage on ln y, ln x, V and L.
  const int m = 2 * N + 2;
  const std::size_t um = static_cast<std::size_t>(m);
  double anorm = 1e30, best = std::numeric_limits<double>::infinity(), bestV = V, bestL = L;
  for (int iloop = 1; !done; ++iloop) {
    if ((iloop == 5 || iloop == 15) && anorm > 1e-4) SwitchGuard::set(0);
    if (iloop >= 31 && (L / F < 1e-4 || V / F < 1e-4)) SwitchGuard::set(1);
    if (iloop >= 111) SwitchGuard::set(1);
    if (iloop == 121) {
      VAP = bestV;
      ORG = bestL;
      put(w.best_y, 1.0, w.best_x, 1.0);
      if (ierrl > 0) {
        INOLIQ = 1;
        all_vapour();
      } else if (ierrv > 0) {
        INOVAP = 1;
        all_liquid();
      }
      break;
    }
    PHASE2(N, T, PATM, w.f.data(), L, V, w.y.data(), w.x.data(), w.phiv.data(), w.phil.data(), w.res.data(), ierrv,
           ierrl);
    keep_coefficients(w.phiv, w.phil, N);
    double rnorm = 0.0;
    for (std::size_t k = 0; k < um; ++k) rnorm += w.res[k] * w.res[k];
    rnorm = std::sqrt(rnorm);
    anorm = rnorm / F;
    if (iloop <= 2 || anorm < best) {
      best = std::min(best, anorm);
      bestV = V;
      bestL = L;
      w.best_y = w.y;
      w.best_x = w.x;
    }
    if (anorm <= 1e-4) SwitchGuard::set(1);
    if (trace) {
      std::vector<std::string> lines;
      phases::add_lines(lines, "(4X,A,2I4)", {"ICHECK,V,L =", ierrv, ierrl});
      phases::add_lines(lines, "(A,I4,A,E14.5,A,E14.5)", {"    ILOOP=", iloop, "   VAP=", V, "   ORG=", L});
      phases::add_lines(lines, "(A,A)", {"    I      YVEC          XVECO         SRKY", "          SRKX"});
      for (std::size_t i = 0; i < std::min<std::size_t>(n, 50); ++i)
        phases::add_lines(lines, "(I5,4E14.5)", {static_cast<int>(i + 1), w.y[i], w.x[i], w.phiv[i], w.phil[i]});
      phases::add_lines(lines, "(A,E14.5,A,E14.5)", {"     ANORM=", anorm, "   RNORM=", rnorm});
      phases::write_lines(lines);
    }
    bool finished;
    if (rnorm <= fl(1e-8f))
      finished = (anorm <= 1e-9 && iloop >= 2) || (anorm > 1e-9 && anorm <= 1e-8 && iloop >= 30) ||
                 (anorm > 1e-8 && anorm <= 1e-6 && iloop >= 60);
    else
      finished = anorm <= 1e-6 && iloop >= 111;
    if (finished) {
      if (!SwitchGuard::both_on()) {
        SwitchGuard::set(1);
      } else {
        VAP = V;
        ORG = L;
        put(w.y, 1.0, w.x, 1.0);
        if (ierrl > 0 || ierrl == -2) {
          INOLIQ = INOORG = 1;
          all_vapour();
        } else if (ierrv > 0 || ierrv == -2) {
          INOVAP = 1;
          all_liquid();
        }
        break;
      }
    }

    // Derivatives of ln phi by forward differences, one composition entry at a time.
    auto derivatives = [&](const std::vector<double>& c, const std::vector<double>& phi, int root, std::vector<double>& d) {
      for (std::size_t j = 0; j < n; ++j) {
        if (w.f[j] <= 0.0) continue;
        w.t = c;
        const double h = std::max(0.001 * c[j], 1e-6);
        w.t[j] += h;
        double z = 0.0, hd = 0.0, sd = 0.0;
        int ierr = 0;
        SRKF(T, PATM, w.t.data(), root, 2, w.phit.data(), z, hd, sd, ierr);
        for (std::size_t i = 0; i < n; ++i) {
          const bool ok = w.phit[i] > 0.0 && phi[i] > 0.0;
          d[i + n * j] = ok ? (std::log(w.phit[i]) - std::log(phi[i])) / h : 0.0;
        }
      }
    };
    derivatives(w.y, w.phiv, 2, w.dv);
    derivatives(w.x, w.phil, 1, w.dl);
    std::fill(w.a.begin(), w.a.end(), 0.0);
    auto A = [&](std::size_t r, std::size_t c) -> double& { return w.a[r + um * c]; };
    for (std::size_t i = 0; i < n; ++i) {
      if (w.f[i] <= 0.0) {
        A(i, i) = 1.0;
        A(n + i, n + i) = 1.0;
      } else {
        for (std::size_t j = 0; j < n; ++j) {
          const double delta = i == j ? 1.0 : 0.0;
          // The derivative of ln(phi_i y_i) by n_j carries y_j (the fraction of the species
          // differentiated by), not y_i.
          A(i, j) = delta + w.y[j] * w.dv[i + n * j];
          A(i, n + j) = -(delta + w.x[j] * w.dl[i + n * j]);
        }
        A(n + i, i) = V * w.y[i];
        A(n + i, n + i) = L * w.x[i];
        A(n + i, 2 * n) = w.y[i];
        A(n + i, 2 * n + 1) = w.x[i];
      }
      A(2 * n, n + i) = w.x[i];
      A(2 * n + 1, i) = w.y[i];
    }
    w.rhs.assign(w.res.begin(), w.res.begin() + static_cast<std::ptrdiff_t>(um));
    int info = 0;
    // A singular matrix leaves the right-hand side as it is: the residual serves as the step.
    DGESV(m, 1, w.a.data(), m, w.ipiv.data(), w.rhs.data(), m, info);
    const std::vector<double>& d = w.rhs;
    const double dV = d[2 * n], dL = d[2 * n + 1];

    // Step length.
    const double c = iloop < 11 ? 0.05 : iloop < 21 ? 0.1 : iloop < 41 ? 0.2 : iloop < 61 ? 0.3 : 0.4;
    double factor = 1.0, vn = V, ln = L;
    bool accepted = false, gave_up = false;
    // At trace level 5 each trial is listed: its factor, the phase amounts it gives and the
    // unknown that cut it (1..N ln y, N+1..2N ln x, 2N+1 V, 2N+2 L; 0 none).
    auto trial_line = [&](double tried, int code) {
      if (!trace) return;
      std::vector<std::string> lines;
      phases::add_lines(lines, "(A,E12.4,A,E12.4,A,E12.4,I4)", {"   FACTOR=", tried, "  VAPN=", vn, "  ORGN=", ln, code});
      phases::write_lines(lines);
    };
    for (int trial = 0; trial < 4000 && !accepted; ++trial) {
      vn = V - factor * dV;
      ln = L - factor * dL;
      const double tried = factor;
      if (factor < 1e-8) {
        if (ln < 0.0 && L / F < 1e-5 && iloop > 40) {
          trial_line(tried, m);
          if (ierrl > 0) {
            INOLIQ = 1;
            all_vapour();
            gave_up = true;
            break;
          }
          if (ierrv > 0) {
            vn = 0.0;
          } else {
            INOORG = 1;
            all_vapour();
            gave_up = true;
            break;
          }
        }
        if (vn < 0.0 && V / F < 1e-5 && iloop > 40) {
          trial_line(tried, m - 1);
          INOVAP = 1;
          all_liquid();
          gave_up = true;
          break;
        }
      }
      if (iloop < 75 && factor > 1e-8) {
        if (std::abs(vn - V) > fl(0.9f) * V) {
          factor = 0.895 * factor * V / std::abs(vn - V);
          if (factor < 1e-8) factor = 9e-9;
          trial_line(tried, m - 1);
          continue;
        }
        if (std::abs(ln - L) > fl(0.9f) * L) {
          factor = 0.895 * factor * L / std::abs(ln - L);
          if (factor < 1e-8) factor = 9e-9;
          trial_line(tried, m);
          continue;
        }
      }
      if (vn < 0.0 || ln < 0.0) {
        factor *= 0.5;
        trial_line(tried, vn < 0.0 ? m - 1 : m);
        continue;
      }
      int limited = 0;
      for (std::size_t k = 0; k < 2 * n && limited == 0; ++k) {
        const double frac = k < n ? w.y[k] : w.x[k - n];
        const double lim = frac > 0.0 ? std::max(fl(0.001f), c * std::abs(std::log(frac))) : 1e5;
        if (std::abs(factor * d[k]) > lim) {
          factor = 0.9999 * lim / std::abs(d[k]);
          limited = static_cast<int>(k) + 1;
        }
      }
      trial_line(tried, limited);
      if (limited > 0) continue;
      accepted = true;
    }
    if (gave_up) break;
    // After 4000 halvings of the step no trial was accepted: the step is dropped (FACTOR 0)
    // rather than halved on without end.
    if (!accepted) {
      factor = 0.0;
      vn = V;
      ln = L;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (w.y[i] > 0.0) w.y[i] = std::exp(std::log(w.y[i]) - factor * d[i]);
      if (w.x[i] > 0.0) w.x[i] = std::exp(std::log(w.x[i]) - factor * d[n + i]);
    }
    V = vn;
    L = ln;
    if (trace) {
      std::vector<std::string> lines;
      phases::add_lines(lines, "(A,E14.5)", {"    FACTOR=", factor});
      phases::write_lines(lines);
    }
  }

  // A liquid mostly of the first component (water) is no organic liquid.
  if (KEEPW <= 0 && n >= 1 && XVECO(1) > 0.7) {
    INOORG = 1;
    all_vapour();
  }
  if (trace) {
    std::vector<std::string> lines;
    phases::add_lines(lines, "(A,E14.5,A,E14.5)", {" --- PHASE1 FINAL VALUES:   VAP=", VAP, "   ORG=", ORG});
    phases::add_lines(lines, "(A)", {"    I      YVEC          XVECO"});
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 100); ++i)
      phases::add_lines(lines, "(I5,2E14.5)", {static_cast<int>(i + 1), YVEC(static_cast<base::idx>(i + 1)),
                                                XVECO(static_cast<base::idx>(i + 1))});
    phases::add_lines(lines, "(A,I4,A,I4,A,I4)", {"     INOLIQ=", INOLIQ, "  INOVAP=", INOVAP, "  INOORG=", INOORG});
    phases::write_lines(lines);
  }
}

}  // namespace elec
