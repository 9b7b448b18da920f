// Water alone on the shipped water and n-hexane model, through the engine's entry points: the
// model's vapour is the cubic equation's (its "AYH2O" the equation's ln phi) and water's K is
// fitted so that pure water boils at its published vapour pressure under that vapour. Function
// 2 at 100 to 300 C gives the vapour pressure of Wagner and Pruss (IAPWS-95) within 0.6 % (the
// fit is good to 0.53 %, the cubic equation's coefficient adds up to 0.08 %). Water's vapour
// coefficient there is well below 1 (0.877 at 250 C, 0.802 at 300 C), as both the model's
// equations and the engine's phase checks take it; the model's former ideal vapour held it at 1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/scratch_load.hpp"

namespace tools_road_hexane_model_water_vapour_pressure_test {

using scratch::value;

TEST(RoadHexaneModelWaterVapourPressure, PureWaterBoilsAtItsPublishedVapourPressure) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const std::vector<double> feed = m.feed({{"H2OIN", 55.508}});
  struct Case {
    double tc;
    double published;  // atm, Wagner and Pruss (2002)
  };
  for (const Case c : {Case{100.0, 1.000918}, Case{200.0, 15.3459}, Case{250.0, 39.2418}, Case{300.0, 84.7561}}) {
    SCOPED_TRACE(std::to_string(c.tc) + " C");
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = c.tc, .p = 1.0}).ierr, 0);
    EXPECT_NEAR(value("PT"), c.published, 0.006 * c.published);
    EXPECT_GT(value("LIQMOL"), 55.5) << "the liquid at its bubble point";
    if (c.tc == 250.0) EXPECT_LT(std::exp(value("AYH2O")), 0.9) << "the cubic equation's vapour";
  }
}

// Function 1 on either side of function 2's bubble pressure, 1e-3 of it away: all vapour below
// (its water coefficient the cubic equation's, as function 2's vapour carries it at the bubble
// point), the liquid alone above. Pure water's phase is decided by the model's own K and vapour
// coefficient: the vapour-pressure correlation that decided it before boiled water 0.18 % below
// the model's bubble pressure at 100 C, 0.8 % below it at 300 C and 0.6 % above it at 200 and
// 250 C (all vapour at 1.001 times, its coefficient 0). With 1e-8 mol of n-hexane the point
// below the bubble pressure came back with all the water as the n-hexane liquid "TOTO".
TEST(RoadHexaneModelWaterVapourPressure, FunctionOneChangesPhaseAtFunctionTwosBubblePressure) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  struct Case {
    double hexane;  // mol
    double tc;
    double bubble;  // atm, function 2 from 1 atm
    double lnphi;   // water's "AYH2O" at function 2's bubble point
    double ratio;   // of the pressure to the bubble pressure
  };
  const std::vector<Case> cases = {
      {0.0, 100.0, 1.001765, -0.008373, 1.0 - 1e-3},  {0.0, 100.0, 1.001765, -0.008373, 1.0 + 1e-3},
      {0.0, 200.0, 15.28815, -0.067458, 1.0 - 1e-3},  {0.0, 200.0, 15.28815, -0.067458, 1.0 + 1e-3},
      {0.0, 250.0, 39.02349, -0.130742, 1.0 - 1e-3},  {0.0, 250.0, 39.02349, -0.130742, 1.0 + 1e-3},
      {0.0, 300.0, 84.49195, -0.220107, 1.0 - 1e-3},  {0.0, 300.0, 84.49195, -0.220107, 1.0 + 1e-3},
      {1e-8, 100.0, 1.001783, -0.008373, 0.98},       {1e-8, 100.0, 1.001783, -0.008373, 0.99},
      {1e-8, 100.0, 1.001783, -0.008373, 0.995},      {1e-8, 100.0, 1.001783, -0.008373, 0.999},
      {1e-8, 100.0, 1.001783, -0.008373, 1.0 + 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hexane > 0.0 ? "1e-8" : "no") + " mol of n-hexane, " + std::to_string(c.tc) + " C, " +
                 std::to_string(c.ratio) + " times the bubble pressure");
    const std::vector<double> feed = m.feed({{"H2OIN", 55.508}, {"C6H14IN", c.hexane}});
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = c.tc, .p = 1.0}).ierr, 0);
    EXPECT_NEAR(value("PT"), c.bubble, 2e-6 * c.bubble);
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = c.tc, .p = c.ratio * c.bubble}).ierr, 0);
    EXPECT_NEAR(value("TOTO"), 0.0, 1e-12);
    if (c.ratio < 1.0) {
      EXPECT_NEAR(value("V"), 55.508 + c.hexane, 1e-9);
      EXPECT_NEAR(value("LIQMOL"), 0.0, 1e-12);
      EXPECT_NEAR(value("AYH2O"), c.lnphi, 1e-3) << "the cubic equation's coefficient";
    } else {
      EXPECT_NEAR(value("V"), 0.0, 1e-12);
      EXPECT_NEAR(value("LIQMOL"), 55.508 + c.hexane, 1e-6);
    }
  }
}

}  // namespace tools_road_hexane_model_water_vapour_pressure_test
