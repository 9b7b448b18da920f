// The stainless families in BCC and FCC: 316 (Fe-Cr-Ni-Mo-C) and duplex (the same with nitrogen).
// Two-sublattice phase Gibbs energies (metals; carbon, nitrogen and vacancies), chemical
// potentials by difference quotients with iron as the balance, and the family entries with the
// element activities and reference energies. The duplex model is the 316 model with the
// nitrogen terms added; without them the code is the 316 model exactly.
#include <algorithm>
#include <array>
#include <cmath>

#include "alloys/alloys.hpp"

namespace elec {

namespace {

constexpr double kR = 8.31451;
enum { kFe, kCr, kNi, kMo };
constexpr int kBccCode = 2, kFccCode = 1;

// The end-member Gibbs energies M:Va and M:C of one phase at (T, P): they do not depend on the
// composition, so a potential evaluation computes them once for its nine phase energies.
struct EndMembers {
  bool bcc = true;
  bool nitrogen = false;  // the duplex model
  double T = 0.0;
  double va[4]{}, c[4]{}, n[4]{};
};

EndMembers end_members(bool bcc, double T, double P, bool nitrogen = false) {
  EndMembers e;
  e.bcc = bcc;
  e.nitrogen = nitrogen;
  e.T = T;
  if (nitrogen) {
    if (bcc) {
      e.n[kFe] = G_FEN_BCC_DUP(T);
      e.n[kCr] = G_CRN_BCC_DUP(T);
      e.n[kNi] = G_NIN_BCC_DUP(T);
      e.n[kMo] = G_MON_BCC_DUP(T);
    } else {
      e.n[kFe] = G_FEN_FCC_DUP(T);
      e.n[kCr] = G_CRN_FCC_DUP(T);
      e.n[kNi] = G_NIN_FCC_DUP(T);
      e.n[kMo] = G_MON_FCC_DUP(T);
    }
  }
  if (bcc) {
    e.va[kFe] = G_FE_BCC_SS(T) + GP_FE_BCC_SS(T, P);
    e.va[kCr] = G_CR_BCC_SS(T) + GP_CR_BCC_SS(T, P);
    e.va[kNi] = G_NI_BCC_SS(T);
    e.va[kMo] = G_MO_BCC_SS(T) + GP_MO_BCC_SS(T, P);
    e.c[kFe] = G_FEC_BCC_SS(T, P);
    e.c[kCr] = G_CRC_BCC_SS(T, P);
    e.c[kNi] = G_NIC_BCC_SS(T);
    e.c[kMo] = G_MOC_BCC_SS(T);
  } else {
    e.va[kFe] = G_FE_FCC_SS(T) + GP_FE_FCC_SS(T, P);
    e.va[kCr] = G_CR_FCC_SS(T) + GP_CR_BCC_SS(T, P);
    e.va[kNi] = G_NI_FCC_SS(T);
    e.va[kMo] = G_MO_FCC_SS(T) + GP_MO_BCC_SS(T, P);
    e.c[kFe] = G_FEC_FCC_SS(T, P);
    e.c[kCr] = G_CRC_FCC_SS(T);
    e.c[kNi] = G_NIC_FCC_SS(T);
    e.c[kMo] = G_MOC_FCC_SS(T);
  }
  return e;
}

double floor30(double y) { return y <= 0.0 ? 1e-30 : y; }

// Site fractions (Fe, Cr, Ni, Mo; C, Va) of composition x (Fe, Cr, Ni, Mo, C); a interstitial
// sites per metal site.
void site_fractions(const double* x, double a, double* y) {
  const double m = 1.0 - x[4];
  for (int i = 0; i < 4; ++i) y[i] = floor30(x[i] / m);
  const double yc = x[4] / (a * m);
  y[4] = floor30(yc);
  y[5] = floor30(1.0 - yc);
}

// The same with nitrogen: y (Fe, Cr, Ni, Mo; C, N, Va) of x (Fe, Cr, Ni, Mo, C, N).
void site_fractions_n(const double* x, double a, double* y) {
  const double m = 1.0 - x[4] - x[5];
  for (int i = 0; i < 4; ++i) y[i] = floor30(x[i] / m);
  const double yc = x[4] / (a * m), yn = x[5] / (a * m);
  y[4] = floor30(yc);
  y[5] = floor30(yn);
  y[6] = floor30(1.0 - yc - yn);
}

double rk(double y1, double y2, double y3, double l0, double l1 = 0.0, double l2 = 0.0) {
  const double L[3] = {l0, l1, l2};
  return BINARY_REDKLICH_SS(y1, y2, y3, L, 3);
}
double rk3(double y1, double y2, double y3, double yva, double l1, double l2, double l3) {
  const double L[3] = {l1, l2, l3};
  return TERNARY_REDKLICH_SS(y1, y2, y3, yva, L, 3);
}

// Redlich-Kister term of a magnetic parameter, d = y1 - y2.
double rkm(double y1, double y2, double y3, double l0, double l1 = 0.0, double l2 = 0.0, double l3 = 0.0) {
  const double d = y1 - y2;
  return y1 * y2 * y3 * (l0 + d * (l1 + d * (l2 + d * l3)));
}

// The phase energy at x (Fe, Cr, Ni, Mo, C, and N in the duplex model).
double phase_g(const EndMembers& e, const double* x) {
  const double T = e.T;
  const double a = e.bcc ? 3.0 : 1.0;
  double y[7] = {0, 0, 0, 0, 0, 0, 0};
  double va, n = 0.0;
  if (e.nitrogen) {
    site_fractions_n(x, a, y);
    n = y[5];
    va = y[6];
  } else {
    site_fractions(x, a, y);
    va = y[5];
  }
  const double fe = y[kFe], cr = y[kCr], ni = y[kNi], mo = y[kMo], c = y[4];

  double gref = 0.0, mix = 0.0;
  for (int i = 0; i < 4; ++i) {
    gref += y[i] * (va * e.va[i] + c * e.c[i]);
    mix += y[i] * std::log(y[i]);
  }
  double inter = c * std::log(c) + va * std::log(va);
  if (e.nitrogen) {
    for (int i = 0; i < 4; ++i) gref += y[i] * n * e.n[i];
    inter = c * std::log(c) + n * std::log(n) + va * std::log(va);
  }
  mix = kR * T * (mix + a * inter);

  double ex, tc, beta;
  if (e.bcc) {
    ex = rk(cr, fe, va, 20500.0 - 9.68 * T) + rk(fe, ni, va, -956.63 - 1.28726 * T, 1789.03 - 1.92912 * T) +
         rk(fe, mo, va, 36818.0 - 9.141 * T, -362.0 - 5.724 * T) +
         rk(cr, ni, va, 17170.0 - 11.8199 * T, 34418.0 - 11.8577 * T) +
         rk(cr, mo, va, 28890.0 - 7.962 * T, 5974.0 - 2.428 * T) + rk(mo, ni, va, 46422.0) +
         rk(cr, fe, c, -1250000.0 + 667.7 * T) + rk(fe, ni, c, -956.63 - 1.28726 * T, 1789.03 - 1.92912 * T) +
         rk(fe, mo, c, -1250000.0 + 667.7 * T) + rk(c, va, fe, -190.0 * T) + rk(c, va, cr, -190.0 * T);
    const double t1 = -2673.0 + 2.0415 * T;
    ex += rk3(cr, fe, ni, va, t1, t1, t1) + rk3(fe, mo, ni, va, -35743.0, -35743.0, -35743.0);
    tc = 0.0;
    beta = 0.0;
    const double tcm[4] = {1043.0, -311.5, 575.0, 0.0};
    const double bva[4] = {2.22, -0.01, 0.85, 0.0}, bc[4] = {2.22, -0.008, 0.85, 0.0};
    for (int i = 0; i < 4; ++i) {
      tc += y[i] * (va + c) * tcm[i];
      beta += y[i] * (va * bva[i] + c * bc[i]);
    }
    for (double yx : {va, c}) {
      tc += rkm(cr, fe, yx, 1650.0, 550.0) + rkm(cr, ni, yx, 2373.0, 617.0) + rkm(fe, mo, yx, 335.0, 526.0);
      beta += rkm(cr, fe, yx, -0.85) + rkm(cr, ni, yx, 4.0);
    }
    if (e.nitrogen) {
      ex += rk(cr, fe, n, -799379.0 + 293.0 * T) + rk(fe, mo, n, -151200.0) + rk(n, va, cr, -200000.0);
      const double bn[4] = {2.22, -0.008, 0.85, 0.0};
      for (int i = 0; i < 4; ++i) {
        tc += y[i] * n * tcm[i];
        beta += y[i] * n * bn[i];
      }
      tc += rkm(cr, fe, n, 1650.0, 550.0) + rkm(cr, ni, n, 2373.0, 617.0);
      beta += rkm(cr, fe, n, -0.85) + rkm(cr, ni, n, 4.0);
    }
    tc = std::fabs(tc);
    beta = std::fabs(beta);
  } else {
    ex = rk(cr, fe, va, 10833.0 - 7.477 * T, 1410.0) +
         rk(fe, ni, va, -12054.355 + 3.27413 * T, 11082.1315 - 4.45077 * T, -725.805174) +
         rk(fe, mo, va, 28347.0 - 17.691 * T) + rk(cr, ni, va, 8030.0 - 12.8801 * T, 33080.0 - 16.0362 * T) +
         rk(cr, mo, va, 28890.0 - 7.962 * T, 5974.0 - 2.428 * T) + rk(mo, ni, va, 4803.7 - 5.96 * T, 10880.0) +
         rk(cr, fe, c, -74319.0 + 3.2353 * T) + rk(fe, ni, c, 49074.0 - 7.32 * T, -25800.0) + rk(fe, mo, c, 6000.0) +
         rk(cr, ni, c, -125935.0 + 95.0 * T) + rk(c, va, fe, -34671.0) + rk(c, va, cr, -11977.0 + 6.8194 * T) +
         rk(c, va, ni, -14902.0 + 7.5 * T) + rk(c, va, mo, -41300.0);
    const double t1 = 16580.0 - 9.783 * T;
    ex += rk3(cr, fe, ni, va, t1, t1, t1) + rk3(fe, mo, ni, va, -204791.0 + 163.93 * T, 11555.0 - 55.81 * T, 77975.0) +
          rk3(cr, mo, ni, va, -30000.0, -30000.0, -30000.0);
    tc = 0.0;
    beta = 0.0;
    const double tcm[4] = {-201.0, -1109.0, 633.0, 0.0};
    const double bva[4] = {-2.1, -2.46, 0.52, 0.0}, bc[4] = {-2.1, 0.0, 0.52, 0.0};
    for (int i = 0; i < 4; ++i) {
      tc += y[i] * (va + c) * tcm[i];
      beta += y[i] * (va * bva[i] + c * bc[i]);
    }
    tc += rkm(cr, ni, va, -3605.0) + rkm(cr, ni, c, 3605.0) + rkm(fe, ni, va, 2133.0, -682.0);
    beta += rkm(cr, ni, va, -1.91) + rkm(cr, ni, c, -1.91) + rkm(fe, ni, va, 9.55, 7.23, 5.93, 6.18);
    if (e.nitrogen) {
      ex += rk(c, n, cr, -15000.0) + rk(c, n, fe, -21893.0) + rk(cr, fe, n, -128930.0 + 86.49 * T, 24330.0) +
            rk(cr, mo, n, -40000.0) + rk(fe, ni, n, -22710.0 + 5.19 * T, 3334.0) + rk(n, va, cr, 20000.0) +
            rk(n, va, mo, -52565.0) + rk(n, va, fe, -26150.0);
      const double l1 = -162516.0, l2 = -661270.0 + 305.0 * T;
      ex += rk3(cr, fe, n, va, l1, l1, l1) + rk3(cr, ni, n, va, l2, l2, l2);
    }
    if (tc < 0.0) tc *= -1.0 / 3.0;
    if (beta < 0.0) beta *= -1.0 / 3.0;
  }
  const double mag = MAGTERM_SS(T, beta, tc, e.bcc ? 1.0 : 2.0);
  const double den = 1.0 + a * (e.nitrogen ? c + n : c);
  return gref / den + mix / den + ex / den + mag / den;
}

// The phase energy at (1 - others, x_Cr, x_Ni, x_Mo, x_C, x_N).
double phase_at(const EndMembers& e, double xcr, double xni, double xmo, double xc, double xn = 0.0) {
  const double x[6] = {1.0 - xcr - xni - xmo - xc - xn, xcr, xni, xmo, xc, xn};
  return phase_g(e, x);
}

// Potential vector (G, exp(mu/RT) of Fe, Cr, Ni, Mo, C, and N in the duplex model) from
// precomputed end members; the fractions are copies.
void potentials(const EndMembers& e, double* pot, double xcr, double xni, double xmo, double xc, double xn = 0.0) {
  double xfe = 1.0 - xc - xcr - xni - xmo - xn;
  if (xfe == 1.0) xfe = 0.9999999999;
  for (double* v : {&xcr, &xni, &xmo})
    if (*v == 1.0) *v = 0.9999999999;
  // Differentiated fractions, in the order C, N, Cr, Ni, Mo (N only in the duplex model).
  const double xs[5] = {xc, xn, xcr, xni, xmo};
  const double g = phase_at(e, xcr, xni, xmo, xc, xn);
  double d[5] = {0, 0, 0, 0, 0};
  for (int k = 0; k < 5; ++k) {
    if (k == 1 && !e.nitrogen) continue;
    double lo = 0.9999 * xs[k], up = 1.0001 * xs[k];
    if (xs[k] == 0.0) lo = 0.0, up = 1e-10;
    up = std::min(up, 1.0);
    const double step = up - lo;
    double p[5] = {xc, xn, xcr, xni, xmo};
    p[k] = up;
    const double gu = phase_at(e, p[2], p[3], p[4], p[0], p[1]);
    p[k] = lo;
    const double gl = phase_at(e, p[2], p[3], p[4], p[0], p[1]);
    d[k] = (gu - gl) / step;
  }
  double sum = 0.0;
  for (int k = 0; k < 5; ++k) sum += xs[k] * d[k];
  const double mufe = g - sum;
  const double rt = kR * e.T;
  pot[0] = g;
  pot[1] = xfe <= 0.0 ? 0.0 : std::exp(mufe / rt);
  pot[2] = xcr <= 0.0 ? 0.0 : std::exp((mufe + d[2]) / rt);
  pot[3] = xni <= 0.0 ? 0.0 : std::exp((mufe + d[3]) / rt);
  pot[4] = xmo <= 0.0 ? 0.0 : std::exp((mufe + d[4]) / rt);
  pot[5] = xc <= 0.0 ? 0.0 : std::exp((mufe + d[0]) / rt);
  if (e.nitrogen) pot[6] = xn <= 0.0 ? 0.0 : std::exp((mufe + d[1]) / rt);
}

// Carbon and nitrogen reference compositions (x_Cr, x_Ni, x_Mo, x_C, x_N) of BCC and FCC: the
// interstitial sublattice filled on an equimolar metal sublattice.
constexpr double kCarbonRef[2][5] = {{0.0625, 0.0625, 0.0625, 0.75, 0.0}, {0.125, 0.125, 0.125, 0.5, 0.0}};
constexpr double kNitrogenRef[2][5] = {{0.0625, 0.0625, 0.0625, 0.0, 0.75}, {0.125, 0.125, 0.125, 0.0, 0.5}};

// One phase of a family entry: the phase energy and the activities at x (Fe, Cr, Ni, Mo, C, N),
// each referred to the element's potential at its reference composition.
void phase_activities(const EndMembers& e, const double* x, double* act) {
  const double* cref = kCarbonRef[e.bcc ? 0 : 1];
  const double* nref = kNitrogenRef[e.bcc ? 0 : 1];
  double pot[7] = {0, 0, 0, 0, 0, 0, 0}, ref[7] = {0, 0, 0, 0, 0, 0, 0};
  potentials(e, pot, cref[0], cref[1], cref[2], cref[3], cref[4]);
  ref[5] = pot[5];
  if (e.nitrogen) {
    potentials(e, pot, nref[0], nref[1], nref[2], nref[3], nref[4]);
    ref[6] = pot[6];
  }
  potentials(e, pot, 0.0, 0.0, 0.0, 0.0);
  ref[1] = pot[1];
  potentials(e, pot, 1.0, 0.0, 0.0, 0.0);
  ref[2] = pot[2];
  potentials(e, pot, 0.0, 1.0, 0.0, 0.0);
  ref[3] = pot[3];
  potentials(e, pot, 0.0, 0.0, 1.0, 0.0);
  ref[4] = pot[4];
  potentials(e, pot, x[1], x[2], x[3], x[4], e.nitrogen ? x[5] : 0.0);
  act[0] = pot[0];
  const int nel = e.nitrogen ? 6 : 5;
  for (int i = 1; i <= nel; ++i) act[i] = pot[i] == 0.0 ? 0.0 : pot[i] / ref[i];
}

// A stainless family entry: both phases' energies, activities and element reference energies.
void stainless_entry(bool nitrogen, base::ArrayRef<const double, 1> XEL, base::ArrayRef<double, 2> ACTEL,
                     base::ArrayRef<double, 2> GEL, base::ArrayRef<double, 1> GPH, double TK, double P,
                     base::ArrayRef<C20, 1> PHNAME) {
  PHNAME(1) = "BCC";
  PHNAME(2) = "FCC";
  const int nel = nitrogen ? 6 : 5;
  double x[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= nel; ++i) x[i - 1] = XEL(i);
  for (int row = 1; row <= 2; ++row) {
    const EndMembers e = end_members(row == 1, TK, P, nitrogen);
    double act[7];
    phase_activities(e, x, act);
    GPH(row) = act[0];
    for (int i = 1; i <= nel; ++i) ACTEL(row, i) = act[i];
    for (int i = 1; i <= 4; ++i) {
      double pure[6] = {0, 0, 0, 0, 0, 0};
      pure[i - 1] = 1.0;
      GEL(row, i) = phase_g(e, pure);
    }
    for (int k = 0; k < (nitrogen ? 2 : 1); ++k) {
      const double* r = k == 0 ? kCarbonRef[row - 1] : kNitrogenRef[row - 1];
      const double full[6] = {r[0], r[0], r[1], r[2], r[3], r[4]};
      GEL(row, 5 + k) = phase_g(e, full);
    }
  }
}

}  // namespace

void SITEFRACBCC_316(const double* x, double* y) { site_fractions(x, 3.0, y); }
void SITEFRACFCC_316(const double* x, double* y) { site_fractions(x, 1.0, y); }

double GALLOY_BCC_SS316(const double* x, double T, double P) { return phase_g(end_members(true, T, P), x); }
double GALLOY_FCC_SS316(const double* x, double T, double P) { return phase_g(end_members(false, T, P), x); }
double GMBCC_SS316(double xcr, double xni, double xmo, double xc, double T, double P) {
  return phase_at(end_members(true, T, P), xcr, xni, xmo, xc);
}
double GMFCC_SS316(double xcr, double xni, double xmo, double xc, double T, double P) {
  return phase_at(end_members(false, T, P), xcr, xni, xmo, xc);
}

// A phase code other than BCC (2) or FCC (1) names no phase: the potentials and activities of
// such a call are all 0, not the activities of 1 that a zero Gibbs energy would give each
// element present (they would read as pure elements). Only direct callers can pass one.
void POT_SS316(double* pot, double xcr, double xni, double xmo, double xc, double T, double P, int phase) {
  if (phase != kBccCode && phase != kFccCode) {
    std::fill(pot, pot + 6, 0.0);
    return;
  }
  potentials(end_members(phase == kBccCode, T, P), pot, xcr, xni, xmo, xc);
}

void ACT_SS316(double* act, const double* x, double T, double P, int phase) {
  if (phase != kBccCode && phase != kFccCode) {
    std::fill(act, act + 6, 0.0);
    return;
  }
  phase_activities(end_members(phase == kBccCode, T, P), x, act);
}

void DODA_SS316(base::ArrayRef<const double, 1> XEL, base::ArrayRef<double, 2> ACTEL,
                base::ArrayRef<double, 2> GEL, base::ArrayRef<double, 1> GPH, double TK, double& PPA,
                int /*NEL*/, int /*NPH*/, base::ArrayRef<C20, 1> PHNAME, int /*LEN*/) {
  stainless_entry(false, XEL, ACTEL, GEL, GPH, TK, PPA, PHNAME);
}

double G_N_GAS_DUP(double T) {
  double a, b, c, d, e, f;
  if (T >= 0.15 && T < 950.0) {
    a = -3750.675, b = -9.45425, c = -12.7819, d = -0.00176686, e = 2.681e-9, f = -32374.0;
  } else if (T >= 950.0 && T < 3350.0) {
    a = -7358.85, b = 17.2003, c = -16.3699, d = -0.00065107, e = 3.0097e-8, f = 563070.0;
  } else if (T >= 3350.0 && T < 6000.0) {
    a = -16392.8, b = 50.26, c = -20.4695, d = 0.000239754, e = sgl(-8.333e-9f), f = 4596375.0;
  } else {
    return 0.0;
  }
  return a + b * T + c * T * std::log(T) + d * T * T + e * T * T * T + f / T;
}

double G_FEN_BCC_DUP(double T) { return G_FE_BCC_SS(T) + 3.0 * G_N_GAS_DUP(T) + 93562.0 + 165.07 * T; }
double G_CRN_BCC_DUP(double T) { return G_CR_BCC_SS(T) + 3.0 * G_N_GAS_DUP(T) + 311870.0 + 29.12 * T; }
double G_NIN_BCC_DUP(double T) { return G_NI_FCC_SS(T) + 3.0 * G_N_GAS_DUP(T) + 200000.0 + 200.0 * T; }
double G_MON_BCC_DUP(double T) { return G_MO_BCC_SS(T) + 3.0 * G_N_GAS_DUP(T) + 299700.0 + 79.73 * T; }
double G_FEN_FCC_DUP(double T) {
  return G_FE_BCC_SS(T) + G_N_GAS_DUP(T) - 20277.0 + 245.3931 * T - 21.2984 * T * std::log(T);
}
double G_CRN_FCC_DUP(double T) {
  return G_CR_BCC_SS(T) + G_N_GAS_DUP(T) - 124460.0 + 142.16 * T - 8.5 * T * std::log(T);
}
double G_NIN_FCC_DUP(double T) {
  return G_NI_FCC_SS(T) + G_N_GAS_DUP(T) + 38680.0 + 143.09 * T - 10.9 * T * std::log(T) + 0.00438 * T * T;
}
double G_MON_FCC_DUP(double T) {
  return G_MO_BCC_SS(T) + G_N_GAS_DUP(T) - 65344.0 + 149.7 * T - 9.78 * T * std::log(T);
}

void SITEFRACBCC_DUP(const double* x, double* y) { site_fractions_n(x, 3.0, y); }
void SITEFRACFCC_DUP(const double* x, double* y) { site_fractions_n(x, 1.0, y); }
double GALLOY_BCC_DUP(const double* x, double T, double P) { return phase_g(end_members(true, T, P, true), x); }
double GALLOY_FCC_DUP(const double* x, double T, double P) { return phase_g(end_members(false, T, P, true), x); }
double GMBCC_DUP(double xcr, double xni, double xmo, double xc, double xn, double T, double P) {
  return phase_at(end_members(true, T, P, true), xcr, xni, xmo, xc, xn);
}
double GMFCC_DUP(double xcr, double xni, double xmo, double xc, double xn, double T, double P) {
  return phase_at(end_members(false, T, P, true), xcr, xni, xmo, xc, xn);
}

// An unknown phase code gives all zeros, as for the 316 grade.
void POT_DUP(double* pot, double xcr, double xni, double xmo, double xc, double xn, double T, double P, int phase) {
  if (phase != kBccCode && phase != kFccCode) {
    std::fill(pot, pot + 7, 0.0);
    return;
  }
  potentials(end_members(phase == kBccCode, T, P, true), pot, xcr, xni, xmo, xc, xn);
}

void ACT_DUP(double* act, const double* x, double T, double P, int phase) {
  if (phase != kBccCode && phase != kFccCode) {
    std::fill(act, act + 7, 0.0);
    return;
  }
  phase_activities(end_members(phase == kBccCode, T, P, true), x, act);
}

void DODA_DUPLEX(base::ArrayRef<const double, 1> XEL, base::ArrayRef<double, 2> ACTEL,
                 base::ArrayRef<double, 2> GEL, base::ArrayRef<double, 1> GPH, double TK, double& PPA,
                 int /*NEL*/, int /*NPH*/, base::ArrayRef<C20, 1> PHNAME, int /*LEN*/) {
  stainless_entry(true, XEL, ACTEL, GEL, GPH, TK, PPA, PHNAME);
}

}  // namespace elec
