/*
 * Computes the molar volume of a mixed-solvent liquid as the fraction-weighted sum of standard
 * volumes plus an excess volume built from the pressure coefficients of the interaction terms.
 * MSEDEN drives it: MSESET stores charges and neutral flags, MSEVST fills V0 from successive
 * sources, and MSETI adds MSETT less the infinite-dilution terms of MSEPTT. MSESET has to come
 * first because MSEV3 and MSEMR read its arrays. The pair coefficients come from full tables or
 * from packed lists, as AMSEGMI has chosen, and a control item switches the short-range part to
 * the _OLD forms.
 */
#include "thermo/mse_density.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"
#include "thermo/hkf.hpp"
#include "thermo/mse_terms.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

// In J/(mol K); since 1 J/MPa is 1 cm3, R T times a term in 1/MPa comes out directly in cm3/mol.
constexpr double kR = 8.314517;

int nmse() { return data::PROBQO.NMSE; }

// The exponential of the density forms, whose exponents are not capped: the exponent is clipped
// at +-700 only, where exp would overflow (about 709.8) or lose every digit.
double density_exp(double v) { return std::exp(std::clamp(v, -700.0, 700.0)); }

int species(int k) { return data::CMSE16.IMSESP(k); }
bool earlier_forms() { return modelfile::control_item(106) < 1; }
bool packed() { return data::CMSE21.MSESPARSE == 1; }

// Short-range volume coefficients p0 + p1 T + p2 T^2 of pair (i, j).
double p_of(int i, int j, int s) {
  // The T^2 meaning of the third table holds for dprime; the _OLD routines use the same table as
  // the factor of ln P in the energy and of 1/P in its derivative.
  auto& c = data::CMSE02;
  return (s == 0 ? c.SRPAR1 : s == 1 ? c.SRPAR2 : c.SRPAR3)(i, j);
}
double dprime(int i, int j, double T) { return p_of(i, j, 0) + p_of(i, j, 1) * T + p_of(i, j, 2) * T * T; }

// The temperature part u0 + u1 T + u2 T^2 + u3 T ln T + u4 T^3 and the composition slots of a
// short-range interaction (the tables of the activity model).
double u_of(int i, int j, double T) {
  auto& c = data::CSOL126;
  return c.UQPAR01(i, j) + c.UQPAR02(i, j) * T + c.UQPAR03(i, j) * T * T + c.UQPAR06(i, j) * T * std::log(T) +
         c.UQPAR07(i, j) * T * T * T;
}

// V made N zeros (at least one). The routines' work vectors are kept between calls (the density
// of a mixed-solvent liquid is formed at every residual evaluation) and filled anew at each.
void zero(std::vector<double>& v, int n) { v.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0); }

}  // namespace

// Storage is replaced only when it is too small for the list, so a longer array may remain and
// only 1..n is current. A position without a model species gets charge 0 and therefore counts as
// neutral.
void MSESET() {
  const int n = nmse();
  auto& m = data::CMSE01;
  if (!m.A1.allocated() || m.A1.size() < n) {
    m.A1.reset();
    m.A1.allocate(n);
  }
  if (!m.A2.allocated() || m.A2.size() < n) {
    m.A2.reset();
    m.A2.allocate(n);
  }
  for (int k = 1; k <= n; ++k) {
    const int s = species(k);
    const double z = s >= 1 ? data::CSOL2F.ZERM(s) : 0.0;
    m.A2(k) = z;
    m.A1(k) = std::fabs(z) <= 0.01 ? 1 : 0;
  }
}

void MSEDEN(double T, double P, base::ArrayRef<double, 1> X, double& V) {
  const double pm = P * 0.101325;
  MSESET();
  const int n = nmse();
  static thread_local std::vector<double> v0;
  zero(v0, n);
  const base::ArrayRef<double, 1> V0(v0.data(), n);
  MSEVST(T, pm, V0);
  V = 0.0;
  for (int k = 1; k <= n; ++k) V += X(k) * V0(k);
  V += MSETI(T, pm, X);
}

// The order gives the precedence: MSEV3 writes first, MSEV2 fills the positions still at zero but
// overwrites position 1 regardless, and the loop serves what is left below 1e-10 from the stored
// value HKF(11, s).
void MSEVST(double T, double P, base::ArrayRef<double, 1> V0) {
  MSEV3(T, P, V0);
  MSEV2(T, P / 0.101325, V0);
  const auto& f = data::CSOL2F;
  for (int k = 1; k <= nmse(); ++k) {
    if (std::fabs(V0(k)) > 1e-10) continue;
    const int s = species(k);
    if (s < 1) continue;
    const double h = f.HKF(11, s);
    // Water's volume scaled by molar mass: V0(1) is always water's (MSEV2 puts it there,
    // whichever species position 1 of the mixed-solvent list holds), so it is divided by
    // water's molar mass, that of model species 1.
    if (h == 0.0) V0(k) = V0(1) / f.AMWSPE(1) * f.AMWSPE(s);
    else V0(k) = h;
    // The stored value -1e8 is a marker: the h just written is replaced by the first position's
    // volume without molar-mass scaling.
    if (h == -1e8) V0(k) = V0(1);
  }
}

void MSEV3(double T, double P, base::ArrayRef<double, 1> V0) {
  const int n = nmse();
  const auto& ldenc = data::CSOL147.LDENC;
  for (int k = 1; k <= n; ++k) {
    V0(k) = 0.0;
    const int s = species(k);
    if (s < 1 || data::CMSE01.A1(k) != 1 || !(std::fabs(ldenc(1, k)) > 1e-20)) continue;
    QOHKFX(T, 10.0 * P, 2, s);
    V0(k) = data::CSOL18.WHKF(11);
  }
  static thread_local std::vector<double> d;
  zero(d, n);
  MSEPTT(T, P, base::ArrayRef<double, 1>(d.data(), n));
  // Adds the species' own infinite-dilution term. MSETI later takes X(k) T R d(k) away again, so
  // for positions 2 upward the two cancel in the mixture sum and the volume from QOHKFX enters as
  // it stands.
  for (int k = 1; k <= n; ++k)
    if (std::fabs(V0(k)) > 1e-10) V0(k) += T * kR * d[k - 1];
}

void MSEV2(double T, double PA, base::ArrayRef<double, 1> V0) {
  double g = 0.0, h = 0.0, v = 0.0;
  QOHGKWX(T, PA * 1.01325, g, h, v);
  V0(1) = v;
  const double tt = std::max(T, 273.15);
  const auto& f = data::CSOL2F;
  auto& w = data::CSOL18.WHKF;
  for (int k = 2; k <= nmse(); ++k) {
    if (std::fabs(V0(k)) > 1e-20) continue;
    V0(k) = 0.0;
    const int s = species(k);
    if (s < 1) continue;
    // QOHKFX shares the WHKF record, so charge and coefficients are loaded anew for each species
    // before the call and the volume is read from slot 11 after it. HKF 9 and 10 go to slots 18
    // and 17, in crossed order.
    w(1) = f.ZERM(s);
    for (int p = 1; p <= 7; ++p) w(p + 1) = f.HKF(p, s);
    w(16) = f.HKF(8, s);
    w(17) = f.HKF(10, s);
    w(18) = f.HKF(9, s);
    QOHKFX(tt, PA * 1.01325, 2, s);
    V0(k) = w(11);
  }
}

double MSETI(double T, double P, base::ArrayRef<double, 1> X) {
  const int n = nmse();
  static thread_local std::vector<double> d;
  zero(d, n);
  MSEPTT(T, P, base::ArrayRef<double, 1>(d.data(), n));
  double s = 0.0;
  for (int k = 1; k <= n; ++k) s += X(k) * d[k - 1];
  return MSETT(T, P, X) - T * kR * s;
}

void MSEPTT(double T, double P, base::ArrayRef<double, 1> D) {
  const int n = nmse();
  static thread_local std::vector<double> u, m;
  zero(u, n);
  zero(m, n);
  const base::ArrayRef<double, 1> U(u.data(), n), M(m.data(), n);
  if (earlier_forms()) MSEPUQ_OLD(T, P, U);
  else MSEPUQ(T, P, U);
  MSEPMR(T, P, M);
  for (int k = 1; k <= n; ++k) D(k) = U(k) + M(k);
}

double MSETT(double T, double P, base::ArrayRef<double, 1> X) {
  return MSEMR(T, P, X) + (earlier_forms() ? MSEUQ_OLD(T, P, X) : MSEUQ(T, P, X));
}

void MSEPUQ(double T, double /*P*/, base::ArrayRef<double, 1> U) {
  const double RT = kR * T;
  const auto& q = data::CSOL128A.QUQ;
  for (int k = 1; k <= nmse(); ++k) {
    // The exponent is capped at 200 so that the exponential cannot overflow. A pair with zero
    // coefficients gives t1k = tk1 = 1, hence U(k) = -q (1 - 0 - 1) / RT = 0.
    const double tk1 = std::exp(std::min(-dprime(k, 1, T) / RT, 200.0));
    const double t1k = std::exp(std::min(-dprime(1, k, T) / RT, 200.0));
    U(k) = -q(k) * (1.0 - std::log(t1k) - tk1) / RT;
  }
}

double MSEUQ(double T, double /*P*/, base::ArrayRef<double, 1> X) {
  const int n = nmse();
  const std::size_t nn = static_cast<std::size_t>(std::max(n, 1));
  const auto& q = data::CSOL128A.QUQ;
  static thread_local std::vector<double> tau;
  // 1 is the value of a pair with zero coefficients, exp(0), so pairs absent from the packed list
  // need no entry.
  tau.assign(nn * nn, 1.0);
  auto t = [&](int i, int j) -> double& { return tau[static_cast<std::size_t>(i - 1) + nn * static_cast<std::size_t>(j - 1)]; };
  auto of = [&](double dp) { return std::exp(std::min(-dp * 0.12027156839056315 / T, 200.0)); };
  if (packed()) {
    const auto& p = data::CMSE21;
    mse_for_pairs(p.DUROW, p.DUCOL, n, [&](int i, int j, int e) {
      t(i, j) = of(p.DUPACK(e, 1) + p.DUPACK(e, 2) * T + p.DUPACK(e, 3) * T * T);
    });
  } else {
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) t(i, j) = of(dprime(i, j, T));
  }
  double sq = 0.0;
  for (int i = 1; i <= n; ++i) sq += q(i) * X(i);
  double res = 0.0;
  for (int j = 1; j <= n; ++j) {
    double s = 0.0;
    for (int i = 1; i <= n; ++i) s += q(i) * X(i) / sq * t(i, j);
    if (std::fabs(s) < 1e-80) s = 1e-80;
    res -= q(j) * X(j) * std::log(s);
  }
  return res;
}

// Each U(k) is the pressure derivative of q(k) (1 - ln tau(1, k) - tau(k, 1)): a is the derivative
// of the energy of pair (1, k), b that of pair (k, 1), and differentiating the exponential brings
// tk1 in front of b.
void MSEPUQ_OLD(double T, double P, base::ArrayRef<double, 1> U) {
  const double RT = kR * T;
  const auto& q = data::CSOL128A.QUQ;
  for (int k = 1; k <= nmse(); ++k) {
    const double p0 = p_of(k, 1, 0), p1 = p_of(k, 1, 1), p2 = p_of(k, 1, 2);
    double delta = u_of(k, 1, T) + (p1 * T + p0) * P;
    // The p2 terms are skipped when p2 = 0 (they add exactly 0 for P > 0, and this keeps ln P and
    // 1/P out of pairs without them); the exponent is clipped only where the exponential would
    // overflow (density_exp).
    if (p2 != 0.0) delta += p2 * std::log(P);
    const double tk1 = density_exp(-delta / RT);
    double a = p_of(1, k, 1) * T + p_of(1, k, 0), b = p1 * T + p0;
    if (p_of(1, k, 2) != 0.0) a += p_of(1, k, 2) / P;
    if (p2 != 0.0) b += p2 / P;
    U(k) = q(k) * (a + tk1 * b) / RT;
  }
}

double MSEUQ_OLD(double T, double P, base::ArrayRef<double, 1> X) {
  const int n = nmse();
  const double RT = kR * T;
  const auto& q = data::CSOL128A.QUQ;
  const auto& c = data::CSOL126;
  double sq = 0.0;
  for (int i = 1; i <= n; ++i) sq += q(i) * X(i);
  double res = 0.0;
  for (int j = 1; j <= n; ++j) {
    double S = 0.0, D = 0.0;
    for (int i = 1; i <= n; ++i) {
      // dp is the pressure derivative of delta: (p1 T + p0) P gives p1 T + p0, and p2 ln P gives
      // p2 / P, so the two have to change together.
      const double p0 = p_of(i, j, 0), p1 = p_of(i, j, 1), p2 = p_of(i, j, 2);
      double dp = p1 * T + p0, delta = u_of(i, j, T) + (c.UQPAR04(i, j) + c.UQPAR05(i, j) * T) * X(i) * X(j) + (p1 * T + p0) * P;
      // As in MSEPUQ_OLD: p2 terms only where p2 != 0, exponent clipped only against overflow.
      if (p2 != 0.0) {
        dp += p2 / P;
        delta += p2 * std::log(P);
      }
      const double tau = density_exp(-delta / RT);
      const double th = q(i) * X(i) / sq;
      S += th * tau;
      D += th * tau * dp;
    }
    if (X(j) != 0.0) res += q(j) * X(j) * std::log(S) * D / S;
  }
  return res;
}

void MSEPMR(double T, double P, base::ArrayRef<double, 1> M) {
  const int n = nmse();
  static thread_local std::vector<double> b;
  zero(b, std::max(n, 1) * std::max(n, 1));
  const base::ArrayRef<double, 2> B(b.data(), n, n);
  MSEDBP(n, T, P, 0.0, B);
  // Infinite dilution in the first species: with X(1) near 1 the double sum of MSEMR holds X(k)
  // twice, through B(1, k) and B(k, 1), hence the factor 2. I = 0 still leaves the damping factor
  // at exp(-0.1), about 0.905.
  for (int k = 1; k <= n; ++k) M(k) = -2.0 * B(1, k);
}

double MSEMR(double T, double P, base::ArrayRef<double, 1> X) {
  const int n = nmse();
  double I = 0.0;
  for (int k = 1; k <= n; ++k) I += 0.5 * X(k) * data::CMSE01.A2(k) * data::CMSE01.A2(k);
  static thread_local std::vector<double> b;
  zero(b, std::max(n, 1) * std::max(n, 1));
  const base::ArrayRef<double, 2> B(b.data(), n, n);
  MSEDBP(n, T, P, I, B);
  double s = 0.0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) s += X(i) * X(j) * B(i, j);
  return -kR * T * s;
}

void MSEDBP(int N, double T, double P, double I, base::ArrayRef<double, 2> B) {
  // AMSEGMI also decides between full tables and packed lists and builds the latter, so it has to
  // precede the packed() test below.
  if (!data::CMSE18.BMR.allocated()) AMSEGMI();
  const double E = std::exp(-std::sqrt(I + 0.01));
  const double T2 = T * T, invT = 1.0 / T, lnT = std::log(T);
  // The exponentials are not capped: only an exponent that would overflow is clipped.
  auto ex = [](double v) { return density_exp(v); };
  auto pair = [&](const double* c) {  // c[k - 1] = c_k
    double b = c[0] + c[1] * T + c[2] * T2 + c[3] * invT + c[4] * lnT;
    if (c[15] != 0.0) b += c[15] * ex(c[16] * T);
    double cc = (c[5] + c[6] * T + c[7] * T2 + c[8] * invT + c[9] * lnT) * E;
    if (c[17] != 0.0) cc += c[17] * ex(c[18] * T) * E;
    const double p = (c[10] + c[11] * T + c[12] * T2 + c[13] * invT + c[14] * lnT) * P;
    const double r = (c[19] + c[20] * T + c[21] * T2) * P * E;
    double s = 0.0;
    if (c[34] > 0.0) {
      const double dv = c[28] + c[29] * T + c[30] * T2;
      // For P > 0 the guard on c[34] keeps the logarithm defined. At P = c[34] the logarithm is 0
      // and K = 1, so with dv = 1 the term is scaled by 1 - 1/2 = 0.5.
      const double K = ex((c[31] + c[32] * T + c[33] * T2) * std::log(P / c[34]));
      s = (c[22] + c[23] * T + c[24] * T2 + (c[25] + c[26] * T + c[27] * T2) * E) * (1.0 - dv / (K + dv));
    }
    const double a = c[35] + c[36] * T + c[37] * T2 + c[38] * invT + c[39] * lnT;
    const double x = a == 0.0 ? 0.0 : a * ex((c[40] + c[41] * T + c[42] * T2 + c[43] * invT + c[44] * lnT) * P);
    return b + cc + p + r + s + x;
  };
  std::array<double, 45> c{};
  for (int j = 1; j <= N; ++j)
    for (int i = 1; i <= N; ++i) B(i, j) = 0.0;
  if (!packed()) {
    const auto tabs = modelfile::mrpar_tables();
    // Only elements with j <= i are read from the tables and mirrored, so coefficients stored
    // above the diagonal have no effect; the packed list is built from the same half.
    for (int i = 1; i <= N; ++i)
      for (int j = 1; j <= i; ++j) {
        for (std::size_t k = 0; k < 45; ++k) c[k] = (*tabs[k])(i, j);
        B(i, j) = B(j, i) = pair(c.data());
      }
    return;
  }
  const auto& p = data::CMSE21;
  mse_for_pairs(p.DMROW, p.DMCOL, N, [&](int i, int j, int e) {
    for (int k = 1; k <= 45; ++k) c[static_cast<std::size_t>(k - 1)] = p.DMPACK(e, k);
    B(i, j) = B(j, i) = pair(c.data());
  });
}

}  // namespace elec
