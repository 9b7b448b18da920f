// The central property function: the K values of the shipped water and sodium chloride model
// against published values, the state cache, the Debye-Hueckel slope and the small codes.
#include <gtest/gtest.h>

#include <cmath>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/functions.hpp"
#include "services/names.hpp"
#include "shipped.hpp"
#include "variables.hpp"

namespace {

class User5Shipped : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl")) << modelfile::read_failure();
    functest::write_state({{"T", 298.15}, {"PT", 1.0}, {"H2O", 1.0}, {"LIQMOL", 55.508250191225926}});
    data::CENGIN.U5VALD = 0;
  }
  void TearDown() override { data::fresh_state(); }
  int reaction(const char* name) { return elec::LOOKUPAKNAME(name); }
  fixture::TempDir dir_;
};

TEST_F(User5Shipped, WaterConstantsAtTwentyFiveDegrees) {
  const int kw = reaction("KH2O"), kv = reaction("KH2OVAP");
  ASSERT_GT(kw, 0);
  ASSERT_GT(kv, 0);
  // ln Kw on the mole-fraction scale: -2.302585 pKw - 2 ln 55.508 (pKw 13.995 gives -40.2577).
  const double lnkw = elec::USER5(298.15, 5, kw);
  const double pkw = -(lnkw + 8.03306) / 2.302585;
  EXPECT_NEAR(pkw, 13.995, 0.03);
  // KH2OVAP = ln(101.325 kPa / Psat) (IAPWS: Psat 3.1699 kPa gives 3.4646).
  EXPECT_NEAR(elec::USER5(298.15, 5, kv), 3.4646, 0.003);
  // Code 25 is the same table entry.
  EXPECT_EQ(elec::USER5(298.15, 25, kw), lnkw);
}

TEST_F(User5Shipped, RefreshOncePerStateWithinTheCacheTolerance) {
  const int kw = reaction("KH2O");
  const double at25 = elec::USER5(298.15, 5, kw);
  // A caller that changes the table gets the refreshed constants back.
  data::CSOL2B.AKV(kw) = 99.0;
  EXPECT_EQ(elec::USER5(298.15, 5, kw), at25);
  // Within 1e-8 relative the cache holds: the saved constants are not recomputed.
  data::CSOL31.A1(kw) = 42.0;
  EXPECT_EQ(elec::USER5(298.15 * (1 + 1e-9), 5, kw), 42.0);
  // Beyond it the state is refreshed.
  EXPECT_NE(elec::USER5(298.15 * (1 + 2e-8), 5, kw), 42.0);
  // A cleared validity flag forces the refresh at the same state.
  data::CSOL31.A1(kw) = 42.0;
  data::CENGIN.U5VALD = 0;
  EXPECT_NEAR(elec::USER5(298.15, 5, kw), at25, 1e-9);
  // Reaction indices outside the table give 0.0.
  EXPECT_EQ(elec::USER5(298.15, 5, 0), 0.0);
  EXPECT_EQ(elec::USER5(298.15, 5, data::CSOL2A.NK + 1), 0.0);
  EXPECT_EQ(elec::USER5(298.15, 8, -3), 0.0);
}

TEST_F(User5Shipped, PressureRefreshOnlyForPressureSensitiveStandardStates) {
  const int kw = reaction("KH2O");
  elec::USER5(298.15, 5, kw);
  data::CSOL31.A1(kw) = 42.0;
  data::CSOL2F.NHELG = 2;
  functest::set_value("PT", 2.0);
  EXPECT_EQ(elec::USER5(298.15, 5, kw), 42.0);  // pressure alone: no refresh
  data::CSOL2F.NHELG = 1;
  EXPECT_NE(elec::USER5(298.15, 5, kw), 42.0);
}

TEST_F(User5Shipped, DebyeHueckelSlopeAndAmineCodes) {
  // The polynomial slope at 25 C (Helgeson and Kirkham 1974: 0.5114).
  data::CSOL2F.NHELG = 0;
  EXPECT_NEAR(elec::USER5(298.15, 4, 0), 0.51128, 5e-6);
  // Amine code 2 at 25 C.
  auto& am = data::CSOL10A.A10;
  am(3) = 2;
  EXPECT_NEAR(elec::USER5(298.15, 9, 3), 0.021381125, 1e-12);
  am(3) = 0;
  EXPECT_EQ(elec::USER5(298.15, 9, 3), 0.0);
  EXPECT_EQ(elec::USER5(298.15, 9, 0), 0.0);
  EXPECT_EQ(elec::USER5(298.15, 9, 100000), 0.0);
}

TEST_F(User5Shipped, GuardsAndUnlistedCodes) {
  // Enthalpy and density codes under the property request switches: 0.0, nothing refreshed.
  data::CENGIN.NOENTH = 1;
  for (const int code : {6, 7, 17, 34}) EXPECT_EQ(elec::USER5(298.15, code, 1), 0.0) << code;
  data::CENGIN.NOENTH = 0;
  data::CENGIN.NODENS = 1;
  for (const int code : {18, 19, 21}) EXPECT_EQ(elec::USER5(298.15, code, 1), 0.0) << code;
  data::CENGIN.NODENS = 0;
  EXPECT_EQ(data::CENGIN.U5VALD, 0);
  for (const int code : {13, 14, 30, 33, 37, 0, -4, 1000})
    EXPECT_EQ(elec::USER5(298.15, code, 1), 0.0) << code;
  // Code 15: entry I - NP of the liquid fractions; below 1 it gives 0.0.
  EXPECT_EQ(elec::USER5(298.15, 15, 0), 0.0);
  EXPECT_EQ(elec::USER5(298.15, 16, 2), 0.0);
  EXPECT_EQ(elec::USER5(298.15, 16, 1), 0.0);  // ln of x(H2O) = 1
}

TEST_F(User5Shipped, BornCoefficientOfASpeciesFromItsModelData) {
  // Code 27: the conventional Born coefficient of Na+ at 25 C and 1 atm is its published
  // reference value, 0.3306e5 cal/mol (Shock and Helgeson 1988); H+ has none.
  const int na = elec::LOOKUPVNAME("NAION"), h = elec::LOOKUPVNAME("HION");
  ASSERT_GT(na, 0);
  ASSERT_GT(h, 0);
  EXPECT_NEAR(elec::USER5(298.15, 27, na), 33060.0, 5.0);
  EXPECT_NEAR(elec::USER5(298.15, 27, h), 0.0, 1.0);
  EXPECT_EQ(elec::USER5(298.15, 27, 0), 0.0);
}

TEST_F(User5Shipped, CorrelationRowsFromHandSetTables) {
  // Codes 28 and 29: row I of the four-value table (type, a, b, c); code 11: coefficient I of
  // the first correlation entry.
  auto& t4 = data::CSOL19.SPCOF4;
  const double T = 300.0;
  struct Case {
    double type, a, b, c, expected;
  };
  for (const Case& k : {Case{1.0, 1.0, 300.0, 0.01, 1.0 + 1.0 + 3.0}, Case{2.0, 1.0, 0.5, 1e-4, 150.0 + 1.0 + 9.0},
                        Case{3.0, 1.0, 2.0, 3.0, 0.0}}) {
    t4(1, 2) = k.type, t4(2, 2) = k.a, t4(3, 2) = k.b, t4(4, 2) = k.c;
    EXPECT_NEAR(elec::USER5(T, 28, 2), k.expected, 1e-12) << k.type;
    EXPECT_NEAR(elec::USER5(T, 29, 2), k.expected, 1e-12) << k.type;
  }
  EXPECT_EQ(elec::USER5(T, 28, 0), 0.0);
  data::CSOL2B.TPCORR(3, 1) = 7.5;
  EXPECT_EQ(elec::USER5(T, 11, 3), 7.5);
  EXPECT_EQ(elec::USER5(T, 11, 0), 0.0);
}

}  // namespace
