// Function 21 (volume and enthalpy given, temperature and pressure computed) on the shipped
// water + n-hexane model, through the engine's entry points (EQINIT loads a copy of the model,
// EQCALC solves): 1 mol of n-hexane with a trace of water boils like one species, over a few
// hundredths of a kelvin, its vapour amount swinging from none to all across them. Given the
// volume and the enthalpy of the state that function 12 answers at 5 atm (function 1's state
// at its temperature and pressure, the vapour beside the organic liquid), the call failed from
// every start, the exact answer included: the enthalpy's solves at each pressure of its search
// ended up to 900 J off the enthalpy, and their volumes scattered about the target. It now
// comes back to that state.
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_trace_water_volume_enthalpy_test {

class RoadHexaneTraceWaterVolumeEnthalpy : public scratch::ShippedTest<"h2o-hexane"> {};

struct Row {
  double water;           // mol, beside 1 mol of n-hexane
  double volume, h;       // m3 and J given (function 12's answer at 5 atm)
  double tc, p;           // the start
  double t, vapour;       // the state (K, mol of vapour) at 5 atm
};

TEST_F(RoadHexaneTraceWaterVolumeEnthalpy, BoilingStateComesBackFromAStartAway) {
  for (const Row& r : {Row{1e-6, 0.00272209776673, -39361.7206403, 140.276, 6.0, 403.425665788, 0.4598964145},
                       Row{1e-4, 0.0027231304697, -39367.4298459, 120.0, 6.0, 403.4149647423, 0.4600711406}}) {
    const std::string what = "water " + std::to_string(r.water);
    const answer::State a = answer::state_of(calc({{"H2OIN", r.water}, {"C6H14IN", 1.0}},
                                                  {.func = 21, .tc = r.tc, .p = r.p, .spec1 = r.volume, .spec2 = r.h}));
    ASSERT_EQ(a.ierr, 0) << what;
    EXPECT_NEAR(a.P, 5.0, 1e-6) << what;
    EXPECT_NEAR(a.T, r.t, 1e-5) << what;
    EXPECT_NEAR(a.vap, r.vapour, 1e-5) << what;
    EXPECT_NEAR(a.liq2, 1.0 + r.water - r.vapour, 1e-5) << what;
    EXPECT_EQ(a.liq, 0.0) << what;
    EXPECT_NEAR(a.h, r.h, 1e-6 * 39400.0) << what;
  }
}

}  // namespace tools_road_hexane_trace_water_volume_enthalpy_test
