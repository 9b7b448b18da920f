// The contents of a liquid, given as species amounts, expressed as inflow amounts with the
// same material totals: linear programs on three ways of building the totals, then a linear
// solve as the last resort.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "numerics/dense_solvers.hpp"
#include "numerics/kernels.hpp"
#include "numerics/linear_program.hpp"
#include "reports/flows_internal.hpp"
#include "reports/reports.hpp"
#include "services/host.hpp"
#include "services/messages.hpp"
#include "setup/setup.hpp"

namespace {

using elec::flows::of;

// Work vectors of MOLLIQ, kept between calls so that a solved point allocates nothing once
// the first has sized them.
struct Work {
  std::vector<double> copy, b, bsave, x, xsave, a, a0;
  std::vector<int> order, freecol;
  std::vector<char> taken;
};
Work& work() {
  static Work w;
  return w;
}

base::ArrayRef<double, 1> ref(std::vector<double>& v) {
  return {v.data() + 1, static_cast<base::idx>(v.size()) - 1};
}

}  // namespace

namespace elec {

void MOLLIQ(base::ArrayRef<double, 1> SPAMT, base::ArrayRef<double, 1> XIN) {
  FLOLST();
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& c = data::CENGIN;
  const auto& mat = data::CSOL5H.MATLST;
  const int nu = std::min<int>(a.NU, SPAMT.size());
  const int ni = std::max(a.NI, 0);
  const int nm = std::max(0, std::min<int>(data::CSOLRD.NMATL, mat.allocated() ? mat.size() : 0));
  const bool proii = IS_PROII();
  Work& w = work();

  LpWeights& lw = lp_weights();
  for (int k = 1; k <= lw.WFINFL.size(); ++k) lw.WFINFL(k) = 0.0;
  w.copy.assign(static_cast<std::size_t>(nu) + 1, 0.0);
  double S = 0.0, Q = 0.0;
  for (int i = 1; i <= nu; ++i) {
    w.copy[static_cast<std::size_t>(i)] = SPAMT(i);
    if (of(e.IAQ, i) > 0 || of(e.IION, i) > 0) S += SPAMT(i);
    Q += SPAMT(i) * data::CSOL2F.ZERM(i);
  }
  for (int i = 1; i <= std::min<int>(ni, XIN.size()); ++i) XIN(i) = 0.0;
  w.x.assign(static_cast<std::size_t>(ni) + 2, 0.0);
  w.b.assign(static_cast<std::size_t>(nm) + 1, 0.0);

  const double W = nu >= 1 ? w.copy[1] : 0.0;
  const double F = proii ? S / 0.75 - S : S;
  const double R = W - F > 0.0 ? (W - F) / W : (proii ? 0.0 : 0.1);
  const int wrow = of(c.INFROW, 1);
  const bool has_wrow = wrow >= 1 && wrow <= ni;
  if (has_wrow) w.x[static_cast<std::size_t>(wrow)] = R * W;

  for (int i = 1; i <= nu; ++i) {
    const int code = of(c.IPHCOD, i);
    double weight;
    if (i == 1) weight = 1.0 - R;
    else if (code == 1 || code == 4) weight = 1.0;
    else continue;
    for (int j = 1; j <= 10 && a.NCOMP(j, i) >= 1; ++j) {
      int k = 0;
      MATLOC(a.NCOMP(j, i), k);
      if (k < 1 || k > nm) {
        ERRPRS(25, a.NCOMP(j, i), 0, 0.0, 0.0, "", "");
        data::CENGIN.NERR = 20;
        return;
      }
      w.b[static_cast<std::size_t>(k)] += w.copy[static_cast<std::size_t>(i)] * a.CROMP(j, i) * weight;
    }
  }
  w.xsave = w.x;
  w.bsave = w.b;

  auto solve = [&]() {
    if (nm < 1 || ni < 1) return true;
    int ierr = 0;
    INFLOWWF();
    LPSUB(nm, ni, ref(w.x), ref(w.b), Q, ierr);
    return ierr == 0;  // the iteration limit (1) leaves X as it was: not a solution
  };
  bool done = solve();
  if (!done) {
    w.x = w.xsave;
    w.b = w.bsave;
    for (int k = 1; k <= nm; ++k) {
      if (mat(k) == a.MBCH) w.b[static_cast<std::size_t>(k)] += 2.0 * R * W;
      if (mat(k) == a.MBCO) w.b[static_cast<std::size_t>(k)] += R * W;
    }
    if (has_wrow) w.x[static_cast<std::size_t>(wrow)] -= R * W;
    done = solve();
  }
  if (!done) {
    std::fill(w.x.begin(), w.x.end(), 0.0);
    std::fill(w.b.begin(), w.b.end(), 0.0);
    for (int i = 1; i <= nu; ++i) {
      if (i > 1 && (of(c.IPHCOD, i) != 1 || !NDZERO(w.copy[static_cast<std::size_t>(i)], 0.0))) continue;
      for (int j = 1; j <= 10 && a.NCOMP(j, i) != 0; ++j) {
        int k = 0;
        MATLOC(a.NCOMP(j, i), k);
        if (k >= 1 && k <= nm) w.b[static_cast<std::size_t>(k)] += w.copy[static_cast<std::size_t>(i)] * a.CROMP(j, i);
      }
    }
    w.bsave = w.b;
    done = solve();
    if (!done && nm >= 1 && ni >= 1) {
      // Last resort: eliminate the inflow columns, those with the largest linear-program
      // amounts first, and read the amounts of the pivoted inflows.
      const int ld = nm, nc = ni + 1;
      w.a.assign(static_cast<std::size_t>(ld) * nc, 0.0);
      auto A = [&](int r, int col) -> double& { return w.a[static_cast<std::size_t>((col - 1) * ld + (r - 1))]; };
      for (int k = 1; k <= nm; ++k) {
        for (int j = 1; j <= ni; ++j)
          for (int m = 1; m <= 10; ++m)
            if (a.NICOMP(m, j) == mat(k)) A(k, j) = a.CIROMP(m, j);
        A(k, nc) = w.bsave[static_cast<std::size_t>(k)];
      }
      w.order.assign(static_cast<std::size_t>(nc) + 1, 0);
      w.freecol.assign(static_cast<std::size_t>(nc) + 1, 0);
      w.taken.assign(static_cast<std::size_t>(ni) + 1, 0);
      for (int n = 1; n <= ni; ++n) {
        int best = 0;
        double low = 1e35;
        for (int j = 1; j <= ni; ++j)
          if (!w.taken[static_cast<std::size_t>(j)] && w.x[static_cast<std::size_t>(j)] < low) {
            low = w.x[static_cast<std::size_t>(j)];
            best = j;
          }
        if (best == 0)  // amounts of 1e35 and more: the lowest inflow not yet taken
          for (int j = 1; j <= ni && best == 0; ++j)
            if (!w.taken[static_cast<std::size_t>(j)]) best = j;
        w.taken[static_cast<std::size_t>(best)] = 1;
        w.order[static_cast<std::size_t>(n)] = best;
      }
      int nfree = 0;
      SIMEQ5(ld, nc, nm, nc, base::ArrayRef<int, 1>(w.order.data() + 1, nc),
             base::ArrayRef<double, 2>(w.a.data(), ld, nc), nfree,
             base::ArrayRef<int, 1>(w.freecol.data() + 1, nc));
      std::fill(w.x.begin(), w.x.end(), 0.0);
      std::fill(w.taken.begin(), w.taken.end(), 0);
      for (int f = 1; f <= nfree; ++f)
        if (const int col = w.freecol[static_cast<std::size_t>(f)]; col >= 1 && col <= ni)
          w.taken[static_cast<std::size_t>(col)] = 1;
      for (int j = 1; j <= ni; ++j) {
        if (w.taken[static_cast<std::size_t>(j)]) continue;
        for (int r = 1; r <= nm; ++r)
          if (A(r, j) > 0.001) {
            w.x[static_cast<std::size_t>(j)] = A(r, nc) / A(r, j);
            break;
          }
      }
      // Even the last resort may leave a material unbalanced: what no inflow carries is lost
      // from the liquid's inflow amounts, without a message (no engine message covers it).
    }
  }
  for (int i = 1; i <= std::min<int>(ni, XIN.size()); ++i) XIN(i) = w.x[static_cast<std::size_t>(i)];
}

}  // namespace elec
