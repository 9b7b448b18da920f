// A fixed vapour amount of n-hexane with a little water on the shipped water and n-hexane model,
// the pressure computed (function 6, "TEMP, VAPOR (COMPUTE PRES)"), through the engine's entry
// points. Half of the hexane as vapour at 25 C lies at the hexane's vapour pressure: the model's
// 0.19447 atm (published 20.2 kPa, 0.1994 atm). Two faults ended such a point with IERR 3 at
// 1115 atm: the estimate's second-liquid search stopped its pressure bracket on an all-vapour
// trial and switched the organic liquid off, and the water-free fill then lost the vapour amount
// of a feed that boils like one species.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_vapour_amount_test {

class RoadHexaneVapourAmount : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  scratch::Solved solve(int func, double p, double water, double spec1 = 0.0) const {
    return calc({{"H2OIN", water}, {"C6H14IN", 1.0}},
                {.func = func, .init = 0, .tc = 25.0, .p = p, .spec1 = spec1, .solids = 0});
  }
};

// 1e-6 mol of water: half of the feed as vapour at n-hexane's vapour pressure, from a start
// above and one near the answer. The water, some 340 times more volatile than n-hexane on the
// model's cubic equation, goes into the first vapour: the bubble pressure of the feed lies
// 3.4e-4 above (vapour water 3.4e-4), and the vapour amount falls from all to none between the
// two pressures. (Counted as absent, the trace had put the bubble point at n-hexane's vapour
// pressure with a vapour of the liquid's own composition.)
TEST_F(RoadHexaneVapourAmount, HalfTheHexaneAsVapourLiesAtItsVapourPressure) {
  ASSERT_EQ(solve(2, 1.0, 1e-6).ierr, 0);
  EXPECT_NEAR(scratch::value("PT"), 0.19453918, 1e-6 * 0.19453918);
  EXPECT_NEAR(scratch::value("YH2O"), 3.3735366e-4, 1e-10);
  for (double start : {1.0, 0.2}) {
    SCOPED_TRACE("start at " + std::to_string(start) + " atm");
    ASSERT_EQ(solve(6, start, 1e-6, 0.5).ierr, 0);
    EXPECT_NEAR(scratch::value("PT"), 0.19447332, 1e-6 * 0.19447332);
    EXPECT_NEAR(scratch::value("PT"), 0.1994, 0.03 * 0.1994);  // published
    EXPECT_NEAR(scratch::value("V"), 0.5, 5e-4);
    EXPECT_NEAR(scratch::value("V") + scratch::value("TOTO"), 1.000001, 1e-12);
    EXPECT_NEAR(scratch::value("LIQMOL"), 0.0, 1e-12);
  }
}

// 1e-3 mol of water, all of it dissolved in the hexane liquid or in the vapour at half
// vapour: the water's partial pressure (about 4e-4 atm) above the hexane's.
TEST_F(RoadHexaneVapourAmount, WaterOfTheHexaneRaisesThePressureAtHalfVapour) {
  ASSERT_EQ(solve(6, 1.0, 1e-3, 0.5).ierr, 0);
  EXPECT_NEAR(scratch::value("PT"), 0.19486518, 1e-6 * 0.19486518);
  EXPECT_NEAR(scratch::value("V"), 0.5, 1e-8);
  EXPECT_NEAR(scratch::value("TOTO"), 0.501, 1e-8);
  EXPECT_NEAR(scratch::value("LIQMOL"), 0.0, 1e-12);
}

// n-hexane 2 mol with 1e-6 mol of water at 124.291 C: 1.9581 mol of vapour lies at 4.378391 atm
// (function 6), between the dew pressure and the bubble pressure 6e-5 above it, where the vapour
// amount moves by some 5e4 mol per K. Function 7 at that pressure from 120 C and 124 C came to
// 397.441000017 K and failed with IERR 3: each solve again of the answer held the vapour amount
// within what the function accepts, but some 4e-5 mol away from the answer's, and the answer
// was taken for another state. Function 1 0.1 % either side of the pressure at that temperature
// is all vapour below and all liquid above.
TEST_F(RoadHexaneVapourAmount, TemperatureOfTheVapourAmountAtThePressureFunctionSixGives) {
  const std::vector<double> feed = model_.feed({{"H2OIN", 1e-6}, {"C6H14IN", 2.0}});
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 6, .tc = 124.291, .p = 1.0, .spec1 = 1.9581, .solids = 1}).ierr, 0);
  EXPECT_NEAR(scratch::value("PT"), 4.378391, 1e-8);
  EXPECT_NEAR(scratch::value("V"), 1.9581, 5e-5);
  for (const double start : {25.0, 120.0, 124.0}) {
    SCOPED_TRACE("start at " + std::to_string(start) + " C");
    const scratch::Solved r =
        scratch::eqcalc(feed, {.func = 7, .tc = start, .p = 4.378391, .spec1 = 1.9581, .solids = 1});
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(scratch::value("T"), 397.441000017, 2e-8);
    EXPECT_NEAR(scratch::value("PT"), 4.378391, 1e-12);
    EXPECT_NEAR(scratch::value("V"), 1.9581, 5e-5);
    EXPECT_NEAR(scratch::value("V") + scratch::value("TOTO"), 2.000001, 1e-12);
  }
  const struct {
    double p, vapour;
  } sides[] = {{4.3739, 2.000001}, {4.3827, 0.0}};
  for (const auto& side : sides) {
    SCOPED_TRACE("at " + std::to_string(side.p) + " atm");
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 124.29100002, .p = side.p, .solids = 1}).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), side.vapour, 1e-12);
    EXPECT_NEAR(scratch::value("V") + scratch::value("TOTO"), 2.000001, 1e-12);
  }
}

}  // namespace tools_road_hexane_vapour_amount_test
