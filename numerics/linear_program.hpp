// Linear programs over the material balances: non-negative amounts X(1..N) of the input
// species whose material totals reproduce B(1..M), maximising a cost. LPSUB sets its own
// preference costs (with optional weights from the environment), LPSUBC takes the caller's.
// Both run the same dense big-M simplex kernel.
//
// Status IERR: 0 solved; -1 unbounded (X unchanged); -l the artificial variable of row l stays
// positive beyond the tolerance (material l cannot be reproduced; the amounts found for the
// other rows are still added to X). The iteration limit ends the search as if optimal: the
// basis reached is checked and added to X the same way.
#pragma once

#include "base/array.hpp"

namespace elec {

inline constexpr int LP_MAX_PASSES = 800;

// Weight state of LPSUB: the mode (1 at start, 3 once an environment weight matched, 2 when
// the inflow weights of INFLOWWF apply) and the weights per input species.
struct LpWeights {
  int IWFMOD = 1;
  base::Array<double, 1> WFINFL, WFUSER;
};
LpWeights& lp_weights();

// M materials (callers pass the number of material types), N input species. X (in and out):
// the solution is added to it. B: the material totals. TOL: the feasibility tolerance in the
// units of B.
void LPSUB(int M, int N, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> B, double TOL,
           int& IERR);
// As LPSUB with the caller's COST (at least N + M + 1 entries): zero costs among the first N
// are replaced, and entries N+1..N+M+1 receive the artificial costs and 0 when some total is
// positive. Negative amounts are not clipped.
void LPSUBC(int M, int N, base::ArrayRef<double, 1> COST, base::ArrayRef<double, 1> X,
            base::ArrayRef<double, 1> B, double TOL, int& IERR);
// Inflow weights for weight mode 2: 10 for every input species whose inflow variable holds a
// positive value.
void INFLOWWF();

namespace lp {
// The simplex kernel on the material matrix AMAT(l, j) with the material codes MATYP(l)
// (the codes MBCH and MBCO of hydrogen and oxygen get the cheaper artificial variables).
// COST(1..N) set by the caller; clip: negative amounts become 0 on success. max_passes is the
// iteration limit (LP_MAX_PASSES in the engine). hand_out_basis: a row whose scaled total is
// negative is negated (else it counts as 0), and the basis reached is added to X also after
// status -1. empty_tie_pass_goes_on: a tie-break pass that finds no row leaves the tied rows
// to the next column (LPSUBS); otherwise the last leaving row found leaves (LPSUB, LPSUBC).
void simplex(int M, int N, base::ArrayRef<double, 2> AMAT, base::ArrayRef<int, 1> MATYP, int MBCH,
             int MBCO, base::ArrayRef<double, 1> COST, base::ArrayRef<double, 1> X,
             base::ArrayRef<double, 1> B, double TOL, bool clip, int& IERR,
             int max_passes = LP_MAX_PASSES, bool hand_out_basis = false,
             bool empty_tie_pass_goes_on = false);
}  // namespace lp

}  // namespace elec
