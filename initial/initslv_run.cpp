// The initialisation solver: activity cycles around a damped Newton iteration of the reduced
// problem, the phase decisions between them, the write-back of the estimate and the outer
// updates of pressure and temperature.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "engine/solve_memory.hpp"
#include "eos/eos.hpp"
#include "initial/estimate_shortcuts.hpp"
#include "initial/initial.hpp"
#include "initial/message_line.hpp"
#include "initial/initres_impl.hpp"
#include "numerics/kept_storage.hpp"
#include "numerics/lapack.hpp"
#include "phases/phases.hpp"
#include "services/files.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/strings.hpp"
#include "solver/solver.hpp"

namespace elec::initres {

bool pressure_step(double p0, double& alnfix, PressureBracket& b, double& p) {
  p = p0 * std::exp(alnfix);
  if (p <= 0.0) p = 0.75 * p0;
  p = std::min(p, 550.0);
  b.trial = p;
  if (std::fabs(p - p0) / p0 < 1e-4) return true;
  if (p > p0) b.plow = p0;
  else b.phigh = p0;
  const bool bounds = b.plow > 0.0 && b.phigh > b.plow;
  if (bounds && (p < b.plow || p > b.phigh)) p = 0.5 * (b.plow + b.phigh);
  if (p - p0 > 25.0) p = p0 + 25.0;
  if (p0 - p > 25.0) p = p0 - 25.0 > 0.0 ? p0 - 25.0 : 0.5 * p0;
  if (bounds && std::fabs(b.phigh - b.plow) / std::fabs(b.plow + b.phigh) <= 1e-5) alnfix = 0.0;
  return std::fabs(alnfix) <= 1e-5;
}

bool ph_step(PhSearch& s, double target, double ph, double& v, bool prescl) {
  ++s.n;
  const double err = target - ph;
  if (s.n == 1) {
    if (std::fabs(err) < 0.01) return true;
    s.ph0 = ph;
    s.v0 = v;
    v += s.first * s.sum0;
    return false;
  }
  if (std::fabs(err) < 1e-4 || s.n > s.limit) return true;
  const double dv = v - s.v0;
  if (std::fabs(dv) > (s.n == 2 ? 1e-14 : 1e-8)) s.slope = (ph - s.ph0) / dv;
  if (s.n == 2) {
    if (std::fabs(s.slope) > 1e-8) {
      s.step = std::min(std::fabs(err * 1.1 / s.slope), 0.005 * s.sum0);
      if (s.step < 2e-4 * s.sum0) s.step = 0.001 * s.sum0;
    } else {
      s.step = 0.005 * s.sum0;
    }
  }
  // The inflow just tried bounds the answer from below when more of it moves the pH towards
  // the target, from above otherwise.
  if (s.slope * err >= 0.0) s.lo = v, s.lo_set = true;
  else s.hi = v, s.hi_set = true;
  s.ph0 = ph;
  s.v0 = v;
  if (!s.hi_set) {
    v += prescl ? 0.5 : s.step;
    return false;
  }
  const double lo = s.lo_set ? s.lo : 0.0;
  if (s.lo_set && std::fabs(s.hi - lo) <= 1e-4 * std::fabs(s.hi + lo)) return true;
  double next = 0.5 * (lo + s.hi);
  if (std::fabs(s.slope) > 1e-8) {
    const double secant = v - (ph - target) * 0.85 / s.slope;
    if (secant > lo && secant < s.hi) next = secant;
  }
  v = next;
  return false;
}

std::vector<int> select_new_solids() {
  auto& w = data::CSOL139;
  std::vector<int> marked;
  for (int pick = 0; pick < 2; ++pick) {
    int best = 0;
    double bt = static_cast<double>(1.00005f);
    for (int s = 1; s <= data::CSOL2A.NU; ++s) {
      if (!numbered_solid(s) || w.IPPTIN(s) != 0) continue;
      if (w.SCTIN(s) > bt) bt = w.SCTIN(s), best = s;
    }
    if (best == 0) break;
    w.IPPTIN(best) = 2;
    marked.push_back(best);
  }
  return marked;
}

double step_factor(int n, const StepLimits& lim, double& limval) {
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  const int nunk = g.NUNKIN;
  double fact = 0.95;
  g.LIMNAM = "";
  auto dx = [&](int c) { return c >= 1 && c <= n ? w.DXIN(c) : 0.0; };
  // The limiting unknown is named by its species (with "AQO" for its second-liquid value); the
  // name is made only when the unknown limits the step.
  auto log_rule = [&](double u, double d, int s, bool second) {
    if (!(u > -92.10340371976183 && u < -0.01) || d == 0.0) return;
    auto name = [&] {
      std::string nm(base::trim_right(data::CSOL2J.VNAME(s).view()));
      if (second) nm += "AQO";
      return nm;
    };
    if (std::fabs(d) * fact / std::fabs(u) > lim.logrel) {
      fact = std::fabs(u) * lim.logrel / std::fabs(d);
      g.LIMNAM = name();
      limval = std::exp(u);
    }
    if (std::fabs(d * fact) > 10.0) {
      fact = 10.0 / std::fabs(d);
      g.LIMNAM = name();
      limval = std::exp(u);
    }
  };
  for (int k = 1; k <= nunk; ++k) {
    const int s = w.IUNSP(k);
    if (solid(s)) continue;
    log_rule(w.UNKIN(k), dx(k), s, false);
    const int k2 = g.I2LIQ > 0 ? w.IUNL2(k) : (g.I2LIQB > 0 ? data::CSOL150.IUNPR(k) : 0);
    if (k2 > 0) log_rule(w.UNKL2(k), dx(g.NCOLPH + k2), s, true);
  }
  // Water's mole fraction falls by at most 0.05 in one step.
  if (nunk >= 1 && w.IUNSP(1) == 1 && data::CSOL127.MSEFRAME < 1 && dx(1) != 0.0) {
    const double u1 = w.UNKIN(1);
    const double x = std::exp(u1);
    const double arg = u1 - fact * dx(1);
    const double xn = arg > 10.0 ? 22026.465794806718 : std::exp(arg);
    if (x - 0.05 > 0.05 && xn < x - 0.05) {
      fact = (u1 - std::log(x - 0.05)) / dx(1);
      g.LIMNAM = data::CSOL2J.VNAME(1).view();
      limval = x;
    }
  }
  const int cl = nunk + 1, cv = nunk + 2, co = g.NCOLPH + g.NUNK2 + 1;
  if (g.AMLIQ > 1e-59) {
    const double L = g.AMLIQ;
    if (g.AQFIX > 0.0) {
      if (std::fabs(dx(cl)) * fact > 0.1) {
        fact = 0.1 / std::fabs(dx(cl));
        g.LIMNAM = "aqueous moles";
        limval = L;
      }
    } else if (L > lim.amtlo && L < lim.amtup && fact * std::fabs(dx(cl)) / L > lim.rlim) {
      fact = lim.rlim * L / std::fabs(dx(cl));
      g.LIMNAM = "aqueous moles";
      limval = L / g.SCALIN;
    }
  }
  auto rel_rule = [&](double amt, double d, const char* name) {
    if (amt > lim.amtlo && amt < lim.amtup && fact * std::fabs(d) / amt > lim.rlim) {
      fact = lim.rlim * amt / std::fabs(d);
      g.LIMNAM = name;
      limval = amt / g.SCALIN;
    }
  };
  // With a fixed vapour amount the vapour column holds the log offset that stands for it, not an
  // amount, and the amount rule leaves its step alone. Held to a share of the vapour amount, a
  // log offset of order 1 could move by no more than a few millionths a step while the fixed
  // vapour is small, and never reached its value: water with 1 mol NaCl per 55.51 mol on the
  // Pitzer model at 90 C with 1e-4 mol vapour given and the pressure computed (started at
  // 1 atm) ran all its cycles to the Newton limit and ended with the residual test failed
  // (status 6), where without the rule the estimate finds 0.674 atm (the solve: 0.6698 atm).
  if (g.AMVAP > 1e-50 && g.VPFIX <= 0.0) rel_rule(g.AMVAP, dx(cv), "vapor moles");
  if (g.AMORG > 1e-50 && (g.I2LIQ > 0 || g.I2LIQB > 0)) rel_rule(g.AMORG, dx(co), "organic moles");
  return fact;
}

namespace {

constexpr double kMolal = 55.508250191225926;



// Where a decision sends the solver next.
enum class Next { Newton, Pass, Restart, Finish, Stop };

class Solver {
 public:
  Solver(int mode, double& tc, double& patm, base::ArrayRef<double, 1> vali, int& ierr)
      : MODE(mode), TC(tc), PATM(patm), VALI(vali), IERR(ierr), g(data::CENGIN), w(data::CSOL139),
        a(data::CSOL2A), e(data::CSOL2E) {}

  void run();

 private:
  KeptVector<double> xin_store_{0, 0.0}, prev_u_{0, 0.0}, prev_u2_{0, 0.0}, dense_{0, 0.0}, vali0_{0, 0.0};
  KeptVector<int> piv_{0, 0};
  const int MODE;
  double& TC;
  double& PATM;
  base::ArrayRef<double, 1> VALI;
  int& IERR;
  data::CENGIN_t& g;
  data::CSOL139_t& w;
  const data::CSOL2A_t& a;
  const data::CSOL2E_t& e;

  bool ipr = false, jdeb = false;
  bool prescl = false, prescl_entry = false;
  // The vapour was open to this run (neither excluded nor switched off at its entry), so that
  // a run that ends without one has looked for it.
  bool vapour_open = false;
  int pstage = 0;
  double tol = 1e-3;
  int itmax = 25, pass_threshold = 3, newton_limit = 120, act_limit = 100;
  double rlim = 0.2, rlim0 = 0.2, amtup = 10.0, amtlo = 1e-5, logrel = 0.5;
  int nsolls0 = 0, i2liq0 = 0, i2liqb0 = 0;
  // The second liquid of the distribution form was dropped without a finding on it (a vapour
  // added to a two-inflow feed, a pass that stuck): the rest of the run holds the liquids as one.
  bool l2_unweighed = false;
  std::vector<double>& xin_store = xin_store_.vec();
  base::ArrayRef<double, 1> XIN;
  std::vector<double>& prev_u = prev_u_.vec();
  std::vector<double>& prev_u2 = prev_u2_.vec();
  double prev_l = 0.0, prev_v = 0.0, prev_o = 0.0;
  std::vector<double>& dense = dense_.vec();
  std::vector<int>& piv = piv_.vec();

  int npass = 0, nact = 0, itn = 0;
  double maxchg = 0.0, resid = 0.0, stepm = 1.0, fact = 0.95, limval = 0.0, solids = 0.0;
  int nbound = 0, nvchk = 0, nschk = 0, nexcl = 0, nvsmall = 0, schk_taken_back = 0;
  bool converged = false;
  int ninflow = 0;
  double tot_ref = 0.0;
  // Outer updates.
  int ntpup = 0, nfloor = 0;
  PressureBracket bracket;
  double t_prev = 0.0, g_prev = 0.0;

  int prescl_flag() const { return prescl ? 1 : 0; }
  void line(const std::string& text) { initmsg::message_line(text); }
  // The state of the estimate, framed by empty lines: temperature, pressure and the phase
  // amounts in gram-moles (the vapour as the caller gives it).
  void state_block(double vapour_moles) {
    using namespace base;
    line("");
    line("  TEMP,   C      = " + fmt_F(TC, 10, 3));
    line("  PRESS,  ATM    = " + fmt_F(PATM, 10, 3));
    line("  LIQMOL, GMOLES = " + fmt_G(g.AMLIQ / g.SCALIN, 13, 5));
    line("  VAPOR,  GMOLES = " + fmt_G(vapour_moles, 13, 5));
    line("  2-LIQ,  GMOLES = " + fmt_G(g.AMORG / g.SCALIN, 13, 5));
    line("  SOLIDS, GMOLES = " + fmt_G(solids / g.SCALIN, 13, 5));
    line("");
  }
  void initres(int mode, int nact, int& st) { INITRES(mode, TC, PATM, XIN, prescl_flag(), nact, st); }
  bool fluid_unknown(int k) const { return !solid(w.IUNSP(k)); }

  void create_work();
  Next restart();
  Next activity_pass();
  Next newton();
  Next after_newton();
  Next close_cycle();
  Next post_cycle(bool from_periodic);
  Next vapour_check(bool& added);
  Next solids_step(bool from_periodic, bool& continue_newton);
  Next stuck();
  Next not_converged_key();
  Next finish();
  Next consolidate();
  Next write_back();
  Next outer_updates();
  Next pressure_update();
  Next temperature_update();
  Next one_component();
  Next pure_temperature_update();
  // Takes the temperature t (K) and starts a new pass from the written-back state.
  Next new_temperature(double t);
  Next volume_update();
  Next enthalpy_update();
  Next ph_update();
  // pH of the estimate from the hydrogen-ion unknown; false when the model has none.
  bool estimate_ph(double ln10, double& ph);
  // pH updates: the adjusted input species (0: none), the kind (7 by an adjusting stream, 8 by
  // a fixed pH variable), the target, the inflows at entry and the search.
  bool ph_ready = false;
  int ph_j = 0, ph_kind = 0, sp_h = 0, sp_h3o = 0;
  double ph_target = 0.0;
  std::vector<double>& vali0 = vali0_.vec();
  PhSearch ph_search;
  bool lever_done = false;
  int nhup = 0;
  double tlow = -50.0, thigh = 1500.0, h_prev = 0.0, th_prev = 0.0;
  bool tlow_set = false, thigh_set = false;
  // The phases of the states that set the window's ends: all liquid at the lower end, no liquid
  // at the upper end.
  bool tlow_liquid_only = false, thigh_vapour_only = false;
  // The window holds the jump of a single boiling inflow (outside the one-component mode, which
  // keeps its own window rules).
  bool jump_in_window() const {
    return g.IPURE < 1 && single_boiling_inflow() && tlow_set && thigh_set && tlow_liquid_only && thigh_vapour_only;
  }
  // ln S of the vapour check's last reading since the last restart that followed a converged
  // Newton solve (S: the sum of the vapour fractions in equilibrium with the liquid at TC and
  // PATM; the vapour forms where S exceeds 1): for a pass that ends all liquid the reading of its
  // final liquid, for one that brought the vapour in the reading that did. A solve that ran out
  // of iterations leaves a liquid whose unknowns do not describe it (pure water at a mole
  // fraction of 8), and its reading is passed over. Also the readings of the states that set
  // the window's ends.
  double pass_lns = 0.0, lns_low = 0.0, lns_high = 0.0;
  bool pass_lns_set = false, lns_low_set = false, lns_high_set = false;
  // The temperature (C) where ln S is 0, from two readings (T1, F1) and (T2, F2) of opposite
  // signs with ln S taken as linear in 1/T: for a single boiling inflow S is its vapour
  // pressure over PATM, whose logarithm is close to linear in 1/T (Clausius-Clapeyron).
  static double boiling_between(double t1, double f1, double t2, double f2) {
    const double u1 = 1.0 / (t1 + 273.15), u2 = 1.0 / (t2 + 273.15);
    return 1.0 / (u1 - f1 * (u2 - u1) / (f2 - f1)) - 273.15;
  }
  // The next trial temperature of a window that holds the jump. The secant of ln S over the
  // window's ends locates the boiling point, where halving the window would take about a dozen
  // restarts of the estimate to close it to 0.01 K. The trial is aimed kBoilingAim below it, so
  // that its state is all liquid and the split can follow there: a trial at or just above the
  // estimate's boiling point brings the vapour in at fixed temperature and pressure, where a
  // single component has no two-phase state, and the pass then runs hundreds of Newton
  // iterations before the liquid or the vapour is gone. The margin covers the vapour check's
  // readings within one pass, which differ by about 0.007 K (the activities move), and the
  // secant's own error, which grows with the product of the root's distances from the window's
  // ends (for water at 1 atm 0.04 K too high from 90 and 110 C, 0.005 K from 50 and 100 C).
  // Without readings at both ends of opposite signs, the window is halved.
  static constexpr double kBoilingAim = 0.02, kBoilingClosed = 0.05;
  double jump_trial() const {
    const double mid = 0.5 * (tlow + thigh);
    if (!(lns_low_set && lns_high_set && lns_low <= 0.0 && lns_high > 0.0)) return mid;
    const double tb = boiling_between(tlow, lns_low, thigh, lns_high);
    const double t = std::max(tb - kBoilingAim - 1e-3 * (tb - tlow) * (thigh - tb), tlow);
    return t < thigh ? t : mid;
  }
  double phase_property(int code);
  // The feed boils at one temperature: the one-component mode, or a single inflow that is one
  // of the vapour-phase species (the first NP input species) while the vapour may form. The
  // lever-rule split of the enthalpy update was given to the one-component mode alone, and no
  // step of the engine switches that mode on: pure water with an enthalpy between its liquid's
  // and its vapour's at the pressure never got the split, the update ended on either side of
  // the boiling point with one phase, and from the all-liquid side (the vapour then left out of
  // the solve's start) the Newton solve heated the liquid to 333.8 C at 1 atm before its
  // convergence check brought the vapour in, 21 to 49 iterations where a two-phase start takes
  // 3 to 6. The single boiling inflow takes the split as the one-component mode does.
  bool boils_at_one_temperature() const { return g.IPURE >= 1 || single_boiling_inflow(); }
  bool single_boiling_inflow() const {
    if (ninflow != 1 || g.INOVA >= 1) return false;
    for (int i = 1; i <= a.NI; ++i)
      if (VALI(i) > 1e-8) return i <= a.NP;
    return false;
  }
  // The outer update of the estimate is the enthalpy update: no phase amount is given, the
  // temperature is computed and the enthalpy is the target.
  bool enthalpy_sets_temperature() const {
    return !spec_phase_amount() && computed_var(data::CSETUP.IVT) &&
           (data::CTRA2A.IFLASH == 6 || fixed_var(data::CSETUP.NENPTR));
  }
  // The vapour check has made the state all vapour (a single boiling inflow above its boiling
  // point, see vapour_check): the next pass sets the problem up and finishes.
  bool vapour_state = false;
  // The temperature update of a given phase amount has started a pass of this run.
  bool temperature_moved = false;
  int nvup = 0;
  double dpure = 0.0, dpure_prev = 0.0;
  void end_block(bool full);
  // Within one run only the run itself writes the vectors it leaves for its callers: the
  // second liquid's amounts (SPXLQ2) and the saved start values (BSTSAV, BSTVAL), at species
  // numbers (1..NU) and, in BSTSAV, the state entries past MAXSPE. Once the run has cleared such
  // a vector whole, its later clears (with the estimate's shortcuts on) cover only those entries.
  bool second_cleared = false, saved_cleared = false;
  // Zeroes V whole, or (BOUNDED) its species entries and those from TAIL on (0: none).
  template <class A>
  void clear_run_vector(A& v, bool bounded, int tail = 0) {
    const int n = bounded ? std::min<int>(a.NU, v.size()) : v.size();
    for (int j = 1; j <= n; ++j) v(j) = 0.0;
    if (bounded && tail > 0)
      for (int j = tail; j <= v.size(); ++j) v(j) = 0.0;
  }
  // Zeroes the per-species second-liquid amounts (SPXLQ2) that the run leaves for its callers.
  void clear_second_liquid() {
    clear_run_vector(g.SPXLQ2, second_cleared && estimate_shortcuts::enabled());
    second_cleared = true;
  }
  void prescale_off(double watmin) {
    prescl = false;
    g.WATMIN = watmin;
    for (int j = 1; j <= data::CMSCLE.PRESCM.size(); ++j) data::CMSCLE.PRESCM(j) = 0.0;
    tol = 1e-4;
  }
  void copy_back() {
    for (int k = 1; k <= g.NUNKIN; ++k) {
      const int s = w.IUNSP(k);
      w.XSPEC(s) = w.UNKIN(k);
      if (g.I2LIQ > 0 || g.I2LIQB > 0) w.XLIQ2(s) = w.UNKL2(k);
    }
  }
  void swap_liquids_unknowns(bool all_gamma) {
    for (int k = 1; k <= g.NUNKIN; ++k) {
      const int s = w.IUNSP(k);
      if (s == 1 || e.IAQ(s) > 0 || e.IION(s) > 0) {
        w.UNKIN(k) = w.UNKL2(k);
        w.GAMLN1(s) = w.GAMLN2(s);
      }
    }
    if (all_gamma)
      for (int s = 1; s <= a.NU; ++s)
        if (s == 1 || e.IAQ(s) > 0 || e.IION(s) > 0) w.GAMLN1(s) = w.GAMLN2(s);
  }
  double solids_total() const {
    double s = 0.0;
    for (int k = 1; k <= g.NUNKIN; ++k)
      if (solid(w.IUNSP(k))) s += w.UNKIN(k);
    return s;
  }
  double water_fraction() const {
    return g.NUNKIN >= 1 && w.IUNSP(1) == 1 ? std::exp(std::clamp(w.UNKIN(1), -300.0, 300.0)) : 0.0;
  }
  bool spec_phase_amount() const {
    const int il = data::CSETUP.IVLIQM, iv = data::CSETUP.IVVAP, ivol = data::CSETUP.NVOLPT;
    if (g.AMLIQ < 1e-15 && g.AMORG < 1e-15 && g.ALNFIX >= 8.0) return false;
    return fixed_var(il) || fixed_var(iv) || fixed_var(ivol);
  }
};

void Solver::create_work() {
  const int n = std::max(g.NEQIN, 1);
  const int dim = std::max(n, g.NUNKIN + g.NUNK2 + 8) + 2;
  kept::create(w.RESIN, dim);
  // A Jacobian already at these extents needs only the rows an assembly wrote cleared
  // (clear_jacobian); made anew, it is all zeros.
  if (w.AJACIN.allocated() && w.AJACIN.extent(1) == dim && w.AJACIN.extent(2) == dim + 1) {
    clear_jacobian();
  } else {
    kept::create(w.AJACIN, dim, dim + 1);
    forget_jacobian_rows();
  }
  kept::create(w.DXIN, dim);
  dense.assign(static_cast<std::size_t>(dim) * static_cast<std::size_t>(dim), 0.0);
  piv.assign(static_cast<std::size_t>(dim), 0);
}

Next Solver::restart() {
  g.AMLIQ = g.AMVAP = g.AMORG = g.ALNFIX = g.AQFIX = g.VPFIX = 0.0;
  g.NUNKIN = g.NRXIN = g.NELEM = g.NEQIN = 0;
  g.ISOLON = 0;
  for (int s = 1; s <= a.NU; ++s)
    if (e.ISOL(s) > 0) g.ISOLON = 1;
  zero_species(w.GAMLN1);
  zero_species(w.GAMLN2);
  npass = 0;
  maxchg = 0.0;
  solids = 0.0;
  nexcl = nschk = schk_taken_back = 0;
  pass_lns_set = false;
  vapour_state = false;

  double sum = 0.0;
  ninflow = 0;
  for (int i = 1; i <= a.NI; ++i) {
    sum += VALI(i);
    if (VALI(i) > 1e-8) ++ninflow;
  }
  g.SCALIN = sum > 0.0 ? 10.0 / sum : 1.0;
  tot_ref = 0.0;
  for (int i = 1; i <= a.NI; ++i) {
    XIN(i) = g.SCALIN * VALI(i);
    tot_ref += XIN(i) + g.SCALIN * data::CTRA2A.PPTVAL(i);
  }

  const auto& av = data::CSOL3L.AV;
  auto value = [&](int v) {
    const auto& kv = data::CSOL3L.KV;
    if (v < 1 || v > kv.extent(2)) return 0.0;
    const int at = kv(8, v);
    return at >= 1 && at <= av.size() ? av(at) : 0.0;
  };
  const auto& amv = data::CSOL5D.ISPAMV;
  if (MODE == 1 && g.IKEYMBG >= 1) {
    if (g.IPURE >= 1) return Next::Stop;
    g.AMLIQ = value(data::CSETUP.IVLIQM) * g.SCALIN;
    g.AMVAP = value(data::CSETUP.IVVAP) * g.SCALIN;
    for (int s = 1; s <= a.NU; ++s) {
      const double v = s <= amv.size() ? value(amv(s)) : 0.0;
      if (liquid(s)) w.XSPEC(s) = v * g.AMLIQ;
      else if (vapour(s)) w.XSPEC(s) = g.AMVAP > 0.0 ? v * g.AMVAP : 0.0;
      else w.XSPEC(s) = v * g.SCALIN;
      w.IPRESN(s) = w.XSPEC(s) > 1e-300 ? 1 : 0;
    }
    // No liquid, a vapour and solids: the solve's own state stands and the estimate returns
    // untouched (status 0). The solids are summed from the amounts just taken from the value
    // vector: the reduced problem has no unknowns yet at this point.
    double solid_amount = 0.0;
    for (int s = 1; s <= a.NU; ++s)
      if (solid(s)) solid_amount += w.XSPEC(s);
    if (g.AMLIQ <= 0.0 && g.AMVAP > 0.0 && solid_amount > 0.0) {
      IERR = 0;
      return Next::Stop;
    }
  }
  if (g.I2LIQ > 0 && g.AMLIQ > 0.0) {
    double l0 = 0.0;
    for (int s = 1; s <= a.NU; ++s)
      if (liquid(s)) l0 += w.XSPEC(s);
    int st = 0;
    // The split's material rows balance the inflows it is handed, over the liquid species alone:
    // it is handed the inflows that make up the liquid's own material totals, not the whole
    // feed, part of which sits in the vapour and the solids.
    std::vector<double> totals(static_cast<std::size_t>(std::max(data::CSOLRD.NMATL, 1)), 0.0);
    std::vector<double> liquid_in(static_cast<std::size_t>(std::max(a.NI, 1)), 0.0);
    const base::ArrayRef<double, 1> tot(totals.data(), static_cast<base::idx>(totals.size()));
    const base::ArrayRef<double, 1> lin(liquid_in.data(), static_cast<base::idx>(liquid_in.size()));
    int lp = 0;
    STRMBL(7, w.XSPEC.ref(), tot, lp);
    STRMBL(11, lin, tot, lp);
    LAP2BX(lin, w.XSPEC.ref(), w.XLIQ2.ref(), st);
    double l1 = 0.0, l2 = 0.0;
    for (int s = 1; s <= a.NU; ++s)
      if (liquid(s)) l1 += w.XSPEC(s), l2 += w.XLIQ2(s);
    g.AMLIQ = l1;
    g.AMORG = l2;
    if (g.AMORG <= 0.0 || st > 0) g.I2LIQ = 0;
    const double f = l1 + l2 > 0.0 ? l0 / (l1 + l2) : 1.0;
    for (int s = 1; s <= a.NU; ++s)
      if (liquid(s)) {
        w.XSPEC(s) *= f;
        if (g.I2LIQ > 0) w.XLIQ2(s) *= f;
      }
    // The split leaves the vapour species without their amounts: in MODE 1 they take them from
    // the value vector again, as above.
    if (MODE == 1 && g.AMVAP > 0.0)
      for (int s = 1; s <= a.NU; ++s)
        if (vapour(s)) w.XSPEC(s) = (s <= amv.size() ? value(amv(s)) : 0.0) * g.AMVAP;
  }

  int st = 0;
  initres(0, g.IKEYMBG >= 1 ? -1 : 0, st);
  // Unknowns from the start amounts; a vapour species without an amount keeps the set-up's start.
  for (int k = 1; k <= g.NUNKIN; ++k) {
    const int s = w.IUNSP(k);
    if (liquid(s) && g.AMLIQ > 0.0) {
      const double x = w.XSPEC(s) / g.AMLIQ;
      w.UNKIN(k) = x > 0.0 ? std::log(x) : -300.0;
    } else if (vapour(s) && g.AMVAP > 0.0 && w.XSPEC(s) > 0.0) {
      w.UNKIN(k) = std::log(w.XSPEC(s) / g.AMVAP);
    }
    if (g.AMORG > 0.0 && (g.I2LIQ > 0 || g.I2LIQB > 0) && w.XLIQ2(s) > 0.0)
      w.UNKL2(k) = std::log(w.XLIQ2(s) / g.AMORG);
  }
  if (g.AMLIQ > 0.0) initres(4, -1, st);
  if (g.AMORG > 0.0) initres(5, -1, st);
  copy_back();
  nact = 0;
  return Next::Pass;
}

Next Solver::activity_pass() {
  int st = 0;
  if (g.IPURE == 1) {
    // One-component start: the set-up sees the whole total as vapour, so that both forms of
    // each input species are unknowns.
    g.AMLIQ = 0.0;
    g.AMVAP = 0.0;
    for (int i = 1; i <= a.NI; ++i) g.AMVAP += XIN(i);
    initres(0, nact, st);
    if (st >= 1) {
      IERR = st;
      end_block(false);
      return Next::Stop;
    }
    return one_component();
  }
  initres(0, nact, st);
  IERR = 0;
  if (g.AMLIQ <= 0.0) {
    resid = 0.0;
    return finish();
  }
  if (st >= 1) {
    IERR = st;
    end_block(false);
    return Next::Stop;
  }
  // An all-vapour state of one component: the vapour's composition is the feed's, and the
  // liquid has nothing left to iterate.
  if (vapour_state) {
    vapour_state = false;
    resid = 0.0;
    return finish();
  }
  create_work();
  stepm = 1.0;
  itn = 0;
  return Next::Newton;
}

Next Solver::stuck() {
  const bool vap = g.AMVAP > 0.0;
  if (npass <= pass_threshold && !vap) return close_cycle();
  if (g.I2LIQ == 0 && g.I2LIQB > 0 && g.AMORG > 0.0) {
    g.I2LIQB = 0;
    return Next::Restart;
  }
  if (g.I2LIQ > 0 && g.AMORG > 0.0) {
    g.I2LIQ = 0;
    l2_unweighed = true;
    if (g.AMLIQ < 1e-10 * g.AMORG && data::CSOL127.MSEFRAME == 1) {
      swap_liquids_unknowns(false);
      rlim = 0.1;
      amtlo = 1e-12;
      if (g.IKEYMBG < 1) {
        g.AMLIQ = g.AMORG;
        g.AMORG = 0.0;
        copy_back();
        return Next::Pass;
      }
    }
    return Next::Restart;
  }
  if (prescl) {
    prescale_off(static_cast<double>(0.9f));
    return Next::Restart;
  }
  if (g.IKEYMBG < 1 || nact >= 5) {
    IERR = 8;
    end_block(false);
    return Next::Stop;
  }
  return Next::Newton;  // the step is applied as computed
}

Next Solver::newton() {
  const int nunk = g.NUNKIN;
  for (;;) {
    ++itn;
    // Modes 1-2 are the two-liquid checks: a run that has lost either liquid, or carries no
    // second liquid, has answered the check (no second liquid here) and ends with status 1 at
    // once, without the end block, so that the check goes on to its other tests. Going on, such
    // a run wrote its estimate and raised the phase findings of a run that stands (estimate
    // current, no vapour to look for) for the solves after it.
    if ((MODE == 1 || MODE == 2) && (g.AMLIQ <= 0.0 || g.AMORG <= 0.0)) {
      IERR = 1;
      return Next::Stop;
    }
    if (itn > newton_limit) {
      converged = false;
      return after_newton();
    }
    int st = 0;
    if (nact >= 0 && g.IKEYMBG >= 1 && itn % 15 == 0 && itn > 6 && itn < 104) {
      if (g.AMLIQ > 0.0) initres(4, nact, st);
      if (g.AMORG > 0.0) initres(5, nact, st);
    }
    clear_jacobian();
    initres(1, nact, st);
    const int n = g.NEQIN;
    if (n > w.RESIN.size() || n < 1) {
      IERR = 7;
      end_block(false);
      return Next::Stop;
    }
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
      w.DXIN(i) = w.RESIN(i);
      sum += std::fabs(w.RESIN(i));
    }
    resid = sum / n;
    solids = solids_total();
    if (ipr) {
      using namespace base;
      line(fmt_I(itn, 4) + fmt_I(nact, 4) + fmt_G(resid, 13, 5) + fmt_G(g.AMLIQ / g.SCALIN, 13, 5) +
           fmt_G(g.AMVAP / g.SCALIN, 13, 5) + fmt_G(g.AMORG / g.SCALIN, 13, 5) +
           fmt_G(solids / g.SCALIN, 13, 5) + fmt_G(fact, 13, 5) + fmt_X(3) +
           std::string(g.LIMNAM.view()) + fmt_G(limval, 13, 6));
    }
    if (resid < static_cast<double>(1e-6f) || stepm < 1e-10) {
      converged = true;
      return after_newton();
    }
    // Factorisation of the transposed copy; the difference Jacobian once when it fails.
    int info = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int lda = n;
      // dense(r, c) = AJACIN(c, r): each column of the copy is a row of the Jacobian.
      const double* const jac = w.AJACIN.data();
      const std::size_t ld = static_cast<std::size_t>(w.AJACIN.extent(1));
      double* col = dense.data();
      for (int c = 0; c < n; ++c, col += lda) {
        const double* from = jac + c;
        for (int r = 0; r < n; ++r, from += ld) col[r] = *from;
      }
      DGETRF(n, n, dense.data(), lda, piv.data(), info);
      const bool failed = info != 0 || piv[static_cast<std::size_t>(n - 1)] == 0;
      if (!failed) break;
      if (attempt == 1) {
        IERR = 7;
        end_block(false);
        return Next::Stop;
      }
      PERTSLV(TC, PATM, XIN, prescl_flag(), nact);
    }
    DGETRS('T', n, 1, dense.data(), n, piv.data(), &w.DXIN(1), n, info);
    double steps = 0.0;
    for (int i = 1; i <= n; ++i) steps += std::fabs(w.DXIN(i));
    stepm = steps / n;
    if ((data::CENGIN.IABORT & 1) != 0) {
      g.IERRMD = 54;
      return Next::Stop;
    }

    // Step factor.
    auto dx = [&](int c) { return c >= 1 && c <= n ? w.DXIN(c) : 0.0; };
    fact = step_factor(n, StepLimits{rlim, amtlo, amtup, logrel}, limval);
    const int cl = nunk + 1, cv = nunk + 2, co = g.NCOLPH + g.NUNK2 + 1;

    if (itn > 20 && fact < 1e-16 && resid > 2.0) {
      const Next nx = stuck();
      if (nx != Next::Newton) return nx;
    }

    // Update.
    for (int k = 1; k <= nunk; ++k) {
      const int s = w.IUNSP(k);
      if (solid(s)) {
        const double u = w.UNKIN(k), d = dx(k);
        if (u < 1e-300 && d > 0.0) {
          w.UNKIN(k) = 1e-300;
        } else {
          const double nu = u - fact * d;
          w.UNKIN(k) = nu < 0.0 ? 0.1 * u : nu;
        }
      } else {
        w.UNKIN(k) = std::clamp(w.UNKIN(k) - fact * dx(k), -2000.0, 3.0);
      }
      const int k2 = g.I2LIQ > 0 ? w.IUNL2(k) : (g.I2LIQB > 0 ? data::CSOL150.IUNPR(k) : 0);
      if (k2 > 0) {
        if (itn <= 4 && w.UNKL2(k) < -2000.0) w.UNKL2(k) = -2000.0;
        w.UNKL2(k) -= fact * dx(g.NCOLPH + k2);
        if (g.AMORG > 2e-10) w.UNKL2(k) = std::min(0.0, w.UNKL2(k));
      }
    }
    auto amount_update = [&](double& amt, double d, double cap) {
      const double nv = amt - fact * d;
      if (nv <= 0.0) amt = std::max(0.5 * amt, 1e-25);
      else amt = std::min(nv, cap);
      amt = std::max(amt, 1e-100);
    };
    if (g.AQFIX > 0.0) g.ALNFIX -= fact * dx(cl);
    else amount_update(g.AMLIQ, dx(cl), 25.0);
    if (g.AMORG > 0.0 && (g.I2LIQ > 0 || g.I2LIQB > 0)) amount_update(g.AMORG, dx(co), 25.0);
    if (g.AMVAP > 0.0) {
      if (g.VPFIX > 0.0) {
        g.ALNFIX -= fact * dx(cv);
      } else {
        const double nv = g.AMVAP - fact * dx(cv);
        if (nv < 0.0) {
          g.AMVAP *= 0.5;
          const auto& h = data::CSOL3H;
          const int iv = data::CSETUP.IVVAP;
          const bool spec_pos = iv >= 1 && iv <= h.FIXVAL.size() && fixed_var(iv) && h.FIXVAL(iv) > 0.0;
          if (!spec_pos && g.AMVAP <= 1e-50 && itn > 30) {
            itn = newton_limit;
            if (g.AMLIQ >= 1e-10 && g.AMORG >= 1e-10) g.AMVAP = 0.0;
          }
        } else {
          g.AMVAP = std::min(nv, 10.0);
        }
      }
    }

    // Periodic solid checks and the exclusion of vanishing solids.
    bool ran_solids_step = false;
    if (!prescl && g.NSOLLS >= 0 && pstage == 0 && nact >= 2 &&
        ((nschk == 0 && itn % 10 == 0) || (nschk == 1 && itn % 30 == 0))) {
      ++nschk;
      int with_unknown = 0, above = 0;
      for (int k = 1; k <= nunk; ++k)
        if (numbered_solid(w.IUNSP(k))) {
          ++with_unknown;
          if (w.UNKIN(k) > 1e-10) ++above;
        }
      bool run_step = with_unknown > 0 && above < 2;
      if (with_unknown == 0) {
        if (schk_taken_back == 0) {
          --nschk;
          schk_taken_back = 1;
        } else {
          run_step = true;
        }
      }
      if (run_step) {
        bool cont = false;
        const Next nx = solids_step(true, cont);
        if (!cont) return nx;
        ran_solids_step = true;
      }
    }
    // With the liquid amount fixed the solids are checked more often: the first three times at
    // every 10th iteration, twice more only while the water is diluted (fraction below 0.9)
    // and no solid is near saturation.
    if (!ran_solids_step && g.AQFIX > 0.0 && itn % 10 == 0 && g.NSOLLS >= 0 && pstage == 0 && nschk < 5) {
      bool due = nschk < 3;
      if (!due) {
        due = g.NUNKIN >= 1 && w.IUNSP(1) == 1 && water_fraction() < 0.9;
        for (int s = 1; s <= a.NU && s <= w.SCTIN.size() && due; ++s) due = w.SCTIN(s) < 0.999;
      }
      if (due) {
        ++nschk;
        bool cont = false;
        const Next nx = solids_step(true, cont);
        if (!cont) return nx;
      }
    }
    if (itn >= 9 && nexcl < 21) {
      bool excluded = false;
      for (int k = 1; k <= nunk; ++k) {
        const int s = w.IUNSP(k);
        if (!solid(s) || w.IPPTIN(s) == 3) continue;
        if (!(w.UNKIN(k) < static_cast<double>(1e-30f) && dx(k) > 0.0)) continue;
        if (data::CSOL2J.VNAME(s) == "SULFURELPPT" &&
            !(data::CSOL127.MSEFRAME == 1 && data::CSOLRD.VERMSEPUB >= 9.299))
          continue;
        w.IPPTIN(s) = 0;
        w.UNKIN(k) = 0.0;
        excluded = true;
      }
      if (excluded) {
        copy_back();
        ++nexcl;
        return Next::Pass;
      }
    }
  }
}

Next Solver::not_converged_key() {
  const double L = g.AMLIQ, O = g.AMORG, V = g.AMVAP;
  if (g.I2LIQ > 0) {
    if (O <= 1e-16 || L <= 1e-16 || (L + O) / (L + O + V) < 1e-4) {
      ++nbound;
      if (ipr) line(" Number of boundings = " + base::fmt_I(nbound, 5));
      if (nbound >= 11) {
        g.I2LIQ = 0;
        g.AMORG = 0.0;
        return Next::Restart;
      }
    } else {
      nbound = 0;
    }
    if ((O <= 2e-10 || L < 2e-10) && fact < 1e-6) {
      if (ipr) line(" Removed 2nd liquid");
      g.I2LIQ = 0;
      g.AMORG = 0.0;
      return Next::Pass;
    }
  } else if (data::CSOL127.MSEFRAME >= 1 && L + O < 4e-10 && fact < 1e-6) {
    if (ipr) line(" All Vapor");
    g.IALLVP = 1;
    g.AMLIQ = g.AMORG = 0.0;
    return Next::Finish;
  }
  if (fact < 1e-12 && data::CSOL127.MSEFRAME >= 1) {
    if (g.I2LIQ > 0 && O > 0.0) {
      if (ipr) line(" removed 2nd liquid");
      g.I2LIQ = 0;
      g.AMORG = 0.0;
      return Next::Pass;
    }
    if (g.I2LIQ == 0 && L < 1e-6) {
      if (ipr) line(" removed liq --All Vapor");
      g.IALLVP = 1;
      g.AMLIQ = g.AMORG = 0.0;
      return Next::Finish;
    }
  }
  if (g.I2LIQ > 0) {
    bool same = true;
    for (int k = 1; k <= g.NUNKIN && same; ++k) same = std::fabs(w.DISTLN(w.IUNSP(k))) <= 2.3;
    if (same) {
      if (ipr) line(" Activity coef are the same in both liq phases");
      g.I2LIQ = 0;
      g.AMORG = 0.0;
      return Next::Restart;
    }
  }
  return Next::Newton;  // nothing decided
}

Next Solver::after_newton() {
  if (converged && npass > itmax) return finish();
  if (!converged && g.IKEYMBG >= 1) {
    const Next nx = not_converged_key();
    if (nx == Next::Finish) return finish();
    if (nx != Next::Newton) return nx;
  }
  // All solid.
  if (nact >= 21 && g.AMLIQ <= 1e-12 && g.AMORG <= 1e-12 && g.AMVAP < 1e-12 && solids > 0.0) {
    newton_limit = act_limit = 30;
    if (resid < 1e-5) {
      g.AMLIQ = g.AMORG = 0.0;
      resid = 0.0;
      return finish();
    }
  }
  // Residual failure.
  if (resid > 10.5 && npass > pass_threshold) {
    const double fluid = g.AMLIQ + g.AMORG + g.AMVAP;
    if (g.I2LIQB > 0 && g.AMORG <= 1e-8 * fluid) {
      g.I2LIQB = 0;
      return Next::Restart;
    }
    if (!prescl) {
      IERR = 6;
      return finish();
    }
    prescale_off(0.9);
    return Next::Restart;
  }
  // Small vapour.
  if (g.AMVAP > 0.0 && g.AMVAP <= 1e-8 && g.VPFIX <= 0.0) {
    if (++nvsmall >= 9) {
      g.AMVAP = 0.0;
      nvsmall = 0;
    }
  }
  // Largest change since the previous activity update.
  const int nunk = g.NUNKIN;
  double mc = 0.0;
  // What changed most: a species (named only when the line is written) or a phase amount.
  int what_s = 0;
  std::string_view what;
  // The previous values are read and written at unknown numbers only (1..NUNKIN); entries not
  // written yet read 0.
  const auto need = static_cast<std::size_t>(std::max(nunk, 0)) + 1;
  if (prev_u.size() < need) prev_u.resize(need, 0.0);
  if (prev_u2.size() < need) prev_u2.resize(need, 0.0);
  auto change = [](double now, double before) {
    return std::fabs(now) > 0.01 ? std::fabs((now - before) / now) : std::fabs(now - before);
  };
  for (int k = 1; k <= nunk; ++k) {
    const double c = change(w.UNKIN(k), prev_u[static_cast<std::size_t>(k)]);
    if (c > mc) {
      mc = c;
      what_s = w.IUNSP(k);
    }
  }
  bool second_species = false;
  if (g.AMORG > 1e-16 && (g.I2LIQ > 0 || g.I2LIQB > 0))
    for (int k = 1; k <= nunk; ++k) {
      const double c = change(w.UNKL2(k), prev_u2[static_cast<std::size_t>(k)]);
      if (c > mc) {
        mc = c;
        second_species = true;
        what_s = w.IUNSP(k);
      }
    }
  auto rel = [](double now, double before) { return now != 0.0 ? std::fabs((now - before) / now) : std::fabs(before); };
  if (rel(g.AMVAP, prev_v) > mc) mc = rel(g.AMVAP, prev_v), what_s = 0, what = "VAPOR MOLES", second_species = false;
  if (rel(g.AMLIQ, prev_l) > mc) mc = rel(g.AMLIQ, prev_l), what_s = 0, what = "LIQUID MOLES", second_species = false;
  if (rel(g.AMORG, prev_o) > mc) mc = rel(g.AMORG, prev_o), what_s = 0, what = "ORGANIC MOLES", second_species = false;
  maxchg = mc;
  for (int k = 1; k <= nunk; ++k) {
    prev_u[static_cast<std::size_t>(k)] = w.UNKIN(k);
    prev_u2[static_cast<std::size_t>(k)] = w.UNKL2(k);
  }
  prev_v = g.AMVAP;
  prev_l = g.AMLIQ;
  prev_o = g.AMORG;
  if (ipr)
    line(" " + std::string(second_species ? "MAX CHG 2-LIQ SPECIES=" : "MAX CHG=") + base::fmt_G(maxchg, 13, 5) +
         "  " + std::string(what_s > 0 ? base::trim_right(data::CSOL2J.VNAME(what_s).view()) : what));
  if (ipr && jdeb) {
    using namespace base;
    state_block(g.AMVAP / g.SCALIN);
    line("Name         X - aqueous X - organix   Act - aqu   Act - org  K - org/aqu Y - vapor  ");
    double sx = 0.0, sx2 = 0.0, sy = 0.0;
    for (int k = 1; k <= nunk; ++k) {
      const int s = w.IUNSP(k);
      const std::string nm = fmt_A(data::CSOL2J.VNAME(s).view(), 12);
      const double u = std::clamp(w.UNKIN(k), -300.0, 300.0);
      if (vapour(s)) {
        sy += std::exp(u);
        line(nm + fmt_E(0, 12, 4) + fmt_E(0, 12, 4) + fmt_E(std::exp(w.GAMLN1(s)), 12, 4) + fmt_E(0, 12, 4) +
             fmt_E(0, 12, 4) + fmt_E(std::exp(u), 12, 4));
      } else if (solid(s)) {
        line(nm + fmt_E(w.UNKIN(k) / g.SCALIN, 12, 4) + fmt_E(0, 12, 4) + fmt_E(0, 12, 4) + fmt_E(0, 12, 4) +
             fmt_E(0, 12, 4) + fmt_E(0, 12, 4));
      } else {
        const double x2 = g.AMORG > 0.0 ? std::exp(std::clamp(w.UNKL2(k), -300.0, 300.0)) : 0.0;
        sx += std::exp(u);
        sx2 += x2;
        line(nm + fmt_E(std::exp(u), 12, 4) + fmt_E(x2, 12, 4) + fmt_E(std::exp(w.GAMLN1(s)), 12, 4) +
             fmt_E(std::exp(w.GAMLN2(s)), 12, 4) + fmt_E(std::exp(w.DISTLN(s)), 12, 4) + fmt_E(0, 12, 4));
      }
    }
    line("Sum x       " + fmt_E(sx, 12, 4) + fmt_E(sx2, 12, 4) + fmt_E(0, 12, 4) + fmt_E(0, 12, 4) +
         fmt_E(0, 12, 4) + fmt_E(sy, 12, 4));
  }

  // Activity update.
  if (resid > 5.0 && nact >= 3) return close_cycle();
  if (data::CSOL127.MSEFRAME < 1) {
    if (nunk < 1 || w.IUNSP(1) != 1) return close_cycle();
    if (water_fraction() < 0.25 && nact >= 11) return close_cycle();
  }
  int st = 0;
  initres(4, nact, st);
  if (g.I2LIQ > 0 || g.I2LIQB > 0) initres(5, nact, st);
  copy_back();

  // The check inside a pass is the first one of the call only. It runs with a second liquid
  // carried in pairs (I2LIQB) too: counting that liquid as the check made leaves the vapour to the
  // check after a cycle, which misses it just above the point where the two liquids boil together
  // (water and n-hexane at 63 C, 1 atm, where the three-phase point is 61.6 C), and the Newton
  // solve then ends with two liquids and no vapour. A vapour added below that point is dropped by
  // the Newton solve's phase check.
  if (g.AMVAP <= 0.0 && nact >= 1 && nvchk == 0) {
    bool added = false;
    const Next nx = vapour_check(added);
    if (nx == Next::Stop) return nx;
    if (added) {
      ++nact;
      return Next::Pass;
    }
  }
  ++nact;
  if (itn < 5) return Next::Newton;  // the iteration goes on with the new activities
  if (nact < act_limit && (maxchg > tol || nact < 3)) return Next::Pass;
  return close_cycle();
}

Next Solver::close_cycle() {
  ++npass;
  if (npass > itmax) {
    if (!prescl) return finish();
    prescale_off(0.9);
    return Next::Restart;
  }
  nact = 0;
  return post_cycle(false);
}

Next Solver::vapour_check(bool& added) {
  added = false;
  if (data::CSETUP.VELIM > 0.0 || g.INOVA >= 1) return Next::Newton;
  // The vapour that the phase-amount estimator supplies (its amount in VAPOR, its composition in
  // YVAL) is not taken over in the passes that the temperature update of a given phase amount
  // starts. Its write-back sets VAPOR again for them; taken over there, the estimator's
  // composition replaced the one each pass had solved at the temperature it moved to, and the
  // last write-back handed it back unsolved. Water 2 mol with n-hexane 5 mol at its bubble
  // temperature, 40 atm: the estimate left a vapour of 0.08 % water at 479.7 K where the answer's
  // holds 35 %, and the solve from it took 1,230 Newton iterations.
  if (g.I2LIQB == 1 && data::CSETUP.VAPOR > 0.0 && !temperature_moved) {
    double sy = 0.0;
    for (int j = 1; j <= a.NP; ++j) sy += data::CSOL3E.YVAL(j);
    if (sy > 0.0) {
      g.AMVAP = data::CSETUP.VAPOR * g.SCALIN;
      for (int k = 1; k <= g.NUNKIN; ++k) {
        const int s = w.IUNSP(k);
        if (vapour(s) && s - 1 <= data::CSOL3E.YVAL.size() && data::CSOL3E.YVAL(s - 1) > 0.0)
          w.UNKIN(k) = std::log(data::CSOL3E.YVAL(s - 1) / sy);
      }
      data::CSETUP.VAPOR = 0.0;
    }
  }
  if (g.AMVAP <= 0.0) {
    int st = 0;
    initres(2, nact, st);
    if (st == 7) {
      IERR = 17;
      return Next::Stop;
    }
    double S = 0.0;
    for (int j = 2; j <= a.NP + 1; ++j) S += w.XVAPIN(j);
    if (S > 0.0 && converged) {
      pass_lns = std::log(S);
      pass_lns_set = true;
    }
    const bool first = nvchk == 0 && !(data::CSETUP.VELIM > 0.0 || g.INOVA >= 1 || g.I2LIQB >= 1);
    ++nvchk;
    bool add;
    if (first) add = S >= (g.IKEYMBG >= 1 ? 90.0 : 50.0);
    else add = S > 1.0 || g.VPFIX > 0.0 || g.AQFIX > 0.0;
    // The vapour estimate turned the species vector into the mole fractions of the unknowns
    // (INITRES writes the amounts before every evaluation), while the next activity pass's
    // set-up takes that vector as the log mole fractions it starts from. Left so, a check that
    // adds no vapour started the next pass from x in place of ln x: water at a mole fraction
    // of e, each ion at ln x of about 0; the pass then ran into its 120-iteration limit with the
    // water fraction falling 0.05 a step, and the passes after it hundreds more, before the
    // estimate got back (function 12 on pure water from 50 C to a liquid at 60 C, 1 atm, on
    // h2o-nacl-pitzer: about 900 Newton iterations of the estimate, 120 now). The vector is put
    // back to the unknowns, as after every other step that leads to a new pass.
    if (!add) {
      copy_back();
      return Next::Newton;
    }
    double newv = 1e-5 * g.AMLIQ;
    std::vector<double> y(static_cast<std::size_t>(a.NU) + 1, 0.0);
    for (int j = 2; j <= a.NP + 1; ++j) y[static_cast<std::size_t>(j)] = w.XVAPIN(j);
    if (g.IKEYMBG >= 1) {
      std::vector<double> kv(static_cast<std::size_t>(std::max(a.NP, 1)) + 1, 0.0);
      for (int m = 1; m <= a.NP; ++m) {
        const int liq = m == 1 ? 1 : a.NP + m;
        const int k = liq <= a.NU ? w.ISPUN(liq) : 0;
        kv[static_cast<std::size_t>(m)] = k > 0 ? w.XVAPIN(m + 1) / std::exp(w.UNKIN(k)) : 0.0;
      }
      double L = g.AMLIQ, O = g.AMORG, V = 0.0;
      int ierr = 0;
      // NEWCOMP reads log mole fractions; the vapour estimate above left the mole fractions
      // themselves in the species vectors, whose exp then made every split start from a wrong
      // liquid (water at exp(0.98) where its unknown stood at -0.018) and end with a negative
      // phase amount. The unknowns go back into the vectors first.
      copy_back();
      std::vector<double> ys(static_cast<std::size_t>(a.NU) + 1, 0.0);
      NEWCOMP(a.NU, a.NP, w.XSPEC.ref(), w.XLIQ2.ref(), base::ArrayRef<double, 1>(ys.data() + 1, a.NU),
              base::ArrayRef<double, 1>(kv.data() + 1, std::max(a.NP, 1)), w.DISTLN.ref(), L, O, V, ierr);
      if (ipr) {
        using namespace base;
        // The amounts from column 30, the vapour on the status line; an empty line closes.
        std::string first = "  Add vapor phase  ierr=" + fmt_I(ierr, 2);
        first.resize(29, ' ');
        line(first + "  vapor  =" + fmt_G(V / g.SCALIN, 13, 5));
        line(std::string(29, ' ') + "  Aqueous=" + fmt_G(L / g.SCALIN, 13, 5));
        line(std::string(29, ' ') + "  organic=" + fmt_G(O / g.SCALIN, 13, 5));
        line("");
      }
      // The composition is NEWCOMP's whatever its status (a failed split still gives the
      // distribution of its last vapour amount); only a composition of nothing keeps XVAPIN.
      double ysum = 0.0;
      for (int j = 2; j <= a.NP + 1; ++j) ysum += ys[static_cast<std::size_t>(j)];
      if (ysum > 0.0) y = ys;
      if (ierr == 0) {
        newv = V;
        g.AMLIQ = L;
        g.AMORG = O;
        // The liquid forms' new compositions go into their unknowns, which the copy back below
        // writes over the species values.
        for (int m = 1; m <= a.NP; ++m) {
          const int liq = m == 1 ? 1 : a.NP + m;
          const int k = liq <= a.NU ? w.ISPUN(liq) : 0;
          if (k < 1) continue;
          w.UNKIN(k) = w.XSPEC(liq);
          if (g.I2LIQ > 0 || g.I2LIQB > 0) w.UNKL2(k) = w.XLIQ2(liq);
        }
      }
    }
    double sy = 0.0;
    for (int j = 2; j <= a.NP + 1; ++j) sy += y[static_cast<std::size_t>(j)];
    if (sy <= 0.0) sy = 1.0;
    // ln y of every vapour-phase species, in its unknown and in its species value: those
    // without an unknown yet start from it in the next pass's set-up, which would otherwise give
    // each of them y = 1.
    std::vector<double> lny(static_cast<std::size_t>(a.NP) + 2, -300.0);
    for (int j = 2; j <= a.NP + 1; ++j) {
      const double yy = y[static_cast<std::size_t>(j)] / sy;
      if (yy > 0.0) lny[static_cast<std::size_t>(j)] = std::log(yy);
      if (const int k = w.ISPUN(j); k > 0) w.UNKIN(k) = lny[static_cast<std::size_t>(j)];
    }
    if (g.VPFIX > 0.0) {
      g.AMVAP = g.VPFIX;
      g.ALNFIX = 0.0;
    } else if (g.AQFIX > 0.0) {
      g.AMLIQ = g.AQFIX;
      g.ALNFIX = 0.0;
    } else if (g.IPURE < 1 && single_boiling_inflow() && enthalpy_sets_temperature()) {
      // A feed of one boiling inflow at fixed temperature and pressure has no two-phase state:
      // its vapour forms where S exceeds 1, and then the whole feed is vapour. Adding a trace of
      // vapour (1e-5 of the liquid) and iterating at this temperature ran the passes into their
      // 120-iteration limits while the liquid shrank, 140 to 1,200 Newton iterations before the
      // liquid was gone (pure water from 100 and 110 C on h2o-nacl-pitzer at 1 atm); the state
      // they end with is the all-vapour one set here, and it is what the enthalpy update reads
      // (the vapour's enthalpy at this temperature). The liquid keeps the least amount the
      // iteration leaves it, so that the set-up of the next pass keeps its unknowns, and that
      // pass only sets the problem up.
      g.AMVAP = 0.0;
      for (int i = 1; i <= a.NI; ++i) g.AMVAP += XIN(i);
      g.AMLIQ = 1e-100;
      vapour_state = true;
    } else {
      g.AMVAP = newv;
      if (ninflow == 2 && data::CTRA2A.IFLASH < 1) {
        l2_unweighed = l2_unweighed || g.I2LIQ > 0;
        g.I2LIQ = g.I2LIQB = 0;
        g.AMORG = 0.0;
      }
    }
    nvsmall = 0;
    copy_back();
    for (int j = 2; j <= a.NP + 1; ++j) w.XSPEC(j) = lny[static_cast<std::size_t>(j)];
    added = true;
    return Next::Pass;
  }
  if (g.AMVAP <= 1e-8 && g.VPFIX <= 0.0) {
    g.AMVAP = 0.0;
    added = true;
    return Next::Pass;
  }
  return Next::Newton;
}

Next Solver::solids_step(bool from_periodic, bool& continue_newton) {
  continue_newton = false;
  int st = 0;
  initres(3, nact, st);
  g.WATMIN = 0.9;
  copy_back();
  zero_species(w.IPPTIN);
  solids = 0.0;
  // The heading opens every solids step's report, also one that includes no solid.
  if (ipr) line("--- Included solids -----");
  for (int s = 1; s <= a.NU; ++s) {
    if (!numbered_solid(s)) continue;
    const int k = w.ISPUN(s);
    if (k > 0 && w.XSPEC(s) > 1e-10) {
      w.IPPTIN(s) = 1;
      solids += w.XSPEC(s);
      if (ipr) {
        line(base::fmt_X(8) + base::fmt_I(s, 3) + " " + std::string(data::CSOL2J.VNAME(s).view()) + " " +
             base::fmt_G(w.XSPEC(s) / g.SCALIN, 13, 5));
      }
    } else {
      w.XSPEC(s) = 0.0;
    }
  }
  if (solids > 0.0) prescl = false;
  const std::vector<int> marked = select_new_solids();
  bool any_in = false, any_tend = false;
  for (int s = 1; s <= a.NU; ++s) {
    if (!numbered_solid(s)) continue;
    if (w.IPPTIN(s) == 1) any_in = true;
    if (w.SCTIN(s) > 1e-5) any_tend = true;
  }
  if (!any_in && !any_tend && solids == 0.0) pstage = 1;
  if (!marked.empty() && npass <= itmax) {
    for (int s : marked) {
      w.IPPTIN(s) = 1;
      if (ipr)
        line(base::fmt_X(8) + base::fmt_I(s, 3) + " " + std::string(data::CSOL2J.VNAME(s).view()) + " " +
             base::fmt_G(w.SCTIN(s), 13, 5) + "   To Be Included");
    }
    return Next::Pass;
  }
  // No cycle is left to take the newly chosen solids in now: they keep their marks, and the set-up
  // of a later pass of this run (after an outer update or a phase consolidation) takes them in as
  // included solids, starting from no amount.
  if (from_periodic) {
    continue_newton = true;
    return Next::Newton;
  }
  return finish();
}

Next Solver::post_cycle(bool from_periodic) {
  bool added = false;
  const Next v = vapour_check(added);
  if (v == Next::Stop) return v;
  if (added) return Next::Pass;
  if (maxchg > tol && pstage >= 1) return Next::Pass;
  if (maxchg <= tol && prescl && data::CSOL127.MSEFRAME < 1 && g.WATMIN > 0.76) {
    g.WATMIN = 0.75;
    if (ipr) line("  **** WATMIN=" + base::fmt_G(g.WATMIN, 14, 6));
    return Next::Pass;
  }
  if (g.NSOLLS < 0) return finish();
  if (prescl && pstage >= 1) {
    if (maxchg <= tol) {
      pstage = 0;
    } else if (g.WATMIN < 0.9) {
      prescale_off(0.90001);
      return Next::Restart;
    }
  }
  if (g.IPURE >= 1) {
    const int phases = (g.AMVAP > 1e-18 ? 1 : 0) + (g.AMLIQ > 1e-18 ? 1 : 0);
    if (phases >= g.NPHREQ) return finish();
  }
  if (prescl_entry && !prescl) {
    double mx = 0.0;
    for (int j = 1; j <= data::CMSCLE.PRESCM.size(); ++j) mx = std::max(mx, data::CMSCLE.PRESCM(j));
    if (mx == 0.0) prescl = true;
  }
  bool cont = false;
  return solids_step(from_periodic, cont);
}

Next Solver::finish() { return consolidate(); }

Next Solver::consolidate() {
  // Second liquid in the distribution form (I2LIQ: a mixed-solvent model with a second-liquid
  // block, IORGSW set by the model reader). The swap, the restart and the
  // empty-and-repeat follow the drop of the second liquid only (a liquid below 1e-10 is itself a
  // reason to drop): a second liquid that is kept goes on to the checks below as it is.
  if (g.I2LIQ > 0) {
    const bool drop = g.IKEYMBG >= 1 ? (g.AMORG <= 2e-10 || g.AMLIQ < 2e-10) : g.AMORG <= 2e-10;
    if (drop) {
      g.I2LIQ = 0;
      if (g.IKEYMBG >= 1 && g.AMLIQ < 1e-10 && g.AMORG > 1e-6) {
        g.AMLIQ = g.AMORG;
        g.AMORG = 0.0;
        swap_liquids_unknowns(true);
        copy_back();
        return Next::Pass;
      }
      if (g.AMLIQ < 2e-10 || g.AMLIQ > 12.0 || g.AMVAP > (g.IKEYMBG >= 1 ? 12.0 : 9.9)) return Next::Restart;
      // Otherwise the second liquid is emptied and a new pass starts.
      g.AMORG = 0.0;
      return Next::Pass;
    }
  }
  if (g.I2LIQB > 0 && g.AMORG <= 2e-8) {
    g.I2LIQB = 0;
    g.ORGOFF = 1.0;
    g.AMORG = 0.0;
    return Next::Pass;
  }
  if (g.I2LIQ > 0 && data::CUNTHM.IMODSW == 0 && g.AMLIQ > 0.0 && g.AMLIQ < g.AMORG && g.AMLIQ / g.AMORG <= 1e-16) {
    g.I2LIQ = 0;
    swap_liquids_unknowns(false);
    rlim = 0.1;
    amtlo = 1e-12;
    if (g.IKEYMBG >= 1) return Next::Restart;
    g.AMLIQ = g.AMORG;
    g.AMORG = 0.0;
    return Next::Pass;
  }
  if (g.I2LIQB == 0 && data::CUNTHM.IMODSW == 0 && g.AMORG > 0.0 && g.AMLIQ <= 1e-8) {
    g.AMLIQ = g.AMORG;
    g.AMORG = 0.0;
    swap_liquids_unknowns(true);
    g.I2LIQ = g.I2LIQB = 0;
  }
  if ((g.AMLIQ <= 0.0 || g.AMORG <= 0.0) && IERR == 0 && !p_or_t_computed() && g.IKEYMBG >= 1 && a.NU >= 61)
    g.NOORG = 1;
  return write_back();
}

Next Solver::write_back() {
  const int S = data::PROBQO.MAXSPE;
  auto& bs = data::CTRA2A.BSTSAV;
  auto& bv = data::CSOL3E.BSTVAL;
  const bool bounded = saved_cleared && estimate_shortcuts::enabled();
  clear_run_vector(bs, bounded, S + 1);
  clear_run_vector(bv, bounded);
  saved_cleared = true;
  // The second liquid's amounts go back in SPXLQ2, where the set-up and the phase checks read
  // them (cleared when there is none).
  clear_second_liquid();
  data::CSETUP.VAPOR = 0.0;
  if (resid > 0.5) {
    if (g.I2LIQ > 0 || g.I2LIQB > 0) {
      g.I2LIQ = g.I2LIQB = 0;
      return Next::Restart;
    }
    if (!prescl) {
      IERR = 6;
      // The rest of the write-back is skipped, not the volume update: a given volume with the
      // pressure or the temperature computed still moves the vapour amount (or ends with
      // IERR 66). A pass it starts solves again, and its own outcome is the status.
      const Next nx = volume_update();
      if (nx != Next::Finish) {
        if (IERR == 6) IERR = 0;
        return nx;
      }
      end_block(true);
      return Next::Stop;
    }
    prescale_off(0.9);
    return Next::Restart;
  }
  double vap = g.AMVAP, liq = g.AMLIQ;
  const auto& h = data::CSOL3H;
  const int iv = data::CSETUP.IVVAP, il = data::CSETUP.IVLIQM;
  if (fixed_var(iv)) {
    vap = h.FIXVAL(iv) * g.SCALIN;
    if (g.IPURE >= 1) liq = 10.0 - vap > 0.0 ? 10.0 - vap : 1e-10;
  } else if (fixed_var(il)) {
    liq = h.FIXVAL(il) * g.SCALIN;
    if (g.IPURE >= 1) vap = 10.0 - liq > 0.0 ? 10.0 - liq : 1e-10;
  }
  bs(S + 1) = TC + 273.15;
  bs(S + 2) = PATM;
  bs(S + 3) = vap / g.SCALIN;
  bs(S + 4) = liq / g.SCALIN;
  for (int k = 1; k <= g.NUNKIN; ++k)
    if (w.UNKIN(k) < -298.0 && !solid(w.IUNSP(k))) w.UNKIN(k) = -298.0;
  double water = 0.0;
  const bool paired = paired_form();
  for (int k = 1; k <= g.NUNKIN; ++k) {
    const int s = w.IUNSP(k);
    const double u = w.UNKIN(k);
    if (vapour(s)) {
      if (vap > 0.0) {
        bs(s) = bv(s) = std::exp(u);
        data::CSETUP.VAPOR = vap / g.SCALIN;
      }
    } else if (solid(s)) {
      bs(s) = bv(s) = u / g.SCALIN;
    } else if (s == 1) {
      if (liq > 0.0) {
        bs(s) = bv(s) = std::exp(u) * liq / g.SCALIN;
        water = bs(s);
      }
      if (g.AMORG > 0.0 && s <= g.SPXLQ2.size())
        g.SPXLQ2(s) = std::exp(std::clamp(w.UNKL2(k), -300.0, 300.0)) * g.AMORG / g.SCALIN;
    } else if (e.IAQ(s) > 0 || e.IION(s) > 0 || complex_species(s)) {
      bs(s) = std::exp(u) * liq / g.SCALIN;
      // In the paired form only the unknowns with a vapour partner carry a second-liquid value;
      // the others (ions, unpaired neutrals) have none and stay out of the second liquid.
      const bool has_second = !paired || data::CSOL150.IUNPR(k) > 0;
      if (has_second && g.AMORG > 0.0 && s <= g.SPXLQ2.size())
        g.SPXLQ2(s) = std::exp(std::clamp(w.UNKL2(k), -300.0, 300.0)) * g.AMORG / g.SCALIN;
    } else if (exchanger(s)) {
      bs(s) = bv(s) = std::exp(u);
    } else {
      bs(s) = bv(s) = u * liq / g.SCALIN;
    }
  }
  for (int k = 1; k <= g.NUNKIN; ++k) {
    const int s = w.IUNSP(k);
    if (vapour(s) || solid(s) || s == 1 || exchanger(s)) continue;
    if (!(e.IAQ(s) > 0 || e.IION(s) > 0 || complex_species(s))) continue;
    if (data::CSOL127.MSEFRAME == 1) bv(s) = bs(s);
    else bv(s) = water > 0.0 ? bs(s) * kMolal / water : 0.0;
  }
  for (int f = 1; f <= g.NSPFIX; ++f) {
    const int s = g.ISPFIX(f);
    if (s >= 1 && s <= a.NU && exchanger(s) && g.SOLVKG > 0.0) bs(s) = bv(s) = g.XSPFIX(f) / g.SCALIN / g.SOLVKG;
  }
  if (vap <= 1e-10 && liq <= 1e-10 && g.AMORG <= 1e-10) {
    std::vector<double> x(static_cast<std::size_t>(a.NU) + 1, 0.0);
    SLDEQUIL(TC, PATM, VALI, base::ArrayRef<double, 1>(x.data() + 1, a.NU));
    for (int s = 1; s <= a.NU; ++s) bs(s) = bv(s) = x[static_cast<std::size_t>(s)];
    bs(S + 3) = fixed_var(iv) ? h.FIXVAL(iv) : 0.0;
    bs(S + 4) = 0.0;
  }
  return outer_updates();
}

Next Solver::outer_updates() {
  if (g.AMLIQ < 1e-15 && g.AMORG < 1e-15 && g.VPFIX > 0.0 && fixed_var(data::CSETUP.IVVAP))
    data::CTRA2A.BSTSAV(data::PROBQO.MAXSPE + 3) = data::CSOL3H.FIXVAL(data::CSETUP.IVVAP);
  Next nx = Next::Finish;
  if (spec_phase_amount()) {
    if (computed_var(data::CSETUP.IVPT)) nx = pressure_update();
    else if (computed_var(data::CSETUP.IVT)) nx = g.IPURE >= 1 ? pure_temperature_update() : temperature_update();
    else nx = ph_update();
  } else if (enthalpy_sets_temperature()) {
    nx = enthalpy_update();
  } else {
    nx = ph_update();
  }
  if (nx != Next::Finish) return nx;
  nx = volume_update();
  if (nx != Next::Finish) return nx;
  end_block(true);
  return Next::Stop;
}

// Enthalpy (adiabatic) update: the temperature moves, within its window, until the estimate's
// enthalpy meets the target.
Next Solver::enthalpy_update() {
  // Skipped (straight on to the volume update) above 180 C without a vapour, or after 25.
  if (lever_done || (data::CSETUP.VELIM > 0.0 && TC > 180.0)) return Next::Finish;
  ++ntpup;
  if (++nhup > 25) return Next::Finish;
  const auto& t = data::CTRA2A;
  const double target = (t.FRACVL * t.FENYVL + t.FENXVL + t.FENZVL + g.HEXTRA) * g.SCALIN;
  const double sol = solids_total();
  const double all = g.AMLIQ + g.AMVAP + g.AMORG + sol;
  if (all <= 0.0) return Next::Finish;
  double h = 0.0;
  if (g.AMLIQ > 1e-6 * all) h += phase_property(9);
  bool cpx = false;
  for (int k = 1; k <= g.NUNKIN; ++k) cpx = cpx || complex_species(w.IUNSP(k));
  if (cpx) h += phase_property(23);
  if (g.AMVAP > 1e-10 * all) h += phase_property(10);
  if (sol > 1e-8 * all) h += phase_property(11);
  if (g.AMORG > 1e-6 * all) h += phase_property(12);
  const double dev = std::fabs(target - h) / all;
  if (dev <= 0.01) return Next::Finish;
  // The window has closed on the boiling point of a one-component system: the split of liquid
  // and vapour follows from the lever rule with the phases' molar enthalpies. The estimate of
  // the closing pass lies on either side of the jump (all liquid or all vapour, by the last
  // trial temperature); the missing phase is set to 1 and the problem set up again.
  const bool no_vapour = g.AMVAP <= 0.0, no_liquid = g.AMLIQ <= 1e-6 * all;
  // A window that holds the jump of a single boiling component counts as closed at 0.01 K: the
  // estimate's boiling point differs from the solve's by tenths of a kelvin (its activities and
  // vapour are simplified), and each halving below that costs a restart of the estimate.
  const bool jump_held = jump_in_window();
  const double width = std::fabs(tlow - thigh);
  // An all-liquid state of a single boiling inflow that still needs heat, within kBoilingClosed
  // below the boiling point that its own reading and the vapour end of the window locate: the
  // search has closed on the jump, and the split follows at this state (the Newton solve moves
  // the temperature the rest of the way, as it does from the estimate's boiling point, tenths
  // of a kelvin from its own).
  bool located = false;
  if (g.IPURE < 1 && single_boiling_inflow() && no_vapour && target > h && pass_lns_set && pass_lns <= 0.0 &&
      thigh_set && thigh_vapour_only && lns_high_set && lns_high > 0.0 && TC < thigh)
    located = boiling_between(TC, pass_lns, thigh, lns_high) - TC <= kBoilingClosed;
  // The split starts from the window's all-liquid end: the state there has the liquid's
  // composition, where the liquid unknowns of a state without liquid are left from the set-up
  // and give the liquid no meaningful enthalpy.
  if (jump_held && width <= 0.01 && no_liquid && TC != tlow) {
    TC = tlow;
    g.I2LIQ = i2liq0;
    g.I2LIQB = i2liqb0;
    l2_unweighed = false;
    return Next::Restart;
  }
  if ((located || width <= (jump_held ? 0.01 : 1e-4)) && boils_at_one_temperature() && (no_vapour || no_liquid)) {
    if (no_vapour) g.AMVAP = 1.0;
    else g.AMLIQ = 1.0;
    data::CSETUP.VELIM = 0.0;
    int st = 0;
    initres(0, nact, st);
    const double hl = g.AMLIQ > 0.0 ? phase_property(9) / g.AMLIQ : 0.0;
    const double hv = g.AMVAP > 0.0 ? phase_property(10) / g.AMVAP : 0.0;
    lever_done = true;
    if (st >= 1 || hl == hv) return Next::Finish;
    const double liq = std::clamp((target - hv * 10.0) / (hl - hv), 0.0, 10.0);
    g.AMLIQ = liq;
    g.AMVAP = 10.0 - liq;
    resid = 0.0;
    return write_back();
  }
  const double step = dev < 750.0 ? std::max(dev / 15.0, 1.0) : 50.0;
  double tn;
  if (!tlow_set && !thigh_set) {
    if (target >= h) {
      tlow = TC;
      tlow_set = true;
      tlow_liquid_only = no_vapour;
      lns_low = pass_lns, lns_low_set = pass_lns_set;
      tn = TC + step;
    } else {
      thigh = TC;
      thigh_set = true;
      thigh_vapour_only = no_liquid;
      lns_high = pass_lns, lns_high_set = pass_lns_set;
      tn = TC - step;
    }
  } else {
    const double slope = TC != th_prev ? (h_prev - h) / (th_prev - TC) : 0.0;
    if (target > h) tlow = TC, tlow_set = true, tlow_liquid_only = no_vapour, lns_low = pass_lns, lns_low_set = pass_lns_set;
    else thigh = TC, thigh_set = true, thigh_vapour_only = no_liquid, lns_high = pass_lns, lns_high_set = pass_lns_set;
    tn = slope != 0.0 ? TC + (target - h) / slope : 0.5 * (tlow + thigh);
    tn = std::clamp(tn, TC - 20.0, TC + 20.0);
    if (tn <= tlow) tn = 0.75 * tlow + 0.25 * thigh;
    else if (tn > thigh) tn = 0.25 * tlow + 0.75 * thigh;
    // One component: the enthalpy jumps at the boiling point, where the secant of two states
    // on one side, or across the jump, can keep shrinking the window by a quarter or less, and
    // the lever rule needs it closed within the updates allowed. Once both bounds are set, a
    // trial that is not strictly inside the middle half of the window (the quarter points
    // included) is replaced by the window's mean.
    if (g.IPURE >= 1 && tlow_set && thigh_set) {
      const double quarter = 0.25 * (thigh - tlow);
      if (tn <= tlow + quarter || tn >= thigh - quarter) tn = 0.5 * (tlow + thigh);
    }
    // A single boiling component whose window holds the jump (all liquid at its lower end, no
    // liquid at its upper end): the boiling point lies inside, the target between the two
    // phases' enthalpies, and the secant of the enthalpies of states on either side of the jump
    // says nothing about where; the trial is taken from the vapour check's readings instead,
    // so that the search closes on the boiling point and the lever rule above splits the feed
    // there.
    if (jump_in_window()) tn = jump_trial();
  }
  h_prev = h;
  th_prev = TC;
  TC = tn;
  if (ipr) line(" Adia Temp update = " + base::fmt_F(TC, 10, 2));
  if (ntpup > 25) {
    npass = 0;
    return ph_update();
  }
  g.I2LIQ = i2liq0;
  g.I2LIQB = i2liqb0;
  l2_unweighed = false;
  return Next::Restart;
}

// First value of a phase property of the current estimate (scaled moles).
double Solver::phase_property(int code) {
  const int S = data::PROBQO.MAXSPE;
  std::vector<double> x(static_cast<std::size_t>(2 * S + 10), 0.0), out(static_cast<std::size_t>(S + 2), 0.0);
  auto X = [&](int k) -> double& { return x[static_cast<std::size_t>(k - 1)]; };
  for (int k = 1; k <= g.NUNKIN; ++k) {
    const int s = w.IUNSP(k);
    const double u = std::clamp(w.UNKIN(k), -300.0, 300.0);
    if (solid(s)) X(s) = w.UNKIN(k);
    else if (vapour(s)) X(s) = std::exp(u) * g.AMVAP;
    else if (exchanger(s)) X(s) = std::exp(u);
    else X(s) = std::exp(u) * g.AMLIQ;
    if (g.AMORG > 0.0 && (s == 1 || e.IAQ(s) > 0 || e.IION(s) > 0))
      X(S + 5 + s) = std::exp(std::clamp(w.UNKL2(k), -300.0, 300.0)) * g.AMORG;
  }
  X(S + 1) = TC + 273.15;
  X(S + 2) = PATM;
  X(S + 3) = g.AMVAP;
  X(S + 4) = g.AMLIQ;
  X(2 * S + 6) = g.AMORG;
  int n = 0, ierr = 0;
  EQPROP(code, TC, PATM, x.data(), n, out.data(), ierr);
  return out[0];
}

bool Solver::estimate_ph(double ln10, double& ph) {
  auto unknown = [&](int s) { return s >= 1 && s <= w.ISPUN.size() ? w.ISPUN(s) : 0; };
  if (data::CSOL127.MSEFRAME == 1) {
    const int k = unknown(sp_h3o);
    if (g.NUNKIN < 1 || w.IUNSP(1) != 1 || k < 1) return false;
    ph = -(w.UNKIN(k) + w.GAMLN1(sp_h3o) - w.UNKIN(1) - w.GAMLN1(1) + 4.01654) / ln10;
    return true;
  }
  const int k = unknown(sp_h);
  if (k < 1) return false;
  ph = -(w.UNKIN(k) + w.GAMLN1(sp_h) + 4.01654) / 2.302585;
  return true;
}

// pH updates: the adjusted inflow moves until the estimate's pH meets the target; on
// convergence the adjustment goes out as the share FRACVL of the adjusting stream and the
// inflows are those of the entry again.
Next Solver::ph_update() {
  auto& t = data::CTRA2A;
  if (!ph_ready) {
    ph_ready = true;
    sp_h = LOOKUPVNAME("HION");
    sp_h3o = LOOKUPVNAME("H3OION");
    const auto& adj = g.ADJVEC;
    const auto& names = data::CSOL3B.NAMEV;
    auto var_name = [&](int v) {
      return v >= 1 && v <= names.size() ? std::string(base::trim_right(names(v).view())) : std::string();
    };
    if (t.IVOLUM == 6) {
      for (int i = 1; i <= a.NI && i <= adj.size(); ++i)
        if (adj(i) > 0.0) ph_j = i;
      ph_kind = 7;
      ph_target = t.FIXVAR;
    } else if (t.IFLASH == 99 && g.NFXVAR >= 1 && var_name(g.IFXNAM(1)) == "PH") {
      std::string n = var_name(g.IFXINF(1));
      if (n.size() >= 2) ph_j = LOOKUPSPNAME(n.substr(0, n.size() - 2) + "IN");
      ph_kind = 8;
      t.FIXVAR = g.FXVAL(1);
      ph_target = t.FIXVAR;
      ph_search.limit = 51;
      ph_search.first = static_cast<double>(2e-4f);
    }
    if (ph_j > a.NI || vali0.size() < static_cast<std::size_t>(a.NI) + 1) ph_j = 0;
    ph_search.sum0 = 0.0;
    for (int i = 1; i <= a.NI && ph_j > 0; ++i) ph_search.sum0 += vali0[static_cast<std::size_t>(i)];
  }
  if (ph_j < 1) return Next::Finish;
  const double ln10 = ph_kind == 8 ? static_cast<double>(2.302585f) : 2.302585;
  double ph = 0.0;
  if (!estimate_ph(ln10, ph)) return Next::Finish;
  if (ipr)
    line(" pH update = " + base::fmt_F(ph, 10, 4) + "     " +
         std::string(base::trim_right(data::CSOL2J.SPNAME(ph_j).view())) + "=" + base::fmt_G(VALI(ph_j), 15, 7));
  double v = VALI(ph_j);
  if (!ph_step(ph_search, ph_target, ph, v, prescl)) {
    VALI(ph_j) = v;
    return Next::Restart;
  }
  const double adj = ph_j <= g.ADJVEC.size() ? g.ADJVEC(ph_j) : 0.0;
  if (adj > 0.0) {
    t.FRACVL = (VALI(ph_j) - vali0[static_cast<std::size_t>(ph_j)]) / adj;
    if (t.FRACVL < 0.0) t.FRACVL = 1e-4;
  }
  for (int i = 1; i <= a.NI; ++i) VALI(i) = vali0[static_cast<std::size_t>(i)];
  return Next::Finish;
}

// Volume update: the vapour amount is moved until the estimate's volume meets the given one.
Next Solver::volume_update() {
  const int ivol = data::CSETUP.NVOLPT, iv = data::CSETUP.IVVAP;
  auto& h = data::CSOL3H;
  if (!(fixed_var(ivol) && nvup < 25 && p_or_t_computed()) || iv < 1 || iv > h.FIXVAL.size()) return Next::Finish;
  double vol = phase_property(13);
  if (g.AMVAP > 0.0) vol += phase_property(14);
  if (solids_total() > 0.0) vol += phase_property(15);
  if (g.AMORG > 0.0) vol += phase_property(16);
  vol /= g.SCALIN;
  const double target = h.FIXVAL(ivol);
  ++nvup;
  if (std::fabs(target - vol) / (vol + target) <= 1e-4) {
    int many = 0;
    for (int i = 1; i <= a.NI; ++i)
      if (VALI(i) > 1e-16) ++many;
    if (many >= 3) {
      h.IFIXV(iv) = 0;
    } else {
      h.IFIXV(ivol) = 0;
      h.IFIXV(iv) = 1;
      h.FIXVAL(iv) = g.AMVAP / g.SCALIN;
      g.FXVAL(1) = h.FIXVAL(iv);
    }
    return Next::Finish;
  }
  double vs = h.FIXVAL(iv);
  if (ipr)
    line("Volume update - target= " + base::fmt_G(target, 14, 6) + "   current= " + base::fmt_G(vol, 14, 6) +
         base::fmt_G(PATM, 14, 6) + base::fmt_G(vs, 14, 6));
  double dn = PATM * (target - vol) / (TC + 273.15) / 0.082;
  if (std::fabs(dn) > 10.0 * vs && vs < 0.01) dn = std::copysign(10.0 * vs, dn);
  if (std::fabs(dn) > 0.5 * vs && vs > 0.01) dn = std::copysign(0.5 * vs, dn);
  vs += dn;
  // A liquid alone larger than the target cannot be reached: the status is set whether or not
  // the message is printed.
  if (g.AMVAP / g.SCALIN < 1e-7 && target < vol) {
    if (ipr) line("Error: Liquid Volume greater then target ");
    IERR = 66;
    return Next::Finish;
  }
  ntpup = 0;
  h.FIXVAL(iv) = vs;
  if ((g.AMLIQ > 0.0 && g.AMORG > 0.0) || (g.I2LIQ + g.I2LIQB == 0 && g.AMLIQ > 0.0)) {
    g.VPFIX = vs * g.SCALIN;
    copy_back();
    return Next::Pass;
  }
  return Next::Restart;
}

Next Solver::pressure_update() {
  ++ntpup;
  if (g.IPURE == 1) g.ALNFIX = dpure;
  const double p0 = PATM;
  if (ntpup == 1) bracket = PressureBracket{};
  double p = 0.0;
  const bool done = pressure_step(p0, g.ALNFIX, bracket, p);
  if (ipr) line("Pres update = " + base::fmt_G(bracket.trial, 14, 6));
  if (done) return Next::Finish;
  g.ALNFIX = 0.0;
  if (p < 1e-15) {
    p = 1e-15;
    if (++nfloor >= 7) return Next::Finish;
  } else {
    nfloor = 0;
  }
  PATM = p;
  npass = 0;
  if (ntpup >= 50) return Next::Finish;
  rlim = rlim0;
  amtlo = 1e-5;
  nschk = 0;
  copy_back();
  return Next::Pass;
}

// One-component start: all liquid or all vapour by the sign of the phase test value D of the
// input species' aqueous and vapour forms; D is what the outer updates drive to 0.
Next Solver::one_component() {
  if (a.NI < 1) {
    IERR = 11;
    end_block(false);
    return Next::Stop;
  }
  double tot = 0.0;
  for (int i = 1; i <= a.NI; ++i) tot += XIN(i);
  for (int k = 1; k <= g.NUNKIN; ++k)
    if (e.IION(w.IUNSP(k)) > 0) w.UNKIN(k) = -13.815510557964274;
  bool any = false;
  double d = 0.0;
  for (int i = 1; i <= a.NI; ++i) {
    if (VALI(i) <= 0.0) continue;
    const std::string_view nm = data::CSOL2J.SPNAME(i).view();
    const std::size_t at = nm.find("IN ");
    if (at == std::string_view::npos) continue;
    const std::string stem(nm.substr(0, at));
    const int aq = i == 1 ? 1 : species_named(stem + "AQ");
    const int vp = species_named(stem + "VAP");
    const int kaq = aq > 0 ? w.ISPUN(aq) : 0, kvp = vp > 0 ? w.ISPUN(vp) : 0;
    if (kaq > 0) w.UNKIN(kaq) = 0.0;
    if (kvp > 0) w.UNKIN(kvp) = 0.0;
    if (kaq <= 0 && kvp <= 0) continue;
    any = true;
    if (kaq > 0 && kvp > 0) {
      int r = 0;
      for (int q = 1; q <= a.NK && r == 0; ++q)
        if (data::CSOL2C.IRXSP(1, q) == vp) r = q;
      if (r == 0) {
        // No reaction is led by the vapour form: the aqueous form alone decides.
        d = -1.0;
        continue;
      }
      int st = 0;
      initres(4, -1, st);
      const double lnk = w.ALNKIN(r);
      d = data::CSOL127.MSEFRAME == 1 ? w.GAMLN1(aq) - w.GAMLN1(vp) - std::log(PATM) - lnk
                                      : -(lnk + w.GAMLN1(vp) + std::log(PATM));
    } else {
      d = kvp > 0 ? 1.0 : -1.0;
    }
  }
  if (!any) {
    IERR = 11;
    end_block(false);
    return Next::Stop;
  }
  dpure = d;
  if (d < 0.0) {
    g.AMLIQ = tot;
    g.AMVAP = 0.0;
    data::CSETUP.VELIM = 1.0;
  } else {
    g.AMLIQ = 1e-25;
    g.AMVAP = tot;
    data::CSETUP.VELIM = 0.0;
  }
  copy_back();
  int st = 0;
  initres(0, nact, st);
  resid = 0.0;
  return write_back();
}

Next Solver::temperature_update() {
  ++ntpup;
  const double f = std::exp(g.ALNFIX);
  if (std::fabs(1.0 - f) < 5e-4 || ntpup >= 21) return Next::Finish;
  const double gv = f - 1.0;
  double t;
  if (ntpup == 1) {
    t = TC + 273.15 + (f < 1.0 ? 5.0 : -5.0);
  } else {
    if (std::fabs(gv - g_prev) <= 1e-16) return Next::Finish;
    vapour_species_entries();
    const double tk = TC + 273.15;
    double dt = -(tk - t_prev) / (gv - g_prev) * gv;
    dt = std::clamp(dt, -25.0, 25.0);
    t = tk + dt;
  }
  t_prev = TC + 273.15;
  g_prev = gv;
  return new_temperature(t);
}

Next Solver::new_temperature(double t) {
  TC = t - 273.15;
  temperature_moved = true;
  if (ipr) line(" Temp update = " + base::fmt_F(TC, 10, 2));
  g.ALNFIX = 0.0;
  copy_back();
  rlim = rlim0;
  npass = 0;
  nschk = 0;
  amtlo = 1e-5;
  return Next::Pass;
}

Next Solver::pure_temperature_update() {
  ++ntpup;
  g.ALNFIX = dpure;
  const double f = std::exp(dpure);
  if (std::fabs(1.0 - f) < 1e-4 || ntpup >= 51) return Next::Finish;
  const double tk = TC + 273.15;
  double t;
  if (ntpup == 1) {
    t = tk + 2.0;
  } else {
    if (std::fabs(dpure - dpure_prev) < 1e-15) return Next::Finish;
    t = tk + std::clamp(-(tk - t_prev) / (dpure - dpure_prev) * dpure * 0.5, -50.0, 50.0);
  }
  t_prev = tk;
  dpure_prev = dpure;
  return new_temperature(t);
}

void Solver::end_block(bool full) {
  if (full) {
    data::CSETUP.VELIM = data::CSETUP.VAPOR > 0.0 || g.VPFIX > 0.0 ? 0.0 : 1.0;
    if (ipr) {
      state_block(data::CSETUP.VAPOR);
      line("");
      line("   END -- INITIALIZATION");
      line("");
    }
    if (IERR <= 0 && MODE >= 1 && maxchg > tol) IERR = 50;
    // A result that stands tells the phase checks of the solve that follows: the second-liquid
    // test by a full initialisation would only repeat this run. A vapour this run did not find is
    // marked as its finding only; the vapour check of the converged liquid still runs.
    if (IERR <= 0) {
      g.IOINIT = 1;
      g.IOINL2 = i2liq0 >= 1 && !l2_unweighed ? 1 : 0;
      if (vapour_open && data::CSETUP.VELIM > 0.0) g.IVINIT = 1;
    }
  }
  // The work arrays of the reduced problem.
  auto& pr = data::CSOL150;
  // Kept for the next run's creation (initres_setup.cpp, create_work).
  for (auto* arr : {&w.IELEM, &w.IUNSP, &w.ISPUN, &w.IRXUN, &w.IUNL2, &w.ISLDIX, &w.ISITE})
    kept::release(*arr);
  kept::release(w.ELTOT);
  kept::release(w.ELNAM);
  kept::release(w.XSCR);
  kept::release(w.ALNKIN);
  kept::release(w.RESIN);
  kept::release(w.AJACIN);
  kept::release(w.DXIN);
  kept::release(pr.IPAIRS);
  kept::release(pr.IUNPR);
  kept::release(pr.IPRRX);
  if (ninflow == 2 && (g.AMVAP > 0.0) != (g.AMORG > 0.0)) {
    if (g.AMORG <= static_cast<double>(1e-8f)) g.NOORG = 1;
    else g.NOVAP = 1;
  }
  g.NSOLLS = nsolls0;
  for (int i = 1; i <= data::CTRA2A.PPTVAL.size(); ++i)
    if (data::CTRA2A.PPTVAL(i) > 0.0) data::CTRA2A.PPTVAL(i) = 0.0;
  if (data::CSOL127.MSEFRAME == 0 && g.ORGOFF <= 0.0 && g.AMORG <= 0.0 && g.I2LIQB == 0) g.ORGOFF = 1.0;
}

void Solver::run() {
  // The phase findings of an earlier run do not outlive a new one.
  g.IOINIT = g.IVINIT = g.IOINL2 = 0;
  l2_unweighed = false;
  g.LIMNAM = "";
  g.NOORG = g.NOVAP = 0;
  g.SOLVKG = 0.0;
  g.NSPFIX = 0;
  g.INITPP = 0;
  IERR = 0;
  nsolls0 = g.NSOLLS;
  vapour_open = !(data::CSETUP.VELIM > 0.0 || g.INOVA >= 1);
  const int S = data::PROBQO.MAXSPE;
  if (MODE == 0 && data::CTRA2A.NINIT >= 1 && data::CTRA2A.BSTSAV(1) > 0.0) return;

  xin_store.assign(static_cast<std::size_t>(std::max(a.NI, 1)) + 1, 0.0);
  if (data::CTRA2A.IVOLUM == 6 || data::CTRA2A.IFLASH == 99) {
    vali0.assign(static_cast<std::size_t>(a.NI) + 1, 0.0);
    for (int i = 1; i <= a.NI; ++i) vali0[static_cast<std::size_t>(i)] = VALI(i);
  }
  XIN = base::ArrayRef<double, 1>(xin_store.data() + 1, std::max(a.NI, 1));
  const int maxsp = std::max(S, a.NU);
  // Written at species and unknown numbers only (1..NU; see initial/estimate_shortcuts.hpp).
  const bool partial = estimate_shortcuts::enabled();
  for (auto* arr : {&w.UNKIN, &w.XSPEC, &w.XVAPIN, &w.SCTIN, &w.GAMLN1, &w.UNKL2, &w.XLIQ2, &w.GAMLN2, &w.DISTLN})
    kept::create_leading(*arr, maxsp, a.NU, partial);
  for (auto* arr : {&w.IPPTIN, &w.IPRESN}) kept::create_leading(*arr, maxsp, a.NU, partial);

  const auto& sv = data::CSERVS;
  ipr = sv.IPROUE >= 1 && data::CUNTHM.IREGPS < 1 && g.NOTRSW == 0 && MODE < 1 && sv.IOUEUN >= 1 &&
        sv.IOUEUN <= 99;
  char env[16];
  std::fill(std::begin(env), std::end(env), ' ');
  GETENVX("JDEB", std::span<char>(env, 16));
  SYUPPR(std::span<char>(env, 16));
  g.JDEBVAL = std::string_view(env, 16);
  jdeb = env[0] == 'Y';

  prescl = MODE == 0 && CALCPRESCALE();
  prescl_entry = prescl;
  for (int j = 1; j <= data::CMSCLE.PRESCM.size(); ++j) data::CMSCLE.PRESCM(j) = 0.0;
  if (ipr) {
    using namespace base;
    line("");
    line("   BEGIN -- INITIALIZATION");
    line("");
    line("  TEMP, C =" + fmt_F(TC, 10, 3) + "  PRESS, ATM =" + fmt_F(PATM, 10, 3));
    line("");
    line(" ITN ACT     RESIDUAL     LIQMOL       VAPOR        2-LIQ        SOLIDS  ");
  }
  itmax = MODE == 0 ? 25 : 30;
  if (MODE != 0) g.ORGOFF = 0.0;
  if (g.IVAPWD == 1) g.NSOLLS = -1;
  if (prescl) {
    g.WATMIN = 0.9;
    tol = 1e-4;
    double vs = 0.0;
    for (int i = 1; i <= a.NI && i <= data::CSOL3K.VINSUB.size(); ++i) vs += data::CSOL3K.VINSUB(i);
    if (data::CUNTHM.MTWO > 0 && data::CSOL127.MSEFRAME < 1 && vs > 0.0) pstage = 2;
  } else {
    g.WATMIN = static_cast<double>(0.9f);
    tol = 1e-3;
  }
  clear_second_liquid();
  const bool allow2 = data::CUNTHM.MTWO >= 1 && g.INOOR < 1 && g.ORGOFF == 0.0;
  // The distribution form stays out of a run whose temperature is computed from an enthalpy.
  // Carried there, the temperature search ended in states of another enthalpy, reported as
  // found: 0.5 mol each of water and n-hexane at 1 atm, with the enthalpy of their two liquids
  // at 0.5 C, came out all vapour at 408 C. Such a run holds the liquids as one, and the
  // second-liquid check after the solve looks for the second liquid (IOINL2 stays 0).
  g.I2LIQ = data::CSOL127.MSEFRAME == 1 && allow2 && g.IORGSW >= 1 && !enthalpy_sets_temperature() ? 1 : 0;
  g.I2LIQB = data::CSOL127.MSEFRAME == 0 && allow2 ? 1 : 0;
  i2liq0 = g.I2LIQ;
  i2liqb0 = g.I2LIQB;
  CHKMBG(VALI);
  if (data::CSETUP.VELIM > 0.0 || g.INOVA >= 1) g.IKEYMBG = 0;
  if (ipr) line(" IKEYMBG= " + base::fmt_I(g.IKEYMBG, 5));
  if (g.I2LIQB == 1) {
    itmax = 50;
    pass_threshold = 5;
  }
  if (g.I2LIQ >= 1 && g.IKEYMBG >= 1) rlim = 0.1;
  rlim0 = rlim;
  if (g.IKEYMBG > 0) {
    amtup = 0.1;
    logrel = 0.25;
  }
  const int ivol = data::CSETUP.NVOLPT, iv = data::CSETUP.IVVAP;
  if (fixed_var(ivol) && p_or_t_computed() && iv >= 1 && iv <= data::CSOL3H.IFIXV.size()) {
    data::CSOL3H.IFIXV(iv) = 1;
    data::CSOL3H.FIXVAL(iv) = 1e-8;
  }

  Next nx = Next::Restart;
  for (int guard = 0; guard < 100000 && nx != Next::Stop; ++guard) {
    switch (nx) {
      case Next::Restart: nx = restart(); break;
      case Next::Pass: nx = activity_pass(); break;
      case Next::Newton: nx = newton(); break;
      case Next::Finish: nx = finish(); break;
      case Next::Stop: break;
    }
  }
  if (nx != Next::Stop) {
    IERR = 8;
    end_block(false);
  }
  // The solids selection count comes back on every way out, the early ones included.
  g.NSOLLS = nsolls0;
}

}  // namespace

void vapour_species_entries() {
  auto& w = data::CSOL139;
  const auto& a = data::CSOL2A;
  for (int j = 1; j <= w.XSPEC.size(); ++j) w.XSPEC(j) = 0.0;
  for (int r = 1; r <= a.NK; ++r) {
    const std::string_view rn = data::CSOL2J.AKNAME(r).view();
    for (int v = 2; v <= a.NP + 1 && v <= w.XSPEC.size(); ++v)
      // The saved start is kept per species (the write-back stores entry s for species s), so the
      // vapour species found through the reaction's name reads its own entry, not the one at the
      // reaction's number.
      if (rn.size() > 1 && data::CSOL2J.VNAME(v) == rn.substr(1)) w.XSPEC(v) = data::CTRA2A.BSTSAV(v);
  }
}

void solver_run(int MODE, double& TC, double& PATM, base::ArrayRef<double, 1> VALI, int& IERR) {
  const RunScope run_scope;
  Solver s(MODE, TC, PATM, VALI, IERR);
  s.run();
}

}  // namespace elec::initres
