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

}  // namespace tools_road_hexane_model_water_vapour_pressure_test
