// The temperature from an enthalpy (function 12) on hexane-rich feeds of the shipped
// mixed-solvent water and n-hexane model, whose vapour is the cubic equation's in its own
// equations. From a start above the answer, the enthalpy's own solve ended all vapour far below
// the dew point with IERR 0 (0.1 mol of water with 1 mol of n-hexane at 41.959 atm: all vapour
// at 80 C for the enthalpy of the two liquids at 220 C; 0.5 with 1 mol at 28.687 atm: all vapour
// at 224.37 K for that of the two liquids at 190 C), where the plain point at that temperature
// and pressure is two liquids. The answer is the state of function 1 at the temperature it
// returns, from starts below and above.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_mse_enthalpy_temperature_test {

using answer::State;
using answer::state_of;
using answer::text;

class RoadHexaneMseEnthalpyTemperature : public scratch::ShippedTest<"h2o-hexane-mse"> {
 protected:
  State solve(double water, double hexane, scratch::Call call) const {
    call.solids = 1;
    return state_of(calc({{"H2OIN", water}, {"C6H14IN", hexane}}, call));
  }
};

// A feed, the temperature (C) and pressure (atm) of function 1's point, and that point's two
// liquids (mol: the aqueous, the organic).
struct Case {
  double water, hexane, tc, p, liq, liq2;
};

TEST_F(RoadHexaneMseEnthalpyTemperature, TheTwoLiquidsEnthalpyGivesThemBackFromAboveAndBelow) {
  // At 41.959 and 28.687 atm these feeds have no state: the vapour beside the two liquids has
  // no root of the cubic equation there (the point fails); a few atm higher the two liquids
  // stand against every vapour.
  for (const Case c : {Case{0.1, 1.0, 220.0, 50.0, 0.0866825, 1.01332}, Case{0.5, 1.0, 190.0, 32.0, 0.490674, 1.00933}}) {
    const State plain = solve(c.water, c.hexane, {.func = 1, .tc = c.tc, .p = c.p});
    ASSERT_EQ(plain.ierr, 0);
    EXPECT_EQ(plain.vap, 0.0);
    EXPECT_NEAR(plain.liq, c.liq, 1e-5 * c.liq);
    EXPECT_NEAR(plain.liq2, c.liq2, 1e-5 * c.liq2);
    for (const double start : {c.tc - 30.0, c.tc + 30.0}) {
      SCOPED_TRACE(std::to_string(c.water) + " mol of water at " + std::to_string(c.p) + " atm from " +
                   std::to_string(start) + " C");
      const State r = solve(c.water, c.hexane, {.func = 12, .tc = start, .p = c.p, .spec1 = plain.h});
      ASSERT_EQ(r.ierr, 0) << text(r);
      EXPECT_NEAR(r.T, c.tc + 273.15, 1e-4) << text(r);
      EXPECT_EQ(r.vap, 0.0) << text(r);
      EXPECT_NEAR(r.liq, c.liq, 1e-5 * c.liq) << text(r);
      EXPECT_NEAR(r.liq2, c.liq2, 1e-5 * c.liq2) << text(r);
    }
  }
}

}  // namespace tools_road_hexane_mse_enthalpy_temperature_test
