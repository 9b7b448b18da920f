// A bubble point of the shipped water and n-hexane model 22 K below n-hexane's critical
// temperature, through the engine's entry points. Water with 0.49776577775926384 mol of
// n-hexane at 212.80209341584623 C: at 44.75917 atm a trace of vapour (water 0.3350) stands
// beside the aqueous liquid and the n-hexane-rich second liquid (water 0.1950), three phases at
// their one pressure, the pressure at which 0.3 mol of vapour stands beside both liquids; 0.1 %
// below it the second liquid has gone into the vapour. The answer, solved again from itself,
// does not solve though the call reaches it from its own start; the judgement then handed back
// the plain point at that pressure, 0.736 mol of vapour and no second liquid, as the bubble
// point with IERR 0. The bubble point of one liquid converges at 91.31 atm; taking in the
// second liquid from there the iterations ended as one fluid counted twice (IERR 3), and from
// the estimate with both liquids every fourth step was halved in a pressure swing until the
// iteration limit.
#include <gtest/gtest.h>

#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_three_phase_bubble_test {

TEST(RoadHexaneThreePhaseBubble, TraceOfVapourBesideBothLiquidsIsTheAnswer) {
  scratch::ShippedFeed shipped;
  ASSERT_NO_FATAL_FAILURE(shipped.load("h2o-hexane", {{"H2OIN", 55.508}, {"C6H14IN", 0.49776577775926384}}));
  const std::vector<double>& feed = shipped.feed;
  constexpr double kTc = 212.80209341584623;
  // Twice: the second call finds the model's state that the first one left.
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    const answer::State b = answer::state_of(scratch::eqcalc(feed, {.func = 2, .tc = kTc, .p = 1.0}));
    ASSERT_EQ(b.ierr, 0) << answer::text(b);
    EXPECT_NEAR(b.P, 44.75917, 1e-5);
    EXPECT_LE(b.vap, 1e-8);
    EXPECT_NEAR(b.liq2, 0.607831, 1e-6);
    EXPECT_NEAR(scratch::value("YH2O"), 0.3350334, 1e-6);
    EXPECT_NEAR(scratch::value("XH2OO"), 0.1950117, 1e-6);
  }
  // The vapour amount given beside both liquids: the same pressure and compositions.
  const answer::State three = answer::state_of(scratch::eqcalc(feed, {.func = 6, .tc = kTc, .p = 44.0, .spec1 = 0.3}));
  ASSERT_EQ(three.ierr, 0) << answer::text(three);
  EXPECT_NEAR(three.P, 44.75917, 1e-5);
  EXPECT_NEAR(three.liq2, 0.360024, 1e-6);
  EXPECT_NEAR(scratch::value("YH2O"), 0.3350334, 1e-6);
  EXPECT_NEAR(scratch::value("XH2OO"), 0.1950117, 1e-6);
  // Below the pressure the fluid is vapour.
  const answer::State below = answer::state_of(scratch::eqcalc(feed, {.func = 1, .tc = kTc, .p = 44.71441}));
  ASSERT_EQ(below.ierr, 0);
  EXPECT_NEAR(below.vap, 0.7378758, 1e-6);
  EXPECT_EQ(below.liq2, 0.0);
}

}  // namespace tools_road_hexane_three_phase_bubble_test
