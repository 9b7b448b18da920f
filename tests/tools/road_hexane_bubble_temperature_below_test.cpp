// Function 3 ("PRES, BUBBLE PT TEMP (COMPUTE TEMP)") on the shipped water and
// n-hexane model, through the engine's entry points: below a bubble temperature
// the plain point holds no vapour. Water 55.508 with 0.008011070296 mol of
// n-hexane at 40.1169294886 atm, the bubble pressure of the two liquids at
// 206.832134 C (479.98213 K): from 201.83 C and from 211.83 C the call ended at
// 482.0939 K with all the n-hexane dissolved in the one liquid and a trace of
// vapour, and IERR 0, while the plain point at that temperature and pressure
// holds 3.35e-4 mol of vapour (the n-hexane-rich liquid boils off at 479.982
// K). The call now fails clearly.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_bubble_temperature_below_test {

constexpr double kP = 40.1169294886;

class RoadHexaneBubbleTemperatureBelow : public ::testing::Test {
protected:
  void SetUp() override {
    model_ = dir_.load_shipped("h2o-hexane");
    ASSERT_GT(model_.nu, 0);
  }
  answer::State solve(double hexane, int func, double tc, double p) const {
    return answer::state_of(
        scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", hexane}}),
                        {.func = func, .tc = tc, .p = p}));
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// The bubble pressure of the two liquids and the plain points on both sides of
// its temperature and at the temperature the call reported; the one-liquid
// bubble point above the two liquids' is no answer, from either start.
TEST_F(RoadHexaneBubbleTemperatureBelow,
       OneLiquidBubblePointAboveVapourFailsClearly) {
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
    EXPECT_EQ(t3.ierr, 3) << answer::text(t3);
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

} // namespace tools_road_hexane_bubble_temperature_below_test
