#include "driver/regfun.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/format.hpp"
#include "driver/console.hpp"
#include "driver/textin.hpp"
#include "driver/transport_link.hpp"
#include "driver/solvent.hpp"
#include "driver/work.hpp"

namespace elec {

namespace {

// The twelve coefficient places k0..k3, t0..t3, i0..i3 filled by a parameter set of n values.
// `pair_five` selects the five-value layout of solvent-pair entries in the fitted-pair routine.
// The solvent-pair mixing parameters of one ion or one solvent pair, taken in order from the
// parameter vector as the mixing option lays them out: p0 always, g0 (options 2 and 4), p1
// (options 3 and 4), g1 (option 4).
struct MixParams {
  double p0 = 0, p1 = 0, g0 = 0, g1 = 0;
  bool hp1 = false, hg0 = false, hg1 = false;
};
template <class Next>
MixParams mix_params(int option, Next&& next) {
  MixParams m;
  switch (option) {
    case 1: m.p0 = next(); break;
    case 2: m.p0 = next(); m.g0 = next(); m.hg0 = true; break;
    case 3: m.p0 = next(); m.p1 = next(); m.hp1 = true; break;
    case 4:
      m.p0 = next(); m.p1 = next(); m.g0 = next(); m.g1 = next();
      m.hp1 = m.hg0 = m.hg1 = true;
      break;
    default: break;
  }
  return m;
}

std::array<double, 12> layout(int n, const double* P, bool pair_five) {
  enum { K0, K1, K2, K3, T0, T1, T2, T3, I0, I1, I2, I3 };
  std::array<double, 12> c{};
  auto fill = [&](std::initializer_list<int> places) {
    int k = 0;
    for (int p : places) c[static_cast<std::size_t>(p)] = P[k++];
  };
  switch (n) {
    case 2: fill({K0, T0}); break;
    case 3: fill({K0, K1, K2}); break;
    case 4: fill({K0, K1, T0, T1}); break;
    case 5:
      if (pair_five) fill({K0, K1, K2, T1, T2});
      else fill({K0, K1, K2, K3, T0});
      break;
    case 6: fill({K0, K1, K2, T0, T1, T2}); break;
    case 7: fill({K0, K1, K2, K3, T0, T1, T2}); break;
    case 8: fill({K0, K1, K2, K3, T0, T1, T2, T3}); break;
    case 9: fill({K0, K1, K2, K3, T0, T1, T2, T3, I0}); break;
    case 10: fill({K0, K1, K2, K3, T0, T1, T2, T3, I0, I1}); break;
    case 11: fill({K0, K1, K2, K3, T0, T1, T2, T3, I0, I1, I2}); break;
    case 12: fill({K0, K1, K2, K3, T0, T1, T2, T3, I0, I1, I2, I3}); break;
    default: fill({K0}); break;
  }
  return c;
}

// Adds w times the coefficients c0..c3 of a parameter set at T to C.
void accumulate(std::array<double, 4>& C, double w, int n, const double* P, bool pair_five,
                double T) {
  const auto c = layout(n, P, pair_five);
  const double dt = T - static_cast<double>(298.15f);
  for (int m = 0; m < 4; ++m)
    C[static_cast<std::size_t>(m)] +=
        w * (c[static_cast<std::size_t>(m)] + c[static_cast<std::size_t>(4 + m)] * dt +
             c[static_cast<std::size_t>(8 + m)] / T);
}

// Size factor from the weighted coefficients; SIG unchanged when C0 is too small.
void size_factor(const std::array<double, 4>& C, double I, double& SIG) {
  if (!(C[0] > static_cast<double>(0.001f))) return;
  const double ip = std::pow(I, static_cast<double>(0.2f));
  const double s =
      C[0] * std::exp(ip * (C[1] + C[2] * std::pow(I, static_cast<double>(0.4f)) + C[3] * I));
  // A size factor that is not a number (a power of a negative base) is taken as the smallest,
  // 0.001, rather than spreading through the point's sums.
  SIG = std::clamp(std::isnan(s) ? 0.001 : s, 0.001, 20.0);
}

// Parameter set (count, values) of BINTAB entry (a, b, s1, s2). The values of an entry without
// parameters (count 0) are not read: no caller uses them, and each of the 13 lies on a page of
// its own in the table.
int entry(const Table<double, 5>& B, int a, int b, int s1, int s2, std::array<double, 13>& P) {
  const int n = static_cast<int>(B(a, b, s1, s2, 1));
  if (n == 0) return 0;
  for (int k = 0; k < 13; ++k) P[static_cast<std::size_t>(k)] = B(a, b, s1, s2, k + 2);
  return n;
}

void pair_coefficients(int a, int b, int NSOLV, const double* X, const Table<double, 5>& B,
                       double T, bool fitted, int IS1, int IS2, int NPAR, const double* PAR,
                       std::array<double, 4>& C) {
  std::array<double, 13> P{};
  for (int s = 1; s <= NSOLV; ++s) {
    if (fitted && IS1 == s && IS2 == s) {
      accumulate(C, X[s - 1], NPAR, PAR, false, T);
      continue;
    }
    const int n = entry(B, a, b, s, s, P);
    if (n != 0) accumulate(C, X[s - 1], n, P.data(), false, T);
  }
  for (int k = 1; k <= NSOLV; ++k)
    for (int m = k + 1; m <= NSOLV; ++m) {
      const double wgt = X[k - 1] * X[m - 1];
      if (fitted && ((IS1 == k && IS2 == m) || (IS1 == m && IS2 == k))) {
        accumulate(C, wgt, NPAR, PAR, true, T);
        continue;
      }
      const int n = entry(B, a, b, k, m, P);
      if (n == 0 || (fitted && n < 0)) continue;
      accumulate(C, wgt, n, P.data(), fitted, T);
    }
}

}  // namespace

void CONBIP(int NS, const double* CONC, const double* Z, int NSOLV, const double* X, double T,
            const Table<double, 5>& BINTAB, const double* RDEF, double* SIG, double* BLIMS) {
  double I = 0.0;
  for (int i = 0; i < NS; ++i) I += Z[i] * Z[i] * CONC[i];
  I *= 0.5;
  auto at = [](int a, int b) { return static_cast<std::size_t>((a - 1) + kMaxLiq * (b - 1)); };
  for (int a = 1; a <= NS; ++a)
    for (int b = 1; b <= NS; ++b) {
      SIG[at(a, b)] = RDEF[a - 1];
      BLIMS[at(a, b)] = -100.0;
      std::array<double, 4> C{};
      pair_coefficients(a, b, NSOLV, X, BINTAB, T, false, 0, 0, 0, nullptr, C);
      size_factor(C, I, SIG[at(a, b)]);
    }
}

void CONBIR(double I, int IA, int IB, int NSOLV, const double* X, int IS1, int IS2,
            const Table<double, 5>& BINTAB, int NPAR, const double* PAR, double T, double& SIG) {
  std::array<double, 4> C{};
  // The layout reads at most 12 trial values; fewer are padded with zeros.
  std::array<double, 12> par{};
  const int take = PAR ? std::clamp(NPAR, 1, 12) : 0;
  for (int k = 0; k < take; ++k) par[static_cast<std::size_t>(k)] = PAR[k];
  pair_coefficients(IA, IB, NSOLV, X, BINTAB, T, true, IS1, IS2, NPAR, par.data(), C);
  size_factor(C, I, SIG);
}

void VISPT(int NS, const base::C16* NAMES, const double* Z, const double* M,
           const Table<double, 3>& Q, const Table<double, 3>& R, const Table<double, 4>& PTAB,
           const Table<double, 4>& GTAB, const double* B, const Table<double, 5>& VISTAB, double T,
           double& ETA, double& ETAR) {
  DriverWork& w = dw();
  TransportLink& tl = transport_link();
  const int nsolv = w.NSOLV;
  // 1. Solvent mole fractions from the first species of each solvent's name.
  double x[kMaxSolv] = {}, sum = 0.0;
  for (int s = 1; s <= nsolv; ++s) {
    for (int i = 0; i < NS; ++i)
      if (NAMES[i] == w.SOLNMS(s)) {
        x[s - 1] = M[i];
        break;
      }
    sum += x[s - 1];
  }
  for (int s = 0; s < nsolv; ++s) x[s] = sum > 0.0 ? x[s] / sum : 0.0;
  auto is_solvent = [&](const base::C16& n) {
    for (int s = 1; s <= nsolv; ++s)
      if (n == w.SOLNMS(s)) return true;
    return false;
  };
  // 2-3. Solvent properties: molar volumes, dielectric constant, pure and mixture viscosities.
  double vol[kMaxSolv] = {}, vis[kMaxSolv] = {};
  tl.slvden(T, vol);
  const double eps = tl.mixeps(T, x, vol);
  SOLVIS(T, vis);
  const double eta0 = tl.mixvis(T, x, vol, vis, Q, R);
  // 4. Long-range term.
  const double dlr = tl.vismod(T, NS, NAMES, Z, M, x, vol, eps, eta0, PTAB, GTAB);
  // 5. Ionic strength, not capped.
  const double zsmall = static_cast<double>(1e-4f);
  double I = 0.0;
  for (int i = 0; i < NS; ++i) {
    if (std::fabs(Z[i]) > zsmall) I += 0.5 * Z[i] * Z[i] * M[i];
    else if (!is_solvent(NAMES[i])) I += M[i];
  }
  // 6. Solute equivalent fractions per model species.
  double E = 0.0;
  for (int i = 0; i < NS; ++i)
    if (!is_solvent(NAMES[i])) E += M[i] / (std::fabs(Z[i]) < zsmall ? 1.0 : std::fabs(Z[i]));
  auto g = [&](int j) {
    if (E <= 1e-35 || is_solvent(w.SPNAMS(j))) return 0.0;
    double v = 0.0;
    for (int i = 0; i < NS; ++i)
      if (NAMES[i] == w.SPNAMS(j))
        v = M[i] / (std::fabs(Z[i]) < zsmall ? 1.0 : std::fabs(Z[i])) / E;
    return v;
  };
  // 7. B-coefficient term.
  double ds = 0.0;
  for (int s = 1; s <= nsolv; ++s)
    for (int i = 0; i < NS; ++i)
      if (!is_solvent(NAMES[i])) ds += x[s - 1] * vis[s - 1] * M[i] * B[i + kMaxLiq * (s - 1)];
  // 8. Species-pair term over every solvent pair and model species pair of types 2 and 3.
  double dss = 0.0;
  bool is_signed = false;
  const int nsp = std::min(w.NSPEC, kMaxLiq);
  const double d = T - static_cast<double>(273.15f);
  for (int s1 = 1; s1 <= nsolv; ++s1)
    for (int s2 = 1; s2 <= nsolv; ++s2)
      for (int j1 = 1; j1 <= nsp; ++j1) {
        if (w.SPTYPE(j1) != 2 && w.SPTYPE(j1) != 3) continue;
        for (int j2 = j1; j2 <= nsp; ++j2) {
          if (w.SPTYPE(j2) != 2 && w.SPTYPE(j2) != 3) continue;
          double W[10] = {};
          bool empty = true;
          for (int k = 1; k <= 9; ++k) {
            W[k] = VISTAB(s1, s2, j1, j2, k);
            if (W[k] != 0.0) empty = false;
          }
          if (empty) continue;
          const int n = static_cast<int>(std::fabs(W[1]));
          if (W[1] < -1e-30) is_signed = true;
          double e[4] = {};
          if (n == 4) {
            e[1] = W[4] * d;
            e[2] = W[5] * d;
          } else if (n == 6) {
            for (int k = 1; k <= 3; ++k) e[k] = W[4 + k] * d;
          } else if (n == 7) {
            for (int k = 1; k <= 3; ++k) e[k] = W[5 + k] * d;
          }
          // The exponents are clipped to +-75 so that a poor trial vector of a fit overflows no
          // exponential.
          for (int k = 1; k <= 3; ++k) e[k] = std::clamp(e[k], -75.0, 75.0);
          const double a1 = std::exp(e[1]) * W[1 + 1];
          const double a2 = n >= 2 ? std::exp(e[2]) * W[3] : 0.0;
          const double a3 = (n >= 3 && n != 4) ? std::exp(e[3]) * W[4] : 0.0;
          const double kappa =
              std::clamp(n == 7 ? W[5] : static_cast<double>(0.08f), -1.0, 1.0);
          const double cap = n + 2 <= 9 ? W[n + 2] : 0.0;
          const double Ie = (cap > static_cast<double>(0.01f) && I > cap) ? cap : I;
          const double f = a1 + a2 * Ie + a3 * std::exp(kappa * std::pow(Ie, 1.5));
          dss += f * I * I * g(j1) * g(j2) * x[s1 - 1] * x[s2 - 1] * (vis[s1 - 1] + vis[s2 - 1]) / 2.0;
        }
      }
  if (!is_signed) dss = std::max(0.0, dss);
  // 9. Relative and absolute viscosity.
  ETAR = eta0 > 0.0 ? (eta0 * dlr + ds + dss + eta0) / eta0 : 1.0 + dlr;
  if (ETAR < 0.0) ETAR = 1.0 + dlr;
  ETA = eta0 * ETAR;
}

void PARMAP(int IPT, int NSP, const double* DSELF) {
  DriverWork& w = dw();
  for (int l = 1; l <= w.NENT; ++l) {
    double R = 0.0;
    for (int m = 1; m <= w.NENTC(l); ++m)
      for (int c = 1; c <= NSP; ++c)
        if (w.IONNMS(c, IPT).view() == w.ENTNAM(m, l).view()) {
          R += w.ENTCOF(m, l) * w.ENTFR(m, l, IPT) * DSELF[c - 1];
          break;
        }
    w.DCAL(IPT, l) = std::max(R, 1e-12);
  }
}

namespace {
bool g_echo = true;
}  // namespace

void set_regfun_echo(bool on) { g_echo = on; }

void REGFUN(base::ArrayRef<double, 1> X, int M, int N, base::ArrayRef<double, 1> F) {
  DriverWork& w = dw();
  TransportLink& tl = transport_link();
  // Working copies of the tables the trial extras are written into.
  Table<double, 4> cparp = w.CPARP, cparg = w.CPARG;
  Table<double, 3> vsolp = w.VSOLP, vsolg = w.VSOLG;
  const int apairs = std::abs(w.NPAIRS);
  const int npp = apairs > 0 ? std::min(N, w.NXBASE) / w.NPAIRS : 0;
  const int anpp = std::abs(npp);
  auto par = [&](int p, int k) { return X(p + apairs * (k - 1)); };

  // The point's pair size parameters, a copy of its slice of BIPPT. Only the point's own species
  // pairs of the slice are ever written (the table is created afresh for each block), the rest
  // stays 0: with the storage shortcuts on, the copy covers the columns of the point's species
  // and clears those of an earlier point with more species, so that the copy is the slice,
  // without reading its untouched pages.
  Table<double, 1> sig;
  int sig_columns = 0;
  if (w.IPROP == 1) sig.resize(kMaxLiq * kMaxLiq);
  for (int pt = 1; pt <= M; ++pt) {
    const double T = w.TPT(pt);
    const int ns = w.NIONPT(pt);
    const base::C16* names = &w.IONNMS(1, pt);
    const double* conc = &w.IONCPT(1, pt);
    const double* z = &w.IONZPT(1, pt);
    if (w.IPROP == 1) {
      if (data::storage_shortcuts().zero_pages) {
        const int cols = std::clamp(ns, 0, kMaxLiq);
        std::copy_n(&w.BIPPT(1, 1, pt), kMaxLiq * cols, sig.data());
        if (sig_columns > cols) std::fill_n(sig.data() + kMaxLiq * cols, kMaxLiq * (sig_columns - cols), 0.0);
        sig_columns = cols;
      } else {
        std::copy_n(&w.BIPPT(1, 1, pt), kMaxLiq * kMaxLiq, sig.data());
      }
      double I = 0.0;
      for (int i = 1; i <= ns; ++i) I += z[i - 1] * z[i - 1] * conc[i - 1];
      I *= 0.5;
      if (w.NPAIRS > 0) {
        std::array<double, 12> tp{};
        for (int p = 1; p <= w.NPAIRS; ++p) {
          for (int k = 1; k <= std::min(anpp, 12); ++k) tp[static_cast<std::size_t>(k - 1)] = par(p, k);
          for (int i = 1; i <= ns; ++i) {
            if (names[i - 1].view() != w.PAIRA(p).view()) continue;
            for (int j = 1; j <= ns; ++j) {
              if (names[j - 1].view() != w.PAIRB(p).view()) continue;
              double& s = sig((i - 1) + kMaxLiq * (j - 1) + 1);
              s = w.SPMAPPT(i, pt);
              CONBIR(I, i, j, w.NSOLV, &w.XSOLPT(1, pt), w.ISOLV1, w.ISOLV2, w.BINTAB, w.NBIP,
                     tp.data(), T, s);
            }
          }
        }
      }
      Table<double, 1> lam0(kMaxLiq);
      std::copy_n(&w.LAM0PT(1, pt), kMaxLiq, lam0.data());
      if (w.IMIXON == 1) {
        int pos = w.NXBASE + 1;
        auto next = [&]() { return pos <= N ? X(pos++) : 0.0; };
        for (int e = 1; e <= w.NMIXION; ++e) {
          const int ion = w.IMIXION(e);
          const auto [p0, p1, g0, g1, hp1, hg0, hg1] = mix_params(w.IMIXOPT, next);
          for (const auto& [a, b] : {std::pair{w.IMSV1, w.IMSV2}, std::pair{w.IMSV2, w.IMSV1}}) {
            cparp(a, b, ion, 1) = p0;
            if (hp1) cparp(a, b, ion, 2) = p1;
            if (hg0) cparg(a, b, ion, 1) = g0;
            if (hg1) cparg(a, b, ion, 2) = g1;
          }
        }
        Table<double, 2> laml(kMaxLiq, kMaxSolv);
        for (int i = 1; i <= kMaxLiq; ++i)
          for (int s = 1; s <= kMaxSolv; ++s) laml(i, s) = w.LAMLPT(i, s, pt);
        tl.conion(T, ns, names, z, &w.XSOLPT(1, pt), &w.DSOLPT(1, pt), cparp, cparg, laml,
                  lam0.data());
      }
      CondArgs a;
      a.T = T;
      a.n = ns;
      a.names = names;
      a.conc = conc;
      a.z = z;
      a.L0 = lam0.data();
      // A fit evaluates every point at its own temperature (no bracket quantities were computed
      // for it): the range passed is then the one under which nothing is bracketed.
      a.TMAX = w.MODE == 1 ? 1000.0 : w.TMAXB;
      a.TMIN = w.MODE == 1 ? -1000.0 : w.TMINB;
      a.L0B1 = &w.LAM0P2(1, pt);
      a.L0B2 = &w.LAM0P3(1, pt);
      a.EPSB1 = w.AUX1PT(pt);
      a.EPSB2 = w.AUX3PT(pt);
      // The stored mixture viscosities (VISPT0 and the bracket values AUX2PT, AUX4PT) are in
      // mPa s; the conductivity model takes Pa s. Passed as stored, they would enter it a
      // thousand times too large.
      a.ETAB1 = w.AUX2PT(pt) / 1000.0;
      a.ETAB2 = w.AUX4PT(pt) / 1000.0;
      a.RAD = &w.SPMAPPT(1, pt);
      a.A1 = sig.data();
      a.A2 = &w.BIPPT2(1, 1, pt);
      a.BI = &w.BIPPT3(1, 1, pt);
      a.EPS = w.EPSPT(pt);
      a.ETA = w.VISPT0(pt) / 1000.0;
      double kappa = 0.0;
      // A point without a cation or without ionic strength has no conductivity.
      if (tl.condpt(a, kappa) != 0) kappa = 0.0;
      w.YCAL(pt) = kappa;
    } else if (w.IPROP == 2) {
      Table<double, 1> b(kMaxLiq * kMaxSolv);
      for (int i = 1; i <= kMaxLiq; ++i)
        for (int s = 1; s <= kMaxSolv; ++s) b((i - 1) + kMaxLiq * (s - 1) + 1) = w.VBCPT(i, pt, s);
      if (w.NPAIRS != 0 && anpp > 0) {
        for (int i = 1; i <= w.NSPEC; ++i) {
          if (w.SPTYPE(i) != 2 && w.SPTYPE(i) != 3) continue;
          for (int j = i; j <= w.NSPEC; ++j) {
            if (w.SPTYPE(j) != 2 && w.SPTYPE(j) != 3) continue;
            for (int p = 1; p <= apairs; ++p) {
              const bool match = (w.SPNAMS(i) == w.PAIRA(p) && w.SPNAMS(j) == w.PAIRB(p)) ||
                                 (w.SPNAMS(i) == w.PAIRB(p) && w.SPNAMS(j) == w.PAIRA(p));
              if (!match) continue;
              if (j > kMaxLiq)
                throw InputError("a fitted viscosity pair lies beyond the 50th model species");
              for (int k = 1; k <= anpp; ++k) {
                w.VISTAB(w.ISOLV1, w.ISOLV2, i, j, k + 1) = par(p, k);
                w.VISTAB(w.ISOLV2, w.ISOLV1, i, j, k + 1) = par(p, k);
              }
            }
          }
        }
      }
      int pos = w.NXBASE + 1;
      auto next = [&]() { return pos <= N ? X(pos++) : 0.0; };
      if (N > w.NXBASE && w.NBPAR > 0 && w.NBSP > 0) {
        for (int e = 1; e <= w.NBSP; ++e)
          for (int j = 1; j <= w.NSPEC; ++j) {
            if (w.SPNAMS(j) != w.BSPNAM(e)) continue;
            const double av = next();
            const double bv = w.IBOPT == 2 ? next() : 0.0;
            const double B = av + bv * std::exp(static_cast<double>(-0.023f) *
                                                (T - static_cast<double>(273.15f)));
            for (int i = 1; i <= ns; ++i)
              if (names[i - 1] == w.BSPNAM(e))
                b((i - 1) + kMaxLiq * (w.ISOLVB - 1) + 1) = B;
          }
      }
      if (w.IMIXON == 1) {
        pos = w.NXBASE + w.NBPAR + 1;
        const auto [p0, p1, g0, g1, hp1, hg0, hg1] = mix_params(w.IMIXOPT, next);
        for (const auto& [a, bb] : {std::pair{w.IMSV1, w.IMSV2}, std::pair{w.IMSV2, w.IMSV1}}) {
          vsolp(a, bb, 1) = p0;
          if (hp1) vsolp(a, bb, 2) = p1;
          if (hg0) vsolg(a, bb, 1) = g0;
          if (hg1) vsolg(a, bb, 2) = g1;
        }
      }
      double eta = 0.0, etar = 0.0;
      VISPT(ns, names, z, conc, vsolp, vsolg, cparp, cparg, b.data(), w.VISTAB, T, eta, etar);
      w.YCAL2(pt) = eta;
      w.YCAL(pt) = etar;
    } else if (w.IPROP == 3) {
      if (w.NPAIRS != 0 && anpp > 0) {
        for (int p = 1; p <= apairs; ++p)
          for (int i = 1; i <= ns; ++i) {
            if (names[i - 1] != w.PAIRA(p)) continue;
            for (int j = 1; j <= ns; ++j) {
              if (names[j - 1] != w.PAIRB(p)) continue;
              w.DPAR(1, i, j) = npp;
              for (int k = 1; k <= anpp; ++k) w.DPAR(1 + k, i, j) = par(p, k);
            }
          }
      }
      Table<double, 2> dlim(kMaxLiq, kMaxSolv);
      for (int i = 1; i <= kMaxLiq; ++i)
        for (int s = 1; s <= kMaxSolv; ++s) dlim(i, s) = w.DLIMPT(i, pt, s);
      Table<double, 1> dself(kMaxLiq);
      tl.difmod(T, ns, names, z, conc, &w.SPMAPPT(1, pt), dlim, cparp, cparg, dself.data());
      PARMAP(pt, ns, dself.data());
    }
    // Residual.
    double f = 0.0;
    const double small = static_cast<double>(1e-35f);
    if (w.IPROP == 1) {
      if (w.YEXP(pt) > small) f = std::sqrt(std::fabs(w.YCAL(pt) - w.YEXP(pt)));
    } else if (w.IPROP == 2) {
      if (w.YEXP(pt) > small) {
        if (w.IFLGPT(pt) == 0) f = 1.0 - w.YCAL(pt) / w.YEXP(pt);
        else if (w.IFLGPT(pt) == 1) f = std::sqrt(std::fabs(1.0 - w.YCAL2(pt) / w.YEXP(pt)));
      }
    } else if (w.IPROP == 3) {
      int nd = 0;
      for (int l = 1; l <= w.NENT; ++l)
        if (w.DEXP(pt, l) > 0.0) {
          f += 1.0 - w.DCAL(pt, l) / w.DEXP(pt, l);
          ++nd;
        }
      f = nd > 0 ? f / nd : 0.0;
    }
    F(pt) = f;
  }
  // The trial vector on the console, twelve values to a record.
  if (!g_echo) return;
  std::string r = " PARMOD:";
  for (int k = 1; k <= N; ++k) {
    r += base::fmt_G(X(k), 14, 7);
    if (k % 12 == 0 && k < N) {
      con_write(r);
      r = " PARMOD:";
    }
  }
  con_write(r);
}

}  // namespace elec
