// Solid-equilibrium start: the cheapest solids, by Gibbs energy, that take up the materials
// of the inflow.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "initial/initial.hpp"
#include "initial/lp_tables.hpp"
#include "numerics/linear_program.hpp"
#include "phases/phase_vars.hpp"

namespace elec {

// Chooses starting amounts of solids by a linear program over the materials of the feed. Solids
// pass a temperature-range test and a test that the feed holds their materials; the survivors
// become columns, the materials become rows, and scaled Gibbs energies become the costs. The
// wrapper copies the costs into an array with M + 1 further places before calling the simplex
// routine. Species that are not candidates keep the amount 0.
void LPSUBS(int M, int N, base::ArrayRef<double, 1> COST, base::ArrayRef<double, 2> A,
            base::ArrayRef<double, 1> RHS, base::ArrayRef<int, 1> ICODE,
            base::ArrayRef<double, 1> X, int& IERR) {
  base::Array<double, 1> cost(N + M + 1);
  for (int j = 1; j <= N; ++j) cost(j) = COST(j);
  lp::simplex(M, N, A, ICODE, data::CSOL2A.MBCH, data::CSOL2A.MBCO, cost.ref(), X, RHS, 1e-4,
              false, IERR, LP_MAX_PASSES, true, true);
}

void SLDEQUIL(double TC, double P, base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& range = data::CSOL2G.SLDSUB;
  for (int j = 1; j <= a.NU; ++j) X(j) = 0.0;
  // Unmerged codes are asked for because the candidate test and the matrix below look up NCOMP,
  // which uses the same numbering.
  const lpstart::Materials mat = lpstart::inflow_materials(VALI, 0.0, false);

  const double tk = TC + 273.15;
  std::vector<int> cand;
  for (int j = 1; j <= a.NU; ++j) {
    if (e.IPPT(j) + e.IDOT(j) <= 0) continue;
    // The range is the species' own column of the model's solid tables, which number every
    // solid-type species (solution, suspended and LT species too), not only the solids here.
    const int solid = phases::solid_table_column(j);
    if (solid >= 1 && solid <= range.extent(2)) {
      const double lo = range(1, solid), hi = range(2, solid);
      // A range no wider than 0.01 K counts as not given and excludes nothing.
      if (hi > lo + 0.01 && (tk < lo || tk > hi)) continue;
    }
    bool ok = true;
    for (int k = 1; k <= 10; ++k)
      if (a.NCOMP(k, j) > 0 && mat.find(a.NCOMP(k, j)) < 0) ok = false;
    if (ok) cand.push_back(j);
  }
  if (cand.empty()) return;

  const int m = mat.size(), n = static_cast<int>(cand.size());
  base::Array<double, 2> A(std::max(m, 1), n);
  base::Array<double, 1> rhs(std::max(m, 1)), cost(n), x(n), g(a.NU);
  base::Array<int, 1> code(std::max(m, 1));
  for (int r = 1; r <= m; ++r) {
    rhs(r) = mat.total[r - 1];
    code(r) = mat.code[r - 1];
  }
  for (int k = 1; k <= n; ++k)
    for (int s = 1; s <= 10; ++s) {
      const int r = a.NCOMP(s, cand[k - 1]) > 0 ? mat.find(a.NCOMP(s, cand[k - 1])) : -1;
      if (r >= 0) A(r + 1, k) = a.CROMP(s, cand[k - 1]);
    }
  STRGIB(TC, P, g.ref());
  double big = 0.0;
  for (int k = 1; k <= n; ++k) {
    double v = g(cand[k - 1]);
    // Replacing energies near zero also keeps the largest magnitude above zero, which the division
    // below needs.
    if (std::fabs(v) < static_cast<double>(0.01f)) v = 0.1;
    cost(k) = v;
    big = std::max(big, std::fabs(v));
  }
  // Costs end up between -5 and 5 with the sign turned: energies of -1000 and -400 become 5 and 2.
  for (int k = 1; k <= n; ++k) cost(k) = -5.0 * cost(k) / big;
  int ierr = 0;
  if (m >= 1) LPSUBS(m, n, cost.ref(), A.ref(), rhs.ref(), code.ref(), x.ref(), ierr);
  for (int k = 1; k <= n; ++k) X(cand[k - 1]) = x(k);
}

}  // namespace elec
