// The compact-state property driver: spreads temperature, pressure and one phase's amounts into
// the state layout of the property calculator for the requested code, and answers the largest
// amount of an input species that the material totals of a set of amounts allow.
#include <algorithm>
#include <limits>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "solver/solver.hpp"

namespace elec {

namespace {

bool in(int c, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), c) != set.end(); }

bool solid_class(int i) {
  const auto& e = data::CSOL2E;
  return e.IPPT(i) + e.IDOT(i) + e.ISOL(i) + e.ISUS(i) + e.ILT(i) > 0;
}

// Largest amount of input species j (OUT(1)) and its mass (OUT(2)) that the material totals of
// the species amounts A allow; KIND as STRMBL takes it.
void max_amount(int KIND, int j, const double* A, double* OUT) {
  OUT[0] = 0.0;
  OUT[1] = 0.0;
  const auto& a = data::CSOL2A;
  if (j < 1 || j > a.NI) return;
  const int nu = a.NU;
  std::vector<double> amounts(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
  for (int i = 1; i <= nu; ++i) amounts[static_cast<std::size_t>(i - 1)] = A[i - 1];
  const int nmat = std::max<int>(data::PROBQO.MAXCMP, 1);
  std::vector<double> totals(static_cast<std::size_t>(nmat), 0.0);
  int ierr = 0;
  STRMBL(KIND, base::ArrayRef<double, 1>(amounts.data(), nu),
         base::ArrayRef<double, 1>(totals.data(), nmat), ierr);
  const auto& mat = data::CSOL2L.MICOMP;
  const auto& coef = a.CIROMP;
  double amount = std::numeric_limits<double>::max();
  bool any = false;
  for (int c = 1; c <= 10; ++c) {
    const int m = mat(c, j);
    if (m < 1) break;
    // A zero coefficient puts no limit on the amount.
    if (coef(c, j) == 0.0 || m > nmat) continue;
    amount = std::min(amount, totals[static_cast<std::size_t>(m - 1)] / coef(c, j));
    any = true;
  }
  if (!any) return;
  OUT[0] = amount;
  OUT[1] = amount * data::CSOL2F.AMWIN(j);
}

}  // namespace

void EQPROPD(int ICODE, const double* V, int& N, double* OUT, int& IERR) {
  IERR = 1;
  data::CENGIN.LAGSW = -5;
  if (ICODE == 4 || ICODE == 5) {
    IERR = 0;
    const int j = static_cast<int>(V[0]);
    if (j < 1 || j > data::CSOL2A.NI) {
      // No such input species.
      OUT[0] = OUT[1] = 0.0;
      IERR = 1;
      return;
    }
    max_amount(ICODE == 4 ? 2 : 1, j, V + 2, OUT);
    return;
  }
  const int S = data::PROBQO.MAXSPE;
  const int nu = data::CSOL2A.NU, np = data::CSOL2A.NP;
  std::vector<double> w(static_cast<std::size_t>(2 * S + 10), 0.0);
  auto W = [&](int k) -> double& { return w[static_cast<std::size_t>(k - 1)]; };
  double t = V[0], p = V[1];
  if (in(ICODE, {1, 25})) {
  } else if (in(ICODE, {2, 6, 7, 8, 9, 13, 19, 23, 24, 26, 34, 38, 39, 40, 54, 55})) {
    for (int i = 1; i <= nu; ++i) W(i) = V[i + 1];
  } else if (ICODE == 3) {
    p = 1.0;
    const auto& pos = data::CSOL5H.NPRE;
    for (int i = 1; i <= nu; ++i)
      if (solid_class(i) && pos(i) >= 1) W(i) = V[pos(i) + 1];
  } else if (in(ICODE, {11, 15, 22, 37})) {
    if (p <= 0.0) p = 1.0;
    for (int i = 1; i <= nu; ++i)
      if (solid_class(i)) W(i) = V[i + 1];
  } else if (in(ICODE, {10, 14, 17, 20, 30, 31, 32, 36})) {
    for (int k = 1; k <= np; ++k) W(k + 1) = V[k + 2];
    W(S + 3) = V[2];
  } else if (in(ICODE, {12, 16, 18, 21, 35, 44, 45, 46, 47, 48, 49, 50, 51})) {
    const auto& e = data::CSOL2E;
    for (int i = 1; i <= nu; ++i)
      if (i == 1 || e.IAQ(i) + e.IION(i) > 0) W(S + 5 + i) = V[i + 2];
    W(2 * S + 6) = V[2];
  } else {
    // A code the driver does not lay out: not handled.
    OUT[0] = 0.0;
    return;
  }
  EQPROP(ICODE, t, p, w.data(), N, OUT, IERR);
}

}  // namespace elec
