// Layout of the equation system of one try: the unknowns and their numbers, the equation
// blocks and their ALG numbers and term ranges, the kind code of every named variable with
// the pointer tables that the solver, the phase checks and the property code read, and the
// model pointer tables completed after a full layout. All results are module data.
#pragma once

#include <string>
#include <vector>

#include "base/array.hpp"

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

}  // namespace elec

namespace engine {

// Writes lines to the message file (when its print switch is on) and to the console (when
// its switch is on), as the layout reports a name it cannot place.
void report_lines(const std::vector<std::string>& lines);

// Number of arguments of built-in function f (1..29) as the expression scan of the layout
// walks them; -1 outside 1..29.
int builtin_argument_count(int f);

}  // namespace engine
namespace elec {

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
