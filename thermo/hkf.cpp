#include "thermo/hkf.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/records.hpp"
#include "engine/solve_memory.hpp"
#include "numerics/kernels.hpp"
#include "thermo/cache.hpp"
#include "thermo/hkf_special.hpp"
#include "thermo/liqden.hpp"
#include "thermo/mse_setup.hpp"
#include "thermo/stdstate_reuse.hpp"
#include "thermo/temperature_reuse.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

// Standard volumes: the HKF parameters are in calories with pressures in bar, so the volume
// terms convert by 41.84 cm3 bar/cal (a factor of 41.2993 would convert to neither bar nor
// atm and shift every standard volume by 1.3 %).
constexpr double kVolFactor = 41.84;
// R ln 55.50825: moves G and S from the molality to the mole-fraction standard state.
constexpr double kLn55 = 4.016531658353922;
constexpr double kR = 1.9872;

double& W(int i) { return data::CSOL18.WHKF(i); }

// All four values of the solvent function at one state; false outside the range.
bool g_function(double T, double P, double out[5]) {
  const double tc = T - 273.15;
  double p = P, rho = 0, cp = 0, pr = 0, pt = 0, dvdt = 0, ptt = 0, ptr = 0, prr = 0, g = 0,
         h = 0, s = 0;
  QOHGK(T, p, 2, rho, cp, pr, pt, dvdt, 1, ptt, ptr, prr, g, h, s);
  const double alpha = pt / pr / rho;
  const double dalpha = water_dalpha_dt(rho, pr, pt, ptt, ptr, prr);
  const double drdt = -alpha * rho;
  const double d2rdt2 = -(dalpha - alpha * alpha) * rho;
  const double drdp = 1.0 / pr;
  if (rho >= 1.0 || rho < 0.35 || (tc > 350.0 && P < 1000.0)) return false;

  const double ag = -2.037662 + 0.005747 * tc - 6.557892e-6 * tc * tc;
  const double bg = 6.107361 - 0.01074377 * tc + 1.268348e-5 * tc * tc;
  const double agt = 0.005747 - 1.3115784e-5 * tc, bgt = -0.01074377 + 2.536696e-5 * tc;
  const double agtt = -1.3115784e-5, bgtt = 2.536696e-5;
  const double u = 1.0 - rho, ut = -drdt, utt = -d2rdt2;
  const double lu = std::log(u);
  const double f = std::pow(u, bg);
  const double ft = f * (bgt * lu + bg * ut / u);
  const double ftt =
      ft * ft / f + f * (bgtt * lu + 2.0 * bgt * ut / u + bg * (utt * u - ut * ut) / (u * u));
  double gv = ag * f;
  double gp = -ag * bg * std::pow(u, bg - 1.0) * drdp;
  double gt = ag * ft + f * agt;
  double gtt = agtt * f + 2.0 * agt * ft + ag * ftt;

  if (tc >= 155.0 && tc <= 355.0 && P <= 1000.0) {
    const double sv = (tc - 155.0) / 300.0;
    const double q = 1000.0 - P;
    const double fT = std::pow(sv, 4.800000190734863) + 36.66666 * std::pow(sv, 16);
    const double fP = -1.504956e-10 * q * q * q + 5.017997e-14 * q * q * q * q;
    gv -= fT * fP;
    gp -= fT * (4.514868e-10 * q * q - 2.0071988e-13 * q * q * q);
    gt -= (0.016 * std::pow(sv, 3.8) + 1.9555552 * std::pow(sv, 15)) * fP;
    gtt -= (0.00020266666666666664 * std::pow(sv, 2.8) + 0.09777775999999999 * std::pow(sv, 14)) *
           fP;
  }
  out[1] = gv;
  out[2] = gp;
  out[3] = gt;
  out[4] = gtt;
  return true;
}

// The standard-state results kept between solves (see thermo/stdstate_reuse.hpp): per state
// (T, P and the HKF route's switches) one value per species and code 2..6, marked when
// computed. A small ring: a run meets a handful of states per temperature (the point's own,
// the enthalpy derivatives' steps, the K-value window's four, the density's bar scale).
struct KeptState {
  double t = 0.0, p = 0.0, thkfmx = 0.0;
  int imodss = 0;
  std::vector<double> value;  // entry 5 (species - 1) + code - 2
  std::vector<unsigned char> known;
  double wg = 0.0, wh = 0.0, wv = 0.0;  // water's G, H, V
  bool water = false;
  bool take(int ispec, int icode, double& v) const {
    const auto e = static_cast<std::size_t>(5 * (ispec - 1) + icode - 2);
    if (e >= known.size() || known[e] == 0) return false;
    v = value[e];
    return true;
  }
  void keep(int ispec, int icode, double v) {
    const auto e = static_cast<std::size_t>(5 * (ispec - 1) + icode - 2);
    if (e >= known.size()) {
      value.resize(e + 1, 0.0);
      known.resize(e + 1, 0);
    }
    value[e] = v;
    known[e] = 1;
  }
};
struct KeptStates {
  static constexpr int kSlots = 32;
  bool enabled = false;  // off by default: see thermo/stdstate_reuse.hpp
  int depth = 0;  // points being solved (EQCALC calls on the stack)
  int used = 0, next = 0, last = 0;
  std::array<KeptState, kSlots> state{};
};
// At namespace scope (constant-initialised): the standard-state routine asks for it on every
// call, and a function-local object would be checked for its first use each time.
KeptStates g_kept_states;
inline KeptStates& kept() { return g_kept_states; }

// True while kept results may be used and kept: inside a point, and not while a regression may
// pass new parameters into the model's tables (what was kept is dropped then).
bool kept_usable() {
  auto& k = kept();
  if (!k.enabled || k.depth < 1) return false;
  const auto& g = data::CENGIN;
  if (data::CUNTHM.IREGPS > 0 || g.IREGPV != 0 || g.NREFC > 0) {
    stdstate_reuse::forget();
    return false;
  }
  return true;
}

// The kept state (T, P) of the current route switches; a fresh one (the oldest dropped) when
// MAKE and none is kept, else null.
KeptState* kept_state(double T, double P, bool make) {
  auto& k = kept();
  const auto& u = data::CUNTHM;
  const auto same = [&](const KeptState& s) {
    return s.t == T && s.p == P && s.imodss == u.IMODSS && s.thkfmx == u.THKFMX;
  };
  const auto at = [&](int i) -> KeptState& { return k.state[static_cast<std::size_t>(i)]; };
  if (k.used > 0 && same(at(k.last))) return &at(k.last);
  for (int i = 0; i < k.used; ++i)
    if (same(at(i))) {
      k.last = i;
      return &at(i);
    }
  if (!make) return nullptr;
  KeptState& s = at(k.next);
  s.t = T;
  s.p = P;
  s.imodss = u.IMODSS;
  s.thkfmx = u.THKFMX;
  std::fill(s.known.begin(), s.known.end(), 0);
  s.water = false;
  k.last = k.next;
  k.next = (k.next + 1) % KeptStates::kSlots;
  k.used = std::min(k.used + 1, KeptStates::kSlots);
  return &s;
}

}  // namespace

namespace stdstate_reuse {
void set_enabled(bool on) {
  kept().enabled = on;
  forget();
}
bool enabled() { return kept().enabled; }
void forget() {
  kept().used = 0;
  kept().next = 0;
  kept().last = 0;
}
void begin_point() { ++kept().depth; }
void end_point() { kept().depth = std::max(kept().depth - 1, 0); }
void water(double T, double P, double& G, double& H, double& V) {
  const bool reuse = kept_usable();
  if (const KeptState* s = reuse ? kept_state(T, P, false) : nullptr; s && s->water) {
    G = s->wg, H = s->wh, V = s->wv;
    return;
  }
  const long near = cache::near_hits();
  QOHGKWX(T, P, G, H, V);
  if (!reuse || cache::near_hits() != near) return;
  KeptState& s = *kept_state(T, P, true);
  s.wg = G, s.wh = H, s.wv = V;
  s.water = true;
}
}  // namespace stdstate_reuse

namespace {
// The g function's values at one state, formed at most once for several codes: the codes are
// looked up in their caches one by one, and the first that misses evaluates all of them. A
// second evaluation at the same state would give the same values (the water state it reads
// is then found in the water cache, where the first left or found it).
struct GState {
  int done = 0;  // 0 not evaluated, 1 evaluated, -1 outside the function's range
  double v[5] = {0, 0, 0, 0, 0};
};

double g_code(double T, double P, int ICODE, GState& e) {
  if (ICODE < 1 || ICODE > 4) return 0.0;
  auto& c = data::CMOMCN;
  const bool cached = c.TOMC.allocated() && c.POMC.allocated() && c.VOMC.allocated() &&
                      c.TOMC.extent(1) >= 4;
  const int nslot = cached ? std::min<int>(c.NOMC, static_cast<int>(c.TOMC.extent(2))) : 0;
  const auto key_t = [&](int j) { return c.TOMC(ICODE, j); };
  if (const int j = cache::find(nslot, T, P, cache::kExactState, key_t, [&](int j) { return c.POMC(ICODE, j); }))
    return c.VOMC(ICODE, j);
  if (P > 5000.00001 || T - 273.15 > 1000.00001) return 0.0;
  if (e.done == 0) e.done = g_function(T, P, e.v) ? 1 : -1;
  if (e.done < 0) return 0.0;
  const double* v = e.v;
  if (nslot > 0) {
    const int slot = cache::store_slot(nslot, key_t, [&](int to, int from) {
      c.TOMC(ICODE, to) = c.TOMC(ICODE, from);
      c.POMC(ICODE, to) = c.POMC(ICODE, from);
      c.VOMC(ICODE, to) = c.VOMC(ICODE, from);
    });
    c.TOMC(ICODE, slot) = T;
    c.POMC(ICODE, slot) = P;
    c.VOMC(ICODE, slot) = v[ICODE];
  }
  return v[ICODE];
}
}  // namespace

double QOGHKF92(double T, double P, int ICODE) {
  GState e;
  return g_code(T, P, ICODE, e);
}

void QOHGIN() {
  auto& u = data::CUNTHM;
  u.TAGAM = u.PAGAM = u.VAGAM = 0.0;
  u.TBGAM = u.PBGAM = u.VBGAM = 0.0;
  u.IVSSE8 = u.IVLQSM = u.IVSSE9 = 0;
  u.TKVLST = u.PKVLST = 0.0;
  solve_memory::clear_k_cache();
  QOHKFX(0.0, 0.0, 1, 1);
}

namespace {

// The part of the Born coefficient that every code shares, at (T, P): the effective radius
// term RE, 3.082 + g and the first derivative factor D1; writes work entries 2 (a zero radius
// read as 1) and 25, as QOOME does.
struct BornCore {
  double z, re, h, d1;
};
constexpr double kEta = 166027.0;
BornCore born_core(double T, double P, GState& ge) {
  const double z = W(1);
  const double kz = z > 0.0 ? 0.94 : 0.0;
  const double az = std::fabs(z);
  const double g = g_code(T, P, 1, ge);
  if (!NDZERO(W(2), 0.0)) W(2) = 1.0;
  const double r = kEta * z * z / W(2) - kz * az;
  W(25) = r;
  const double re = r + az * (kz + g);
  const double h = 3.082 + g;
  return {z, re, h, -kEta * (az * az * az / (re * re) - z / (h * h))};
}

// QOOME's codes 1, 2 and 3 at one state, as three calls give them: the shared part formed once.
struct Born {
  double om, omp, omt;
};
Born born_terms(double T, double P) {
  if (!NDZERO(W(1), 0.0)) return {W(2), 0.0, 0.0};
  GState ge;
  const BornCore b = born_core(T, P, ge);
  const double gp = g_code(T, P, 2, ge);
  return {kEta * (b.z * b.z / b.re - b.z / b.h), b.d1 * gp, b.d1 * g_code(T, P, 3, ge)};
}

// The logarithms of the entropy and Gibbs energy equations that read the temperature alone (with
// the reference temperature tr and theta): ln(t / tr) and ln(tr (t - theta) / (t (tr - theta))).
// A point evaluates the equations of each species at a few temperatures over and over (the
// K-value window's three at each of its refreshes); with the reuse of results of the temperature
// alone on (temperature_reuse) those of the last four (t, tr, theta), by their bits, are kept.
struct TemperatureLogs {
  double ratio, theta_ratio;
};
TemperatureLogs temperature_logs(double t, double tr, double theta) {
  const auto form = [&] {
    const double tt = t - theta;
    return TemperatureLogs{std::log(t / tr), std::log(tr * tt / (t * (tr - theta)))};
  };
  if (!temperature_reuse::enabled()) return form();
  struct Kept {
    double key[3];
    TemperatureLogs v;
  };
  static std::array<Kept, 4> kept{};
  static int used = 0, next = 0;
  const double key[3] = {t, tr, theta};
  for (int i = 0; i < used; ++i)
    if (std::memcmp(kept[static_cast<std::size_t>(i)].key, key, sizeof key) == 0) return kept[static_cast<std::size_t>(i)].v;
  Kept& k = kept[static_cast<std::size_t>(next)];
  std::memcpy(k.key, key, sizeof key);
  k.v = form();
  used = std::max(used, next + 1);
  next = (next + 1) % 4;
  return k.v;
}

}  // namespace

double QOOME(double T, double P, int ICODE) {
  if (!NDZERO(W(1), 0.0)) return (ICODE == 1 || ICODE == 5) ? W(2) : 0.0;
  GState ge;
  const BornCore b = born_core(T, P, ge);
  const double z = b.z, re = b.re, h = b.h;
  switch (ICODE) {
    case 1: return kEta * (z * z / re - z / h);
    case 5: return kEta * z * z / re;
    case 2: return b.d1 * g_code(T, P, 2, ge);
    case 3: return b.d1 * g_code(T, P, 3, ge);
    case 4: {
      const double d2 = 2.0 * kEta * (z * z * z * z / (re * re * re) - z / (h * h * h));
      const double gt = g_code(T, P, 3, ge);
      return d2 * gt * gt + b.d1 * g_code(T, P, 4, ge);
    }
    default: return 0.0;
  }
}

void QOHKF(double T, double P, int ICODE) {
  const double t = std::max(T, 5.0);
  if (ICODE < 2 || ICODE > 6) {
    W(9) = 2600.0;
    W(10) = 228.0;
    W(19) = 298.15;
    W(20) = 1.0;
    dielectric_value_and_slope(298.15, 1.0, W(21), W(23));
    W(24) = W(23) / (W(21) * W(21));
    return;
  }
  const double psi = W(9), theta = W(10), tr = W(19), pr = W(20);
  const double a1 = W(3), a2 = W(4), a3 = W(5), a4 = W(6), c1 = W(7), c2 = W(8);
  double eps = 0.0, epsp = 0.0, epst = 0.0;
  dielectric_terms(t, P, eps, epsp, epst);
  const Born born = born_terms(t, P);
  const double om = born.om, omp = born.omp, omt = born.omt;
  const double Y = epst / (eps * eps);
  const double tt = t - theta;
  const double rinv = 1.0 / eps - 1.0;

  if (ICODE == 2) {
    W(11) = kVolFactor * (a1 + a2 / (psi + P) + (a3 + a4 / (psi + P)) / tt -
                          om * epsp / (eps * eps) + rinv * omp);
    return;
  }
  // The pressure integrals, which the volume does not read.
  const double lnp = std::log((psi + P) / (psi + pr));
  const double p1 = a1 * (P - pr) + a2 * lnp;
  const double p3 = a3 * (P - pr) + a4 * lnp;
  if (ICODE == 3) {
    const double omtt = (QOOME(t - 0.05, P, 3) - omt) / (-0.05);
    const double X = ((QOEPS(t - 0.05, P, 3) - epst) / (-0.05) - (2.0 / eps) * epst * epst) /
                     (eps * eps);
    W(12) = c1 + c2 / (tt * tt) - (2.0 * t / (tt * tt * tt)) * p3 + om * t * X + 2.0 * t * Y * omt -
            t * rinv * omtt;
    return;
  }
  W(22) = QOOME(tr, pr, 1);
  const double omr = W(22);
  const double epsr = W(21), Yr = W(24);
  const double Gr = W(16), Hr = W(17), Sr = W(18);
  const bool molefrac = data::CUNTHM.IMODSS < 2;
  if (ICODE == 5) {
    W(14) = Hr + c1 * (t - tr) - c2 * (1.0 / tt - 1.0 / (tr - theta)) + p1 +
            ((2.0 * t - theta) / (tt * tt)) * p3 + om * rinv + om * t * Y - t * rinv * omt -
            (1.0 / epsr - 1.0) * omr - omr * tr * Yr;
    return;
  }
  const TemperatureLogs logs = temperature_logs(t, tr, theta);
  const double lnt = logs.theta_ratio;
  if (ICODE == 4) {
    double S = Sr + c1 * logs.ratio -
               (c2 / theta) * (1.0 / tt - 1.0 / (tr - theta) + (1.0 / theta) * lnt) +
               p3 / (tt * tt) + om * Y - rinv * omt - omr * Yr;
    if (molefrac) S -= 7.9816517114809145;
    W(15) = S;
  } else {
    double G = Gr - Sr * (t - tr) - c1 * (t * logs.ratio - t + tr) + p1 -
               c2 * ((1.0 / tt - 1.0 / (tr - theta)) * (theta - t) / theta -
                     (t / (theta * theta)) * lnt) +
               p3 / tt + om * rinv - omr * (1.0 / epsr - 1.0) + omr * Yr * (t - tr);
    if (molefrac) G += t * kR * kLn55;
    W(13) = G;
  }
}

namespace {
// Limit-state properties for the constant-heat-capacity extrapolations: Cp0, G0, S0, V0, H0.
void limit_state(double T0, double P0, double& cp0, double& g0, double& s0, double& v0,
                 double& h0) {
  QOHKF(T0, P0, 3);
  cp0 = W(12);
  QOHKF(T0, P0, 6);
  g0 = W(13);
  QOHKF(T0, P0, 4);
  s0 = W(15);
  QOHKF(T0, P0, 2);
  v0 = W(11);
  QOHKF(T0, P0, 5);
  h0 = W(14);
}
}  // namespace

void QOHIGHT(double T, double P, double TLIM) {
  double cp0, g0, s0, v0, h0;
  limit_state(TLIM, P, cp0, g0, s0, v0, h0);
  const double dt = T - TLIM;
  W(11) = v0;
  W(12) = cp0;
  W(14) = h0 + cp0 * dt;
  W(15) = s0;
  W(13) = g0 - dt * s0 + cp0 * dt - T * cp0 * std::log(T / TLIM);
}

void QOLOWT(double T, double P) {
  double cp0, g0, s0, v0, h0;
  limit_state(273.15, 1.0, cp0, g0, s0, v0, h0);
  const double dt = T - 273.15;
  W(11) = v0;
  W(12) = cp0;
  W(14) = h0 + cp0 * dt;
  W(15) = s0;
  W(13) = g0 - dt * s0 + cp0 * dt - T * cp0 * std::log(T / 273.15) + (P - 1.0) * v0 / kVolFactor;
}

namespace {

// Per (species, code) row of the standard-state result cache, the highest slot QOHKFX has stored
// in since the arrays were created. Nothing else fills a slot (the cache's clears only zero
// keys), so every slot past that mark holds a key not above 0: for a positive temperature its
// keys are not read, and the pages of slots a run never fills stay untouched.
struct FillMarks {
  const double* base = nullptr;
  std::ptrdiff_t rows = 0, codes = 0;
  std::vector<unsigned char> top;
};
FillMarks g_fill_marks;
[[gnu::always_inline]] inline unsigned char& filled_slots(const base::Array<double, 3>& keys, int ispec, int icode) {
  FillMarks& f = g_fill_marks;
  const std::ptrdiff_t rows = keys.extent(1), codes = keys.extent(2);
  if (f.base != keys.data() || f.rows != rows || f.codes != codes) {
    f.base = keys.data();
    f.rows = rows;
    f.codes = codes;
    f.top.assign(static_cast<std::size_t>(rows * codes), 0);
  }
  return f.top[static_cast<std::size_t>((ispec - 1) + (icode - 1) * rows)];
}

}  // namespace

namespace {

// The result cache's look-up for exactly T and P where QOHKFX below takes a cached result: a
// result code (2..6), a positive temperature, a pressure not below 0 and no kept standard
// states in use (they are looked at before the cache). Slots 1..scan are compared in order, as
// the full routine compares them; on a miss the slots whose temperature key is T are noted for
// the pressure-floor search that follows.
struct CacheScan {
  bool done = false;         // slots 1..scan compared, none holds (T, P)
  const double* hit = nullptr;
  std::uint64_t same_t = 0;  // bit s - 1: slot s holds temperature T
  // With `done`: the cache's slot count, the slots compared and the fill mark of the row.
  int nslot = 0, scan = 0;
  unsigned char* top = nullptr;
};
inline CacheScan scan_result_cache(double T, double P, int ICODE, int ISPEC) {
  CacheScan r;
  if (ICODE < 2 || ICODE > 6 || !(T > 0.0) || !(P >= 0.0) || ISPEC < 1 || data::CUNTHM.IMODSS >= 2) return r;
  const KeptStates& k = kept();
  if (k.enabled && k.depth >= 1) return r;
  const auto& c = data::CSOL146;
  if (!c.HKFCT.allocated() || !c.HKFCP.allocated() || !c.HKFCV.allocated() || ISPEC > c.HKFCT.extent(1) ||
      c.HKFCT.extent(2) < 6)
    return r;
  const int nslot = std::min<int>(c.NCACHE, static_cast<int>(c.HKFCT.extent(3)));
  if (nslot <= 0) return r;
  unsigned char& top = filled_slots(c.HKFCT, ISPEC, ICODE);
  const int scan = std::min<int>(top, nslot);
  if (scan > 64) return r;
  const double* t = &c.HKFCT(ISPEC, ICODE, 1);
  const double* p = &c.HKFCP(ISPEC, ICODE, 1);
  const std::ptrdiff_t st = c.HKFCT.extent(1) * c.HKFCT.extent(2), sp = c.HKFCP.extent(1) * c.HKFCP.extent(2);
  for (int s = 0; s < scan; ++s) {
    if (t[s * st] != T) continue;
    if (p[s * sp] == P) {
      r.hit = &c.HKFCV(ISPEC, ICODE, s + 1);
      return r;
    }
    r.same_t |= std::uint64_t{1} << s;
  }
  r.done = true;
  r.nslot = nslot;
  r.scan = scan;
  r.top = &top;
  return r;
}

void evaluate_standard_state(double T, double P, int ICODE, int ISPEC, const CacheScan& pre);

}  // namespace

void QOHKFX(double T, double P, int ICODE, int ISPEC) {
  // Below code 2 only the reference constants of the work vector are set.
  if (ICODE < 2) {
    QOHKF(std::max(T, 5.0), P, ICODE);
    return;
  }
  const CacheScan pre = scan_result_cache(T, P, ICODE, ISPEC);
  if (pre.hit) {
    static constexpr int kResult[7] = {0, 0, 11, 12, 15, 14, 13};
    W(kResult[ICODE]) = *pre.hit;
    return;
  }
  evaluate_standard_state(T, P, ICODE, ISPEC, pre);
}

namespace {

// QOHKFX past the look-up above for a code from 2 on (PRE: what it found). PRE.done: slots
// 1..scan were compared with the cache as it still is, and none holds (T, P); the kept
// standard states are not in use then.
[[gnu::noinline]] void evaluate_standard_state(double T, double P, int ICODE, int ISPEC, const CacheScan& pre) {
  auto& u = data::CUNTHM;
  const double t = std::max(T, 5.0);
  static constexpr int kResult[7] = {0, 0, 11, 12, 15, 14, 13};
  const int res = ICODE <= 6 ? kResult[ICODE] : 0;
  // A result kept by an earlier solve of this model load at this state.
  const bool reuse = !pre.done && res != 0 && ISPEC >= 1 && u.IMODSS < 2 && kept_usable();
  if (reuse)
    if (const KeptState* s = kept_state(T, P, false); s && s->take(ISPEC, ICODE, W(res))) return;
  auto& c = data::CSOL146;
  int nslot = pre.nslot, scan = pre.scan;
  unsigned char* top = pre.top;
  if (!pre.done) {
    const bool cache = u.IMODSS < 2 && ICODE <= 6 && c.HKFCT.allocated() && c.HKFCP.allocated() &&
                       c.HKFCV.allocated() && ISPEC >= 1 && ISPEC <= c.HKFCT.extent(1) &&
                       c.HKFCT.extent(2) >= 6;
    nslot = cache ? std::min<int>(c.NCACHE, static_cast<int>(c.HKFCT.extent(3))) : 0;
    top = nslot > 0 ? &filled_slots(c.HKFCT, ISPEC, ICODE) : nullptr;
    // The slots that may hold this state: every one for a key not above 0, which an empty slot
    // may match.
    scan = nslot > 0 && T > 0.0 ? std::min<int>(*top, nslot) : nslot;
  }
  // The slots of (ISPEC, ICODE) of the three arrays: one slot apart is one (species, code)
  // plane of each array.
  struct Slots {
    double *t, *p, *v;
    std::ptrdiff_t st, sp, sv;
    double& key_t(int s) const { return t[(s - 1) * st]; }
    double& key_p(int s) const { return p[(s - 1) * sp]; }
    double& value(int s) const { return v[(s - 1) * sv]; }
  };
  const auto slots = [&]() {
    const auto plane = [](const auto& a) { return static_cast<std::ptrdiff_t>(a.extent(1) * a.extent(2)); };
    return nslot > 0 ? Slots{&c.HKFCT(ISPEC, ICODE, 1), &c.HKFCP(ISPEC, ICODE, 1), &c.HKFCV(ISPEC, ICODE, 1),
                             plane(c.HKFCT), plane(c.HKFCP), plane(c.HKFCV)}
                     : Slots{nullptr, nullptr, nullptr, 0, 0, 0};
  };
  // The keys match within 1e-16 relative, less than half the spacing of doubles: for a positive
  // temperature and a pressure not below 0 only the state itself matches, and the keys are
  // compared as they are.
  if (const Slots sl = slots(); T > 0.0 && P >= 0.0) {
    for (int s = 1; s <= scan && !pre.done; ++s)
      if (sl.key_t(s) == T && sl.key_p(s) == P) {
        W(res) = sl.value(s);
        return;
      }
  } else if (const int s = cache::find(nslot, T, P, 1e-16, [&sl](int s) { return sl.key_t(s); },
                                       [&sl](int s) { return sl.key_p(s); })) {
    W(res) = sl.value(s);
    return;
  }
  if (res == 0) return;
  const long near = cache::near_hits();

  // A special species of the mixed-solvent framework takes its own path for the codes it
  // serves; its results are cached as any other.
  bool done = false;
  const int special = mse_special_row(ISPEC);
  if (special > 0) done = mse_special_property(T, P, ICODE, ISPEC, special);

  // The equations are evaluated at a pressure raised to just above water's saturation pressure:
  // two pressures below that floor give the same evaluation. A cached result of this species
  // and code at the same temperature whose pressure rises to the same evaluation pressure is
  // that evaluation's value, and is taken (the special path and the liquid-density volumes,
  // which read the pressure itself, are left out).
  const double floor = std::max(0.001, 1.001 * 10.0 * QOPS(t));
  const double pf = std::max(P, floor);
  bool shared = false;
  if (!done && nslot > 0 && special == 0 && (ICODE != 2 || mse_column(ISPEC) < 1)) {
    const Slots sl = slots();
    const auto take = [&](int s) {
      if (sl.key_t(s) == T && std::max(sl.key_p(s), floor) == pf) {
        W(res) = sl.value(s);
        done = shared = true;
      }
    };
    if (pre.done) {
      // Only the slots the look-up found at temperature T, in slot order.
      for (std::uint64_t m = pre.same_t; m != 0 && !shared; m &= m - 1) take(std::countr_zero(m) + 1);
    } else {
      for (int s = 1; s <= scan && !shared; ++s) take(s);
    }
  }
  if (!done && ICODE == 2) {
    // The liquid-density equations first, where the species has them.
    const double v = liquid_volume(T, P, ISPEC);
    if (v > 0.0) {
      W(11) = v;
      done = true;
    }
  }
  if (!done) {
    double tlim = u.THKFMX;
    const auto& tmax = data::CSOL18.TMAXSP;
    if (tmax.allocated() && ISPEC >= 1 && ISPEC <= tmax.size() && tmax(ISPEC) > 273.0) tlim = tmax(ISPEC);
    if (t < 273.15)
      QOLOWT(t, pf);
    else if (t > tlim)
      QOHIGHT(t, pf, tlim);
    else
      QOHKF(t, pf, ICODE);
  }
  if (nslot > 0) {
    const Slots sl = slots();  // taken again: the arrays are the module's
    const int slot = cache::store_slot(nslot, scan, [&sl](int s) { return sl.key_t(s); }, [&sl](int to, int from) {
      sl.key_t(to) = sl.key_t(from);
      sl.key_p(to) = sl.key_p(from);
      sl.value(to) = sl.value(from);
    });
    *top = static_cast<unsigned char>(std::max<int>(*top, slot));
    sl.key_t(slot) = T;
    sl.key_p(slot) = P;
    sl.value(slot) = W(res);
    solve_memory::note_hkf_row(ISPEC, slot);
  }
  // Kept only when formed from values of this very state.
  if (reuse && !shared && cache::near_hits() == near) kept_state(T, P, true)->keep(ISPEC, ICODE, W(res));
}

}  // namespace

}  // namespace elec
