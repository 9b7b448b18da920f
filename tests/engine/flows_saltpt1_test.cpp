// Salt points of solid-vapour systems over a sublimation sub-solver double whose solid exists in
// a given temperature window: one boundary, two boundaries found by probing, the same results on
// a second call, and the failures (vapour supply, sub-solver error, empty state, bad range).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/flows_doubles.hpp"
#include "functions/shipped.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace {

using namespace data;

class SaltPoint1 : public ::testing::Test {
 protected:
  void SetUp() override {
    flows_doubles::reset();
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl-halite"));
    // A solid-amount total for the test: "ZCOMP" plays "SOLMOL".
    const int v = elec::IVQT("ZCOMP");
    ASSERT_GT(v, 0);
    CSOL3B.NAMEV(v) = "SOLMOL";
    elec::INITIALIZENAMEV();
    ++CENGIN.LAYSTP;
    elec::LAP6();
    ASSERT_GT(CSETUP.NSMLPT, 0);
    functest::write_state({{"V", 1.0}});
    const int ni = CSOL2A.NI;
    x_.assign(ni, 0.0);
    stream_.assign(1330, 5.0);
    spvec_.assign(610, 5.0);
    scale_.assign(300, 0.0);
    prof_.assign(10, 0.0);
  }
  void TearDown() override { data::fresh_state(); }
  // The solid exists between lo and hi degrees Celsius.
  static void solid_between(double lo, double hi, int ierr = 0) {
    flows_doubles::sublslv = [=](double tk, double, int& e) {
      const double tc = tk - 273.15;
      elec::vars::set(CSETUP.NSMLPT, tc > lo && tc < hi ? 0.5 : 0.0);
      e = ierr;
    };
  }
  void search(int mode, double fixed, double& s1, double& s2) {
    const int ni = CSOL2A.NI;
    double frac = 1.0, vol = 0.0, fr = 0.0;
    elec::SALTPT1(mode, fixed, s1, s2, {x_.data(), ni}, {x_.data(), ni}, {x_.data(), ni}, 0.0, 0.0, 0.0, 0.0, frac,
                  vol, fr, {stream_.data(), 1330}, {spvec_.data(), 610}, 0, 0, {prof_.data(), 10}, 1330,
                  {scale_.data(), 300});
  }
  fixture::TempDir dir_;
  std::vector<double> x_, stream_, spvec_, scale_, prof_;
};

TEST_F(SaltPoint1, OneBoundaryBetweenEndsOfDifferentKinds) {
  solid_between(-100.0, 50.0);
  double s1 = 100.0, s2 = 0.0;  // either order
  search(1, 1.0, s1, s2);
  EXPECT_NEAR(s1, 50.0, 0.1);
  EXPECT_EQ(s2, -1.0);
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_EQ(stream_[0], 5.0);  // the result vectors are not written
  EXPECT_EQ(spvec_[0], 5.0);
}

TEST_F(SaltPoint1, TwoBoundariesOfAnInteriorSolidWindow) {
  solid_between(30.0, 60.0);  // the first probe, at 50, falls inside
  double s1 = 0.0, s2 = 100.0;
  search(1, 1.0, s1, s2);
  EXPECT_NEAR(s1, 30.0, 0.1);
  EXPECT_NEAR(s2, 60.0, 0.1);
}

TEST_F(SaltPoint1, RandomProbingGivesTheSameResultsOnEveryCall) {
  solid_between(10.0, 20.0);  // missed by the first probe
  double a1 = 0.0, a2 = 100.0, b1 = 0.0, b2 = 100.0;
  search(1, 1.0, a1, a2);
  search(1, 1.0, b1, b2);
  EXPECT_EQ(a1, b1);
  EXPECT_EQ(a2, b2);
  if (a1 > 0.0) {
    EXPECT_NEAR(a1, 10.0, 0.1);
    EXPECT_NEAR(a2, 20.0, 0.1);
  }
}

TEST_F(SaltPoint1, PressureSearchBisectsOnTheRatioOfItsEnds) {
  flows_doubles::sublslv = [](double, double p, int& e) {
    elec::vars::set(CSETUP.NSMLPT, p > 10.0 ? 0.5 : 0.0);
    e = 0;
  };
  double s1 = 1.0, s2 = 100.0;
  search(2, 25.0, s1, s2);
  EXPECT_NEAR(s1, 10.0, 10.0 * 0.0011);
}

TEST_F(SaltPoint1, FailuresSetStatus1AndFindNothing) {
  struct Case {
    const char* what;
    int iok, ierr;
    double v;
  };
  for (const Case& c : {Case{"the inflows cannot all be vapour", 1, 0, 1.0}, Case{"the sub-solver fails", 0, 2, 1.0},
                        Case{"the current state is empty", 0, 0, 0.0}}) {
    flows_doubles::reset();
    flows_doubles::vapmol_iok = c.iok;
    solid_between(-100.0, 50.0, c.ierr);
    functest::write_state({{"V", c.v}});
    CENGIN.NERR = 0;
    double s1 = 0.0, s2 = 100.0;
    search(1, 1.0, s1, s2);
    EXPECT_EQ(CENGIN.NERR, 1) << c.what;
    EXPECT_EQ(s1, -1.0) << c.what;
    EXPECT_EQ(s2, -1.0) << c.what;
  }
}

// Ends of one kind and an interior probing that finds no point of the other kind: a failure of
// the last sub-solver run is a failed search, not "nothing found".
TEST_F(SaltPoint1, ProbingEndingOnAFailedSolveSetsStatus1) {
  int calls = 0;
  flows_doubles::sublslv = [&calls](double, double, int& e) {
    elec::vars::set(CSETUP.NSMLPT, 0.0);
    e = ++calls > 2 ? 2 : 0;  // the two ends solve, every probe fails
  };
  CENGIN.NERR = 0;
  double s1 = 0.0, s2 = 100.0;
  search(1, 1.0, s1, s2);
  EXPECT_GT(calls, 2);
  EXPECT_EQ(CENGIN.NERR, 1);
  EXPECT_EQ(s1, -1.0);
  EXPECT_EQ(s2, -1.0);
}

TEST_F(SaltPoint1, PressureRangeThroughZeroSolvesNothing) {
  solid_between(-100.0, 50.0);
  double s1 = 0.0, s2 = 100.0;
  search(2, 25.0, s1, s2);
  EXPECT_EQ(s1, -1.0);
  EXPECT_EQ(s2, -1.0);
  EXPECT_EQ(flows_doubles::subleqn_calls, 0);
}

TEST_F(SaltPoint1, VapourSpeciesStartFromTheirInflowsShareOfTheSupply) {
  solid_between(-100.0, 50.0);
  double s1 = 0.0, s2 = 100.0;
  search(1, 1.0, s1, s2);
  EXPECT_DOUBLE_EQ(elec::vars::by_name("YH2O"), 1.0);
}

}  // namespace
