// The numerical core of the Gibbs-energy minimiser on small hand-made problems: storage and
// sizes, the factorisation of the active constraints and its updates, the modified Cholesky
// solve, the bound multipliers and the step-length rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <random>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "modelfile/fixture.hpp"
#include "phases/phase_fixture.hpp"

extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t);

namespace {

using namespace data;

class Core : public ::testing::Test {
 protected:
  void SetUp() override { size(8); }
  void TearDown() override {
    elec::ALLGMIN(1);
    GMINDEBUG.NGDBG = 0;
  }
  // Fresh storage of dimension n; no variables, no constraints.
  static void size(int n) {
    GMINSIZ.NGMAX = n;
    elec::ALLGMIN(0);
    GMINSIZ.NGVAR = GMINSIZ.NGCON = GMINSIZ.NGACT = GMINSIZ.NGBND = 0;
    GMINDEBUG.NGDBG = 0;
  }
  // Equality constraints: one column per entry of `cols` (rows = variables).
  static void constraints(int nv, const std::vector<std::vector<double>>& cols) {
    GMINSIZ.NGVAR = nv;
    GMINSIZ.NGCON = static_cast<int>(cols.size());
    for (std::size_t j = 0; j < cols.size(); ++j)
      for (int i = 1; i <= nv; ++i) GMINIPS.GCON(i, static_cast<int>(j) + 1) = cols[j][static_cast<std::size_t>(i - 1)];
  }
  // Ideal pass on two aqueous amounts (0.09 and 0.01, u0/RT 0 and -10) with one balance, the
  // constraints factorised: one free direction.
  static void two_aqueous_species() {
    constraints(2, {{1.0, 1.0}});
    GMINSIZ.NGSOLN = 2;
    GMINSIZ.NGIDEAL = 1;
    GMINAQSP.GCODE(1) = 1;
    GMINAQSP.GCODE(2) = 2;
    GMINCALC.GX(1) = 0.09;
    GMINCALC.GX(2) = 0.01;
    GMINCALC.GXMIN = 1e-14;
    GMINCALC.GU0(1) = 0.0;
    GMINCALC.GU0(2) = -10.0;
    int r = 0;
    elec::GMINQR(r);
  }
  static double orthogonality_error() {
    const int n = GMINSIZ.NGVAR;
    double e = 0.0;
    for (int a = 1; a <= n; ++a)
      for (int b = 1; b <= n; ++b) {
        double s = 0.0;
        for (int k = 1; k <= n; ++k) s += GMINFCT.GQ(k, a) * GMINFCT.GQ(k, b);
        e = std::max(e, std::fabs(s - (a == b ? 1.0 : 0.0)));
      }
    return e;
  }
};

TEST_F(Core, StorageIsFreshAfterEveryCreateAndAbsentAfterRelease) {
  GMINCALC.GX(3) = 7.0;
  elec::ALLGMIN(0);  // storage left by a run that ended early
  ASSERT_TRUE(GMINCALC.GU0.allocated());
  EXPECT_EQ(GMINCALC.GX(3), 0.0);
  EXPECT_EQ(GMINIPS.GCON.extent(2), 9);
  EXPECT_EQ(GMINAQSP.GPAIR.extent(1), 2);
  elec::ALLGMIN(1);
  EXPECT_FALSE(GMINCALC.GU0.allocated());
  EXPECT_FALSE(GMINFCT.GQ.allocated());
  elec::ALLGMIN(1);  // nothing to release
  EXPECT_FALSE(GMINCALC.GX.allocated());
}

TEST_F(Core, SizesCountChargesWithFiveOfEachAtLeast) {
  data::fresh_state();
  fixture::allocate_engine_storage();
  CSOL2A.NU = 3;
  CSOL2F.ZERM(1) = 0.0;
  CSOL2F.ZERM(2) = 1.0;
  CSOL2F.ZERM(3) = 1.0;
  CSOL2E.IAQ(1) = 0;
  CSOL2E.IION(2) = CSOL2E.IION(3) = 1;
  CUNTHM.MTWO = 0;
  int noliq2 = 0, n = 0, an = 0, cat = 0, neu = 0;
  elec::GMINSZ(0, noliq2, 0, n, an, cat, neu);
  EXPECT_EQ(noliq2, 1);  // no second liquid in the model
  EXPECT_EQ(n, PROBQO.MAXSPE + 6);
  EXPECT_EQ(an, 5);  // no anion, still room for five
  EXPECT_EQ(cat, 5);
  EXPECT_EQ(neu, 6);  // water counts here, plus five
  CUNTHM.MTWO = 1;
  noliq2 = 0;
  elec::GMINSZ(0, noliq2, 0, n, an, cat, neu);
  EXPECT_EQ(noliq2, 0);
  EXPECT_EQ(n, PROBQO.MAXSPE + 6 + 3);  // one copy per liquid species, water included
  EXPECT_EQ(cat, 5);
  EXPECT_EQ(neu, 7);
  CUNTHM.MTWO = 0;
  data::fresh_state();
  size(8);
}

TEST_F(Core, RankCountsDependentAndZeroColumnsAndKeepsTheFirstColumnFirst) {
  const std::vector<double> a{0.1, 0.0, 0.1, 0.0, 0.0};
  const std::vector<double> b{1.0, 2.0, 0.0, 3.0, 1.0};
  const std::vector<double> twice_b{2.0, 4.0, 0.0, 6.0, 2.0};
  const std::vector<double> zero(5, 0.0);
  struct Case {
    std::vector<std::vector<double>> cols;
    int rank;
  };
  const std::vector<Case> cases{{{a, b}, 2}, {{a, b, twice_b}, 2}, {{a, zero, b}, 2}, {{a, b, zero, twice_b}, 2},
                                {{zero, b}, 0}, {{a}, 1}};
  for (const Case& c : cases) {
    size(8);
    constraints(5, c.cols);
    int r = -1;
    elec::GMINQR(r);
    EXPECT_EQ(r, c.rank);
    EXPECT_EQ(GMINSIZ.NGACT, c.rank);
    EXPECT_LT(orthogonality_error(), 1e-12);
    double n1 = 0.0;
    for (double v : c.cols[0]) n1 += v * v;
    EXPECT_NEAR(std::fabs(GMINFCT.GR(1, 1)), std::sqrt(n1), 1e-14);  // column 1 is not pivoted away
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= 5; ++j) {
        const double q = GMINFCT.GQ(i, j);
        EXPECT_TRUE(q == 0.0 || std::fabs(q) >= 1e-10);
      }
  }
}

TEST_F(Core, BoundsAddedAndDroppedKeepQOrthogonalAndTheirOrder) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> c1(6), c2(6);
  for (auto& v : c1) v = u(gen);
  for (auto& v : c2) v = u(gen);
  constraints(6, {c1, c2});
  int r = 0;
  elec::GMINQR(r);
  ASSERT_EQ(r, 2);
  for (int j : {5, 2, 4}) ASSERT_TRUE(elec::CONADD(j));
  EXPECT_EQ(GMINSIZ.NGBND, 3);
  EXPECT_EQ(GMINSIZ.NGACT, 5);
  EXPECT_LT(orthogonality_error(), 1e-12);
  const int order[] = {5, 2, 4};
  for (int m = 1; m <= 3; ++m)
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(GMINFCT.GACTN(i, m), i == order[m - 1] ? 1.0 : 0.0);
      EXPECT_EQ(GMINIPS.GCON(i, 2 + m), i == order[m - 1] ? 1.0 : 0.0);
    }
  // A bound's row of Q is zero in the free columns after it is added.
  for (int j : {5, 2, 4})
    for (int k = GMINSIZ.NGACT + 1; k <= 6; ++k) EXPECT_NEAR(GMINFCT.GQ(j, k), 0.0, 1e-12);
  EXPECT_EQ(GMINFCT.GACTL(2), 4);
  elec::CONDEL(5, GMINFCT.GACTL(5));
  EXPECT_EQ(GMINSIZ.NGBND, 2);
  EXPECT_EQ(GMINSIZ.NGACT, 4);
  EXPECT_EQ(GMINFCT.GATBND(5), 0);
  EXPECT_EQ(GMINFCT.GACTL(5), 0);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(GMINFCT.GACTN(i, 1), i == 2 ? 1.0 : 0.0);
    EXPECT_EQ(GMINFCT.GACTN(i, 2), i == 4 ? 1.0 : 0.0);
    EXPECT_EQ(GMINFCT.GACTN(i, 3), 0.0);
    EXPECT_EQ(GMINIPS.GCON(i, 5), 0.0);
  }
  EXPECT_LT(orthogonality_error(), 1e-12);
}

// A bound that the active constraints imply already (always so when they are as many as the
// variables) is marked but takes no active column: nothing is written past the order of the
// problem, and the free directions stay. One beyond the columns of the constraint matrix is
// refused.
TEST_F(Core, ABoundTheActiveSetImpliesTakesNoColumnAndOneBeyondTheMatrixIsRefused) {
  constraints(3, {{1.0, 1.0, 1.0}});
  int r = 0;
  elec::GMINQR(r);
  EXPECT_TRUE(elec::CONADD(2));
  EXPECT_TRUE(elec::CONADD(3));
  // Three independent active constraints on three variables: the bound of the first is implied.
  EXPECT_TRUE(elec::CONADD(1));
  EXPECT_EQ(GMINSIZ.NGACT, 3);
  EXPECT_EQ(GMINSIZ.NGBND, 2);
  EXPECT_EQ(GMINFCT.GATBND(1), 1);
  EXPECT_EQ(GMINFCT.GACTL(1), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(GMINIPS.GCON(i, 4), 0.0);
  EXPECT_LT(orthogonality_error(), 1e-12);
  // x1 = x2 with x1 on its bound holds x2 there too: x3 stays free, and the multiplier of the
  // one active bound comes out (g = lambda (1,-1,0) + mu e1 with g = (2, -1, 0): mu = 1).
  constraints(3, {{1.0, -1.0, 0.0}});
  elec::GMINQR(r);
  ASSERT_EQ(r, 1);
  ASSERT_TRUE(elec::CONADD(1));
  ASSERT_TRUE(elec::CONADD(2));
  EXPECT_EQ(GMINSIZ.NGACT, 2);
  EXPECT_EQ(GMINSIZ.NGBND, 1);
  EXPECT_EQ(GMINFCT.GATBND(2), 1);
  EXPECT_NEAR(std::fabs(GMINFCT.GQ(3, 3)), 1.0, 1e-12);
  GMINGRHS.GGRAD(1) = 2.0;
  GMINGRHS.GGRAD(2) = -1.0;
  GMINGRHS.GGRAD(3) = 0.0;
  int ierr = -1;
  elec::PHASEF(r, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(GMINGRHS.GLAMB(1), 1.0, 1e-12);
  EXPECT_EQ(GMINGRHS.GLAMB(2), 0.0);
  // Dropping x1's bound leaves x2's, which x1's implied, to hold x2 alone: it takes its column,
  // and no free direction (column 3 of Q) moves x2. (x3's mark from the first problem is
  // cleared: the driver re-adds every marked bound after a fresh factorisation.)
  GMINFCT.GATBND(3) = 0;
  elec::CONDEL(1, GMINFCT.GACTL(1));
  EXPECT_EQ(GMINFCT.GATBND(1), 0);
  EXPECT_EQ(GMINFCT.GATBND(2), 1);
  EXPECT_EQ(GMINFCT.GACTL(2), 2);
  EXPECT_EQ(GMINSIZ.NGACT, 2);
  EXPECT_EQ(GMINSIZ.NGBND, 1);
  EXPECT_NEAR(GMINFCT.GQ(2, 3), 0.0, 1e-12);
  EXPECT_NEAR(GMINFCT.GQ(1, 3), 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(GMINFCT.GQ(3, 3)), 1.0, 1e-12);
  // One beyond the columns of the constraint matrix is refused.
  size(3);
  constraints(3, {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}});
  GMINSIZ.NGACT = 0;
  GMINSIZ.NGBND = 1;
  EXPECT_FALSE(elec::CONADD(1));
}

TEST_F(Core, MultipliersOfAThreeVariableProblem) {
  // min g.x on x1 + x2 + x3 = const with x2 and x3 on their bounds: g = lambda (1,1,1) + mu2 e2
  // + mu3 e3 gives lambda = g1, mu2 = g2 - g1, mu3 = g3 - g1.
  constraints(3, {{1.0, 1.0, 1.0}});
  int r = 0;
  elec::GMINQR(r);
  ASSERT_TRUE(elec::CONADD(2));
  ASSERT_TRUE(elec::CONADD(3));
  GMINGRHS.GGRAD(1) = 1.0;
  GMINGRHS.GGRAD(2) = 3.0;
  GMINGRHS.GGRAD(3) = 0.5;
  int ierr = -1;
  elec::PHASEF(r, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(GMINGRHS.GLAMB(1), 0.0, 1e-14);
  EXPECT_NEAR(GMINGRHS.GLAMB(2), 2.0, 1e-12);
  EXPECT_NEAR(GMINGRHS.GLAMB(3), -0.5, 1e-12);
}

TEST_F(Core, DenseSolveReportsTheZeroPivot) {
  std::vector<double> A(64, 0.0), b(8, 1.0), x(8, 5.0);
  A[0] = 1.0;  // second row and column zero
  int info = 0;
  elec::AXB(2, A.data(), b.data(), x.data(), info);
  EXPECT_EQ(info, 2);
  EXPECT_EQ(x[0], 5.0);
}

TEST_F(Core, CholeskyEqualsTheLibraryFactorOnPositiveDefiniteMatrices) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n : {1, 2, 5, 9}) {
    std::vector<double> B(static_cast<std::size_t>(n * n)), A(static_cast<std::size_t>(n * n), 0.0);
    for (auto& v : B) v = u(gen);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = i == j ? 0.5 : 0.0;
        for (int k = 0; k < n; ++k) s += B[static_cast<std::size_t>(k + i * n)] * B[static_cast<std::size_t>(k + j * n)];
        A[static_cast<std::size_t>(i + j * n)] = s;
      }
    std::vector<double> L = A, C = A, rhs(static_cast<std::size_t>(n)), x;
    for (auto& v : rhs) v = u(gen);
    x = rhs;
    int info = 0;
    dpotrf_("U", &n, L.data(), &n, &info, 1);
    ASSERT_EQ(info, 0);
    elec::CHOL(n, C.data(), x.data(), n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i)
        EXPECT_NEAR(C[static_cast<std::size_t>(i + j * n)], L[static_cast<std::size_t>(i + j * n)], 1e-12) << n;
    for (int i = 0; i < n; ++i) {
      double s = 0.0;
      for (int j = 0; j < n; ++j) s += A[static_cast<std::size_t>(i + j * n)] * x[static_cast<std::size_t>(j)];
      EXPECT_NEAR(s, rhs[static_cast<std::size_t>(i)], 1e-10);
    }
  }
}

TEST_F(Core, CholeskyOfIndefiniteMatricesHasFinitePivotsOfAtLeastTheFloor) {
  const std::vector<std::vector<double>> cases{{1.0, 2.0, 2.0, 1.0}, {-3.0, 0.0, 0.0, -1e-20}, {0.0, 0.0, 0.0, 0.0}};
  for (const auto& a : cases) {
    std::vector<double> C = a, b{1.0, 1.0};
    double gamma = std::max(std::fabs(a[0]), std::fabs(a[3])), xi = std::fabs(a[2]);
    const double delta = std::max({1.0, gamma, xi}) * 2e-11;
    elec::CHOL(2, C.data(), b.data(), 2);
    for (int j : {0, 3}) {
      EXPECT_TRUE(std::isfinite(C[static_cast<std::size_t>(j)]));
      EXPECT_GE(C[static_cast<std::size_t>(j)], std::sqrt(delta) * (1 - 1e-15));
    }
    EXPECT_TRUE(std::isfinite(b[0]) && std::isfinite(b[1]));
  }
  // A negative pivot d becomes sqrt(max(d^2 / beta2, |d|, delta)): here |d| = 3, beta2 = 3.
  std::vector<double> C{-3.0, 0.0, 0.0, 1.0}, b{0.0, 0.0};
  elec::CHOL(2, C.data(), b.data(), 2);
  EXPECT_NEAR(C[0], std::sqrt(3.0), 1e-15);
}

struct StepCase {
  const char* what;
  double n, d;
  int bound;
  double alpha_in, alpha_out;
};

TEST_F(Core, StepLengthRules) {
  const std::vector<StepCase> cases{
      {"an amount of exactly 0 moving down", 0.0, -2.0, 0, 1.0, 1.01e-13 / 2.0},
      {"an amount that would reach 0 keeps one hundredth", 1.0, -1.0, 0, 1.0, 0.99},
      {"an amount that would go negative is cut, then kept at one hundredth", 2.0, -4.0, 0, 1.0, 0.495},
      {"a bound amount does not limit the step", 1.0, -5.0, 1, 1.0, 1.0},
      {"a small fall is taken as proposed", 1.0, -0.5, 0, 1.0, 1.0},
  };
  for (const StepCase& c : cases) {
    size(4);
    GMINSIZ.NGVAR = 2;
    GMINSIZ.NGSOLN = 2;
    GMINCALC.GX(1) = 1.0;
    GMINCHLSKY.GSTEP(1) = 0.0;
    GMINCALC.GX(2) = c.n;
    GMINCHLSKY.GSTEP(2) = c.d;
    GMINFCT.GATBND(2) = c.bound;
    double alpha = c.alpha_in, glin = 0.0;
    elec::LINSRH(alpha, glin);  // gradient 0: no secant correction
    EXPECT_NEAR(alpha, c.alpha_out, 1e-15 + 1e-12 * c.alpha_out) << c.what;
  }
}

TEST_F(Core, ProjectedStepWithoutFreeDirectionsIsZeroAndOneFreeDirectionIsFloored) {
  two_aqueous_species();
  elec::MINIMIZE();
  ASSERT_EQ(GMINSIZ.NGFREE, 1);
  EXPECT_GE(GMINCHLSKY.GPHESS(1, 1), 1e-5);
  EXPECT_NEAR(GMINCHLSKY.GSTEP(1) + GMINCHLSKY.GSTEP(2), 0.0, 1e-15);  // the balance holds
  // The step moves toward the lower potential of species 2 (its ln x + u0 is lower).
  EXPECT_GT(GMINCHLSKY.GSTEP(2), 0.0);
  ASSERT_TRUE(elec::CONADD(2));
  elec::MINIMIZE();
  EXPECT_EQ(GMINSIZ.NGFREE, 0);
  EXPECT_EQ(GMINCHLSKY.GSTEP(1), 0.0);
  EXPECT_EQ(GMINCHLSKY.GSTEP(2), 0.0);
}

TEST_F(Core, IdealHessianOfAZeroAmountAndAnEmptyPhaseIsFinite) {
  GMINSIZ.NGVAR = GMINSIZ.NGSOLN = 2;
  GMINSIZ.NGIDEAL = 1;
  GMINAQSP.GCODE(1) = 1;
  GMINAQSP.GCODE(2) = 10002;
  GMINCALC.GX(1) = 0.0;
  GMINCALC.GX(2) = 0.0;
  elec::HESS();
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) EXPECT_TRUE(std::isfinite(GMINCHLSKY.GHESS(i, j)));
  EXPECT_EQ(GMINCHLSKY.GHESS(1, 2), 0.0);  // different phases
}

// The traces of the projected Newton step: the Hessian by blocks of 12 indices at detail level
// 1 only, the direction " p vector" at levels 1 and 2, nothing at level 3 or with the print
// switch off.
TEST_F(Core, HandSetNewtonStepTracesTheHessianAndTheDirectionByDetailLevel) {
  fixture::allocate_engine_storage();  // the message file's line buffer
  size(8);
  two_aqueous_species();
  struct Case {
    int dbg, detail;
    bool hessian, direction;
  } cases[] = {{1, 1, true, true}, {1, 2, false, true}, {1, 3, false, false}, {0, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    GMINDEBUG.NGDBG = c.dbg;
    GMINDEBUG.NGDBGD = c.detail;
    const auto lines = phasetest::message_lines([] { elec::MINIMIZE(); });
    std::vector<std::string> got;
    for (std::string l : lines) {
      l.erase(l.find_last_not_of(' ') + 1);
      got.push_back(l);
    }
    // The three lines from a trace's heading on (the other traces of the step are not looked at).
    auto block = [&](const std::string& head) {
      const auto at = std::find(got.begin(), got.end(), head);
      if (at == got.end()) return std::vector<std::string>{};
      return std::vector<std::string>(at, at + std::min<std::ptrdiff_t>(3, got.end() - at));
    };
    // 1/n - 1/T on the diagonal, -1/T off it (T = 0.1).
    const std::vector<std::string> hessian = {"  hessian matrix", "  0.111E+01 -0.100E+02", " -0.100E+02  0.900E+02"};
    char a[32], b[32];
    std::snprintf(a, sizeof a, "%13.4E", GMINCHLSKY.GSTEP(1));
    std::snprintf(b, sizeof b, "%13.4E", GMINCHLSKY.GSTEP(2));
    const std::vector<std::string> direction = {" p vector", a, b};
    EXPECT_EQ(block("  hessian matrix"), c.hessian ? hessian : std::vector<std::string>{});
    EXPECT_EQ(block(" p vector"), c.direction ? direction : std::vector<std::string>{});
  }
}

// The traces of the factorisation and its updates: at detail level 1 the bound normals after a
// bound is added and the constraint matrix before one is dropped; at level 3 the factors Q and
// R of each; none of these at level 2.
TEST_F(Core, HandSetFactorisationTracesItsMatricesByDetailLevel) {
  fixture::allocate_engine_storage();  // the message file's line buffer
  size(8);
  auto run = [](int detail) {
    constraints(2, {{1.0, 1.0}});
    GMINDEBUG.NGDBG = 1;
    GMINDEBUG.NGDBGD = detail;
    std::vector<std::string> got;
    for (std::string l : phasetest::message_lines([] {
           int r = 0;
           elec::GMINQR(r);
           EXPECT_TRUE(elec::CONADD(2));
           elec::CONDEL(2, GMINFCT.GACTL(2));
         })) {
      l.erase(l.find_last_not_of(' ') + 1);
      got.push_back(l);
    }
    GMINDEBUG.NGDBG = 0;
    return got;
  };
  auto has = [](const std::vector<std::string>& v, const std::string& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  const auto one = run(1);
  // The constraint matrix of the drop is written after the dropped bound's column has been
  // shifted out, over the columns counted before the drop.
  const std::vector<std::string> want1 = {" d matrix in conadd", " 0.0000", " 1.0000",
                                          " a matrix in condel", " 1.0000  0.0000", " 1.0000  0.0000"};
  EXPECT_EQ(one, want1);
  const auto two = run(2);
  for (const char* h : {" d matrix in conadd", " a matrix in condel", "q matrix", " subroutine conadd"})
    EXPECT_FALSE(has(two, h)) << h;
  const auto three = run(3);
  for (const char* h : {"q matrix", "r matrix", " subroutine conadd", " subroutine condel"})
    EXPECT_TRUE(has(three, h)) << h;
  EXPECT_FALSE(has(three, " d matrix in conadd"));
}

}  // namespace
