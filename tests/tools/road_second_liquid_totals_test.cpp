// The point's volume "VOL" and enthalpy "ENTHALPY" are sums over every phase, the second liquid
// included, through the engine's entry points on the shipped water and n-hexane model (its
// second liquid is the cubic equation's). N-hexane with a trace of water at 25 C and 1 atm is
// the hexane liquid alone: its volume is the model's 131.08 cm3/mol (published 131.6 cm3/mol,
// a density of 0.6548 g/cm3), its enthalpy that of the liquid, 7639 cal/mol below the vapour's
// (published enthalpy of vaporisation at 25 C 31.56 kJ/mol = 7543 cal/mol), and the enthalpy-
// given function 12 finds 25 C again from it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_second_liquid_totals_test {

constexpr double kHexaneMolarMass = 86.1754;  // g/mol

class RoadSecondLiquidTotals : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  scratch::Solved solve(int func, double tc, double p, double water, double spec1 = 0.0) const {
    return calc({{"H2OIN", water}, {"C6H14IN", 1.0}},
                {.func = func, .init = 0, .tc = tc, .p = p, .spec1 = spec1, .solids = 0});
  }
};

TEST_F(RoadSecondLiquidTotals, HexaneLiquidCountsInTheVolumeAndTheEnthalpy) {
  ASSERT_EQ(solve(1, 25.0, 1.0, 1e-6).ierr, 0);
  EXPECT_NEAR(scratch::value("TOTO"), 1.000001, 1e-9);
  EXPECT_NEAR(scratch::value("LIQMOL"), 0.0, 1e-12);
  // Volume in litres: the model's, within 0.5 % of the published molar volume and density.
  const double vol = scratch::value("VOL");
  EXPECT_NEAR(vol, 0.1310795, 1e-6);
  EXPECT_NEAR(vol, 0.1316, 0.005 * 0.1316);
  EXPECT_NEAR(scratch::value("DENLIQ2") * kHexaneMolarMass / 1000.0, 0.6548, 0.005 * 0.6548);
  // Enthalpy in cal: the liquid's, the whole of the point's.
  const double liquid = scratch::value("ENTHALPY");
  EXPECT_NEAR(liquid, -47608.19, 0.05);
  EXPECT_NEAR(scratch::value("ENTHAL2"), liquid, 1e-9 * std::abs(liquid));
  // At 0.1 atm the hexane is vapour: the difference is the enthalpy of vaporisation, within 2 %
  // of the published 7543 cal/mol.
  ASSERT_EQ(solve(1, 25.0, 0.1, 1e-6).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 1.000001, 1e-9);
  const double vaporisation = scratch::value("ENTHALPY") - liquid;
  EXPECT_NEAR(vaporisation, 7638.8, 0.5);
  EXPECT_NEAR(vaporisation, 7543.0, 0.02 * 7543.0);
  // Water and n-hexane: the water liquid's litre and the hexane liquid's 131 cm3 together.
  ASSERT_EQ(solve(1, 25.0, 1.0, 55.508).ierr, 0);
  EXPECT_NEAR(scratch::value("VOL"), 1.134014, 1e-5);
  EXPECT_NEAR(scratch::value("VOL"), scratch::value("VOLLIQ") + scratch::value("VOLLIQ2"), 1e-12);
}

// Function 12 (pressure and enthalpy given) with the enthalpy of the hexane liquid at 25 C,
// started at 40 C: the liquid at 25 C again, at 1 and at 20 atm.
TEST_F(RoadSecondLiquidTotals, EnthalpyOfTheHexaneLiquidGivesItsTemperatureBack) {
  for (double p : {1.0, 20.0}) {
    SCOPED_TRACE("P " + std::to_string(p) + " atm");
    ASSERT_EQ(solve(1, 25.0, p, 1e-6).ierr, 0);
    const double h = scratch::value("ENTHALPY");
    const scratch::Solved r = solve(12, 40.0, p, 1e-6, h);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(scratch::value("T"), 298.15, 1e-3);
    EXPECT_NEAR(scratch::value("TOTO"), 1.000001, 1e-9);
    EXPECT_NEAR(scratch::value("ENTHALPY"), h, 1e-6 * std::abs(h));
  }
}

// Function 21 (volume and enthalpy given, temperature and pressure computed) on the hexane
// liquid alone: the liquid's density (Rackett) has no pressure term, so its volume cannot set
// the pressure. The call ends with IERR 3 and the message of a failed solve, a cleared stream
// vector and no value that is not a number, and the engine answers the next point as before.
TEST_F(RoadSecondLiquidTotals, VolumeOfTheHexaneLiquidCannotSetThePressure) {
  const scratch::Solved before = solve(1, 25.0, 1.0, 1e-6);
  ASSERT_EQ(before.ierr, 0);
  const double vol = scratch::value("VOL"), h = scratch::value("ENTHALPY");
  ASSERT_NEAR(vol, 0.1310795, 1e-6);
  const int listed = data::CGEN56.NERRLS;
  const scratch::Solved r =
      scratch::eqcalc(model_.feed({{"H2OIN", 1e-6}, {"C6H14IN", 1.0}}),
                      {.func = 21, .init = 0, .tc = 40.0, .p = 2.0, .spec1 = vol, .spec2 = h, .solids = 0});
  EXPECT_EQ(r.ierr, 3);
  ASSERT_EQ(data::CGEN56.NERRLS, listed + 1);
  EXPECT_EQ(std::string(data::CGEN56.ERRTXT(1, data::CGEN56.NERRLS).trimmed()),
            " *** ERROR: THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.");
  for (double v : r.stream) ASSERT_EQ(v, 0.0);
  for (double v : r.y) ASSERT_FALSE(std::isnan(v));
  const scratch::Solved after = solve(1, 25.0, 1.0, 1e-6);
  scratch::expect_same(after, before, 1e-10, "the point after the failed call");
}

}  // namespace tools_road_second_liquid_totals_test
