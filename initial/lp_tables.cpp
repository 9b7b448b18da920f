#include "initial/lp_tables.hpp"

#include <cmath>

#include "data/records.hpp"
#include "initial/initial.hpp"

namespace elec::lpstart {

int Materials::find(int c) const {
  for (int r = 0; r < size(); ++r)
    if (code[r] == c) return r;
  return -1;
}

// The smallest material total above 1e-14; 0 when there is none. The callers take a thousandth
// of it as the least amount of every candidate species, so an empty feed asks for no least amount
// at all: the balances then stay solvable and their solution (amounts of the size of the totals)
// is used as it stands, where a huge stand-in would make every lower bound impossible to meet.
double Materials::smallest_total() const {
  double low = 0.0;
  bool any = false;
  for (double t : total)
    if (t > 1e-14 && (!any || t < low)) {
      low = t;
      any = true;
    }
  return low;
}

Materials inflow_materials(base::ArrayRef<double, 1> VALI, double threshold, bool merged) {
  const auto& a = data::CSOL2A;
  const auto& codes = merged ? a.NICUMP : a.NICOMP;
  Materials m;
  for (int i = 1; i <= a.NI; ++i) {
    if (!(std::fabs(VALI(i)) > threshold)) continue;
    for (int k = 1; k <= 10; ++k) {
      const int c = codes(k, i);
      if (c <= 0) continue;
      int r = m.find(c);
      if (r < 0) {
        m.code.push_back(c);
        m.total.push_back(0.0);
        r = m.size() - 1;
      }
      m.total[r] += VALI(i) * a.CIROMP(k, i);
    }
  }
  return m;
}

std::vector<int> candidates(const Materials& mat, const std::function<bool(int)>& admit) {
  const auto& a = data::CSOL2A;
  std::vector<int> out;
  for (int j = 1; j <= a.NU; ++j) {
    if (!admit(j)) continue;
    bool ok = true;
    for (int k = 1; k <= 10 && a.NCUMP(k, j) != 0; ++k)
      if (mat.find(a.NCUMP(k, j)) < 0) {
        ok = false;
        break;
      }
    if (ok) out.push_back(j);
  }
  return out;
}

void add_materials(const Materials& mat, int j, base::Array<double, 2>& A, int col) {
  const auto& a = data::CSOL2A;
  for (int s = 1; s <= 10; ++s) {
    const int code = a.NCUMP(s, j);
    if (code <= 0) continue;
    const int r = mat.find(code);
    if (r >= 0) A(r + 1, col) += a.CROMP(s, j);
  }
}

std::vector<double> solve_balances(const Materials& mat, const std::vector<int>& cand,
                                   const std::vector<double>& weight, double eps) {
  const int p = mat.size();
  const int c = static_cast<int>(cand.size());
  const int m = p + 1 + c;
  base::Array<double, 2> A(m, std::max(c, 1));
  base::Array<double, 1> rhs(m), cost(std::max(c, 1)), x(std::max(c, 1));
  base::Array<int, 1> type(m);
  for (int k = 1; k <= c; ++k) {
    const int j = cand[k - 1];
    add_materials(mat, j, A, k);
    A(p + 1, k) = data::CSOL2F.ZERM(j);
    A(p + 1 + k, k) = 1.0;
    cost(k) = weight[k - 1];
  }
  for (int r = 1; r <= p; ++r) rhs(r) = mat.total[r - 1];
  for (int k = 1; k <= c; ++k) {
    rhs(p + 1 + k) = eps;
    type(p + 1 + k) = -1;
  }
  int ierr = 0;
  LPSUBI(m, c, type.ref(), cost.ref(), A.ref(), rhs.ref(), x.ref(), ierr);
  return std::vector<double>(x.begin(), x.begin() + c);
}

bool named(int j, const char* name) { return data::CSOL2J.VNAME(j) == name; }

}  // namespace elec::lpstart
