// End-member Gibbs energies of the steel families and the solution-model terms they share.
#include <cmath>

#include "alloys/alloys.hpp"

namespace elec {

namespace {

constexpr double kR = 8.31451;

// One temperature range of a unary: a + b T + c T ln T + d T^2 + e T^3 + f / T + g T^-9.
struct Range {
  // A T in [lo, hi) selects the entry, and g9 = 0 marks a range without a T^-9 term.
  double lo, hi, a, b, c, d, e, f, g9;
};

double polynomial(const Range& r, double T) {
  const double g = r.a + r.b * T + r.c * T * std::log(T) + r.d * T * T + r.e * T * T * T + r.f / T;
  // T must be positive for the logarithm and the 1/T term; the tables see to that by starting at
  // 0.15.
  return r.g9 == 0.0 ? g : g + r.g9 * std::pow(T, -9);
}

// The value of the range holding T (closed below, open above), 0 outside every range.
template <std::size_t N>
double unary(const Range (&ranges)[N], double T, double extra_low = 0.0) {
  // extra_low carries terms that Range has no column for, so it joins the first range only. At T =
  // 1811 iron skips entry 0 and uses entry 1.
  for (std::size_t k = 0; k < N; ++k)
    if (T >= ranges[k].lo && T < ranges[k].hi)
      return polynomial(ranges[k], T) + (k == 0 ? extra_low : 0.0);
  return 0.0;
}

constexpr Range kFeBcc[] = {
    {0.15, 1811.0, 1225.7, 124.134, -23.5143, -0.00439752, -5.8927e-8, 77359.0, 0.0},
    {1811.0, 6000.0, -25383.581, 299.31255, -46.0, 0.0, 0.0, 0.0, 2.2960305e31}};
constexpr Range kCrBcc[] = {
    {0.15, 2180.0, -8856.94, 157.48, -26.908, 0.00189435, -1.47721e-6, 139250.0, 0.0},
    {2180.0, 6000.0, -34869.344, 344.18, -50.0, 0.0, 0.0, 0.0, -2.88526e32}};
constexpr Range kMoBcc[] = {
    {0.15, 2896.0, -7746.302, 131.9197, -23.56414, sgl(-0.003443396f), 5.66283e-7, 65812.0, 0.0},
    {2896.0, 5000.0, -30556.41, 283.559746, -42.63829, 0.0, 0.0, 0.0, -4.849315e33}};
constexpr Range kNiFcc[] = {
    {0.15, 1728.0, -5179.159, 117.854, -22.096, -0.0048407, 0.0, 0.0, 0.0},
    {1728.0, 3000.0, -27840.655, 279.135, -43.1, 0.0, 0.0, 0.0, 1.12754e31}};
constexpr Range kGraphite[] = {
    {0.15, 6000.0, -17368.441, 170.73, -24.3, -4.723e-4, 0.0, 2562600.0, 0.0}};

constexpr Range kMnBcc[] = {
    {0.15, 1519.0, -3235.3, 127.85, -23.7, -0.00744271, 0.0, 60000.0, 0.0},
    {1519.0, 6000.0, -23188.83, 307.7043, -48.0, 0.0, 0.0, 0.0, 1.265152e30}};
constexpr Range kMnCbcc[] = {
    {0.15, 1519.0, -8115.28, 130.059, -23.4582, -0.00734768, 0.0, 69827.0, 0.0},
    {1519.0, 6000.0, -28733.41, 312.2648, -48.0, 0.0, 0.0, 0.0, sgl(1.656847e30f)}};

}  // namespace

double G_FE_BCC_SS(double T) { return unary(kFeBcc, T); }
double G_CR_BCC_SS(double T) { return unary(kCrBcc, T); }
double G_MO_BCC_SS(double T) {
  // The T^4 term of the first molybdenum range, about -130.9 at T = 1000. Its bounds must follow
  // those of kMoBcc[0].
  const double t4 = (T >= 0.15 && T < 2896.0) ? -1.30927e-10 * T * T * T * T : 0.0;
  return unary(kMoBcc, T, t4);
}
double G_NI_FCC_SS(double T) { return unary(kNiFcc, T); }
double G_C_GRAPHITE_SS(double T) {
  // The T^-2 and T^-3 terms of graphite: at T = 1000, -264.3 + 12 = -252.3. The range test also
  // keeps T = 0 out of the divisions.
  const double extra = (T >= 0.15 && T < 6000.0) ? -2.643e8 / (T * T) + 1.2e10 / (T * T * T) : 0.0;
  return unary(kGraphite, T, extra);
}

// The iron-carbon-manganese family's unaries: its iron range includes 6000 K.
double G_FE_BCC_FECMN(double T, double /*P*/) {
  // Calls polynomial directly because unary leaves out the upper bound and would give 0 here.
  // Above 6000 the result is 0 again.
  return T == 6000.0 ? polynomial(kFeBcc[1], T) : G_FE_BCC_SS(T);
}
double G_MN_BCC_FECMN(double T, double /*P*/) { return unary(kMnBcc, T); }
// The lower bound is open here: exactly 0.15 gives 0, whereas unary alone would evaluate the first
// range.
double G_MN_CBCC_FECMN(double T, double /*P*/) { return T > 0.15 ? unary(kMnCbcc, T) : 0.0; }
double G_C_GRAPHITE_FECMN(double T, double /*P*/) { return G_C_GRAPHITE_SS(T); }

double G_FE_FCC_SS(double T) {
  // Built as BCC iron plus a difference, about -484.3 at T = 1000, so edits to kFeBcc[0] move this
  // phase too. From 1811 on the expression stands alone.
  if (T >= 0.15 && T < 1811.0)
    return G_FE_BCC_SS(T) - 1462.4 + 8.282 * T - 1.15 * T * std::log(T) + 6.4e-4 * T * T;
  if (T >= 1811.0 && T < 6000.0)
    return -27098.266 + sgl(300.25256f) * T - 46.0 * T * std::log(T) + 2.78854e31 * std::pow(T, -9);
  return 0.0;
}
double G_CR_FCC_SS(double T) {
  // Repeating the range test keeps the offset from being added to the 0 that unary returns outside
  // its table.
  return (T >= 0.15 && T < 6000.0) ? G_CR_BCC_SS(T) + 7284.0 + 0.163 * T : 0.0;
}
double G_MO_FCC_SS(double T) {
  // Stops at 3000 although the BCC table runs to 5000; from there on this phase returns 0.
  return (T >= 0.15 && T < 3000.0) ? G_MO_BCC_SS(T) + 15200.0 + 0.63 * T : 0.0;
}
double G_NI_BCC_SS(double T) {
  return (T >= 0.15 && T < 3000.0) ? G_NI_FCC_SS(T) + 8715.08 - 3.556 * T : 0.0;
}

double G_FEC_BCC_SS(double T, double P) {
  // Three graphite units go with each metal atom here, against one in the FCC carbides.
  return G_FE_BCC_SS(T) + GP_FE_BCC_SS(T, P) + 3.0 * G_C_GRAPHITE_SS(T) +
         3.0 * GP_C_GRAPHITE_SS(T, P) + 322050.0 + 75.667 * T;
}
double G_CRC_BCC_SS(double T, double P) {
  return G_CR_BCC_SS(T) + GP_CR_BCC_SS(T, P) + 3.0 * G_C_GRAPHITE_SS(T) +
         3.0 * GP_C_GRAPHITE_SS(T, P) + 416000.0;
}
double G_NIC_BCC_SS(double T) { return G_NI_FCC_SS(T) + 3.0 * G_C_GRAPHITE_SS(T) + 400000.0 - 100.0 * T; }
double G_MOC_BCC_SS(double T) { return G_MO_BCC_SS(T) + 3.0 * G_C_GRAPHITE_SS(T) + 331000.0 - 75.0 * T; }
double G_FEC_FCC_SS(double T, double P) {
  // The pressure part comes from GP_C_FCC_SS alone; GP_FE_FCC_SS is not added.
  return G_FE_FCC_SS(T) + G_C_GRAPHITE_SS(T) + 77207.0 - 15.877 * T + GP_C_FCC_SS(T, P);
}
double G_CRC_FCC_SS(double T) { return G_CR_BCC_SS(T) + G_C_GRAPHITE_SS(T) + 1200.0 - 1.94 * T; }
double G_NIC_FCC_SS(double T) { return G_NI_FCC_SS(T) + G_C_GRAPHITE_SS(T) + 62000.0 - 7.6 * T; }
double G_MOC_FCC_SS(double T) {
  return G_MO_BCC_SS(T) + G_C_GRAPHITE_SS(T) - 7500.0 - 8.3 * T - 750000.0 / T;
}

double GP_FE_BCC_SS(double T, double P) {
  return PRESSURETERM_SS(7.042095e-6, 2.3987e-5, 2.569e-8, 0.0, 0.0, 5.965e-12, 6.5152e-17, 0.0, 4.7041, T, P);
}
double GP_FE_FCC_SS(double T, double P) {
  return PRESSURETERM_SS(6.688726e-6, 7.3097e-5, 0.0, 0.0, 0.0, 6.2951e-12, 6.5152e-17, 0.0, 5.1665, T, P);
}
double GP_CR_BCC_SS(double T, double P) {
  return PRESSURETERM_SS(7.188e-6, 1.7e-5, 1.84e-8, 0.0, 0.0, 5.2e-12, 0.0, 0.0, 5.0, T, P);
}
double GP_MO_BCC_SS(double T, double P) {
  return PRESSURETERM_SS(sgl(9.34372e-6f), sgl(1.4378e-5f), sgl(4.66062e-10f), sgl(3.44061e-12f), 0.0,
                         sgl(3.5027e-12f), sgl(1.5e-16f), sgl(3.9e-20f), 3.25, T, P);
}
double GP_NI_FCC_SS(double T, double P) {
  return PRESSURETERM_SS(6.533939e-6, 3.103614e-5, 2.418404e-8, 0.0, 0.0, 5.3297107e-12, 4.5132279e-16,
                         9.7669517e-19, 4.651, T, P);
}
double GP_C_GRAPHITE_SS(double T, double P) {
  return PRESSURETERM_SS(5.259e-6, 2.32e-5, 5.7e-9, 0.0, 0.0, 3e-11, 0.0, 0.0, 12.0, T, P);
}
// FCC carbon: the FCC-iron volume data with its constants premultiplied by n - 1 and n.
double GP_C_FCC_SS(double T, double P) {
  // n = 5.1665 and the compressibility are those of GP_FE_FCC_SS, e.g. 4.1665 * 6.2951e-12 =
  // 2.62285e-11, and 0.8064454 is 1 - 1/n. A change there must be carried into these constants by
  // hand. The prefactor and the expansion coefficient differ from iron's.
  return 1.031e-5 * std::exp(1.44e-4 * T) / (2.62285341e-11 + 2.71455808e-16 * T) *
         (std::pow(1.0 + P * (3.25236341e-11 + 3.36607808e-16 * T), 0.8064454) - 1.0);
}

double BINARY_REDKLICH_SS(double y1, double y2, double y3, const double* L, int N) {
  // Returns before L[0] is read, so an empty coefficient list is allowed.
  if (N <= 0) return 0.0;
  const double yyy = y1 * y2 * y3;
  double g = L[0] * yyy;
  double d = 1.0;
  for (int k = 1; k < N; ++k) {
    // d holds (y1 - y2)^k, so swapping y1 and y2 flips the odd terms. With y = 0.7, 0.3, 1 and L =
    // {100, 50}: 21 + 0.21 * 50 * 0.4 = 25.2.
    d *= y1 - y2;
    g += yyy * L[k] * d;
  }
  return g;
}

double TERNARY_REDKLICH_SS(double y1, double y2, double y3, double y4, const double* L, int /*N*/) {
  // The three weights sum to 1 for any fractions, and become y1, y2 and y3 when those sum to 1. L
  // must hold three values, whatever the count passed.
  return y1 * y2 * y3 * y4 *
         ((2.0 * y1 + 1.0 - y2 - y3) / 3.0 * L[0] + (2.0 * y2 + 1.0 - y1 - y3) / 3.0 * L[1] +
          (2.0 * y3 + 1.0 - y1 - y2) / 3.0 * L[2]);
}

double MAGTERM_SS(double T, double beta, double Tc, double flag) {
  // No ordering temperature means no magnetic part, and the division by Tc below is avoided.
  if (Tc <= 0.0) return 0.0;
  // Only a flag of exactly 1.0 selects 0.4; any other value takes 0.28.
  const double p = flag == 1.0 ? sgl(0.4f) : sgl(0.28f);
  const double tau = T / Tc;
  const double q = 1.0 / p - 1.0;
  const double D = sgl(0.46044445f) + sgl(0.7318936f) * q;
  double f;
  // The branches meet at tau = 1, both giving about -0.0666 for p = 0.4, so constants must be
  // changed in both together. T must be above 0, since this branch divides by tau.
  if (tau <= 1.0) {
    const double t3 = tau * tau * tau, t9 = t3 * t3 * t3, t15 = t9 * t3 * t3;
    f = 1.0 - (sgl(0.5642857f) / tau / p + sgl(0.9537224f) * q * (t3 / 6.0 + t9 / 135.0 + t15 / 600.0)) / D;
  } else {
    const double t5 = std::pow(tau, -5), t15 = t5 * t5 * t5, t25 = t15 * t5 * t5;
    f = -(0.1 * t5 + t15 / 315.0 + t25 / 1500.0) / D;
  }
  // beta must exceed -1 for the logarithm; beta = 0 makes the term vanish.
  return kR * T * std::log(beta + 1.0) * f;
}

double PRESSURETERM_SS(double V0, double A1, double A2, double A3, double A4, double K0, double K1,
                       double K2, double n, double T, double P) {
  const double K = K0 + K1 * T + K2 * T * T;
  // Integral over T of the expansion coefficients, hence the divisors 2 and 3; callers pass A2 and
  // A3 undivided.
  const double ex = A1 * T + A2 * T * T / 2.0 + A3 * T * T * T / 3.0 + A4 / T;
  // Zero at P = 0, and close to V0 * exp(ex) * P while n * P * K is small. n must not be 1 and K
  // must not be 0.
  return V0 * std::exp(ex) / ((n - 1.0) * K) * (std::pow(1.0 + n * P * K, 1.0 - 1.0 / n) - 1.0);
}

}  // namespace elec
