// Test double of the mixed-solvent activity model: a two-group Margules model. With x0 and x1
// the sums of the mole fractions of the two groups, ln gamma = x1^2 (A + 2 (B - A) x0) in group
// 0 and x0^2 (B + 2 (A - B) x1) in group 1 (A and B the logarithms at infinite dilution in the
// other group); with B = A (the default) the symmetric model ln gamma = A (other group)^2, so
// that for water and one solute ln gamma1 = A x2^2. Water (position 1) is in group 0, every
// other species in group 1 unless GROUP says otherwise.
#pragma once

#include <vector>

namespace amset_double {

struct State {
  double A = 3.0;
  std::vector<int> group;   // per mixed-solvent position; empty: water 0, the rest 1
  bool fixed = false;       // return FIXED_VALUE for every species instead
  double fixed_value = 0.0;
  int calls = 0;
  double B = 3.0;
};
State& state();
void reset(double A = 3.0);
void reset(double A, double B);

}  // namespace amset_double
