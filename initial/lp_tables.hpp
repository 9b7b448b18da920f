// Pieces shared by the linear-programming starts: the materials of an inflow, the species
// that can be formed from them, and the balance program over those species.
#pragma once

#include <functional>
#include <vector>

#include "base/array.hpp"

namespace elec::lpstart {

// The distinct material codes of an inflow in order of first appearance, with their totals.
struct Materials {
  std::vector<int> code;
  std::vector<double> total;
  int find(int c) const;  // position 0.. in the list, -1 when absent
  int size() const { return static_cast<int>(code.size()); }
  // The smallest total above 1e-14; 0 when there is none.
  double smallest_total() const;
};

// Materials of the input species whose inflow exceeds `threshold` in magnitude, from the codes
// CODES (10 per input species) and the coefficients CIROMP.
Materials inflow_materials(base::ArrayRef<double, 1> VALI, double threshold, bool merged = true);

// Species 1..NU, ascending, that `admit` accepts and whose merged codes, up to the first empty
// slot, all lie in the material list.
std::vector<int> candidates(const Materials& mat, const std::function<bool(int)>& admit);

// Adds the merged-code coefficients of species j to rows 1..p of column `col` of A (the row of
// a material is its position in the list plus 1; codes not listed are skipped).
void add_materials(const Materials& mat, int j, base::Array<double, 2>& A, int col);

// The balance program of the starts: rows 1..p the material totals (equalities), row p+1
// electroneutrality, one row per candidate holding it at or above eps; columns weighted by
// `weight`. Returns the value of each candidate (LPSUBI's basis, status not examined).
std::vector<double> solve_balances(const Materials& mat, const std::vector<int>& cand,
                                   const std::vector<double>& weight, double eps);

// True when the species' name is exactly `name` (16 characters, blank padded).
bool named(int j, const char* name);

}  // namespace elec::lpstart
