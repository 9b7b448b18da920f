// Function 3 ("PRES, BUBBLE PT TEMP (COMPUTE TEMP)") on the shipped water and butane model,
// through the engine's entry points: the answer stands at the pressure given. The butane
// dissolved in the water holds the bubble pressure above the pressure asked at every
// temperature (water 55.508 with 0.015 mol of butane: 12.4765 atm at 200 K, 12.4825 atm at
// 0 C, 13.4776 atm at 100 C; with 1 mol above 831 atm), so no bubble temperature lies there.
// The call came back with IERR 0 at 200 K, the lowest temperature the search reaches, and the
// bubble pressure there (12.476508 atm for 10 atm asked; 831.76729 atm for 5 atm), from starts
// at 25 C and 150 C alike. It now fails clearly; at a bubble pressure of function 2 the call
// still comes back to that temperature.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_butane_bubble_temperature_pressure_test {

class RoadButaneBubbleTemperaturePressure : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped("h2o-butane");
    ASSERT_GT(model_.nu, 0);
  }
  answer::State solve(double butane, int func, double tc, double p) const {
    return answer::state_of(
        scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C4H10IN", butane}}), {.func = func, .tc = tc, .p = p}));
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// Below every bubble pressure of the feed: no bubble temperature, from either start.
TEST_F(RoadButaneBubbleTemperaturePressure, PressureBelowEveryBubblePressureFailsClearly) {
  struct Row {
    double butane, p;
  };
  for (const Row& r : {Row{0.015, 10.0}, Row{1.0, 5.0}, Row{1.0, 60.0}}) {
    for (const double start : {25.0, 150.0}) {
      SCOPED_TRACE("butane " + std::to_string(r.butane) + " mol at " + std::to_string(r.p) + " atm from " +
                   std::to_string(start) + " C");
      const answer::State t3 = solve(r.butane, 3, start, r.p);
      EXPECT_EQ(t3.ierr, 3) << answer::text(t3);
    }
  }
  // The bubble pressures that place every bubble temperature of the first feed above 10 atm.
  const answer::State cold = solve(0.015, 2, 0.0, 1.0);
  ASSERT_EQ(cold.ierr, 0);
  EXPECT_NEAR(cold.P, 12.482538, 1e-5);
  const answer::State rich = solve(1.0, 2, 25.0, 1.0);
  ASSERT_EQ(rich.ierr, 0);
  EXPECT_NEAR(rich.P, 831.79857, 1e-4);
}

// At the bubble pressure of function 2 at 100 C the call comes back to 100 C, from below and
// from above, at the pressure given.
TEST_F(RoadButaneBubbleTemperaturePressure, BubblePressureOfFunctionTwoGivesItsTemperature) {
  const answer::State bubble = solve(0.015, 2, 100.0, 1.0);
  ASSERT_EQ(bubble.ierr, 0);
  EXPECT_NEAR(bubble.P, 13.477585, 1e-5);
  for (const double start : {25.0, 70.0, 130.0}) {
    SCOPED_TRACE("from " + std::to_string(start) + " C");
    const answer::State t3 = solve(0.015, 3, start, 13.477585);
    ASSERT_EQ(t3.ierr, 0) << answer::text(t3);
    EXPECT_NEAR(t3.T, 373.15, 1e-4);
    EXPECT_NEAR(t3.P, 13.477585, 1e-9);
  }
}

}  // namespace tools_road_butane_bubble_temperature_pressure_test
