// Water 2 mol with n-hexane 5 mol at 40 atm on the shipped water and n-hexane model, through the
// engine's entry points: the water liquid, the n-hexane-rich second liquid and the vapour stand
// together at one temperature only, 479.8244565 K, near n-hexane's critical point. The bubble
// temperature (function 3) and the temperature of a vapour amount between the two liquids' ends
// (function 7) both come to it. On the way the n-hexane-rich liquid and the vapour can run into
// one another: a state where the two carry one composition (482.277 K, water 0.199 in both) meets
// every equation of the system and is no three-phase point; and without the temperature entries
// of the second-liquid rows in the Newton matrix the iterations stopped up to 2.2e-5 K off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_three_phase_temperature_test {

using answer::State;
using answer::state_of;
using answer::text;

class RoadHexaneThreePhaseTemperature : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  State solve(int func, double tc, double vapour) {
    return state_of(calc({{"H2OIN", 2.0}, {"C6H14IN", 5.0}},
                         {.func = func, .init = 0, .tc = tc, .p = 40.0, .spec1 = vapour, .solids = 0}));
  }
};

constexpr double kThreePhaseT = 479.8244565;  // K, at 40 atm

// From 25 C and from 150 C the same three phases. From 150 C the estimate's vapour is the one its
// passes solved at the temperature they moved to (with the first estimate's vapour of nearly pure
// n-hexane the solve drove the water liquid out and ended with IERR 3 at 474.35 K).
TEST_F(RoadHexaneThreePhaseTemperature, VapourAmountBetweenTheLiquidsFromTwentyFiveAndOneHundredFiftyCelsius) {
  const State from25 = solve(7, 25.0, 3.5);
  for (const double tc : {25.0, 150.0}) {
    SCOPED_TRACE("from " + std::to_string(tc) + " C");
    const State s = tc == 25.0 ? from25 : solve(7, tc, 3.5);
    ASSERT_EQ(s.ierr, 0) << text(s);
    EXPECT_NEAR(s.T, kThreePhaseT, 1e-6) << text(s);
    EXPECT_NEAR(s.T, from25.T, 1e-6) << text(s) << " against " << text(from25);
    EXPECT_NEAR(s.P, 40.0, 1e-9);
    EXPECT_NEAR(s.vap, 3.5, 1e-7);
    EXPECT_NEAR(s.liq2, 3.256744, 1e-5) << text(s);
    EXPECT_NEAR(s.liq2, from25.liq2, 1e-5) << text(s);
    EXPECT_NEAR(s.liq, 0.2433, 1e-3) << "the water liquid stands beside the other two: " << text(s);
  }
}

TEST_F(RoadHexaneThreePhaseTemperature, BubbleTemperatureIsTheThreePhaseTemperature) {
  const State three = solve(7, 25.0, 3.5);
  ASSERT_EQ(three.ierr, 0) << text(three);
  const State s = solve(3, 25.0, 0.0);
  ASSERT_EQ(s.ierr, 0) << text(s);
  EXPECT_NEAR(s.T, kThreePhaseT, 1e-6) << text(s);
  EXPECT_NEAR(s.T, three.T, 1e-6) << text(s) << " against " << text(three);
  EXPECT_LT(s.vap, 1e-6) << "a trace of vapour at the bubble point: " << text(s);
  EXPECT_NEAR(s.liq2, 5.952575, 1e-5) << text(s);
  EXPECT_NEAR(s.liq, 7.0 - s.liq2 - s.vap, 1e-6) << text(s);
}

// More vapour than the three phases can hold: the water liquid is gone and the temperature rises
// above the three-phase one, to 482.4556493 K. On the way fixed-temperature checks near 482-484 K
// with only the water liquid and the vapour fall into a cycle of five steps that never converges;
// such a solve must fail and leave the search to go on to the answer.
TEST_F(RoadHexaneThreePhaseTemperature, VapourAmountAboveTheThreePhaseRangeFromTwentyFiveCelsius) {
  const State s = solve(7, 25.0, 5.25);
  ASSERT_EQ(s.ierr, 0) << text(s);
  EXPECT_NEAR(s.T, 482.4556493, 1e-6) << text(s);
  EXPECT_NEAR(s.P, 40.0, 1e-9);
  EXPECT_NEAR(s.vap, 5.25, 1e-7) << text(s);
  EXPECT_NEAR(s.liq2, 1.75, 1e-7) << text(s);
  EXPECT_LT(s.liq, 1e-6) << "no water liquid beside the vapour and the second liquid: " << text(s);
}

}  // namespace tools_road_hexane_three_phase_temperature_test
