// Layout of the equation system of one try: the unknowns and their numbers, the equation
// blocks and their ALG numbers and term ranges, the kind code of every named variable with
// the pointer tables that the solver, the phase checks and the property code read, and the
// model pointer tables completed after a full layout. All results are module data.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

// Lays out the unknowns and equation blocks as CSETUP.ISETU asks: 0 full layout (kinds and
// pointer tables), 1 renumber the unknowns only, 2 or more keep the layout; every call
// recomputes the skip flags NEQSKP and leaves ISETU at 1. Stops (FTNSTOP "qosetu:  ") when the
// blocks, the unknowns or the algebraic equations exceed the maximum number of unknowns, or
// the number of material balances comes out negative.
void QOSETU();

// Completes the model pointer tables after a full layout (MODE 0 or less) and lists the layout
// by trace level (both modes). Called by QOSETU only.
void QOSET1(int& MODE);


// Solve of one state point of the loaded case (QOSOLV): tries with the retry ladder; NERR holds
// the status, AV the values, ITER the Newton iterations of the call.
void QOSOLV();
// Clears the property caches and asks for fresh K values at the start of a solve.
void RESETT();
// One damped secant step of the search for F(X) = TARGET; IGO 1 go on, 0 stop.
void CONVG(int K, double TARGET, double& X, double F, double& XOLD, double& FOLD, double DXMAX, double TOL,
           int& IGO);
// Removes the species marked in IZERSP (their amount variables to 0 or -300) and clears the marks.
void REMH2O();
// Heat-capacity variables "CP", "CPAQ", "CPVAP", "CPSLD", "CPORG" of a converged state.
void SCPCALC();
// One step of the search for the vapour amount VAP that gives the volume VTARGET; IRET 0
// converged, 1 another step, 66 the liquid alone exceeds the target.
void CONVERGE_VOLUME(int IPRT, int& COUNT, double VTARGET, double VOL, double P, double TC, double& VAP,
                     int& IRET);
}  // namespace elec

namespace engine {

// Writes lines to the message file (when its print switch is on) and to the console (when
// its switch is on), as the layout reports a name it cannot place.
void report_lines(const std::vector<std::string>& lines);

// Iteration cap of the solver loop for a species maximum: 50 per 300 species, from 50 to 150.
int iteration_cap(int max_species);
// Seconds from start to now (seconds of the day), across midnight.
double elapsed_seconds(double start, double now);
// K of the reaction named REACTION in the condensation test: exp of its ln K, taken no lower
// than -250; 0 when the model has no such reaction.
double vapour_k(std::string_view reaction);
// The activity of liquid water that vapour species IW (1..NP) at mole fraction Y and fugacity
// coefficient exp(LNPHI) holds at T (K) and P (atm) by the model's own K of its vapour reaction
// (ln y = ln gamma + ln x - ln P - ln K - ln phi read the other way): y phi P K, with the K values
// brought to T and P first; 0 when the model has no such reaction.
double water_activity_of_vapour(int iw, double T, double P, double y, double lnphi);
// The kinetic blocks of a try (after the material balances): an added kinetic entry whose
// species is an ion or a neutral aqueous species, with its "KIN" amount and the case's time step
// both 0 or less and its block kept, excludes the species (its log amount to -300); the block
// stays only while its species takes part.
void kinetic_blocks();
// The start values of the added kinetic entries in a later kinetic step of a point: once CELLEQ
// has stored them (CENGIN.KINSTD), each entry that names a species puts its stored value
// (CSOL5F array 15) into its "KIN" variable (NKINPT); the first step keeps the case's values.
void kinetic_start_values();
// Whether a later case of a multiple-case stand-alone run (call modes 0, 1, 3) follows the
// converged case: the generated equation-model input (unit 7) holds another record. When one
// does, the run is past its first point (CENGIN.IFSTPT 0).
bool next_case();
// Before a new pass of a later case: the generated equation-model input (unit 7) rewound and read
// up to the start of that case, so that the pass's set-up reads the same case again.
void reread_later_case();
// The start of a later case: the saved solution of the case before it (CSOL3Q.AVLAST), adjusted
// species by species to the species that take part now (IELIM), becomes the unknowns' values
// in AV, except for the solids of the allowed-solid list, which keep the case's values. With a
// single aqueous species the vapour-check count and the set-up's vapour value start at 0.
void later_case_start();
// The second-liquid blocks of a try (after the kinetic blocks): without the aqueous liquid and
// with water out of the second liquid, the first material balance; each second-liquid
// distribution block (NTWOL of them after the regression-dependent blocks, the mixed-solvent
// model's last one, its electroneutrality, aside) one of whose species (NEQSPE, up to 10) has
// no second-liquid counterpart in the system (IELIM2 other than 1).
void second_liquid_blocks();

// Retry ladder of one solve: which phase set the next try takes when a try fails. Steps:
// 1 second liquid out, 2 vapour out, 3 phase checks in the iterations, 4 Gibbs-minimiser
// start; before them one exclusion of both phases (or of the second liquid alone) starts the
// ladder, and a run without the electrolyte marker first repeats the try once.
class RetryLadder {
 public:
  enum Step { kLiquid2 = 1, kVapour = 2, kPhaseCheck = 3, kGibbs = 4, kStarted = 5, kRepeat = 6 };
  enum class Result { Retry, Exhausted };
  void clear();
  // The phase set that the set-up chose is not offered again.
  void record_setup_phase_set();
  // A failed try: sets the phase markers of the next try (VELIM, SELIM, LQ2STA, VAPSTA, the
  // solve marker ISOLMK, the minimiser request IGMREQ) or reports the retries exhausted
  // (message 8, NERR 1).
  Result on_failure(double run_marker);
  // After a failed final phase check only the phase checks and the minimiser can follow.
  void close_for_final_check();
  // A second-liquid check re-opens the second-liquid step.
  void reopen_liquid2();
  bool used(int step) const { return used_[static_cast<std::size_t>(step)] != 0; }

 private:
  std::array<int, 9> used_{};
};

// The settings that equilibrium function IFUNC gives its points (the set-up step of EQUIL,
// which also writes the module targets): whether a solve follows (false: refused, IERR and
// the error list say why), the function number used, the fraction a of the adjusted stream,
// the adjusted inflow k, the enthalpy and volume targets, the fixed stream F and the adjusted
// stream A.
struct EquilSettings {
  bool solve = false;
  int ifunc = 0;
  double fraction = 0.0;
  int adjusted = 0;
  double enthalpy = 0.0, volume = 0.0;
  std::vector<double> fixed, adjusted_stream;
};
// The point routine that EQUIL calls: CELLEQ unless a test sets a double here.
using PointRoutine = void (*)(double, double, base::ArrayRef<double, 1>, base::ArrayRef<double, 1>,
                              base::ArrayRef<double, 1>, double, double, double, double, double&, double&, double&,
                              base::ArrayRef<double, 1>, base::ArrayRef<double, 1>, int, int,
                              base::ArrayRef<double, 1>, int, base::ArrayRef<double, 1>);
extern PointRoutine point_routine;

// The vapour alone asked for by the equilibrium function of that name, for the solves of its
// call: the solver loop then finishes each point as the vapour-only state, and notes when a
// liquid can form beside that vapour (the vapour alone is no state there; the point fails).
struct VapourOnlyRequest {
  bool active = false;
  bool liquid_forms = false;
};
extern VapourOnlyRequest vapour_only_request;

// Appends one entry of type 3 to the engine's error list, as a refused or a failed call of
// equilibrium function IFUNC does: " *** ERROR: " + TEXT, the function number and its name
// (the line of the number indented by 13 for a refused call, by 12 for a failed one).
enum class ListedAs { Refused, Failed };
void error_list_entry(std::string_view text, int ifunc, ListedAs form = ListedAs::Refused);
// The failure entry of the call that just failed, the last of the list, with TEXT as its cause.
void error_list_cause(std::string_view text);

EquilSettings equil_settings(int IFUNC, double TC, double P, base::ArrayRef<double, 1> FIN, double SPEC1,
                             double SPEC2, double SPEC3, base::ArrayRef<double, 1> STREAM, int& IERR);

// Number of arguments of built-in function f (1..29) as the expression scan of the layout
// walks them; -1 outside 1..29.
int builtin_argument_count(int f);
// The species vector of the current state as a call's result gives it (amounts by model
// species, then the temperature in K, the pressure, the vapour, the liquid and the solid mass):
// the form STRINI takes as the start of a solve.
void current_species_vector(base::ArrayRef<double, 1> Y);

// Results of a solved point (after MFLOWS): fills the stream vector STREAM (sections by IGC)
// from FLOWS and, at the last kinetic step, the species vector SPVEC from AV and the scaling
// tendencies SCALE; FRAC is the fraction of the adjusted stream actually used; IPROF and PROF
// the dynamic-profile flag and destination. Returns true when the point is finished, false
// when the next kinetic step has been prepared. Stops when STREAM is shorter than IGC(12) or
// SPVEC shorter than the species vector.
bool result_step(double FRAC, base::ArrayRef<double, 1> STREAM, base::ArrayRef<double, 1> SPVEC, int IPROF,
                 base::ArrayRef<double, 1> PROF, base::ArrayRef<double, 1> SCALE);

// The caller's species vector while it holds the zeros its call put there (EQCALC without a
// start: STRZER, and STRSOL's zeros) and nothing else has written it: the result step then fills
// it without clearing it a second time. Null otherwise; only with the memory shortcuts on
// (solve_memory). Whatever writes the species vector in a call sets it back to null first.
extern const double* zeroed_species_vector;

// The temperature (K) at which a point of the current call failed because the model's
// temperature functions have no value there (a pole of a Pitzer temperature function); 0 when
// none did. EQCALC clears it at the start of a call and names it in the error list of a call
// that fails.
extern double singular_temperature;

// The temperature (K) of a state of the current call that was not taken as an answer because
// it holds the aqueous liquid where the Pitzer model's Debye-Hueckel slope is not positive
// (beside the pole at 680 K); 0 when none was. Cleared and reported as singular_temperature is.
extern double negative_slope_temperature;

// The lumped inflows of a point's stream Y (control item 71): the amount of each input species
// named after a lumped inflow (its name + "IN") goes to the lumped inflow's members, each
// amount times its coefficient, and the lumped entry becomes 0; a member outside 1..NI is
// skipped.
void split_lumped_inflows(base::ArrayRef<double, 1> Y);

// The initial solids of the case input (a solid species with an amount given, code 1 of
// NUSET, amount VUSET): the first input species whose "IN" starts where the solid's ending
// does and whose name agrees with the solid's before it gets the amount as its PPTVAL.
void initial_solids();

// Whether a point without water inflow goes to the branch without an aqueous phase: no
// inflow of input species 1, the aqueous activity model or the model switch of control item
// 123 above 0, and a calculation type of 0, 1, 2, 5, 6 or 99.
bool nonaqueous_branch();

// The unknown list of the Newton step (CSOL3J.NBVAR): the numbers of the named variables that
// are unknowns (KV row 5 equal to 1), in variable order, and 0 after the last one up to the
// last entry an earlier list filled. The step's clearing of steps, the convergence test's rule
// for released variables and the solid-solution switching read it.
void build_unknown_list();

}  // namespace engine
namespace elec {

// Engine defaults: units, caps, convergence settings, counters and switches (EQINIT only).
void INITIA();
// Per-call state of a solve: option switches, phase markers and the allowed-solid count
// cleared, the trial-precipitate switch on, the key-variable table's first entry cleared.
// The organic-phase routine calls it too, inside an engine call, before a solve of its own.
void FRESET();
// What an engine call clears beyond FRESET, at its start only: the findings and starts an
// earlier call left (the all-vapour finding, the saved start values, the pH target, the
// estimate's vapour fractions and start shares, the layout switch and the raised iteration
// limit, a case's sensitivity requests and initial solids). Not run when the organic-phase
// routine calls FRESET inside a call: the caller's guess and targets of that call stand.
void reset_call_start();
// A solve that ended all vapour leaves the vapour-only flag and the second-liquid exclusion of
// its vapour fill raised; each pass or trial point of a search starts again with the phase
// switches the call set (NOOR as the search started, no vapour-only flag), or it would keep
// every liquid out once one point ended all vapour.
void fresh_search_pass(int noor);
// True when the call lets solid species s form: no restriction (allowed-solid count 0), or s is
// named on the allowed list of a positive count (a negative count allows none).
bool allowed_solid(int s);
// The start values of the model's variables (XVARINI) as a freshly read model has them, at
// the start of an engine call.
void clear_start_values();
// Y(1..2(S+5)) = 0.
void STRZER(base::ArrayRef<double, 1> Y);
// Solid flags of a call: with some flag 1, the solids flagged 0 form the allowed-solid list
// (count -1 when it is empty) and every other solid's amount in Y is set to 0.
void STRSOL(base::ArrayRef<int, 1> ISOLID, base::ArrayRef<double, 1> Y);
// Loads the caller's species vector Y as the initial guess of the next solve (NINIT 1).
void STRINI(base::ArrayRef<double, 1> Y);

// One equilibrium function IFUNC (1..30, 99) at the start values TC (C) and P (atm) with the
// inflows FIN; fills STREAM, Y and SCALE and sets IERR (0, 1 aborted, 3 failed, 101..107
// refused, above 1000 from the non-aqueous branch). SPEC1, SPEC2 carry the salt-point ranges
// in and the boundaries found out.
void EQUIL(int IFUNC, double TC, double P, base::ArrayRef<double, 1> FIN, double& SPEC1,
           double& SPEC2, double SPEC3, base::ArrayRef<double, 1> STREAM, base::ArrayRef<double, 1> Y,
           base::ArrayRef<double, 1> SCALE, int& IERR);

// One equilibrium point: temperature TC (C), pressure P (atm), inflow vectors X, Y, Z with
// their specification values FX, FY, FZ, target volume VOLT, fraction FRAC of stream Y (0 or
// less is replaced by 0.001), the volume VOL and the fraction used FRACUS out, the stream
// vector STREAM (its first LSTRM entries), the species vector SPVEC, the profile flag IPROF,
// an unused integer, the profile vector PROF, and the scaling tendencies SCALE. The outcome
// is CENGIN.NERR.
void CELLEQ(double TC, double P, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y,
            base::ArrayRef<double, 1> Z, double FX, double FY, double FZ, double VOLT, double& FRAC,
            double& VOL, double& FRACUS, base::ArrayRef<double, 1> STREAM,
            base::ArrayRef<double, 1> SPVEC, int IPROF, int IUNUSED, base::ArrayRef<double, 1> PROF,
            int LSTRM, base::ArrayRef<double, 1> SCALE);
// Salt-point searches (MODE 1 temperature at the fixed pressure FIXED, 2 pressure at the fixed
// temperature): the range SPEC1..SPEC2 in, the boundaries found (or -1) out; the remaining
// arguments are those of CELLEQ from its third on.
void SALTPT(int MODE, double FIXED, double& SPEC1, double& SPEC2, base::ArrayRef<double, 1> X,
            base::ArrayRef<double, 1> Y, base::ArrayRef<double, 1> Z, double FX, double FY, double FZ,
            double VOLT, double& FRAC, double& VOL, double& FRACUS, base::ArrayRef<double, 1> STREAM,
            base::ArrayRef<double, 1> SPVEC, int IPROF, int IUNUSED, base::ArrayRef<double, 1> PROF,
            int LSTRM, base::ArrayRef<double, 1> SCALE);
void SALTPT1(int MODE, double FIXED, double& SPEC1, double& SPEC2, base::ArrayRef<double, 1> X,
             base::ArrayRef<double, 1> Y, base::ArrayRef<double, 1> Z, double FX, double FY, double FZ,
             double VOLT, double& FRAC, double& VOL, double& FRACUS, base::ArrayRef<double, 1> STREAM,
             base::ArrayRef<double, 1> SPVEC, int IPROF, int IUNUSED, base::ArrayRef<double, 1> PROF,
             int LSTRM, base::ArrayRef<double, 1> SCALE);
// Dew-point start temperatures (C) at P (atm) for the inflows FIN: T written on success only
// (IERR 0); ESTDEWT always writes T and the share COVER of the inflow its table covers.
void DEWPOINT_ESTIMATE(double P, base::ArrayRef<double, 1> FIN, double& T, int& IERR);
void ESTDEWT(double P, base::ArrayRef<double, 1> FIN, double& T, double& COVER, int& IERR);

// Flow table FLOWS of the solved point: amounts by input species per phase (columns 1 first
// liquid, 2 vapour, 3 second liquid, 4 solids, 5 members of solid phases) in rows 1..NI and
// the phase properties in rows IOFF + 1 to IOFF + 19 (IOFF = the input-species maximum).
void MFLOWS();
// Scale the extensive entries of a stream vector S, and the non-vapour amounts with the vapour
// and liquid totals of a species vector V, by F.
void STRFAC(base::ArrayRef<double, 1> S, double F);
void STRFACT(base::ArrayRef<double, 1> V, double F);
// Removes from inflow vector X (NI entries) the inflows that carry a material whose share of
// all the inflows' material is below 1e-15 (message 52 for each non-zero one removed).
void MCHK(base::ArrayRef<double, 1> X);
// Fixed-volume all-vapour point: adjusts "FRAC" until "VOLVAP" equals the target volume
// (NERR 66 when the target is not positive or 50 steps do not reach it).
void VOLFRACUPD();
// Cuts NAME to its text before "IN"; FOUND 1 when some species' text before "VAP" equals it.
void FOUND_IN_INFLOW_GENERAL(base::C16& NAME, int& FOUND);
// Cuts NAME to its text before "VAP"; FOUND 1 and IDX the first input species whose text
// before "IN" equals it, else FOUND 0 and IDX unchanged.
void FOUND_IN_INFLOW_VAP(base::C16& NAME, int& IDX, int& FOUND);
// Vapour pressure PS above the critical temperature TC (K): ln(PS/PC) linear in 1/T through a
// point 50 K below TC and the critical point (acentric factor OMEGA).
void EXTRAPOLATE(double TC, double PC, double T, double& PS, double OMEGA);
// H = enthalpy of the inert solids at T (K). (KORVAL, the engine's read of a variable by name,
// is declared with the other entry points in driver/engine_api.hpp.)
void ROKENT(double T, double& H);
// Gibbs energies G(1..NU) of all species at TC (degrees Celsius) and P (atm); nothing is
// written when NU is below 1.
void STRGIB(double TC, double P, base::ArrayRef<double, 1> G);
// Activities ACT(1..NU) of all species: exp of the log-activity variable when the species has
// one, its amount is positive and the log-activity is below 85 in magnitude; otherwise 0.
void STRACT(base::ArrayRef<double, 1> ACT);

}  // namespace elec
