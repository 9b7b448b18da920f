#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "numerics/lapack.hpp"

using namespace elec;

namespace {

// An n x n column-major matrix with leading dimension ld; column `zero_col` (1-based, 0 for
// none) is all zeros, which makes the matrix singular at that column.
std::vector<double> matrix(int n, int ld, int zero_col) {
  std::vector<double> a(static_cast<std::size_t>(ld) * n, -7.0);
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r)
      a[static_cast<std::size_t>(r - 1 + (c - 1) * ld)] =
          c == zero_col ? 0.0 : std::sin(1.3 * r * r + 0.7 * c) + (r == c ? 0.25 : 0.0);
  return a;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Equal entries, a zero of either sign equal to the other, NaN equal to NaN.
bool same_values(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (!(a[k] == b[k] || (std::isnan(a[k]) && std::isnan(b[k])))) return false;
  return true;
}

struct Order {
  int n, ld, zero_col;
};

// Orders on both sides of the change from the unblocked routine to the blocked one.
const Order kOrders[] = {{1, 1, 0},
                         {8, 8, 0},
                         {8, 10, 3},
                         {12, 12, 0},
                         {kUnblockedLuMaxOrder, kUnblockedLuMaxOrder, 0},
                         {kUnblockedLuMaxOrder, kUnblockedLuMaxOrder + 2, kUnblockedLuMaxOrder},
                         {kUnblockedLuMaxOrder + 1, kUnblockedLuMaxOrder + 1, 0},
                         {70, 71, 5}};

// The wrapper's factors, pivots and INFO are those of the library's blocked DGETRF, bit for
// bit, whichever routine the order selects; a zero column reports its number.
TEST(LuFactorisation, FactorsPivotsAndInfoAreTheBlockedRoutinesAtEveryOrder) {
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.n);
    auto mine = matrix(o.n, o.ld, o.zero_col), lib = mine;
    std::vector<int> pm(o.n, 0), pl(o.n, 0);
    int im = 99, il = 99;
    DGETRF(o.n, o.n, mine.data(), o.ld, pm.data(), im);
    dgetrf_(&o.n, &o.n, lib.data(), &o.ld, pl.data(), &il);
    EXPECT_EQ(im, o.zero_col);
    EXPECT_EQ(im, il);
    EXPECT_EQ(pm, pl);
    EXPECT_TRUE(same_bits(mine, lib));
  }
}

// Matrices where the two routines part (row 1 the first pivot, a zero in its row; DGEMM adds
// the zero products that DGER skips): a NaN below the pivot; an infinite pivot over another
// infinity (a NaN multiplier); entries whose elimination overflows; a -0 that DGEMM's update
// turns into +0. The wrapper gives DGETRF's pivots, INFO and factors; only the -0 may come back
// with its own sign.
TEST(LuFactorisation, NonFiniteEntriesOverflowAndNegativeZerosGiveTheBlockedRoutinesResult) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case {
    const char* name;
    double rows[3][3];
  };
  const Case cases[] = {{"NaN below the pivot", {{2, 0, 1}, {nan, 1, 1}, {1, 1, 1}}},
                        {"infinite pivot over an infinity", {{inf, 0, 1}, {inf, 1, 1}, {1, 1, 1}}},
                        {"overflow", {{1, 1e308, 0}, {-1, 1e308, 0}, {-1, 1e308, 1}}},
                        {"-0 beside a negative multiplier", {{2, 0, 1}, {-1, -0.0, 1}, {1, 1, 1}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = 3;
    std::vector<double> mine(9);
    for (int r = 0; r < n; ++r)
      for (int col = 0; col < n; ++col) mine[static_cast<std::size_t>(r + col * n)] = c.rows[r][col];
    auto lib = mine;
    std::vector<int> pm(n, 0), pl(n, 0);
    int im = 99, il = 99;
    DGETRF(n, n, mine.data(), n, pm.data(), im);
    dgetrf_(&n, &n, lib.data(), &n, pl.data(), &il);
    EXPECT_EQ(im, il);
    EXPECT_EQ(pm, pl);
    EXPECT_TRUE(same_values(mine, lib));
  }
}

// One right-hand side: the solve with the matrix and with its transpose gives the library's
// DGETRS result bit for bit (taken here as the first column of a two-column solve), with a
// leading dimension of the right-hand side larger than the order too; the solution satisfies
// the system.
TEST(LuSolve, OneRightHandSideGivesTheLibrarySolveAndSolvesTheSystem) {
  for (const Order& o : kOrders) {
    if (o.zero_col != 0) continue;
    const auto a = matrix(o.n, o.ld, 0);
    auto lu = a;
    std::vector<int> piv(o.n, 0);
    int info = 0;
    DGETRF(o.n, o.n, lu.data(), o.ld, piv.data(), info);
    ASSERT_EQ(info, 0);
    for (const char trans : {'N', 'T', 'C'}) {
      SCOPED_TRACE(std::to_string(o.n) + trans);
      const int ldb = o.n + 1;
      std::vector<double> b(static_cast<std::size_t>(ldb), 5.0);
      for (int i = 0; i < o.n; ++i) b[static_cast<std::size_t>(i)] = std::cos(0.9 * i) - 0.3;
      auto x = b;
      info = 99;
      DGETRS(trans, o.n, 1, lu.data(), o.ld, piv.data(), x.data(), ldb, info);
      EXPECT_EQ(info, 0);
      EXPECT_EQ(x[static_cast<std::size_t>(o.n)], 5.0);  // past the order: not touched
      std::vector<double> two(2 * static_cast<std::size_t>(ldb), 0.0);
      std::copy(b.begin(), b.end(), two.begin());
      std::copy(b.begin(), b.end(), two.begin() + ldb);
      const int nrhs = 2;
      int linfo = 99;
      dgetrs_(&trans, &o.n, &nrhs, lu.data(), &o.ld, piv.data(), two.data(), &ldb, &linfo, 1);
      ASSERT_EQ(linfo, 0);
      EXPECT_TRUE(same_bits(x, std::vector<double>(two.begin(), two.begin() + ldb)));
      for (int r = 0; r < o.n; ++r) {
        double sum = 0.0;
        for (int c = 0; c < o.n; ++c) {
          const std::size_t k = trans == 'N' ? static_cast<std::size_t>(r + c * o.ld)
                                             : static_cast<std::size_t>(c + r * o.ld);
          sum += a[k] * x[static_cast<std::size_t>(c)];
        }
        EXPECT_NEAR(sum, b[static_cast<std::size_t>(r)], 1e-11);
      }
    }
  }
}

// Invalid arguments still reach the library's checks: its INFO comes back and the right-hand
// side is left as it was.
TEST(LuSolve, InvalidArgumentsReturnTheLibrarysInfoAndLeaveTheRightHandSide) {
  auto lu = matrix(4, 4, 0);
  std::vector<int> piv(4, 0);
  int info = 0;
  DGETRF(4, 4, lu.data(), 4, piv.data(), info);
  ASSERT_EQ(info, 0);
  struct Case {
    char trans;
    int n, lda, ldb, info;
  };
  for (const Case c : {Case{'X', 4, 4, 4, -1}, Case{'N', -1, 4, 4, -2}, Case{'T', 4, 3, 4, -5},
                       Case{'N', 4, 4, 3, -8}}) {
    SCOPED_TRACE(c.info);
    std::vector<double> b(4, 2.5);
    info = 0;
    DGETRS(c.trans, c.n, 1, lu.data(), c.lda, piv.data(), b.data(), c.ldb, info);
    EXPECT_EQ(info, c.info);
    EXPECT_EQ(b, std::vector<double>(4, 2.5));
  }
}

}  // namespace
