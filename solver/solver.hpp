// The Newton solver of the speciation equations: the value vector and its position index, the
// residuals of the equation blocks, the reduced system and the Jacobians. Everything works on
// the module data (data/modules/*.def); the routines keep no state between calls.
#pragma once

#include "base/array.hpp"

namespace elec {

// --- Value vector and the value-position index

// Builds the value-position index of the layout just made: for every entry of every
// equation's variable list and every value of the equation, the position in AV of the value
// it refers to, stored from IPOS on in the ordering list (its list 45); marks the indexed and
// element-counter entries and appends one element-table row per element-counter value.
// IPOS: first free index of the ordering list on entry, the next free one on return.
// NELEM: rows of the element table, raised by the rows appended.
void SPN3(int& IPOS, int& NELEM);

// Fills the variable sections 1..10 of AV with the variables' input values in list order,
// loads the given bounds of the unknowns (after a full layout), then applies the element
// table's rows. INEXT: the next free position after the ten sections. NELEM: rows of the
// element table.
void SPVALS(int& INEXT, int NELEM);

// --- Residuals of the equation blocks

// Evaluates the whole system at the current AV: the property refresh at "T", the substitution
// and definition blocks, the temperature derivatives of the activity coefficients, the
// enthalpy definitions once more, the algebraic equations (the residual section), then the
// forced-zero marks of the rows a pairing takes out of the system.
void SPFNEV();
// The definitions again: IMODE 1 the definition block, 2 the substitution block first; below
// 1 nothing.
void SPDEFN(int IMODE);
// One block by its code: 11 algebraic, 12 definitions, 13 substitutions, 40 the residual
// block of the phase check (its values from ISTART on; the other blocks start where the
// value-vector directory puts them). Applies the redefinition marks first. The block lists,
// the value vector and the equation table are the module's.
void SPEVFT(int ICODE, int ISTART);
// Marks every earlier definition of a redefined variable to be skipped (NREMOV = 1) while the
// redefinition switch is on.
void DEFCHK();
// The variables VARS(1..N) (named-variable numbers) that the model defines by constants alone:
// DEFINED(k) when the last definition of VARS(k) (an equation of the definition type led by the
// variable) holds only constant terms after the variable, VALUE(k) their sum (0 otherwise).
void constant_definitions(const int* VARS, int N, bool* DEFINED, double* VALUE);
void ALGEVAL();
void DEFEVAL();
void SUBEVAL();
void SOLEVAL(int ISTART);

// Temperature derivatives of the activity coefficients weighted by the species amounts (the
// aqueous sum TDSUM and the second-liquid sum HORGSM), by a difference in temperature; only
// while the excess-enthalpy switch is on. Leaves the values, the skip marks, the substitution
// values and the built-in functions' work vectors as it found them.
void DERIVT();

// --- Jacobians

// The Newton matrix of the current system of order N by perturbation: the column of every free
// unknown that the reduced system keeps, from one-sided differences of SPFNEV (the step grown
// tenfold while the column stays empty, ten tries at most); derivatives limited to +-1e35.
// Without an aqueous phase the pH row holds 1 in the PH column alone. AV is left as found.
void SPPERT(int& N);

// The Jacobian of the current system: the reduced system is renumbered (ALGLIS), every
// analytical entry written, the numerical derivatives of the define quantities added (SPNUMR,
// INUMER 0 refreshes them, above 0 reuses the stored ones), the variables restored and the
// residuals evaluated again, and the matrix copied row by row into the Newton matrix. With the
// perturbation-Jacobian switch on the whole matrix comes from SPPERT instead. N: the order of
// the reduced system (output).
void SPANAL(int INUMER, int& N);
// The numerical derivatives of the define quantities (activity and fugacity coefficients,
// densities, compressibility, the activity temperature sum) by one-sided differences, and
// their chain-rule entries in the Jacobian. Leaves AV, section 13, the built-in functions' work
// vectors and the activity temperature sum as it found them, NREMOV all 0.
void SPNUMR(int INUMER);
// The Jacobian of the sensitivity system (the residual rows, then the added outputs) wholly by
// perturbation, into the Newton matrix; AV and the added outputs are left as found.
void SPPERD();
// The Jacobian rows and columns of the added output equations, after the N rows of the
// reduced system.
void SPANAD(int N);

// --- Reduced system

// Removal flags of the equations and unknowns, their counts balanced (CHKEQN when they differ)
// and both renumbered (NALREV, NUNREV); the equation names (NAMEALG). IPRINT above 0 lets the
// count messages be written. A count of removed equations above that of removed unknowns sets
// the solve status to 1.
void ALGLIS(int IPRINT);
// Linear-dependence check of electroneutrality and the material balances against the species
// in the system: flags (NALGRM, by ALG number) and the count NAREMV are raised or lowered.
void CHKEQN(int NUREMV, int& NAREMV, base::ArrayRef<int, 1> NALGRM);
// The 12-character names of the present equations, once per layout.
void NAMEALG();
// Marks the last material balance for removal when fewer unknowns than equations would remain.
void REDEQN();

// --- Added output equations of the sensitivity system

// Defines the added outputs ("XXWAT", the dissolved "AQ" species, the volatile species' "FK"
// quantities, the rates) with their reference values.
void ADDALG();
// Residuals of the added outputs: the reference value minus the current one.
void ADDEVL();

// --- Temperature steps

// Signed temperature step for a difference in temperature at T (K): DTOUT = +DT or -DT, so that
// T + DTOUT does not cross a breakpoint of the property correlations (the upper limits of the
// standard-state and water routines, a species' upper limit above 373 K, 273.15 K). The last
// breakpoint within DT + 0.05 K of T, in that order, decides. IFLAG is returned 0.
void TEMPERT(double T, double DT, int& IFLAG, double& DTOUT);

// --- Material totals

// Material totals TOTALS(1..material count) of the species amounts AMOUNTS (kind 2: one value
// per species); IERR a status.
// KIND 1: input-species amounts X into the material totals Y; 2 and 10: species amounts; 3: the
// species amounts of a species vector; 4: its totals; 5: the positive entries; 6: the amounts
// with the charge neutralised on the hydrogen or hydroxide ion; 7, 8, 9: the totals of the
// aqueous, vapour and solid species; 11: Y's totals back into non-negative inflow amounts X by
// linear programming (IERR 1 when that fails). IERR is 0 otherwise.
void STRMBL(int KIND, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y, int& IERR);

// --- Newton loop of a state point

// First half of an iteration: clears the Newton matrix, evaluates the residuals and their sum
// of squares RNORM on the first iteration, chooses whether the numerical Jacobian entries are
// refreshed (period NFREQ, every iteration with rate-controlled reactions or a concentrated
// solution), forms the Jacobian and solves for the limited step. IDONE = 1 when the status
// word is 0 at the end; IFLAG is cleared.
void SPEXC2(int& IDONE, double& RNORM, int NKINR, int& NFREQ, int& IFLAG);
// Second half: applies the step, evaluates the residuals at the new point and tests
// convergence. IRES 0 converged (new point), 1 iteration limit passed (previous point),
// 4 step accepted (new point, ITER counted up), -100 the residual evaluation failed.
void SPEXC3(int& ISIGN, int& ICONV, double& DXNORM, double& RNORM, int& IRES);
// Whether the last SPEXC3 that ended converged (IRES 0) left the unknowns, bit for bit, at the
// values its residual evaluation saw (taking the step back and again can move the last bit).
// Then the definitions and substitutions that evaluation left are those of the point, and the
// engine does not evaluate them again (converged_definitions_skip).
bool converged_at_evaluated_point();
// `set_enabled(false)` makes the engine evaluate the definitions after every converged step.
// Defined here, not beside SPEXC3, so that test programs standing in for the Newton steps can
// still link the engine that reads it.
namespace converged_definitions_skip {
inline bool skip_converged_definitions = true;
inline void set_enabled(bool on) { skip_converged_definitions = on; }
inline bool enabled() { return skip_converged_definitions; }
}  // namespace converged_definitions_skip
// X(i) -= ISIGN * step(i) for every unknown i whose value or step is not zero; KK is the
// value-vector directory (50 x 2).
void SPSTEP(base::ArrayRef<const int, 2> KK, base::ArrayRef<double, 1> X, int ISIGN);
// Convergence test of the step just taken back: ICONV 1 converged, 3 not; DXN the relative
// step norm and RSQ the scaled residual sum of squares (written only when not converged).
void SPCONV(int& ICONV, double& DXN, double& RSQ);
// The limited Newton step of the reduced system into the step section (status 1, 3, 15, 17
// when the solve cannot go on).
void SPSIM();
// Solves the reduced system J d = r (LU, elimination fallback); the residual section receives
// the step of every unknown (0 for a removed one). Status 3 on a singular matrix.
void SPMTIV();

// --- Pairings of the phase- and solid-dependent unknowns with their equations

// The three pairing lists per named variable (solid, vapour, second liquid) from the layout.
void SPPPT();
// Row data of the solid pairings; a pairing in force sets its variable to 0. Releases the
// bounds of the paired unknowns.
void SPBND();
// SPBND on tables NPEIG, NPSIG and NPWOW that hold zeros in every row (cleared by the caller
// with nothing written to them since): sets the pairing rows without clearing again.
void pairing_bounds_on_clear_rows();
// Row data of the vapour pairings and of the second-liquid pairings (always in force; values
// untouched), releasing the bounds of the paired unknowns.
void SVBND();
void SSBND();
// Releases the vapour pairings as the vapour enters the solve: every row of NVEIG is cleared
// but those of the vapour log-fractions of species the solve leaves out (IELIM 0), whose
// equilibrium equations have nothing to hold and stay out with their unknowns.
void release_vapour_pairings();

// --- Structure of the system inside a solve

// Includes the species that active kinetic reactions or the available materials make possible.
void LAP7();
// Includes species ISPEC: switches, released fix state, raised log amounts.
void LAP8(int ISPEC);
// Keeps at most n - 1 exchange reactions per exchanger site of n species; NREM: the ion-exchange
// equations taken out.
void IONEXEQU(int& NREM);
// In a two-liquid mixed-solvent calculation whose reference cation or anion left the system:
// the second-liquid distribution reactions re-pointed to the first ion of that sign present,
// the reference ions stored, the equations laid out again and the pairing lists rebuilt.
void LLEQNS();
// Relative material-balance error (out - in) / (out + in) of the current state; 0 when both
// are 0.
void CKMASS(double& ERR);
// The number of the model's second-liquid slots (NTWOL of them) that are distribution
// equilibria; the rest, at most one, is the second liquid's electroneutrality. A mixed-solvent
// model (its two-liquid rows written as reactions) whose second liquid holds ions keeps that electroneutrality in its last slot; a second liquid without ions
// has none, and every slot is an equilibrium.
int second_liquid_equilibria();
// True when the second-liquid rows are the mixed-solvent model's distribution reactions (the
// mixed-solvent model, whatever its organic-liquid density switch).
bool mixed_solvent_second_liquid();

// Forms the Jacobian of the reduced system at the current point into the Newton matrix;
// INUMER 0 recomputes the numerical entries. N: the order of the Newton system.
void SPANAL(int INUMER, int& N);

// Heat capacities of the converged state per gram (system, aqueous, vapour, solids, organic)
// into CENGIN.CPRES and the variables "CP", "CPAQ", "CPVAP", "CPSLD", "CPORG"; the solver's
// state is left as found. Nothing while "CP" is off, for the Pitzer model and for type 3.
void CALCCP();

// --- Sensitivity of a converged point

// The Newton matrix of the sensitivity system (the equations and the added outputs): from the
// analytic Jacobian, or wholly by perturbation for kinetic models and the perturbation switch.
void SPPSIM();
// Responses and gains of the unknowns to the requested inputs (CSOL4A.NSEN), reported by
// SPSEN3 and SPSEN4; the point is left as found; status 26 when no analysis can be made.
void SPSEN2();
// Call mode 5: the residual derivatives of the balances by the feed variable of request slot J
// from the balance lists, into S (NC columns, by rows).
void SPSEN5(int J, int NC, base::ArrayRef<double, 1> S);
// Column labels, values and kinds of the analysis, the data-file header (unit 17) and the
// heading of the sensitivity matrix (MODE 1) or the gain matrix (MODE 2).
void SPSEN3(int MODE);
// The rows of the matrix S (NC columns, by rows) under SPSEN3's heading, to the message file,
// the console and the data file, kept for a host; for the gains with standard deviations the
// propagated uncertainties. W: length of the row work vector.
void SPSEN4(int NC, base::ArrayRef<double, 1> S, int W, int MODE);
}  // namespace elec
