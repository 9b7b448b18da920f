// Water with 0.0014 mol of n-hexane on the shipped mixed-solvent model (vapour from the cubic
// equation), the bubble temperature at 4.027 atm. Near it the water dissolves a little less
// n-hexane than the feed holds: at 110.208 C a second liquid of 1.04e-4 mol stands beside the
// water and the bubble pressure of the two liquids is 4.027 atm, while at 105.33 C (1.6e-4 mol
// of second liquid more) it is 3.507 atm and 4.027 atm holds the two liquids without vapour.
// The bubble temperature searched from above once ended at 105.33 C with all the n-hexane
// dissolved and no second liquid (the initial estimate, made at the start temperature, had
// found none), a bubble point that the model's other functions do not know.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_mse_bubble_temperature_test {

using answer::State;
using answer::state_of;
using answer::text;

class RoadHexaneMseBubbleTemperature : public scratch::ShippedTest<"h2o-hexane-mse"> {
 protected:
  State solve(int func, double tc, double p, double hexane = 0.001395078099) {
    return state_of(calc({{"H2OIN", 55.508}, {"C6H14IN", hexane}}, {.func = func, .tc = tc, .p = p, .solids = 1}));
  }
};

// The bubble temperature of the two liquids, whatever the start temperature, and the bubble
// pressure there the pressure asked (the n-hexane of the water as mole fraction).
TEST_F(RoadHexaneMseBubbleTemperature, BubbleTemperatureCarriesTheSecondLiquid) {
  for (const double start : {115.20829, 130.0, 90.0}) {
    SCOPED_TRACE("start " + std::to_string(start) + " C");
    const State s = solve(3, start, 4.02707067);
    ASSERT_EQ(s.ierr, 0) << text(s);
    EXPECT_NEAR(s.T, 383.35829, 1e-4);
    EXPECT_NEAR(s.liq2, 1.03875e-4, 1e-8);
    EXPECT_NEAR(scratch::value("C6H14AQ"), 2.3266388e-5, 1e-11);
  }
  const State bubble = solve(2, 110.20829, 1.0);
  ASSERT_EQ(bubble.ierr, 0) << text(bubble);
  EXPECT_NEAR(bubble.P, 4.0270711, 1e-6);
  EXPECT_NEAR(bubble.liq2, 1.03875e-4, 1e-8);
  // At 105.33 C, where the one-liquid bubble point stood, 4.027 atm holds the two liquids and
  // no vapour, and the bubble pressure is 3.507 atm.
  const State liquids = solve(1, 105.32729, 4.02707067);
  ASSERT_EQ(liquids.ierr, 0) << text(liquids);
  EXPECT_EQ(liquids.vap, 0.0) << text(liquids);
  EXPECT_NEAR(liquids.liq2, 2.40477e-4, 1e-8);
  EXPECT_NEAR(scratch::value("C6H14AQ"), 2.0811742e-5, 1e-11);
  const State cooler = solve(2, 105.32729, 1.0);
  ASSERT_EQ(cooler.ierr, 0) << text(cooler);
  EXPECT_NEAR(cooler.P, 3.5066258, 1e-6);
}

// With 0.00112 mol of n-hexane the bubble temperature at 3.3246 atm started at 108.47 C once
// ended at 376.025 K with all the n-hexane dissolved and no second liquid, while the plain point
// there splits off 2.675e-5 mol of second liquid and holds no vapour (the bubble pressure of the
// two liquids there is 3.268 atm). The bubble point of the two liquids, 376.6203 K, is the answer
// from either start, and the bubble pressure there is the pressure asked.
TEST_F(RoadHexaneMseBubbleTemperature, BubbleTemperatureFindsTheSmallSecondLiquid) {
  const double hexane = 0.001117839167;
  for (const double start : {108.4703, 98.0}) {
    SCOPED_TRACE("start " + std::to_string(start) + " C");
    const State s = solve(3, start, 3.324630454, hexane);
    ASSERT_EQ(s.ierr, 0) << text(s);
    EXPECT_NEAR(s.T, 376.62030, 1e-4);
    EXPECT_NEAR(s.liq2, 1.14218e-5, 1e-9);
    EXPECT_NEAR(scratch::value("C6H14AQ"), 1.9932643e-5, 1e-11);
  }
  const State liquids = solve(1, 376.02548 - 273.15, 3.324630454, hexane);
  ASSERT_EQ(liquids.ierr, 0) << text(liquids);
  EXPECT_EQ(liquids.vap, 0.0) << text(liquids);
  EXPECT_NEAR(liquids.liq2, 2.67510e-5, 1e-9);
  const State lower = solve(2, 376.02548 - 273.15, 1.0, hexane);
  ASSERT_EQ(lower.ierr, 0) << text(lower);
  EXPECT_NEAR(lower.P, 3.268105, 1e-6);
  EXPECT_NEAR(lower.liq2, 2.67474e-5, 1e-9);
  const State bubble = solve(2, 376.6203 - 273.15, 1.0, hexane);
  ASSERT_EQ(bubble.ierr, 0) << text(bubble);
  EXPECT_NEAR(bubble.P, 3.324631, 1e-5);
  EXPECT_NEAR(bubble.liq2, 1.14218e-5, 1e-9);
}

}  // namespace tools_road_hexane_mse_bubble_temperature_test
