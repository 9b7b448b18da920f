#include "thermo/water.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "data/records.hpp"
#include "numerics/kernels.hpp"
#include "thermo/cache.hpp"
#include "thermo/jet.hpp"
#include "thermo/temperature_reuse.hpp"

namespace elec {

namespace {

// ---------------------------------------------------------------------------------------
// Saturated-liquid correlations.

// Temperature cap of H2ODEN and H2ODIE: the model's limit for water when above 373.15 K.
double water_cap() {
  const auto& tmax = data::CSOL18.TMAXSP;
  if (tmax.allocated() && tmax.size() >= 1 && tmax(1) > 373.15) return tmax(1);
  return data::CUNTHM.TH2OMX;
}

double rho_sat(double t) {
  const double x = std::min(t / 647.13, 0.999);
  const double tau = 1.0 - x;
  return 327.7610905 + 598.6092593 * std::pow(tau, 1.0 / 3.0) +
         450.3074721 * std::pow(tau, 2.0 / 3.0) - 212.3226214 * std::pow(tau, 4.0 / 3.0) -
         1187.9323353 * std::pow(tau, 6.3552388);
}

double eps_sat(double t) {
  const double d = rho_sat(t) / 1000.0;
  const double s = t / 298.15;
  return 1.0 + 7.62571 * d / s + (244.003 / s - 140.569 + 27.7841 * s) * d * d +
         (-96.2805 / s + 41.7909 * s - 10.2099 * s * s) * d * d * d +
         (-45.2059 / (s * s) + 84.6395 / s - 35.8644) * d * d * d * d;
}

// f(T) with ln f extended linearly in 1/T above the cap through cap - 1 and cap.
template <class F>
double capped(double T, F f) {
  const double te = std::min(water_cap(), T);
  const double v = f(te);
  if (!(T > te)) return v;
  const double l1 = std::log(f(te - 1.0));
  const double l2 = std::log(v);
  const double c = (l1 * (te - 1.0) - l2 * te) / ((te - 1.0) - te);
  return std::exp(c + (l2 - c) * te / T);
}

// ---------------------------------------------------------------------------------------
// Haar-Gallagher-Kell equation of state.

constexpr double kTz = 647.073;     // reducing temperature, K
constexpr double kR = 0.461522;     // gas constant of water, J/(g K)
constexpr double kUref = -4328.455039;
constexpr double kSref = 7.6180802;

// Base function b(T) and B(T).
constexpr std::array<double, 10> kBp = {0.7478629, -0.3540782, 0, 0, 0.007159876, 0,
                                        -0.003528426, 0, 0, 0};
constexpr std::array<double, 10> kBq = {1.1278334, 0, -0.5944001, -5.010996, 0, 0.63684256,
                                        0, 0, 0, 0};

// Residual function, terms 1 to 36: coefficients g_i (J/g) and exponents l_i, k_i
// (Haar, Gallagher and Kell, NBS/NRC Steam Tables, 1984, Appendix A, eq. A.5).
struct ResTerm {
  double g;
  int l, k;
};
constexpr std::array<ResTerm, 36> kRes = {{
    {-0.53062968529023e3, 2, 0},  {0.22744901424408e4, 3, 0},  {0.78779333020687e3, 5, 0},
    {-0.69830527374994e2, 7, 0},  {0.17863832875422e5, 2, 1},  {-0.39514731563338e5, 3, 1},
    {0.33803884280753e5, 5, 1},   {-0.13855050202703e5, 7, 1}, {-0.25637436613260e6, 2, 2},
    {0.48212575981415e6, 3, 2},   {-0.34183016969660e6, 5, 2}, {0.12223156417448e6, 7, 2},
    {0.11797433655832e7, 2, 3},   {-0.21734810110373e7, 3, 3}, {0.10829952168620e7, 5, 3},
    {-0.25441998064049e6, 7, 3},  {-0.31377774947767e7, 2, 4}, {0.52911910757704e7, 3, 4},
    {-0.13802577177877e7, 5, 4},  {-0.25109914369001e6, 7, 4}, {0.46561826115608e7, 2, 5},
    {-0.72752773275387e7, 3, 5},  {0.41774246148294e6, 5, 5},  {0.14016358244614e7, 7, 5},
    {-0.31555231392127e7, 2, 6},  {0.47929666384584e7, 3, 6},  {0.40912664781209e6, 5, 6},
    {-0.13626369388386e7, 7, 6},  {0.69625220862664e6, 2, 8},  {-0.10834900096447e7, 3, 8},
    {-0.22722827401688e6, 5, 8},  {0.38365486000660e6, 7, 8},  {0.68833257944332e4, 1, 2},
    {0.21757245522644e5, 4, 2},   {-0.26627944829770e4, 4, 0}, {-0.70730418082074e5, 4, 4},
}};

// Residual terms 37 to 40 (near-critical and low-temperature corrections).
struct GaussTerm {
  double g;
  int l, k;
  double alpha, beta, rho, t;
};
constexpr std::array<GaussTerm, 4> kGauss = {{
    {-0.225, 0, 2, 34, 20000, 0.319, 640},
    {-1.68, 2, 2, 40, 20000, 0.319, 640},
    {0.055, 0, 2, 30, 40000, 0.319, 641.6},
    {-93.0, 0, 4, 1050, 25, 1.55, 270},
}};

// Ideal-gas function, coefficients c1 to c18.
constexpr std::array<double, 18> kIdeal = {
    19.730271018,     20.9662681977,     -0.483429455355,   6.05743189245,
    22.56023885,      -9.87532442,       -4.3135538513,     0.458155781,
    -0.047754901883,  0.0041238460633,   -0.00027929052852, 1.4481695261e-5,
    -5.6473658748e-7, 1.6200446e-8,      -3.303822796e-10,  4.51916067368e-12,
    -3.70734122708e-14, 1.37546068238e-16};

template <class J>
J ipow(const J& x, int n) {
  J r(1.0);
  for (int i = 0; i < n; ++i) r = r * x;
  return r;
}

// Temperature parts are jets when the temperature derivatives are wanted and plain numbers
// when the temperature is fixed (the density iterations), which saves most of the work.
inline double recip(double x) { return 1.0 / x; }
inline double value_of(double x) { return x; }
template <int NV, int ORD>
double value_of(const jet::Jet<NV, ORD>& x) {
  return x.val();
}

// The parts of A/RT that depend on the temperature alone (TJ a jet or a plain number), formed
// once for a temperature: a density iteration at a fixed temperature then evaluates only the
// density parts at each of its steps.
template <class TJ>
struct TempParts {
  TJ T, b, bB, rinv;  // bB: B - 3.5 b of the base function; rinv: 1 / (R T)
  TJ tf[9];           // residual terms 1 to 36: the temperature factor of density exponent k
  bool any[9];        // exponent k has terms
  bool used[4];       // terms 37 to 40: the term is not 0
  TJ e2[4], f2[4];    // their temperature exponent and its exponential
  bool full;
  TJ ideal, ref;      // with `full`: the ideal-gas function less 1, the reference constants
};

template <class TJ>
TempParts<TJ> temp_parts(const TJ& T, bool full) {
  using std::exp;
  using std::log;
  TempParts<TJ> tp{};
  tp.T = T;
  tp.full = full;
  // Base function.
  const TJ x = kTz / T;
  TJ xp[9];
  xp[0] = TJ(1.0);
  for (int i = 1; i < 9; ++i) xp[i] = xp[i - 1] * x;
  TJ b = kBp[0] + kBp[1] * log(T / kTz);
  TJ B(kBq[0]);
  for (int i = 3; i <= 10; ++i) {
    if (kBp[i - 1] != 0.0) b += kBp[i - 1] * xp[i - 2];
    if (kBq[i - 1] != 0.0) B += kBq[i - 1] * xp[i - 2];
  }
  tp.b = b;
  tp.bB = B - 3.5 * b;
  // Residual terms 1 to 36, grouped by the density exponent k.
  tp.rinv = recip(kR * T);
  for (int k = 0; k <= 8; ++k) {
    TJ tf(0.0);
    bool any = false;
    for (const auto& t : kRes) {
      if (t.k != k) continue;
      tf += t.g * xp[t.l - 1];
      any = true;
    }
    tp.tf[k] = tf;
    tp.any[k] = any;
  }
  // Terms 37 to 40.
  for (std::size_t i = 0; i < kGauss.size(); ++i) {
    const auto& t = kGauss[i];
    tp.used[i] = NDZERO(t.g, 0.0);
    const TJ tau = T / t.t - 1.0;
    tp.e2[i] = -t.beta * (tau * tau);
    tp.f2[i] = value_of(tp.e2[i]) <= -84.0 ? TJ(1e-37) : exp(tp.e2[i]);
  }
  if (full) {
    const TJ t = T / 100.0;
    const TJ lt = log(t);
    const TJ tinv = recip(t);
    TJ gid = -(kIdeal[0] * tinv + kIdeal[1]) * lt;
    // sum over i = 3..18 of c_i t^(i-6): powers -3 .. 12.
    TJ tpow = ipow(tinv, 3);
    for (int i = 3; i <= 18; ++i) {
      gid -= kIdeal[i - 1] * tpow;
      tpow = tpow * t;
    }
    tp.ideal = gid - 1.0;
    tp.ref = -kUref * recip(T) + kSref;
  }
  return tp;
}

// temp_parts at T (a plain number, or the jet J2::var(1, T) for TJ = Jet<2, 3>), kept by the
// temperature's bits and FULL with the reuse of results of the temperature alone
// (temperature_reuse): the parts read nothing but T and the constants above. A point asks for
// the parts of a few temperatures over and over (each density solve and each state evaluated).
// The reference is valid until the next call.
template <class TJ>
const TempParts<TJ>& kept_temp_parts(double T, bool full) {
  constexpr int kSlots = 4;
  struct Kept {
    std::uint64_t key[kSlots] = {};
    bool full[kSlots] = {};
    TempParts<TJ> parts[kSlots];
    int used = 0, next = 0;
    TempParts<TJ> scratch;
  };
  static Kept k;
  const auto form = [&] {
    if constexpr (std::is_same_v<TJ, double>) return temp_parts(T, full);
    else return temp_parts(TJ::var(1, T), full);
  };
  if (!temperature_reuse::enabled()) {
    k.scratch = form();
    return k.scratch;
  }
  std::uint64_t key = 0;
  std::memcpy(&key, &T, sizeof key);
  for (int i = 0; i < k.used; ++i)
    if (k.key[i] == key && k.full[i] == full) return k.parts[i];
  const int i = k.next;
  k.parts[i] = form();
  k.key[i] = key;
  k.full[i] = full;
  k.used = std::max(k.used, i + 1);
  k.next = (i + 1) % kSlots;
  return k.parts[i];
}

// A/RT of water as a jet in density (J) with the temperature parts TP: base and residual
// functions; with TP's `full` also the ideal-gas function and the reference constants.
template <class J, class TJ>
J helmholtz(const J& rho, const TempParts<TJ>& tp) {
  using std::exp;
  using std::log;
  const TJ& T = tp.T;
  // Base function.
  const J y = rho * tp.b * 0.25;
  const J omy = 1.0 - y;
  const J r1 = recip(omy);
  J a = log(4.55483 * rho * T * r1) - 43.333333333333 * r1 + 28.1666666666665 * (r1 * r1) +
        rho * tp.bB + 15.1666666666665;

  // Residual terms 1 to 36.
  const J e = 1.0 - exp(-rho);
  J ep[10];
  ep[0] = J(1.0);
  for (int i = 1; i < 10; ++i) ep[i] = ep[i - 1] * e;
  J res(0.0);
  for (int k = 0; k <= 8; ++k)
    if (tp.any[k]) res += tp.tf[k] * ep[k + 1] * (1.0 / (k + 1));
  // Terms 37 to 40.
  for (std::size_t i = 0; i < kGauss.size(); ++i) {
    if (!tp.used[i]) continue;
    const auto& t = kGauss[i];
    J delta = rho / t.rho - 1.0;
    if (std::fabs(delta.val()) < 1e-10) delta.c[0] = 1e-10;
    // The exponent's value first (the value of the jet power, formed alike): a term below
    // exp(-84) is 1e-37 without its derivatives.
    double power = 1.0;
    for (int n = 0; n < t.k; ++n) power = power * delta.val();
    J term;
    if (power * -t.alpha + value_of(tp.e2[i]) <= -84.0) {
      term = J(1e-37);
    } else {
      const J e1 = -t.alpha * ipow(delta, t.k);
      const J f1 = e1.val() <= -84.0 ? J(1e-37) : exp(e1);
      term = ipow(delta, t.l) * f1 * tp.f2[i];
    }
    res += t.g * term;
  }
  a += res * tp.rinv;

  if (tp.full) {
    a += tp.ideal;
    a += tp.ref;
  }
  return a;
}

using J2 = jet::Jet<2, 3>;
using J1 = jet::Jet<1, 2>;

// The thermodynamic functions of one state (QOTHER); pressures in MPa.
struct State {
  double p, dpdrho, dpdt, gRT, hRT, uRT, sR, cvR, cpR, dvdt;
  double d2pdt2, d2pdtd, d2pdd2;
};

State evaluate(double rho, double T) {
  const J2 a = helmholtz(J2::var(0, rho), kept_temp_parts<J2>(T, true));
  const double ar = a.d(1, 0), at = a.d(0, 1), arr = a.d(2, 0), art = a.d(1, 1),
               att = a.d(0, 2), arrr = a.d(3, 0), arrt = a.d(2, 1), artt = a.d(1, 2);
  State s{};
  const double Z = rho * ar;
  const double Zt = rho * art, Ztt = rho * artt;
  const double drz = 2.0 * rho * ar + rho * rho * arr;               // d(rho Z)/drho
  const double drrz = 2.0 * ar + 4.0 * rho * arr + rho * rho * arrr;  // d2(rho Z)/drho2
  const double drtz = 2.0 * rho * art + rho * rho * arrt;             // d2(rho Z)/drho dT
  s.p = kR * T * rho * Z;
  s.dpdrho = kR * T * drz;
  s.dpdt = rho * kR * (Z + T * Zt);
  s.uRT = -T * at;
  s.gRT = a.val() + Z;
  s.hRT = Z + s.uRT;
  s.sR = s.uRT - a.val();
  s.cvR = -2.0 * T * at - T * T * att;
  s.cpR = s.cvR + T * s.dpdt * s.dpdt / (rho * rho * s.dpdrho * kR);
  s.dvdt = s.dpdt / s.dpdrho / (rho * rho);
  s.d2pdt2 = rho * kR * (2.0 * Zt + T * Ztt);
  s.d2pdtd = kR * (drz + T * drtz);
  s.d2pdd2 = kR * T * drrz;
  return s;
}

// Pressure (MPa) and dp/drho at rho and the temperature of TP (base and residual functions).
void pressure(double rho, const TempParts<double>& tp, double& p, double& dpdrho) {
  const double T = tp.T;
  const J1 a = helmholtz(J1::var(0, rho), tp);
  const double ar = a.d(1, 0), arr = a.d(2, 0);
  p = kR * T * rho * rho * ar;
  dpdrho = kR * T * (2.0 * rho * ar + rho * rho * arr);
}

// G/RT at (rho, T) with all contributions.
double g_over_rt(double rho, double T) {
  const J1 a = helmholtz(J1::var(0, rho), kept_temp_parts<double>(T, true));
  return a.val() + rho * a.d(1, 0);
}

// Unit codes of QOHGK: temperature factor ft, density fd, pressure fp and energy fh.
struct Units {
  double ft, fd, fp, fh;
};
Units qounit(int it, int id, int ip, int ie) {
  static constexpr double fd[] = {0.001, 1.0, 0.0180152, 0.016018};
  static constexpr double fp[] = {1.0, 10.0, 9.869232667, 145.038, 10.1971};
  static constexpr double fh[] = {1.0, 1.0, 18.01534, 0.2388459, 4.30285666, 0.4299226};
  Units u{};
  u.ft = (it == 3 || it == 4) ? 0.555555555555556 : 1.0;
  u.fd = (id >= 1 && id <= 4) ? fd[id - 1] : 1.0;
  u.fp = (ip >= 1 && ip <= 5) ? fp[ip - 1] : 1.0;
  u.fh = (ie >= 1 && ie <= 6) ? fh[ie - 1] : 1.0;
  return u;
}
double qottt(int it, double t) {
  switch (it) {
    case 2: return t + 273.15;
    case 3: return t * 0.555555555555556;
    case 4: return (t + 459.67) * 0.555555555555556;
    default: return t;
  }
}

}  // namespace

// Temperature derivative at constant pressure of the expansivity alpha = (dP/dT)/(rho dP/drho)
// from the pressure derivatives of the equation of state (the density moves with T). The terms
// -2 PT PTR and alpha rho PT PRR come from that move of the density; without them the value is
// 1.0248e-5 for the true 9.5649e-6 1/K2 at 298.15 K and 1 bar, and takes the wrong sign at
// 473 K and 1000 bar.
double water_dalpha_dt(double rho, double pr, double pt, double ptt, double ptr, double prr) {
  const double alpha = pt / (pr * rho);
  return (ptt * pr - 2.0 * pt * ptr + alpha * pt * pr + alpha * rho * pt * prr) / (rho * pr * pr);
}

namespace {

bool hgk_cache_present() {
  const auto& c = data::CMDHGK;
  return c.THGKC.allocated() && c.PHGKC.allocated() && c.DHGKC.allocated() &&
         c.DPDDC.allocated() && c.DPDTC.allocated() && c.D2TTC.allocated() &&
         c.D2TDC.allocated() && c.D2DDC.allocated() && c.GHGKC.allocated() &&
         c.HHGKC.allocated() && c.SHGKC.allocated();
}

constexpr int kHgkSlots = 20;

// The slots last found or stored in the water cache. A state computed from a given density
// (mode 1) is stored under the pressure found, not the one looked up: the slots are not looked
// at first any more once such a state was stored.
cache::Recent hgk_recent;
bool hgk_recent_off = false;
// Set while the water cache serves a state only at its own temperature (WaterCacheExactTemperature).
bool hgk_exact_temperature = false;

// Density and state of the pressure-given solves, kept past the reset of the result cache at
// the start of each solve: with the pressure given, the start density, the density and the
// state are functions of T and P alone, so a state is taken only for the very same T and P
// (no tolerance) and is exactly what a new solve would give. The bits of T and P choose a set
// of four slots; a state is looked for in the four, and a new state replaces the set's oldest,
// so that the dozen states of a point do not drive each other out when two of them fall in
// one set (with one slot per set, three states of a 1 mol/kg NaCl point shared a slot and were
// solved again at every point).
struct KeptState {
  double T = 0.0, P = 0.0, rho = 0.0;
  State s{};
};

constexpr std::size_t kKeptWays = 4;
constexpr std::size_t kKeptSets = 32;

struct KeptSet {
  std::array<KeptState, kKeptWays> way{};
  std::size_t oldest = 0;

  // The kept state of exactly T and P, or null.
  const KeptState* find(double T, double P) const {
    for (const KeptState& k : way)
      if (k.T == T && k.P == P && T > 0.0) return &k;
    return nullptr;
  }
  void store(const KeptState& k) {
    way[oldest] = k;
    oldest = (oldest + 1) % kKeptWays;
  }
};

KeptSet& kept_set(double T, double P) {
  static std::array<KeptSet, kKeptSets> sets{};
  std::uint64_t a = 0, b = 0;
  std::memcpy(&a, &T, sizeof a);
  std::memcpy(&b, &P, sizeof b);
  const auto mix = [](std::uint64_t z) {  // every bit of z reaches every bit of the result
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  };
  const std::uint64_t h = mix(a ^ mix(b + 0x9E3779B97F4A7C15ULL));
  return sets[static_cast<std::size_t>(h % kKeptSets)];
}

}  // namespace

// ---------------------------------------------------------------------------------------

void H2ODEN(double T, double& RHO) { RHO = capped(T, rho_sat); }

void H2ODIE(double T, double& EPS) { EPS = capped(T, eps_sat); }

namespace {
constexpr std::array<double, 8> kPsA = {-7.8889166, 2.5514255, -6.716169, 33.239495,
                                        -105.38479, 174.35319, -148.39348, 48.631602};
double qops_branch2(double r, double tau) {
  double s = 0.0;
  for (int i = 1; i <= 8; ++i) s += kPsA[i - 1] * std::pow(tau, (i + 1) / 2.0);
  return 22.093 * std::exp(s / r);
}
}  // namespace

namespace {
double saturation_pressure(double T) {
  if (T <= 314.0) return 0.1 * std::exp(6.3573118 - 8858.843 / T + 607.56335 * std::pow(T, -0.6));
  if (T <= 647.25) {
    const double r = T / 647.25;
    return qops_branch2(r, std::fabs(1.0 - r));
  }
  const double p1 = qops_branch2(0.9613750482811897, 0.03862495171881031);
  const double lc = std::log(22.093);
  const double h = (lc - std::log(p1)) / 25.0;
  return std::exp(lc - 647.25 * h + h * T);
}

// Results of a function of the temperature alone for the last N temperatures, by the
// temperature's bits (kept with temperature_reuse on): a kept result never goes stale.
template <class V, int N>
struct KeptByTemperature {
  std::uint64_t t[N] = {};
  V v[N] = {};
  int used = 0, next = 0, last = 0;  // last: the entry found or formed last, looked at first
  template <class F>
  V get(double T, F form) {
    std::uint64_t key = 0;
    std::memcpy(&key, &T, sizeof key);
    if (last < used && t[last] == key) return v[last];
    for (int i = 0; i < used; ++i)
      if (t[i] == key) {
        last = i;
        return v[i];
      }
    const int i = next;
    last = i;
    v[i] = form(T);
    t[i] = key;
    used = std::max(used, i + 1);
    next = (i + 1) % N;
    return v[i];
  }
};

// The saturation pressure's last eight results: a point asks at more than two temperatures in
// turn, so two entries were mostly replaced before they were asked for again.
KeptByTemperature<double, 8> kept_pressures;
}  // namespace

double QOPS(double T) {
  if (!temperature_reuse::enabled()) return saturation_pressure(T);
  return kept_pressures.get(T, saturation_pressure);
}

namespace {
// The pressure (bar) at which the liquid-water properties at T and P are evaluated: P raised to
// the liquid side of the saturation curve.
double liquid_side_pressure(double T, double P) {
  const double ps = QOPS(T) * 10.0;
  return std::max(P, std::max(1.001 * ps, 0.001));
}
}  // namespace

void QOHGKWX(double T, double P, double& G, double& H, double& V) {
  const double pw = liquid_side_pressure(T, P);
  if (T < 273.15) {
    double cp = 0.0;
    QOH2OLT(T, pw, G, H, V, cp);
  } else {
    QOHGKW(T, pw, G, H, V);
  }
}

void QOH2OLT(double T, double P, double& G, double& H, double& V, double& CP) {
  const double dt = T - 273.15;
  constexpr double cp0 = 18.13592486;
  constexpr double v0 = 18.0182975256617;
  G = -56288.6430398137 - 15.10752 * dt + cp0 * dt - cp0 * T * std::log(T / 273.15) +
      (P - 1.0) * v0 / 41.2933;
  H = cp0 * dt - 68766.1707989761;
  V = v0;
  CP = cp0;
}

void QOHGKW(double T, double P, double& G, double& H, double& V) {
  double p = P, rho = 0, cp = 0, dpdd = 0, dpdt = 0, dvdt = 0, d2tt = 0, d2td = 0, d2dd = 0,
         g = 0, h = 0, s = 0;
  QOHGK(T, p, 2, rho, cp, dpdd, dpdt, dvdt, 1, d2tt, d2td, d2dd, g, h, s);
  G = (h - (s + 3.5144) * T - 13165.46 + 1052.3749295) * 4.305736;
  H = (h - 104.84361) * 4.305736 - 68315.0;
  V = 18.01534 / rho;
}

namespace {

// The dielectric constant's result cache of code ICODE (1..4): its slots, when present.
struct EpsSlots {
  int icode, n;
  double key_t(int j) const { return data::CMEPCN.TEPSC(icode, j); }
  double key_p(int j) const { return data::CMEPCN.PEPSC(icode, j); }
  explicit EpsSlots(int code) : icode(code), n(0) {
    const auto& c = data::CMEPCN;
    const bool cached = code >= 1 && code <= 4 && c.TEPSC.allocated() && c.PEPSC.allocated() &&
                        c.EPSC.allocated() && c.TEPSC.extent(1) >= 4;
    n = cached ? std::min<int>(c.NEPSC, static_cast<int>(c.TEPSC.extent(2))) : 0;
  }
  // The cached value at (T, P), when a slot holds that very state.
  bool find(double T, double P, double& v) const {
    const int j = cache::find(n, T, P, cache::kExactState, [this](int j) { return key_t(j); }, [this](int j) { return key_p(j); });
    if (j != 0) v = data::CMEPCN.EPSC(icode, j);
    return j != 0;
  }
  void store(double T, double P, double v) const {
    if (n <= 0) return;
    auto& c = data::CMEPCN;
    const int code = icode;
    const int slot = cache::store_slot(n, [this](int j) { return key_t(j); }, [&c, code](int to, int from) {
      c.TEPSC(code, to) = c.TEPSC(code, from);
      c.PEPSC(code, to) = c.PEPSC(code, from);
      c.EPSC(code, to) = c.EPSC(code, from);
    });
    c.TEPSC(code, slot) = T;
    c.PEPSC(code, slot) = P;
    c.EPSC(code, slot) = v;
  }
};

// The water state the dielectric sums read, at (T, P): density, expansivity, compressibility,
// the expansivity's temperature slope, and the powers of T and rho each formed once.
struct EpsWater {
  double T, alpha, beta, dalpha;
  double tp[5], rp[5];
};
// T^2, T^3 and T^4 as pow forms them; the last eight temperatures' kept with temperature_reuse
// on (a point forms the dielectric constant at a few temperatures over and over).
struct TempPowers {
  double p[3];
};
TempPowers temp_powers(double T) {
  TempPowers r{};
  for (int j = 2; j <= 4; ++j) r.p[j - 2] = std::pow(T, j);
  return r;
}
KeptByTemperature<TempPowers, 8> kept_temp_powers;

EpsWater eps_water(double T, double P) {
  double p = P, rho = 0, cp = 0, pr = 0, pt = 0, dvdt = 0, ptt = 0, ptr = 0, prr = 0, g = 0,
         h = 0, s = 0;
  QOHGK(T, p, 2, rho, cp, pr, pt, dvdt, 1, ptt, ptr, prr, g, h, s);
  EpsWater w{T, pt / (pr * rho), 1.0 / (rho * pr), water_dalpha_dt(rho, pr, pt, ptt, ptr, prr), {}, {}};
  // The zeroth and first powers are 1 and the number itself, as pow gives them exactly.
  w.tp[0] = w.rp[0] = 1.0;
  w.tp[1] = T;
  w.rp[1] = rho;
  const TempPowers tp = temperature_reuse::enabled() ? kept_temp_powers.get(T, temp_powers) : temp_powers(T);
  for (int j = 2; j <= 4; ++j) {
    w.tp[j] = tp.p[j - 2];
    w.rp[j] = std::pow(rho, j);
  }
  return w;
}

// The coefficients A(j, k) of the dielectric constant's sums, at A[k][j].
constexpr double kEpsA[5][5] = {
    {439.109592, -2.33277456, 0.00461662109, -4.03643333e-06, 1.31604037e-09},
    {-218.995148, 1.00498361, -0.00135650709, 5.94046919e-07, 0},
    {18.2898246, -0.208896146, 0.000160491325, 0, 0},
    {154.8868, -0.0613941874, 0, 0, 0},
    {-61.3542375, 0, 0, 0, 0}};

// eps = sum over k and j <= 4 - k of A(j, k) T^j rho^k (code 1), or its derivative by P
// (code 2), by T (code 3) or its second derivative by T (code 4).
double eps_sum(int ICODE, const EpsWater& w) {
  const double T = w.T, alpha = w.alpha, beta = w.beta, dalpha = w.dalpha;
  double sum = 0.0;
  for (int k = 0; k <= 4; ++k) {
    for (int j = 0; j <= 4 - k; ++j) {
      const double term = kEpsA[k][j] * w.tp[j] * w.rp[k];
      switch (ICODE) {
        case 2: sum += term * k * beta; break;
        case 3: sum += term * (j / T - k * alpha); break;
        case 4:
          sum += term * (k * alpha * (k * alpha - 2.0 * j / T) + j * (j - 1.0) / (T * T) -
                         k * dalpha);
          break;
        default: sum += term; break;
      }
    }
  }
  return sum;
}

// eps_sum of codes 1, 2 and 3 in one pass over the terms: each sum adds the same terms in the
// same order as eps_sum forms it alone.
void eps_sums_1_to_3(const EpsWater& w, double out[4]) {
  const double T = w.T, alpha = w.alpha, beta = w.beta;
  double s1 = 0.0, s2 = 0.0, s3 = 0.0;
  for (int k = 0; k <= 4; ++k) {
    for (int j = 0; j <= 4 - k; ++j) {
      const double term = kEpsA[k][j] * w.tp[j] * w.rp[k];
      s1 += term;
      s2 += term * k * beta;
      s3 += term * (j / T - k * alpha);
    }
  }
  out[1] = s1;
  out[2] = s2;
  out[3] = s3;
}

}  // namespace

double QOEPS(double T, double P, int ICODE) {
  const EpsSlots slots(ICODE);
  double v = 0.0;
  if (slots.find(T, P, v)) return v;
  v = eps_sum(ICODE, eps_water(T, P));
  slots.store(T, P, v);
  return v;
}

namespace {
// Codes CODES[0..N-1] (each 1, 2 or 3, none twice) of QOEPS at one state into OUT, as N calls in
// that order give them: each code is looked up in its own cache, and the water state and the
// sums of the codes not cached are formed once (the caches of the codes are apart, and the
// water state a second call would read is the one the first left in the water cache).
void dielectric_codes(double T, double P, int n, const int* codes, double* const* out) {
  const EpsSlots slots[4] = {EpsSlots(0), EpsSlots(1), EpsSlots(2), EpsSlots(3)};
  bool missing[4] = {false, false, false, false};
  int misses = 0;
  for (int i = 0; i < n; ++i) {
    const int code = codes[i];
    missing[code] = !slots[code].find(T, P, *out[i]);
    misses += missing[code] ? 1 : 0;
  }
  if (misses == 0) return;
  const EpsWater w = eps_water(T, P);
  double all[4] = {0.0, 0.0, 0.0, 0.0};
  if (misses > 1) eps_sums_1_to_3(w, all);
  for (int i = 0; i < n; ++i) {
    const int code = codes[i];
    if (!missing[code]) continue;
    *out[i] = misses > 1 ? all[code] : eps_sum(code, w);
    slots[code].store(T, P, *out[i]);
  }
}
}  // namespace

void dielectric_terms(double T, double P, double& eps, double& epsp, double& epst) {
  static constexpr int kCodes[3] = {1, 2, 3};
  double* const out[3] = {&eps, &epsp, &epst};
  dielectric_codes(T, P, 3, kCodes, out);
}

void dielectric_value_and_slope(double T, double P, double& eps, double& epst) {
  static constexpr int kCodes[2] = {1, 3};
  double* const out[2] = {&eps, &epst};
  dielectric_codes(T, P, 2, kCodes, out);
}

// ---------------------------------------------------------------------------------------

void QODFIN(double& RHO, double P, double RHO0, double T, double& DPDRHO, int /*IFLAG*/) {
  double rho = RHO0 <= 1e-15 ? 1e-8 : RHO0;
  rho = std::min(rho, 1.9);
  const TempParts<double>& tp = kept_temp_parts<double>(T, false);
  for (int i = 1;; ++i) {
    if (rho <= 1e-15) rho = 1e-8;
    rho = std::min(rho, 1.9);
    double pc = 0.0, dpdrho = 0.0;
    pressure(rho, tp, pc, dpdrho);
    DPDRHO = dpdrho;
    if (dpdrho <= 0.0) {
      rho *= RHO0 >= 0.2967 ? 1.02 : 0.98;
      if (i <= 10) continue;
    }
    const double slope = std::max(0.1, 1.1 * dpdrho);
    const double err = std::fabs(1.0 - pc / P);
    if (err < 1e-8 || (RHO0 > 0.3 && err < 1e-7) || (RHO0 > 0.7 && err < 1e-6)) break;
    double step = (P - pc) / slope;
    if (std::fabs(step) > 0.1) step = std::copysign(0.1, step);
    rho += step;
    if (rho <= 0.0) rho = 1e-8;
    if (i >= 31) break;
  }
  RHO = rho;
}

void QOCORR(double T, double P, double& RHOL, double& RHOV, double& DG) {
  double dp = 0.0;
  const double ls = RHOL > 0.0 ? RHOL : 1.11 - 0.0004 * T;
  QODFIN(RHOL, P, ls, T, dp, 0);
  const double gl = g_over_rt(RHOL, T);
  const double vs = RHOV > 0.0 ? RHOV : P / (kR * T);
  QODFIN(RHOV, P, vs, T, dp, 0);
  if (RHOV < 5e-7) RHOV = 5e-7;
  DG = gl - g_over_rt(RHOV, T);
}

void QOPCOR(double T, double& P, double& RHOL, double& RHOV) {
  // The correction converges in a few passes below the critical point; the pass limit keeps
  // a state close to it from iterating without end (the last pass's values are returned).
  constexpr int kMaxPasses = 100;
  P = QOPS(T);
  RHOL = 0.0;
  RHOV = 0.0;
  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    double dg = 0.0;
    QOCORR(T, P, RHOL, RHOV, dg);
    const double dv = 1.0 / RHOV - 1.0 / RHOL;
    if (dv != 0.0) P += dg * kR * T / dv;
    if (std::fabs(dg) < 1e-4) break;
  }
}

WaterCacheExactTemperature::WaterCacheExactTemperature(bool on) : was_(hgk_exact_temperature) {
  hgk_exact_temperature = was_ || on;
}
WaterCacheExactTemperature::~WaterCacheExactTemperature() { hgk_exact_temperature = was_; }

void QOHGK(double T, double& P, int MODE, double& D, double& CP, double& DPDD, double& DPDT,
           double& DVDT, int IFLAG, double& D2PDT2, double& D2PDTD, double& D2PDD2, double& G,
           double& H, double& S) {
  auto& c = data::CMDHGK;
  const bool cache = hgk_cache_present();
  const int nslot = cache ? std::min<int>(kHgkSlots, static_cast<int>(c.THGKC.size())) : 0;
  const auto key_t = [&](int j) { return c.THGKC(j); };
  const auto key_p = [&](int j) { return c.PHGKC(j); };
  int j = hgk_recent_off ? cache::find(nslot, T, P, 1e-8, key_t, key_p)
                         : cache::find(nslot, T, P, 1e-8, key_t, key_p, hgk_recent);
  // A slot of a temperature near but not equal to T, where the caller asks for T itself: the
  // state is solved at T and takes that slot.
  int replace = 0;
  if (j != 0 && hgk_exact_temperature && c.THGKC(j) != T) {
    replace = j;
    j = 0;
  }
  if (j != 0) {
    D = c.DHGKC(j);
    DPDD = c.DPDDC(j);
    DPDT = c.DPDTC(j);
    D2PDT2 = c.D2TTC(j);
    D2PDTD = c.D2TDC(j);
    D2PDD2 = c.D2DDC(j);
    G = c.GHGKC(j);
    H = c.HHGKC(j);
    S = c.SHGKC(j);
    return;
  }

  const Units u = qounit(1, 2, 2, 2);
  const double tk = qottt(1, T);
  double rho = 0.0;
  State s{};
  KeptSet* kept = MODE == 2 ? &kept_set(T, P) : nullptr;
  const KeptState* found = kept != nullptr ? kept->find(T, P) : nullptr;
  const bool reuse = found != nullptr;
  if (reuse) {
    rho = found->rho;
    s = found->s;
    D = rho / u.fd;
  } else if (MODE == 1) {
    rho = D * u.fd;
    double pc = 0.0, dpdrho = 0.0;
    pressure(rho, kept_temp_parts<double>(tk, false), pc, dpdrho);
    P = u.fp * pc;
  } else if (std::isnan(P) || std::isnan(tk)) {
    // No density solves to a pressure or at a temperature that is not a number: the state is
    // NaN, as the search would end after its passes.
    rho = std::numeric_limits<double>::quiet_NaN();
    D = rho / u.fd;
  } else {
    const double p = P / u.fp;
    double rho0 = D;
    if (MODE == 2) {
      rho0 = p / (0.4 * tk);
      const double ps = QOPS(tk);
      if (std::fabs(p - ps) / ps > 1e-5) {
        if (p > ps && tk < 647.073) rho0 = 1.11 - 0.0004 * tk;
      } else if (tk < 647.073) {
        double psat = 0.0, rl = 0.0, rv = 0.0;
        QOPCOR(tk, psat, rl, rv);
        rho0 = rv;
        if (p > ps) rho0 = rl;
        if (p >= ps && tk < 523.15) rho0 = 1.11 - 0.0004 * tk;
      }
    }
    double dpdrho = 0.0;
    QODFIN(rho, p, rho0, tk, dpdrho, IFLAG);
    D = rho / u.fd;
  }

  // Every evaluation forms the second derivatives, so that a cached state serves a later
  // call that asks for them; they are handed out only when asked for.
  if (!reuse) {
    s = evaluate(rho, tk);
    if (kept != nullptr) kept->store(KeptState{T, P, rho, s});
  }
  const double rt = kR * tk;
  G = s.gRT * rt * u.fh;
  H = s.hRT * rt * u.fh;
  S = s.sR * kR * u.fh * u.ft;
  CP = s.cpR * kR * u.fh * u.ft;
  DPDD = s.dpdrho * u.fd * u.fp;
  DPDT = s.dpdt * u.fp * u.ft;
  DVDT = s.dvdt * u.ft;
  const double d2tt = s.d2pdt2 * u.fp * u.ft * u.ft;
  const double d2td = s.d2pdtd * u.fp * u.ft * u.fd;
  const double d2dd = s.d2pdd2 * u.fp * u.fd * u.fd;
  if (IFLAG != 0) {
    D2PDT2 = d2tt;
    D2PDTD = d2td;
    D2PDD2 = d2dd;
  }

  if (nslot > 0) {
    if (MODE == 1) hgk_recent_off = true;
    // With every slot taken the store moves slots 2..nslot down by one, one after another: the
    // arrays are shifted as wholes instead, to the same contents.
    bool shift = false;
    int slot = replace;
    if (slot != 0) ++cache::changes();
    else slot = cache::store_slot(nslot, key_t, [&shift](int, int) { shift = true; }, hgk_recent);
    if (shift)
      for (auto* a : {&c.THGKC, &c.PHGKC, &c.DHGKC, &c.DPDDC, &c.DPDTC, &c.D2TTC, &c.D2TDC, &c.D2DDC,
                      &c.GHGKC, &c.HHGKC, &c.SHGKC})
        std::copy(a->data() + 1, a->data() + nslot, a->data());
    c.THGKC(slot) = T;
    c.PHGKC(slot) = P;
    c.DHGKC(slot) = D;
    c.DPDDC(slot) = DPDD;
    c.DPDTC(slot) = DPDT;
    c.D2TTC(slot) = d2tt;
    c.D2TDC(slot) = d2td;
    c.D2DDC(slot) = d2dd;
    c.GHGKC(slot) = G;
    c.HHGKC(slot) = H;
    c.SHGKC(slot) = S;
  }
}

}  // namespace elec
