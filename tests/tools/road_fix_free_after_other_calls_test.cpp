// Function 99 (the fix/free type, here with an empty exchange list) on the mixed-solvent model of
// water and n-hexane: water 55.508 with 5.9417272920821 mol of n-hexane at 138.6327183902923 C
// and 1 atm, where function 1 holds all 61.449727 mol as vapour.
// What the call hands back was another state after any earlier call (55.48 mol of liquid, no
// vapour) than first after the model load (29.87 mol of vapour beside 50.96 mol of liquid): the
// no-liquid start removed the vapour through the list of vapour rows that an earlier call's
// set-up had built, and so took the vapour's equilibrium rows out of the first iterations.
// Every call now answers as the same call made first after the load.
// Its tries all failed (IERR 3), as they did for water with 0.01 to 10 mol of n-hexane at that
// temperature and pressure: the model's aqueous-phase test did not run for the fix/free type,
// and the liquid was never dropped. Without exchange pairs the call is the plain point, and
// gives function 1's vapour.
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
  scratch::Solved solve(int func, double tc, double hexane = 5.9417272920821) const {
    return scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", hexane}}),
                           {.func = func, .tc = tc, .p = 1.0, .solids = 1});
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

TEST_F(RoadFixFreeAfterOtherCalls, AnswerDoesNotDependOnEarlierCalls) {
  const scratch::Solved first = solve(99, kTc);
  ASSERT_EQ(first.ierr, 0);
  const answer::State s = answer::state_of(first);
  EXPECT_NEAR(s.vap, 61.449727, 1e-6);
  EXPECT_EQ(s.liq, 0.0);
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

// The water saturation of a gas (function 27, the n-hexane gas of 1 mol with 0.01 mol of water at
// 50 C and 0.3 atm) solves with an exchange pair of its own (the liquid fixed at 1e-6 mol, the
// water inflow freed); the pair ends with that call. A later function-99 call had solved with it:
// 0.5 mol of n-hexane in 55.508 mol of water at 95 C came back with its liquid fixed at 1e-6 mol
// and its water inflow cut to 2.564 mol, where the same call first after the load gives the
// plain point's liquid and keeps the caller's water.
TEST_F(RoadFixFreeAfterOtherCalls, TheWaterSaturationsExchangePairEndsWithItsCall) {
  const scratch::Solved first = solve(99, 95.0, 0.5);
  ASSERT_EQ(first.ierr, 0);
  EXPECT_GT(answer::state_of(first).liq, 1.0);
  const scratch::Solved saturated =
      scratch::eqcalc(model_.feed({{"H2OIN", 0.01}, {"C6H14IN", 1.0}}), {.func = 27, .tc = 50.0, .p = 0.3, .solids = 1});
  ASSERT_EQ(saturated.ierr, 0);
  const scratch::Solved again = solve(99, 95.0, 0.5);
  scratch::expect_same(again, first, 0.0, "function 99 after function 27");
  EXPECT_DOUBLE_EQ(scratch::value("H2OIN"), 55.508);
}

// Without exchange pairs function 99 gives function 1's state: all vapour at 138.63 C and 1 atm
// for little and much n-hexane, the liquid beside the vapour at 95 C.
TEST_F(RoadFixFreeAfterOtherCalls, EmptyExchangeListIsThePlainPoint) {
  struct Row {
    double hexane, tc;
    double vapour;  // mol, function 1's
    bool liquid;    // function 1 holds a liquid
  };
  for (const Row& r : {Row{0.01, kTc, 55.518, false}, Row{0.5, kTc, 56.008, false}, Row{10.0, kTc, 65.508, false},
                       Row{0.5, 95.0, 0.0, true}}) {
    const std::string at = std::to_string(r.hexane) + " mol of n-hexane at " + std::to_string(r.tc) + " C";
    const answer::State plain = answer::state_of(solve(1, r.tc, r.hexane));
    const answer::State f99 = answer::state_of(solve(99, r.tc, r.hexane));
    ASSERT_EQ(plain.ierr, 0) << at;
    ASSERT_EQ(f99.ierr, 0) << at;
    if (!r.liquid) {
      EXPECT_NEAR(f99.vap, r.vapour, 1e-6) << at;
      EXPECT_EQ(f99.liq, 0.0) << at;
    } else {
      EXPECT_GT(f99.liq, 0.0) << at;
    }
    EXPECT_NEAR(f99.T, plain.T, 1e-9) << at;
    EXPECT_NEAR(f99.vap, plain.vap, 1e-6 * (1.0 + plain.vap)) << at;
    EXPECT_NEAR(f99.liq, plain.liq, 1e-6 * (1.0 + plain.liq)) << at;
    EXPECT_NEAR(f99.liq2, plain.liq2, 1e-6 * (1.0 + plain.liq2)) << at;
  }
}

}  // namespace tools_road_fix_free_after_other_calls_test
