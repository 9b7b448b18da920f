// The simplex kernel LPSUBI on small programs solved by hand, and the linear-programming
// start LAP2A on hand-built model tables.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "initial/initial.hpp"
#include "balance.hpp"
#include "mini_model.hpp"

namespace {

using elec::LPSUBI;

struct Lp {
  int m, n;
  std::vector<int> type;
  std::vector<double> cost, a, rhs;  // a by columns
  std::vector<double> x;
  int solve() {
    x.assign(n, 0.0);
    base::Array<int, 1> t(m);
    base::Array<double, 1> c(n), r(m), xs(n);
    base::Array<double, 2> A(m, n);
    for (int i = 1; i <= m; ++i) {
      t(i) = type[i - 1];
      r(i) = rhs[i - 1];
    }
    for (int j = 1; j <= n; ++j) {
      c(j) = cost[j - 1];
      xs(j) = x[j - 1];
      for (int i = 1; i <= m; ++i) A(i, j) = a[(j - 1) * m + (i - 1)];
    }
    const auto A0 = A;
    int ierr = 99;
    LPSUBI(m, n, t.ref(), c.ref(), A.ref(), r.ref(), xs.ref(), ierr);
    for (int j = 1; j <= n; ++j) x[j - 1] = xs(j);
    for (int k = 1; k <= m * n; ++k) EXPECT_EQ(A.lin(k), A0.lin(k)) << "matrix changed";
    return ierr;
  }
};

TEST(Lpsubi, InequalityProgramReachesTheVertex) {
  // max 3x + 2y, x + y <= 4, x + 3y <= 6: x = 4, y = 0.
  Lp p{2, 2, {1, 1}, {3, 2}, {1, 1, 1, 3}, {4, 6}};
  EXPECT_EQ(p.solve(), 0);
  EXPECT_NEAR(p.x[0], 4.0, 1e-12);
  EXPECT_EQ(p.x[1], 0.0);
  // max x + 2y: y = 2, x = 2 (both rows tight).
  Lp q{2, 2, {1, 1}, {1, 2}, {1, 1, 1, 3}, {4, 6}};
  EXPECT_EQ(q.solve(), 0);
  EXPECT_NEAR(q.x[0], 3.0, 1e-12);
  EXPECT_NEAR(q.x[1], 1.0, 1e-12);
}

TEST(Lpsubi, EqualityAndGreaterRows) {
  // x >= 1, x + y = 3, max y: x = 1, y = 2.
  Lp p{2, 2, {-1, 0}, {0, 1}, {1, 1, 0, 1}, {1, 3}};
  EXPECT_EQ(p.solve(), 0);
  EXPECT_NEAR(p.x[0], 1.0, 1e-12);
  EXPECT_NEAR(p.x[1], 2.0, 1e-12);
  // An equality with right-hand side 0 (the charge row): x - y = 0, x + y = 2.
  Lp q{2, 2, {0, 0}, {1, 1}, {1, 1, -1, 1}, {0, 2}};
  EXPECT_EQ(q.solve(), 0);
  EXPECT_NEAR(q.x[0], 1.0, 1e-12);
  EXPECT_NEAR(q.x[1], 1.0, 1e-12);
}

TEST(Lpsubi, NoPositiveRightHandSideGivesZerosAtOnce) {
  Lp p{2, 3, {0, 1}, {1, 1, 1}, {1, 1, 1, 1, 1, 1}, {0, -2}};
  p.x.assign(3, 7.0);
  base::Array<int, 1> t(2);
  base::Array<double, 1> c(3), r(2), xs(3);
  base::Array<double, 2> A(2, 3);
  r(2) = -2;
  xs.fill(7.0);
  int ierr = 99;
  LPSUBI(2, 3, t.ref(), c.ref(), A.ref(), r.ref(), xs.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(xs(j), 0.0);
}

TEST(Lpsubi, InfeasibleRowIsNamed) {
  // x + y = 2 and x + y = 3 cannot both hold: the second row keeps its artificial variable.
  Lp p{2, 2, {0, 0}, {1, 1}, {1, 1, 1, 1}, {2, 3}};
  EXPECT_EQ(p.solve(), -2);
}

TEST(Lpsubi, UnboundedColumnStopsWithTheBasisHandedOut) {
  // max x + y, x - y <= 1: x enters at 1, then y has no pivot row.
  Lp p{1, 2, {1}, {1, 1}, {1, -1}, {1}};
  EXPECT_EQ(p.solve(), -1);
  EXPECT_NEAR(p.x[0], 1.0, 1e-12);
}

TEST(Lpsubi, ExactTiesNeverStartTheTieBreakAndThePivotLimitEndsTheSearch) {
  // Beale's cycling example as a maximisation: its degenerate rows tie exactly at ratio 0, so
  // the first row always pivots and the search cycles until the limit of m + 50 pivots; the
  // basis then reached is handed out with status 0 and still satisfies every row.
  const std::vector<double> a = {0.25, 0.5, 0, -8, -12, 0, -1, -0.5, 1, 9, 3, 0};
  Lp p{3, 4, {1, 1, 1}, {0.75, -20, 0.5, -6}, a, {0, 0, 1}};
  EXPECT_EQ(p.solve(), 0);
  for (int i = 0; i < 3; ++i) {
    double lhs = 0.0;
    for (int j = 0; j < 4; ++j) lhs += a[j * 3 + i] * p.x[j];
    EXPECT_LE(lhs, p.rhs[i] + 1e-12) << i;
  }
  for (double v : p.x) EXPECT_GE(v, 0.0);
}

TEST(Lpsubi, ExactTieTakesTheFirstRow) {
  // max x, x <= 2 and 2x <= 4: both ratios are 2; either way x = 2 and the status is 0.
  Lp p{2, 1, {1, 1}, {1}, {1, 2}, {2, 4}};
  EXPECT_EQ(p.solve(), 0);
  EXPECT_NEAR(p.x[0], 2.0, 1e-12);
}

class Lap2a : public ::testing::Test {
 protected:
  void SetUp() override { mini::water_nacl(); }
  void TearDown() override { mini::clear(); }
  base::Array<double, 1> run(double water, double salt, bool balanced = true) {
    base::Array<double, 1> vali(2), x(10);
    vali(1) = water;
    vali(2) = salt;
    x.fill(-5.0);
    elec::LAP2A(vali.ref(), x.ref());
    if (balanced) mini::expect_balanced(vali, x);
    return x;
  }
};

TEST_F(Lap2a, WaterTakesAllButTheBoundsAndSaltIsBalanced) {
  const auto x = run(55.508, 1.0);
  const double eps = 0.001;  // 1e-3 of the smallest total (Na, Cl: 1 mol)
  EXPECT_NEAR(x(1), 55.508 - 2 * eps, 1e-10);
  EXPECT_NEAR(x(2), eps, 1e-14);  // vapour weighs 10: held at its bound
  EXPECT_NEAR(x(3), eps, 1e-14);
  EXPECT_NEAR(x(4), eps, 1e-14);
  for (int j = 1; j <= 8; ++j) EXPECT_GE(x(j), eps * (1 - 1e-12)) << j;  // every candidate
  EXPECT_EQ(x(9), -5.0);  // beyond NU: left alone
}

TEST_F(Lap2a, SpeciesOfAbsentMaterialsGetZero) {
  const auto x = run(10.0, 0.0);
  for (int j = 5; j <= 8; ++j) EXPECT_EQ(x(j), 0.0) << j;
  EXPECT_NEAR(x(1), 10.0 - 2 * 0.01, 1e-10);
}

TEST_F(Lap2a, TinyInflowsStillGiveBalancedAmounts) {
  // Totals below 1e-14 leave no lower bound: the amounts still reproduce the inflow.
  const auto x = run(1e-20, 0.0);
  EXPECT_NEAR(x(1), 1e-20, 1e-32);
}

TEST_F(Lap2a, EmptyInflowGivesZeros) {
  const auto x = run(0.0, 1e-26, false);  // an inflow of 1e-25 or less counts as none
  for (int j = 1; j <= 8; ++j) EXPECT_EQ(x(j), 0.0) << j;
}

TEST_F(Lap2a, WaterWeighsMostWhateverItsMarkers) {
  // Species 1 marked as a solid still weighs 60: with the vapour form at 10, the liquid wins.
  data::CSOL2E.IPPT(1) = 4;
  const auto x = run(20.0, 0.0);
  EXPECT_GT(x(1), 19.9);
}

TEST(Lap2aFixture, SpeciesWithoutCodesIsACandidateEvenForAnEmptyInflow) {
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}}, {"EAQ", 0, {}}}, {{"H2OIN", {{1, 2}, {8, 1}}}});
  base::Array<double, 1> vali(1), x(2);
  elec::LAP2A(vali.ref(), x.ref());
  EXPECT_EQ(x(1), 0.0);
  EXPECT_EQ(x(2), 0.0);
  mini::clear();
}

}  // namespace
