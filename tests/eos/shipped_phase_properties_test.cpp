// Phase properties of water through the property calculator on the shipped ideal model
// (examples/h2o-nacl.dbs): the heat of vaporisation at 100 C from the liquid and vapour
// enthalpies (codes 9 and 10), and the temperature term of water's partial molar volume that
// the liquid density leaves for the solver's volume row (code 6): 0 on this model's route.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "thermo/vars.hpp"
#include "tools/shipped_model.hpp"

namespace eos_shipped_phase_properties_test {

using namespace data;

class ShippedWater : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    x_.assign(static_cast<std::size_t>(2 * PROBQO.MAXSPE + 10), 0.0);
  }
  void TearDown() override { data::fresh_state(); }
  double call(int code, double tc, double p) {
    std::vector<double> prop(x_.size(), 0.0);
    int n = 0, ierr = -1;
    elec::EQPROP(code, tc, p, x_.data(), n, prop.data(), ierr);
    EXPECT_EQ(ierr, 0) << code;
    return prop[0];
  }
  // Molar volume of the liquid water (cm3/mol) from the molar density of code 6, which comes
  // from a kilogram of water at water's partial molar volume.
  static double water_volume(double rho) {
    return 1.0e6 / (rho * 55.508250191225926 * CSOL2F.AMWSPE(1));
  }
  std::vector<double> x_;
};

// One mole of liquid water and one mole of its saturated vapour at 100 C and 1 atm: the
// vapour's ideal-gas enthalpy with its SRK departure minus the liquid's enthalpy is the heat
// of vaporisation, 40.66 kJ/mol = 9.72 kcal/mol (steam tables, 2256.5 kJ/kg).
TEST_F(ShippedWater, VapourMinusLiquidEnthalpyAtOneHundredCelsius) {
  const int S = PROBQO.MAXSPE;
  x_[0] = 1.0;  // one mole of liquid water
  const double hl = call(9, 100.0, 1.0);
  EXPECT_NEAR(hl, -68315.0 + 1353.0, 15.0);
  x_.assign(x_.size(), 0.0);
  x_[1] = 1.0;                                // H2OVAP, all of the vapour
  x_[static_cast<std::size_t>(S + 2)] = 1.0;  // one mole of vapour
  const double hv = call(10, 100.0, 1.0);
  EXPECT_NEAR((hv - hl) / 9720.0, 1.0, 0.01);
  // At 25 C and its vapour pressure the difference is 43.99 kJ/mol = 10.514 kcal/mol (steam
  // tables, 2441.7 kJ/kg).
  x_.assign(x_.size(), 0.0);
  x_[0] = 1.0;
  const double hl25 = call(9, 25.0, 0.0313);
  x_.assign(x_.size(), 0.0);
  x_[1] = 1.0;
  x_[static_cast<std::size_t>(S + 2)] = 1.0;
  const double hv25 = call(10, 25.0, 0.0313);
  EXPECT_NEAR((hv25 - hl25) / 10514.0, 1.0, 0.003);
}

// The model takes its volumes from the standard-state equations (not the built-in volume
// model), and that route leaves the temperature term of water's partial molar volume at 0 for
// the solver, in pure water and at an ionic strength of 1 (the Debye-Hueckel volume term; the
// ions' amounts 0 so that the density is still that of water at its partial volume). The
// volume itself rises with temperature and shrinks with the ionic strength.
TEST_F(ShippedWater, WaterVolumeTemperatureTermIsLeftAtZeroOnTheStandardStateRoute) {
  x_[0] = 55.508250191225926;
  // Pressures of a liquid on both sides of each temperature (at 100 C and 1 atm the liquid's
  // properties would be taken on the saturation curve above 100 C).
  for (const auto [tc, p] : {std::pair{25.0, 1.0}, std::pair{100.0, 2.0}}) {
    SCOPED_TRACE(tc);
    const double h = 0.5;
    const double v_up = water_volume(call(6, tc + h, p));
    const double v_dn = water_volume(call(6, tc - h, p));
    call(6, tc, p);
    const double slope = (v_up - v_dn) / (2.0 * h);
    EXPECT_GT(slope, 0.004);
    EXPECT_EQ(CENGIN.DVWDT, 0.0);
    // The ionic strength as a state value.
    elec::vars::set(CSETUP.NIPTR, 1.0);
    double rho = 0.0;
    const double T = tc + 273.15;
    elec::LIQDEN(T + h, rho);
    const double vi_up = water_volume(rho);
    elec::LIQDEN(T - h, rho);
    const double vi_dn = water_volume(rho);
    elec::LIQDEN(T, rho);
    EXPECT_LT(water_volume(rho), v_up);  // the electrostriction of the Debye-Hueckel term
    const double islope = (vi_up - vi_dn) / (2.0 * h);
    EXPECT_LT(islope - slope, -3e-5);  // the slope of the Debye-Hueckel term, -5e-5 at 25 C
    EXPECT_EQ(CENGIN.DVWDT, 0.0);
  }
}

}  // namespace eos_shipped_phase_properties_test
