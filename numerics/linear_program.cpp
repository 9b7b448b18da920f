#include "numerics/linear_program.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"
#include "services/files.hpp"
#include "services/strings.hpp"

namespace elec {

LpWeights& lp_weights() {
  static LpWeights w;
  return w;
}

namespace lp {

void simplex(int M, int N, base::ArrayRef<double, 2> AMAT, base::ArrayRef<int, 1> MATYP, int MBCH,
             int MBCO, base::ArrayRef<double, 1> COST, base::ArrayRef<double, 1> X,
             base::ArrayRef<double, 1> B, double TOL, bool clip, int& IERR, int max_passes,
             bool hand_out_basis, bool empty_tie_pass_goes_on) {
  IERR = 0;
  if (M < 1) return;
  double bmax = B(1);
  for (int l = 2; l <= M; ++l) bmax = std::max(bmax, B(l));
  if (!(bmax > 0.0)) return;

  const int last = N + M + 1;  // the right-hand side column
  for (int l = 1; l <= M; ++l)
    COST(N + l) = (MATYP(l) == MBCH || MATYP(l) == MBCO) ? -25.0 : -10000.0;
  COST(last) = 0.0;
  const double s = std::max(2.0 * std::fabs(TOL) * 10.0 / bmax, 1e-6);

  base::Array<double, 2> t(M, last);
  std::vector<int> basis(M + 1);
  std::vector<double> cb(M + 1), mark(M + 1);
  for (int l = 1; l <= M; ++l) {
    for (int j = 1; j <= N; ++j) t(l, j) = AMAT(l, j);
    t(l, N + l) = 1.0;
    double b = B(l) * 10.0 / bmax;
    if (hand_out_basis) {
      if (std::fabs(b) < 1e-17) b = 0.0;
      if (b < 0.0) {
        for (int j = 1; j <= N; ++j) t(l, j) = -t(l, j);
        b = -b;
      }
    } else if (b < 1e-17) {
      b = 0.0;
    }
    t(l, last) = b;
    basis[l] = N + l;
    cb[l] = COST(N + l);
  }

  // One ratio test over the eligible rows with the numerators of column `num`: the row of the
  // strictly smallest ratio (0 when none); each row that improves the best keeps its ratio as
  // its mark.
  double best = 0.0;
  auto ratio_test = [&](int q, int num) {
    int r = 0;
    best = 1.1e6;
    for (int l = 1; l <= M; ++l) {
      if (!(t(l, q) > 1e-8) || !(mark[l] < 1e6)) continue;
      const double ratio = t(l, num) / t(l, q);
      if (ratio < best) {
        best = ratio;
        r = l;
        mark[l] = ratio;
      }
    }
    return r;
  };

  for (int pass = 1; pass <= max_passes; ++pass) {
    // Pricing: the first column of most negative reduced cost enters.
    int q = 0;
    double dmin = 0.0;
    for (int j = 1; j <= N + M; ++j) {
      double z = 0.0;
      for (int m = 1; m <= M; ++m) z += t(m, j) * cb[m];
      const double d = z - COST(j);
      if (d < dmin) {
        dmin = d;
        q = j;
      }
    }
    if (q == 0) break;  // optimal
    std::fill(mark.begin(), mark.end(), 1e5);
    int r = ratio_test(q, last);
    if (r == 0) {
      IERR = -1;
      if (!hand_out_basis) return;
      break;
    }
    // Near-ties are separated by the columns N+1, N+2, ... in turn. Only a pass that found a
    // row checks the ties again. After a pass that found none, LPSUBS's rule
    // (empty_tie_pass_goes_on) leaves the tied rows as they are and tries the next column (the
    // pass's minimum, 1.1e6, would knock every tied row out); LPSUB's and LPSUBC's rule ends the
    // search there and the last leaving row found leaves. Rows tie only
    // where a later row undercuts an earlier one by less than the tolerance (an exact repeat of
    // the minimum does not improve on it and is knocked out), so the choice among them moves the
    // step by no more than that tolerance; it decides which of them stays basic.
    for (int num = N + 1, found = 1;; ++num) {
      if (found) {
        const double rr = best;
        int tied = 0;
        for (int l = 1; l <= M; ++l) {
          if (std::fabs(mark[l] - rr) > std::fabs(1e-13 * rr)) mark[l] = 1.1e6;
          else ++tied;
        }
        if (tied <= 1) break;
      }
      if (num == last) break;
      const int r2 = ratio_test(q, num);
      found = r2 > 0;
      if (found) r = r2;
      else if (!empty_tie_pass_goes_on) break;
    }
    // Pivot at (r, q).
    const double p = t(r, q);
    for (int l = 1; l <= M; ++l) {
      if (l == r) continue;
      const double f = t(l, q);
      for (int c = 1; c <= last; ++c) {
        if (c == q) continue;
        double v = t(l, c) - t(r, c) / p * f;
        if (std::fabs(v) < 1e-15) v = 0.0;
        t(l, c) = v;
      }
      t(l, q) = 0.0;
    }
    for (int c = 1; c <= last; ++c) {
      if (c == q) continue;
      double v = t(r, c) / p;
      if (std::fabs(v) < 1e-15) v = 0.0;
      t(r, c) = v;
    }
    t(r, q) = 1.0;
    basis[r] = q;
    cb[r] = COST(q);
  }
  // The iteration limit ends the search as if optimal: the basis reached is checked for
  // feasibility and its amounts added, as at an optimum.

  for (int l = 1; l <= M; ++l)
    if (COST(basis[l]) <= -20.0 && t(l, last) > s) {
      IERR = -l;
      break;
    }
  for (int l = 1; l <= M; ++l) {
    const int j = basis[l];
    if (j <= N && COST(j) >= -20.0) X(j) += t(l, last) * bmax / 10.0;
  }
  if (clip && IERR == 0)
    for (int j = 1; j <= N; ++j)
      if (X(j) < 0.0) X(j) = 0.0;
}

}  // namespace lp

namespace {

void require_material_tables(const char* routine) {
  if (!data::CSOL5H.A1.allocated() || !data::CSOL5H.MATYP.allocated())
    FTNSTOP(std::string(routine) + ":  the material tables are not allocated");
}

bool has_dot(const base::C16& name) { return base::index(name.view(), ".") > 0; }

// Keeps a weight vector at least n long, values kept.
void ensure(base::Array<double, 1>& w, int n) {
  if (w.allocated() && w.size() >= n) return;
  base::Array<double, 1> grown(std::max(n, 1));
  for (base::idx i = 1; i <= w.size(); ++i) grown(i) = w(i);
  w = std::move(grown);
}

// One of "WT_FACTOR1" .. "WT_FACTOR4": "name number"; every input species of that name (with
// "IN" appended when it does not end so) gets the weight, clamped to 0.01 .. 50.
void read_weight(CallVariable& variable, int ni) {
  std::array<char, 32> value;
  variable.get(value);
  if (base::is_blank(std::string_view(value.data(), value.size()))) return;
  SYUPPR(value);
  int nlen = 0;
  UTCVCH(value, nlen);
  const std::string_view v(value.data(), value.size());
  const std::size_t blank = v.find(' ');
  if (blank == std::string_view::npos || blank < 2 || base::len_trim(v) <= blank) return;
  const std::string_view number = base::trim(v.substr(blank, 16));
  const auto w = base::read_real_field(number);
  if (!w) return;
  const double weight = std::clamp(*w, static_cast<double>(0.01f), 50.0);
  base::C16 name(v.substr(0, blank));
  const std::size_t n = name.len_trim();
  if (n < 2 || name.sub(n - 1, n) != "IN") name.set_sub(n + 1, n + 2, "IN");
  LpWeights& lw = lp_weights();
  ensure(lw.WFUSER, ni);
  for (int j = 1; j <= ni; ++j)
    if (data::CSOL2J.SPNAME(j) == name) {
      lw.WFUSER(j) = weight;
      lw.IWFMOD = 3;
    }
}

}  // namespace

void LPSUB(int M, int N, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> B, double TOL,
           int& IERR) {
  require_material_tables("lpsub");
  const auto& a = data::CSOL2A;
  const auto& names = data::CSOL2J.SPNAME;
  const int ni = std::min(a.NI, N);
  base::Array<double, 1> cost(N + M + 1);

  for (int j = 1; j <= N; ++j) {
    cost(j) = 1.0 + 0.001 * j;
    if (j > a.NI) continue;
    if (has_dot(names(j))) cost(j) = 0.05 + 0.0001 * j;
    if (base::index(names(j).view(), "ZIN ") > 0) cost(j) = static_cast<double>(0.01f) + 0.0001 * j;
    const int vap = data::CSOL5B.NYINPT(j);
    if (vap > 0 && data::CSOL2E.IVAP(vap) > 0) cost(j) = 5.0 + 0.001 * j;
  }
  double cmax = -20.0;
  for (int l = 1; l <= ni; ++l) {
    int count = 0;
    for (int k = 1; k <= 10; ++k) {
      const int code = a.NICOMP(k, l);
      if (code > 0 && code != a.MBCH && code != a.MBCO) ++count;
    }
    cost(l) += count == 1 ? 10.0 : count == 2 ? 5.0 : count == 3 ? 1.0 : 0.0;
    cmax = std::max(cmax, cost(l));
  }
  if (N >= 1) cost(1) = cmax;

  base::FString<12> qormolec;
  static CallVariable qormolec_variable("QORMOLEC");
  qormolec_variable.get(qormolec.span());
  SYUPPR(qormolec.span());

  static CallVariable weight_factors[] = {CallVariable("WT_FACTOR1"), CallVariable("WT_FACTOR2"),
                                          CallVariable("WT_FACTOR3"), CallVariable("WT_FACTOR4")};
  LpWeights& w = lp_weights();
  if (w.IWFMOD <= 1)
    for (CallVariable& factor : weight_factors) read_weight(factor, a.NI);

  if (data::CSOL2J.NINFLOWUSER > 0 && !(qormolec == "OLD"))
    for (int l = 1; l <= ni; ++l)
      if (data::CSOL2J.INFLOWUSER(l) > 0 && !has_dot(names(l))) {
        cost(l) += 30.0;
        cmax = std::max(cmax, cost(l));
      }

  const base::Array<double, 1>* weights =
      w.IWFMOD == 2 ? &w.WFINFL : w.IWFMOD == 3 ? &w.WFUSER : nullptr;
  if (weights)
    for (int j = 1; j <= std::min<base::idx>(N, weights->size()); ++j)
      if ((*weights)(j) > 0.0) cost(j) = cmax + 5.0 * (*weights)(j);

  lp::simplex(M, N, data::CSOL5H.A1.ref(), data::CSOL5H.MATYP.ref(), a.MBCH, a.MBCO, cost.ref(), X,
              B, TOL, true, IERR);
}

void LPSUBC(int M, int N, base::ArrayRef<double, 1> COST, base::ArrayRef<double, 1> X,
            base::ArrayRef<double, 1> B, double TOL, int& IERR) {
  require_material_tables("lpsubc");
  for (int j = 1; j <= N; ++j) {
    if (COST(j) != 0.0) continue;
    COST(j) = -1.0 - 0.001 * j;
    if (j <= data::CSOL2A.NI && has_dot(data::CSOL2J.SPNAME(j))) COST(j) = -10.0 - 0.001 * j;
    if (j == 1) COST(1) = -0.1;
  }
  lp::simplex(M, N, data::CSOL5H.A1.ref(), data::CSOL5H.MATYP.ref(), data::CSOL2A.MBCH,
              data::CSOL2A.MBCO, COST, X, B, TOL, false, IERR);
}

void INFLOWWF() {
  LpWeights& w = lp_weights();
  const auto& l = data::CSOL3L;
  const auto& ninptr = data::CSOL5B.NINPTR;
  if (w.IWFMOD != 2 || !l.AV.allocated() || !l.KV.allocated() || !ninptr.allocated()) return;
  const int ni = data::CSOL2A.NI;
  ensure(w.WFINFL, ni);
  for (int i = 1; i <= ni; ++i) w.WFINFL(i) = 0.0;
  for (int i = 1; i <= ni; ++i) {
    const int v = ninptr(i);
    if (v <= 0) continue;
    const int p = l.KV(8, v);
    if (p > 0 && l.AV(p) > 0.0) w.WFINFL(i) = 10.0;
  }
}

}  // namespace elec
