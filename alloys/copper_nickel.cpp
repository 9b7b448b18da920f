// Copper-nickel alloy (FCC): unaries, sub-regular excess, composition-dependent magnetic term
// and nickel's pressure term; chemical potentials by difference quotients of the molar Gibbs
// energy. Most constants are single-precision values widened to double.
#include <algorithm>
#include <cmath>

#include "alloys/alloys.hpp"

namespace elec {

namespace {

constexpr double kR = 8.31451;

double l0(double T) { return 8366.0 + sgl(2.802f) * T; }
double l1(double T) { return sgl(-4359.6f) + sgl(1.812f) * T; }

// Nickel's pressure term: n - 1 held in single precision as 3.651, the exponent 1 - 1/n of the
// single-precision n.
double nickel_pressure(double T, double P) {
  const double K = 5.3297107e-12 + 4.5132279e-16 * T + 9.7669517e-19 * T * T;
  const double ex = 3.103614e-5 * T + 2.418404e-8 * T * T / 2.0;
  return 6.533939e-6 * std::exp(ex) / (sgl(3.651f) * K) *
         (std::pow(1.0 + sgl(4.651f) * P * K, 0.7849924757946961) - 1.0);
}

// The difference quotient of a potential: G at x, then the slope from the lower and upper
// points around it.
double slope(double x, double T, double P, double& g_at) {
  g_at = GMOFALLOY_CU(x, T, P);
  double lo, up, step;
  if (x <= 1e-29) {
    lo = 0.0;
    step = 1e-4;
    up = 1e-4;
  } else {
    lo = 0.9999 * x;
    up = 1.0001 * x;
    step = up - lo;
  }
  up = std::min(up, 1.0);
  const double glo = GMOFALLOY_CU(lo, T, P);
  const double gup = GMOFALLOY_CU(up, T, P);
  return (gup - glo) / step;
}

}  // namespace

double GM_COPPER_NOMAG_CU(double T, double /*P*/) {
  // The low range ends at the single-precision 1357.77, just above the double-precision start
  // of the high range: between the two the high-temperature expression holds.
  const double lt = std::log(T);
  double g = 0.0;
  if (T >= sgl(0.15f) && T < sgl(1357.77f))
    g = sgl(-7770.458f) + sgl(130.4854f) * T - sgl(24.112392f) * T * lt - 0.00265684 * T * T +
        1.29223e-7 * T * T * T + 52478.0 / T;
  if (T >= 1357.77 && T < 3200.0)
    g = sgl(-13542.026f) + sgl(183.80383f) * T - sgl(31.38f) * T * lt - sgl(3.642e29f) * std::pow(T, -9);
  return g;
}

double GM_COPPER_CU(double T, double P) { return GM_COPPER_NOMAG_CU(T, P); }

double GM_NICKEL_NOMAG_CU(double T, double P) {
  double g = 0.0;
  const double lt = std::log(T);
  if (T >= sgl(0.15f) && T < 1728.0)
    g = sgl(-5179.159f) + sgl(117.854f) * T - sgl(22.096f) * T * lt - sgl(0.0048407f) * T * T;
  else if (T >= 1728.0 && T < 3200.0)
    g = sgl(-27840.654f) + sgl(279.135f) * T - sgl(43.1f) * T * lt + 1.12754e31 * std::pow(T, -9);
  return g + nickel_pressure(T, P);
}

double GM_NICKEL_CU(double T, double P) {
  return GM_NICKEL_NOMAG_CU(T, P) + GMAG_CU(T, sgl(1.52f) - 1.0, 633.0, 2.0);
}

double SUBREGULAR_CU(double x1, double x2, double L0, double L1) { return x1 * x2 * (L0 + L1 * (x1 - x2)); }

double BETAALLOY_CU(double xcu, double xni) {
  return sgl(0.52f) * xni + xcu * xni * (sgl(-0.7316f) - sgl(0.3174f) * (xcu - xni));
}

double TCALLOY_CU(double xcu, double xni) {
  return std::max(0.0, 633.0 * xni + xcu * xni * (-935.5 - sgl(594.9f) * (xcu - xni)));
}

// x_Ni is taken by value: the zero fractions become 1e-30 here only, never in the caller.
double GMOFALLOY_CU(double xni, double T, double P) {
  double xcu = 1.0 - xni;
  if (xcu == 0.0) xcu = 1e-30;
  if (xni == 0.0) xni = 1e-30;
  const double tc = TCALLOY_CU(xcu, xni);
  const double mag = tc > 0.0 ? GMAG_CU(T, BETAALLOY_CU(xcu, xni), tc, 2.0) : 0.0;
  return xni * GM_NICKEL_NOMAG_CU(T, P) + xcu * GM_COPPER_NOMAG_CU(T, P) +
         kR * T * (xni * std::log(xni) + xcu * std::log(xcu)) + SUBREGULAR_CU(xcu, xni, l0(T), l1(T)) + mag;
}

double GNIPOT_CU(double xni, double T, double P) {
  double g = 0.0;
  const double s = slope(xni, T, P, g);
  return g + (1.0 - xni) * s;
}

double GCUPOT_CU(double xcu, double T, double P) {
  const double x = 1.0 - xcu;
  double g = 0.0;
  const double s = slope(x, T, P, g);
  return g - x * s;
}

double GNIACT_CU(double xni, double T, double P) { return std::exp(GNIPOT_CU(xni, T, P) / (kR * T)); }
double GCUACT_CU(double xcu, double T, double P) { return std::exp(GCUPOT_CU(xcu, T, P) / (kR * T)); }

double GNNIACT_CU(double xni, double T, double P) {
  if (xni == 0.0) return 0.0;
  const double ref = GNIACT_CU(1.0, T, P);
  return GNIACT_CU(xni, T, P) / ref;
}

double GNCUACT_CU(double xcu, double T, double P) {
  if (xcu == 0.0) return 0.0;
  const double ref = GCUACT_CU(1.0, T, P);
  return GCUACT_CU(xcu, T, P) / ref;
}

void DODA_CU(base::ArrayRef<const double, 1> XEL, base::ArrayRef<double, 2> ACTEL,
             base::ArrayRef<double, 2> GEL, base::ArrayRef<double, 1> GPH, double TK, double& PPA,
             int /*NEL*/, int /*NPH*/, base::ArrayRef<C20, 1> PHNAME, int /*LEN*/) {
  const double xcu = XEL(1), xni = XEL(2);
  PHNAME(1) = "FCC";
  GEL(1, 1) = GM_COPPER_NOMAG_CU(TK, PPA);
  ACTEL(1, 1) = GNCUACT_CU(xcu, TK, PPA);
  GEL(1, 2) = GM_NICKEL_CU(TK, PPA);
  ACTEL(1, 2) = GNNIACT_CU(xni, TK, PPA);
  GPH(1) = GMOFALLOY_CU(xni, TK, PPA);
}

}  // namespace elec
