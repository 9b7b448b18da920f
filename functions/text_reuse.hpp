// The read form of the model's text expressions and its reuse by the residual evaluation.
#pragma once

#include <memory>
#include <string_view>

namespace elec {

// A text expression read once into its evaluation order: per parenthesised group its operands
// (numbers read, variable names looked up to their variable numbers, references to groups
// evaluated before) and its operators and function. Evaluating it gives exactly what COMPEQ
// gives for the same text at the same variable values: COMPEQ itself reads and evaluates
// through these.
namespace compeq {
struct Plan;
// TEXT read as COMPEQ reads it (400 characters at most, control characters as blanks).
std::shared_ptr<const Plan> read(std::string_view text);
// The same plan as `read`, held by the store of read texts only until the next `read`,
// `stored` or COMPEQ (COMPEQ's own way, which takes no share of the plan).
const Plan& stored(std::string_view text);
// True while every variable name of PLAN still stands at the variable number it was looked up
// as, in the variable table it was read against (its storage, size and the generation of its
// sorted index, which a model read and every renaming of variables build anew). A new layout of
// the same variables (each try's) keeps a plan current: its variable numbers stay, and their
// values are read through the layout at each evaluation.
bool current(const Plan& plan);
// PLAN's value at the variables' current values; MODE, VMODE and IERR as for COMPEQ.
double evaluate(const Plan& plan, int MODE, int VMODE, int& IERR);
// The number of variable operands of PLAN, and their current values in operand order (OUT has
// room for them). With MODE and VMODE 0, `evaluate` reads nothing else: the same plan at the
// same values gives the same value and status.
int variable_count(const Plan& plan);
void variable_values(const Plan& plan, double* out);
// The variable numbers of PLAN's variable operands, in operand order (`variable_count` of
// them): every variable its evaluation reads.
const int* variable_numbers(const Plan& plan);
}  // namespace compeq

// Reuse of the read texts of the model equations' text terms. A text term is evaluated at
// every residual evaluation and at every step of the numerical derivatives (the definitions of
// DEFEVAL). Without the reuse each evaluation assembles the term's text from its 16-character
// segments, trims it and finds its read form by the whole text, and the read forms are read
// again after every new layout. With the reuse on, each term keeps its read form beside a copy
// of its segments; an evaluation compares the segments (a model read into the same storage
// changes them) and the variable table's identity and generation (a new model, a renamed or
// added variable changes them), and evaluates the kept form when all are the same, through the
// layouts of a point's tries; otherwise the term's text is read again. The values are the same:
// the same read form is evaluated by the same code. Each term also keeps its last value with the
// values of the variables it was evaluated at: when its read form is the kept one and every
// variable holds bit for bit the kept value, that value is the evaluation's (the evaluation
// reads nothing else), as at the steps of the numerical derivatives that move one unknown and
// leave most terms' variables as they were. `set_enabled(false)` turns the reuse off.
namespace text_reuse {
namespace detail {
extern bool on;  // the switch, set through set_enabled; read inline at every text term
}  // namespace detail
void set_enabled(bool on);
inline bool enabled() { return detail::on; }
}  // namespace text_reuse

}  // namespace elec
