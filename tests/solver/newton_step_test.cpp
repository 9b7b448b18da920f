// The Newton step on small hand-made systems: the refresh schedule of the numerical entries,
// the step limits by variable kind, the scaling and bounding bookkeeping of SPSIM, the dense
// solve with its singular cases, and the convergence test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "numerics/matrix_store.hpp"
#include "services/streams.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"
#include "solver/spanal_double.hpp"

namespace solver_newton_step_test {

using namespace data;
using namespace elec;

// n unknowns, variable v = unknown v, with the names, kinds and values given; the residual
// section follows the unknowns, the step section the residuals; the Newton matrix is the
// identity, so that the step of unknown i is its residual.
class Tiny : public ::testing::Test {
 protected:
  void build(const std::vector<std::string>& names, const std::vector<int>& kinds, const std::vector<double>& x) {
    fixture::allocate_engine_storage();
    n_ = static_cast<int>(names.size());
    auto& l = CSOL3L;
    auto& m = CSOL3M;
    l.N(1) = n_;
    l.N(2) = 0;
    for (int v = 1; v <= n_; ++v) {
      l.KV(5, v) = 1;
      l.KV(8, v) = v;
      CSOL3B.NAMEV(v) = names[static_cast<std::size_t>(v - 1)];
      CSOL5C.NWHA(v) = kinds[static_cast<std::size_t>(v - 1)];
      CSOL5C.A3(v) = v;
      CSOL5C.NUNK(v) = v;
      l.AV(v) = x[static_cast<std::size_t>(v - 1)];
      CSOL3J.AVLOW(v) = -1.0e35;
      CSOL3J.AVUPP(v) = 1.0e35;
      CSOL64.IMARK1(v) = v;
      CSOL64.IMARK2(v) = v;
    }
    m.NADIR(1, 1) = 1;
    m.NADIR(1, 2) = n_;
    m.NADIR(11, 1) = n_ + 1;
    m.NADIR(11, 2) = n_;
    m.NADIR(46, 1) = 2 * n_ + 1;
    m.NADIR(46, 2) = n_;
    m.NADIR(50, 1) = 1;
    m.NADIR(50, 2) = n_ * n_;
    for (int r = 1; r <= n_; ++r)
      for (int c = 1; c <= n_; ++c) F_RMATRIXSETVALUE_1(CSOL3N.HA1, CSOL3N.A1, (r - 1) * n_ + c, r == c ? 1.0 : 0.0);
    l.ITER = 2;
    CENGIN.NERR = 0;
    CENGIN.NAREMV = 0;
  }
  void TearDown() override {
    solvertest::spanal_hook() = nullptr;
    data::fresh_state();
  }

  double& residual(int i) { return CSOL3L.AV(CSOL3M.NADIR(11, 1) + i - 1); }
  double& step(int i) { return CSOL3L.AV(CSOL3M.NADIR(46, 1) + i - 1); }
  double fraction(int i, double d, double Q = 0.0) {
    step(i) = d;
    bool stop = false;
    return solver::step_fraction(i, Q, stop);
  }
  int n_ = 0;
};

// --- Refresh schedule of the numerical entries

std::vector<int> refreshes(int nfreq, double ionic, int upto) {
  std::vector<int> r;
  for (int it = 1; it <= upto; ++it)
    if (solver::refresh_code(it, nfreq, 0, ionic) == 0) r.push_back(it);
  return r;
}

TEST(RefreshSchedule, PeriodFourRefreshesEveryFourthThenEveryIterationFrom16) {
  EXPECT_EQ(refreshes(4, -1.0, 20), (std::vector<int>{1, 5, 9, 13, 16, 17, 18, 19, 20}));
}

TEST(RefreshSchedule, PeriodSixKeepsItsPeriodUpTo1000) {
  EXPECT_EQ(refreshes(6, -1.0, 25), (std::vector<int>{1, 7, 13, 19, 25}));
  EXPECT_EQ(solver::refresh_code(1001, 6, 0, -1.0), 0);
  EXPECT_EQ(solver::refresh_code(1002, 6, 0, -1.0), 0);
}

TEST(RefreshSchedule, IonicStrengthOneRefreshesEveryIterationOnlyForShortPeriods) {
  EXPECT_EQ(refreshes(4, 1.0, 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(refreshes(5, 1.0, 12), (std::vector<int>{1, 6, 11}));
  EXPECT_EQ(solver::refresh_code(3, 4, 1, -1.0), 0);  // rate-controlled reactions
  EXPECT_EQ(solver::refresh_code(3, 1, 0, -1.0), 0);
}

// --- Step limits by kind

TEST_F(Tiny, LogarithmicLimitsOfTheWorkedExamples) {
  build({"LX", "LY", "LZ"}, {1, 1, 1}, {-1.0, -30.0, -60.0});
  EXPECT_NEAR(fraction(1, -3.0), 0.298926, 1e-6);
  EXPECT_NEAR(fraction(2, 20.0), 0.449004, 1e-6);
  // At -60 the cap of 3.9 no longer applies: L = 0.306714507 * 60 = 18.4029.
  EXPECT_NEAR(fraction(3, 50.0) * 50.0 / 2.302585, 18.4029, 1e-4);
  // A small change is not limited.
  EXPECT_EQ(fraction(1, 0.1), 1.0);
}

TEST_F(Tiny, KindsSixAndThirtyNineTakeTheKindOneLimitNotAZeroOne) {
  build({"LA", "LB", "LH2O"}, {6, 39, 4}, {-1.0, -1.0, -1.0});
  EXPECT_NEAR(fraction(1, -3.0), 0.298926, 1e-6);
  EXPECT_NEAR(fraction(2, -3.0), 0.298926, 1e-6);
  EXPECT_NEAR(fraction(3, -3.0), 0.298926, 1e-6);
}

TEST_F(Tiny, KindFiveLimitsLargeRelativeChanges) {
  build({"A", "B", "C"}, {5, 5, 5}, {1.0, 1.0, 0.0});
  EXPECT_EQ(fraction(1, 0.2), 1.0);
  EXPECT_NEAR(fraction(2, 0.5), 0.666, 1e-12);
  EXPECT_EQ(fraction(3, 0.5), 1.0);
}

// A species of a kinetic entry whose new value would turn negative: its step is halved and the
// entry counts down; after more than twenty such iterations a trace amount is zeroed and held.
TEST_F(Tiny, KineticEntryCountsSignsAndZeroesATraceAmount) {
  build({"A", "LIQMOL"}, {8, 0}, {1.0e-9, 55.0});
  CSOL5C.NIRUP(1) = 3;
  CSETUP.NLIQPT = 2;
  CSOL2A.NKINADD = 1;
  CSOL5F.KINADL.reset();
  CSOL5F.KINADL.allocate(1);
  CSOL5F.KINADL(1) = 3;
  EXPECT_NEAR(fraction(1, 4.0e-9), 0.125, 1e-12);
  EXPECT_EQ(CENGIN.KINSGN(1), -1);
  EXPECT_EQ(fraction(1, -1.0e-9), 1.0);
  EXPECT_EQ(CENGIN.KINSGN(1), 1);
  for (int k = 0; k < 21; ++k) fraction(1, 4.0e-9);
  EXPECT_EQ(CENGIN.KINSGN(1), -21);
  EXPECT_EQ(CSOL3L.AV(1), 0.0);
  EXPECT_EQ(step(1), 0.0);
}

TEST_F(Tiny, TemperatureIsClampedThenItsStepLimited) {
  build({"T"}, {11}, {90.0});
  EXPECT_NEAR(fraction(1, 20.0), 11.393156240013 / 20.0, 1e-12);
  EXPECT_EQ(CSOL3L.AV(1), 100.0);
  EXPECT_NEAR(solver::step_constant(3), 0.9375892, 0.0);
}

TEST_F(Tiny, AqueousAmountDecreaseIsCutAndCounted) {
  build({"LIQMOL"}, {0}, {1.0});
  CENGIN.NAQDEC = CENGIN.NAQOVR = 0;
  EXPECT_NEAR(fraction(1, 0.6), 0.449323872973746 / 0.6, 1e-12);
  EXPECT_EQ(CENGIN.NAQDEC, 1);
  EXPECT_EQ(fraction(1, 0.4), 1.0);
  EXPECT_EQ(CENGIN.NAQDEC, 2);
  fraction(1, -0.1);
  EXPECT_EQ(CENGIN.NAQDEC, 0);
}

// An unknown below zero: its limits are shares of |x|, so the fraction stays positive and the
// step is shortened, never reversed.
TEST_F(Tiny, ANegativeValueGivesAPositiveFraction) {
  struct Case {
    const char* name;
    int kind;
    double x, d, f;
  };
  const Case cases[] = {
      {"SOLID", 32, -0.1, -0.6, 0.5 * 0.1 / 0.6},
      {"SOLID", 32, -0.1, -0.14, 0.2 * 0.1 / 0.14},              // xn = 0.04, r = 0.4
      {"X38", 38, -0.1, 0.5, 0.9 * 0.1 / 0.5},
      {"LIQMOL", 0, -0.1, 0.5, 0.449323872973746 * 0.1 / 0.5},
      {"LIQMOL", 0, -0.1, -0.5, 0.0849747745771817 * 0.1 / 0.5},  // growth beyond 2.5 Q
  };
  for (const Case& c : cases) {
    build({c.name}, {c.kind}, {c.x});
    CENGIN.RESSQ = 0.0;
    const double f = fraction(1, c.d);
    EXPECT_GE(f, 0.0) << c.name << " " << c.d;
    EXPECT_NEAR(f, c.f, 1e-12) << c.name << " " << c.d;
    EXPECT_EQ(step(1), c.d) << c.name;
  }
}

// An unknown already above its upper bound whose step takes it further up: no step (0), not a
// negative fraction that would reverse every unknown's step.
TEST_F(Tiny, AnUnknownPastItsBoundStopsTheStepWithoutReversingIt) {
  build({"A"}, {0}, {2.0});
  CSOL3J.AVUPP(1) = 1.0;
  EXPECT_EQ(fraction(1, -1.0), 0.0);
}

TEST_F(Tiny, BoundsLimitAndTheFreezeListHoldsTheUnknown) {
  build({"A", "B"}, {0, 0}, {1.0, 1.0});
  CSOL3J.AVLOW(1) = 0.5;
  EXPECT_NEAR(fraction(1, 1.0), 0.5, 1e-12);
  CSOL15.A1(2) = 1;
  EXPECT_EQ(fraction(2, 5.0), 1.0);
  EXPECT_EQ(step(2), 0.0);
}

TEST_F(Tiny, VapourLogUnknownStopsOnceTheVapourIsOut) {
  build({"LYH2O"}, {15}, {-1.0});
  CSETUP.VELIM = 1.0;
  EXPECT_EQ(fraction(1, -3.0), 1.0);
  EXPECT_EQ(step(1), 0.0);
}

TEST_F(Tiny, PhaseAmountGivesUpLateWhenItHasVanished) {
  build({"SOLID"}, {32}, {1e-25});
  CSOL3L.ITER = 11;
  step(1) = 1e-26;
  bool stop = false;
  solver::step_fraction(1, 0.0, stop);
  EXPECT_TRUE(stop);
  EXPECT_EQ(CENGIN.NERR, 1);
}

// --- Scaling and bounding bookkeeping

TEST_F(Tiny, UnlimitedStepIsTheSolutionAndResetsTheCount) {
  build({"A", "B"}, {0, 0}, {1.0, 2.0});
  residual(1) = 0.1;
  residual(2) = -0.2;
  CSOL3N.ICTRL(97) = 3;
  SPSIM();
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_DOUBLE_EQ(step(1), 0.1);
  EXPECT_DOUBLE_EQ(step(2), -0.2);
  EXPECT_EQ(CSOL3N.ICTRL(97), 0);
  EXPECT_EQ(CENGIN.IBNDIT, 0);
  // The residuals are kept.
  EXPECT_DOUBLE_EQ(residual(2), -0.2);
}

TEST_F(Tiny, OneLimitedUnknownScalesTheWholeStep) {
  build({"LX", "B"}, {1, 0}, {-1.0, 2.0});
  residual(1) = -3.0;
  residual(2) = 0.5;
  SPSIM();
  const double f = 0.298926 * 0.9375892;
  EXPECT_NEAR(step(1), -3.0 * f, 1e-5);
  EXPECT_NEAR(step(2), 0.5 * f, 1e-6);
  EXPECT_EQ(CENGIN.IBNDIT, 1);
  EXPECT_EQ(CSOL3N.ICTRL(96), 1);
  EXPECT_EQ(CSOL3N.ICTRL(97), 1);
}

TEST_F(Tiny, CountRestartsWhenAnotherUnknownLimits) {
  build({"LX", "LY"}, {1, 1}, {-1.0, -1.0});
  residual(1) = -3.0;
  residual(2) = 0.0;
  SPSIM();
  SPSIM();
  EXPECT_EQ(CSOL3N.ICTRL(97), 2);
  residual(1) = 0.0;
  residual(2) = -3.0;
  SPSIM();
  EXPECT_EQ(CSOL3N.ICTRL(97), 0);
  EXPECT_EQ(CSOL3N.ICTRL(96), 2);
}

TEST_F(Tiny, ThirtiethLimitationBySameUnknownGivesUpAndCaseLimitFiveTheFifth) {
  for (const int limit : {0, 5}) {
    build({"LX"}, {1}, {-1.0});
    CENGIN.NBNDLM = limit;
    residual(1) = -3.0;
    const int want = limit == 0 ? 30 : limit;
    for (int k = 1; k < want; ++k) {
      SPSIM();
      ASSERT_EQ(CENGIN.NERR, 0) << k;
    }
    SPSIM();
    EXPECT_EQ(CENGIN.NERR, 1);
    EXPECT_EQ(CENGIN.IBNDMK, 1);
  }
}

TEST_F(Tiny, VapourLimitingFifteenTimesIsEliminated) {
  build({"V", "LX"}, {17, 1}, {1.0, -1.0});
  CSETUP.NVPTR = 1;
  CENGIN.NVCHKP = 2;
  CSOL3L.ITER = 6;
  for (int k = 1; k <= 15; ++k) {
    residual(1) = 0.5;
    residual(2) = 0.0;
    SPSIM();
    ASSERT_EQ(CENGIN.NERR, 0);
    if (k < 15) ASSERT_EQ(CSETUP.VELIM, 0.0) << k;
  }
  EXPECT_EQ(CSETUP.VELIM, 1.0);
  EXPECT_EQ(CSOL3L.AV(1), 0.0);
  EXPECT_EQ(step(1), 0.0);
  EXPECT_EQ(CSOL3N.ICTRL(89), 1);
  EXPECT_EQ(CSOL3N.ICTRL(78), -1);
}

TEST_F(Tiny, ZeroRowIsSingularAndLeavesTheResiduals) {
  build({"A", "B"}, {0, 0}, {1.0, 1.0});
  F_RMATRIXSETVALUE_1(CSOL3N.HA1, CSOL3N.A1, 4, 0.0);
  residual(1) = 0.3;
  residual(2) = 0.4;
  step(1) = 7.0;
  SPSIM();
  EXPECT_EQ(CENGIN.NERR, 3);
  EXPECT_EQ(residual(2), 0.4);
  EXPECT_EQ(step(1), 7.0);
}

// The message-file lines of a call, collected through the host line hook.
std::vector<std::string> g_file;
int collect_file(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_file.emplace_back(text, static_cast<std::size_t>(len));
  return 0;
}
int count_lines(std::string_view text) {
  int n = 0;
  for (const auto& l : g_file)
    if (l.find(text) != std::string::npos && l.find("AFTER SCALING") == std::string::npos) ++n;
  return n;
}

// A singular system: the framed warning goes to the message file, not to the console.
TEST_F(Tiny, SingularMatrixWarningGoesToTheMessageFileOnly) {
  build({"A", "B"}, {0, 0}, {1.0, 1.0});
  F_RMATRIXSETVALUE_1(CSOL3N.HA1, CSOL3N.A1, 4, 0.0);
  if (!CTRA2K.LINBUF.allocated()) CTRA2K.LINBUF.allocate(10);
  g_file.clear();
  CSERVS.IPROUE = 1;
  CSERVS.IPRTRM = 1;
  CSERVS.NMSUPP = 0;
  elec::SET_FILEFCALL(&collect_file);
  ::testing::internal::CaptureStdout();
  SPMTIV();
  const std::string console = ::testing::internal::GetCapturedStdout();
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  CSERVS.IPRTRM = 0;
  EXPECT_EQ(CENGIN.NERR, 3);
  EXPECT_EQ(console.find("SINGULAR MATRIX DURING"), std::string::npos) << console;
  const auto at = std::find(g_file.begin(), g_file.end(), "WARNING: SINGULAR MATRIX DURING ITERATIVE PROCESS.");
  ASSERT_NE(at, g_file.end());
  ASSERT_GE(at - g_file.begin(), 1);
  ASSERT_LT(at - g_file.begin() + 1, static_cast<long>(g_file.size()));
  EXPECT_EQ(*(at - 1), "");
  EXPECT_EQ(*(at + 1), "");
}

// The detail lists of the step at trace levels 4 to 8, on the first and the second iteration:
// the Jacobian at 8, and at 6 and 7 on the first iteration only; the step list at 5 and from 7
// on, and at 4 and 6 on the first iteration only.
TEST_F(Tiny, StepListsFollowTheTraceLevelAndTheIteration) {
  struct Case {
    int level;
    int jacobian[2], change[2];
  };
  const Case cases[] = {
      {4, {0, 0}, {1, 0}}, {5, {0, 0}, {1, 1}}, {6, {1, 0}, {1, 0}}, {7, {1, 0}, {1, 1}}, {8, {1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    build({"A", "B"}, {0, 0}, {1.0, 2.0});
    if (!CTRA2K.LINBUF.allocated()) CTRA2K.LINBUF.allocate(10);
    CSERVS.IPROUE = 1;
    CSERVS.ITRACE = c.level;
    elec::SET_FILEFCALL(&collect_file);
    for (int it = 1; it <= 2; ++it) {
      g_file.clear();
      CSOL3L.ITER = it;
      residual(1) = 0.1;
      residual(2) = -0.2;
      SPSIM();
      EXPECT_EQ(count_lines("JACOBIAN MATRIX"), c.jacobian[it - 1]) << "level " << c.level << " iteration " << it;
      EXPECT_EQ(count_lines("CHANGE VECTOR"), c.change[it - 1]) << "level " << c.level << " iteration " << it;
    }
    elec::SET_FILEFCALL(nullptr);
    CSERVS.IPROUE = 0;
    CSERVS.ITRACE = 0;
    TearDown();
  }
}

// A singular matrix without a zero row goes through the elimination fallback, which counts one
// unknown without pivot as singular already (the step would leave one equation out).
TEST_F(Tiny, SingularMatrixWithoutZeroRowGoesThroughTheFallbackAndIsReported) {
  build({"A", "B"}, {0, 0}, {1.0, 1.0});
  for (int k = 1; k <= 4; ++k) F_RMATRIXSETVALUE_1(CSOL3N.HA1, CSOL3N.A1, k, 1.0);
  residual(1) = 0.3;
  residual(2) = 0.4;
  SPMTIV();
  EXPECT_EQ(CENGIN.IFALLB, 1);
  EXPECT_EQ(CENGIN.NERR, 3);
}

TEST_F(Tiny, TransposedStorageSolvesTheRowMajorSystem) {
  build({"A", "B"}, {0, 0}, {1.0, 1.0});
  // J = [[2, 1], [0, 1]] row by row; J d = r with r = (3, 1) gives d = (1, 1).
  const double j[4] = {2.0, 1.0, 0.0, 1.0};
  for (int k = 1; k <= 4; ++k) F_RMATRIXSETVALUE_1(CSOL3N.HA1, CSOL3N.A1, k, j[k - 1]);
  residual(1) = 3.0;
  residual(2) = 1.0;
  SPMTIV();
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_NEAR(residual(1), 1.0, 1e-14);
  EXPECT_NEAR(residual(2), 1.0, 1e-14);
}

TEST_F(Tiny, LaterIterationUsesTheStoredResidualsAndClearsOnlyPresentEnthalpiesThroughSpanalDouble) {
  build({"A", "ENTHALPY"}, {0, 0}, {1.0, 5.0});
  // The Jacobian formation of the double: the identity again (SPEXC2 clears the matrix first).
  solvertest::spanal_hook() = [](int, int& N) {
    N = 2;
    F_RMATRIXSETVALUE_1(CSOL3N.HA1, CSOL3N.A1, 1, 1.0);
    F_RMATRIXSETVALUE_1(CSOL3N.HA1, CSOL3N.A1, 4, 1.0);
  };
  CENGIN.IENOFF = 1;
  CSETUP.NENPTR = 0;  // no enthalpy variables: nothing is written through a pointer 0
  CSETUP.NFEPTR = 0;
  F_RMATRIXSETVALUE_1(CSOL3N.HA1, CSOL3N.A1, 2, 9.0);  // stale entry of an earlier system
  residual(1) = 0.5;
  residual(2) = 0.1;
  int idone = 0, nfreq = 4, iflag = 3;
  double rnorm = -1.0;
  SPEXC2(idone, rnorm, 0, nfreq, iflag);
  EXPECT_EQ(idone, 1);
  EXPECT_EQ(rnorm, -1.0);  // not evaluated after the first iteration
  EXPECT_EQ(iflag, 0);
  EXPECT_DOUBLE_EQ(step(1), 0.5);
  EXPECT_DOUBLE_EQ(step(2), 0.1);
  EXPECT_EQ(CSOL3L.AV(2), 5.0);
  CSETUP.NENPTR = 2;
  SPEXC2(idone, rnorm, 0, nfreq, iflag);
  EXPECT_EQ(CSOL3L.AV(2), 0.0);
}

// --- Convergence test

TEST_F(Tiny, ToleranceRelaxesAtIteration21) {
  build({"A"}, {0}, {1.0});
  CENGIN.CNVTOL = 1e-10;
  step(1) = std::sqrt(5e-10);
  int iconv = 0;
  double dxn = -1.0, rsq = -1.0;
  CSOL3L.ITER = 20;
  SPCONV(iconv, dxn, rsq);
  EXPECT_EQ(iconv, 3);
  EXPECT_NEAR(dxn, 5e-10, 1e-20);
  CSOL3L.ITER = 21;
  SPCONV(iconv, dxn, rsq);
  EXPECT_EQ(iconv, 1);
  CENGIN.IBNDIT = 1;
  SPCONV(iconv, dxn, rsq);
  EXPECT_EQ(iconv, 3);
}

TEST_F(Tiny, SmallUnknownsLeaveTheNormWhileAnotherExceedsOneHundredth) {
  build({"A", "B"}, {0, 0}, {5e-7, 1.0});
  step(1) = 5e-7;
  step(2) = 1e-11;  // relative 1e-11: below 1e-10, not counted
  int iconv = 0;
  double dxn = -1.0, rsq = 0.0;
  CSOL3L.ITER = 5;
  SPCONV(iconv, dxn, rsq);
  EXPECT_EQ(iconv, 1);
  CSOL3L.AV(2) = 0.005;
  SPCONV(iconv, dxn, rsq);
  EXPECT_EQ(iconv, 3);
  EXPECT_NEAR(dxn, 1.0, 1e-12);
}

TEST_F(Tiny, AlternateCriterionPassesFromIteration36) {
  build({"A"}, {0}, {1.0});
  step(1) = 1.0;
  residual(1) = 2e-8;
  CSOL105.A1(1) = 1.0;
  int iconv = 0;
  double dxn = 0.0, rsq = 0.0;
  CSOL3L.ITER = 31;
  SPCONV(iconv, dxn, rsq);
  EXPECT_EQ(iconv, 3);
  CSOL3L.ITER = 36;
  SPCONV(iconv, dxn, rsq);
  EXPECT_EQ(iconv, 1);
  // A row without a factor never passes it.
  CSOL105.A1(1) = 0.0;
  SPCONV(iconv, dxn, rsq);
  EXPECT_EQ(iconv, 3);
}

}  // namespace solver_newton_step_test
