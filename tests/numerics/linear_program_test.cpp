#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "data/records.hpp"
#include "numerics/linear_program.hpp"

using namespace elec;

namespace {

base::Array<double, 1> vec(std::initializer_list<double> v) {
  base::Array<double, 1> a(static_cast<int>(v.size()));
  int i = 1;
  for (double x : v) a(i++) = x;
  return a;
}

// A small textbook program through the kernel: AMAT rows given as they read, MATYP all 99 (not
// hydrogen or oxygen).
struct Program {
  int m, n;
  base::Array<double, 2> amat;
  base::Array<int, 1> matyp;
  base::Array<double, 1> cost, x, b;
  Program(int m_, int n_, std::initializer_list<double> rows, std::initializer_list<double> c,
          std::initializer_list<double> rhs)
      : m(m_), n(n_), amat(m_, n_), matyp(m_), cost(m_ + n_ + 1), x(n_), b(vec(rhs)) {
    auto it = rows.begin();
    for (int l = 1; l <= m; ++l)
      for (int j = 1; j <= n; ++j) amat(l, j) = *it++;
    matyp.fill(99);
    int j = 1;
    for (double v : c) cost(j++) = v;
  }
  int solve(int passes = LP_MAX_PASSES, bool clip = true) {
    int ierr = 99;
    lp::simplex(m, n, amat.ref(), matyp.ref(), 1, 8, cost.ref(), x.ref(), b.ref(), 1e-4, clip, ierr,
                passes);
    return ierr;
  }
};

TEST(Simplex, TextbookOptimum) {
  // max 3 x1 + 2 x2 with x1 + x2 <= 4 and x1 + 3 x2 <= 6 (slacks s1, s2): x1 = 4, s2 = 2.
  Program p(2, 4, {1, 1, 1, 0, 1, 3, 0, 1}, {3, 2, 0, 0}, {4, 6});
  EXPECT_EQ(p.solve(), 0);
  const double want[] = {4, 0, 0, 2};
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(p.x(j), want[j - 1], 1e-12) << j;
}

TEST(Simplex, SolutionIsAddedToX) {
  Program p(1, 2, {1, 2}, {1, 5}, {6});
  p.x(1) = 0.5;
  p.x(2) = 1.0;
  EXPECT_EQ(p.solve(), 0);
  EXPECT_NEAR(p.x(1), 0.5, 1e-12);
  EXPECT_NEAR(p.x(2), 4.0, 1e-12);  // 3 of species 2 (cost 5 per 2 units beats 1 per unit)
}

TEST(Simplex, AllTotalsZeroLeaveXUnchanged) {
  Program p(2, 2, {1, 0, 0, 1}, {1, 1}, {0, -3});
  p.x(1) = 7.0;
  EXPECT_EQ(p.solve(), 0);
  EXPECT_EQ(p.x(1), 7.0);
  EXPECT_EQ(p.x(2), 0.0);
}

TEST(Simplex, UnboundedProgram) {
  // x1 - x2 = 1, maximise x1 + x2.
  Program p(1, 2, {1, -1}, {1, 1}, {1});
  EXPECT_EQ(p.solve(), -1);
  EXPECT_EQ(p.x(1), 0.0);
  EXPECT_EQ(p.x(2), 0.0);
}

TEST(Simplex, MaterialNoSpeciesCarriesIsInfeasibleAtItsRow) {
  Program p(2, 2, {1, 1, 0, 0}, {1, 2}, {2, 3});
  EXPECT_EQ(p.solve(), -2);
  EXPECT_EQ(p.x(1), 0.0);
  EXPECT_NEAR(p.x(2), 2.0, 1e-12);  // the other row's amount is still added
}

// Species 1 carries materials 2 and 3 (ratio test between rows 2 and 3), species 2 material 1.
// A later row smaller by less than 1e-13 of the ratio is tied with row 2; the first separating
// column (N+1) gives both the numerator 0, so row 2 keeps the pivot and species 1 takes row 2's
// total exactly. A clearly smaller row 3 takes the pivot.
TEST(Simplex, NearTiesAreSeparatedByTheNextColumns) {
  struct Case {
    double b3;
    double x1;
  } cases[] = {{1.0, 1.0}, {1.0 - 1e-15, 1.0}, {1.0 - 1e-10, 1.0 - 1e-10}};
  for (const auto& c : cases) {
    Program p(3, 2, {0, 1, 1, 0, 1, 0}, {5, 1}, {1, 1, c.b3});
    EXPECT_EQ(p.solve(), 0);
    EXPECT_NEAR(p.x(1), c.x1, 1e-16) << c.b3;
    EXPECT_NEAR(p.x(2), 1.0, 1e-15);
  }
}

// Two near-tied rows (3 and 4, row 3's ratio larger by 5e-14 relative, so row 4 wins the first
// pass) that column 4, the first tie-break column, cannot separate: there both ratios are 1e7,
// past every ratio a pass takes, and the pass finds no row. LPSUB's and LPSUBC's kernel ends the
// tie-break there and row 4, the last leaving row found, leaves: species 2 takes row 4's step,
// 1e-3 (1 + 1) / 1e-7 = 20000. LPSUBS's goes on to column 5, where row 3 is taken:
// (1e-3 (1 + 5e-14) + 1e-3) / 1e-7 = 20000.0000000005.
TEST(Simplex, TiePassWithoutARowKeepsTheLastLeavingRowUnlessToldToGoOn) {
  struct Case {
    bool goes_on;
    double x2;
  } cases[] = {{false, 20000.0}, {true, 20000.0000000005}};
  for (const Case& c : cases) {
    Program p(4, 3, {1, 0, 0, 5, 0, 1, -1, 1e-7, 0, -1, 1e-7, 0}, {1, 100, 0.5}, {1e-3, 10, 1e-3 * (1 + 5e-14), 1e-3});
    p.matyp.fill(1);  // hydrogen rows
    int ierr = 99;
    lp::simplex(p.m, p.n, p.amat.ref(), p.matyp.ref(), 1, 8, p.cost.ref(), p.x.ref(), p.b.ref(), 1e-4, false, ierr,
                LP_MAX_PASSES, false, c.goes_on);
    EXPECT_EQ(ierr, 0) << c.goes_on;
    EXPECT_NEAR(p.x(1), 1e-3, 1e-15) << c.goes_on;
    EXPECT_NEAR(p.x(2), c.x2, 1e-10) << c.goes_on;
  }
}

// The iteration limit ends the search as if optimal: the feasibility and solution steps run on
// the basis reached. The textbook program with its rows swapped needs two passes; after one,
// x2 = 2 holds row 1 (its ratio 6/3 is the smaller) and row 2 keeps its artificial variable
// (4 - 2 = 2 left): infeasible at row 2, and the amount of row 1 is added all the same.
TEST(Simplex, IterationLimitEndsAsIfOptimal) {
  Program p(2, 4, {1, 3, 0, 1, 1, 1, 1, 0}, {3, 2, 0, 0}, {6, 4});
  EXPECT_EQ(p.solve(1), -2);
  EXPECT_EQ(p.x(1), 0.0);
  EXPECT_NEAR(p.x(2), 2.0, 1e-12);
  EXPECT_EQ(p.x(3), 0.0);
  EXPECT_EQ(p.x(4), 0.0);
  // After two passes the slack of row 2 has replaced its artificial variable: a feasible basis
  // short of the optimum, handed out with IERR 0.
  Program q(2, 4, {1, 3, 0, 1, 1, 1, 1, 0}, {3, 2, 0, 0}, {6, 4});
  EXPECT_EQ(q.solve(2), 0);
  const double two[] = {0, 2, 2, 0};
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(q.x(j), two[j - 1], 1e-12) << j;
  // Without the limit: x1 = 4, and the slack of row 1 takes 2.
  Program r(2, 4, {1, 3, 0, 1, 1, 1, 1, 0}, {3, 2, 0, 0}, {6, 4});
  EXPECT_EQ(r.solve(), 0);
  const double optimum[] = {4, 0, 0, 2};
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(r.x(j), optimum[j - 1], 1e-12) << j;
}

TEST(Simplex, SmallDeviationWithinTheToleranceIsFeasible) {
  // Row 2 asks for 1e-6 more than species 1 can give alongside row 1: within 2 x TOL.
  Program p(2, 1, {1, 1}, {1}, {1000, 1000 + 1e-4});
  EXPECT_EQ(p.solve(), 0);
  EXPECT_NEAR(p.x(1), 1000, 1e-9);
}

// LPSUB and LPSUBC read the model's tables: three input species; material 20 is carried by
// species 2 and 3 alike, oxygen (code 8, total 0) by species 1 (water) only.
class ModelPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& a = data::CSOL2A;
    a.NI = 3;
    a.MBCH = 1;
    a.MBCO = 8;
    a.NICOMP.reset();
    a.NICOMP.allocate(10, 3);
    a.NICOMP(1, 1) = 1;
    a.NICOMP(2, 1) = 8;
    a.NICOMP(1, 2) = 20;
    a.NICOMP(1, 3) = 20;
    auto& j = data::CSOL2J;
    j.SPNAME.reset();
    j.SPNAME.allocate(3);
    j.SPNAME(1) = "H2OIN";
    j.SPNAME(2) = "XXIN";
    j.SPNAME(3) = "YYIN";
    j.INFLOWUSER.reset();
    j.INFLOWUSER.allocate(3);
    j.NINFLOWUSER = 0;
    data::CSOL5B.NYINPT.reset();
    data::CSOL5B.NYINPT.allocate(3);
    data::CSOL2E.IVAP.reset();
    data::CSOL2E.IVAP.allocate(3);
    auto& h = data::CSOL5H;
    h.A1.reset();
    h.A1.allocate(2, 3);
    h.A1(1, 2) = 1.0;
    h.A1(1, 3) = 1.0;
    h.A1(2, 1) = 1.0;
    h.MATYP.reset();
    h.MATYP.allocate(2);
    h.MATYP(1) = 20;
    h.MATYP(2) = 8;
    clear_environment();
  }
  void TearDown() override {
    clear_environment();
    data::CSOL2A.NI = 0;
    data::CSOL2A.NICOMP.reset();
    data::CSOL2J.SPNAME.reset();
    data::CSOL2J.INFLOWUSER.reset();
    data::CSOL2J.NINFLOWUSER = 0;
    data::CSOL5B.NYINPT.reset();
    data::CSOL2E.IVAP.reset();
    data::CSOL5H.A1.reset();
    data::CSOL5H.MATYP.reset();
  }
  static void clear_environment() {
    for (const char* v : {"QORMOLEC", "WT_FACTOR1", "WT_FACTOR2", "WT_FACTOR3", "WT_FACTOR4"})
      unsetenv(v);
    lp_weights() = LpWeights{};
  }
  // The species that takes the 5 units of material 20.
  static int winner() {
    base::Array<double, 1> x(3), b = vec({5.0, 0.0});
    int ierr = 99;
    LPSUB(2, 3, x.ref(), b.ref(), 1e-4, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(x(2) + x(3), 5.0, 1e-12);
    return x(2) > 0 ? 2 : 3;
  }
};

TEST_F(ModelPrograms, HigherIndexWinsEqualCompositionsByDefault) { EXPECT_EQ(winner(), 3); }

TEST_F(ModelPrograms, EnvironmentWeightRaisesASpecies) {
  setenv("WT_FACTOR2", "xx 2", 1);
  EXPECT_EQ(winner(), 2);
  EXPECT_EQ(lp_weights().IWFMOD, 3);
  EXPECT_EQ(lp_weights().WFUSER(2), 2.0);
  // Matched once, the weights stay for later calls without reading the environment again.
  unsetenv("WT_FACTOR2");
  EXPECT_EQ(winner(), 2);
}

TEST_F(ModelPrograms, WeightsAreClampedAndShortOrBadEntriesIgnored) {
  setenv("WT_FACTOR1", "XXIN 100", 1);
  winner();
  EXPECT_EQ(lp_weights().WFUSER(2), 50.0);
  clear_environment();
  setenv("WT_FACTOR1", "YY 0.0001", 1);
  winner();
  EXPECT_EQ(lp_weights().WFUSER(3), static_cast<double>(0.01f));
  clear_environment();
  for (const char* bad : {"X 2", "XX", "XX abc"}) {
    setenv("WT_FACTOR3", bad, 1);
    EXPECT_EQ(winner(), 3) << bad;
    EXPECT_EQ(lp_weights().IWFMOD, 1) << bad;
  }
}

TEST_F(ModelPrograms, UserInflowsAreRaisedUnlessQormolecIsOld) {
  data::CSOL2J.NINFLOWUSER = 1;
  data::CSOL2J.INFLOWUSER(2) = 1;
  EXPECT_EQ(winner(), 2);
  setenv("QORMOLEC", "old", 1);
  EXPECT_EQ(winner(), 3);
}

TEST_F(ModelPrograms, LpsubcFillsZeroCosts) {
  data::CSOL2J.SPNAME(3) = "YY.2H2OIN";
  base::Array<double, 1> cost(6), x(3), b = vec({5.0, 0.0});
  int ierr = 99;
  LPSUBC(2, 3, cost.ref(), x.ref(), b.ref(), 1e-4, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(cost(1), -0.1);
  EXPECT_DOUBLE_EQ(cost(2), -1.002);
  EXPECT_DOUBLE_EQ(cost(3), -10.003);
  EXPECT_EQ(cost(4), -10000.0);
  EXPECT_EQ(cost(5), -25.0);  // oxygen's artificial variable
  EXPECT_EQ(cost(6), 0.0);
  EXPECT_NEAR(x(2), 5.0, 1e-12);  // the least negative cost
}

}  // namespace
