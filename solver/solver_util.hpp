// Helpers shared by the solver's routines (not part of the solver's interface).
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "base/array.hpp"

namespace elec::solver {

// Nearest integer of a real that names an index; 0 for a value no index can have (NaN,
// beyond the int range), which every caller refuses as an index.
inline int nearest_int(double x) {
  if (!(std::abs(x) < 2.0e9)) return 0;
  return static_cast<int>(std::lround(x));
}

// Entry i of an integer table, 0 when the table is not created or i is outside it.
inline int int_at(const base::Array<int, 1>& a, int i) {
  return a.allocated() && i >= 1 && i <= a.size() ? a(i) : 0;
}
// Sets entry i of an integer table when it exists.
inline void set_at(base::Array<int, 1>& a, int i, int x) {
  if (a.allocated() && i >= 1 && i <= a.size()) a(i) = x;
}

// Value of named variable v in AV; 0 when v is no variable or has no value position.
double variable_value(int v);

// The perturbation step of SPPERT for an unknown of value x, kind code `kind` and name `name`,
// with the first residual of the base point.
double perturbation_step(double x, int kind, std::string_view name, double first_residual);

// A message of the solver: one line to the message file while its print switch is on, and
// to the console while the console echo is on.
void message(std::string_view text);

// The refresh code of the numerical Jacobian entries at iteration iter: 0 refreshes them, any
// other value reuses those of the previous evaluation. nfreq the refresh period (positive),
// nkinr the rate-controlled reactions, ionic_strength the value of "I" (negative when none).
int refresh_code(int iter, int nfreq, int nkinr, double ionic_strength);

// Constant j (0..19) of the step limits.
double step_constant(int j);

// Admissible fraction of the step of unknown i by the rules of its variable's kind (the rules
// may change its step or value); Q is the total inflow. give_up is set when the solve is given
// up (status 1).
double step_fraction(int i, double Q, bool& give_up);

}  // namespace elec::solver
