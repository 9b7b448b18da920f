// A vapour amount below 2e-6 of the feed given to function 7 ("PRES, VAPOR (COMPUTE TEMP)") on
// the shipped water and n-hexane model, through the engine's entry points. Water with
// 0.01019632509 mol of n-hexane at 59.79118348 atm holds 1.0920647e-5 mol of vapour at
// 502.95974 K (function 1); at 494.5813 K the point is the two liquids without vapour. From a
// start at 25 C the call came back with that vapour-free point and IERR 0: an answer without
// vapour holds no vapour amount given.
#include <gtest/gtest.h>

#include <string>

#include "tools/scratch_load.hpp"

namespace tools_road_hexane_trace_vapour_amount_test {

constexpr double kP = 59.79118348;
constexpr double kVapour = 1.092064697e-05;

class RoadHexaneTraceVapourAmount : public ::testing::Test {
 protected:
  void SetUp() override { shipped_.load("h2o-hexane", {{"H2OIN", 55.508}, {"C6H14IN", 0.01019632509}}); }
  scratch::Solved solve(int func, double tc, double spec1 = 0.0) const {
    return scratch::eqcalc(shipped_.feed, {.func = func, .tc = tc, .p = kP, .spec1 = spec1});
  }
  scratch::ShippedFeed shipped_;
};

// The two states function 1 gives at that pressure.
TEST_F(RoadHexaneTraceVapourAmount, FunctionOneHoldsTheVapourAboveAndTwoLiquidsBelow) {
  ASSERT_EQ(solve(1, 229.8097379).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 1.0920647e-5, 1e-11);
  EXPECT_EQ(scratch::value("TOTO"), 0.0);
  ASSERT_EQ(solve(1, 221.4313).ierr, 0);
  EXPECT_EQ(scratch::value("V"), 0.0);
  EXPECT_NEAR(scratch::value("TOTO"), 2.8813367e-4, 1e-10);
}

// From starts below and above: the state of the vapour amount, or a clear failure; never the
// two liquids without vapour.
TEST_F(RoadHexaneTraceVapourAmount, AnswerHoldsTheVapourOrTheCallFails) {
  for (const double start : {25.0, 200.0, 240.0}) {
    SCOPED_TRACE("start at " + std::to_string(start) + " C");
    const scratch::Solved r = solve(7, start, kVapour);
    if (r.ierr != 0) {
      EXPECT_EQ(r.ierr, 3);
      continue;
    }
    EXPECT_NEAR(scratch::value("T"), 502.9597, 2e-3);
    EXPECT_NEAR(scratch::value("V"), 1.092e-5, 3e-8);
    EXPECT_EQ(scratch::value("TOTO"), 0.0);
  }
}

}  // namespace tools_road_hexane_trace_vapour_amount_test
