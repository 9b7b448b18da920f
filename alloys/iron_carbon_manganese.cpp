// Iron-carbon-manganese steel: one BCC phase (Fe,Mn)1(C,Va)3 with its activities referred to
// pure BCC iron, pure BCC manganese and the carbon-filled phase at (0.125, 0.125, 0.75). The
// family works at 100000 Pa, which it writes into the caller's pressure.
#include <algorithm>
#include <cmath>

#include "alloys/alloys.hpp"

namespace elec {

namespace {

constexpr double kR = 8.31451;
constexpr double kP = 100000.0;

double floor30(double y) { return y <= 0.0 ? 1e-30 : y; }

// Phase energy at (x_Fe, x_Mn, x_C), or -1 when the iron fraction is negative.
double guarded(double xfe, double xmn, double xc, double T, double P) {
  if (xfe < 0.0) return -1.0;
  const double x[3] = {xfe, xmn, xc};
  return GBCC_FECMN(x, T, P);
}

constexpr double kRefFe[3] = {1.0, 0.0, 0.0}, kRefMn[3] = {0.0, 1.0, 0.0}, kRefC[3] = {0.125, 0.125, 0.75};

}  // namespace

double G_FEC_BCC_FECMN(double T, double P) {
  return 322050.0 + 75.667 * T + G_FE_BCC_FECMN(T, P) + GP_FE_BCC_FECMN(T, P) + 3.0 * G_C_GRAPHITE_FECMN(T, P) +
         3.0 * GP_C_GRA_FECMN(T, P);
}

double G_MNC_BCC_FECMN(double T, double P) {
  return 10000.0 + 30.0 * T + G_MN_CBCC_FECMN(T, P) + 3.0 * G_C_GRAPHITE_FECMN(T, P);
}

void SIFRAC_BCC_FECMN(const double* x, double* y) {
  const double m = 1.0 - x[2];
  const double yc = x[2] / (3.0 * m);
  y[0] = floor30(x[0] / m);
  y[1] = floor30(x[1] / m);
  y[2] = floor30(yc);
  y[3] = floor30(1.0 - yc);
}

double RKK_FECMN(const double* y, const double* L1, const double* L2, const double* L3, const double* L4, int n) {
  const double fe = y[0], mn = y[1], c = y[2], va = y[3];
  double g = 0.0, p1 = 1.0, p2 = 1.0;
  for (int v = 0; v < n; ++v) {
    g += fe * mn * (va * L1[v] + c * L2[v]) * p1 + c * va * (fe * L3[v] + mn * L4[v]) * p2;
    p1 *= fe - mn;
    p2 *= c - va;
  }
  return g;
}

double GBCC_FECMN(const double* x, double T, double P) {
  double y[4];
  SIFRAC_BCC_FECMN(x, y);
  const double fe = y[0], mn = y[1], c = y[2], va = y[3];
  const double gref = fe * va * (G_FE_BCC_FECMN(T, P) + GP_FE_BCC_FECMN(T, P)) + mn * va * G_MN_BCC_FECMN(T, P) +
                      fe * c * G_FEC_BCC_FECMN(T, P) + mn * c * G_MNC_BCC_FECMN(T, P);
  const double gid = kR * T * (fe * std::log(fe) + mn * std::log(mn) + 3.0 * (c * std::log(c) + va * std::log(va)));
  const double l1 = -2759.0 + 1.237 * T, l2 = 34052.0 - 23.467 * T, l3 = -190.0 * T, l4 = 0.0;
  const double gex = RKK_FECMN(y, &l1, &l2, &l3, &l4, 1);
  const double t1 = 123.0, zero = 0.0;
  const double tc = std::fabs(1043.0 * fe * va - 580.0 * mn * va + 1043.0 * fe * c + 0.0 * mn * c +
                              RKK_FECMN(y, &t1, &zero, &zero, &zero, 1));
  const double beta = std::fabs(2.22 * fe * va - 0.27 * mn * va + 2.22 * fe * c + 0.0 * mn * c);
  const double gmag = tc > 0.0 ? MAGTERM_FECMN(T, beta, tc, 1.0) : 0.0;
  return (gref + gid + gex + gmag) / (1.0 + 3.0 * c);
}

double BCC_GM_FECMN(double xc, double xmn, double T, double P) { return guarded(1.0 - xc - xmn, xmn, xc, T, P); }

namespace {

// The bounds of the central difference in a fraction: 1e-4 of it either side (0 to 1e-10 from
// 0), the upper one capped at 1.
void step_bounds(double v, double& lo, double& hi) {
  if (v != 0.0) {
    lo = 0.9999 * v;
    hi = 1.0001 * v;
  } else {
    lo = 0.0;
    hi = 1e-10;
  }
  if (hi > 1.0) hi = 1.0;
}

// The manganese fraction the potentials use: pure manganese is taken just below 1, and so is
// any fraction closer to 1 (iron below 1e-10 without carbon), whose carbon step from 0 to 1e-10
// would otherwise put the iron below 0 and take the marker energy -1 there. The composition
// moves by less than that step, and the Gibbs energy of such an alloy is pure manganese's.
double stepped_manganese(double a) { return std::min(a, 0.9999999999); }

}  // namespace

bool FECMN_STEPS_KEEP_IRON(const double* x) {
  const double a = stepped_manganese(x[1]), c = x[2];
  double clo, chi, alo, ahi;
  step_bounds(c, clo, chi);
  step_bounds(a, alo, ahi);
  return 1.0 - chi - a >= 0.0 && 1.0 - c - ahi >= 0.0;
}

void BCCPOT_FECMN(double* pot, const double* x, double T, double P) {
  const double a = stepped_manganese(x[1]);
  const double c = x[2];
  if (c > 0.75) {
    for (int k = 0; k < 4; ++k) pot[k] = 0.0;
    return;
  }
  double clo, chi, alo, ahi;
  step_bounds(c, clo, chi);
  step_bounds(a, alo, ahi);
  const double g0 = guarded(1.0 - a - c, a, c, T, P);
  const double dc = (guarded(1.0 - chi - a, a, chi, T, P) - guarded(1.0 - clo - a, a, clo, T, P)) / (chi - clo);
  const double da = (guarded(1.0 - c - ahi, ahi, c, T, P) - guarded(1.0 - c - alo, alo, c, T, P)) / (ahi - alo);
  const double rt = kR * T;
  pot[0] = g0;
  pot[1] = std::exp((g0 - a * da - c * dc) / rt);
  pot[2] = std::exp((g0 + (1.0 - a) * da - c * dc) / rt);
  pot[3] = std::exp((g0 - a * da + (1.0 - c) * dc) / rt);
}

void BCCACT_FECMN(double* act, const double* x, double T, double P) {
  double p[4], pfe[4], pmn[4], pc[4];
  BCCPOT_FECMN(p, x, T, P);
  BCCPOT_FECMN(pfe, kRefFe, T, P);
  BCCPOT_FECMN(pmn, kRefMn, T, P);
  BCCPOT_FECMN(pc, kRefC, T, P);
  act[0] = p[0];
  act[1] = p[1] / pfe[1];
  act[2] = p[2] / pmn[2];
  act[3] = p[3] / pc[3];
}

void DODA_FECMN(base::ArrayRef<const double, 1> XEL, base::ArrayRef<double, 2> ACTEL,
                base::ArrayRef<double, 2> GEL, base::ArrayRef<double, 1> GPH, double TK, double& PPA,
                int /*NEL*/, int /*NPH*/, base::ArrayRef<C20, 1> PHNAME, int /*LEN*/) {
  PPA = kP;
  PHNAME(1) = "BCC";
  PHNAME(2) = "FCC";
  const double x[3] = {XEL(1), XEL(2), XEL(3)};
  double act[4];
  BCCACT_FECMN(act, x, TK, PPA);
  for (int k = 1; k <= 3; ++k) {
    ACTEL(1, k) = act[k];
    ACTEL(2, k) = x[k - 1];  // the FCC phase is not modelled
  }
  GPH(1) = act[0];
  GPH(2) = -1.0;
  GEL(1, 1) = GBCC_FECMN(kRefFe, TK, PPA);
  GEL(1, 2) = GBCC_FECMN(kRefMn, TK, PPA);
  GEL(1, 3) = GBCC_FECMN(kRefC, TK, PPA);
  for (int k = 1; k <= 3; ++k) GEL(2, k) = 0.0;
}

}  // namespace elec
