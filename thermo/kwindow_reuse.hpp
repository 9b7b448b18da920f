// Reuse of the K-value linearisation windows of QOKCALC (thermo/kvalues.cpp).
#pragma once

namespace elec {

// Reuse of the K-value linearisation windows between refreshes at the same state. Every
// refresh of QOKCALC's window evaluates the reactions' constants at four states around (T, P);
// a solve asks for that refresh several times per point (the initial estimate, each try's
// set-up, the property function after the per-try reset) and a run asks for it again at every
// point of one temperature, though the inputs are unchanged. While a point is being solved
// (between `begin_point` and `end_point`, which EQCALC calls), a refresh at a state (T, P, the
// reaction count and the route switches) that an earlier refresh of the same model load
// evaluated takes that refresh's window instead of evaluating it again: the same numbers, as
// the window depends on nothing else. The kept windows are dropped when a model is read
// (`forget`), and none is kept or used for a generated reaction set or in the regression mode,
// whose constants change between refreshes. `set_enabled(false)` turns the reuse off (every
// refresh evaluated, as without it).
namespace kwindow_reuse {
void set_enabled(bool on);
bool enabled();
void forget();
void begin_point();
void end_point();
}  // namespace kwindow_reuse

}  // namespace elec
