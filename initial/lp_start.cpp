// The dense simplex kernel LPSUBI and the linear-programming start LAP2A.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "data/records.hpp"
#include "initial/initial.hpp"
#include "initial/lp_tables.hpp"

namespace elec {

void LPSUBI(int M, int N, base::ArrayRef<int, 1> ITYPE, base::ArrayRef<double, 1> COST,
            base::ArrayRef<double, 2> A, base::ArrayRef<double, 1> RHS,
            base::ArrayRef<double, 1> X, int& IERR) {
  IERR = 0;
  if (M < 1 || N < 0) return;
  double d = 0.0;
  for (int i = 1; i <= M; ++i) d = std::max(d, RHS(i));
  if (!(d > 0.0)) {
    for (int j = 1; j <= N; ++j) X(j) = 0.0;
    return;
  }
  const int ncol = N + 2 * M + 1;
  base::Array<double, 2> t(M, ncol);
  std::vector<double> cost(ncol + 1, 0.0), cb(M + 1), mark(M + 1), b(M + 1);
  std::vector<int> basis(M + 1);
  for (int j = 1; j <= N; ++j) {
    for (int i = 1; i <= M; ++i) t(i, j) = A(i, j);
    cost[j] = COST(j);
  }
  const double scale = 10.0 / d;

  // Slack, surplus and artificial columns, row by row.
  int K = N;
  for (int i = 1; i <= M; ++i) {
    b[i] = RHS(i) * scale;
    if (b[i] <= 0.0) {
      for (int j = 1; j <= K; ++j) t(i, j) = -t(i, j);
      b[i] = -b[i];
    }
    const bool greater = (ITYPE(i) < 0 && RHS(i) > 0.0) || (ITYPE(i) > 0 && RHS(i) <= 0.0);
    if (greater) {
      t(i, K + 1) = -1.0;
      cost[K + 1] = 0.0;
      t(i, K + 2) = 1.0;
      cost[K + 2] = -1000.0;
      basis[i] = K + 2;
      K += 2;
    } else {
      t(i, K + 1) = 1.0;
      cost[K + 1] = ITYPE(i) == 0 ? -100000.0 : 0.0;
      basis[i] = K + 1;
      K += 1;
    }
    cb[i] = cost[basis[i]];
  }
  const int rhs = K + 1;
  for (int i = 1; i <= M; ++i) t(i, rhs) = b[i];
  cost[rhs] = 0.0;

  // One ratio pass over the eligible rows with the values of column `num`: the row of the
  // strictly smallest ratio (0 when none); each row that improves the minimum records its
  // ratio as its mark.
  double best = 0.0;
  auto pass = [&](int q, int num) {
    int r = 0;
    best = 1.1e6;
    for (int i = 1; i <= M; ++i) {
      if (!(t(i, q) > 1e-30) || !(mark[i] < 1e6)) continue;
      const double ratio = t(i, num) / t(i, q);
      if (ratio < best) {
        best = ratio;
        r = i;
        mark[i] = ratio;
      }
    }
    return r;
  };
  // Rows whose mark lies farther than 1e-13 relative from the minimum leave later passes;
  // returns the number of rows left tied.
  auto ties = [&]() {
    int tied = 0;
    for (int i = 1; i <= M; ++i) {
      if (std::fabs(mark[i] - best) > 1e-13 * std::fabs(best)) mark[i] = 1.1e6;
      else ++tied;
    }
    return tied;
  };

  // The rows where each column may be non-zero, one bit per row (ascending rows). A price sums
  // only those rows, in row order: the entries left out are 0 and add nothing. A pivot changes
  // a column only in the rows where the entering column is non-zero and only when its pivot-row
  // entry is non-zero; every other entry keeps its value once no entry lies below the 1e-30
  // that a pivot sets to 0 (the first pivot sets every such entry of the coefficients to 0,
  // -0 included, as a pivot over every entry does).
  const int words = (M + 63) / 64;
  std::vector<std::uint64_t> nz(static_cast<std::size_t>(words) * static_cast<std::size_t>(rhs + 1), 0);
  auto bits = [&](int c) { return nz.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(words); };
  auto set_bit = [&](int c, int i, bool on) {
    std::uint64_t& w = bits(c)[(i - 1) / 64];
    const std::uint64_t b = std::uint64_t{1} << ((i - 1) % 64);
    w = on ? (w | b) : (w & ~b);
  };
  for (int c = 1; c <= rhs; ++c) {
    const double* const tc = &t(1, c);
    std::uint64_t* const bc = bits(c);
    for (int i = 0; i < M; ++i)
      if (tc[i] != 0.0) bc[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  bool first_pivot = true;
  // The rows a pivot updates, each with its word and bit in the column masks.
  struct RowBit {
    int i;
    int w;
    std::uint64_t b;
  };
  std::vector<RowBit> rows_q;
  rows_q.reserve(static_cast<std::size_t>(M));
  // Each column's price as last summed. A pivot on row p changes only the columns whose row-p
  // entry is non-zero (and the entering column), and the basic cost it changes (row p) enters
  // only the prices of those same columns; every other price would be summed again from the
  // same entries in the same order, so it is kept.
  std::vector<double> price(static_cast<std::size_t>(K) + 1, 0.0);
  std::vector<unsigned char> stale(static_cast<std::size_t>(K) + 1, 1);
  for (int it = 1; it <= M + 50; ++it) {
    int q = 0;
    double low = 0.0;
    for (int c = 1; c <= K; ++c) {
      if (stale[static_cast<std::size_t>(c)]) {
        const double* tc = &t(1, c);
        const std::uint64_t* m = bits(c);
        double z = 0.0;
        for (int w = 0; w < words; ++w)
          for (std::uint64_t x = m[w]; x != 0; x &= x - 1) {
            const int i = 64 * w + __builtin_ctzll(x);
            z += tc[i] * cb[static_cast<std::size_t>(i) + 1];
          }
        price[static_cast<std::size_t>(c)] = z;
        stale[static_cast<std::size_t>(c)] = 0;
      }
      const double red = price[static_cast<std::size_t>(c)] - cost[c];
      if (red < low) {
        low = red;
        q = c;
      }
    }
    if (q == 0) break;
    std::fill(mark.begin(), mark.end(), 100000.0);
    int p = pass(q, rhs);
    if (p == 0) {
      IERR = -1;
      break;
    }
    if (ties() >= 2) {
      for (int num = N + 1; num <= K; ++num) {
        const int r = pass(q, num);
        if (r == 0) continue;
        p = r;
        if (ties() < 2) break;
      }
    }
    const double piv = t(p, q);
    const double* const tq = &t(1, q);
    rows_q.clear();
    {
      const std::uint64_t* m = bits(q);
      for (int w = 0; w < words; ++w)
        for (std::uint64_t x = m[w]; x != 0; x &= x - 1) {
          const int i = 64 * w + __builtin_ctzll(x) + 1;
          if (i != p) rows_q.push_back(RowBit{i, w, x & (~x + 1)});
        }
    }
    for (int c = 1; c <= rhs; ++c) {
      if (c == q) continue;
      // A zero in the pivot row leaves the column as it is (its multiplier, 0 / piv, is 0:
      // the pivot is positive).
      const double tpc = t(p, c);
      if (tpc == 0.0) continue;
      if (c <= K) stale[static_cast<std::size_t>(c)] = 1;
      const double f = tpc / piv;
      if (f == 0.0) continue;
      double* const tc = &t(1, c);
      std::uint64_t* const bc = bits(c);
      for (const RowBit& r : rows_q) {
        double v = tc[r.i - 1] - f * tq[r.i - 1];
        if (std::fabs(v) < 1e-30) v = 0.0;
        tc[r.i - 1] = v;
        bc[r.w] = v != 0.0 ? (bc[r.w] | r.b) : (bc[r.w] & ~r.b);
      }
      const double v = std::fabs(f) < 1e-30 ? 0.0 : f;
      t(p, c) = v;
      set_bit(c, p, v != 0.0);
    }
    if (first_pivot) {
      for (int c = 1; c <= rhs; ++c) {
        double* const tc = &t(1, c);
        std::uint64_t* const bc = bits(c);
        for (int i = 0; i < M; ++i)
          if (std::fabs(tc[i]) < 1e-30) {
            tc[i] = 0.0;
            bc[i / 64] &= ~(std::uint64_t{1} << (i % 64));
          }
      }
      first_pivot = false;
      std::fill(stale.begin(), stale.end(), 1);
    }
    stale[static_cast<std::size_t>(q)] = 1;
    for (int i = 1; i <= M; ++i) t(i, q) = 0.0;
    t(p, q) = 1.0;
    std::fill(bits(q), bits(q) + words, std::uint64_t{0});
    set_bit(q, p, true);
    basis[p] = q;
    cb[p] = cost[q];
  }

  for (int i = 1; i <= M; ++i)
    if (cost[basis[i]] <= -900.0 && t(i, rhs) > 1e-4) {
      IERR = -i;
      break;
    }
  for (int i = 1; i <= M; ++i)
    if (cost[basis[i]] >= -900.0 && basis[i] <= N) X(basis[i]) = t(i, rhs) * d / 10.0;
}

void LAP2A(base::ArrayRef<double, 1> VALI, base::ArrayRef<double, 1> X) {
  const int nu = data::CSOL2A.NU;
  const lpstart::Materials mat = lpstart::inflow_materials(VALI, 1e-25);
  const double eps = mat.smallest_total() * 0.001;
  const std::vector<int> cand = lpstart::candidates(mat, [](int) { return true; });

  const auto& e = data::CSOL2E;
  std::vector<double> weight(cand.size());
  for (std::size_t k = 0; k < cand.size(); ++k) {
    const int j = cand[k];
    double w = 1.0;
    if (j == 1) w = 60.0;
    else if (e.IPPT(j) > 0 || e.IDOT(j) > 0) w = 1.0;
    else if (e.IION(j) > 0) w = 25.0;
    else if (e.IAQ(j) > 0) w = 50.0;
    else if (e.IVAP(j) > 0) w = 10.0;
    weight[k] = w;
  }
  const std::vector<double> v = lpstart::solve_balances(mat, cand, weight, eps);
  for (int j = 1; j <= nu; ++j) X(j) = 0.0;
  for (std::size_t k = 0; k < cand.size(); ++k) X(cand[k]) = v[k] < 0.1 * eps ? 0.0 : v[k];
}

}  // namespace elec
