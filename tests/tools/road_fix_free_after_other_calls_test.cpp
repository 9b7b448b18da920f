// Function 99 (the fix/free type, here with an empty exchange list) on the mixed-solvent model of
// water and n-hexane: water 55.508 with 5.9417272920821 mol of n-hexane at 138.6327183902923 C
// and 1 atm, where function 1 holds all 61.449727 mol as vapour. Its tries all fail (IERR 3);
// what the call hands back of its last try was another state after any earlier call (55.48 mol
// of liquid, no vapour) than first after the model load (29.87 mol of vapour beside 50.96 mol of
// liquid): the no-liquid start removed the vapour through the list of vapour rows that an earlier
// call's set-up had built, and so took the vapour's equilibrium rows out of the first
// iterations. Every call now answers as the same call made first after the load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_fix_free_after_other_calls_test {

constexpr double kTc = 138.6327183902923;

class RoadFixFreeAfterOtherCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped("h2o-hexane-mse");
    ASSERT_GT(model_.nu, 0);
  }
  scratch::Solved solve(int func, double tc) const {
    return scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 5.9417272920821}}),
                           {.func = func, .tc = tc, .p = 1.0, .solids = 1});
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

TEST_F(RoadFixFreeAfterOtherCalls, AnswerDoesNotDependOnEarlierCalls) {
  const scratch::Solved first = solve(99, kTc);
  EXPECT_EQ(first.ierr, 3);
  EXPECT_NEAR(first.y[0], 50.962358855909144, 1e-9);
  const answer::State s = answer::state_of(first);
  EXPECT_NEAR(s.vap, 29.8667, 1e-4);
  // The plain point at that temperature and pressure: all vapour.
  const answer::State plain = answer::state_of(solve(1, kTc));
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(plain.vap, 61.449727, 1e-6);
  EXPECT_EQ(plain.liq, 0.0);
  // After those calls, and after a plain point at 25 C, the same call answers as it did first.
  for (const double before : {kTc, 25.0}) {
    ASSERT_EQ(solve(1, before).ierr, 0);
    const scratch::Solved again = solve(99, kTc);
    scratch::expect_same(again, first, 0.0, "function 99 after function 1 at " + std::to_string(before) + " C");
  }
}

}  // namespace tools_road_fix_free_after_other_calls_test
