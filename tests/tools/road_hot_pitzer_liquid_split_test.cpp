// Function 1 on the halite model (halite flagged out) just below the pole of the Pitzer terms at
// 680 K, water 55.508 with 5.59 mol of NaCl at 0.78 atm. From 674.12 K up a fresh solve ends on
// the liquid alone (78.73 mol at 674.26 K, 12 mol of its water dissociated), a liquid whose
// water activity falls as water is added, its dissociation following: it would split, and up to
// 674.27 K the vapour beside a concentrated brine solves the same equations at a lower Gibbs
// energy. Such an answer, and the state between the two reached from a start beside it, fail
// with IERR 3; the vapour state itself, reached from the answer at 673.15 K, stands, and so do
// the answers below 674.12 K.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hot_pitzer_liquid_split_test {

constexpr double kP = 0.78;

class RoadHotPitzerLiquidSplit : public scratch::ShippedTest<"h2o-nacl-halite"> {
 protected:
  std::vector<double> fin() const { return model_.feed({{"H2OIN", 55.508}, {"NACLIN", 5.59}}); }
  // Function 1 at TC (C), from the species vector START where one is given.
  scratch::Solved plain(double tc, const std::vector<double>* start = nullptr) const {
    return scratch::eqcalc(fin(), {.func = 1, .init = start != nullptr ? 1 : 0, .tc = tc, .p = kP, .guess = start});
  }
};

// A failed call hands back IERR 3 and a stream vector of zeros.
void expect_failed(const scratch::Solved& r) {
  EXPECT_EQ(r.ierr, 3) << answer::text(answer::state_of(r));
  EXPECT_TRUE(std::all_of(r.stream.begin(), r.stream.end(), [](double v) { return v == 0.0; }));
}

TEST_F(RoadHotPitzerLiquidSplit, LiquidAloneThatWouldSplitIsNoAnswer) {
  // 674.26 K: 78.73 mol of liquid alone with IERR 0 before; 674.12 K: the liquid alone held its
  // water 3.5 % above the vapour's activity.
  for (const double tc : {401.11, 400.97, 402.5}) {
    SCOPED_TRACE(std::to_string(tc) + " C");
    expect_failed(plain(tc));
  }
}

TEST_F(RoadHotPitzerLiquidSplit, VapourStateFromTheAnswerBelowStands) {
  const scratch::Solved below = plain(400.0);
  ASSERT_EQ(below.ierr, 0);
  EXPECT_NEAR(answer::state_of(below).vap, 37.92690, 1e-4);
  const scratch::Solved r = plain(401.11, &below.y);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_NEAR(answer::state_of(r).vap, 29.76230, 1e-4);
  EXPECT_NEAR(scratch::value("LIQMOL"), 38.89985, 1e-4);
  // Below 674.12 K the fresh solve finds that state itself.
  const scratch::Solved fresh = plain(400.85);
  ASSERT_EQ(fresh.ierr, 0);
  EXPECT_NEAR(answer::state_of(fresh).vap, 34.55445, 1e-4);
  EXPECT_NEAR(scratch::value("LIQMOL"), 32.80300, 1e-4);
}

TEST_F(RoadHotPitzerLiquidSplit, StateBetweenTheTwoIsNoAnswer) {
  // A caller's start of 10 mol of vapour beside a liquid with 10 mol of its water dissociated,
  // as the liquid alone holds it: the solve at 674.26 K ended with 9.88 mol of vapour over 65.08
  // mol of liquid, the state of highest Gibbs energy between the two, whose liquid would split
  // as well.
  const scratch::Solved below = plain(400.0);
  ASSERT_EQ(below.ierr, 0);
  constexpr int S = scratch::kMax;
  std::vector<double> start = below.y;
  const std::vector<std::pair<const char*, double>> liquid{
      {"H2O", 35.508}, {"HION", 10.0}, {"OHION", 10.0}, {"NAION", 5.59}, {"CLION", 5.59}};
  double total = 0.0;
  for (const auto& [name, n] : liquid) total += n;
  for (const auto& [name, n] : liquid) {
    const int i = model_.species(name);
    ASSERT_GT(i, 0) << name;
    start[static_cast<std::size_t>(i - 1)] = n / total;
  }
  start[S + 2] = 10.0;
  start[S + 3] = total;
  expect_failed(plain(401.11, &start));
}

// The functions that compute the temperature reach the same states: function 11 (the liquid
// amount given, the temperature computed) from 401.85 C with 64.89 mol of liquid ended with IERR
// 0 at 674.2617 K on 10.03 mol of vapour over such a liquid. That liquid amount is the boiling
// brine's at 100 C (the call's second try, from just below the water's critical temperature,
// finds it); the liquid of the vapour state at 674 K, given from the same start, stands.
TEST_F(RoadHotPitzerLiquidSplit, LiquidAmountGivenFromBesideThePoleEndsOnAStateThatStands) {
  const scratch::Solved boiling = scratch::eqcalc(fin(), {.func = 11, .tc = 401.85, .p = kP, .spec1 = 64.89});
  ASSERT_EQ(boiling.ierr, 0) << answer::text(answer::state_of(boiling));
  EXPECT_NEAR(answer::state_of(boiling).T, 373.15218, 1e-4);
  EXPECT_NEAR(answer::state_of(boiling).vap, 1.798, 1e-3);
  EXPECT_NEAR(answer::state_of(boiling).liq, 64.89, 1e-6);
  const scratch::Solved hot = scratch::eqcalc(fin(), {.func = 11, .tc = 401.85, .p = kP, .spec1 = 32.80300});
  ASSERT_EQ(hot.ierr, 0) << answer::text(answer::state_of(hot));
  EXPECT_NEAR(answer::state_of(hot).T, 674.0, 1e-3);
  EXPECT_NEAR(answer::state_of(hot).vap, 34.55445, 1e-3);
  // Function 1 at each answer's temperature holds the same phases.
  for (const scratch::Solved* r : {&boiling, &hot}) {
    const answer::State s = answer::state_of(*r);
    const scratch::Solved p = plain(s.T - 273.15);
    ASSERT_EQ(p.ierr, 0) << s.T;
    EXPECT_NEAR(answer::state_of(p).vap, s.vap, 1e-6 * s.vap) << s.T;
    EXPECT_NEAR(answer::state_of(p).liq, s.liq, 1e-6 * s.liq) << s.T;
  }
}

// The bubble temperature of water with 0.76 mol of NaCl at 280 atm on the KCl-NaCl model came
// back at 667.21348 K with IERR 0, a liquid whose water activity falls as water is added (ln
// 0.0129277 against 0.0129098 with 0.1 % more water), where function 1 at that temperature
// refuses it; at 240 atm the bubble point (655.24804 K) stands.
TEST(RoadHotPitzerLiquidSplitBubble, BubbleTemperatureOfALiquidThatWouldSplitIsNoAnswer) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-kcl-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const std::vector<double> fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", 0.76}});
  expect_failed(scratch::eqcalc(fin, {.func = 3, .tc = 360.0, .p = 280.0}));
  expect_failed(scratch::eqcalc(fin, {.func = 1, .tc = 667.21348 - 273.15, .p = 280.0}));
  const scratch::Solved r = scratch::eqcalc(fin, {.func = 3, .tc = 360.0, .p = 240.0});
  ASSERT_EQ(r.ierr, 0) << answer::text(answer::state_of(r));
  EXPECT_NEAR(answer::state_of(r).T, 655.24804, 1e-4);
}

}  // namespace tools_road_hot_pitzer_liquid_split_test
