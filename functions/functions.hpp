// The built-in model functions: the numbered terms (functions 1 to 32) that model equations
// call while their residuals are evaluated, their dispatcher USVAL, and the evaluator of text
// expressions COMPEQ.
//
// Built-in functions report no errors: a guard that fails (a missing variable, an empty phase,
// a non-positive amount, a table index outside its table) gives 0.0 (-300 for a logarithm).
// Vector-valued functions read the component index data::CENGIN.KCOMP: 1 computes and stores
// the whole vector and returns entry 1, k > 1 returns entry k of the stored vector.
// Temperatures in K, pressures in atm unless stated.
#pragma once

#include <string_view>

#include "base/array.hpp"

namespace elec {

// Value of built-in-function term K of the model equations: loads the term's arguments into
// the argument block (CENGIN.USARGD / USARGI) and calls the function its number names (outside
// 1..32: function 1; 22 and 29: 0.0).
double USVAL(int K);

// Value of the text expression TEXT (read as 400 characters) at the current variable values.
// MODE >= 1 sets every operand to 1.1 (a check of the text); VMODE >= 1 every variable to 1e35.
// IERR: 0 success, 2 unbalanced parentheses, 3 empty operand or group, 4 invalid number, 5 a
// name that is no model variable, 6 operator without a right operand, 7 text fills the field,
// 8 too many groups, 9 too many numbers, 10 too many operators in a group; 0.0 on a status.
// An operand above 1e34 gives the unbounded marker 1e35 with IERR 0.
double COMPEQ(int MODE, int& IERR, std::string_view TEXT, int VMODE);

// Function 1: X/Y or its reciprocal, whichever is not below 1 (1.0 for Y = 0).
double USER1(double X, double Y);
// Function 2: Bromley interaction coefficient of each of the N pairs at the current ionic
// strength (written into XI); V holds the charge products of the pairs.
double USER2(double& X, base::ArrayRef<const double, 1> V, double& XI, double& N);
// Function 4: water-activity term of each Bromley pair at temperature T and ionic strength XI.
double USER4(double& T, base::ArrayRef<const double, 1> V, double& XI, double& N);
// Central temperature-dependent property function (code ICODE, index I) at T.
double USER5(double T, int ICODE, int I);
// While held, USER5's refresh of the temperature- and pressure-dependent data leaves the
// equilibrium constants as they are: it neither calls the K-value driver nor takes a new copy of
// its table, and codes 5, 8, 12 and 25 read the constants of the last refresh that made them.
// Everything else the refresh does (its state keys, the Debye-Hueckel slope, the parameters, the
// volume changes) it does as without the hold. The temperature derivative holds them in its step
// where nothing in the step reads them (derivt.cpp): it puts the K-value state back after the step.
// (Kept in this header: the test doubles of USER5 stand in for its file.)
namespace kvalue_refresh_hold {
inline bool& flag() {
  static bool on = false;
  return on;
}
inline void set(bool on) { flag() = on; }
inline bool held() { return flag(); }
}  // namespace kvalue_refresh_hold
// Saturation pressure of water (atm) at T of the pressure correction of USER5 code 8.
double pressure_correction_psat(double T);
// Functions 6, 7, 8: Pitzer-form second virial coefficient, its ionic-strength derivative term
// and its osmotic form, for each of the N pairs at ionic strength XI.
double USER6(double& X, base::ArrayRef<const double, 1> Y, double& XI, double& N);
double USER7(double& X, base::ArrayRef<const double, 1> Y, double& XI, double& N);
double USER8(double& X, base::ArrayRef<const double, 1> Y, double& XI, double& N);
// Function 11: 1/X, 0.0 for X = 0.
double USER11(double X);
// Function 14: X*Y when X > 0, else Z.
double USER14(double X, double Y, double Z);
// Function 15: ion interaction sum of list I over the cached pair coefficients of function 2.
double USER15(int I);
// Function 18: ln X, the log-zero value for X <= 0.
double USER18(double X);
// Function 19: water pair sum weighted by the cache of function 4 (0.0 for I = 0).
double USER19(int I);
// Function 23: Debye-Hueckel term of sub-code ICODE at T and ionic strength X.
double USER23(double T, double X, int ICODE);
// Function 24: ln of the activity coefficient of entry I (species, second set, organic
// liquid), lagged in the first Newton iterations while the lag switch is 0.
double USER24(int I);
// The highest entry of the lagged activity coefficients (CSOL108.A1) USER24 has written since
// the last call of this function (0: none); the mark goes back to 0. USER24 is their only
// writer, so past that entry they hold what the last clear left.
int take_lagged_reach();

// Function 3: ln of the fugacity coefficient of vapour species I at T and P (atm) by the vapour
// model that the real code CODE selects.
double USER3(double T, double P, double CODE, int I);
// Function 9: ln of the activity coefficient of solid-solution member I, by the excess model
// of the model file's solid-solution option (item 104, IMWSW): 1 binary interaction terms, 2 the
// Wilson equation.
double USER9(int I);
// Sets the layout of the solid-solution phase amounts from the count of exchange media
// (solid-solution phases) the member list found: 1 for one phase, whose amount is "SOLMAS",
// 2 for several, each with an amount variable "SOLMAS" + its number; without a phase the
// switch keeps its value (1 from the storage set-up). Called where the list and its phases are
// built (the variable layout of a solve and the property set-up), so a switch set by hand on a
// list in place stays. It says which amount variables exist; the excess model and the other
// terms that the model file's option chooses read IMWSW.
void set_solid_solution_layout();
// Function 10: limiting amount of kinetic reaction item I.
double USER10(int I);
// Function 12: vapour compressibility at T, with a high-pressure ammonia correlation in W.
double USER12(double T, double W);
// Function 16: signed balance sum over the sparse coefficient lists of row I.
double USER16(int I);
// Function 17: ln of the activity coefficient of lattice-phase member I at T.
double USER17(double T, int I);
// Molar volume V of a member of lattice phase PH whose property column is COL, by the phase's
// volume correlation (0 contributions for rows or columns outside the tables).
void LATVOL(int PH, int COL, double& V);
// Function 20: derived solution quantity of code CODE (outside 1..80: code 1).
double USER20(int CODE);
// Function 21: species-indexed quantity of code CODE for index I.
double USER21(int CODE, int I);
// Function 25: log-activity sum of reaction I.
double USER25(int I);
// Vapour entry E of reaction K under the multicomponent aqueous model: its term T, written
// through the dissolved counterpart and the molar volume of saturated steam.
void MLTVAP(int E, int K, double& T);
// Function 26: product of two reactor variables chosen by mode A and indices P, Q.
double USER26(int A, int P, int Q);
// Function 27: closure ratio of the positive and negative parts of balance row I.
double USER27(int I);
// Function 28: surface-complexation electrostatic term of term I.
double USER28(int I);
// Function 30: balance term of kinetic species entry I.
double USER30(int I);
// Function 31: per-species value of the mixed-solvent activity model for species I.
double USER31(int I);
// Function 32: the electrostatic value that function 28 stored (I is not read).
double USER32A(int I);

}  // namespace elec
