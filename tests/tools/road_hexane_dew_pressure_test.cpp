// The dew pressure (function 4) of n-hexane nearly alone on the shipped water + n-hexane model
// (1e-6 mol of water beside 0.7751185 mol of n-hexane at 72.967636 C), solved as a caller solves
// it. The liquid that forms is the n-hexane-rich second liquid: the plain points hold all vapour
// at 1.1314 atm and all liquid at 1.1336 atm, the dew pressure is 1.132516536 atm and the bubble
// pressure 1.132644051 atm (the trace of water, far more volatile than n-hexane, goes into the
// first vapour and raises the bubble pressure 1.1e-4 above the dew pressure). The dew pressure failed
// with IERR 3 from every start: its solve held the water liquid as the one that forms. The dew
// temperature at that pressure failed from a start at 25 C, and 2.2e-8 below it from every
// start: with the temperature computed, its solves fail once the liquid is a trace.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_dew_pressure_test {

using answer::State;
using answer::state_of;
using answer::text;

constexpr double kTc = 72.967636;

class RoadHexaneDewPressure : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped("h2o-hexane");
    ASSERT_GT(model_.nu, 0);
  }
  State solve(int func, double p, double tc = kTc, double water = 1e-6, double hexane = 0.7751185) {
    const auto fin = model_.feed({{"H2OIN", water}, {"C6H14IN", hexane}});
    return state_of(scratch::eqcalc(fin, {.func = func, .tc = tc, .p = p}));
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// The dew pressure from starts below and above it: a trace of the n-hexane liquid (the liquid
// target of the function) beside the vapour, at the pressure of the plain points' change.
TEST_F(RoadHexaneDewPressure, NHexaneLiquidFormsAtThePlainPointsPressure) {
  for (const double start : {1.0, 0.5, 2.0}) {
    SCOPED_TRACE("start " + std::to_string(start) + " atm");
    const State dew = solve(4, start);
    ASSERT_EQ(dew.ierr, 0) << text(dew);
    EXPECT_NEAR(dew.P, 1.1325165360, 1e-8);
    EXPECT_NEAR(dew.T, 346.117636, 1e-9);
    EXPECT_NEAR(dew.liq2, 3.792902e-7, 1e-11);
    EXPECT_EQ(dew.liq, 0.0);
    EXPECT_NEAR(dew.vap, 0.7751191207, 1e-8);
  }
  const State bubble = solve(2, 1.0);
  ASSERT_EQ(bubble.ierr, 0) << text(bubble);
  EXPECT_NEAR(bubble.P, 1.1326440513, 1e-8);
  const State below = solve(1, 1.1314);
  ASSERT_EQ(below.ierr, 0) << text(below);
  EXPECT_EQ(below.liq2, 0.0) << text(below);
  const State above = solve(1, 1.1336);
  ASSERT_EQ(above.ierr, 0) << text(above);
  EXPECT_EQ(above.vap, 0.0) << text(above);
}

// The dew temperature at the dew pressure is the temperature of that pressure, from starts below
// and above it.
TEST_F(RoadHexaneDewPressure, DewTemperatureAtTheDewPressure) {
  for (const double start : {25.0, 100.0}) {
    SCOPED_TRACE("start " + std::to_string(start) + " C");
    const State dew = solve(5, 1.1325165360, start);
    ASSERT_EQ(dew.ierr, 0) << text(dew);
    EXPECT_NEAR(dew.T, 346.117636, 1e-6);
    EXPECT_NEAR(dew.P, 1.1325165360, 1e-8);
    EXPECT_NEAR(dew.liq2, 7.095958e-7, 1e-11);
    EXPECT_EQ(dew.liq, 0.0);
  }
  // 1.13251649 atm, 4.6e-8 below: a few microkelvin lower.
  const State lower = solve(5, 1.13251649, 72.967636);
  ASSERT_EQ(lower.ierr, 0) << text(lower);
  EXPECT_NEAR(lower.T, 346.1176347, 1e-6);
}

// 3.44209e-5 mol of water with 0.790497 mol of n-hexane at 0.63564284 atm: the dew temperature
// is 328.4901244 K (function 4 at 55.34012 C gives that pressure; function 1 0.06 K below holds
// the n-hexane liquid, 0.06 K above none). Its solves with the temperature computed failed, and
// the dew pressures along the temperature held 0.5 % more liquid than the function's trace: the
// call failed from either start.
TEST_F(RoadHexaneDewPressure, DewTemperatureWithALittleWater) {
  for (const double start : {45.3401, 65.3401}) {
    SCOPED_TRACE("start " + std::to_string(start) + " C");
    const State dew = solve(5, 0.63564284, start, 3.44209e-5, 0.790497);
    ASSERT_EQ(dew.ierr, 0) << text(dew);
    EXPECT_NEAR(dew.T, 328.4901244, 1e-6);
    EXPECT_NEAR(dew.P, 0.63564284, 1e-8);
    EXPECT_NEAR(dew.liq2, 7.92e-7, 1e-8);
    EXPECT_EQ(dew.liq, 0.0);
  }
  const State below = solve(1, 0.63564284, 55.28, 3.44209e-5, 0.790497);
  ASSERT_EQ(below.ierr, 0) << text(below);
  EXPECT_GT(below.liq2, 0.7) << text(below);
  const State above = solve(1, 0.63564284, 55.40, 3.44209e-5, 0.790497);
  ASSERT_EQ(above.ierr, 0) << text(above);
  EXPECT_EQ(above.liq2, 0.0) << text(above);
}

}  // namespace tools_road_hexane_dew_pressure_test
