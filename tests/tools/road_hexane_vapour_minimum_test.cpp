// Function 7 ("PRES, VAPOR (COMPUTE TEMP)") on the shipped water and n-hexane model where the
// vapour amount is not monotonic in the temperature, through the engine's entry points. Water
// with 0.01975 mol of n-hexane at 133.868 atm: the aqueous liquid dissolves the most n-hexane
// near 546.4 K, so the n-hexane-rich fluid beside it shrinks from 7.2e-5 mol at 542.15 K (there
// as the second liquid) to some 1.5e-6 mol and grows again above. Two temperatures carry a
// vapour amount of 2.6695e-5 mol, near 543.9396 K and 548.885 K; either answers the call.
// The search along the plain points closed on a trace of vapour at 1.1e-6 mol (4 % of it): from
// 280 C the call came back at 548.876 K with 2.6497e-5 mol and IERR 0, from 25 C it failed.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_vapour_minimum_test {

constexpr double kP = 133.868;
constexpr double kVapour = 2.6695e-5;

class RoadHexaneVapourMinimum : public ::testing::Test {
 protected:
  void SetUp() override { shipped_.load("h2o-hexane", {{"H2OIN", 55.508}, {"C6H14IN", 0.01975}}); }
  answer::State solve(int func, double tc, double spec1 = 0.0) const {
    return answer::state_of(scratch::eqcalc(shipped_.feed, {.func = func, .tc = tc, .p = kP, .spec1 = spec1}));
  }
  scratch::ShippedFeed shipped_;
};

// The fluid beside the aqueous liquid falls and rises again with the temperature.
TEST_F(RoadHexaneVapourMinimum, FluidAmountPassesThroughAMinimum) {
  struct Row {
    double tc, vapour, liquid2;
  };
  for (const Row& r : {Row{269.0, 0.0, 7.1856967e-5}, Row{270.5, 3.2570171e-5, 0.0}, Row{272.0, 8.5422231e-6, 0.0},
                       Row{275.0, 1.3315655e-5, 0.0}, Row{276.0, 3.2823215e-5, 0.0}}) {
    SCOPED_TRACE("at " + std::to_string(r.tc) + " C");
    const answer::State s = solve(1, r.tc);
    ASSERT_EQ(s.ierr, 0);
    EXPECT_NEAR(s.vap, r.vapour, 1e-6 * r.vapour);
    EXPECT_NEAR(s.liq2, r.liquid2, 1e-6 * r.liquid2);
  }
}

// From every start the call comes to the upper of the two temperatures with the amount given;
// the plain point there holds it as well.
TEST_F(RoadHexaneVapourMinimum, TemperatureOfTraceVapourMeetsTheAmount) {
  for (const double start : {25.0, 200.0, 270.8, 280.0}) {
    SCOPED_TRACE("start at " + std::to_string(start) + " C");
    const answer::State t7 = solve(7, start, kVapour);
    ASSERT_EQ(t7.ierr, 0) << answer::text(t7);
    EXPECT_NEAR(t7.T, 548.88492, 2e-4);
    EXPECT_NEAR(t7.vap, kVapour, 1e-4 * kVapour);
    EXPECT_EQ(t7.liq2, 0.0);
  }
  const answer::State plain = solve(1, 548.88492 - 273.15);
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(plain.vap, kVapour, 2e-4 * kVapour);
  // The lower temperature holds the same amount.
  const answer::State lower = solve(1, 543.9396 - 273.15);
  ASSERT_EQ(lower.ierr, 0);
  EXPECT_NEAR(lower.vap, 2.6693469e-5, 1e-11);
}

}  // namespace tools_road_hexane_vapour_minimum_test
