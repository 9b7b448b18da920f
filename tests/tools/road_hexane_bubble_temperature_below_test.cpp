// Function 3 ("PRES, BUBBLE PT TEMP (COMPUTE TEMP)") on the shipped water and
// n-hexane model, through the engine's entry points: below a bubble temperature
// the plain point holds no vapour. Water 55.508 with 0.008011070296 mol of
// n-hexane at 40.1169294886 atm, the bubble pressure of the two liquids at
// 206.832134 C (479.98213 K): from 201.83 C and from 211.83 C the call ended at
// 482.0939 K with all the n-hexane dissolved in the one liquid and a trace of
// vapour, and IERR 0, while the plain point at that temperature and pressure
// holds 3.35e-4 mol of vapour (the n-hexane-rich liquid boils off at 479.982
// K). The call now ends at that bubble point of the two liquids.
// Water with 0.3065678511 mol of n-hexane at 47.3062473472 atm, 19 K below the n-hexane's
// critical temperature: from 222 C the call ended at 489.26622 K beside 0.3908 mol of second
// liquid and a trace of vapour of nearly its composition, IERR 0, where the plain points from
// 489.05 K up hold 0.44 mol of vapour and no second liquid; from 220.86 C and 225 C it failed.
// The bubble point stands at 489.0100154 K, where function 2 places it.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_bubble_temperature_below_test {

constexpr double kP = 40.1169294886;

class RoadHexaneBubbleTemperatureBelow : public scratch::ShippedTest<"h2o-hexane"> {
protected:
  answer::State solve(double hexane, int func, double tc, double p) const {
    return answer::state_of(calc({{"H2OIN", 55.508}, {"C6H14IN", hexane}},
                                 {.func = func, .tc = tc, .p = p}));
  }
};

// The bubble pressure of the two liquids and the plain points on both sides of
// its temperature and at the temperature the call reported; the one-liquid
// bubble point above the two liquids' is no answer, from either start: the
// call ends at the two liquids' bubble point.
TEST_F(RoadHexaneBubbleTemperatureBelow,
       OneLiquidBubblePointAboveVapourGivesTheTwoLiquidsBubblePoint) {
  const answer::State bubble = solve(0.008011070296, 2, 206.832134, 1.0);
  ASSERT_EQ(bubble.ierr, 0);
  EXPECT_NEAR(bubble.P, kP, 1e-6);
  EXPECT_NEAR(bubble.liq2, 1.12547e-4, 1e-9);
  struct Row {
    double tc, vapour, liquid2;
  };
  for (const Row &r : {Row{206.8, 0.0, 1.14401e-4}, Row{207.0, 1.58417e-4, 0.0},
                       Row{208.9439, 3.34745e-4, 0.0}}) {
    SCOPED_TRACE("at " + std::to_string(r.tc) + " C");
    const answer::State s = solve(0.008011070296, 1, r.tc, kP);
    ASSERT_EQ(s.ierr, 0);
    EXPECT_NEAR(s.vap, r.vapour, 1e-9);
    EXPECT_NEAR(s.liq2, r.liquid2, 1e-9);
  }
  for (const double start : {201.832134, 211.832134}) {
    SCOPED_TRACE("start at " + std::to_string(start) + " C");
    const answer::State t3 = solve(0.008011070296, 3, start, kP);
    ASSERT_EQ(t3.ierr, 0) << answer::text(t3);
    EXPECT_NEAR(t3.T, 479.982134, 1e-5);
    EXPECT_NEAR(t3.liq2, 1.12547e-4, 1e-9);
    EXPECT_GT(t3.vap, 0.0);
  }
  // Bubble temperatures that stand: all the n-hexane dissolved (0.001 mol
  // at 6.6583326 atm), and beside the second liquid (0.013706204 mol
  // at 4.45278371 atm), from above and from below.
  struct Stands {
    double hexane, p, tc, T, liquid2;
  };
  for (const Stands &r :
       {Stands{0.001, 6.6583326, 150.0, 423.15, 0.0},
        Stands{0.013706204, 4.45278371, 108.891, 382.04144, 0.0123149}}) {
    for (const double start : {r.tc - 5.0, r.tc + 5.0}) {
      SCOPED_TRACE("n-hexane " + std::to_string(r.hexane) + " from " +
                   std::to_string(start) + " C");
      const answer::State t3 = solve(r.hexane, 3, start, r.p);
      ASSERT_EQ(t3.ierr, 0) << answer::text(t3);
      EXPECT_NEAR(t3.T, r.T, 1e-4);
      EXPECT_NEAR(t3.liq2, r.liquid2, 1e-6);
      EXPECT_GT(t3.vap, 0.0);
    }
  }
}

// Beside the second liquid near the n-hexane's critical temperature: the bubble point of
// function 2, the plain points on both sides of it, and function 3 from starts below and above,
// all at that bubble point.
TEST_F(RoadHexaneBubbleTemperatureBelow, BesideSecondLiquidNearCriticalFromEveryStart) {
  constexpr double kHexane = 0.3065678511, kNearCritical = 47.3062473472;
  const answer::State bubble = solve(kHexane, 2, 215.8600154, 1.0);
  ASSERT_EQ(bubble.ierr, 0);
  EXPECT_NEAR(bubble.P, kNearCritical, 1e-6);
  EXPECT_NEAR(bubble.liq2, 0.38194635, 1e-7);
  struct Row {
    double tc, vapour, liquid2;
  };
  for (const Row &r : {Row{215.8, 0.0, 0.3809760153}, Row{216.11621, 0.4443003106, 0.0}}) {
    SCOPED_TRACE("at " + std::to_string(r.tc) + " C");
    const answer::State s = solve(kHexane, 1, r.tc, kNearCritical);
    ASSERT_EQ(s.ierr, 0);
    EXPECT_NEAR(s.vap, r.vapour, 1e-8);
    EXPECT_NEAR(s.liq2, r.liquid2, 1e-8);
  }
  for (const double start : {205.86, 220.86, 222.0, 225.0, 240.0}) {
    SCOPED_TRACE("start at " + std::to_string(start) + " C");
    const answer::State t3 = solve(kHexane, 3, start, kNearCritical);
    ASSERT_EQ(t3.ierr, 0) << answer::text(t3);
    EXPECT_NEAR(t3.T, 489.0100154, 2e-4);
    EXPECT_NEAR(t3.P, kNearCritical, 1e-6);
    EXPECT_NEAR(t3.liq2, 0.38194635, 1e-5);
    EXPECT_GT(t3.vap, 0.0);
    EXPECT_LT(t3.vap, 1e-8);
  }
  // Less n-hexane (0.043480262 mol at 47.30914505 atm): from 220.86341 C the call failed; the
  // bubble point of function 2 stands at 489.0134145 K beside 0.0445022 mol of second liquid.
  const answer::State less = solve(0.043480262, 3, 220.86341, 47.30914505);
  ASSERT_EQ(less.ierr, 0) << answer::text(less);
  EXPECT_NEAR(less.T, 489.0134145, 3e-4);
  EXPECT_NEAR(less.liq2, 0.0445022, 1e-6);
  EXPECT_GT(less.vap, 0.0);
}

} // namespace tools_road_hexane_bubble_temperature_below_test
