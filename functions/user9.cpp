// The solid-solution term (function 9): ln of the activity coefficient of one member of a solid
// solution from the current amounts of the members of its phase, by binary subregular
// (Margules-type) terms combined over the member pairs (layout switch 1) or by the Wilson
// equation (layout switch 2). The members are those of the solid-member list that the property
// set-up builds (EQPSET4; built here when a solve reaches this term before it exists): member M
// is entry M of that list, and the members of one solid-solution phase are those of one exchange
// group. A member without a group is in no solid solution. The pair tables W and V are indexed
// by the members' ranks among the "SOL" species. The per-member scale factor of the amounts acts
// only under a layout switch of 0, whose result is 0 whatever the amounts: no member carries one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "numerics/kernels.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

// Entry (a, b) of a pair table; 0 outside the table.
double pair(const base::Array<double, 2>& t, int a, int b) {
  if (a < 1 || b < 1 || !t.allocated() || a > t.extent(1) || b > t.extent(2)) return 0.0;
  return t(a, b);
}

// Rank of species s: the number of "SOL" species among species 1..s (0 for no species).
int rank_of(int s) {
  const auto& sol = data::CSOL2E.ISOL;
  const int nu = std::min<int>(data::CSOL2A.NU, sol.allocated() ? static_cast<int>(sol.size()) : 0);
  if (s < 1 || s > nu) return 0;
  int r = 0;
  for (int i = 1; i <= s; ++i)
    if (sol(i) > 0) ++r;
  return r;
}

// Number of members the solid-member list holds.
int member_count() {
  const auto& c = data::CENGIN;
  int n = c.NSMEMB;
  for (const auto* a : {&c.ISMGRP, &c.ISMSPC, &c.ISMVAR})
    n = std::min<int>(n, a->allocated() ? static_cast<int>(a->size()) : 0);
  return std::max(n, 0);
}

// Work storage of one call, kept between calls so that a call allocates nothing once it has
// grown to the member count.
struct Work {
  std::vector<double> x, T;
  std::vector<int> r, in;
  void size(int n) {
    const std::size_t u = static_cast<std::size_t>(n) + 1;
    if (x.size() < u) {
      x.resize(u);
      r.resize(u);
    }
    std::fill(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(u), 0.0);
    std::fill(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(u), 0);
    in.reserve(u);
    in.clear();
  }
};

Work& work() {
  static thread_local Work w;
  return w;
}

}  // namespace

void set_solid_solution_layout() {
  auto& c = data::CENGIN;
  if (c.NXMED > 1) c.ISSLAY = 2;
  else if (c.NXMED == 1) c.ISSLAY = 1;
}

double USER9(int M) {
  const auto& c = data::CENGIN;
  if (M < 1) return 0.0;
  solid_member_list();
  const int n = member_count();
  if (M > n) return 0.0;  // no such member
  const int p = c.ISMGRP(M);
  if (p < 1) return 0.0;  // a solid in no solid solution
  // The excess model is the model file's choice, whatever number of phases the model has.
  const int layout = c.IMWSW;
  // Step 1: the member fractions of phase p (by magnitude).
  Work& wk = work();
  wk.size(n);
  std::vector<double>& x = wk.x;
  std::vector<int>& r = wk.r;
  std::vector<int>& in = wk.in;  // the members of phase p, in member order
  double s = 0.0;
  for (int k = 1; k <= n; ++k) {
    if (c.ISMGRP(k) != p) continue;
    x[k] = std::fabs(vars::value(c.ISMVAR(k)));
    r[k] = rank_of(c.ISMSPC(k));
    s += x[k];
    in.push_back(k);
  }
  if (!NDZERO(s, 0.0)) return 0.0;
  for (const int k : in) x[k] /= s;
  const auto& W = data::CSOL5I.A1;
  const auto& V = data::CSOL5I.A2;
  const int m = r[M];
  const double xm = x[M];
  if (layout == 1) {
    // Step 3a: the pair terms T(a, b), by rank.
    int rmax = 0;
    for (const int k : in) rmax = std::max(rmax, r[k]);
    const std::size_t dim = static_cast<std::size_t>(rmax) + 1;
    std::vector<double>& T = wk.T;
    if (T.size() < dim * dim) T.resize(dim * dim);
    std::fill(T.begin(), T.begin() + static_cast<std::ptrdiff_t>(dim * dim), 0.0);
    auto t = [&](int a, int b) -> double& { return T[static_cast<std::size_t>(a) * dim + static_cast<std::size_t>(b)]; };
    for (std::size_t u = 0; u < in.size(); ++u)
      for (std::size_t w = u + 1; w < in.size(); ++w) {
        const int k = in[u], j = in[w];
        const double sum = x[k] + x[j];
        if (sum == 0.0) continue;
        const double zk = x[k] / sum, zj = x[j] / sum;
        const int a = r[k], b = r[j];
        const double wab = pair(W, a, b), wba = pair(W, b, a), vab = pair(V, a, b), vba = pair(V, b, a);
        t(a, b) = (wab - 2.0 * zk * (vab + wab - wba) + 3.0 * zk * zk * vab) * zj * zj;
        t(b, a) = (wba + 2.0 * zj * (wab - wba - vba) + 3.0 * zj * zj * vba) * zk * zk;
      }
    // Step 3b: the pairs of member M.
    double R = 0.0;
    for (const int j : in) {
      if (j == M) continue;
      const int q = r[j];
      const double xj = x[j];
      R += t(m, q) * (xm + xj) + (t(m, q) * xm + t(q, m) * xj) * (1.0 - xm - xj) * (xm + xj);
    }
    // Step 3c: the pairs without M, each weighted by its own fractions.
    for (std::size_t u = 0; u < in.size(); ++u)
      for (std::size_t w = u + 1; w < in.size(); ++w) {
        const int i = in[u], j = in[w];
        if (i == M || j == M) continue;
        const double sum = x[i] + x[j];
        if (sum == 0.0) continue;
        const double w1 = x[i] / sum, w2 = x[j] / sum;
        R -= (w1 * t(r[i], r[j]) + w2 * t(r[j], r[i])) * sum * sum;
      }
    return R;
  }
  if (layout == 2) {
    // Step 4: the Wilson equation with W as the parameter table.
    double lead = 0.0;
    for (const int k : in) lead += std::fabs(pair(W, m, r[k])) * x[k];
    double R = -guarded_log(lead);
    for (const int k : in) {
      double d = 0.0;
      for (const int j : in) d += std::fabs(pair(W, r[k], r[j])) * x[j];
      const double q = d != 0.0 ? std::fabs(pair(W, r[k], m)) / d : 0.0;
      R += x[k] * (1.0 - q);
    }
    return R;
  }
  return 0.0;
}

}  // namespace elec
