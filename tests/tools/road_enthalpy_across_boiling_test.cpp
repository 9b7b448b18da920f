// Function 12 (the temperature for an enthalpy at a pressure) on the shipped water + n-hexane
// model with n-hexane nearly alone (0.75170995 mol beside 1e-6 mol of water), solved as a
// caller solves it. At 0.412735038 atm, 1.001 times its bubble pressure at 43.438482 C,
// function 1 gives the liquid alone at 316.588482 K with an enthalpy of -35135.10248 J; the
// liquid boils 0.04 K higher, where the enthalpy jumps by 5560 J to the vapour's. From a start
// above the boiling point the temperature must come back to the liquid's: the search along the
// plain points had crept along the liquid side of that jump and ended with IERR 3, 5 K short.
#include <gtest/gtest.h>

#include <ostream>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_enthalpy_across_boiling_test {

class RoadEnthalpyAcrossBoiling : public ::testing::TestWithParam<double> {};

TEST_P(RoadEnthalpyAcrossBoiling, LiquidTemperatureComesBack) {
  scratch::Dir dir({"h2o-hexane"});
  const scratch::Model m = scratch::Dir::load("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const auto fin = m.feed({{"H2OIN", 1e-6}, {"C6H14IN", 0.75170995}});
  const scratch::Call plain{.func = 1, .tc = 43.438482, .p = 0.412735038};
  const answer::State liquid = answer::state_of(scratch::eqcalc(fin, plain));
  ASSERT_EQ(liquid.ierr, 0);
  EXPECT_NEAR(liquid.h, -35135.10248, 1e-4);
  EXPECT_EQ(liquid.vap, 0.0);
  const answer::State back = answer::state_of(
      scratch::eqcalc(fin, {.func = 12, .tc = GetParam(), .p = 0.412735038, .spec1 = -35135.10248}));
  ASSERT_EQ(back.ierr, 0);
  EXPECT_NEAR(back.T, 316.588482, 1e-4);
  EXPECT_EQ(back.vap, 0.0);
  EXPECT_NEAR(back.liq2, 0.75171095, 1e-8);  // the water dissolved in it
  EXPECT_NEAR(back.h, -35135.10248, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(NHexane, RoadEnthalpyAcrossBoiling,
                         ::testing::Values(58.438482, 73.438482),  // starts 15 and 30 K above
                         [](const ::testing::TestParamInfo<double>& i) {
                           return "start_" + std::to_string(static_cast<int>(i.param)) + "C";
                         });

}  // namespace tools_road_enthalpy_across_boiling_test
