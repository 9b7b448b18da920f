// The name classifiers and locators of the set-up, the exchange counts, the growth of the
// value vector and the value-vector layout of a set-up pass with its fix/free exchange. The
// layout tests place the values through the test double of SPVALS in this folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

using namespace data;

TEST(NameClasses, EndingsGiveTheClassInTheirOrder) {
  const std::vector<std::pair<std::string, int>> rows = {
      {"NACLIN", 1},  {"NACLAQ", 2},   {"NAION", 3},    {"NACLPPT", 4}, {"NA2SO4.10H2O", 5}, {"H2O", 5},
      {"NAOUT", 6},   {"NAXSOL", 7},   {"LXH2OO", 8},   {"SOLMAS2", 9}, {"CO2VAP", 10},      {"FESUS", 11},
      {"ABCLT", 12},  {"XCPI", 15},    {"XCPM", 16},    {"", 0},        {"ENTHALPY", 0},
      // 16 characters ending in AQ: the tail counts.
      {"ABCDEFGHIJKLMNAQ", 2}};
  for (const auto& [n, c] : rows) EXPECT_EQ(elec::ENDCHK(n), c) << n;
}

TEST(NameClasses, QocompComparesEqualLengthParts) {
  int r = 9;
  elec::QOCOMP("ABC", 1, "ABD", 1, 3, r);
  EXPECT_EQ(r, -1);
  elec::QOCOMP("ABC", 1, "ABD", 1, 2, r);
  EXPECT_EQ(r, 0);
  elec::QOCOMP("XABD", 2, "ABC", 1, 3, r);
  EXPECT_EQ(r, 1);
  elec::QOCOMP("A", 1, "B", 1, 0, r);
  EXPECT_EQ(r, 0);
}

class LoadedModel : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    const auto models = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR));
    ASSERT_EQ(fixture::read_spec(dir_, tools::build_model(models[0])), 0);
  }
  void TearDown() override { data::fresh_state(); }
  static int var(const std::string& n) { return elec::LOOKUPNAMEV(n); }
  fixture::TempDir dir_;
};

TEST_F(LoadedModel, NamcomFindsTheSpeciesOfAPartAndNoneForAnEmptyPart) {
  // Species: H2O H2OVAP HION OHION NAION CLION NACLAQ.
  EXPECT_EQ(elec::NAMCOM("LNAION", 2, 16), 5);
  EXPECT_EQ(elec::NAMCOM("AYH2O", 3, 5), 1);
  EXPECT_EQ(elec::NAMCOM("LXNACLAQO", 3, 8), 7);
  EXPECT_EQ(elec::NAMCOM("LQQ", 2, 16), 0);
  // An empty part compares equal with every name: it must name no species.
  EXPECT_EQ(elec::NAMCOM("LX", 3, 2), 0);
  EXPECT_EQ(elec::NAMCOM("X", 2, 0), 0);
}

TEST_F(LoadedModel, VapourVariables) {
  const std::vector<std::pair<std::string, int>> rows = {
      {"V", 1}, {"YH2O", 1}, {"LYH2O", 1}, {"Y", 1}, {"HION", 0}, {"YHION", 0}, {"LNAION", 0}, {"H2OVAP", 0}};
  for (const auto& [n, f] : rows) {
    int flag = -1;
    elec::VAPVAR(n, flag);
    EXPECT_EQ(flag, f) << n;
  }
}

TEST_F(LoadedModel, ReactionsPointAtTheSpeciesTheyAreNamedAfter) {
  CSOL5P.NKLOC.fill(0);
  elec::LAP26();
  EXPECT_EQ(CSOL5P.NKLOC(1), 2);  // KH2OVAP -> H2OVAP
  EXPECT_EQ(CSOL5P.NKLOC(2), 1);  // KH2O -> H2O
  EXPECT_EQ(CSOL5P.NKLOC(3), 7);  // KNACLAQ -> NACLAQ
}

TEST_F(LoadedModel, MaterialPositions) {
  ASSERT_GT(CSOLRD.NMATL, 0);
  int pos = -1;
  elec::MATLOC(CSOL5H.MATYP(CSOLRD.NMATL), pos);
  EXPECT_EQ(pos, CSOLRD.NMATL);
  elec::MATLOC(99999, pos);
  EXPECT_EQ(pos, 0);
}

TEST_F(LoadedModel, ExchangeCountsByMedium) {
  elec::IONEXCHK();
  EXPECT_EQ(CENGIN.NXSPEC, 0);
  EXPECT_EQ(CENGIN.NXCORR, 0);
  // Three exchange species, two on one medium (code above 8000) and one on another.
  for (int s : {5, 6, 7}) CSOL2E.ISOL(s) = 3;
  CSOL2A.NCOMP(2, 5) = 8001;
  CSOL2A.NCOMP(2, 6) = 8001;
  CSOL2A.NCOMP(2, 7) = 8002;
  elec::IONEXCHK();
  EXPECT_EQ(CENGIN.NXSPEC, 3);
  EXPECT_EQ(CENGIN.NXCORR, 1);
  EXPECT_EQ(CENGIN.NXREAC, 1);  // KNACLAQ: its first species NACLAQ is an exchange species
}

TEST(ValueVector, GrowthByAFifthMovesTheReservedSlots) {
  fixture::allocate_engine_storage();
  ASSERT_EQ(PROBQO.MAXAV, 20623);
  auto& av = CSOL3L.AV;
  for (int i = 1; i <= 20623; ++i) av(i) = i;
  CSOL3J.AVLOW(5) = -7.0;
  elec::ALLAVEC(0);
  EXPECT_EQ(PROBQO.MAXAV, 24747);
  ASSERT_EQ(av.size(), 24747);
  EXPECT_EQ(av(20612), 20612.0);
  EXPECT_EQ(av(20613), 0.0);
  EXPECT_EQ(av(24736), 0.0);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(av(24737 + k), 20613.0 + k);
  EXPECT_EQ(CSOL3J.AVLOW.size(), 24747);
  EXPECT_EQ(CSOL3J.AVLOW(5), -7.0);
  EXPECT_EQ(CSOL3J.AVLOW(24000), 0.0);
  // An explicit length; a shorter one is ignored.
  elec::ALLAVEC(30000);
  EXPECT_EQ(PROBQO.MAXAV, 30000);
  EXPECT_EQ(av(29990), 20613.0);
  elec::ALLAVEC(100);
  EXPECT_EQ(PROBQO.MAXAV, 30000);
  EXPECT_EQ(av.size(), 30000);
  data::fresh_state();
}

class ValueLayout : public LoadedModel {
 protected:
  // The structure lists as the set-up executive leaves them (one element per variable and per
  // equation entry), then the layout of a set-up pass.
  void SetUp() override {
    LoadedModel::SetUp();
    for (int i = 1; i <= CSOL3L.N(1); ++i) CSOL3L.KV(7, i) = 1;
    for (int e = 1; e <= CSOL3L.N(2); ++e) CSOL3L.KE(3, e) = 1;
  }
  void layout() {
    CENGIN.ISETUP = 1;
    CENGIN.ICASE = 0;
    CENGIN.NERR = 0;
    elec::SPINX3(CSOL10A.NEQSIZ, 0, CSOL2A.NS);
  }
};

TEST_F(ValueLayout, UnknownsFirstThenTheEquationSlotsByType) {
  layout();
  const auto& l = CSOL3L;
  const auto& m = CSOL3M;
  // Unknowns (kind 1) take positions 1..n in variable order.
  int n = 0;
  for (int i = 1; i <= l.N(1); ++i)
    if (l.KV(5, i) == 1) EXPECT_EQ(l.KV(8, i), ++n) << i;
  EXPECT_EQ(m.NDIR(1, 2), n);
  EXPECT_EQ(m.NADIR(1, 2), n);  // from the SPVALS double
  // Equation slots: type 1 right after the variables, then type 2.
  const int nvars = l.N(1);
  EXPECT_EQ(m.NADIR(11, 1), nvars + 1);
  EXPECT_EQ(m.NADIR(11, 2), 13);
  EXPECT_EQ(m.NADIR(12, 1), nvars + 14);
  EXPECT_EQ(m.NADIR(12, 2), 27);
  EXPECT_EQ(l.KE(4, 16), nvars + 1);  // the first algebraic entry
  EXPECT_EQ(l.KE(4, 1), nvars + 14);  // the first define entry
  EXPECT_EQ(m.NADIR(46, 1), nvars + 41);
  EXPECT_EQ(m.NADIR(50, 2), n * n);
  EXPECT_EQ(CSOL3N.IBLKOR(1), 13);
  EXPECT_EQ(CSOL3N.IBLKOR(2), 12);
  EXPECT_EQ(CSOL3N.IBLKOR(3), 11);
  EXPECT_EQ(CSOL3J.AVLOW(1), -1e35);
  EXPECT_EQ(CSOL41.RES3WK.size(), 0);
}

TEST_F(ValueLayout, EquationSizesComeFromTheSizeTable) {
  auto& l = CSOL3L;
  const int e = 20;
  l.N(6) = 3;
  // Row 1: entry e sized by variable "T"'s initial value 2.9996; row 2: entry 21 by the
  // element count of variable 1; row 3: entry 22 of size 1.
  CSOL3E.XVARINI(var("T")) = 2.9996;
  CSOL10A.NEQSIZ(2, 1) = var("T");
  CSOL10A.NEQSIZ(3, 1) = e;
  CSOL10A.NEQSIZ(2, 2) = -1;
  CSOL10A.NEQSIZ(3, 2) = 21;
  CSOL10A.NEQSIZ(2, 3) = 0;
  CSOL10A.NEQSIZ(3, 3) = 22;
  layout();
  EXPECT_EQ(l.KE(3, e), 3);
  EXPECT_EQ(l.KE(3, 21), l.KV(7, 1));
  EXPECT_EQ(l.KE(3, 22), 1);
  CSOL3E.XVARINI(var("T")) = 2.998;
  layout();
  EXPECT_EQ(l.KE(3, e), 2);
}

TEST_F(ValueLayout, SizeRowOutsideTheModelStopsNamingTheRow) {
  CSOL3L.N(6) = 1;
  CSOL10A.NEQSIZ(2, 1) = 0;
  CSOL10A.NEQSIZ(3, 1) = CSOL3L.N(2) + 5;
  try {
    layout();
    FAIL() << "no stop";
  } catch (const base::FatalStop& s) {
    EXPECT_NE(s.text().find("row 1"), std::string::npos) << s.text();
    EXPECT_NE(s.text().find("model.dbs"), std::string::npos) << s.text();
  }
}

TEST_F(ValueLayout, FixFreePairSwapsPositionsAndTermEntries) {
  layout();
  auto& l = CSOL3L;
  // Fix the third unknown, free a fixed variable that sits further on.
  int third = 0, n = 0;
  for (int i = 1; i <= l.N(1) && third == 0; ++i)
    if (l.KV(5, i) == 1 && ++n == 3) third = i;
  const int freed = var("KH2O");
  const int pf = l.KV(8, third), pg = l.KV(8, freed);
  ASSERT_EQ(pf, 3);
  // Term list with value positions: one entry that holds each of the two positions.
  auto& t = CENGIN.NEQTRM;
  t.reset();
  t.allocate(400);
  t(1) = pf;
  t(2) = pg;
  for (int i = 1; i <= l.N(2); ++i) l.KE(2, i) = 0;
  l.KV(5, third) = 2;
  l.KV(5, freed) = 1;
  CENGIN.NCHG1 = CENGIN.NCHG2 = 1;
  CSOL3Q.ICHG1(1) = third;
  CSOL3Q.ICHG2(1) = freed;
  elec::CHANGE();
  // After the pair and the renumbering, the unknowns hold 1..n in variable order again.
  n = 0;
  for (int i = 1; i <= l.N(1); ++i)
    if (l.KV(5, i) == 1) EXPECT_EQ(l.KV(8, i), ++n) << i;
  EXPECT_NE(l.KV(8, third), 3);
  // Every list follows the moves: the term entries still point at the same variables.
  EXPECT_EQ(t(1), l.KV(8, third));
  EXPECT_EQ(t(2), l.KV(8, freed));
}

TEST_F(ValueLayout, UnequalFixFreeListsStop) {
  CENGIN.NCHG1 = 1;
  CENGIN.NCHG2 = 2;
  EXPECT_THROW(elec::CHANGE(), base::FatalStop);
  CENGIN.NCHG1 = CENGIN.NCHG2 = 0;
  EXPECT_NO_THROW(elec::CHANGE());
}

}  // namespace
