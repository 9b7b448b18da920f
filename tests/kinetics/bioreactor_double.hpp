// Test double of the biological reactor models BIORM1 and BIOTM1: each copies the rates of
// bioreactor_double::rates into RATES and records its call. Tests that pass through it say so
// in their names.
#pragma once

#include <vector>

namespace bioreactor_double {
struct Call {
  int model;  // 1 BIORM1, 2 BIOTM1
  int ityp;
  std::vector<double> x;
};
// rates[k - 1][j - 1] is row j of reaction k.
extern std::vector<std::vector<double>> rates;
extern std::vector<Call> calls;
inline void reset() {
  rates.clear();
  calls.clear();
}
}  // namespace bioreactor_double
