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

class RoadHexaneDewPressure : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  State solve(int func, double p, double tc = kTc, double water = 1e-6, double hexane = 0.7751185) {
    return state_of(calc({{"H2OIN", water}, {"C6H14IN", hexane}}, {.func = func, .tc = tc, .p = p}));
  }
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

// n-hexane nearly alone at 80-150 C: 1e-6 to 5e-6 mol of water beside 0.8-3 mol of n-hexane.
// The trace of water, far more volatile than n-hexane, sets the bubble pressure 1e-5 to 7e-5
// above the dew pressure; between the two the liquid stands beside a vapour. Function 4 failed
// with IERR 3 from 1 atm on every row: its solves with the pressure computed ended all liquid
// once the liquid was a trace, though they held 2e-4 mol of liquid at that pressure (beside 3 mol
// the trace's own solve holds 3e-6 mol of liquid for the 5e-7 mol given, and was not taken). Function 1 0.1 % below the dew pressure is
// all vapour, half-way to the bubble pressure both phases, 0.1 % above the bubble pressure all
// liquid.
struct NearlyPureRow {
  double water, hexane, tc, p, bubble;  // p: the dew pressure (atm); bubble: function 2's
};

TEST_F(RoadHexaneDewPressure, NearlyPureNHexaneAtItsBubblePressure) {
  const NearlyPureRow rows[] = {
      {2.8715701539901385e-06, 1.6613088736130432, 145.48103458968973, 6.8769347235214, 6.8771566747138},
      {1.1642674412433616e-06, 1.1383296965334238, 80.960693355165745, 1.4397863564389, 1.4398924359719},
      {1.4444675639260315e-06, 1.3466215488252329, 136.98035569720918, 5.7726974758947, 5.772833909061},
      {1.52763043694434e-06, 0.78881332906373458, 127.86441120685284, 4.7420667148098, 4.742308880779},
      {4.1741787576910854e-06, 1.9581987173101858, 124.2911572634667, 4.3784145128246, 4.3786788144913},
      {4.6960765113760969e-06, 1.8986219246865352, 149.92900977373543, 7.5138511866955, 7.5141695334308},
      {3e-06, 3.0, 120.0, 3.9699562324112, 3.9700788062716},
  };
  for (const NearlyPureRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << "water " << r.water << " n-hexane " << r.hexane << " at " << r.tc << " C");
    const State dew = solve(4, 1.0, r.tc, r.water, r.hexane);
    ASSERT_EQ(dew.ierr, 0) << text(dew);
    EXPECT_NEAR(dew.P, r.p, 1e-9);
    EXPECT_EQ(dew.liq, 0.0);
    EXPECT_GT(dew.liq2, 0.0) << text(dew);
    EXPECT_LE(dew.liq2, 1.05e-6 * r.hexane) << text(dew);
    const State bubble = solve(2, 1.0, r.tc, r.water, r.hexane);
    ASSERT_EQ(bubble.ierr, 0) << text(bubble);
    EXPECT_NEAR(bubble.P, r.bubble, 1e-9);
    const State below = solve(1, 0.999 * r.p, r.tc, r.water, r.hexane);
    ASSERT_EQ(below.ierr, 0) << text(below);
    EXPECT_EQ(below.liq + below.liq2, 0.0) << text(below);
    const State between = solve(1, 0.5 * (r.p + r.bubble), r.tc, r.water, r.hexane);
    ASSERT_EQ(between.ierr, 0) << text(between);
    EXPECT_GT(between.vap, 0.0) << text(between);
    EXPECT_GT(between.liq2, 0.0) << text(between);
    const State above = solve(1, 1.001 * r.bubble, r.tc, r.water, r.hexane);
    ASSERT_EQ(above.ierr, 0) << text(above);
    EXPECT_EQ(above.vap, 0.0) << text(above);
  }
}

}  // namespace tools_road_hexane_dew_pressure_test
