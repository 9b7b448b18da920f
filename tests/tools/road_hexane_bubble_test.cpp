// Bubble points (function 2) of water with n-hexane on the shipped model through the engine's
// entry points. 55.508 mol of water with 0.499767 mol of n-hexane at 190.126 C from a start of
// 1 atm: the estimate carries no second liquid, and the solve first ends at the bubble pressure
// of a single liquid that holds all the n-hexane dissolved (916.17 atm), where the second-liquid
// check finds a second liquid it cannot take in (function 1 at that pressure splits off a second
// liquid of about 0.21 mol). The point is then solved again from the estimate at that pressure,
// which carries the second liquid, and reaches the bubble point of the two liquids, 23.4717 atm,
// as the starts from 24 and 120 atm do (before: IERR 3).
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_bubble_test {

class RoadHexaneBubble : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped("h2o-hexane");
    ASSERT_GT(model_.nu, 0);
  }
  scratch::Solved solve(int func, double p) const {
    return scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.499767}}),
                           {.func = func, .init = 0, .tc = 190.126, .p = p, .solids = 1});
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

TEST_F(RoadHexaneBubble, BubblePointFromOneAtmosphereIsThatOfTheTwoLiquids) {
  // From 1, 24 and 120 atm: the same bubble point of the two liquids with a trace of vapour.
  for (const double start : {1.0, 24.0, 120.0}) {
    SCOPED_TRACE(start);
    ASSERT_EQ(solve(2, start).ierr, 0);
    EXPECT_NEAR(scratch::value("PT"), 23.47171, 1e-4);
    // The two liquids: 0.5605 mol of the second liquid (0.88 n-hexane), the aqueous liquid the
    // rest of the water with 6.1e-3 mol of n-hexane.
    EXPECT_NEAR(scratch::value("TOTO"), 0.560545, 1e-5);
    EXPECT_NEAR(scratch::value("LIQMOL"), 55.44722, 1e-4);
    EXPECT_GT(scratch::value("V"), 0.0);
    EXPECT_NEAR(scratch::value("XC6H14AQO"), 0.880645, 1e-6);
    EXPECT_NEAR(scratch::value("C6H14AQ"), 1.10475e-4, 1e-9);
  }

  // Function 1 at the pressure of the one-liquid bubble point: two liquids.
  ASSERT_EQ(solve(1, 916.17467).ierr, 0);
  EXPECT_NEAR(scratch::value("TOTO"), 0.2079, 0.002);
  EXPECT_EQ(scratch::value("V"), 0.0);
}

}  // namespace tools_road_hexane_bubble_test
