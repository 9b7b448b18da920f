// Temperature derivatives of the activity coefficients (DERIVT): the activity-coefficient
// variables are evaluated again at a temperature one signed step away, and their differences,
// weighted by the species amounts, summed per liquid.
#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/work_marks.hpp"
#include "solver/pass_reads.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"
#include "solver/temperature_step.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"

namespace elec {

namespace {

constexpr int kAqueousActivity = 2;       // kind code of an aqueous activity coefficient
constexpr int kSecondLiquidActivity = 29;  // kind code of a second-liquid activity coefficient

// A named variable with a value position: the position and its value before the step.
struct Placed {
  int pos;
  double value;
};
// An activity-coefficient variable whose difference the sums take: its number, kind, species,
// value position (0 without one) and value before the step (0 without a position).
struct Activity {
  int v, kind, sp, pos;
  double value;
};

// Buffers of the saved state, kept between calls so that a repeated evaluation allocates
// nothing once they have their size.
struct Saved {
  std::vector<Placed> placed;        // every named variable with a value position, in order
  std::vector<Activity> activities;  // in the order of their numbers
  std::vector<double> section13;
  std::vector<int> remov;
  KeptWork work;        // the built-in functions' work vectors
  KValueState kvalues;                // the equilibrium constants of the unstepped state
};

double value_at(int v) { return solver::variable_value(v); }

// Whether the step's evaluations may leave the equilibrium constants as they are
// (kvalue_refresh_hold), decided from the layout. The step evaluates some of the definitions
// and substitutions; here all of them are taken. The constants are read by the property
// function's codes 5, 8, 12 and 25 (and a code a variable gives). The step may hold them when
// each such term lies in a definition of K (a definition of nothing but code-5 terms) whose
// variable no other definition or substitution reads (through terms, arguments, text or
// structure list; a vector argument reads them all, an equation naming the definition in its
// structure list reads it) and the sums do not read (activity coefficients, amounts, the liquid
// amounts, the temperature). What such a definition gives, its variable and its slot, is then
// read by nothing in the step: the variable is put back after it, the slot no one reads; and
// the K-value state (the table, the window, the copy of the last refresh) is put back after it
// as well, so the constants at the stepped temperature are read by nothing.
bool kvalues_unread_in_step() {
  const auto& l = data::CSOL3L;
  const auto& m = data::CSOL3M;
  const auto& s = data::CSETUP;
  const auto& d = data::CSOL5D;
  const int neq = l.N(2), nvar = l.N(1);
  std::vector<char> step(static_cast<std::size_t>(std::max(neq, 0)) + 1, 0);
  for (const int k : {12, 13})
    for (int i = 0; i < m.NDIR(k, 2); ++i) {
      const int e = m.A2(m.NDIR(k, 1) + i);
      if (e >= 1 && e <= neq) step[static_cast<std::size_t>(e)] = 1;
    }
  auto reads_k = [](const solver::BuiltIn b) {
    return b.f == 5 && (b.code == 5 || b.code == 8 || b.code == 12 || b.code == 25 || b.code == solver::kVariableCode);
  };
  // The definitions of K in the step and their variables.
  std::vector<int> kdefs, kvars;
  for (int e = 1, first = 0; e <= neq; first += std::max(0, l.KE(5, e)), ++e) {
    if (step[static_cast<std::size_t>(e)] == 0) continue;
    const bool definition = l.KE(1, e) == 2;
    bool only_k = definition, any_k = false;
    const int t1 = data::CSOL99.EXEQPT(e + 1);
    for (int t = data::CSOL99.EXEQPT(e) + (definition ? 1 : 0); t < t1; ++t) {
      const bool function = data::CSOL99.EXTRM1(t) == 1;
      const solver::BuiltIn b = function ? solver::built_in(t) : solver::BuiltIn{};
      const bool k = function && reads_k(b);
      any_k = any_k || k;
      only_k = only_k && function && b.f == 5 && b.code == 5;
    }
    if (!any_k) continue;
    if (!only_k) return false;
    kdefs.push_back(e);
    kvars.push_back(solver::defined_variable(e, first));
  }
  if (kdefs.empty()) return true;
  for (const int v : kvars) {
    if (v < 1) continue;
    if (v > nvar || v == s.NLIQPT || v == s.NTOPT || v == s.NTPTR) return false;
    const int kind = data::CSOL5C.NWHA(v);
    if (kind == kAqueousActivity || kind == kSecondLiquidActivity) return false;
    for (int sp = 1; sp <= data::CSOL2A.NU; ++sp)
      if ((sp <= d.NVLOC.size() && d.NVLOC(sp) == v) || (sp <= d.NV2LOC.size() && d.NV2LOC(sp) == v)) return false;
  }
  std::vector<int> reads;
  for (int j = 1, first = 0; j <= neq; first += std::max(0, l.KE(5, j)), ++j) {
    if (step[static_cast<std::size_t>(j)] == 0) continue;
    reads.clear();
    if (!solver::equation_reads(j, first, reads)) return false;
    for (std::size_t i = 0; i < kdefs.size(); ++i) {
      if (kdefs[i] == j) continue;
      for (const int r : reads)
        if (r == -kdefs[i] || (kvars[i] >= 1 && r == kvars[i])) return false;
    }
  }
  return true;
}

// The hold of the equilibrium constants for the step's evaluations, let go however they end.
struct HeldKValues {
  explicit HeldKValues(bool on) : on_(on) {
    if (on_) kvalue_refresh_hold::set(true);
  }
  ~HeldKValues() {
    if (on_) kvalue_refresh_hold::set(false);
  }
  HeldKValues(const HeldKValues&) = delete;
  HeldKValues& operator=(const HeldKValues&) = delete;

 private:
  bool on_;
};

}  // namespace

void DERIVT() {
  auto& en = data::CENGIN;
  en.TDSUM = 0.0;
  en.HORGSM = 0.0;
  if (en.IEXENT == 0) return;
  auto& l = data::CSOL3L;
  const auto& s = data::CSETUP;
  // Without a temperature variable there is nothing to perturb.
  if (s.NTPTR < 1 || s.NTPTR > l.N(1) || l.KV(8, s.NTPTR) < 1) return;
  const int nvar = l.N(1), neq = l.N(2);
  auto& remov = data::CSPEV.A2;
  const auto& m = data::CSOL3M;

  static Saved saved;
  // The positions are read once: the step moves values, not the layout.
  const auto& c = data::CSOL5C;
  const auto& e = data::CSOL2E;
  const int nu = data::CSOL2A.NU;
  // Room for every variable; the lists then hold the first `placed` and `activities` entries.
  saved.placed.resize(static_cast<std::size_t>(nvar));
  saved.activities.resize(static_cast<std::size_t>(nvar));
  int placed = 0, activities = 0;
  {
    const double* av = l.AV.data();
    const long nav = l.AV.size();
    Placed* to = saved.placed.data();
    Activity* act = saved.activities.data();
    for (int v = 1; v <= nvar; ++v) {
      const int p = l.KV(8, v);
      const bool at = p >= 1 && p <= nav;
      const double x = at ? av[p - 1] : 0.0;
      if (at) to[placed++] = {p, x};
      const int kind = c.NWHA(v);
      if (kind != kAqueousActivity && kind != kSecondLiquidActivity) continue;
      const int sp = c.NIRUP(v);
      if (sp < 1 || sp > nu || e.ICPM(sp) + e.ICPI(sp) >= 1) continue;
      act[activities++] = {v, kind, sp, at ? p : 0, x};
    }
  }
  const int* defin = c.NDEFIN.data();
  const int* defty = c.NDEFTY.data();
  int* rv = remov.data();
  saved.remov.assign(rv, rv + neq);
  const int s13 = m.NADIR(13, 1), n13 = std::max(0, m.NADIR(13, 2));
  saved.section13.assign(static_cast<std::size_t>(n13), 0.0);
  for (int i = 0; i < n13; ++i) saved.section13[static_cast<std::size_t>(i)] = l.AV(s13 + i);

  saved.work.keep();
  saved.kvalues.keep();

  const int tpos = l.KV(8, s.NTPTR);
  const double t0 = l.AV(tpos);
  int flag = 0;
  double dt = 0.1;
  TEMPERT(t0, 0.1, flag, dt);
  l.AV(tpos) = t0 + dt;

  const int model = data::CSOL127.MSEFRAME;
  const bool second_liquid = s.NTOPT >= 1;
  const bool second_liquid_empty = second_liquid && value_at(s.NTOPT) <= 0.0;
  for (int j = 0; j < neq; ++j) {
    const int ty = defty[j];
    bool skip;
    if (model == 1) skip = ty == 2 || (ty == 3 && second_liquid_empty);
    else skip = ty == 2 || ty == 3;
    rv[j] = skip ? 1 : defin[j];
  }
  INTER1(t0 + dt);
  {
    // At a fixed temperature the step's evaluations leave the equilibrium constants as they
    // are where nothing in the step reads them (kvalues_unread_in_step); the K-value state is
    // put back after the step in any case. The results are the same with and without the
    // refresh: its evaluations at the window's states fill the result caches of the
    // dielectric-constant and solvent-function routines, which serve a later look-up only at
    // the very state a slot holds, so what they hold changes no later result.
    static solver::LayoutWatch layout;
    static bool unread = false;
    if (layout.changed()) unread = kvalues_unread_in_step();
    const HeldKValues hold(unread && temperature_step_skip::enabled() && solver::var_state(s.NTPTR) == 2);
    SPDEFN(2);
  }

  const auto& d = data::CSOL5D;
  // A model without the aqueous liquid amount has no weight for the aqueous sum: it stays 0.
  const double liquid = s.NLIQPT > 0 ? value_at(s.NLIQPT) : 0.0;
  const bool organic = model == 1 && s.NTOPT > 0 && value_at(s.NTOPT) > 0.0;
  for (int i = 0; i < activities; ++i) {
    const Activity& a = saved.activities[static_cast<std::size_t>(i)];
    const int sp = a.sp;
    const double g = ((a.pos >= 1 ? l.AV(a.pos) : 0.0) - a.value) / dt;
    if (a.kind == kAqueousActivity) {
      const bool member = sp == 1 || ((e.IION(sp) + e.IAQ(sp)) != 0 && data::CSOL5H.IELIM(sp) != 0);
      if (member && liquid != 0.0) en.TDSUM += g * value_at(d.NVLOC(sp));
    } else if (organic && data::CSOL5N.IELIM2(sp) != 0) {
      en.HORGSM += g * value_at(d.NV2LOC(sp));
    }
  }

  {
    double* av = l.AV.data();
    for (int i = 0; i < placed; ++i) av[saved.placed[static_cast<std::size_t>(i)].pos - 1] = saved.placed[static_cast<std::size_t>(i)].value;
  }
  for (int i = 0; i < n13; ++i) l.AV(s13 + i) = saved.section13[static_cast<std::size_t>(i)];
  l.AV(tpos) = t0;
  INTER1(t0);
  saved.kvalues.put_back();
  std::copy(saved.remov.begin(), saved.remov.end(), remov.data());
  saved.work.put_back();
}

}  // namespace elec
