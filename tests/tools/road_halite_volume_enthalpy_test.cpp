// Function 21 (the temperature and the pressure of a volume and an enthalpy given) beside halite,
// on the shipped model h2o-nacl-halite with the solid allowed, through the engine's entry
// points: the total volume (brine and halite) and the enthalpy of function 1's brine a little
// above its bubble pressure, given from a start 15 K above and 20 % below, failed with IERR 3
// (the enthalpy's solve at each pressure of the search started from the caller's temperature
// and failed in the vapour; the search went down there and ended at its start). Near the
// salt's solubility the volume along the enthalpy's points has its least value at the brine's
// bubble point, with the answer's liquid a little above it: the search ended at a trace of
// vapour below it (9.87 mol of NaCl from 127 C, 6.54 mol from 36 C), or, where the points boil
// beside halite on both sides of the answer's pressure, went up the pressure with the vapour
// (9.71 mol from 175.6 C), and failed with IERR 3. From 205.6 C and 7.52 atm that brine's
// search came down its boiling points and took the colder liquid that a solve fell onto at
// 13.145 atm for the edge where they stop boiling (at 9.2263 atm), and failed with IERR 3.
// The answer is function 1's state at the temperature and pressure drawn, or, where the volume
// and the enthalpy do not fix the pressure (below the vapour pressure of pure water at the
// brine's temperature the model takes the water's properties at that vapour pressure, and a
// range of pressures shares both values), a state that function 1 gives at the answer's own
// temperature and pressure, with the volume and the enthalpy given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "data/records.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_halite_volume_enthalpy_test {

using answer::State;

class RoadHaliteVolumeEnthalpy : public scratch::ShippedTest<"h2o-nacl-halite"> {
 protected:
  // The state and the stream vector's total volume (m3).
  State solve(double nacl, scratch::Call call, double& volume) const {
    call.solids = 0;
    const scratch::Solved r = calc({{"H2OIN", 55.508}, {"NACLIN", nacl}}, call);
    volume = r.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)];
    return answer::state_of(r);
  }
};

TEST_F(RoadHaliteVolumeEnthalpy, VolumeAndEnthalpyGiveFunctionOnesState) {
  struct Row {
    double nacl, tc, p;  // function 1's point
    double dt, fp;       // the start: temperature dt K away, pressure times fp
    bool fixed;          // the volume and the enthalpy fix the pressure
  };
  for (const Row& r : {Row{0.55585872, 153.40902, 5.1478631, 15.0, 0.8, true},
                       Row{9.8710786, 112.28587, 1.1540692, -15.0, 1.2, true},
                       Row{3.0573477, 60.196772, 0.18027451, 15.0, 0.8, false},
                       Row{2.0417211, 10.635209, 0.012009581, 15.0, 0.8, false},
                       Row{9.8710786, 112.28587, 1.1540692, 15.0, 0.8, true},
                       Row{9.7109705, 190.57952, 9.398635, -15.0, 1.2, true},
                       Row{9.7109705, 190.57952, 9.398635, 15.0, 0.8, true},
                       Row{6.5364525, 20.968105, 0.018815498, 15.0, 0.8, false}}) {
    SCOPED_TRACE(std::to_string(r.nacl) + " mol of NaCl at " + std::to_string(r.tc) + " C");
    double volume = 0.0, got = 0.0, again_volume = 0.0;
    const State plain = solve(r.nacl, {.func = 1, .tc = r.tc, .p = r.p}, volume);
    ASSERT_EQ(plain.ierr, 0);
    EXPECT_EQ(plain.vap, 0.0);
    const State f21 = solve(r.nacl, {.func = 21, .tc = r.tc + r.dt, .p = r.fp * r.p, .spec1 = volume, .spec2 = plain.h},
                            got);
    ASSERT_EQ(f21.ierr, 0) << answer::text(f21);
    EXPECT_NEAR(got, volume, 1e-6 * volume);
    EXPECT_NEAR(f21.h, plain.h, 1e-6 * std::fabs(plain.h));
    // Where the volume and the enthalpy do not fix the pressure they may hold another state at a
    // far pressure: 6.5364525 mol from +15 K and 0.8 P can land on the brine at 314.76 K and
    // 740.08 atm (68.581 mol of liquid, more halite dissolved), whose volume and enthalpy are the
    // same; that root is checked below as every answer is (function 1 gives it again).
    if (r.fixed || std::fabs(f21.P - r.p) <= 0.5 * r.p) {
      EXPECT_NEAR(f21.T, r.tc + 273.15, 1e-6 * (r.tc + 273.15));
      EXPECT_NEAR(f21.liq, plain.liq, 1e-6 * plain.liq);
    }
    if (r.fixed) EXPECT_NEAR(f21.P, r.p, 1e-4 * r.p);
    // Function 1 at the answer's temperature and pressure gives it again.
    const State again = solve(r.nacl, {.func = 1, .tc = f21.T - 273.15, .p = f21.P}, again_volume);
    ASSERT_EQ(again.ierr, 0);
    EXPECT_EQ(again.vap, f21.vap);
    EXPECT_NEAR(again.liq, f21.liq, 1e-6 * f21.liq);
    EXPECT_NEAR(again_volume, volume, 1e-6 * volume);
  }
}

}  // namespace tools_road_halite_volume_enthalpy_test
