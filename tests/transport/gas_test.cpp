#include <gtest/gtest.h>

#include <cmath>

#include "aqueous_state.hpp"
#include "data/records.hpp"
#include "transport/engine_data.hpp"
#include "transport/gas.hpp"

using namespace elec;

namespace transport_gas_test {

struct Vap {
  const char* name;
  double tc, pc_atm, omega, vc, m, dip, difvol, cp;
};

// Critical constants, molar masses and Fuller diffusion volumes (Poling, Prausnitz and
// O'Connell, The Properties of Gases and Liquids, 5th ed., Appendix A and Table 11-1).
const Vap kN2{"N2VAP", 126.2, 33.46, 0.037, 89.2, 28.013, 0.0, 18.5, 6.96};
const Vap kCH4{"CH4VAP", 190.56, 45.39, 0.011, 98.6, 16.043, 0.0, 25.14, 8.54};
const Vap kCO2{"CO2VAP", 304.12, 72.8, 0.225, 94.07, 44.01, 0.0, 26.9, 8.87};
const Vap kHe{"HEVAP", 5.19, 2.24, -0.39, 57.3, 4.003, 0.0, 2.67, 4.97};
const Vap kH2{"H2VAP", 33.19, 12.98, -0.216, 64.2, 2.016, 0.0, 6.12, 6.89};

void set_vapour(std::initializer_list<Vap> list) {
  trtest::engine_arrays();
  trtest::ensure(data::CSOL2F.HKF, 15, 301);
  int k = 0;
  for (const Vap& v : list) {
    ++k;
    data::CSOL2J.VNAME(k + 1) = v.name;
    eng::AMWSPE()(k + 1) = v.m;
    eng::VAPCRI()(1, k) = v.tc;
    eng::VAPCRI()(2, k) = v.pc_atm;
    eng::VAPCRI()(3, k) = v.omega;
    data::CTRLOC.VAPCRV(1, k) = v.vc;
    eng::VAPDIP()(k) = v.dip;
    eng::DIFVOL()(k) = v.difvol;
    for (int r = 1; r <= 15; ++r) data::CSOL2F.HKF(r, k + 1) = 0.0;
    data::CSOL2F.HKF(3, k + 1) = v.cp;
  }
  data::CSOL2A.NP = k;
}

TEST(Lucas, ViscosityOfNitrogenAndMethaneAt300K) {
  // Measured: N2 0.01789, CH4 0.01118 mPa s at 300 K and 1 bar (NIST Chemistry WebBook).
  double y[1] = {1.0}, eta = 0.0;
  set_vapour({kN2});
  MIX_VISCOSITY(300.0, 1.0, 1, VecR(y, 1), eta);
  EXPECT_NEAR(eta, 0.01789, 0.03 * 0.01789);
  set_vapour({kCH4});
  MIX_VISCOSITY(300.0, 1.0, 1, VecR(y, 1), eta);
  EXPECT_NEAR(eta, 0.01118, 0.03 * 0.01118);
}

TEST(Lucas, NoViscosityOutsideTheDomainAndMassRatioCorrection) {
  set_vapour({kHe, kCO2});
  double y[2] = {0.0, 0.0}, eta = -1.0;
  MIX_VISCOSITY(300.0, 1.0, 2, VecR(y, 2), eta);
  EXPECT_EQ(eta, 0.0);
  y[0] = 0.5;
  y[1] = 0.5;
  MIX_VISCOSITY(40.0, 1.0, 2, VecR(y, 2), eta);
  EXPECT_EQ(eta, 0.0);
  MIX_VISCOSITY(300.0, 0.0, 2, VecR(y, 2), eta);
  EXPECT_EQ(eta, 0.0);
  MIX_VISCOSITY(300.0, 1.0, 2, VecR(y, 2), eta);
  EXPECT_GT(eta, 0.0);
  EXPECT_TRUE(std::isfinite(eta));
}

TEST(Lucas, HighPressureFormsAndLowPressureLimit) {
  double z2 = 0.0, fp = 0.0, fq = 0.0;
  // Tr <= 1 with Pr >= 0.8: Z2 = 1, so Y = 1 / Z1.
  HPVSZ2(0.9, 0.9, 0.5, 1.0, 1.0, z2, fp, fq);
  EXPECT_EQ(z2, 1.0);
  EXPECT_EQ(fp, 1.0);
  EXPECT_EQ(fq, 1.0);
  // A vanishing pressure leaves Z2 at Z1.
  HPVSZ2(2.0, 1e-12, 0.8, 1.0, 1.0, z2, fp, fq);
  EXPECT_NEAR(z2, 0.8, 1e-9);
}

TEST(Chung, ThermalConductivityOfNitrogenAt300K) {
  // Measured 0.02598 W/(m K) at 300 K and 1 bar, i.e. 22.35 cal/(h m K).
  set_vapour({kN2});
  double y[1] = {1.0}, eta = 0.0, lam = 0.0;
  MIX_VISCOSITY(300.0, 1.01325, 1, VecR(y, 1), eta);
  const double eta_in = eta;
  THERMCOND_CHUNG(300.0, 82.057 * 300.0, 1, VecR(y, 1), eta, lam);
  EXPECT_DOUBLE_EQ(eta, eta_in / 1000.0);
  EXPECT_NEAR(lam, 22.35, 0.05 * 22.35);
}

TEST(Fuller, BinaryDiffusivityOfCarbonDioxideInNitrogen) {
  // Measured 0.167 cm2/s at 298 K and 1 atm (Marrero and Mason 1972).
  set_vapour({kCO2, kN2});
  double y[2] = {0.05, 0.95}, d[2];
  MUTUAL_DIFF(298.0, 1.01325, 2, VecR(y, 2), 1.0, 1.0, VecR(d, 2));
  EXPECT_NEAR(d[0], 0.167e-4, 0.05 * 0.167e-4);
  // Species 1 below 0.1 reports its mixture value, which also sits on the diagonal.
  EXPECT_DOUBLE_EQ(data::DIFFUSD.DIFBIN(1, 1), d[0]);
  // Species 2 above 0.1 reports its self coefficient.
  EXPECT_DOUBLE_EQ(d[1], data::DIFFUSD.DIFBIN(2, 2));
  y[0] = 0.0;
  y[1] = 1.0;
  MUTUAL_DIFF(298.0, 1.01325, 2, VecR(y, 2), 1.0, 1.0, VecR(d, 2));
  EXPECT_EQ(d[0], 0.0);
}

TEST(Fuller, DenseGasFactorStopsAtThreeTimesThePseudoCriticalPressure) {
  set_vapour({kN2});
  double y[1] = {1.0}, d1[1], d2[1], d0[1];
  MUTUAL_DIFF(300.0, 1e-9, 1, VecR(y, 1), 1.0, 1.0, VecR(d0, 1));
  MUTUAL_DIFF(300.0, 3.0 * 33.46 * 1.01325, 1, VecR(y, 1), 1.0, 1.0, VecR(d1, 1));
  MUTUAL_DIFF(300.0, 10.0 * 33.46 * 1.01325, 1, VecR(y, 1), 1.0, 1.0, VecR(d2, 1));
  EXPECT_NEAR(d1[0], d2[0], 1e-14 * d1[0]);
  EXPECT_NEAR(d1[0] / d0[0], 1.0 + 0.160296 - 0.271638 - 0.802575, 1e-6);
}

}  // namespace transport_gas_test
