#include "thermo/debye.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "thermo/hkf.hpp"
#include "thermo/temperature_reuse.hpp"
#include "thermo/vars.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

constexpr double kWaterPerKg = 55.508250191225926;

// Density (g/cm3) and dielectric constant of liquid water at T and P. A solution boils below
// the saturation pressure of pure water, so the pressure is raised to the liquid side of the
// saturation curve first: the solvent stays liquid water, never steam.
void liquid_water(double T, double P, double& rho, double& eps) {
  const double pl = std::max(P, std::max(1.001 * 10.0 * QOPS(T), 0.001));
  double p = pl, cp = 0, pr = 0, pt = 0, dvdt = 0, ptt = 0, ptr = 0, prr = 0, g = 0, h = 0,
         s = 0;
  rho = 0.0;
  QOHGK(T, p, 2, rho, cp, pr, pt, dvdt, 0, ptt, ptr, prr, g, h, s);
  eps = QOEPS(T, pl, 1);
}

// The kept value serves only the very state it was formed at.
bool cached(double T, double P, double tk, double pk) { return T == tk && P == pk; }

double mole_fraction(int i) {
  const auto& ix = data::CUNTHM.IXVAR;
  if (vars::outside(i, ix.extent(1))) return 0.0;
  return vars::value(ix(i));
}

bool is_ion(int i) { return data::CSOL2E.IION(i) != 0; }
bool is_solute(int i) { return data::CSOL2E.IION(i) != 0 || data::CSOL2E.IAQ(i) != 0; }

// Remembered variable number iv of NAME: looked up once, then reused.
double remembered(const char* name, int& iv) {
  if (iv != 0) return vars::value(iv);
  return vars::by_name(name, iv);
}

}  // namespace

double QOAGAM(double T, double P) {
  auto& u = data::CUNTHM;
  if (cached(T, P, u.TAGAM, u.PAGAM)) return u.VAGAM;
  double rho = 0, eps = 0;
  liquid_water(T, P, rho, eps);
  u.VAGAM = 1824829.238 * std::sqrt(rho) / std::pow(eps * T, 1.5);
  u.TAGAM = T;
  u.PAGAM = P;
  return u.VAGAM;
}

double QOBGAM(double T, double P) {
  auto& u = data::CUNTHM;
  if (cached(T, P, u.TBGAM, u.PBGAM)) return u.VBGAM;
  double rho = 0, eps = 0;
  liquid_water(T, P, rho, eps);
  u.VBGAM = 5029158649.0 * std::sqrt(rho) / std::sqrt(eps * T);
  u.TBGAM = T;
  u.PBGAM = P;
  return u.VBGAM;
}

double QODHDN(double T, double P, double& A0) {
  const double B = QOBGAM(T, P);
  const double xw = mole_fraction(1);
  A0 = 0.0;
  // Without water there are no molalities: the denominator is 1.
  if (!(xw > 0.0)) return 1.0;
  const double f = kWaterPerKg / xw;
  double s1 = 0.0, s2 = 0.0;
  const int nu = data::CSOL2A.NU;
  for (int i = 1; i <= nu; ++i) {
    if (!is_ion(i)) continue;
    // An ion without a positive first standard-state parameter has no size (its size would be
    // z^2/0): it is left out of the mean, which is taken over the ions that have one.
    const double w = data::CSOL2F.HKF(1, i);
    if (!(w > 0.0)) continue;
    const double m = mole_fraction(i) * f;
    const double z = data::CSOL2F.ZERM(i);
    s1 += m * 166027.0 * z * z / w;
    s2 += m;
  }
  // Without ions the ion size does not enter (the term it multiplies is zero).
  if (s2 > 0.0) A0 = 2e-8 * s1 / s2;
  return 1.0 + A0 * B * std::sqrt(vars::by_name("I"));
}

double QOAH2O(double T, double P) {
  const double A = QOAGAM(T, P);
  const double B = QOBGAM(T, P);
  double a0 = 0.0;
  const double L = QODHDN(T, P, a0);
  const double I = vars::by_name("I");
  const double s = a0 * B * std::sqrt(I);
  // sigma(s) = 3 (L - 1/L - 2 ln L) / s^3 with L = 1 + s; its series near s = 0 avoids the
  // cancellation (sigma(0) = 1).
  const double sigma = std::fabs(s) < 1e-3
                           ? 1.0 - 1.5 * s + 1.8 * s * s - 2.0 * s * s * s + 15.0 / 7.0 * s * s * s * s
                           : 3.0 * (L - 1.0 / L - 2.0 * std::log(L)) / (s * s * s);
  const double D = A * std::sqrt(I) * sigma / 3.0;
  auto& u = data::CUNTHM;
  const double sse8 = remembered("SSE8", u.IVSSE8);
  const double liqsum = remembered("LIQSUM", u.IVLQSM);
  const double sse9 = remembered("SSE9", u.IVSSE9);
  const double xw = mole_fraction(1);
  if (!(xw > 0.0)) return 0.0;  // no water, no water term
  const double f = kWaterPerKg / xw;
  // The excess term SSE8 / (0.0180153 LIQSUM) counts only when the model defines a positive
  // "LIQSUM"; a model without these variables would otherwise give 0/0.
  const double excess = liqsum > 0.0 ? sse8 / (0.0180153 * liqsum) : 0.0;
  const int nu = data::CSOL2A.NU;
  auto& w = data::CSOL18.WHKF;
  double sum = 0.0;
  for (int i = 1; i <= nu; ++i) {
    if (!is_solute(i)) continue;
    w(1) = data::CSOL2F.ZERM(i);
    for (int k = 1; k <= 7; ++k) w(k + 1) = data::CSOL2F.HKF(k, i);
    double sb = 0.0;
    for (int j = 1; j <= nu; ++j)
      if (j != i && is_solute(j)) sb += QOBTER(i, j) * mole_fraction(j) * f;
    const double om = QOOME(T, P, 5);
    const double z = data::CSOL2F.ZERM(i);
    sum += mole_fraction(i) * f *
           (z * z * D - excess - (om * sse9 + sb) / 2.0);
  }
  return 2.303 * sum / kWaterPerKg;
}

double QOBTER(int I, int J) {
  const auto& u = data::CUNTHM;
  if (!u.PRREC.allocated() || !u.IPRREC.allocated() || u.PRREC.extent(1) < 3 || u.IPRREC.extent(1) < 2) return 0.0;
  const int n = std::min({u.NPRREC, static_cast<int>(u.PRREC.extent(2)), static_cast<int>(u.IPRREC.extent(2))});
  double v = 0.0;
  for (int r = 1; r <= n; ++r) {
    const double type = u.PRREC(1, r);
    if (!(std::fabs(type - 5.0) <= 1e-4 || std::fabs(type - 6.0) <= 1e-4)) continue;
    const int a = u.IPRREC(1, r), b = u.IPRREC(2, r);
    if ((a == I || a == J) && (b == I || b == J)) v = u.PRREC(3, r);
  }
  return v;
}

void XYFRAC() {
  auto& u = data::CUNTHM;
  const int nu = data::CSOL2A.NU, np = data::CSOL2A.NP;
  // Water through its set-up pointer; by name only where the set-up has not run.
  const int h2o = data::CSETUP.NH2PTR;
  u.XFRAC(1) = h2o > 0 ? vars::value(h2o) : vars::by_name("H2O");
  for (int i = np + 2; i <= nu; ++i) {
    if (data::CSOL2E.IION(i) + data::CSOL2E.IAQ(i) == 0) continue;
    const double x = mole_fraction(i);
    u.XFRAC(i) = x > 1e-30 ? x : 0.0;
  }
  // Only the model's species are read: the entries past NU are not cleared on every call.
  if (const base::idx n = std::min<base::idx>(nu, u.X2FRAC.size()); n > 0) std::fill_n(&u.X2FRAC(1), n, 0.0);
  if (u.MTWO != 0) {
    const auto& l2 = u.ILX2VAR;
    auto exp_of = [&](int i, double floor_log) {
      const int iv = (l2.allocated() && i <= l2.size()) ? l2(i) : 0;
      if (iv == 0) return 0.0;
      const double v = vars::value(iv);
      return v > floor_log ? std::exp(std::min(v, 300.0)) : 0.0;
    };
    u.X2FRAC(1) = exp_of(1, -1e300);
    for (int i = np + 2; i <= nu; ++i) u.X2FRAC(i) = exp_of(i, -299.0);
  }
  for (int i = 2; i <= np + 1; ++i) {
    const auto& iy = u.IYVAR;
    const int iv = (iy.allocated() && i - 1 <= iy.size()) ? iy(i - 1) : 0;
    const double y = iv != 0 ? vars::value(iv) : 0.0;
    u.YFRAC(i) = y;
    u.YFRACC(i) = y;
  }
}

void PRCORR(double T, base::ArrayRef<double, 1> DV) {
  static constexpr double a[11] = {0, -7.58, -8.74, 21.07, 35.67, 9.26, -18.44, -15.63, -22.32, 28.0, -19.69};
  static constexpr double b[11] = {0, 0.2324, 0.3, 0.185, 0, 0.284, 0.0082, 0.1608, 0.0868, 0.14, 0.1058};
  static constexpr double c[11] = {0, 0.003536, 0.004064, 0.002248, 0, 0.003808, -0.0006, 0.001408, 0.0016, 0, 0.001256};
  // The terms at 25 C, formed once when the program is compiled (the same operations, rounded
  // as at run time).
  static constexpr auto at25 = [] {
    std::array<double, 11> r{};
    for (int k = 0; k <= 10; ++k) r[static_cast<std::size_t>(k)] = a[k] + b[k] * 25.0 + c[k] * 625.0;
    return r;
  }();
  // The last two temperatures' corrections (they read nothing but T): the temperature
  // derivatives of a point move the property function to T + dT and back.
  struct Kept {
    std::uint64_t key = 0;
    std::array<double, 12> dv{};
  };
  static thread_local std::array<Kept, 2> kept;
  static thread_local int used = 0, next = 0;
  const bool reuse = temperature_reuse::enabled();
  std::uint64_t key = 0;
  std::memcpy(&key, &T, sizeof key);
  if (reuse)
    for (int i = 0; i < used; ++i)
      if (kept[static_cast<std::size_t>(i)].key == key) {
        for (int k = 1; k <= 12; ++k) DV(k) = kept[static_cast<std::size_t>(i)].dv[static_cast<std::size_t>(k - 1)];
        return;
      }
  const double t = T - 273.15;
  double d[12];
  for (int k = 0; k <= 10; ++k) d[k] = (a[k] + b[k] * t + c[k] * t * t) - at25[static_cast<std::size_t>(k)];
  const double rho = (0.99984 + 0.0182249 * t - 7.92221e-6 * t * t - 5.54485e-8 * t * t * t +
                      1.49756e-10 * t * t * t * t - 3.93295e-13 * t * t * t * t * t) /
                     (1.0 + 0.0181597 * t);
  d[11] = 18.02 / rho - 18.07336402;
  DV(1) = -22.11 + d[0] + d[1] - d[11];
  DV(2) = -27.87 + d[0] + d[3] - d[9] - d[11];
  DV(3) = -27.7 + d[0] + d[2] - d[3];
  DV(4) = -21.69 + d[0] + d[5] - d[4];
  DV(5) = -49.81 + d[5] + d[10];
  DV(6) = -42.42 + d[5] + d[10] + 2.0 * d[11];
  DV(7) = -59.08 + d[2] + d[10];
  DV(8) = -53.488 + d[2] + d[8];
  DV(9) = -62.58 + d[2] + d[7];
  DV(10) = -50.59 + d[5] + d[7];
  DV(11) = -50.43 + d[5] + d[6];
  DV(12) = -61.47 + d[2] + d[6];
  if (!reuse) return;
  Kept& k = kept[static_cast<std::size_t>(next)];
  k.key = key;
  for (int j = 1; j <= 12; ++j) k.dv[static_cast<std::size_t>(j - 1)] = DV(j);
  used = std::max(used, next + 1);
  next = (next + 1) % static_cast<int>(kept.size());
}

void SOLENT(double T, base::ArrayRef<const double, 1> X, double& H) {
  constexpr double tr = 298.15;
  H = 0.0;
  double& cp = data::CENGIN.DHSDT;  // the heat-capacity sum: the temperature slope of H
  cp = 0.0;
  const auto& so = data::CSOL5E;
  auto& hv = data::CSOL5G.A7;
  const int n = std::min<int>(data::CSOL5L.NSOL, static_cast<int>(std::min(X.size(), hv.size())));
  for (int k = 1; k <= n; ++k) {
    // The coefficients of the solid's row of the solid-species table (its rank among the
    // solid-type species); a solid without a row has none.
    const std::array<double, 7> c = solid_coefficients(so.NSOLVN(k));
    const double hk = c[1] + c[2] * (T - tr) + c[3] * (T * T - tr * tr) / 2.0 - c[4] * (1.0 / T - 1.0 / tr) +
                      c[5] * (T * T * T - tr * tr * tr) / 3.0 + c[6] * (T * T * T * T - tr * tr * tr * tr) / 4.0;
    hv(k) = hk;
    cp += X(k) * solid_heat_capacity(c, T);
    H += X(k) * hk;
  }
}

std::array<double, 7> solid_coefficients(int s) {
  const auto& par = data::CSOL2C.SLDPAR;
  std::array<double, 7> c{};
  const int r = solid_rank(s);
  if (r >= 1 && r <= modelfile::control_item(12) && 6LL * r <= par.size())
    for (int j = 1; j <= 6; ++j) c[static_cast<std::size_t>(j)] = par(6LL * (r - 1) + j);
  return c;
}

double solid_heat_capacity(const std::array<double, 7>& c, double T) {
  return c[2] + c[3] * T + (T != 0.0 ? c[4] / (T * T) : 0.0) + c[5] * T * T + c[6] * T * T * T;
}

int solid_rank(int s) {
  const auto& e = data::CSOL2E;
  if (s < 1 || s > data::CSOL2A.NU) return 0;
  auto solid_type = [&](int i) { return e.IPPT(i) + e.IDOT(i) + e.ISOL(i) + e.ISUS(i) + e.ILT(i) > 0; };
  if (!solid_type(s)) return 0;
  int r = 0;
  for (int i = 1; i <= s; ++i)
    if (solid_type(i)) ++r;
  return r;
}

void PVMOL(int ICODE, double TC, double& V) {
  const double t = TC;
  if (ICODE == 6) {
    V = 0.0;
    return;
  }
  if (ICODE == 5) {
    double f;
    if (t <= 100.0)
      f = 1.0002 - 2.429225e-6 * t + 5.212281e-6 * t * t - 8.413481e-9 * t * t * t;
    else if (t <= 200.0)
      f = 1.009195 + 3.623148e-6 * t * t;
    else if (t <= 300.0)
      f = 1.063986 + 1.212892e-8 * t * t * t;
    else
      f = -0.8659215 + 0.003337872 * t + 1.552539e-5 * t * t - 8.338939e-9 * t * t * t;
    V = 18.01534 * f;
    return;
  }
  double rw;
  if (t <= 100.0)
    rw = 0.9998 - 3.710139e-5 * t - 3.991163e-6 * t * t + 1.392037e-9 * t * t * t;
  else if (t <= 200.0)
    rw = 0.9998 - 2.529046e-4 * t - 1.406626e-6 * t * t - 3.697063e-9 * t * t * t;
  else if (t <= 300.0)
    rw = 0.9998 - 3.212542e-4 * t - 1.047267e-6 * t * t - 3.531773e-9 * t * t * t;
  else
    rw = 1.090442 - 1.29319e-8 * t * t * t;
  const double r = 46.4 * rw / 18.01534;
  const double y = r - 1.0;
  const double K = std::exp(-0.42704 * y + 2.089 * y * y - 0.42367 * y * y * y);
  double E = 0.0;
  if (r >= 2.0 && r <= 2.785)
    E = 2.12074 * r - 2.4467;
  else if (r > 2.785 && r <= 3.2)
    E = 3.02214 - 1.87085 * r + 0.71955 * r * r;
  if (!(r >= 2.0 && r <= 3.2)) return;
  double b = 0.0;
  switch (ICODE) {
    case 1: b = 65.2; break;
    case 2: b = 80.0; break;
    case 3: b = 90.0; break;
    case 4: b = 115.0; break;
    case 7: b = 51.4; break;
    default: b = 0.0; break;
  }
  const double uu = b > 0.0 ? -std::pow(b / 46.4, 0.62) * std::exp(E) : 0.0;
  V = 18.01534 * (1.0 - uu) / (rw * (K - 1.0));
}

void GET_SOLSUB(base::ArrayRef<double, 1> /*X*/) {}
int GET_NSOLSUB() { return 0; }
void SET_HSUBSTR(base::ArrayRef<double, 1> /*X*/) {}

}  // namespace elec
