// Trial precipitates: the table of the shipped halite model (TRPPT1) and the first solid
// amounts on hand-built tables (TRPPT2).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "services/streams.hpp"
#include "shipped_point.hpp"
#include "initial/initial.hpp"
#include "mini_model.hpp"
#include "modelfile/fixture.hpp"

namespace {

using namespace data;

using shippedpoint::species;

TEST(Trppt1, HaliteModelHasOneTrial) {
  fixture::TempDir dir;
  ASSERT_TRUE(functest::load_shipped(dir, "h2o-nacl-halite"));
  elec::TRPPT1();
  const auto& k = CTRA2A.KVEC;
  ASSERT_GT(k(1, 1), 0);
  EXPECT_EQ(CSOL2J.AKNAME(k(1, 1)), "KNACLPPT");
  ASSERT_GT(k(2, 1), 0);
  EXPECT_EQ(CSOL2J.SPNAME(k(2, 1)), "NACLIN");
  ASSERT_GT(k(3, 1), 0);
  EXPECT_EQ(CSOL2J.VNAME(k(3, 1)), "NACLPPT");
  ASSERT_EQ(k(4, 1), 2);
  EXPECT_EQ(k(5, 1), species("NAION"));
  EXPECT_EQ(k(6, 1), species("CLION"));
  EXPECT_EQ(CTRA2A.CVEC(1, 1), 1.0);
  EXPECT_EQ(CTRA2A.CVEC(2, 1), 1.0);
  EXPECT_EQ(CTRA6.FIWAT(1), 0.0);
  EXPECT_EQ(k(1, 2), 0);
  data::fresh_state();
}

std::vector<std::string> g_lines;
int collect(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

// At trace level 7 and above the scan lists the model's species on the message file.
TEST(Trppt1, SpeciesListOnTheMessageFileAtTraceLevel7) {
  fixture::TempDir dir;
  ASSERT_TRUE(functest::load_shipped(dir, "h2o-nacl-halite"));
  CTRA2K.LINBUF.reset();
  CTRA2K.LINBUF.allocate(10);
  CSERVS.IPROUE = 1;
  elec::SET_FILEFCALL(&collect);
  for (const int level : {6, 7}) {
    g_lines.clear();
    CSERVS.ITRACE = level;
    elec::TRPPT1();
    if (level == 6) {
      EXPECT_TRUE(g_lines.empty());
      continue;
    }
    const int nu = CSOL2A.NU;
    ASSERT_EQ(static_cast<int>(g_lines.size()), nu + 1);
    EXPECT_EQ(g_lines[0], "  IN TRPPT1, NU=" + std::string(4 - std::to_string(nu).size(), ' ') + std::to_string(nu));
    EXPECT_EQ(g_lines[1], "    VNAME(  1): H2O");
    const int ppt = species("NACLPPT");
    ASSERT_GT(ppt, 1);
    const std::string num = std::to_string(ppt);
    EXPECT_EQ(g_lines[static_cast<std::size_t>(ppt)], std::string(10, ' ') + std::string(3 - num.size(), ' ') + num + "   NACLPPT");
  }
  elec::SET_FILEFCALL(nullptr);
  CSERVS.IPROUE = 0;
  CSERVS.ITRACE = 0;
  data::fresh_state();
}

TEST(Trppt1, ModelsWithoutSolidsHaveNoTrial) {
  for (const char* name : {"h2o-nacl", "h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer"}) {
    fixture::TempDir dir;
    ASSERT_TRUE(functest::load_shipped(dir, name)) << name;
    CTRA2A.KVEC(1, 1) = 99;
    elec::TRPPT1();
    EXPECT_EQ(CTRA2A.KVEC(1, 1), 0) << name;
  }
  data::fresh_state();
}

// A trial table without room for the halite model's trial stays empty: the trial is rejected,
// nothing is written past the table.
TEST(Trppt1, NoColumnLeftRejectsTheTrial) {
  fixture::TempDir dir;
  ASSERT_TRUE(functest::load_shipped(dir, "h2o-nacl-halite"));
  for (const int cols : {0, 1}) {
    SCOPED_TRACE(cols);
    CTRA2A.KVEC.reset();
    CTRA2A.KVEC.allocate(9, cols);
    CTRA2A.CVEC.reset();
    CTRA2A.CVEC.allocate(5, cols);
    elec::TRPPT1();
    if (cols == 1) {
      EXPECT_EQ(CSOL2J.AKNAME(CTRA2A.KVEC(1, 1)), "KNACLPPT");
    }
  }
  data::fresh_state();
}

// A hand-built equation table: four leading equations that the scan skips, then a halite
// dissolution equation with S species terms and F activity terms, then a calcium chloride
// dissolution equation with three species terms. An equation past the 100 variables of the
// scan's list or with more than five dissolved species adds no trial; the scan goes on and the
// next equation takes the first column.
TEST(Trppt1, EquationBeyondTheListsAddsNoTrial) {
  struct Case {
    int species, fillers;
    bool halite;
  } table[] = {{5, 0, true}, {6, 0, false}, {2, 96, true}, {2, 97, false}};
  for (const Case& c : table) {
    SCOPED_TRACE(std::to_string(c.species) + " species, " + std::to_string(c.fillers) + " activity terms");
    mini::clear();
    mini::water_nacl({{"S1ION", 1, {{20, 1}}},
                      {"S2ION", 1, {{21, 1}}},
                      {"S3ION", 1, {{22, 1}}},
                      {"S4ION", 1, {{23, 1}}},
                      {"CAION", 2, {{20, 1}}},
                      {"CACL2PPT", 0, {{20, 1}, {17, 2}}}});
    // Variables: 1 LX, 2 KNACLPPT, 3 KCACL2PPT, 4 AFILL, then one amount variable per species.
    const int nvar = 4 + CSOL2A.NU;
    mini::fresh(CSOL3B.NAMEV, nvar);
    mini::fresh(CENGIN.KVKIND, nvar);
    CSOL3B.NAMEV(1) = "LX";
    CSOL3B.NAMEV(2) = "KNACLPPT";
    CSOL3B.NAMEV(3) = "KCACL2PPT";
    CSOL3B.NAMEV(4) = "AFILL";
    for (int j = 1; j <= CSOL2A.NU; ++j) {
      CSOL3B.NAMEV(4 + j) = "M" + std::string(CSOL2J.VNAME(j).view().substr(0, 15));
      CENGIN.KVKIND(4 + j) = 1;
    }
    auto var = [](const char* sp) { return 4 + species(sp); };
    CSOL2A.NK = 2;
    mini::fresh(CSOL2J.AKNAME, 5);
    CSOL2J.AKNAME(1) = "KNACLPPT";
    CSOL2J.AKNAME(2) = "KCACL2PPT";
    std::vector<std::vector<std::pair<int, double>>> eqs(4, {{1, 1.0}});
    std::vector<std::pair<int, double>> halite = {{1, 1.0}, {2, 1.0}};
    const char* dissolved[] = {"NAION", "CLION", "S1ION", "S2ION", "S3ION", "S4ION"};
    for (int i = 0; i < c.species; ++i) halite.push_back({var(dissolved[i]), -1.0});
    for (int i = 0; i < c.fillers; ++i) halite.push_back({4, -1.0});
    eqs.push_back(halite);
    eqs.push_back({{1, 1.0}, {3, 1.0}, {var("CAION"), -1.0}, {var("CLION"), -2.0}, {var("S1ION"), -1.0}});
    int nterm = 0;
    for (const auto& e : eqs) nterm += static_cast<int>(e.size());
    mini::fresh(CSOL3L.KE, 5, static_cast<int>(eqs.size()));
    mini::fresh(CSOL3M.NZPAIR, nterm, 2);
    mini::fresh(CSOL5C.TRPVAL, nterm);
    mini::fresh(CSOL3L.N, 50);
    CSOL3L.N(2) = static_cast<int>(eqs.size());
    int t = 0, tc = 0;
    for (std::size_t e = 0; e < eqs.size(); ++e) {
      CSOL3L.KE(1, static_cast<int>(e) + 1) = 1;
      CSOL3L.KE(5, static_cast<int>(e) + 1) = static_cast<int>(eqs[e].size());
      for (const auto& [v, coef] : eqs[e]) {
        CSOL3M.NZPAIR(++t, 2) = v;
        // The coefficients run only over the scanned equations.
        if (e >= 4) CSOL5C.TRPVAL(++tc) = coef;
      }
    }
    mini::fresh(CTRA2A.KVEC, 9, 4);
    mini::fresh(CTRA2A.CVEC, 5, 4);
    mini::fresh(CTRA6.FIWAT, 4);
    elec::TRPPT1();
    const auto& k = CTRA2A.KVEC;
    const int col = c.halite ? 2 : 1;
    if (c.halite) {
      EXPECT_EQ(k(1, 1), 1);
      EXPECT_EQ(k(3, 1), species("NACLPPT"));
      ASSERT_EQ(k(4, 1), c.species);
      for (int i = 0; i < c.species; ++i) {
        EXPECT_EQ(k(5 + i, 1), species(dissolved[i])) << i;
        EXPECT_EQ(CTRA2A.CVEC(i + 1, 1), 1.0) << i;
      }
    }
    EXPECT_EQ(k(1, col), 2);
    EXPECT_EQ(k(3, col), species("CACL2PPT"));
    ASSERT_EQ(k(4, col), 3);
    EXPECT_EQ(k(5, col), species("CAION"));
    EXPECT_EQ(CTRA2A.CVEC(2, col), 2.0);
    EXPECT_EQ(k(1, col + 1), 0);
  }
  mini::clear();
}

// Water, the sodium and chloride ions, halite, and further solids of the cases below.
// Species: 1 H2O, 2 H2OVAP, 3 HION, 4 OHION, 5 NAION, 6 CLION, 7 NACLAQ, 8 NACLPPT,
// 9 CAION, 10 CACL2PPT, 11 BRION, 12 NABRPPT.
class Trppt2 : public ::testing::Test {
 protected:
  void SetUp() override {
    mini::clear();
    mini::water_nacl({{"CAION", 2, {{20, 1}}},
                      {"CACL2PPT", 0, {{20, 1}, {17, 2}}},
                      {"BRION", -1, {{35, 1}}},
                      {"NABRPPT", 0, {{11, 1}, {35, 1}}}});
    mini::fresh(CTRA2A.KVEC, 9, 10);
    mini::fresh(CTRA2A.CVEC, 5, 10);
    mini::fresh(CTRA6.FIWAT, 10);
    mini::fresh(CSOL3F.ACTIV, 20);
    mini::fresh(CSOL2B.A1, 10);
    mini::fresh(CSOL2J.AKNAME, 10);
    mini::fresh(CSOL2J.AKNAMEO, 10);
    mini::fresh(CSOL2G.A5, 2, 10);
    mini::fresh(CSOL3E.BSTVAL, 20);
    mini::fresh(CSOL48.PPTADD, 20);
    CSOL2A.NK = 4;
    CSOL3E.BSTVAL(1) = 55.508250191225926;  // one kilogram of water: amounts equal molalities
  }
  void TearDown() override { mini::clear(); }
  // Trial k: reaction k with ln K = LNK, the solid and its dissolved species.
  void trial(int k, double lnk, int solid, std::vector<std::pair<int, double>> dissolved) {
    CTRA2A.KVEC(1, k) = k;
    CTRA2A.KVEC(3, k) = solid;
    CTRA2A.KVEC(4, k) = static_cast<int>(dissolved.size());
    for (std::size_t i = 0; i < dissolved.size(); ++i) {
      CTRA2A.KVEC(5 + static_cast<int>(i), k) = dissolved[i].first;
      CTRA2A.CVEC(static_cast<int>(i) + 1, k) = dissolved[i].second;
    }
    CSOL2B.AKV(k) = lnk;
  }
};

TEST_F(Trppt2, OneToOneSolidThroughTheQuadratic) {
  CSOL3E.BSTVAL(5) = CSOL3E.BSTVAL(6) = 1.0;
  trial(1, std::log(0.01), 8, {{5, 1.0}, {6, 1.0}});
  elec::TRPPT2();
  // (1 - x)^2 = 0.01: x = 0.9 (1.1 takes more than there is), less 0.001 of the smallest.
  EXPECT_NEAR(CSOL48.PPTAMT(8), 0.9 - 0.001, 1e-12);
}

// A later try of a point: the activity terms a try saved for the ions carry the factor from
// molality to mole fraction (ln 0.8 - ln 55.508 each), so the trial's K is the table's own
// (mole-fraction) K. Halite's reaction has two ions more on its right side: converting its K to
// molality as well made K' 55.508^2 times too large, the solution undersaturated by it, and no
// halite was tried. Without saved terms the molality-scale K is the one the molalities meet.
TEST_F(Trppt2, SavedActivityTermsMeetTheTablesOwnK) {
  mini::fresh(CSOL2C.IRXSPO, 10, 10);
  mini::fresh(CSOL2C.RXCOFO, 10, 10);
  mini::fresh(CSOL2F.NLEFTO, 10);
  CSOL2J.AKNAME(1) = "KNACLPPT";
  CSOL2J.AKNAMEO(1) = "KNACLPPT";
  CSOL2C.IRXSPO(1, 1) = 8;
  CSOL2C.IRXSPO(2, 1) = 5;
  CSOL2C.IRXSPO(3, 1) = 6;
  for (int j = 1; j <= 3; ++j) CSOL2C.RXCOFO(j, 1) = 1.0;
  CSOL2F.NLEFTO(1) = 1;
  const double w = 55.508250191225926;
  CSOL3E.BSTVAL(5) = CSOL3E.BSTVAL(6) = 1.0;
  // K' = K / (0.8 / 55.508)^2 = 0.01: (1 - x)^2 = 0.01.
  trial(1, std::log(0.0064) - 2.0 * std::log(w), 8, {{5, 1.0}, {6, 1.0}});
  CSOL3F.ACTIV(5) = CSOL3F.ACTIV(6) = std::log(0.8) - std::log(w);
  elec::TRPPT2();
  EXPECT_NEAR(CSOL48.PPTAMT(8), 0.9 - 0.001, 1e-9);
  // No saved terms: K' is the molality-scale K, 0.0064 (1 - x)^2: x = 0.92, less 0.001.
  CSOL48.PPTAMT(8) = 0.0;
  CSOL3F.ACTIV(5) = CSOL3F.ACTIV(6) = 0.0;
  elec::TRPPT2();
  EXPECT_NEAR(CSOL48.PPTAMT(8), 0.92 - 0.001, 1e-9);
}

TEST_F(Trppt2, OneToTwoSolidThroughTheCubic) {
  CSOL3E.BSTVAL(9) = 1.0;
  CSOL3E.BSTVAL(6) = 2.0;
  trial(1, std::log(0.004), 10, {{9, 1.0}, {6, 2.0}});
  elec::TRPPT2();
  // (1 - x)(2 - 2x)^2 = 0.004: x = 0.9.
  EXPECT_NEAR(CSOL48.PPTAMT(10), 0.9 - 0.001, 1e-9);
}

TEST_F(Trppt2, TenfoldSaturationIsTheThreshold) {
  CSOL3E.BSTVAL(5) = CSOL3E.BSTVAL(6) = 1.0;
  trial(1, -std::log(9.99), 8, {{5, 1.0}, {6, 1.0}});
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(8), 0.0);
  trial(1, -std::log(10.0) - 1e-12, 8, {{5, 1.0}, {6, 1.0}});
  elec::TRPPT2();
  EXPECT_NEAR(CSOL48.PPTAMT(8), 1.0 - std::sqrt(0.1) - 0.001, 1e-9);
}

TEST_F(Trppt2, SolidOutsideItsTemperatureRangeIsSkipped) {
  CSOL3E.BSTVAL(5) = CSOL3E.BSTVAL(6) = 1.0;
  trial(1, std::log(0.01), 8, {{5, 1.0}, {6, 1.0}});
  CSOL2G.SLDSUB(1, 1) = 300.0;  // halite is the first solid
  CSOL2G.SLDSUB(2, 1) = 400.0;
  CTRA2A.TEMK = 298.15;
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(8), 0.0);
  CTRA2A.TEMK = 350.0;
  elec::TRPPT2();
  EXPECT_GT(CSOL48.PPTAMT(8), 0.0);
  // A suspended species before halite counts among the solids: halite's range is the second.
  CSOL2E.ISUS(7) = 1;
  mini::solid_list();
  CSOL2G.SLDSUB(1, 1) = CSOL2G.SLDSUB(2, 1) = 0.0;
  CSOL2G.SLDSUB(1, 2) = 300.0;
  CSOL2G.SLDSUB(2, 2) = 400.0;
  CSOL48.PPTAMT.fill(0.0);
  CTRA2A.TEMK = 298.15;
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(8), 0.0);
  CSOL2E.ISUS(7) = 0;
  // So does an LT species: the model file numbers its tables over every solid-type species.
  CSOL2E.ILT(7) = 1;
  mini::solid_list();
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(8), 0.0);
  CTRA2A.TEMK = 350.0;
  elec::TRPPT2();
  EXPECT_GT(CSOL48.PPTAMT(8), 0.0);
  CSOL2E.ILT(7) = 0;
}

TEST_F(Trppt2, SameCationLowerSaturationLoses) {
  CSOL3E.BSTVAL(5) = CSOL3E.BSTVAL(6) = CSOL3E.BSTVAL(11) = 1.0;
  trial(1, std::log(0.01), 8, {{5, 1.0}, {6, 1.0}});    // SI 100
  trial(2, std::log(0.001), 12, {{5, 1.0}, {11, 1.0}});  // SI 1000
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(8), 0.0);
  EXPECT_GT(CSOL48.PPTAMT(12), 0.0);
  // Equal saturation: both lose.
  CSOL48.PPTAMT.fill(0.0);
  trial(2, std::log(0.01), 12, {{5, 1.0}, {11, 1.0}});
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(8), 0.0);
  EXPECT_EQ(CSOL48.PPTAMT(12), 0.0);
}

TEST_F(Trppt2, SameGroupHighestSaturationKeeps) {
  CSOL3E.BSTVAL(5) = CSOL3E.BSTVAL(6) = CSOL3E.BSTVAL(9) = 1.0;
  CSOL3E.BSTVAL(6) = 2.0;
  trial(1, std::log(0.01), 8, {{5, 1.0}, {6, 1.0}});    // SI 200
  trial(2, std::log(0.004), 10, {{9, 1.0}, {6, 2.0}});  // SI 1000
  mini::fresh(CENGIN.IGRPSL, 20);
  CENGIN.IGRPSL(8) = CENGIN.IGRPSL(10) = 3;
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(8), 0.0);
  EXPECT_GT(CSOL48.PPTAMT(10), 0.0);
}

TEST_F(Trppt2, MissingEstimateSkipsTheTrial) {
  CSOL3E.BSTVAL(5) = 1.0;  // chloride has no estimate
  trial(1, std::log(0.01), 8, {{5, 1.0}, {6, 1.0}});
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(8), 0.0);
}

TEST_F(Trppt2, HalfCoefficientEndsTheTermList) {
  // Chloride's coefficient 0.5 has integer part 0: only sodium is listed, too few to size.
  CSOL3E.BSTVAL(5) = CSOL3E.BSTVAL(6) = 1.0;
  trial(1, std::log(0.01), 8, {{5, 1.0}, {6, 0.5}});
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(8), 0.0);
}

// A trial whose product list would pass 30 entries (31 calcium ions) is rejected; the other
// trial of the call is sized as usual.
TEST_F(Trppt2, MoreThanThirtyListEntriesRejectTheTrial) {
  CSOL3E.BSTVAL(5) = CSOL3E.BSTVAL(6) = CSOL3E.BSTVAL(9) = CSOL3E.BSTVAL(11) = 1.0;
  trial(1, std::log(1e-6), 10, {{9, 31.0}, {11, 1.0}});
  trial(2, std::log(0.01), 8, {{5, 1.0}, {6, 1.0}});
  elec::TRPPT2();
  EXPECT_EQ(CSOL48.PPTAMT(10), 0.0);
  EXPECT_NEAR(CSOL48.PPTAMT(8), 0.9 - 0.001, 1e-12);
}

}  // namespace
