#include <gtest/gtest.h>

#include <cmath>

#include "data/records.hpp"
#include "thermo/hkf.hpp"
#include "thermo/water.hpp"
#include "thermo_fixture.hpp"

namespace {

using elec::QOGHKF92;
using elec::QOHKFX;

// Revised-HKF parameters at 25 C, 1 bar in the published scalings (Shock and Helgeson 1988):
// charge, G, H, S, a1 x 10, a2 x 1e-2, a3, a4 x 1e-4, c1, c2 x 1e-4, omega x 1e-5
// (conventional).
struct HkfSpecies {
  double z, G, H, S, a1, a2, a3, a4, c1, c2, om;
};
constexpr HkfSpecies kNa = {1, -62591, -57433, 13.96, 1.839, -2.285, 3.256, -2.726, 18.18, -2.981, 0.3306};
constexpr HkfSpecies kCl = {-1, -31379, -39933, 13.56, 4.032, 4.801, 5.563, -2.847, -4.4, -5.714, 1.456};
constexpr HkfSpecies kOH = {-1, -37595, -54977, -2.56, 1.2527, 0.0738, 1.8423, -2.7821, 4.15, -10.346, 1.7246};
constexpr HkfSpecies kH = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr HkfSpecies kNaClAq = {0, -92910, -96160, 28, 5.0364, 4.5189, 3.9669, -2.9658, 10.798, -1.3031, -0.038};

void load(const HkfSpecies& s) {
  auto& w = data::CSOL18.WHKF;
  w(1) = s.z;
  w(2) = s.om * 1e5 + 53870.0 * s.z;  // absolute omega at 25 C, 1 bar
  w(3) = s.a1 / 10.0;
  w(4) = s.a2 * 1e2;
  w(5) = s.a3;
  w(6) = s.a4 * 1e4;
  w(7) = s.c1;
  w(8) = s.c2 * 1e4;
  w(16) = s.G;
  w(17) = s.H;
  w(18) = s.S;
}

double prop(const HkfSpecies& s, double T, double P, int code, int ispec = 2) {
  load(s);
  QOHKFX(0.0, 0.0, 1, ispec);
  QOHKFX(T, P, code, ispec);
  static constexpr int where[7] = {0, 0, 11, 12, 15, 14, 13};
  return data::CSOL18.WHKF(where[code]);
}

class Hkf : public thermo_test::CacheFixture {
 protected:
  void SetUp() override {
    CacheFixture::SetUp();
    data::CUNTHM.IMODSS = 2;  // molality standard state
  }
  void TearDown() override {
    data::CUNTHM.IMODSS = 0;
    CacheFixture::TearDown();
  }
};

// Standard partial molar volumes and heat capacities at 25 C, 1 bar (Shock and Helgeson
// 1988): Na+ -1.11 cm3/mol and 9.06 cal/(mol K); Cl- 17.79 and -29.44.
TEST_F(Hkf, VolumesAndHeatCapacitiesOfNaAndCl) {
  EXPECT_NEAR(prop(kNa, 298.15, 1.0, 2), -1.11, 0.03);
  EXPECT_NEAR(prop(kCl, 298.15, 1.0, 2, 3), 17.79, 0.05);
  EXPECT_NEAR(prop(kNa, 298.15, 1.0, 3), 9.06, 0.3);
  EXPECT_NEAR(prop(kCl, 298.15, 1.0, 3, 3), -29.44, 0.3);
}

TEST_F(Hkf, ReferenceStateReproducesFormationData) {
  EXPECT_NEAR(prop(kNa, 298.15, 1.0, 6), kNa.G, 1e-6);
  EXPECT_NEAR(prop(kNa, 298.15, 1.0, 5), kNa.H, 1e-6);
  EXPECT_NEAR(prop(kNa, 298.15, 1.0, 4), kNa.S, 1e-8);
  // A neutral species keeps the ionic entropy term out: S at the reference state exactly.
  EXPECT_NEAR(prop(kNaClAq, 298.15, 1.0, 4, 4), kNaClAq.S, 1e-8);
  // The mole-fraction standard state moves G by RT ln 55.50825 and S by -R ln 55.50825.
  data::CUNTHM.IMODSS = 1;
  EXPECT_NEAR(prop(kNa, 298.15, 1.0, 6, 5), kNa.G + 298.15 * 1.9872 * 4.016531658353922, 1e-6);
  EXPECT_NEAR(prop(kNa, 298.15, 1.0, 4, 5), kNa.S - 7.9816517114809145, 1e-8);
}

// pKw from the standard states of H+, OH- and water, against the published values of the
// ionisation constant of water along the saturation curve (Bandura and Lvov 2006):
// 13.995 at 25 C, 12.26 at 100 C, 11.30 at 200 C, 11.30 at 300 C.
TEST_F(Hkf, IonisationConstantOfWater) {
  struct Case {
    double T, pkw, tol;
  };
  const Case cases[] = {{298.15, 13.995, 0.01}, {373.15, 12.26, 0.05}, {473.15, 11.30, 0.08},
                        {573.15, 11.30, 0.15}};
  for (const auto& c : cases) {
    const double P = std::max(1.0, 10.0 * elec::QOPS(c.T));
    const double gh = prop(kH, c.T, P, 6, 2);
    const double goh = prop(kOH, c.T, P, 6, 3);
    double gw = 0, hw = 0, vw = 0;
    elec::QOHGKWX(c.T, P, gw, hw, vw);
    const double lnk = -(gh + goh - gw) / (1.9872 * c.T);
    EXPECT_NEAR(-lnk / std::log(10.0), c.pkw, c.tol) << c.T;
  }
}

TEST_F(Hkf, LowAndHighTemperatureExtrapolations) {
  // Below 273.15 K: constant heat capacity from 273.15 K and 1 bar.
  const double cp0 = prop(kNa, 273.15, 1.0, 3);
  EXPECT_NEAR(prop(kNa, 272.0, 1.0, 3), cp0, 1e-9);
  // Above the limit the entropy keeps its value at the limit.
  const double s_lim = prop(kNa, 573.15, 100.0, 4);
  EXPECT_NEAR(prop(kNa, 580.0, 100.0, 4), s_lim, 1e-9);
  // Below 5 K the equations are taken at 5 K.
  EXPECT_EQ(prop(kNa, 3.0, 1.0, 2), prop(kNa, 5.0, 1.0, 2, 3));
}

TEST_F(Hkf, ResultCacheKeepsTenNewestStates) {
  QOHKFX(310.0, 10.0, 2, 2);  // the molality standard state caches nothing
  EXPECT_EQ(data::CSOL146.HKFCT(2, 2, 1), 0.0);
  data::CUNTHM.IMODSS = 1;
  load(kNa);
  QOHKFX(0.0, 0.0, 1, 2);
  for (int i = 0; i < 11; ++i) QOHKFX(300.0 + i, 10.0, 2, 2);
  EXPECT_EQ(data::CSOL146.HKFCT(2, 2, 1), 301.0);
  EXPECT_EQ(data::CSOL146.HKFCT(2, 2, 10), 310.0);
  data::CSOL146.HKFCV(2, 2, 10) = 42.0;
  QOHKFX(310.0, 10.0, 2, 2);
  EXPECT_EQ(data::CSOL18.WHKF(11), 42.0);
}

// A clear of the cache zeroes its keys and nothing more: the slots a row filled before it are
// free again and are taken first, in order, and ten new states all fit.
TEST_F(Hkf, ResultCacheRefillsItsSlotsAfterAClear) {
  data::CUNTHM.IMODSS = 1;
  load(kNa);
  QOHKFX(0.0, 0.0, 1, 2);
  for (int i = 0; i < 3; ++i) QOHKFX(350.0 + i, 10.0, 2, 2);
  ASSERT_EQ(data::CSOL146.HKFCT(2, 2, 3), 352.0);
  for (auto* a : {&data::CSOL146.HKFCT, &data::CSOL146.HKFCP, &data::CSOL146.HKFCV}) a->fill(0.0);
  for (int i = 0; i < 2; ++i) QOHKFX(300.0 + i, 10.0, 2, 2);
  EXPECT_EQ(data::CSOL146.HKFCT(2, 2, 1), 300.0);
  EXPECT_EQ(data::CSOL146.HKFCT(2, 2, 2), 301.0);
  EXPECT_EQ(data::CSOL146.HKFCT(2, 2, 3), 0.0);
  for (int i = 2; i < 10; ++i) QOHKFX(300.0 + i, 10.0, 2, 2);
  for (int s = 1; s <= 10; ++s) EXPECT_EQ(data::CSOL146.HKFCT(2, 2, s), 299.0 + s) << "slot " << s;
}

// Below just above water's saturation pressure the equations are evaluated at that pressure:
// a second pressure below it at the same temperature takes the cached evaluation (and caches
// it under its own pressure); a pressure above it, another temperature or another code is
// evaluated anew. The taken value is that of a fresh evaluation, bit for bit.
TEST_F(Hkf, PressuresBelowTheSaturationFloorShareOneEvaluation) {
  data::CUNTHM.IMODSS = 1;
  const double T = 298.15, floor = 1.001 * 10.0 * elec::QOPS(T);
  const double at_floor = prop(kNa, T, floor, 6, 2);
  EXPECT_EQ(prop(kNa, T, 0.5 * floor, 6, 3), at_floor);  // a fresh row: evaluated at the floor
  auto& c = data::CSOL146;
  ASSERT_EQ(c.HKFCT(3, 6, 1), T);
  c.HKFCV(3, 6, 1) = 42.0;  // marks the cached evaluation
  QOHKFX(T, 0.9 * floor, 6, 3);
  EXPECT_EQ(data::CSOL18.WHKF(13), 42.0);
  EXPECT_EQ(c.HKFCT(3, 6, 2), T);
  EXPECT_EQ(c.HKFCP(3, 6, 2), 0.9 * floor);
  EXPECT_EQ(c.HKFCV(3, 6, 2), 42.0);
  QOHKFX(T, 2.0 * floor, 6, 3);
  EXPECT_NE(data::CSOL18.WHKF(13), 42.0);
  QOHKFX(T + 1.0, 0.9 * floor, 6, 3);
  EXPECT_NE(data::CSOL18.WHKF(13), 42.0);
  QOHKFX(T, 0.9 * floor, 5, 3);
  EXPECT_NE(data::CSOL18.WHKF(14), 42.0);
}

TEST_F(Hkf, SolventFunctionRangeAndCorrection) {
  EXPECT_EQ(QOGHKF92(573.15, 5000.1, 1), 0.0);
  EXPECT_NE(QOGHKF92(573.15, 5000.0, 1), 0.0);
  EXPECT_EQ(QOGHKF92(633.15, 999.0, 1), 0.0);   // above 350 C below 1000 bar
  EXPECT_NE(QOGHKF92(633.15, 1000.0, 1), 0.0);
  EXPECT_EQ(QOGHKF92(298.15, 1.0, 7), 0.0);      // no such code
  // Derivatives against differences (away from the correction band).
  const double T = 373.15, P = 500.0, dT = 0.01, dP = 0.5;
  const double gt = (QOGHKF92(T + dT, P, 1) - QOGHKF92(T - dT, P, 1)) / (2 * dT);
  const double gp = (QOGHKF92(T, P + dP, 1) - QOGHKF92(T, P - dP, 1)) / (2 * dP);
  EXPECT_NEAR(QOGHKF92(T, P, 3), gt, 1e-3 * std::fabs(gt));
  EXPECT_NEAR(QOGHKF92(T, P, 2), gp, 1e-3 * std::fabs(gp));
  // At 200 C and 500 bar the correction applies, with its own derivatives.
  const double T2 = 473.15;
  const double gt2 = (QOGHKF92(T2 + dT, P, 1) - QOGHKF92(T2 - dT, P, 1)) / (2 * dT);
  const double gp2 = (QOGHKF92(T2, P + dP, 1) - QOGHKF92(T2, P - dP, 1)) / (2 * dP);
  EXPECT_NEAR(QOGHKF92(T2, P, 3), gt2, 1e-3 * std::fabs(gt2));
  EXPECT_NEAR(QOGHKF92(T2, P, 2), gp2, 1e-3 * std::fabs(gp2));
  const double gtt = (QOGHKF92(T2 + 0.1, P, 3) - QOGHKF92(T2 - 0.1, P, 3)) / 0.2;
  EXPECT_NEAR(QOGHKF92(T2, P, 4), gtt, 2e-3 * std::fabs(gtt));
}

}  // namespace
