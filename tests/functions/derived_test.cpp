// Derived solution quantities, species-indexed values, reaction log-activity sums, balance sums
// and the steam volume of the multicomponent vapour term, on small variable sets.
#include <gtest/gtest.h>

#include <cmath>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/functions.hpp"
#include "shipped.hpp"
#include "services/names.hpp"
#include "thermo/kvalues.hpp"
#include "tools/hand_states.hpp"
#include "variables.hpp"

namespace {

class Derived : public ::testing::Test {
 protected:
  void TearDown() override { data::fresh_state(); }
};

TEST_F(Derived, IdealVapourVolume) {
  functest::make_variables({{"T", 298.15}, {"PT", 1.0}, {"V", 1.0}, {"ZCOMP", 1.0}});
  auto& s = data::CSETUP;
  s.NTPTR = 1;
  s.NPTPTR = 2;
  s.NVPTR = 3;
  s.NZCPT = 4;
  data::CSOL127.MSEFRAME = 3;
  EXPECT_NEAR(elec::USER20(36), 24.466, 5e-4);  // litres, R = 0.08206
  // No pressure: no volume, no division by zero.
  functest::set_value("PT", 0.0);
  EXPECT_EQ(elec::USER20(36), 0.0);
  // Volume properties switched off by the property request.
  functest::set_value("PT", 1.0);
  data::CENGIN.NOVOLP = 1;
  EXPECT_EQ(elec::USER20(36), 0.0);
  data::CENGIN.NOVOLP = 0;
  // Codes that are always 0, and codes outside 1..80 (code 1 without water: 0).
  for (const int code : {8, 79, 80, 51}) EXPECT_EQ(elec::USER20(code), 0.0) << code;
  for (const int code : {0, -5, 81}) EXPECT_EQ(elec::USER20(code), 0.0) << code;
  EXPECT_DOUBLE_EQ(elec::USER20(34), 0.0);  // ln 1
  functest::set_value("PT", 0.0);
  EXPECT_EQ(elec::USER20(34), -300.0);      // ln of no pressure: the log-zero value
}

class ShippedState : public ::testing::Test {
 protected:
  void load(const std::map<std::string, double>& state) {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl")) << modelfile::read_failure();
    functest::write_state(state);
    data::CENGIN.U5VALD = 0;
  }
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
};

TEST_F(ShippedState, PhOfPureWaterIsHalfTheModelsPkw) {
  const auto state = evaltest::hand_state_pure_water();
  load(state);
  // The hand state holds the ions at sqrt(Kw), pKw 13.995; the pH rule's ln 55.50825 in single
  // precision moves it by 3.6e-6.
  EXPECT_NEAR(elec::USER20(35), state.at("PH"), 1e-9);
  EXPECT_NEAR(elec::USER20(35), 13.995 / 2.0, 1e-5);
}

TEST_F(ShippedState, SpeciesValuesFromTheirLogarithms) {
  auto state = evaltest::hand_state_nacl_1molal();
  load(state);
  const int na = elec::LOOKUPVNAME("NAION");
  ASSERT_GT(na, 0);
  EXPECT_NEAR(elec::USER21(1, na), state.at("NAION"), 1e-15);
  EXPECT_NEAR(elec::USER21(11, na), state.at("NAION"), 1e-15);  // other codes: code 1
  state["LNAION"] = -299.5;
  functest::write_state(state);
  EXPECT_EQ(elec::USER21(1, na), 0.0);
  state["LNAION"] = -299.0;
  functest::write_state(state);
  EXPECT_EQ(elec::USER21(1, na), std::exp(-299.0));
  EXPECT_EQ(elec::USER21(1, 0), 0.0);
  EXPECT_EQ(elec::USER21(1, -3), 0.0);
}

TEST_F(ShippedState, ReactionSumsAndTheirTermTable) {
  const auto state = evaltest::hand_state_nacl_1molal();
  load(state);
  const int kw = elec::LOOKUPAKNAME("KH2O");
  ASSERT_GT(kw, 0);
  // ln x(H+) + ln x(OH-) - ln x(H2O) with the activity terms, less ln Kw (the reaction's K
  // variable): 0 at equilibrium; a K value 0.5 higher moves the sum by -0.5.
  const double terms = state.at("LHION") + state.at("AHION") + state.at("LOHION") + state.at("AOHION") -
                       state.at("LH2O") - state.at("AH2O");
  auto moved = state;
  moved["KH2O"] += 0.5;
  functest::write_state(moved);
  const double want = terms - moved.at("KH2O");
  auto& c = data::CENGIN;
  c.TRMVAL.reset();
  c.TRMVAL.allocate(4);
  c.TRMVAL.fill(-7.0);
  c.ICURTM = 2;
  EXPECT_NEAR(elec::USER25(kw), want, 1e-12 * std::fabs(terms));
  EXPECT_NEAR(want, -0.5, 1e-12 * std::fabs(terms));
  EXPECT_GT(c.TRMVAL(2), 0.0);  // the positive terms' magnitude
  EXPECT_EQ(c.TRMVAL(1), -7.0);
  // Reactions outside the table: 0.0, and the table entry becomes 1.0.
  EXPECT_EQ(elec::USER25(0), 0.0);
  EXPECT_EQ(c.TRMVAL(2), 1.0);
  EXPECT_EQ(elec::USER25(100000), 0.0);
  c.ICURTM = 9;  // an index beyond the table writes nothing
  EXPECT_NEAR(elec::USER25(kw), want, 1e-12 * std::fabs(terms));
  c.ICURTM = 0;
}

TEST(SteamVolume, SaturatedSteamAgainstSteamTables) {
  // m3/kg at 25, 100, 200 C (steam tables 43.34, 1.6718, 0.12721).
  const struct {
    double t, v;
  } cases[] = {{298.15, 43.38}, {373.15, 1.6731}, {473.15, 0.12718}};
  for (const auto& c : cases) {
    const double per_kg = elec::steam_molar_volume(c.t) * 1e6 / 18.1015 / 1000.0;
    EXPECT_NEAR(per_kg, c.v, 5e-4 * c.v) << c.t;
  }
  // The fit's saturation pressure: 1 atm at 100 C (its fixed point), 3.1668 kPa at 25 C, and
  // the two ranges join at 50 C.
  EXPECT_NEAR(elec::water_vapour_pressure(373.15, 373.16) * 101.325, 101.325, 1e-4 * 101.325);
  EXPECT_NEAR(elec::water_vapour_pressure(298.15, 298.16) * 101.325, 3.1668, 1e-3 * 3.1668);
  EXPECT_NEAR(elec::water_vapour_pressure(323.15 - 1e-9, 323.16), elec::water_vapour_pressure(323.15, 323.16),
              1e-3 * elec::water_vapour_pressure(323.15, 323.16));
}

TEST(SteamVolume, PressureCorrectionSaturationPressure) {
  // kPa at 25, 100, 200 C (IAPWS 3.170, 101.42, 1554.9).
  const struct {
    double t, p;
  } ps[] = {{298.15, 3.177}, {373.15, 100.79}, {473.15, 1554.0}};
  for (const auto& c : ps) EXPECT_NEAR(elec::pressure_correction_psat(c.t) * 101.325, c.p, 1e-3 * c.p) << c.t;
}

}  // namespace
