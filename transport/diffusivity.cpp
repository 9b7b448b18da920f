#include "transport/diffusivity.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.hpp"
#include "numerics/matrix_store.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "transport/engine_data.hpp"
#include "transport/limiting.hpp"
#include "transport/numerics.hpp"
#include "transport/viscosity.hpp"
#include "transport/water_link.hpp"

namespace elec {

using tr::sp;

namespace {

// B^(1 + tau^D) with tau = 1 - T/C (1e-8 when not positive): the temperature term of a
// solvent's molar-density correlation.
double density_power(double T, double B, double C, double D) {
  double tau = 1.0 - T / C;
  if (tau <= 0.0) tau = 1e-8;
  return std::pow(B, 1.0 + std::pow(tau, D));
}
// Weights of one cation-anion pair and the solvent in the pair-averaged diffusion models: the
// cation's and anion's shares (yc, ya), the solvent's (ys), their sum W and the normalising
// factor fn = total / W (0 where a denominator vanishes).
struct PairWeights {
  double yc, ya, ys, W, fn;
};
PairWeights pair_weights(double mc, double ma, double zc, double za, double S, double X, double msolv,
                         double total) {
  PairWeights w{};
  w.yc = S > 1e-35 ? std::fabs(za) * mc * ma / S : 0.0;
  w.ya = S > 1e-35 ? std::fabs(zc) * mc * ma / S : 0.0;
  w.ys = X > 1e-35 ? 0.5 * (zc * zc * w.yc + za * za * w.ya) * msolv / X : 0.0;
  w.W = w.yc + w.ya + w.ys;
  w.fn = std::fabs(w.W) > 1e-35 ? total / w.W : 0.0;
  return w;
}

constexpr int kMaxPts = 12;

double water_visc(double t) {
  double e = 0.0;
  H2OVIS(t, e);
  return e;
}

// Diffusivity of a neutral species from an n-point table at kelvin temperatures tk, through
// V/T (or the viscosity-scaled mu V / T in water); Arrhenius-type in 1/T outside the table.
double neutral_from_table(const char* who, int n, const double* tk, const double* v, double b, double t, bool water) {
  double w[kMaxPts], tt[kMaxPts];
  for (int k = 0; k < n; ++k) {
    tt[k] = tk[k];
    w[k] = (water ? water_visc(tk[k]) : 1.0) * v[k] / tk[k];
  }
  const double mu = water ? water_visc(t) : 1.0;
  if (t >= tt[0] && t <= tt[n - 1] && n >= 2) {
    double y2[kMaxPts], out = 0.0;
    SPLSET(VecR(tt, n), VecR(w, n), n, 1e35, 1e35, VecR(y2, n));
    SPLVAL(VecR(tt, n), VecR(w, n), VecR(y2, n), n, t, out);
    return out * t / mu;
  }
  int e = -1;
  if (t <= tt[0]) {
    e = 0;
  } else if (t >= tt[n - 1]) {
    e = n - 1;
  }
  if (e < 0) return 0.0;  // not a number: no value
  return t * std::exp(log_anchor(who, w[e]) - b / tt[e] + b / t) / mu;
}

// The ordinal, among the names ending in "VAP" (with at least one character before it), of
// the name stem + "VAP" of a neutral aqueous species name (stem + "AQ"); 0 when there is none.
int vap_partner_column(std::string_view name, int n, VecN names) {
  const std::size_t blank = name.find(' ');
  const std::string_view word = name.substr(0, blank == std::string_view::npos ? name.size() : blank);
  if (word.size() < 3 || word.substr(word.size() - 2) != "AQ") return 0;
  const std::string partner = std::string(word.substr(0, word.size() - 2)) + "VAP";
  int ordinal = 0;
  for (int k = 1; k <= n; ++k) {
    const std::string_view t = names(k).trimmed();
    const bool vap = t.size() >= 4 && t.substr(t.size() - 3) == "VAP";
    if (vap) ++ordinal;
    if (t == partner) return ordinal;
  }
  return 0;
}

// Wilke-Chang estimate at 25 C of a neutral species whose vapour partner has the critical
// constants tc (K), pc (atm), omega; 1.5e-9 m2/s when they are not usable.
double wilke_chang(double tc, double pc, double omega, double factor) {
  if (!(tc > 1.0 && pc > 1.0)) return 1.5e-9;
  const double vc = (0.2905 - 0.0787 * omega) * kRgas * tc / (pc * 101325.0) * 1e6;
  const double vb = 0.285 * std::pow(vc, 1.048);
  const double mu = 1000.0 * water_visc(25.0 + kT0);
  return 298.15 * factor / (mu * std::pow(vb, sp(0.6f)));
}

int first_match(int n, VecN list, const base::C16& name) {
  for (int i = 1; i <= n; ++i)
    if (list(i) == name) return i;
  return 0;
}
}  // namespace

void DIFLIM(int NDSP, VecN DSPNAM, int NSOLV, VecN SOLNAM, int NLIM, VecN LIMNAM, VecR ZLIM, const LimTables& TAB,
            double TK, MatR DLIM, VecR RENT) {
  auto& vapcri = eng::VAPCRI();
  // Diffusivity of listed species j in solvent i from its table (0 without points).
  auto from_table = [&](int j, int i, int n, const double* tc, const double* v, double b) {
    if (n <= 0) return 0.0;
    if (n > kMaxPts)
      FTNSTOP("diflim:  a limiting-data table of " + std::to_string(n) + " points exceeds the 12 points held");
    const bool water = SOLNAM(i) == "H2O";
    const double z = ZLIM(j);
    if (std::fabs(z) > 0.001) {
      double t[kMaxPts], vv[kMaxPts], lam = 0.0;
      std::copy(tc, tc + n, t);
      std::copy(v, v + n, vv);
      if (water) {
        LIMSPL(n, VecR(t, n), VecR(vv, n), b, TK, lam);
      } else {
        LIMSP2(n, VecR(t, n), VecR(vv, n), b, TK, lam);
      }
      return lam * kR4 * TK / (kF2 * std::fabs(z));
    }
    double tk[kMaxPts];
    for (int k = 0; k < n; ++k) tk[k] = tc[k] + kT0;
    return neutral_from_table("diflim", n, tk, v, b, TK, water);
  };
  auto table_of = [&](int j, int i, int& n, double* tc, double* v, double& b) {
    n = TAB.NTLIM(j, i);
    const int nn = std::min(n, kMaxPts);
    for (int k = 1; k <= nn; ++k) {
      tc[k - 1] = TAB.TLIM(k, j, i);
      v[k - 1] = TAB.VLIM(k, j, i);
    }
    b = TAB.BLIM(j, i);
  };
  int water = 0;  // the water solvent's position; 0 when water is no solvent of the run
  for (int i = NSOLV; i >= 1; --i)
    if (SOLNAM(i) == "H2O") water = i;
  for (int i = 1; i <= NSOLV; ++i) {
    for (int g = 1; g <= NDSP; ++g) {
      const int j = first_match(NLIM, LIMNAM, DSPNAM(g));
      if (j == 0) continue;
      int n = 0;
      double tc[kMaxPts], v[kMaxPts], b = 0.0;
      table_of(j, i, n, tc, v, b);
      RENT(g) = TAB.RLIM(j);
      if (n == 0 && TAB.NCNST(j) == 0) {
        n = 1;
        tc[0] = 25.0;
        b = 0.0;
        if (std::fabs(ZLIM(j)) > 0.001) {
          v[0] = 60.0;
        } else {
          double tcr = 0.0, pcr = 0.0, om = 0.0;
          const int col = vap_partner_column(DSPNAM(g).view(), NLIM, LIMNAM);
          if (col > 0 && col <= vapcri.extent(2)) {
            tcr = vapcri(1, col);
            pcr = vapcri(2, col);
            om = vapcri(3, col);
          }
          v[0] = wilke_chang(tcr, pcr, om, 5.064487772717001e-11);
        }
        DLIM(g, i) = from_table(j, i, n, tc, v, b);
      } else if (n == 0) {
        double s1 = 0.0, s2 = 0.0;
        for (int c = 1; c <= TAB.NCNST(j); ++c) {
          const int k = first_match(NLIM, LIMNAM, TAB.CNSNAM(c, j));
          if (k == 0) continue;  // a constituent outside the list counts nothing
          const double nu = TAB.NUCNST(c, j);
          int nc = 0;
          double tcc[kMaxPts], vc[kMaxPts], bc = 0.0;
          table_of(k, i, nc, tcc, vc, bc);
          RENT(g) = TAB.RLIM(k);
          const double dc = from_table(k, i, nc, tcc, vc, bc);
          if (dc > 1e-35) s1 += nu / (dc * dc * dc);
          s2 += nu * std::pow(RENT(g), 3);
        }
        DLIM(g, i) = s1 > 1e-35 ? 1.0 / std::pow(s1, sp(1.0f / 3.0f)) : 0.0;
        RENT(g) = std::pow(s2, sp(1.0f / 3.0f));
      } else {
        DLIM(g, i) = from_table(j, i, n, tc, v, b);
      }
    }
  }
  // The size of an entity without a table or constituents in water is 2.0 when water is a
  // solvent of the run; one with a water table keeps its listed size. This is decided on the
  // water solvent alone, whatever the solvents' order: set in the solvent loop, the size would
  // be that of the last solvent, so an entity with only a co-solvent table would get 2.0 when
  // water came last and its listed size when water came first.
  if (water > 0)
    for (int g = 1; g <= NDSP; ++g) {
      const int j = first_match(NLIM, LIMNAM, DSPNAM(g));
      if (j != 0 && TAB.NTLIM(j, water) == 0 && TAB.NCNST(j) == 0) RENT(g) = 2.0;
    }
}

double DIFPRM(int I, int J, Tab3 DPAR, VecR RDEF, double X, double T) {
  const int code = static_cast<int>(DPAR(1, I, J));
  const double p2 = DPAR(2, I, J), p3 = DPAR(3, I, J), p4 = DPAR(4, I, J);
  double p;
  switch (code) {
    case 1:
      p = p2;
      break;
    case 2:
      p = p2 * std::exp(p3 * X);
      break;
    case 3:
      p = (p2 + p4 * (T - 298.15)) * std::exp(p3 * X);
      break;
    case -2:
      p = p2 + p3 * (T - 298.15);
      break;
    default:
      p = RDEF(I);
  }
  return std::max(p, 0.001);
}

namespace {
// The relaxation correction shared by the mixed-solvent and the water forms.
double relaxation(double T, double eps, const double* c, const double* r, const double* z, const double* d0p,
                  double zi, double d0i, double k1, double k2) {
  double q = 0.0, qs = 0.0;
  for (int k = 0; k < 2; ++k) {
    q += c[k] * z[k] * z[k];
    qs += c[k] * z[k] * z[k] * 2.0 * r[k];
  }
  if (q <= 1e-35) {
    q = qs = 0.0;
    for (int k = 0; k < 2; ++k) {
      q += z[k] * z[k];
      qs += z[k] * z[k] * 2.0 * r[k];
    }
  }
  if (!(q > 0.0)) return d0i;
  const double sig = qs / q;
  const double et = eps * T;
  const double kap = std::sqrt(k1 * q / et);
  // A vanishing mean diameter: the screening parameter takes its point-ion limit.
  const double gam = sig > 0.0 ? (std::sqrt(1.0 + 2.0 * kap * sig) - 1.0) / (2.0 * sig) : 0.5 * kap;
  double s = 0.0;
  for (int k = 0; k < 2; ++k)
    if (d0i + d0p[k] != 0.0) s += c[k] * z[k] * z[k] * d0p[k] / (d0i + d0p[k]);
  const double kq = std::sqrt(std::max(0.0, k1 * s / et));
  const double e = 1.0 - std::exp(clip80(-2.0 * kq * sig));
  const double den = (2.0 * gam + kq) * kq + 2.0 * gam * gam * e;
  double delta = 0.0;
  if (std::fabs(den) > 1e-35 && sig > 0.0)
    delta = -(k2 / (et * sig)) * zi * zi * e * (kap * kap - kq * kq) / ((1.0 + gam * sig) * (1.0 + gam * sig) * den);
  return d0i * (1.0 + delta);
}
}  // namespace

void DIFREL(double T, double EPS, VecR C, VecR R, VecR Z, VecR D0P, double ZI, double& D0I, double& D) {
  if (D0I == 0.0) D0I = 1.5e-16;
  const double c[2] = {C(1), C(2)}, r[2] = {R(1), R(2)}, z[2] = {Z(1), Z(2)}, d[2] = {D0P(1), D0P(2)};
  D = relaxation(T, EPS, c, r, z, d, ZI, D0I, sp(1264.6196f), sp(27849.701f));
}

void MSADIF(double T, VecR C, VecR R, VecR Z, VecR D0P, double ZI, double D0I, double& D) {
  double eps = 0.0;
  H2ODIE(T, eps);
  const double c[2] = {C(1), C(2)}, r[2] = {R(1), R(2)}, z[2] = {Z(1), Z(2)}, d[2] = {D0P(1), D0P(2)};
  D = relaxation(T, eps, c, r, z, d, ZI, D0I, 1264.6196, 27849.701);
}

void HSD0(double T, double D1, double D2, double M1, double M2, double N, double& D) {
  const double s12 = 0.5 * (D1 + D2);
  D = 0.375 * std::sqrt((M1 + M2) * kRgas * T * 0.5 / (sp(3.1415927f) * M1 * M2)) / (s12 * s12 * N);
}

void HSCOLL(double D1, double D2, double Z2, double ETA, double& G) {
  const double d = (D1 + D2) > 0.0 ? D1 * D2 / (D1 + D2) * Z2 : 0.0;
  auto g = [d](double eta) {
    const double o = 1.0 - eta;
    return 1.0 / o + 3.0 * d / (o * o) + 2.0 * d * d / (o * o * o);
  };
  if (ETA <= 0.81) {
    G = g(ETA);
    return;
  }
  const double l80 = std::log(std::log(g(0.80))), l81 = std::log(std::log(g(0.81)));
  const double u = l80 + (l81 - l80) * (ETA - 0.80) / 0.01;
  G = (u <= 660.0 && std::exp(u) <= 660.0) ? std::exp(std::exp(u)) : 4.308817065586588e286;
}

namespace {
// Friction ratio of the tracer (index 0) with partners 1..3 in the mixture of number density
// n (m-3) to that in the pure solvent of number density ns.
double hs_ratio(double T, const double* c, const double* r, const double* am, double nfac, double ns, double pi) {
  double d[4], ctot = 0.0;
  for (int k = 0; k < 4; ++k) {
    d[k] = 2e-10 * r[k];
    ctot += c[k];
  }
  if (ctot < 1e-35) return 1.0;
  const double n = nfac * ctot;
  double eta = 0.0, z2 = 0.0;
  for (int k = 0; k < 4; ++k) {
    const double x = c[k] / ctot;
    eta += x * d[k] * d[k] * d[k];
    z2 += x * d[k] * d[k];
  }
  eta *= pi * n / 6.0;
  z2 *= pi * n / 6.0;
  double sum = 0.0;
  for (int k = 1; k < 4; ++k) {
    double g = 0.0, d0 = 0.0;
    HSCOLL(d[0], d[k], z2, eta, g);
    HSD0(T, d[0], d[k], am[0], am[k], n, d0);
    if (d0 > 1e-50 && d0 < 1e50) sum += c[k] / ctot * g / d0;
  }
  const double etas = pi * d[1] * d[1] * d[1] * ns / 6.0, z2s = pi * d[1] * d[1] * ns / 6.0;
  double gs = 0.0, d0s = 0.0;
  HSCOLL(d[0], d[1], z2s, etas, gs);
  HSD0(T, d[0], d[1], am[0], am[1], ns, d0s);
  if (!(sum > 1e-50 && sum < 1e50)) return 1.0;
  return gs / d0s / sum;
}
}  // namespace

void DIFHS(double T, double RHO0, VecR C, VecR R, VecR AM, double& F) {
  const double c[4] = {C(1), C(2), C(3), C(4)}, r[4] = {R(1), R(2), R(3), R(4)}, am[4] = {AM(1), AM(2), AM(3), AM(4)};
  F = hs_ratio(T, c, r, am, sp(6.02252e26f), sp(6.02252e29f) * RHO0, sp(3.1415927f));
}

double DIFTRM(int B, VecI LIST, int MODE, VecR W, int N, Tab3 DPAR, VecR RDEF, double X, double T) {
  double out = 0.0;
  for (int l = 1; l <= N; ++l)
    out += W(l) * (MODE == 1 ? DIFPRM(B, LIST(l), DPAR, RDEF, X, T) : DIFPRM(LIST(l), B, DPAR, RDEF, X, T));
  return out;
}

void H2OVMR(double T, double X, double A, double B, double C, double D, double& OUT) {
  if (std::fabs(A) < 1e-20) {
    H2ODEN(T, OUT);
    return;
  }
  OUT = 1000.0 * X * A / density_power(T, B, C, D);
}

void HSDIF(double T, VecR C, VecR R, VecR AM, double& F) {
  const double c[4] = {C(1), C(2), C(3), C(4)}, r[4] = {R(1), R(2), R(3), R(4)}, am[4] = {AM(1), AM(2), AM(3), AM(4)};
  double rw = 0.0;
  H2ODEN(T, rw);
  F = hs_ratio(T, c, r, am, 6.02252e23 * 1000.0, 6.02252e23 * rw / am[1], 3.1415927);
}

void DIFMOD(int NSOLV, VecN SOLNAM, int NSPC, VecN SPCNAM, VecR ZSP, VecR AMWSP, VecR AMTSP, VecR RDEF,
            MatR EPSPAR, MatR VPAR, Tab3 DPAR, MatR DLSP, double T, const Tab4& IRTAB1, const Tab4& IRTAB2,
            VecR DSELF) {
  const int ns = std::max(0, NSOLV);
  static std::vector<double> buf;
  static std::vector<int> jpos;
  buf.assign(static_cast<std::size_t>(3 * ns + 4 * ns * ns + NSPC + 1), 0.0);
  jpos.assign(static_cast<std::size_t>(ns + 1), 0);
  VecR x(buf.data(), ns), v(buf.data() + ns, ns), p(buf.data() + 2 * ns, ns);
  double* tabs = buf.data() + 3 * ns;
  IonPairMatrices pm(tabs, ns);
  double* d0 = tabs + 4 * ns * ns;

  double mtot = 0.0, S = 0.0;
  for (int k = 1; k <= NSPC; ++k) {
    mtot += AMTSP(k);
    if (ZSP(k) > 0.001) S += ZSP(k) * AMTSP(k);
  }
  double msolv = 0.0;
  for (int k = 1; k <= ns; ++k) {
    jpos[k] = first_match(NSPC, SPCNAM, SOLNAM(k));
    // A solvent that is not among the species counts with no amount.
    if (jpos[k] > 0) msolv += AMTSP(jpos[k]);
  }
  double amws = 0.0, rs0 = 0.0;
  for (int k = 1; k <= ns; ++k) {
    x(k) = (jpos[k] > 0 && msolv > 0.0) ? AMTSP(jpos[k]) / msolv : 0.0;
    if (jpos[k] > 0) {
      amws += x(k) * AMWSP(jpos[k]);
      rs0 += x(k) * RDEF(jpos[k]);
    }
  }
  auto is_solvent = [&](int i) {
    for (int k = 1; k <= ns; ++k)
      if (jpos[k] == i) return true;
    return false;
  };
  double X = 0.0;
  for (int i = 1; i <= NSPC; ++i)
    if (!is_solvent(i)) X += std::fabs(ZSP(i)) > 0.001 ? 0.5 * AMTSP(i) * ZSP(i) * ZSP(i) : AMTSP(i);
  for (int k = 1; k <= ns; ++k) {
    const double a = VPAR(k, 1), b = VPAR(k, 2), c = VPAR(k, 3), d = VPAR(k, 4);
    if (SOLNAM(k) == "H2O" || std::fabs(a) < 1e-20) {
      double rw = 0.0;
      H2ODEN(T, rw);
      v(k) = 18.0152 * 1000.0 / rw;
    } else {
      v(k) = 1000.0 * density_power(T, b, c, d) / a;
    }
  }
  double rho0 = 0.0, eps = 0.0;
  MIXEPS(ns, SOLNAM, T, x, v, EPSPAR, rho0, eps);

  for (int i = 1; i <= NSPC; ++i) {
    for (int a = 1; a <= ns; ++a) {
      p(a) = DLSP(i, a);
      pm.take_row(IRTAB1, IRTAB2, i, a);
    }
    IONRAD(SPCNAM(i), ZSP(i), T, ns, SOLNAM, x, p, v, pm.p0, pm.p1, pm.g0, pm.g1, d0[i - 1]);
  }
  auto P = [&](int I, int J) { return DIFPRM(I, J, DPAR, RDEF, X, T); };
  auto Ps = [&](int I) {  // species I next to the solvent mixture
    double s = 0.0;
    for (int k = 1; k <= ns; ++k)
      if (jpos[k] > 0) s += x(k) * P(I, jpos[k]);
    return s;
  };
  auto sP = [&](int J) {  // the solvent mixture next to species J
    double s = 0.0;
    for (int k = 1; k <= ns; ++k)
      if (jpos[k] > 0) s += x(k) * P(jpos[k], J);
    return s;
  };
  for (int i = 1; i <= NSPC; ++i) {
    double sum = 0.0;
    // The tracer's own limiting diffusivity: the relaxation step replaces a 0 by 1.5e-16 in
    // this variable, and the neutral-solute parts and the fallback below use the replaced value
    // (an ion without limiting data keeps their shares). The pair partners' values stay as given.
    double d0i = d0[i - 1];
    for (int c = 1; c <= NSPC; ++c) {
      if (!(ZSP(c) > 0.001)) continue;
      for (int a = 1; a <= NSPC; ++a) {
        if (!(ZSP(a) < -0.001)) continue;
        const double zc = ZSP(c), za = ZSP(a);
        const auto [yc, ya, ys, W, fn] = pair_weights(AMTSP(c), AMTSP(a), zc, za, S, X, msolv, mtot);
        double ri = RDEF(i), rc = RDEF(c), ra = RDEF(a), rsv = rs0;
        if (W > 1e-35) {
          ri = (P(i, c) * yc + P(i, a) * ya + Ps(i) * ys) / W;
          rc = (RDEF(c) * yc + P(c, a) * ya + Ps(c) * ys) / W;
          ra = (P(a, c) * yc + RDEF(a) * ya + Ps(a) * ys) / W;
          rsv = (sP(c) * yc + sP(a) * ya + rs0 * ys) / W;
        }
        double drel = d0i;
        if (std::fabs(ZSP(i)) > 0.001) {
          double cc[2] = {yc, ya}, rr[2] = {rc, ra}, zz[2] = {zc / std::fabs(zc), za / std::fabs(za)},
                 dd[2] = {d0[c - 1], d0[a - 1]};
          DIFREL(T, eps, VecR(cc, 2), VecR(rr, 2), VecR(zz, 2), VecR(dd, 2), ZSP(i) / std::fabs(ZSP(i)), d0i, drel);
        }
        double cq[4] = {0.0, ys * fn, yc * fn, ya * fn}, rq[4] = {ri, rsv, rc, ra},
               mq[4] = {AMWSP(i), amws, AMWSP(c), AMWSP(a)}, h = 1.0;
        DIFHS(T, rho0, VecR(cq, 4), VecR(rq, 4), VecR(mq, 4), h);
        const double dca = drel * h;
        if (dca > 1e-35) sum += (yc + ya + ys) / dca;
      }
    }
    for (int g = 1; g <= NSPC; ++g) {
      if (!(std::fabs(ZSP(g)) < 0.001) || is_solvent(g)) continue;
      const double mg = AMTSP(g);
      const double ys = X > 1e-35 ? msolv * mg / X : 0.0;
      const double W = ys + mg;
      const double fn = std::fabs(W) > 1e-35 ? mtot / W : 0.0;
      double ri = RDEF(i), rg = RDEF(g), rsv = rs0;
      if (W > 1e-35) {
        ri = (P(i, g) * mg + Ps(i) * ys) / W;
        rg = (RDEF(g) * mg + Ps(g) * ys) / W;
        rsv = (sP(g) * mg + rs0 * ys) / W;
      }
      double cq[4] = {0.0, ys * fn, mg * fn, 0.0}, rq[4] = {ri, rsv, rg, rg},
             mq[4] = {AMWSP(i), amws, AMWSP(g), AMWSP(g)}, h = 1.0;
      DIFHS(T, rho0, VecR(cq, 4), VecR(rq, 4), VecR(mq, 4), h);
      const double dg = d0i * h;
      if (dg > 1e-35) sum += (ys + mg) / dg;
    }
    DSELF(i) = sum > 1e-35 ? mtot / sum : d0i;
  }
}

void DIFNAM(int I, int N, VecN NAMES, double& TC, double& PC, double& OMEGA) {
  const int col = vap_partner_column(NAMES(I).view(), N, NAMES);
  auto& vapcri = eng::VAPCRI();
  if (col == 0 || col > vapcri.extent(2)) {
    TC = 0.0;
    return;
  }
  TC = vapcri(1, col);
  PC = vapcri(2, col);
  OMEGA = vapcri(3, col);
}

void DIFLMT(int N, VecR TC, VecR V, double B, double T, double& D) {
  if (N < 1) return;
  if (N > kMaxPts) FTNSTOP("diflmt:  a limiting-data table of " + std::to_string(N) + " points exceeds 12");
  for (int k = 1; k <= N; ++k) TC(k) += kT0;
  D = neutral_from_table("diflmt", N, TC.data(), V.data(), B, T, true);
}

void DIFLM2(int N, VecR TC, VecR V, double B, double T, double& D) {
  if (N < 1) return;
  if (N > kMaxPts) FTNSTOP("diflm2:  a limiting-data table of " + std::to_string(N) + " points exceeds 12");
  for (int k = 1; k <= N; ++k) TC(k) += kT0;
  D = neutral_from_table("diflm2", N, TC.data(), V.data(), B, T, false);
}

void SINDIFA(int N, VecN NAMES, double T, VecR D0, VecR R) {
  eng::AqTables A = eng::aq();
  auto& zerm = eng::ZERM();
  // The first entry of model species k: table, B, size and constituents.
  struct Entry {
    int n = 0, nc = 0;
    double tc[kMaxPts] = {}, v[kMaxPts] = {}, b = 0.0, r = 0.0;
    int csp[4] = {}, cnu[4] = {};
    bool found = false;
  };
  auto entry_of = [&](int k) {
    Entry e;
    int offp = 0, offc = 0;
    for (int q = 1; q <= A.NALENT; ++q) {
      if (A.IALSPC(q) == k) {
        e.found = true;
        // A table of more than 12 points is read up to its 12th point. This runs inside a
        // property evaluation of a solved point of the aqueous model, whose tables the model
        // file sizes; stopping the process there (as the mixed-solvent table readers do with a
        // table passed to them) would end a host's run over one property.
        e.n = std::min(A.NALMPT(q), kMaxPts);
        for (int i = 1; i <= e.n; ++i) {
          e.tc[i - 1] = A.ALMTEM(offp + i);
          e.v[i - 1] = A.ALMVAL(offp + i);
        }
        e.b = A.ALMPAR(q);
        e.r = A.ALMSIZ(q);
        e.nc = std::min(A.NALCNS(q), 4);
        for (int i = 1; i <= e.nc; ++i) {
          e.csp[i - 1] = A.IALCSP(offc + i);
          e.cnu[i - 1] = A.IALCNS(offc + i);
        }
        break;
      }
      offp += A.NALMPT(q);
      offc += A.NALCNS(q);
    }
    return e;
  };
  auto from_table = [&](Entry& e, double z) {
    if (std::fabs(z) > 0.001) {
      double lam = 0.0;
      LIMSPL(e.n, VecR(e.tc, e.n), VecR(e.v, e.n), e.b, T, lam);
      return T * 8.31433 * lam * 1e-4 / 9309270839.41023 / std::fabs(z);
    }
    double d = 0.0;
    DIFLMT(e.n, VecR(e.tc, e.n), VecR(e.v, e.n), e.b, T, d);
    return d;
  };
  for (int g = 1; g <= N; ++g) {
    const int k = LOOKUPVNAME(NAMES(g).view());
    if (k <= 0) continue;
    const double z = zerm(k);
    Entry e = entry_of(k);
    if (e.n == 0 && e.nc == 0) {
      e.n = 1;
      e.tc[0] = 25.0;
      e.b = 0.0;
      e.r = 2.0;
      if (std::fabs(z) > 0.001) {
        e.v[0] = 60.0;
      } else {
        double tc = 0.0, pc = 0.0, om = 0.0;
        DIFNAM(k, data::CSOL2A.NU, data::CSOL2J.VNAME.ref(), tc, pc, om);
        e.v[0] = wilke_chang(tc, pc, om, 5.064535563938711e-11);
      }
    }
    R(g) = e.r;
    if (e.n >= 1) {
      D0(g) = from_table(e, z);
      continue;
    }
    double s1 = 0.0, s2 = 0.0;
    for (int c = 0; c < e.nc; ++c) {
      const int sc = e.csp[c];
      if (sc <= 0) continue;
      Entry ec = entry_of(sc);
      if (!ec.found) continue;  // a constituent without an entry of its own counts nothing
      const double dc = ec.n > 0 ? from_table(ec, zerm(sc)) : 0.0;
      if (dc > 1e-35) s1 += e.cnu[c] / (dc * dc * dc);
      s2 += e.cnu[c] * std::pow(ec.r, 3);
    }
    D0(g) = s1 > 1e-35 ? std::pow(s1, -1.0 / 3.0) : 0.0;
    R(g) = std::cbrt(s2);
  }
}

void PREDIFA(int N, VecR CHG, VecR AMW, VecR AMT, Tab3 DPAR, VecR R, VecR D0, double T, VecR D) {
  double b = 0.0, S = 0.0, X = 0.0;
  for (int k = 1; k <= N; ++k) {
    b += AMT(k);
    if (CHG(k) > 0.001) S += CHG(k) * AMT(k);
    if (k >= 2) X += std::fabs(CHG(k)) > 0.001 ? 0.5 * AMT(k) * CHG(k) * CHG(k) : AMT(k);
  }
  const double m1 = N >= 1 ? AMT(1) : 0.0;
  auto P = [&](int I, int J) { return DIFPRM(I, J, DPAR, R, X, T); };
  for (int i = 1; i <= N; ++i) {
    double sum = 0.0;
    for (int c = 2; c <= N; ++c) {
      if (!(CHG(c) > 0.001)) continue;
      for (int a = 2; a <= N; ++a) {
        if (!(CHG(a) < -0.001)) continue;
        const double zc = CHG(c), za = CHG(a);
        const auto [yc, ya, yw, W, fn] = pair_weights(AMT(c), AMT(a), zc, za, S, X, m1, b);
        double ri = R(i), rc = R(c), ra = R(a), rw = R(1);
        if (W > 1e-35) {
          ri = (P(i, c) * yc + P(i, a) * ya + P(i, 1) * yw) / W;
          rc = (R(c) * yc + P(c, a) * ya + P(c, 1) * yw) / W;
          ra = (P(a, c) * yc + R(a) * ya + P(a, 1) * yw) / W;
          rw = (P(1, c) * yc + P(1, a) * ya + R(1) * yw) / W;
        }
        double drel = D0(i);
        if (std::fabs(CHG(i)) > 0.001) {
          double cc[2] = {yc, ya}, rr[2] = {rc, ra}, zz[2] = {zc / std::fabs(zc), za / std::fabs(za)},
                 dd[2] = {D0(c), D0(a)};
          MSADIF(T, VecR(cc, 2), VecR(rr, 2), VecR(zz, 2), VecR(dd, 2), CHG(i) / std::fabs(CHG(i)), D0(i), drel);
        }
        double cq[4] = {0.0, yw * fn, yc * fn, ya * fn}, rq[4] = {ri, rw, rc, ra}, mq[4] = {AMW(i), AMW(1), AMW(c), AMW(a)},
               h = 1.0;
        HSDIF(T, VecR(cq, 4), VecR(rq, 4), VecR(mq, 4), h);
        if (drel * h > 1e-35) sum += (yc + ya + yw) / (drel * h);
      }
    }
    for (int g = 2; g <= N; ++g) {
      if (!(std::fabs(CHG(g)) < 0.001)) continue;
      const double mg = AMT(g);
      const double yw = X > 1e-35 ? m1 * mg / X : 0.0;
      const double W = yw + mg;
      const double fn = std::fabs(W) > 1e-35 ? b / W : 0.0;
      double ri = R(i), rg = R(g), rw = R(1);
      if (W > 1e-35) {
        rg = (R(g) * mg + P(g, 1) * yw) / W;
        rw = (P(1, g) * mg + R(1) * yw) / W;
        ri = (P(i, g) * mg + P(i, 1) * yw) / W;
      }
      double cq[4] = {0.0, yw * fn, mg * fn, 0.0}, rq[4] = {ri, rw, rg, rg}, mq[4] = {AMW(i), AMW(1), AMW(g), AMW(g)},
             h = 1.0;
      HSDIF(T, VecR(cq, 4), VecR(rq, 4), VecR(mq, 4), h);
      if (D0(i) * h > 1e-35) sum += (yw + mg) / (D0(i) * h);
    }
    D(i) = sum > 1e-35 ? b / sum : D0(i);
  }
}

void DIFCALA(VecR CHG, VecR AMW, double T) {
  // Lists of the aqueous species: as long as the model's species may be (MAXSPE), not the
  // transport tables' extent (NTRMAX), which a model with more aqueous species exceeds.
  const int ntr = std::max(1, data::PROBQO.MAXSPE);
  static std::vector<base::C16> names;
  static std::vector<double> conc, d0, r, d, dpar;
  static std::vector<int> idx;
  names.resize(ntr);
  conc.resize(ntr);
  d0.assign(ntr, 0.0);
  r.assign(ntr, 0.0);
  d.assign(ntr, 0.0);
  idx.resize(ntr);
  int n = 0;
  AQUREGA(3, n, VecN(names.data(), ntr), VecR(conc.data(), ntr), VecI(idx.data(), ntr));
  const double tp = std::min(T, 640.0);
  SINDIFA(n, VecN(names.data(), ntr), tp, VecR(d0.data(), ntr), VecR(r.data(), ntr));
  dpar.assign(static_cast<std::size_t>(4) * std::max(n, 1) * std::max(n, 1), 0.0);
  Tab3 table(dpar.data(), 4, std::max(n, 1), std::max(n, 1));
  eng::AqTables M = eng::aq();
  for (int t = 1; t <= M.NDIFPR; ++t) {
    const int I = F_IMATRIXGETVALUE_2(M.HKDIFPR, M.KDIFPR, 1, t);
    const int J = F_IMATRIXGETVALUE_2(M.HKDIFPR, M.KDIFPR, 2, t);
    int pi = 0, pj = 0;
    for (int q = 1; q <= n && (pi == 0 || pj == 0); ++q) {
      if (pi == 0 && idx[q - 1] == I) pi = q;
      if (pj == 0 && idx[q - 1] == J) pj = q;
    }
    if (pi == 0 || pj == 0) continue;  // a species that is not present
    for (int g = 1; g <= 4; ++g) table(g, pi, pj) = F_RMATRIXGETVALUE_2(M.HDIFPR, M.DIFPR, g, t);
  }
  PREDIFA(n, CHG, AMW, VecR(conc.data(), ntr), table, VecR(r.data(), ntr), VecR(d0.data(), ntr), tp,
          VecR(d.data(), ntr));
  auto& res = data::CTRLOC.DIFRES;
  for (int i = 1; i <= n; ++i) res(idx[i - 1]) = d[i - 1];
}

void DIFFUS(double T) {
  // The species lists of the aqueous phase (water first): charges, molar masses, indices.
  auto& chg = data::CSOL131.A1;
  auto& amw = data::CSOL131.A2;
  auto& idx = data::CSOL131.A3;
  auto& F = data::DIFFUSD;
  if (F.DIFRDY < 1) {
    chg.reset();
    amw.reset();
    idx.reset();
    const int n = std::max(0, data::PROBQO.MAXSPE);
    chg.allocate(n);
    amw.allocate(n);
    idx.allocate(n);
    AUXVISA(3, chg.ref(), idx.ref(), amw.ref());
    F.DIFRDY = 1;
  }
  DIFCALA(chg.ref(), amw.ref(), T);
}

}  // namespace elec
