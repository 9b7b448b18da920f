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

#include <map>
#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_three_phase_bubble_test {

constexpr double kTc = 212.80209341584623;

// The feed: water with 0.4978 mol of n-hexane.
const std::map<std::string, double> kFeed = {{"H2OIN", 55.508}, {"C6H14IN", 0.49776577775926384}};

// The shipped model in a scratch directory.
class RoadHexaneThreePhaseBubble : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  // The bubble point of the feed at TC (C) from 1 atm: a trace of vapour (water Y) at P beside
  // both liquids, the second one LIQUID2 mol of water X.
  void expect_bubble_point(double tc, double p, double liquid2, double y, double x) const {
    const answer::State b = answer::state_of(calc(kFeed, {.func = 2, .tc = tc, .p = 1.0}));
    ASSERT_EQ(b.ierr, 0) << answer::text(b);
    EXPECT_NEAR(b.P, p, 1e-5);
    EXPECT_LE(b.vap, 1e-8);
    EXPECT_NEAR(b.liq2, liquid2, 1e-6);
    EXPECT_NEAR(scratch::value("YH2O"), y, 1e-6);
    EXPECT_NEAR(scratch::value("XH2OO"), x, 1e-6);
  }
};

TEST_F(RoadHexaneThreePhaseBubble, TraceOfVapourBesideBothLiquidsIsTheAnswer) {
  // Twice: the second call finds the model's state that the first one left.
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    ASSERT_NO_FATAL_FAILURE(expect_bubble_point(kTc, 44.75917, 0.607831, 0.3350334, 0.1950117));
  }
  // The vapour amount given beside both liquids: the same pressure and compositions.
  const answer::State three = answer::state_of(calc(kFeed, {.func = 6, .tc = kTc, .p = 44.0, .spec1 = 0.3}));
  ASSERT_EQ(three.ierr, 0) << answer::text(three);
  EXPECT_NEAR(three.P, 44.75917, 1e-5);
  EXPECT_NEAR(three.liq2, 0.360024, 1e-6);
  EXPECT_NEAR(scratch::value("YH2O"), 0.3350334, 1e-6);
  EXPECT_NEAR(scratch::value("XH2OO"), 0.1950117, 1e-6);
  // Below the pressure the fluid is vapour.
  const answer::State below = answer::state_of(calc(kFeed, {.func = 1, .tc = kTc, .p = 44.71441}));
  ASSERT_EQ(below.ierr, 0);
  EXPECT_NEAR(below.vap, 0.7378758, 1e-6);
  EXPECT_EQ(below.liq2, 0.0);
}

// Just above that pressure the n-hexane-rich fluid is the second liquid beside the aqueous one,
// with no vapour: the cubic equation has one root at its composition (compressibility about
// 0.336), and a lighter fluid of the vapour's composition stands apart from it on that root, the
// vapour of the three-phase point. From 0.2 % above the bubble pressure up, the point came back
// with IERR 0 as the aqueous liquid beside 0.607 mol of "vapour" of the second liquid's
// composition (water 0.194), a vapour above the pressure where function 2 has the vapour's
// first trace. The amounts and compositions are those of that vapour, now as the second liquid.
TEST_F(RoadHexaneThreePhaseBubble, AboveTheBubblePressureTheDenseFluidIsTheSecondLiquid) {
  struct Row {
    double p, liquid2, water;
  };
  for (const Row& r : {Row{44.848689, 0.607063, 0.1940032}, Row{44.982966, 0.605997, 0.1926016},
                       Row{45.206762, 0.604404, 0.1905015}}) {
    SCOPED_TRACE(r.p);
    const answer::State s = answer::state_of(calc(kFeed, {.func = 1, .tc = kTc, .p = r.p}));
    ASSERT_EQ(s.ierr, 0) << answer::text(s);
    EXPECT_EQ(s.vap, 0.0);
    EXPECT_NEAR(s.liq2, r.liquid2, 1e-6);
    EXPECT_NEAR(scratch::value("XH2OO"), r.water, 1e-7);
  }
  // The temperature from that state's enthalpy, from 15 K above: the same second liquid.
  const answer::State t12 =
      answer::state_of(calc(kFeed, {.func = 12, .tc = kTc + 15.0, .p = 44.982966, .spec1 = -3616255.061}));
  ASSERT_EQ(t12.ierr, 0) << answer::text(t12);
  EXPECT_NEAR(t12.T, 485.95209, 1e-4);
  EXPECT_EQ(t12.vap, 0.0);
  EXPECT_NEAR(t12.liq2, 0.605997, 1e-6);
  // Feeds of 0.3 and 0.6 mol at 212.8 C have their bubble point at 44.757467 atm: 1 % above
  // it, the same second liquid in proportion to the feed.
  for (const auto& [hexane, liquid2] : {std::pair{0.3, 0.360084}, std::pair{0.6, 0.730691}}) {
    SCOPED_TRACE(hexane);
    const auto other = model_.feed({{"H2OIN", 55.508}, {"C6H14IN", hexane}});
    const answer::State s = answer::state_of(scratch::eqcalc(other, {.func = 1, .tc = 212.8, .p = 45.205042}));
    ASSERT_EQ(s.ierr, 0) << answer::text(s);
    EXPECT_EQ(s.vap, 0.0);
    EXPECT_NEAR(s.liq2, liquid2, 1e-6);
    EXPECT_NEAR(scratch::value("XH2OO"), 0.1904887, 1e-7);
  }
}

// Just above the three-phase bubble pressure, at 212.0 to 213.0 C, the flash failed every try
// (IERR 3) where the aqueous liquid stands beside the n-hexane-rich second liquid: the estimate
// takes that fluid of one root for vapour and the steps from there ended with their status set.
// The pressures are 0.1 to 0.5 % above the bubble pressures (44.759 atm at 212.80 C, 44.110 atm
// at 212.0 C; 213.0 C has its own between 44.92 and 44.96 atm); the second liquid's amount and
// water fall smoothly with the pressure towards those of the rows above.
TEST_F(RoadHexaneThreePhaseBubble, FlashJustAboveTheBubblePressureFindsTheSecondLiquid) {
  struct Row {
    double tc, hexane, p, liquid2, water;
  };
  for (const Row& r : {Row{kTc, 0.49776577775926384, 44.80393, 0.60744046, 0.19449929},
                       Row{213.0, 0.49776577775926384, 45.04, 0.60780270, 0.19501974},
                       Row{212.0, 0.49776577775926384, 44.331051, 0.60231740, 0.18754101},
                       Row{212.8, 0.3, 44.846982, 0.36167942, 0.19398903},
                       Row{212.0, 0.49776577775926384, 44.19872, 0.60321270, 0.18873133}}) {
    SCOPED_TRACE(r.tc);
    SCOPED_TRACE(r.p);
    const auto other = model_.feed({{"H2OIN", 55.508}, {"C6H14IN", r.hexane}});
    const answer::State s = answer::state_of(scratch::eqcalc(other, {.func = 1, .tc = r.tc, .p = r.p}));
    ASSERT_EQ(s.ierr, 0) << answer::text(s);
    EXPECT_EQ(s.vap, 0.0);
    EXPECT_NEAR(s.liq2, r.liquid2, 1e-7);
    EXPECT_NEAR(scratch::value("XH2OO"), r.water, 1e-7);
  }
}

// At 213.5 C the bubble point from 1 atm ended as the n-hexane-rich fluid counted twice (IERR 3)
// at 45.606 atm, where a trace of vapour stands beside both liquids at 45.330 atm: 0.1 % below
// it the flash holds the vapour (water 0.334) beside the aqueous liquid alone, 0.1 % above it
// the second liquid (water 0.199) and no vapour.
TEST_F(RoadHexaneThreePhaseBubble, BubblePointBesideBothLiquidsHalfAKelvinHotter) {
  ASSERT_NO_FATAL_FAILURE(expect_bubble_point(213.5, 45.330082, 0.6115819, 0.3319997, 0.2000582));
  const answer::State below = answer::state_of(calc(kFeed, {.func = 1, .tc = 213.5, .p = 45.285}));
  ASSERT_EQ(below.ierr, 0) << answer::text(below);
  EXPECT_NEAR(below.vap, 0.734592, 1e-6);
  EXPECT_EQ(below.liq2, 0.0);
  const answer::State above = answer::state_of(calc(kFeed, {.func = 1, .tc = 213.5, .p = 45.3754}));
  ASSERT_EQ(above.ierr, 0) << answer::text(above);
  EXPECT_EQ(above.vap, 0.0);
  EXPECT_NEAR(above.liq2, 0.611112, 1e-6);
}

// Bubble points beside both liquids that the call missed (IERR 3): with 0.4978 mol at 213 C the
// search along the pressure bracketed the bubble pressure (44.9204 to 44.9239 atm) but the
// function's own solve from the bracket's ends did not converge, while from 45 atm it does; with
// 0.4 mol at 212.8 C the search, from 47.56 atm, bracketed where the n-hexane-rich fluid only
// changes its name (vapour at 47.831 atm, second liquid at 47.835 atm, 0.4743 mol either way)
// and refused the bubble point that its solve found below. At one temperature the three phases
// stand at one pressure whatever the feed: 0.4 and 0.7 mol at 212.8 C share it and the
// compositions. Function 1 0.1 % below the pressure holds the vapour beside the aqueous liquid
// alone, 0.1 % above it the second liquid and no vapour; from the answer as a warm start the
// call comes back to it.
TEST_F(RoadHexaneThreePhaseBubble, BubblePointBesideBothLiquidsWhereTheSearchMissedIt) {
  struct Row {
    double tc, hexane, p, liquid2, y, x;
    double below, vapour_below, above, liquid2_above;
  };
  for (const Row& r : {Row{213.0, 0.4978, 44.920448, 0.6089081, 0.3342038, 0.1964104, 44.8756,
                           0.7370229, 44.9654, 0.6084968},
                       Row{212.8, 0.4, 44.757467, 0.4863682, 0.3350420, 0.1949971, 44.7127, 0.5904464, 44.8022,
                           0.4860550},
                       Row{212.8, 0.7, 44.757467, 0.8590514, 0.3350420, 0.1949971, 44.7127, 1.0428721, 44.8022,
                           0.8585014}}) {
    SCOPED_TRACE(r.tc);
    SCOPED_TRACE(r.hexane);
    const auto other = model_.feed({{"H2OIN", 55.508}, {"C6H14IN", r.hexane}});
    const scratch::Solved cold = scratch::eqcalc(other, {.func = 2, .tc = r.tc, .p = 1.0});
    for (int init = 0; init <= 1; ++init) {
      SCOPED_TRACE(init);
      const answer::State b = answer::state_of(
          init == 0 ? cold : scratch::eqcalc(other, {.func = 2, .init = 1, .tc = r.tc, .p = 1.0, .guess = &cold.y}));
      ASSERT_EQ(b.ierr, 0) << answer::text(b);
      EXPECT_NEAR(b.P, r.p, 1e-6);
      EXPECT_GT(b.vap, 0.0);
      EXPECT_LE(b.vap, 1e-8);
      EXPECT_NEAR(b.liq2, r.liquid2, 1e-6);
      EXPECT_NEAR(scratch::value("YH2O"), r.y, 1e-6);
      EXPECT_NEAR(scratch::value("XH2OO"), r.x, 1e-6);
    }
    const answer::State below = answer::state_of(scratch::eqcalc(other, {.func = 1, .tc = r.tc, .p = r.below}));
    ASSERT_EQ(below.ierr, 0) << answer::text(below);
    EXPECT_NEAR(below.vap, r.vapour_below, 1e-6);
    EXPECT_EQ(below.liq2, 0.0);
    const answer::State above = answer::state_of(scratch::eqcalc(other, {.func = 1, .tc = r.tc, .p = r.above}));
    ASSERT_EQ(above.ierr, 0) << answer::text(above);
    EXPECT_EQ(above.vap, 0.0);
    EXPECT_NEAR(above.liq2, r.liquid2_above, 1e-6);
  }
}

}  // namespace tools_road_hexane_three_phase_bubble_test

