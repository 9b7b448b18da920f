// The species tables of the set-up (SPEXIN) on a small hand-filled model: the aqueous-phase
// list and its count, the amine and special-species positions, the coefficient rows of liquid
// names and ions, the pair links and the code numbers of named reactions and solutes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "setup/setup.hpp"
#include "thermo/params.hpp"

namespace {

using namespace data;

class SpeciesTables : public ::testing::Test {
 protected:
  // Species: H2O, H2OVAP, NAION, CLION, `solute`, NACLPPT (one vapour species); the ions
  // NAION, KION (not a species), CLION; one liquid name.
  void SetUp() override {
    fixture::allocate_engine_storage();
    set_species("CO2AQ");
  }
  void TearDown() override { data::fresh_state(); }
  void set_species(const std::string& solute) {
    const std::vector<std::string> names = {"H2O", "H2OVAP", "NAION", "CLION", solute, "NACLPPT"};
    auto& a = CSOL2A;
    a.NU = 6;
    a.NP = 1;
    a.NNV = 1;
    for (int i = 1; i <= 6; ++i) CSOL2J.VNAME(i) = names[static_cast<std::size_t>(i - 1)];
    CSOL2E.IAQ(1) = 1;
    CSOL2E.IVAP(2) = 1;
    CSOL2E.IION(3) = CSOL2E.IION(4) = 1;
    CSOL2E.IAQ(5) = 1;
    CSOL2E.IPPT(6) = 5;
  }
};

TEST_F(SpeciesTables, AqueousListStopsCountingAtTheFirstOtherSpecies) {
  elec::SPEXIN();
  const std::vector<std::string> list = {"H2O", "NAION", "CLION", "CO2AQ", "NACLPPT"};
  const std::vector<int> types = {1, 2, 2, 1, 3};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(CSOL10B.A1(k).trimmed(), list[static_cast<std::size_t>(k - 1)]) << k;
    EXPECT_EQ(CSOL2C.ICCCLS(k), types[static_cast<std::size_t>(k - 1)]) << k;
  }
  EXPECT_EQ(CENGIN.NAQL, 4);
  // Without a species of type 3 the count is every entry.
  CSOL2E.IAQ(6) = 1;
  CSOL2E.IPPT(6) = 0;
  elec::SPEXIN();
  EXPECT_EQ(CENGIN.NAQL, CSOL2A.NU - CSOL2A.NP);
}

TEST_F(SpeciesTables, SpecialSpeciesPositionsAndTheAmine) {
  CENGIN.IEX = 1;
  elec::SPEXIN();
  EXPECT_EQ(CENGIN.IAMINE, 0);
  EXPECT_EQ(CENGIN.IEX, 1);
  // CO2AQ at list entry 4; every other position of 1..11 absent, 12 untouched at 0.
  for (int q = 1; q <= 11; ++q) EXPECT_EQ(CSOL6.IAMSEC(q), q == 2 ? 4 : -1) << q;
  EXPECT_EQ(CSOL6.IAMSEC(12), 0);

  set_species("MDEAHAQ");
  elec::SPEXIN();
  EXPECT_EQ(CENGIN.IAMINE, 3);
  EXPECT_EQ(CENGIN.IEX, 0);
  EXPECT_EQ(CSOL6.IAMSEC(1), 4);
  EXPECT_EQ(CSOL6.IAMSEC(2), -1);
  // The amine constant tables are loaded.
  EXPECT_NE(CSOL6.AMWT(3), 0.0);
}

TEST_F(SpeciesTables, AnIonOutsideTheListConsumesNoCoefficientRow) {
  auto& a = CSOL2A;
  a.NNL = 1;
  a.NNI = 3;
  CSOL2J.IONNAM(1) = "NAION";
  CSOL2J.IONNAM(2) = "KION";
  CSOL2J.IONNAM(3) = "CLION";
  for (int p = 1; p <= 24; ++p) CSOL2C.LIQPAR(p) = p;
  for (int p = 1; p <= 6; ++p) CSOL2C.VPAMIN(p) = 100 + p;
  for (int j = 1; j <= 3; ++j) {
    CSOL2C.IONPA(j) = j + 0.7;
    CSOL2C.IONPB(j) = 10.0 * j;
  }
  elec::SPEXIN();
  const auto row = [](int r) {
    auto& c = CSOL2C;
    return std::vector<double>{c.HLQ0(r), c.CLQ1(r), c.CLQ2(r), c.CLQ3(r), c.CLQ4(r), c.CLQ5(r)};
  };
  // The liquid name fills row 2, which NAION (list row 2) then takes over with values 7..12;
  // KION is skipped, so CLION (row 3) gets 13..18, not 19..24.
  EXPECT_EQ(row(2), (std::vector<double>{7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(row(3), (std::vector<double>{13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(CSOL2C.ICCSUB(2), 1);
  EXPECT_EQ(CSOL2C.S298(2), 10.0);
  EXPECT_EQ(CSOL2C.ICCSUB(3), 3);
  EXPECT_EQ(CSOL2C.S298(3), 30.0);
  const auto& c = CSOL2C;
  EXPECT_EQ((std::vector<double>{c.HIG0(1), c.CIG1(1), c.CIG2(1), c.CIG3(1), c.CIG4(1), c.CIG5(1)}),
            (std::vector<double>{101, 102, 103, 104, 105, 106}));
}

// Two rows of the first pair table: row 1 of kind 3 (species 4, 3), row 2 of kind 2 (3, 4);
// the second table's rows (3, 5) and (3, 4).
void two_pair_tables() {
  auto& b = CSOL2B;
  b.NGTD = 2;
  b.TPCORR(1, 1) = 3.0;
  b.TPCKEY(1, 1) = 4;
  b.TPCKEY(2, 1) = 3;
  b.TPCORR(1, 2) = 2.0;
  b.TPCKEY(1, 2) = 3;
  b.TPCKEY(2, 2) = 4;
  CSOL2A.NS = 2;
  b.NSIDX(1, 1) = 3;
  b.NSIDX(2, 1) = 5;
  b.NSIDX(1, 2) = 3;
  b.NSIDX(2, 2) = 4;
}

TEST_F(SpeciesTables, PairLinksAndCodeNumbers) {
  two_pair_tables();
  CSOL6.A17(2) = 77;
  CSOL2A.NK = 3;
  CSOL2J.AKNAME(1) = "KH2O";
  CSOL2J.AKNAME(2) = "KCO2VAP";
  CSOL2J.AKNAME(3) = "KCO2VAPX";
  elec::SPEXIN();
  // Row 1 (kind 3) matches row 2 of the second table in the other order; row 2 is no kind 3.
  EXPECT_EQ(CSOL6.A17(1), 2);
  EXPECT_EQ(CSOL6.A17(2), 77);
  EXPECT_EQ(CSOL10A.A9(1), 1);   // "KH2O"
  EXPECT_EQ(CSOL10A.A8(2), 2);   // "KCO2VAP"
  EXPECT_EQ(CSOL10A.A8(3), 0);   // the first 12 characters differ
  EXPECT_EQ(CSOL10A.A10(5), 2);  // "CO2AQ"
}

// Only the head of a name is matched: its first 8 characters for the named reactions, the
// solutes and the special species, its first 12 for the vapour reactions; what follows does not
// count, and a word followed by other characters within the head is another name.
TEST_F(SpeciesTables, CodeNumbersMatchTheHeadOfTheNameOnly) {
  set_species("CO2AQ   TAIL");
  CSOL2A.NK = 4;
  CSOL2J.AKNAME(1) = "KH2OX";
  CSOL2J.AKNAME(2) = "KCO2VAP Z";
  CSOL2J.AKNAME(3) = "KH2SVAP     Z";
  CSOL2J.AKNAME(4) = "KH2O        Z";
  elec::SPEXIN();
  EXPECT_EQ(CSOL10A.A9(1), 0);   // an "X" within the first 8
  EXPECT_EQ(CSOL10A.A8(2), 0);   // a "Z" within the first 12
  EXPECT_EQ(CSOL10A.A8(3), 3);   // "KH2SVAP" in the first 12
  EXPECT_EQ(CSOL10A.A9(4), 1);   // "KH2O" in the first 8
  EXPECT_EQ(CSOL10A.A10(5), 2);  // "CO2AQ" in the first 8
  EXPECT_EQ(CSOL6.IAMSEC(2), 4);
}

// The link SPEXIN makes is the column the parameter evaluation (INTER1) fills from the kind-3
// row: its seven-term value at 25 C, 1 + 0.5 t, lands in the linked pair's column 2.
TEST_F(SpeciesTables, PairLinkCarriesTheKind3RowToItsPair) {
  two_pair_tables();
  auto& b = CSOL2B;
  b.TDGEN(2, 1) = 2.0;  // the value's row in TDVAL
  b.TDGEN(3, 1) = 1.0;
  b.TDGEN(4, 1) = 0.5;
  elec::SPEXIN();
  elec::INTER1(298.15);
  EXPECT_EQ(b.TDVAL(2, 2), 13.5);
  EXPECT_EQ(b.TDVAL(2, 1), 0.0);
}

}  // namespace
