// The enthalpy of liquid n-hexane in the mixed-solvent water and n-hexane model, through the
// engine's entry points: the shipped model loaded by EQINIT, every point solved by EQCALC.
// The model holds the K of C6H14VAP = C6H14AQ at every temperature, so its liquid n-hexane
// boils by the excess term of its activity coefficient alone: the enthalpy of vaporisation
// that its enthalpies give is the one its own vapour pressures give (d ln P / d(1/T) = -dH/R).
// Before the model gave C6H14AQ a standard state, the species' enthalpy was 0: the liquid had
// -6.54 kcal/mol at every temperature, 33 kcal/mol above its vapour, and no heat capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/scratch_load.hpp"

namespace eos_road_hexane_liquid_enthalpy_test {

constexpr int kS = 300;  // species maximum: the layout of the species vector

class HexaneLiquidEnthalpy : public scratch::ShippedTest<"h2o-hexane-mse"> {
 protected:
  // Function 1 on 1 mol of n-hexane at TC (C) and P (atm): the point's enthalpy (cal), after
  // checking that the point is all liquid (LIQUID) or all vapour.
  double enthalpy(double tc, double p, bool liquid) {
    const scratch::Solved r = calc({{"C6H14IN", 1.0}}, {.func = 1, .tc = tc, .p = p});
    EXPECT_EQ(r.ierr, 0) << tc << " C, " << p << " atm";
    EXPECT_NEAR(r.y[kS + 2], liquid ? 0.0 : 1.0, 1e-9) << "vapour at " << tc << " C, " << p << " atm";
    return scratch::value("ENTHALPY");
  }
  // Function 2: the bubble pressure (atm) of n-hexane at TC (C), and the fugacity coefficient
  // of its vapour there as the model's equations give it ("AYC6H14", the logarithm).
  struct Bubble {
    double p, phi;
  };
  Bubble bubble(double tc) {
    const scratch::Solved r = calc({{"C6H14IN", 1.0}}, {.func = 2, .tc = tc, .p = 1.0});
    EXPECT_EQ(r.ierr, 0) << tc << " C";
    return {r.y[kS + 1], std::exp(scratch::value("AYC6H14"))};
  }
};

// At 40 C: the liquid at 1 atm, the vapour at 0.05 atm (the ideal gas of the model's vapour has
// no pressure term). The model's vapour is the cubic equation's, so the saturated vapour's
// fugacities (pressure times fugacity coefficient) carry the heat of vaporisation: at 30 and
// 50 C the vapour pressures 0.23957 and 0.47329 atm with the coefficients 0.98702 and 0.97852
// give 6543 cal/mol, the enthalpies 6535, the pressures alone 6627 (with the model's former ideal
// vapour the pressures were 0.23916 and 0.46842 atm).
TEST_F(HexaneLiquidEnthalpy, VaporisationEnthalpyIsThatOfTheModelsVapourPressures) {
  const Bubble b30 = bubble(30.0), b50 = bubble(50.0);
  EXPECT_NEAR(b30.p, 0.23957, 1e-5);
  EXPECT_NEAR(b50.p, 0.47329, 1e-5);
  const double from_fugacities =
      1.9872 * std::log(b50.p * b50.phi / (b30.p * b30.phi)) / (1.0 / 303.15 - 1.0 / 323.15);
  const double from_enthalpies = enthalpy(40.0, 0.05, false) - enthalpy(40.0, 1.0, true);
  EXPECT_NEAR(from_enthalpies, 6535.0, 40.0);
  EXPECT_NEAR(from_enthalpies, from_fugacities, 0.005 * from_fugacities);
}

// The liquid at 25 C: the gas's -39,960 cal/mol less the model's 6,539 of vaporisation
// (published for the liquid: -198.7 kJ/mol, -47,490 cal/mol). It warms with the heat capacity
// of the dissolved species' standard state, whose two terms are fitted to the gas's enthalpy
// from 0 to 150 C: 32.45 cal/(mol K) from 5 to 45 C, where the gas has 34.0.
TEST_F(HexaneLiquidEnthalpy, LiquidLiesBelowItsVapourAndWarmsWithAHeatCapacity) {
  const double h25 = enthalpy(25.0, 1.0, true);
  EXPECT_NEAR(h25, -46499.0, 5.0);
  EXPECT_LT(h25, enthalpy(25.0, 0.05, false));
  const double cp = (enthalpy(45.0, 1.0, true) - enthalpy(5.0, 1.0, true)) / 40.0;
  EXPECT_NEAR(cp, 32.45, 0.05);
}

}  // namespace eos_road_hexane_liquid_enthalpy_test
