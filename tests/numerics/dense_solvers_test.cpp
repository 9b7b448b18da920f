#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "numerics/dense_solvers.hpp"
#include "numerics/lapack.hpp"
#include "phases/phases.hpp"

using namespace elec;

namespace {

// A column-major matrix filled from rows written as they read.
base::Array<double, 2> rows(int nr, int nc, std::initializer_list<double> v) {
  base::Array<double, 2> a(nr, nc);
  auto it = v.begin();
  for (int r = 1; r <= nr; ++r)
    for (int c = 1; c <= nc; ++c) a(r, c) = *it++;
  return a;
}

base::Array<int, 1> ints(std::initializer_list<int> v) {
  base::Array<int, 1> a(static_cast<int>(v.size()));
  int i = 1;
  for (int x : v) a(i++) = x;
  return a;
}

// A well-conditioned 6 x 6 system and its solution by LAPACK, the reference for the solvers.
struct System {
  static constexpr int n = 6;
  base::Array<double, 2> m{n, n};
  base::Array<double, 1> b{n}, x{n};
  System() {
    for (int r = 1; r <= n; ++r) {
      for (int c = 1; c <= n; ++c) m(r, c) = std::sin(1.7 * r + 0.3 * c * c) + (r == c ? 0.5 : 0.0);
      b(r) = std::cos(0.9 * r);
    }
    base::Array<double, 2> lu = m;
    x = b;
    std::vector<int> ipiv(n);
    int info = 0;
    DGESV(n, 1, lu.data(), n, ipiv.data(), x.data(), n, info);
    EXPECT_EQ(info, 0);
  }
  // [m | b] with leading dimension ld >= n.
  base::Array<double, 2> augmented(int ld) const {
    base::Array<double, 2> a(ld, n + 1);
    for (int r = 1; r <= n; ++r) {
      for (int c = 1; c <= n; ++c) a(r, c) = m(r, c);
      a(r, n + 1) = b(r);
    }
    return a;
  }
};

TEST(Simeq1, SolvesAsLapackDoesWithALargerLeadingDimension) {
  System s;
  auto a = s.augmented(9);
  base::Array<double, 1> x(s.n);
  SIMEQ1(9, s.n, x.ref(), a.ref());
  for (int i = 1; i <= s.n; ++i) EXPECT_NEAR(x(i), s.x(i), 1e-12);
}

TEST(Simeq1, ZeroColumnMarksTheMatrixAndKeepsX) {
  auto a = rows(3, 4, {1, 0, 2, 1, 3, 0, 1, 2, 4, 0, 5, 3});
  base::Array<double, 1> x(3);
  x.fill(7.0);
  SIMEQ1(3, 3, x.ref(), a.ref());
  EXPECT_EQ(a(1, 1), 1e35);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(x(i), 7.0);
}

TEST(Simeq5, ColumnsComeFromTheOrderListBackwards) {
  // Column 1 first would pivot row 1 (4 > 3); column 2 first takes row 1 (5 > 1) and leaves
  // row 2 to column 1.
  auto a = rows(3, 4, {4, 5, 0, 9, 3, 1, 0, 4, 0, 0, 2, 6});
  auto order = ints({3, 1, 2});
  base::Array<int, 1> idep(3);
  int ndep = -1;
  SIMEQ5(3, 4, 3, 4, order.ref(), a.ref(), ndep, idep.ref());
  EXPECT_EQ(ndep, 0);
  EXPECT_NEAR(a(1, 2), 1.0, 1e-15);
  EXPECT_NEAR(a(2, 1), 1.0, 1e-15);
  EXPECT_NEAR(a(3, 3), 1.0, 1e-15);
  // The solution in column M of each pivot row: 4x + 5y = 9, 3x + y = 4, 2z = 6.
  EXPECT_NEAR(a(2, 4), 1.0, 1e-14);
  EXPECT_NEAR(a(1, 4), 1.0, 1e-14);
  EXPECT_NEAR(a(3, 4), 3.0, 1e-14);
}

TEST(Simeq5, PivotBelowTheThresholdLeavesADependentColumn) {
  auto a = rows(2, 3, {1, 0, 2, 0, 5e-7, 1});
  auto order = ints({1, 2});
  base::Array<int, 1> idep(2);
  int ndep = 0;
  SIMEQ5(2, 3, 2, 3, order.ref(), a.ref(), ndep, idep.ref());
  ASSERT_EQ(ndep, 1);
  EXPECT_EQ(idep(1), 2);
}

TEST(Simeq9, OrderReturnsPivotRowsAndZeroForNone) {
  // Column 2 is twice column 1: no pivot above 1e-10 remains for it.
  auto a = rows(3, 4, {1, 2, 0, 3, 2, 4, 1, 5, 0, 0, 1, 2});
  auto order = ints({2, 1, 3});
  int ierr = -1;
  SIMEQ9(3, 3, 3, 3, order.ref(), a.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(order(1), 0);  // column 1 follows column 2
  EXPECT_EQ(order(2), 2);  // |4| is the largest entry of column 2
  EXPECT_GT(order(3), 0);
}

TEST(Simeq8, RankDeficientMatrixWithContinueCutsSmallResults) {
  auto a = rows(3, 3, {1, 2, 3, 2, 4, 6.0000000000001, 1, 0, 1});
  auto order = ints({1, 2, 3});
  int ierr = -1;
  SIMEQ8(3, 3, 3, 3, order.ref(), 1, a.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  for (double v : a)
    EXPECT_TRUE(v == 0.0 || std::fabs(v) >= 1e-10) << v;
  // Row 2 holds the largest entry of column 1; the column is cleared elsewhere.
  EXPECT_EQ(a(1, 1), 0.0);
  EXPECT_EQ(a(3, 1), 0.0);
  EXPECT_NEAR(a(2, 1), 1.0, 1e-15);
}

TEST(Simeq8, ColumnWithoutPivotStopsWhenNotContinuing) {
  auto a = rows(2, 3, {1, 2, 0, 2, 4, 0});
  auto order = ints({1, 2, 3});
  int ierr = 0;
  SIMEQ8(2, 3, 2, 3, order.ref(), 0, a.ref(), ierr);
  EXPECT_EQ(ierr, 1);
  order = ints({1, 2, 3});
  a = rows(2, 3, {1, 2, 0, 2, 4, 0});
  SIMEQ8(2, 3, 2, 3, order.ref(), 1, a.ref(), ierr);
  EXPECT_EQ(ierr, 0);
}

TEST(Simeq6, ModeZeroTakesTheLastQualifyingRow) {
  auto a = rows(3, 2, {2, 1, 3, 0, 1, 1});
  auto order = ints({1, 2});
  base::Array<int, 1> used(3), piv(2);
  used.fill(0);
  piv.fill(0);
  SIMEQ6(3, 0, order.ref(), 3, 2, 2, used.ref(), piv.ref(), a.ref());
  // Column 1: rows 1..3 qualify, the last wins; column 2 then has rows 1 (-1) and 2 (-3).
  EXPECT_EQ(piv(1), 3);
  EXPECT_EQ(piv(2), 2);
}

TEST(Simeq6, ModeOneTakesTheFirstQualifyingColumn) {
  auto a = rows(2, 3, {0, 4, 2, 1, 0, 0});
  auto order = ints({1, 2});
  base::Array<int, 1> used(2), piv(3);
  used.fill(5);
  piv.fill(5);  // cleared by MODE 1
  SIMEQ6(2, 1, order.ref(), 2, 3, 3, used.ref(), piv.ref(), a.ref());
  EXPECT_EQ(piv(2), 1);
  EXPECT_EQ(piv(1), 2);
  EXPECT_EQ(piv(3), 0);
  EXPECT_EQ(used(1), 1);
  EXPECT_EQ(used(2), 1);
}

TEST(Simeq6, EntryOfExactlyTheThresholdQualifiesOnlyInModeOne) {
  for (int mode : {0, 1}) {
    auto a = rows(1, 1, {1e-5});
    auto order = ints({1});
    base::Array<int, 1> used(1), piv(1);
    used.fill(0);
    piv.fill(0);
    SIMEQ6(1, mode, order.ref(), 1, 1, 1, used.ref(), piv.ref(), a.ref());
    EXPECT_EQ(piv(1), mode == 0 ? 0 : 1) << "mode " << mode;
  }
}

TEST(Simeqa, CountsPivotsAboveAThousandth) {
  auto small = rows(2, 2, {0.001, -0.001, 0.001, 0.001});
  int n = 2;
  SIMEQA(2, n, 2, small.ref());
  EXPECT_EQ(n, 0);
  // Rank 2: row 1 pivots on column 3 (highest index), row 2 on column 2, row 3 is dependent.
  auto a = rows(3, 3, {1, 0, 2, 0, 1, 1, 1, 1, 3});
  n = 3;
  SIMEQA(3, n, 3, a.ref());
  EXPECT_EQ(n, 2);
  EXPECT_NEAR(a(1, 3), 1.0, 1e-15);
}

TEST(Simeqt, SolvesAsLapackDoes) {
  System s;
  auto a = s.augmented(s.n);
  base::Array<double, 1> x(s.n);
  int ierr = -1;
  SIMEQT(s.n, s.n, x.ref(), a.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 1; i <= s.n; ++i) EXPECT_NEAR(x(i), s.x(i), 1e-12);
}

// Columns without pivot: one is solved with its unknown 0, two or more fail the solve.
TEST(Simeqt, OneMissingColumnSolvesTwoFail) {
  struct Case {
    int dependent;
    base::Array<double, 2> a;
    int ierr;
    std::vector<double> x;
  };
  const Case cases[] = {
      {0, rows(3, 4, {2, 0, 0, 4, 0, 4, 0, 8, 0, 0, 1, 3}), 0, {2.0, 2.0, 3.0}},
      // column 2 is twice column 1: the pivot 4 takes column 2, column 1 stays without one
      {1, rows(3, 4, {1, 2, 0, 1, 2, 4, 0, 2, 0, 0, 1, 3}), 0, {0.0, 0.5, 3.0}},
      {2, rows(3, 4, {1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 3}), 1, {}},
  };
  for (const Case& c : cases) {
    auto a = c.a;
    base::Array<double, 1> x(3);
    int ierr = -1;
    SIMEQT(3, 3, x.ref(), a.ref(), ierr);
    EXPECT_EQ(ierr, c.ierr) << c.dependent << " dependent column(s)";
    for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_EQ(x(static_cast<int>(i) + 1), c.x[i]) << c.dependent;
  }
}

// The sublimation solver's SIMEQU fails on a single missing column already.
TEST(Simequ, AnyMissingColumnFails) {
  auto a = rows(3, 4, {1, 2, 0, 1, 2, 4, 0, 2, 0, 0, 1, 3});
  base::Array<double, 1> x(3);
  int ierr = 0;
  elec::SIMEQU(3, 3, x.ref(), a.ref(), ierr);
  EXPECT_EQ(ierr, 1);
}

// CKSING solves J x = b from the transposed copy (the Newton matrix stored row by row), with b
// in and the solution back in B.
TEST(Cksing, SolvesTheTransposedStoreAndKeepsBOnFailure) {
  System s;
  std::vector<double> store(s.n * s.n);
  for (int r = 1; r <= s.n; ++r)
    for (int c = 1; c <= s.n; ++c) store[(r - 1) * s.n + c - 1] = s.m(r, c);
  base::Array<double, 1> b = s.b;
  int ierr = -1;
  CKSING(s.n, base::ArrayRef<double, 1>(store.data(), s.n * s.n), b.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 1; i <= s.n; ++i) EXPECT_NEAR(b(i), s.x(i), 1e-12);

  // Rank 1 of 2: solved, the unknown without pivot 0. J = (1 2; 2 4) stored row by row.
  std::vector<double> rank1 = {1, 2, 2, 4};
  base::Array<double, 1> rhs(2);
  rhs(1) = 3;
  rhs(2) = 6;
  CKSING(2, base::ArrayRef<double, 1>(rank1.data(), 4), rhs.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(rhs(1), 0.0);
  EXPECT_EQ(rhs(2), 1.5);
  // The Newton step's solve accepts no unknown without pivot: the same store counts one, and
  // B is kept.
  rhs(1) = 3;
  rhs(2) = 6;
  EXPECT_EQ(cksing_missing(2, base::ArrayRef<double, 1>(rank1.data(), 4), rhs.ref(), 0), 1);
  EXPECT_EQ(rhs(1), 3.0);
  EXPECT_EQ(rhs(2), 6.0);
  // Rank 1 of 3: two columns without pivot, B kept.
  std::vector<double> rank1of3 = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  base::Array<double, 1> rhs3(3);
  rhs3(1) = 3;
  rhs3(2) = 5;
  rhs3(3) = 7;
  CKSING(3, base::ArrayRef<double, 1>(rank1of3.data(), 9), rhs3.ref(), ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(rhs3(1), 3.0);
  EXPECT_EQ(rhs3(2), 5.0);
  EXPECT_EQ(rhs3(3), 7.0);
}

TEST(DecompSolve, SolveTheSystemWhoseTransposeIsStored) {
  System s;
  base::Array<double, 1> a(s.n * s.n), b = s.b;
  for (int i = 1; i <= s.n; ++i)
    for (int j = 1; j <= s.n; ++j) a(j + s.n * (i - 1)) = s.m(i, j);  // A(j, i) = M(i, j)
  base::Array<int, 1> ipvt(s.n);
  DECOMP(s.n, a.ref(), ipvt.ref());
  EXPECT_NE(ipvt(s.n), 0);
  SOLVE(s.n, a.ref(), b.ref(), ipvt.ref());
  for (int i = 1; i <= s.n; ++i) EXPECT_NEAR(b(i), s.x(i), 1e-12);
}

TEST(DecompSolve, ExactlyZeroPivotMarksTheFactorisation) {
  base::Array<double, 1> a(9);
  const double m[3][3] = {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) a(j + 3 * (i - 1)) = m[i - 1][j - 1];
  base::Array<int, 1> ipvt(3);
  DECOMP(3, a.ref(), ipvt.ref());
  EXPECT_EQ(ipvt(3), 0);
}

TEST(DecompSolve, PermutationSign) {
  // M = [[0, 1], [1, 0]]: one row exchange.
  base::Array<double, 1> a(4);
  a(1) = 0;
  a(2) = 1;
  a(3) = 1;
  a(4) = 0;
  base::Array<int, 1> ipvt(2);
  DECOMP(2, a.ref(), ipvt.ref());
  EXPECT_EQ(ipvt(1), 2);
  EXPECT_EQ(ipvt(2), -1);
}

}  // namespace
