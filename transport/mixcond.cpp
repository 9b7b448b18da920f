/*
 * Turns tabulated ion data into the conductivity of an electrolyte in one solvent or several.
 * CONLIM calls IONLIM for each charged ion and solvent, which yields a limiting conductance and
 * the matching diffusion coefficient. CONION mixes those diffusion coefficients over the solvents
 * through IONRAD and IONRA0 and converts the result back to a conductance. PRECON1 takes limiting
 * conductances as input, corrects them for concentration one cation-anion pair at a time through
 * MSACON, and sums over the ions. CONION, IONRA0 and PRECON1 each keep a static work vector
 * between calls, so two threads must not run the same one at once.
 */
#include "transport/mixcond.hpp"

#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "transport/engine_data.hpp"
#include "transport/limiting.hpp"
#include "transport/msa.hpp"
#include "transport/numerics.hpp"

namespace elec {

using tr::sp;

namespace {
// Scans the whole list instead of stopping at the first hit, so a name entered twice resolves to
// its later entry. Positions count from 1, which leaves 0 to mean absent.
int last_match(int n, VecN list, const base::C16& name) {
  int pos = 0;
  for (int i = 1; i <= n; ++i)
    if (list(i) == name) pos = i;
  return pos;
}

// Limiting value of species m in solvent s from its table (0 without points).
double table_value(const LimTables& T, int m, int s, bool water, double t) {
  const int n = T.NTLIM(m, s);
  if (n <= 0) return 0.0;
  // Local copies are needed because LIMSP2 converts its temperatures to kelvin in place; given the
  // table itself, it would add 273.15 again on every call.
  double tc[12], v[12];
  // The copy stops at 12 points, but the full n is passed on, so the point check in LIMSPL or
  // LIMSP2 stops the run rather than interpolate a shortened table.
  const int nn = n > 12 ? 12 : n;
  for (int i = 1; i <= nn; ++i) {
    tc[i - 1] = T.TLIM(i, m, s);
    v[i - 1] = T.VLIM(i, m, s);
  }
  double out = 0.0;
  if (water) {
    LIMSPL(n, VecR(tc, nn), VecR(v, nn), T.BLIM(m, s), t, out);
  } else {
    LIMSP2(n, VecR(tc, nn), VecR(v, nn), T.BLIM(m, s), t, out);
  }
  return out;
}
}  // namespace

void IONLIM(const base::C16& ION, base::C16& SOLVENT, int NSOLV, VecN SOLNAM, double T, int NLIM, VecN LIMNAM,
            VecR ZLIM, double& SIZE, double& LAM, double& DIF, const LimTables& TAB) {
  const int s = last_match(NSOLV, SOLNAM, SOLVENT);
  const int m = last_match(NLIM, LIMNAM, ION);
  if (SOLVENT.blank()) SOLVENT = "H2O";
  // A species or solvent outside the lists has no data and no charge: it contributes no
  // conductance.
  if (s == 0 || m == 0) {
    SIZE = 0.0;
    LAM = 0.0;
    DIF = 0.0;
    return;
  }
  const bool water = SOLVENT == "H2O";
  const double z = ZLIM(m);
  SIZE = TAB.RLIM(m);
  if (TAB.NTLIM(m, s) > 0) {
    LAM = table_value(TAB, m, s, water, T);
  } else if (TAB.NCNST(m) == 0) {
    // No table and no constituents: a single default point at 25 C with B = 0. In water the
    // product with viscosity is then constant, so LAM varies as 1 / viscosity; in another solvent
    // LAM is 40 at any temperature.
    SIZE = 2.0;
    double tc[1] = {25.0}, v[1] = {water ? 60.0 : 40.0};
    if (water) {
      LIMSPL(1, VecR(tc, 1), VecR(v, 1), 0.0, T, LAM);
    } else {
      LIMSP2(1, VecR(tc, 1), VecR(v, 1), 0.0, T, LAM);
    }
  } else {
    // Composed species: s3 sums nu (|z| / lambda)^3 and s3r sums nu size^3. Two constituents with
    // |z| = 1 and lambda = 50 give s3 = 1.6e-5, so a species of charge 2 gets LAM = 2 / 0.0252 =
    // 79.4.
    double s3 = 0.0, s3r = 0.0;
    for (int c = 1; c <= TAB.NCNST(m); ++c) {
      const int mc = last_match(NLIM, LIMNAM, TAB.CNSNAM(c, m));
      if (mc == 0) continue;  // a constituent outside the list counts nothing
      const double nu = TAB.NUCNST(c, m);
      SIZE = TAB.RLIM(mc);
      const double lc = table_value(TAB, mc, s, water, T);
      const double zc = ZLIM(mc);
      // A constituent without points in this solvent has lc = 0 and is left out of the conductance
      // sum, which also avoids the division; its volume still counts in s3r.
      if (lc > 1.0e-35) s3 += nu * std::pow(std::fabs(zc) / lc, 3);
      s3r += nu * std::pow(SIZE, 3);
    }
    LAM = s3 > 1.0e-35 ? std::fabs(z) / std::pow(s3, sp(1.0f / 3.0f)) : 0.0;
    SIZE = std::pow(s3r, sp(1.0f / 3.0f));
  }
  // Nernst-Einstein relation, with the 1e-4 inside kR4 taking cm2 to m2. At 298.15 K, LAM = 60 and
  // |z| = 1 give about 1.6e-9 m2/s. A neutral species gets 0 instead of a division by zero.
  DIF = std::fabs(z) > 0.0 ? kR4 * T * LAM / (std::fabs(z) * kF2) : 0.0;
}

void CONLIM(double T, int NION, VecN IONS, VecR Z, int NSOLV, VecN SOLNAM, int NLIM, VecN LIMNAM, VecR ZLIM,
            const LimTables& TAB, MatR LAMLIM, MatR DLIM) {
  // Cleared first because the loop below skips near-neutral ions, whose rows must still hold
  // defined values.
  for (int i = 1; i <= NION; ++i)
    for (int s = 1; s <= NSOLV; ++s) LAMLIM(i, s) = DLIM(i, s) = 0.0;
  for (int i = 1; i <= NION; ++i) {
    if (!(std::fabs(Z(i)) > sp(0.01f))) continue;
    for (int s = 1; s <= NSOLV; ++s) {
      double size = 0.0;
      // SOLNAM(s) is passed by reference, so a blank solvent name is rewritten as "H2O" in the
      // caller's list.
      IONLIM(IONS(i), SOLNAM(s), NSOLV, SOLNAM, T, NLIM, LIMNAM, ZLIM, size, LAMLIM(i, s), DLIM(i, s), TAB);
    }
  }
}

void IONRA0(double T, int N, VecR X, VecR P, VecR V, MatR P0, MatR G0, MatR P1, MatR G1, double& RESULT) {
  RESULT = 0.0;
  if (N <= 0) return;
  static std::vector<double> w;
  if (static_cast<int>(w.size()) < N) w.resize(N);
  double s = 0.0;
  for (int j = 1; j <= N; ++j) {
    // The effective volume of solvent j is its own volume plus a temperature-dependent share of
    // each other solvent's; the diagonal of G0 and G1 is not used.
    double wj = V(j);
    for (int k = 1; k <= N; ++k)
      if (k != j) wj += (G0(j, k) + G1(j, k) / T) * V(k) * std::pow(X(k), 0.25);
    w[j - 1] = wj;
    s += X(j) * wj;
  }
  // Without a positive weighted volume the fractions are undefined: no value.
  if (!(s > 0.0)) return;
  double r = 0.0;
  for (int l = 1; l <= N; ++l) {
    // The fractions fl add up to 1. With zero pair coefficients the double sum reduces to their
    // average of P: X = 0.5, 0.5, V = 18, 54 and P = 2, 1 give fractions 0.25 and 0.75 and a
    // result of 1.25. The diagonal of P0 and P1 does count, so it also scales a single solvent.
    const double fl = X(l) * w[l - 1] / s;
    for (int h = 1; h <= N; ++h) {
      const double fh = X(h) * w[h - 1] / s;
      r += fl * fh * 0.5 * (P(l) + P(h)) * (1.0 + P0(l, h) + P1(l, h) / T);
    }
  }
  RESULT = r;
}

void IONRAD(const base::C16& NAME, double Z, double T, int N, VecN SOLV, VecR X, VecR P, VecR V, MatR P0,
            MatR P1, MatR G0, MatR G1, double& RESULT) {
  // The matrix order differs here: IONRAD takes P0, P1, G0, G1 but IONRA0 takes P0, G0, P1, G1.
  // All four share one type, so the compiler would not catch a swap.
  IONRA0(T, N, X, P, V, P0, G0, P1, G1, RESULT);
}

void CONION(double T, int NION, VecN IONS, VecR Z, int NSOLV, VecN SOLNAM, VecR X, VecR V, const Tab4& PTAB,
            const Tab4& GTAB, MatR DLIM, VecR LAM0) {
  static std::vector<double> buf;
  const int n = NSOLV > 0 ? NSOLV : 0;
  // The four n x n matrices come first and the n diffusion coefficients of the current ion follow
  // them.
  buf.assign(static_cast<std::size_t>(4 * n * n + n), 0.0);
  IonPairMatrices pm(buf.data(), n);
  VecR d(buf.data() + 4 * n * n, n);
  for (int i = 1; i <= NION; ++i) {
    LAM0(i) = 0.0;
    if (!(std::fabs(Z(i)) > sp(0.01f))) continue;
    for (int a = 1; a <= n; ++a) {
      d(a) = DLIM(i, a);
      pm.take_row(PTAB, GTAB, i, a);
    }
    double D = 0.0;
    IONRAD(IONS(i), Z(i), T, n, SOLNAM, X, d, V, pm.p0, pm.p1, pm.g0, pm.g1, D);
    // Inverse of the DIF formula in IONLIM; the factor 1e4 returns from m2 to cm2.
    LAM0(i) = D * kF2 * 1.0e4 * std::fabs(Z(i)) / (kRgas * T);
  }
}

void PRECON1(const Precon1In& in, VecR LAMC, VecR LAMA, double& KAPPA, int& IERR) {
  const int N = in.N;
  IERR = 0;
  double sx = 0.0, sz = 0.0, Q = 0.0;
  for (int k = 1; k <= N; ++k) {
    sx += in.X(k);
    sz += in.X(k) * in.Z(k) * in.Z(k);
    if (in.Z(k) > 0.1) Q += std::fabs(in.Z(k)) * in.X(k);
  }
  const double I = sz / 2.0;
  // Tested before anything is divided by Q.
  if (Q <= 1.0e-30 || I <= 1.0e-30) {
    IERR = 1;
    return;
  }
  // A point that lies both above TMAX and below TMIN (pair ranges that do not overlap) takes
  // the bracket below the range, at TMIN and TMIN + 1 with the logarithmic extrapolation: the
  // point loop computes the bracket quantities there (L0B1, EPSB1 ... at TMIN first), and the
  // bracket here must be the one those quantities were computed at.
  const bool below = in.T < in.TMIN, above = !below && in.T > in.TMAX, outside = above || below;
  const double T1 = above ? in.TMAX : (below ? in.TMIN : in.T);
  const double T2 = above ? in.TMAX - 1.0 : (below ? in.TMIN + 1.0 : in.T);
  const double eps1 = outside ? in.EPSB1 : in.EPS, eta1 = outside ? in.ETAB1 : in.ETA;

  static std::vector<double> work;
  // Holds lam1 and lam2 (N x N each), then e, l2c and l2a (N each). The zero fill matters: entries
  // that no cation-anion pair writes must read as 0.
  work.assign(static_cast<std::size_t>(2 * N * N + 3 * N), 0.0);
  MatR lam1(work.data(), N, N), lam2(work.data() + N * N, N, N);
  double* e = work.data() + 2 * N * N;
  double* l2c = e + N;
  double* l2a = l2c + N;
  for (int k = 1; k <= N; ++k) e[k - 1] = std::fabs(in.Z(k)) * in.X(k) / Q;

  // Radii of a pair from the size table A at one temperature.
  auto radii = [&](MatR A, int i, int j, double& ri, double& rj) {
    double si1 = 0.0, si2 = 0.0, sj1 = 0.0, sj2 = 0.0;
    for (int k = 1; k <= N; ++k) {
      const double w = in.X(k) / sx;
      si1 += w * A(i, k);
      si2 += w * A(k, i);
      sj1 += w * A(j, k);
      sj2 += w * A(k, j);
    }
    ri = A(i, j) / si1 / si2;
    rj = A(i, j) / sj1 / sj2;
    // Written as a negated comparison so that a 0/0 from empty size sums also falls back to RAD.
    if (!(ri >= sp(1.0e-5f))) ri = in.RAD(i);
    if (!(rj >= sp(1.0e-5f))) rj = in.RAD(j);
  };
  auto msacon = [](double t, double ci, double cj, double ri, double rj, double zi, double zj, double li,
                   double lj, double eps, double eta, double& oi, double& oj) {
    double c[2] = {ci, cj}, r[2] = {ri, rj}, z[2] = {zi, zj}, l[2] = {li, lj}, o[2];
    MSACON(t, VecR(c, 2), VecR(r, 2), VecR(z, 2), VecR(l, 2), eps, eta, VecR(o, 2));
    oi = o[0];
    oj = o[1];
  };

  for (int i = 1; i <= N; ++i) {
    if (!(in.Z(i) >= 0.1)) continue;
    for (int j = 1; j <= N; ++j) {
      if (!(in.Z(j) <= -0.1)) continue;
      const double zi = in.Z(i), zj = in.Z(j), ai = std::fabs(zi), aj = std::fabs(zj);
      // Concentrations of a neutral solution of this pair alone at the full ionic strength I. For
      // charges +2 and -1 with I = 3 they are ci = 1 and cj = 2, and (1*4 + 2*1) / 2 = 3.
      double ci = 2.0 * I / (ai * (ai + aj)), cj = 2.0 * I / (aj * (ai + aj));
      double ri, rj, ri2 = 0.0, rj2 = 0.0;
      radii(in.A1, i, j, ri, rj);
      if (outside) radii(in.A2, i, j, ri2, rj2);
      const double li = outside ? in.L0B1(i) : in.L0(i), lj = outside ? in.L0B1(j) : in.L0(j);
      const double li2 = outside ? in.L0B2(i) : 0.0, lj2 = outside ? in.L0B2(j) : 0.0;
      double o1 = 0.0, o2 = 0.0, p1 = 0.0, p2 = 0.0;
      if (li > 1.0e-35 && lj > 1.0e-35 && ai > 1.0e-35 && aj > 1.0e-35) {
        const double b = in.BI(i, j);
        if (b > sp(0.1f) && b < I) {
          ci = 2.0 * b / (ai * (ai + aj));
          cj = 2.0 * b / (aj * (ai + aj));
          // Evaluated at the pair's limit and extrapolated in sqrt(I); outside the
          // temperature range the second bracket temperature is treated the same way.
          auto capped = [&](double t, double rri, double rrj, double lli, double llj, double eps, double eta,
                            double& oi, double& oj) {
            double bi, bj;
            msacon(t, ci, cj, rri, rrj, zi, zj, lli, llj, eps, eta, bi, bj);
            const double lb = bi + bj, l0 = lli + llj;
            // No conductance at the cap gives (0, 0), not 0/0: the pair then adds nothing.
            if (lb == 0.0) {
              oi = oj = 0.0;
              return;
            }
            const double a = std::log(std::fabs(lb) / l0) / std::sqrt(b);
            oi = bi / lb * l0 * std::exp(a * std::sqrt(I));
            oj = bj / lb * l0 * std::exp(a * std::sqrt(I));
          };
          capped(T1, ri, rj, li, lj, eps1, eta1, o1, o2);
          if (outside) capped(T2, ri2, rj2, li2, lj2, in.EPSB2, in.ETAB2, p1, p2);
        } else {
          msacon(T1, ci, cj, ri, rj, zi, zj, li, lj, eps1, eta1, o1, o2);
          if (outside) msacon(T2, ci, cj, ri2, rj2, zi, zj, li2, lj2, in.EPSB2, in.ETAB2, p1, p2);
        }
        // A pair whose net contribution would be negative adds nothing. The same test is made
        // on the values at the second bracket temperature: they enter the extrapolation as the
        // first ones do, and a negative pair there would reverse the sign of its slope.
        if (ai * ci * o1 + aj * cj * o2 < 0.0) o1 = o2 = 0.0;
        if (outside && ai * ci * p1 + aj * cj * p2 < 0.0) p1 = p2 = 0.0;
      }
      // The first index is the ion the conductance belongs to, the second its partner; the sums
      // below rely on this for cations and anions alike.
      lam1(i, j) = o1;
      lam1(j, i) = o2;
      lam2(i, j) = p1;
      lam2(j, i) = p2;
    }
  }
  for (int a = 1; a <= N; ++a) {
    LAMC(a) = 0.0;
    LAMA(a) = 0.0;
    l2c[a - 1] = l2a[a - 1] = 0.0;
    if (in.Z(a) >= 0.1) {
      for (int b = 1; b <= N; ++b)
        if (in.Z(b) < -0.1) {
          // Each partner is weighted by its share of the charge. The shares are scaled by the
          // cation charge Q, so those of the anions add up to 1 only in a neutral solution.
          LAMC(a) += e[b - 1] * lam1(a, b);
          l2c[a - 1] += e[b - 1] * lam2(a, b);
        }
    } else if (in.Z(a) <= -0.1) {
      for (int b = 1; b <= N; ++b)
        if (in.Z(b) > 0.1) {
          LAMA(a) += e[b - 1] * lam1(a, b);
          l2a[a - 1] += e[b - 1] * lam2(a, b);
        }
    }
  }
  if (outside) {
    auto line = [&](double l1, double l2) {
      // Straight line in 1/T through both bracket points. T1 = 400, T2 = 399, l1 = 100 and l2 = 99
      // give 499 - 159600 / 410 = 109.7 at 410 K.
      return (T1 * l1 - T2 * l2) / (T1 - T2) - (T1 * T2 * (l1 - l2) / (T1 - T2)) / in.T;
    };
    for (int a = 1; a <= N; ++a) {
      double* vals[2] = {&LAMC(a), &LAMA(a)};
      const double sec[2] = {l2c[a - 1], l2a[a - 1]};
      for (int q = 0; q < 2; ++q) {
        double& l1 = *vals[q];
        const double l2 = sec[q];
        // Above the range the values themselves are extrapolated, below it their logarithms, which
        // keeps the result positive. Where either value is too small for a logarithm, the one at
        // TMIN stands.
        if (above) {
          l1 = line(l1, l2);
        } else if (l1 > 1.0e-5 && l2 > 1.0e-5) {
          l1 = std::exp(line(std::log(l1), std::log(l2)));
        }
      }
    }
  }
  double k = 0.0;
  for (int a = 1; a <= N; ++a) {
    if (in.Z(a) > 0.1) k += std::fabs(in.Z(a)) * in.X(a) * LAMC(a);
    if (in.Z(a) < -0.1) k += std::fabs(in.Z(a)) * in.X(a) * LAMA(a);
  }
  // Dividing by 1000 turns mol/L times S cm2/mol into S/cm: 1 mol/L of a 1:1 salt with 50 and 60
  // gives 0.11. fmax also returns 0 when k is not a number.
  KAPPA = std::fmax(k / 1000.0, 0.0);
  if (in.clear_species_conductances) {
    auto& SPCOND = eng::SPCOND();
    for (double& v : SPCOND) v = 0.0;
  }
}

}  // namespace elec
