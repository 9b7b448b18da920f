// Water with a little n-hexane on the shipped mixed-solvent model (vapour from the cubic
// equation): 55.508 mol of water and 0.0020676 mol of n-hexane at 23.156 C, some twenty times
// what the water dissolves. Below the bubble pressure of the two liquids (0.21422 atm) the
// n-hexane is a vapour over the water, whose n-hexane rises with the pressure; at the bubble
// pressure the water holds the second liquid's saturation (1.8541e-6 as mole fraction), and
// above it the two liquids stand without vapour. A vapour there would stand beside a water
// holding more n-hexane than the second liquid leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_mse_bubble_pressure_test {

using answer::State;
using answer::state_of;
using answer::text;

class RoadHexaneMseBubblePressure : public scratch::ShippedTest<"h2o-hexane-mse"> {
 protected:
  State solve(int func, double p) { return solve_feed(func, 23.156184, 0.0020676089, p); }
  // 55.508 mol of water with HEXANE mol of n-hexane at TC (C).
  State solve_feed(int func, double tc, double hexane, double p) {
    return state_of(calc({{"H2OIN", 55.508}, {"C6H14IN", hexane}}, {.func = func, .tc = tc, .p = p, .solids = 1}));
  }
};

TEST_F(RoadHexaneMseBubblePressure, VapourVanishesAtTheBubblePressureOfTheTwoLiquids) {
  const State bubble = solve(2, 1.0);
  ASSERT_EQ(bubble.ierr, 0) << text(bubble);
  EXPECT_NEAR(bubble.P, 0.21422133, 1e-7);
  EXPECT_NEAR(bubble.liq2, 0.0019655, 1e-7);
  EXPECT_NEAR(scratch::value("C6H14AQ"), 1.8541e-6, 1e-10);
  // 1.02, 1.027 and 1.05 times the bubble pressure, and 0.3 atm: the vapour beside a water
  // above the second liquid's saturation came back at 1.02 times it with status 0 (at 0.22
  // atm too, after other calls of the feed).
  for (const double p : {0.21850576, 0.22, 0.225, 0.3}) {
    SCOPED_TRACE("P " + std::to_string(p));
    const State s = solve(1, p);
    ASSERT_EQ(s.ierr, 0) << text(s);
    EXPECT_EQ(s.vap, 0.0) << text(s);
    EXPECT_NEAR(s.liq2, 0.0019655, 1e-7);
    EXPECT_NEAR(scratch::value("TOTO"), 0.0019655, 1e-7);
    EXPECT_NEAR(scratch::value("C6H14AQ"), 1.8541e-6, 1e-10);
  }
  // Below it the vapour over a water undersaturated in n-hexane.
  struct Row {
    double p, vap, aq;
  };
  for (const Row r : {Row{0.2, 0.0022946, 1.7138e-6}, Row{0.21, 0.0022707, 1.8125e-6}, Row{0.214, 0.0022616, 1.8519e-6}}) {
    SCOPED_TRACE("P " + std::to_string(r.p));
    const State s = solve(1, r.p);
    ASSERT_EQ(s.ierr, 0) << text(s);
    EXPECT_NEAR(s.vap, r.vap, 1e-7);
    EXPECT_EQ(s.liq2, 0.0) << text(s);
    EXPECT_NEAR(scratch::value("C6H14AQ"), r.aq, 1e-10);
  }
}

// 55.508 mol of water with 0.0136316 mol of n-hexane at 11.0653 C: the two liquids boil at
// 0.12863474 atm (function 2), where the water holds the second liquid's saturation, 1.155756e-6
// as mole fraction. Function 1 changes from the vapour over the water alone to the two liquids
// there, whatever points of the feed came before. It held the vapour over the water up to 0.1287
// atm (IERR 0), the water's n-hexane up to 5.6e-4 above that saturation: the split of the feed into
// two liquids, against which the water is judged, ends within some 1e-3 of its equilibrium, and
// its water held 7.2e-4 more n-hexane than the saturation.
TEST_F(RoadHexaneMseBubblePressure, ColdFunctionOneTakesTheSecondLiquidFromTheBubblePressureUp) {
  auto solve = [&](int func, double p) { return solve_feed(func, 11.0653, 0.0136316, p); };
  const State bubble = solve(2, 1.0);
  ASSERT_EQ(bubble.ierr, 0) << text(bubble);
  EXPECT_NEAR(bubble.P, 0.12863474, 1e-8);
  EXPECT_GT(bubble.vap, 0.0);
  EXPECT_LT(bubble.vap, 1e-8);
  EXPECT_NEAR(bubble.liq2, 0.0135715, 1e-7);
  EXPECT_NEAR(scratch::value("C6H14AQ"), 1.155756e-6, 1e-12);
  struct Row {
    double p, vap, liq2, aq;
  };
  // In the order of a caller's sweep up the pressure; the vapour below the bubble pressure
  // stands over a water undersaturated in n-hexane.
  for (const Row r : {Row{0.12, 0.0152274, 0.0, 1.0699904e-6}, Row{0.1286, 0.0150993, 0.0, 1.1554112e-6},
                      Row{0.12863, 0.0150989, 0.0, 1.155709e-6}, Row{0.12864, 0.0, 0.0135715, 1.155756e-6},
                      Row{0.12866, 0.0, 0.0135715, 1.155756e-6}, Row{0.1287, 0.0, 0.0135715, 1.155756e-6},
                      Row{0.12874, 0.0, 0.0135715, 1.155756e-6}, Row{0.13, 0.0, 0.0135715, 1.155756e-6}}) {
    SCOPED_TRACE("P " + std::to_string(r.p));
    const State s = solve(1, r.p);
    ASSERT_EQ(s.ierr, 0) << text(s);
    EXPECT_NEAR(s.vap, r.vap, 1e-7) << text(s);
    EXPECT_NEAR(s.liq2, r.liq2, 1e-7) << text(s);
    EXPECT_NEAR(scratch::value("C6H14AQ"), r.aq, 1e-12);
  }
}

}  // namespace tools_road_hexane_mse_bubble_pressure_test
