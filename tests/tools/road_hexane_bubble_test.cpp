// Bubble points (function 2) of water with n-hexane on the shipped model through the engine's
// entry points. 55.508 mol of water with 0.499767 mol of n-hexane at 190.126 C from a start of
// 1 atm: the estimate carries no second liquid there (the feed is mostly vapour), and the
// solve holds the second liquid out. Beside the model's vapour a single liquid that holds all
// the n-hexane dissolved has no bubble point the iterations can reach: they ran to their limit
// at 81.02 atm in every try, and the call ended with IERR 3. The point is now solved again from
// the estimate at the last iterate's pressure, where the second liquid stands, and reaches the
// bubble point of the two liquids, 29.1986 atm, as the starts from 24 and 120 atm do.
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_bubble_test {

class RoadHexaneBubble : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  scratch::Solved solve(int func, double p, double hexane = 0.499767) const {
    return calc({{"H2OIN", 55.508}, {"C6H14IN", hexane}},
                {.func = func, .init = 0, .tc = 190.126, .p = p, .solids = 1});
  }
};

TEST_F(RoadHexaneBubble, BubblePointFromOneAtmosphereIsThatOfTheTwoLiquids) {
  // From 1, 24 and 120 atm: the same bubble point of the two liquids with a trace of vapour.
  for (const double start : {1.0, 24.0, 120.0}) {
    SCOPED_TRACE(start);
    ASSERT_EQ(solve(2, start).ierr, 0);
    EXPECT_NEAR(scratch::value("PT"), 29.1986, 1e-4);
    // The two liquids: 0.5495 mol of the second liquid (0.898 n-hexane), the aqueous liquid the
    // rest of the water with 6.4e-3 mol of n-hexane; together they hold the n-hexane fed.
    const double toto = scratch::value("TOTO"), liquid = scratch::value("LIQMOL");
    const double x_organic = scratch::value("XC6H14AQO"), dissolved = scratch::value("C6H14AQ");
    EXPECT_NEAR(toto, 0.549464, 1e-5);
    EXPECT_NEAR(liquid, 55.45830, 1e-4);
    EXPECT_GT(scratch::value("V"), 0.0);
    EXPECT_NEAR(x_organic, 0.897883, 1e-6);
    EXPECT_NEAR(dissolved, 1.15623e-4, 1e-9);
    EXPECT_NEAR(toto * x_organic + liquid * dissolved, 0.499767, 1e-5);
  }

  // Function 1 on either side of that pressure: the vapour just below it, the two liquids alone
  // just above it.
  ASSERT_EQ(solve(1, 29.1986 * (1.0 - 1e-3)).ierr, 0);
  EXPECT_GT(scratch::value("V"), 0.0);
  ASSERT_EQ(solve(1, 29.1986 * (1.0 + 1e-3)).ierr, 0);
  EXPECT_EQ(scratch::value("V"), 0.0);
  EXPECT_NEAR(scratch::value("TOTO"), 0.54944, 1e-4);
}

// Water and n-hexane have one three-phase pressure at a temperature: from 1 atm each amount of
// n-hexane that forms a second liquid has its bubble point there (before: IERR 3 at 32.88 atm
// for 0.05 mol, at 91.49 atm for 1 mol).
TEST_F(RoadHexaneBubble, FromOneAtmosphereEachHexaneAmountReachesTheThreePhasePressure) {
  struct Case {
    double hexane, toto;
  };
  for (const Case c : {Case{0.05, 0.0485384}, Case{1.0, 1.106597}}) {
    SCOPED_TRACE(c.hexane);
    ASSERT_EQ(solve(2, 1.0, c.hexane).ierr, 0);
    EXPECT_NEAR(scratch::value("PT"), 29.1986, 1e-4);
    EXPECT_NEAR(scratch::value("TOTO"), c.toto, 1e-6);
    EXPECT_NEAR(scratch::value("XC6H14AQO"), 0.897883, 1e-6);
  }
}

}  // namespace tools_road_hexane_bubble_test
