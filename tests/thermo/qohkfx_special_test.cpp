// The special standard-state path of QOHKFX for the species of the mixed-solvent standard-state
// table: Gibbs-Helmholtz consistency of enthalpy and Gibbs energy below and above the
// polynomial's cap, the constant-heat-capacity closed form, the vapour pressure of the
// pressure term, and species whose column lies outside the vapour-pressure and excess tables.
#include <gtest/gtest.h>

#include <cmath>

#include "data/records.hpp"
#include "thermo/hkf.hpp"
#include "thermo/hkf_special.hpp"
#include "special_states.hpp"

namespace {

using thermo_test::SpecialStates;
constexpr double kRcal = 1.9872, kLn55 = 4.016531661798922;

class QohkfxSpecial : public SpecialStates {};

// H from code 5 equals G - T dG/dT from code 6 (central difference) when H_r = G_r + Tr S_r,
// the excess terms are 0 and there are no density coefficients: below and above the cap TL
// (98 % of the row's upper temperature 500 K).
TEST_F(QohkfxSpecial, EnthalpyIsGibbsHelmholtzOfGibbsEnergy) {
  data::CENGIN.IGMSE = 1;
  row(20.0, 0.05, -4e-5, 2e-8, -3e-12);
  data::CSOL128A.MSESTL(1) = 500.0;
  const double tl = 0.9800000190734863 * 500.0;
  for (double T : {280.0, 298.15, 350.0, 470.0, tl + 5.0, 560.0}) {
    const double h = 0.01;
    const double gp = prop(T + h, 1.0, 6), gm = prop(T - h, 1.0, 6), g = prop(T, 1.0, 6);
    const double H = prop(T, 1.0, 5);
    const double gh = g - T * (gp - gm) / (2.0 * h);
    EXPECT_NEAR(H, gh, 1e-6 * std::fabs(H)) << T;
  }
  // Above the cap the heat capacity is held, and the enthalpy grows with that slope.
  EXPECT_EQ(prop(tl + 10.0, 1.0, 3), prop(tl + 40.0, 1.0, 3));
  EXPECT_NEAR(prop(tl + 40.0, 1.0, 5) - prop(tl + 10.0, 1.0, 5), 30.0 * prop(tl, 1.0, 3), 1e-6);
  // Without an upper temperature the polynomial holds everywhere.
  data::CSOL128A.MSESTL(1) = 0.0;
  EXPECT_NE(prop(tl + 41.0, 1.0, 3), prop(tl + 11.0, 1.0, 3));
}

// Constant heat capacity c1: G = G_r - S_r (T - Tr) + c1 [(T - Tr) - T ln(T/Tr)] + R T ln 55.508.
TEST_F(QohkfxSpecial, ConstantHeatCapacityClosedForm) {
  data::CENGIN.IGMSE = 1;
  row(27.5, 0, 0, 0, 0);
  const double gr = -43330.0, sr = 35.0, tr = 298.15;
  for (double T : {273.15, 298.15, 323.15, 423.15}) {
    const double expect = gr - sr * (T - tr) + 27.5 * ((T - tr) - T * std::log(T / tr)) + kRcal * T * kLn55;
    EXPECT_NEAR(prop(T, 1.0, 6), expect, 1e-8 * std::fabs(expect)) << T;
    EXPECT_EQ(prop(T, 1.0, 3), 27.5);
  }
}

// Code 5 takes the enthalpy reference H_r, code 6 G_r + Tr S_r; with IGMSE 0 the Gibbs energy
// is the HKF one; the volume without density coefficients is 0 on this path.
TEST_F(QohkfxSpecial, ReferenceEnthalpyAndSwitches) {
  row(10.0, 0, 0, 0, 0);
  reference(-43330.0, 35.0, 250.0);
  EXPECT_NEAR(prop(298.15, 1.0, 5), -43330.0 + 298.15 * 35.0 + 250.0, 1e-9);
  EXPECT_EQ(prop(310.0, 1.0, 2), 0.0);
  // IGMSE 0: the HKF equations (at Tr: G_r plus the scale term of the HKF path).
  const double hkf = prop(298.15, 1.0, 6);
  EXPECT_NEAR(hkf, -43330.0 + 298.15 * kRcal * 4.016531658353922, 1e-6);
  data::CENGIN.IGMSE = 1;
  EXPECT_NEAR(prop(298.16, 1.0, 6) - prop(298.14, 1.0, 6), -0.02 * (35.0 - kRcal * kLn55), 1e-4);
}

// Vapour pressure from the DIPPR-101 water coefficients (73.649, -7258.2, -7.3037, 4.1653e-6,
// 2): 0.031704 bar at 298.15 K and 1.01261 bar at 373.15 K (Perry's Handbook, Table 2-8).
TEST_F(QohkfxSpecial, VapourPressureOfTheSpeciesColumn) {
  thermo_test::fresh(data::CMSE16.IMSEB, 3);
  thermo_test::fresh(data::CSOL2G.VPCOEF, 5, 1);
  thermo_test::fresh(data::CSOL2G.IVPFLG, 1);
  auto& vp = data::CSOL2G.VPCOEF;
  vp(1, 1) = 73.649, vp(2, 1) = -7258.2, vp(3, 1) = -7.3037, vp(4, 1) = 4.1653e-6, vp(5, 1) = 2.0;
  data::CMSE16.IMSEB(kSpec) = 1;
  data::CSOL2G.IVPFLG(1) = 1;
  EXPECT_NEAR(elec::mse_vapour_pressure(kSpec, 298.15, 5.0), 0.031704, 0.031704 * 1e-4);
  EXPECT_NEAR(elec::mse_vapour_pressure(kSpec, 373.15, 5.0), 1.01261, 1.01261 * 1e-4);
  // Flag off, a column past the table, no column: P itself.
  data::CSOL2G.IVPFLG(1) = 0;
  EXPECT_EQ(elec::mse_vapour_pressure(kSpec, 298.15, 5.0), 5.0);
  data::CSOL2G.IVPFLG(1) = 1;
  data::CMSE16.IMSEB(kSpec) = 4;
  EXPECT_EQ(elec::mse_vapour_pressure(kSpec, 298.15, 5.0), 5.0);
  data::CMSE16.IMSEB(kSpec) = 0;
  EXPECT_EQ(elec::mse_vapour_pressure(kSpec, 298.15, 5.0), 5.0);
}

// A species whose column lies past the vapour-pressure table and past the excess arrays gets
// P_v = P and zero excess terms: the values of the plain polynomial, never a read past a table.
TEST_F(QohkfxSpecial, ColumnPastTheTablesGivesNoExcessTerms) {
  data::CENGIN.IGMSE = 1;
  row(27.5, 0, 0, 0, 0);
  thermo_test::fresh(data::CMSE16.IMSEB, 3);
  thermo_test::fresh(data::CSOL2G.VPCOEF, 5, 1);
  thermo_test::fresh(data::CSOL2G.IVPFLG, 1);
  thermo_test::fresh(data::CMSE17.EXHMSE, 2);
  thermo_test::fresh(data::CMSE17.EXGMSE, 2);
  data::CSOL2G.VPCOEF(1, 1) = 10.0;
  data::CSOL2G.IVPFLG(1) = 1;
  data::CMSE16.IMSEB(kSpec) = 7;
  const double T = 323.15, tr = 298.15;
  const double G = -43330.0 - 35.0 * (T - tr) + 27.5 * ((T - tr) - T * std::log(T / tr)) + kRcal * T * kLn55;
  EXPECT_NEAR(prop(T, 20.0, 6), G, 1e-8 * std::fabs(G));
  EXPECT_NEAR(prop(T, 20.0, 5), -43330.0 + tr * 35.0 + 27.5 * (T - tr), 1e-8);
}

// The special path's results go through the result cache of QOHKFX like any other.
TEST_F(QohkfxSpecial, ResultsAreCached) {
  row(10.0, 0, 0, 0, 0);
  const double h = prop(330.0, 2.0, 5);
  EXPECT_EQ(data::CSOL146.HKFCT(kSpec, 5, 1), 330.0);
  EXPECT_EQ(data::CSOL146.HKFCV(kSpec, 5, 1), h);
}

}  // namespace
