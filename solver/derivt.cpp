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
  // The step's evaluations refresh the equilibrium constants at the stepped temperature; the
  // K-value state is put back after it. The refresh is made even where nothing in the step reads
  // the constants: its evaluations at the window's states fill the result caches of the water,
  // dielectric-constant and solvent-function routines, which serve any state within 1e-8 of one
  // they hold, so leaving it out changes which entries later look-ups find (pressures a
  // conversion apart in their last bits) and with them the last bits of later results. Left out
  // at a fixed temperature, the KCl and NaCl Pitzer brine (function 5 at 161.24 C, 17.76 atm)
  // came back with pH 0.98935122 where a run with the refresh gives 0.98935132; with those caches
  // matching states exactly the two runs agreed.
  SPDEFN(2);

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
