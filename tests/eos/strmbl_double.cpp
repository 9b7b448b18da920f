// Test double of the material totals (STRMBL): material m of kind 2 totals m times the sum of
// the species amounts; kind 1 the sum itself for every material.
#include "base/array.hpp"
#include "solver/solver.hpp"

namespace elec {

void STRMBL(int KIND, base::ArrayRef<double, 1> AMOUNTS, base::ArrayRef<double, 1> TOTALS, int& IERR) {
  IERR = 0;
  double s = 0.0;
  for (base::idx i = 1; i <= AMOUNTS.size(); ++i) s += AMOUNTS(i);
  for (base::idx m = 1; m <= TOTALS.size(); ++m) TOTALS(m) = KIND == 2 ? static_cast<double>(m) * s : s;
}

}  // namespace elec
