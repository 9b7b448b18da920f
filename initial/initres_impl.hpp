// Shared pieces of the initialisation solver and its residual routine: the class tests of the
// species, the bodies of INITRES and INITSLV (each public name lives in a file of its own, so a
// test program can put a double in its place and still reach the real body).
#pragma once

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/array.hpp"
#include "data/records.hpp"
#include "initial/estimate_shortcuts.hpp"

namespace elec::initres {

inline bool liquid(int s) {
  const auto& e = data::CSOL2E;
  return s == 1 || e.IAQ(s) > 0 || e.IION(s) > 0 || e.ICPM(s) > 0 || e.ICPI(s) > 0;
}
// Solid unknowns (amounts, not logarithms).
inline bool solid(int s) {
  const auto& e = data::CSOL2E;
  return e.IPPT(s) > 0 || e.IDOT(s) > 0 || e.ISUS(s) > 0;
}
// Numbered solids (the solid table of the model).
inline bool numbered_solid(int s) { return data::CSOL2E.IPPT(s) + data::CSOL2E.IDOT(s) > 0; }
inline bool vapour(int s) { return data::CSOL2E.IVAP(s) > 0; }
inline bool exchanger(int s) { return data::CSOL2E.ISOL(s) > 0; }
// The paired form of the second liquid: each unknown of the first liquid that has a vapour
// partner carries its second-liquid value in the partner's slot (the organic-liquid block, or the
// two-liquid distribution written in the mixed-solvent layout).
inline bool paired_form() {
  return data::CENGIN.I2LIQB > 0 || (data::CENGIN.I2LIQ > 0 && data::CUNTHM.IMODSW == 1);
}
inline bool complex_species(int s) { return data::CSOL2E.ICPM(s) + data::CSOL2E.ICPI(s) > 0; }

// Zeroes a per-species work array of the run, which is written at species and unknown numbers
// only (1..NU): with the estimate's shortcuts on only those entries, the rest still holding the
// zeros its creation left (see initial/estimate_shortcuts.hpp); the whole array with them off.
template <class A>
void zero_species(A& arr) {
  const int n = estimate_shortcuts::enabled() ? std::min<int>(data::CSOL2A.NU, static_cast<int>(arr.size()))
                                               : static_cast<int>(arr.size());
  using T = std::remove_cvref_t<decltype(arr(1))>;
  for (int j = 1; j <= n; ++j) arr(j) = T{};
}

// Species number of the species named NAME (blank-padded comparison), 0 when none.
int species_named(std::string_view name);
// Participant slots of a reaction.
inline int slots() { return static_cast<int>(data::CSOL2C.IRXSP.extent(1)); }
// exp with the argument limited to -300 .. 300.
double clipped_exp(double u);
// True when the model variable V exists and is fixed / computed.
bool fixed_var(int v);
bool computed_var(int v);
// "PT" or "T" computed.
bool p_or_t_computed();

// Complex species among the unknowns: HAS_COMPLEX tells whether there is one, and each gets in
// ISITE its site number, the first constant argument of the built-in function 28 term that
// follows a term of its activity variable ("A" and the first 15 characters of its name) in the
// model's term list (the last such pair decides; the list is never read past its end).
void complex_sites(bool& has_complex);
// The species vector before the secant of a temperature update: zeroed, then each vapour-phase
// species named by a reaction (the reaction's name without its first character) takes its own
// saved estimate.
void vapour_species_entries();

// Forgets which unknowns carry each material in the material balances and the participant
// lists of the reactions (made again at the next assembly). Both depend only on the unknowns
// and materials (checked at each use) and on the model's tables: a run of the initialisation
// solver forgets them when it starts and ends and keeps them over its set-ups with the
// estimate's shortcuts on; a set-up outside a run, or with the shortcuts off, forgets them.
void forget_material_incidence();

// While one lives a run of the initialisation solver is in progress: the liquid activity
// update may hand back the result of its last call when called again with the same inputs, and
// the set-ups keep the assembly's material and reaction lists (see
// initial/estimate_shortcuts.hpp). Both are dropped when a run starts and when it ends.
class RunScope {
 public:
  RunScope();
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};
// True while a run of the initialisation solver is in progress.
bool run_in_progress();

// Zeroes the Jacobian AJACIN before an assembly: with the memory shortcuts on, only the rows and
// columns an assembly (or the difference Jacobian, which writes the assembled rows) has reached
// since it was last zeroed, the entries past them still holding zeros; the whole array with
// them off.
void clear_jacobian();
// Records that AJACIN holds only zeros (it was just made).
void forget_jacobian_rows();
// Records that a writer other than the assembly wrote AJACIN's columns 1..N.
void note_jacobian_columns(int n);

// Step-size controls of the damped Newton iteration.
struct StepLimits {
  double rlim, amtlo, amtup, logrel;
};
// Step factor of the Newton step DXIN(1..N) on the unknowns and phase totals: 0.95, lowered so
// that no log mole fraction moves by more than LOGREL of itself or by 10, water's mole fraction
// falls by at most 0.05, and no phase amount changes by more than RLIM of itself; LIMNAM and
// LIMVAL name what limited it.
double step_factor(int n, const StepLimits& lim, double& limval);

// Pressure update of a given phase amount: P = P0 exp(ALNFIX), at most 550 atm and 25 atm away
// from P0, the mean of the bracket once both ends are known; true when converged (ALNFIX is
// cleared when the bracket has closed). TRIAL keeps P0 exp(ALNFIX) as capped at 550 atm, the
// value the trace reports, before the bracket and the 25 atm limit act.
struct PressureBracket {
  double plow = -100.0, phigh = -1.0;
  double trial = 0.0;
};
bool pressure_step(double p0, double& alnfix, PressureBracket& b, double& p);
// pH update by an adjusted inflow: the state of the search over the inflow V of one input
// species. The first update moves V by FIRST x SUM0 when the pH is off by 0.01 or more; later
// ones take the slope of the last two points, step up by STEP (fixed at the second update)
// until an upper bound is known, then take the damped secant or the mean of the bounds.
struct PhSearch {
  int n = 0;             // updates made
  int limit = 26;        // converged after this many
  double first = 2e-4;   // first perturbation, share of SUM0
  double sum0 = 0.0;     // inflow total at entry
  double ph0 = 0.0, v0 = 0.0, slope = 0.0, step = 0.0;
  double lo = 0.0, hi = 0.0;
  bool lo_set = false, hi_set = false;
};
// One update at the estimate's pH PH with the adjusted inflow V: true when converged; else V
// is the inflow of the next estimate (PRESCL: a pre-scaled search steps by 0.5).
bool ph_step(PhSearch& s, double target, double ph, double& v, bool prescl);
// Up to two solids not included yet, the most supersaturated first (tendency above 1.00005),
// marked with inclusion code 2.
std::vector<int> select_new_solids();
// Damping weights of the activity updates: first liquid by the pass count NACT and the organic
// key; second liquid by the table of its mode (FIRST_COLUMN: the paired form).
double activity_weight(int NACT, int key);
double mode5_weight(int NACT, int key, bool first_column);

void run(int MODE, double TC, double P, base::ArrayRef<double, 1> XIN, int PRESCL, int NACT,
         int& ISTAT);
void setup(double TC, double P, base::ArrayRef<double, 1> XIN, int& ISTAT);
void solver_run(int MODE, double& TC, double& PATM, base::ArrayRef<double, 1> VALI, int& IERR);

}  // namespace elec::initres
