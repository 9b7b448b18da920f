// Water with a trace of NaCl on the shipped h2o-nacl model, every solid flagged out. The model
// holds the water's activity at 1 in the liquid whatever the salt, so the vapour pressure of
// the brine is the water's own: 1.00108012676 atm at 100 C. The salt has no vapour, and below
// that pressure no state holds it; at it the liquid that holds the salt stands beside the
// vapour, and above it the feed is liquid. Function 4 gives that pressure, with the smallest
// liquid it reaches, a thousandth of the vapour or less. With 1e-5 to 1e-3 mol of NaCl it had
// failed (IERR 3): the liquid that holds the salt cannot fall to the trace of the dew point.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_brine_trace_dew_pressure_test {

TEST(RoadBrineTraceDewPressure, DewPressureOfABrineIsTheWatersVapourPressureBesideTheLiquidThatHoldsTheSalt) {
  scratch::Dir dir{"h2o-nacl"};
  const scratch::Model model = scratch::Dir::load("h2o-nacl");
  ASSERT_GT(model.nu, 0);
  struct Case {
    double salt, tc, p, liquid;  // mol, C, atm, mol ("LIQMOL")
  };
  for (const Case c : {Case{1e-6, 100.0, 1.00108012676, 1e-6}, Case{1e-5, 100.0, 1.00108012676, 2.20537e-5},
                       Case{1e-4, 100.0, 1.00108012676, 2.20537e-4}, Case{1e-3, 100.0, 1.00108012676, 5.93622e-3},
                       Case{1e-4, 150.0, 4.69367154083, 2.15573e-4}, Case{1e-3, 175.0, 8.78720481475, 5.81188e-3}}) {
    SCOPED_TRACE(std::to_string(c.salt) + " mol of NaCl at " + std::to_string(c.tc) + " C");
    const auto fin = model.feed({{"H2OIN", 55.508}, {"NACLIN", c.salt}});
    const answer::State dew = answer::state_of(scratch::eqcalc(fin, {.func = 4, .tc = c.tc, .p = 1.0}));
    ASSERT_EQ(dew.ierr, 0) << answer::text(dew);
    EXPECT_NEAR(dew.P, c.p, 1e-9 * c.p);
    const double liquid = scratch::value("LIQMOL");
    EXPECT_NEAR(liquid, c.liquid, 1e-4 * c.liquid);
    EXPECT_LE(liquid, 1e-3 * scratch::value("V"));
    // Just above it the feed is liquid.
    const answer::State above = answer::state_of(scratch::eqcalc(fin, {.func = 1, .tc = c.tc, .p = 1.001 * c.p}));
    ASSERT_EQ(above.ierr, 0) << answer::text(above);
    EXPECT_EQ(above.vap, 0.0);
  }
}

}  // namespace tools_road_brine_trace_dew_pressure_test
