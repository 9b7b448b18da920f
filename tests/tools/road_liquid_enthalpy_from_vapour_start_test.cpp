// Function 12 (pressure and enthalpy given, temperature computed) on 1 mol of n-hexane with
// 1e-6 mol of water (the shipped water + n-hexane model) from a start temperature where the feed
// is all vapour, with the enthalpy of the hexane liquid: the solve from that start keeps the
// vapour and runs the temperature down out of the models' range, and the isothermal point at the
// start is the vapour again. Function 1 gives the liquid -42689.2520553 at 120 C and 5 atm (it
// boils near 132 C; the vapour at 140 C has -35716.80) and -48065.6291428 at 15 C and 0.2 atm
// (it boils at 25.64 C); function 12 with these enthalpies gives the temperature and the liquid
// back from starts in the vapour (from starts in the liquid it gave them before).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_liquid_enthalpy_from_vapour_start_test {

struct Case {
  double p, enthalpy, start, temperature;  // atm, cal, C, K
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.p << " atm from " << c.start << " C"; }

class RoadLiquidEnthalpyFromVapourStart : public scratch::ShippedTest<"h2o-hexane", ::testing::TestWithParam<Case>> {};

TEST_P(RoadLiquidEnthalpyFromVapourStart, TemperatureOfTheLiquidComesBack) {
  const Case& c = GetParam();
  const auto feed = model_.feed({{"H2OIN", 1e-6}, {"C6H14IN", 1.0}});
  const scratch::Solved r = scratch::eqcalc(feed, {.func = 12, .tc = c.start, .p = c.p, .spec1 = c.enthalpy});
  ASSERT_EQ(r.ierr, 0);
  EXPECT_NEAR(scratch::value("T"), c.temperature, 1e-4);
  EXPECT_NEAR(scratch::value("PT"), c.p, 1e-12);
  EXPECT_NEAR(scratch::value("TOTO"), 1.000001, 1e-7);
  EXPECT_EQ(scratch::value("V"), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Starts, RoadLiquidEnthalpyFromVapourStart,
                         ::testing::Values(Case{5.0, -42689.2520553, 140.0, 393.15},
                                           Case{5.0, -42689.2520553, 200.0, 393.15},
                                           Case{0.2, -48065.6291428, 40.0, 288.15},
                                           Case{0.2, -48065.6291428, 60.0, 288.15}));

}  // namespace tools_road_liquid_enthalpy_from_vapour_start_test
