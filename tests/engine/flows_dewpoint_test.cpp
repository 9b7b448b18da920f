// Dew-point start temperatures: the water estimate and the gas table, the corresponding-states
// estimate with its extrapolation above the critical temperature, the name stems, and the
// inflows that give no estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/flows_doubles.hpp"
#include "engine/inflow_names.hpp"
#include "functions/shipped.hpp"
#include "services/names.hpp"

namespace {

using namespace data;

using flows_names::inflow;

// Lee-Kesler ln(Ps/Pc) at reduced temperature tr (Reid, Prausnitz and Poling).
double lee_kesler(double tr, double w) {
  const double f0 = 5.92714 - 6.09648 / tr - 1.28862 * std::log(tr) + 0.169347 * std::pow(tr, 6);
  const double f1 = 15.2518 - 15.6875 / tr - 13.4721 * std::log(tr) + 0.43577 * std::pow(tr, 6);
  return f0 + w * f1;
}

class Dew : public ::testing::Test {
 protected:
  void SetUp() override {
    flows_doubles::reset();
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl"));
  }
  void TearDown() override { data::fresh_state(); }
  std::vector<double> fin(double water, double salt) {
    std::vector<double> f(CSOL2A.NI, 0.0);
    f[inflow("H2OIN") - 1] = water;
    f[inflow("NACLIN") - 1] = salt;
    return f;
  }
  // Water's critical constants (K, atm) and acentric factor for the vapour species.
  void water_critical() {
    CSOL2G.NCRIT(1, 1) = 647.096;
    CSOL2G.NCRIT(2, 1) = 217.75;
    CSOL2G.NCRIT(3, 1) = 0.3443;
  }
  fixture::TempDir dir_;
};

TEST_F(Dew, EstdewtOfAWaterRichInflowIsTheWaterEstimate) {
  // 4956.74 / (13.17 - ln P) - 273.15 + 50, whatever else flows in.
  for (const auto& [p, want] : std::vector<std::pair<double, double>>{
           {1.0, 4956.74 / 13.17 - 223.15}, {10.0, 4956.74 / (13.17 - std::log(10.0)) - 223.15}}) {
    auto f = fin(55.508, 1.0);
    double t = -1.0, cover = -1.0;
    int ierr = -5;
    elec::ESTDEWT(p, {f.data(), CSOL2A.NI}, t, cover, ierr);
    EXPECT_NEAR(t, want, 1e-9) << p;
    EXPECT_EQ(cover, 0.0);
    EXPECT_EQ(ierr, -5);  // no bisection ran: not written
  }
  auto f = fin(55.508, 1.0);
  double t = 0.0, cover = 0.0;
  int ierr = 0;
  elec::ESTDEWT(1.0, {f.data(), CSOL2A.NI}, t, cover, ierr);
  EXPECT_NEAR(t, 153.216, 5e-4);
}

TEST_F(Dew, EstdewtCountsANameWithoutInAsTheBlankRowOfTheTable) {
  // "NACL" has no "IN": its empty stem is the blank row, vapour pressure 1 psia; the water
  // share below 0.3 takes the water row. Together they cover the whole inflow.
  CSOL2J.SPNAME(inflow("NACLIN")) = "NACL";
  std::vector<double> f(CSOL2A.NI, 0.0);
  f[0] = 0.1;
  f[1] = 1.0;
  double t = 0.0, cover = 0.0;
  int ierr = -1;
  elec::ESTDEWT(1.0, {f.data(), CSOL2A.NI}, t, cover, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(cover, 1.0, 1e-12);
  // 14.7 psia = 1/11 of water's vapour pressure + 10/11 psia: water near 152 psia, about 181 C.
  EXPECT_GT(t, 170.0);
  EXPECT_LT(t, 190.0);
}

TEST_F(Dew, EstdewtWithoutUsablePressureOrInflowKeepsTheCallersTemperature) {
  auto f = fin(55.508, 1.0);
  for (double p : {0.0, -1.0}) {
    double t = 42.0, cover = -1.0;
    int ierr = 0;
    elec::ESTDEWT(p, {f.data(), CSOL2A.NI}, t, cover, ierr);
    EXPECT_EQ(t, 42.0) << p;
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(cover, 0.0);
  }
  auto z = fin(0.0, 0.0);
  double t = 42.0, cover = -1.0;
  int ierr = 0;
  elec::ESTDEWT(1.0, {z.data(), CSOL2A.NI}, t, cover, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NEAR(t, 153.216, 5e-4);  // the water estimate
  EXPECT_TRUE(std::isfinite(t));
}

TEST_F(Dew, NameStemsMatchInflowsAndVapourSpecies) {
  base::C16 name = "H2OIN";
  int found = -1;
  elec::FOUND_IN_INFLOW_GENERAL(name, found);
  EXPECT_EQ(name.trimmed(), "H2O");
  EXPECT_EQ(found, 1);
  name = "NACLIN";
  elec::FOUND_IN_INFLOW_GENERAL(name, found);
  EXPECT_EQ(name.trimmed(), "NACL");
  EXPECT_EQ(found, 0);
  int idx = -7;
  name = "H2OVAP";
  elec::FOUND_IN_INFLOW_VAP(name, idx, found);
  EXPECT_EQ(name.trimmed(), "H2O");
  EXPECT_EQ(found, 1);
  EXPECT_EQ(idx, inflow("H2OIN"));
  idx = -7;
  name = "CO2VAP";
  elec::FOUND_IN_INFLOW_VAP(name, idx, found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(idx, -7);
}

TEST_F(Dew, ExtrapolationRunsThroughTheReferencePointAndTheCriticalPoint) {
  // Tc = 40 K: the reference point 40 - 50 + 1 + 6 + 11 = 8 K.
  const double tc = 40.0, pc = 20.0, w = 0.1;
  double ps = 0.0;
  elec::EXTRAPOLATE(tc, pc, 8.0, ps, w);
  EXPECT_NEAR(std::log(ps / pc), lee_kesler(8.0 / tc, w), 1e-10);
  elec::EXTRAPOLATE(tc, pc, tc, ps, w);
  EXPECT_NEAR(std::log(ps / pc), lee_kesler(1.0, w), 1e-10);
  // Water: reference 597.096 K.
  elec::EXTRAPOLATE(647.096, 217.75, 597.096, ps, 0.3443);
  EXPECT_NEAR(std::log(ps / 217.75), lee_kesler(597.096 / 647.096, 0.3443), 1e-10);
  elec::EXTRAPOLATE(647.096, 217.75, 700.0, ps, 0.3443);
  EXPECT_GT(ps, 217.75);
}

TEST_F(Dew, WaterVapourDewsNearItsBoilingPointAtOneAtmosphere) {
  water_critical();
  auto f = fin(55.508, 1.0);
  double t = -999.0;
  int ierr = -1;
  elec::DEWPOINT_ESTIMATE(1.0, {f.data(), CSOL2A.NI}, t, ierr);
  EXPECT_EQ(ierr, 0);
  // Lee-Kesler puts water's normal boiling point about 3 K high.
  EXPECT_GT(t, 98.0);
  EXPECT_LT(t, 106.0);
  EXPECT_EQ(CENGIN.ISRKON, 1);
}

TEST_F(Dew, NoEstimateWithoutVapourFormingInflowOrCriticalConstants) {
  water_critical();
  struct Case {
    const char* what;
    double water, salt;
    bool zero_tc;
  };
  for (const Case& c : {Case{"only salt flows in", 0.0, 1.0, false}, Case{"nothing flows in", 0.0, 0.0, false},
                        Case{"no critical temperature", 55.508, 1.0, true}}) {
    CSOL2G.NCRIT(1, 1) = c.zero_tc ? 0.0 : 647.096;
    CENGIN.ISRKON = 0;
    auto f = fin(c.water, c.salt);
    double t = -999.0;
    int ierr = 0;
    elec::DEWPOINT_ESTIMATE(1.0, {f.data(), CSOL2A.NI}, t, ierr);
    EXPECT_EQ(ierr, 1) << c.what;
    EXPECT_EQ(t, -999.0) << c.what;
    // The equation-of-state switch is on all the same, for the solve that follows.
    EXPECT_EQ(CENGIN.ISRKON, 1) << c.what;
  }
}

}  // namespace
