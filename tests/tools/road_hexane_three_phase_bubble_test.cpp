// A bubble point of the shipped water and n-hexane model 22 K below n-hexane's critical
// temperature, through the engine's entry points. Water with 0.49776577775926384 mol of
// n-hexane at 212.80209341584623 C: at 44.753135 atm a trace of vapour (water 0.3353) stands
// beside the aqueous liquid and the n-hexane-rich second liquid (water 0.1951), three phases at
// their one pressure; 0.1 % below it the fluid is all vapour. The answer, solved again from
// itself, does not solve (the iterations run off to 45.1 atm) though the call reaches it from
// its own start; the judgement then handed back the plain point at that pressure, 0.736 mol of
// vapour and no second liquid, as the bubble point with IERR 0.
#include <gtest/gtest.h>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_three_phase_bubble_test {

TEST(RoadHexaneThreePhaseBubble, TraceOfVapourBesideBothLiquidsIsTheAnswer) {
  scratch::Dir dir{"h2o-hexane"};
  const scratch::Model m = scratch::Dir::load("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.49776577775926384}});
  constexpr double kTc = 212.80209341584623;
  // Twice: the second call finds the model's state that the first one left.
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    const answer::State b = answer::state_of(scratch::eqcalc(feed, {.func = 2, .tc = kTc, .p = 1.0}));
    ASSERT_EQ(b.ierr, 0) << answer::text(b);
    EXPECT_NEAR(b.P, 44.753135, 1e-5);
    EXPECT_LE(b.vap, 1e-8);
    EXPECT_NEAR(b.liq2, 0.607885, 1e-6);
    EXPECT_NEAR(scratch::value("YH2O"), 0.3352823, 1e-6);
    EXPECT_NEAR(scratch::value("XH2OO"), 0.1950821, 1e-6);
  }
  // Below the pressure the fluid is vapour.
  const answer::State below = answer::state_of(scratch::eqcalc(feed, {.func = 1, .tc = kTc, .p = 44.70838}));
  ASSERT_EQ(below.ierr, 0);
  EXPECT_NEAR(below.vap, 0.7381450, 1e-6);
  EXPECT_EQ(below.liq2, 0.0);
}

}  // namespace tools_road_hexane_three_phase_bubble_test
