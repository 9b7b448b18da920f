// Test double of the mixed-solvent activity model: a two-group symmetric Margules model,
// ln gamma(k) = A * (sum of the mole fractions of the other group)^2, so that for water and
// one solute ln gamma1 = A x2^2. Water (position 1) is in group 0, every other species in
// group 1 unless GROUP says otherwise.
#pragma once

#include <vector>

namespace amset_double {

struct State {
  double A = 3.0;
  std::vector<int> group;   // per mixed-solvent position; empty: water 0, the rest 1
  bool fixed = false;       // return FIXED_VALUE for every species instead
  double fixed_value = 0.0;
  int calls = 0;
};
State& state();
void reset(double A = 3.0);

}  // namespace amset_double
