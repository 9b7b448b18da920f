// The pressure term of an ion's standard Gibbs energy just below and just above the freezing
// point, through the engine's entry points (EQINIT of a shipped model, EQCALC's Gibbs energies):
// below 273.15 K the energy is extrapolated from the 273.15 K state with the volume of that
// state, and its pressure slope is that volume in the same units as above 273.15 K, so the
// slope runs on across 273.15 K without a step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_cold_pressure_term_test {

constexpr double kWaterPerKg = 55.508250191225926;

class RoadColdPressureTerm : public scratch::ShippedTest<"h2o-nacl"> {
 protected:
  // The Gibbs energy EQCALC hands back for species NAME at TC (C) and P (atm).
  double gibbs(const std::string& name, double tc, double p) const {
    const scratch::Solved r = calc({{"H2OIN", kWaterPerKg}, {"NACLIN", 0.1}}, {.func = 1, .tc = tc, .p = p});
    const int s = model_.species(name);
    EXPECT_GT(s, 0) << name;
    return s > 0 ? r.g[static_cast<std::size_t>(s - 1)] : std::nan("");
  }
  // Slope of that energy between 1 and 3 atm at TC.
  double slope(const std::string& name, double tc) const {
    return (gibbs(name, tc, 3.0) - gibbs(name, tc, 1.0)) / 2.0;
  }
};

// 0.001 K below and above 273.15 K, between 1 and 3 atm: the volume of the chloride ion (about
// 16 cm3/mol) hardly changes over that step, so the two slopes agree closely. With the
// extrapolation's volume taken in other units than the equations above 273.15 K, the slope
// below is 1.3 % larger. (The sodium ion's volume is near 0 here, so its slope is too small to
// show the conversion against the other pressure terms of its energy.)
TEST_F(RoadColdPressureTerm, IonSlopeRunsOnAcrossTheFreezingPoint) {
  for (const char* ion : {"CLION"}) {
    SCOPED_TRACE(ion);
    const double below = slope(ion, -0.001), above = slope(ion, 0.001);
    ASSERT_TRUE(std::isfinite(below) && std::isfinite(above));
    ASSERT_NE(above, 0.0);
    EXPECT_NEAR(below / above, 1.0, 1e-3);
  }
}

}  // namespace tools_road_cold_pressure_term_test
