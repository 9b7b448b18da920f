// The layout of the equation system (QOSETU, QOSET1) on the shipped water + sodium chloride
// model as the generator writes it: the block positions and their ALG numbers, term ranges,
// the unknown numbering, the kind codes of the named variables with their pointers, the
// skip flags, and the limits the layout enforces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

using namespace data;

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    const auto models = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR));
    spec_ = tools::build_model(models[0]);
    ASSERT_EQ(fixture::read_spec(dir_, spec_), 0);
    CSETUP.ISETU = 0;
  }
  void TearDown() override { data::fresh_state(); }
  static int var(const std::string& n) {
    const int v = elec::LOOKUPNAMEV(n);
    EXPECT_GT(v, 0) << n;
    return v;
  }
  static int kind(const std::string& n) { return CSOL5C.NWHA(var(n)); }
  static int irup(const std::string& n) { return CSOL5C.NIRUP(var(n)); }
  static int ntot() { return CSOL2A.NK + CENGIN.NQBAL + CENGIN.NRGDEP + CSETUP.NTWOL + CSOL2A.NKINADD + 9; }
  fixture::TempDir dir_;
  tools::ModelSpec spec_;
};

TEST_F(Layout, ShippedModelBlocksCarryTheListedAlgNumbers) {
  elec::QOSETU();
  EXPECT_EQ(CENGIN.NQBAL, 3);
  EXPECT_EQ(ntot(), 15);
  // Position -> ALG number as examples/h2o-nacl.lst numbers the equations.
  const std::vector<std::pair<int, int>> want = {{1, 3},  {2, 4},  {3, 5},  {4, 6},  {5, 11}, {6, 12},
                                                 {7, 13}, {8, 0},  {9, 2},  {10, 1}, {11, 8}, {12, 9},
                                                 {13, 7}, {15, 10}};
  for (const auto& [p, g] : want) EXPECT_EQ(CSOL5C.NALG(p), g) << "position " << p;
  EXPECT_EQ(CSETUP.ISETU, 1);
  EXPECT_EQ(CENGIN.IADV, 1);
  EXPECT_EQ(CENGIN.IADL, 0);
}

TEST_F(Layout, TermRangesAreTheEquationsStructureEntries) {
  elec::QOSETU();
  // The running first term of every equation entry, and the ALG ordinal of each entry.
  const auto& ke = CSOL3L.KE;
  std::vector<std::pair<int, int>> by_alg;
  int first = 1;
  for (int j = 1; j <= CSOL3L.N(2); ++j) {
    if (ke(1, j) == 1 || ke(1, j) == 4) by_alg.emplace_back(first, first + ke(5, j) - 1);
    first += ke(5, j);
  }
  EXPECT_EQ(static_cast<int>(by_alg.size()), 13);
  for (int p = 1; p <= ntot(); ++p) {
    const int g = CSOL5C.NALG(p);
    if (g <= 0) continue;
    EXPECT_EQ(CSOL5C.NALGRW(1, p), by_alg[static_cast<std::size_t>(g - 1)].first) << p;
    EXPECT_EQ(CSOL5C.NALGRW(2, p), by_alg[static_cast<std::size_t>(g - 1)].second) << p;
  }
  // The electroneutrality block (ALG 3) lists HION OHION NAION CLION.
  const int r1 = CSOL5C.NALGRW(1, 1), r2 = CSOL5C.NALGRW(2, 1);
  ASSERT_EQ(r2 - r1 + 1, 4);
  EXPECT_EQ(CSOL3M.NTERM(r1, 2), var("HION"));
  EXPECT_EQ(CSOL3M.NTERM(r2, 2), var("CLION"));
  // NEQALG numbers the type-1 entries in table order.
  EXPECT_EQ(CENGIN.NALGTO, 13);
  EXPECT_EQ(CSOL97.NEQALG(1), 16);
  EXPECT_EQ(CSOL97.NEQALG(13), 28);
}

TEST_F(Layout, UnknownsAreNumberedInVariableOrder) {
  elec::QOSETU();
  int n = 0;
  for (int i = 1; i <= CSOL3L.N(1); ++i) {
    if (CSOL3L.KV(5, i) == 1) {
      ++n;
      EXPECT_EQ(CSOL5C.NUNK(i), n);
      EXPECT_EQ(CSOL5C.NUNKVR(n), i);
    } else {
      EXPECT_EQ(CSOL5C.NUNK(i), 0);
    }
  }
  EXPECT_EQ(n, 13);
  // A renumbering layout follows a changed unknown set and keeps the kinds.
  const int v = var("V"), pt = var("PT");
  CSOL3L.KV(5, v) = 2;
  CSOL3L.KV(5, pt) = 1;
  const int kind_before = kind("LNAION");
  elec::QOSETU();
  EXPECT_EQ(CSOL5C.NUNK(pt), 1);
  EXPECT_EQ(CSOL5C.NUNK(v), 0);
  EXPECT_EQ(kind("LNAION"), kind_before);
  // The component entries carry the new unknown numbers of their log variables.
  for (int k = 2; k <= CENGIN.NCOMS; ++k)
    EXPECT_EQ(CSOL5B.NLEPT(k), CSOL5C.NUNK(CSOL5C.NUNKVR(CSOL5B.NLEPT(k)))) << k;
}

TEST_F(Layout, KindCodesAndPointersOfTheShippedVariables) {
  elec::QOSETU();
  struct Row {
    const char* name;
    int kind;
  };
  const Row rows[] = {{"T", 11},      {"PT", 18},     {"LPT", 19},    {"V", 17},        {"PH", 12},
                      {"I", 10},      {"FRAC", 7},    {"H2O", 6},     {"LH2O", 0},      {"YH2O", 16},
                      {"LYH2O", 15},  {"HION", 4},    {"LHION", 1},   {"NACLAQ", 4},    {"LNACLAQ", 1},
                      {"AH2O", 2},    {"AYH2O", 24},  {"ANAION", 2},  {"H2OIN", 5},     {"NACLIN", 5},
                      {"FH2OY", 32},  {"FNACLY", 32}, {"KH2OVAP", 3}, {"KNACLAQ", 3},   {"ENTHALPY", 0}};
  for (const Row& r : rows) EXPECT_EQ(kind(r.name), r.kind) << r.name;
  EXPECT_EQ(irup("AH2O"), 1);
  EXPECT_EQ(CSOL5D.NACLOC(1), var("AH2O"));
  EXPECT_EQ(irup("AYH2O"), 2);  // the vapour species H2OVAP
  EXPECT_EQ(irup("HION"), var("LHION"));
  EXPECT_EQ(irup("LHION"), elec::LOOKUPVNAME("HION"));
  EXPECT_EQ(irup("YH2O"), var("LYH2O"));
  EXPECT_EQ(irup("H2O"), var("LH2O"));
  EXPECT_EQ(irup("FNACLY"), var("NACLIN"));
  EXPECT_EQ(irup("KNACLAQ"), elec::LOOKUPAKNAME("KNACLAQ"));
  // Components: water first, then the five dissolved species; one vapour entry; two inflows.
  EXPECT_EQ(CENGIN.NCOMS, 6);
  EXPECT_EQ(CSOL5B.NCOMPT(1), var("H2O"));
  EXPECT_EQ(CSOL5B.NLEPT(1), CSOL5C.NUNK(var("LH2O")));
  EXPECT_EQ(CSOL5G.NVAP, 1);
  EXPECT_EQ(CSOL5G.NVAPPT(1), var("YH2O"));
  EXPECT_EQ(CSOL5G.NVEPT(1), CSOL5C.NUNK(var("LYH2O")));
  EXPECT_EQ(CENGIN.NVAYPT(1), var("AYH2O"));
  EXPECT_EQ(CENGIN.NCIN, 2);
  EXPECT_EQ(CSOL5B.NFYPTR(2), var("FNACLY"));
  EXPECT_EQ(CSOL5B.NYINPT(1), 2);  // H2OIN: the vapour species H2OVAP
  EXPECT_EQ(CSOL5L.NSOL, 0);
}

// The fugacity coefficient of every vapour species takes kind 24 and the link to that species,
// whatever the class of the stem: the shipped vapour H2OVAP and its coefficient renamed to each
// stem in turn. Stems ending in a digit and stems of no class (H2S, HCL, CH3OH) had kind 0.
TEST_F(Layout, EveryVapourCoefficientTakesKind24WhateverItsStem) {
  const int ay = var("AYH2O"), vapour = elec::LOOKUPVNAME("H2OVAP");
  ASSERT_EQ(vapour, 2);
  for (const char* stem : {"C6H14", "H2O", "H2S", "HCL", "CH3OH"}) {
    SCOPED_TRACE(stem);
    CSOL2J.VNAME(vapour) = std::string(stem) + "VAP";
    CSOL3B.NAMEV(ay) = std::string("AY") + stem;
    CSOL5C.NWHA(ay) = 0;
    CSOL5C.NIRUP(ay) = 0;
    CSETUP.ISETU = 0;
    elec::QOSETU();
    EXPECT_EQ(CSOL5C.NWHA(ay), 24);
    EXPECT_EQ(CSOL5C.NIRUP(ay), vapour);
    EXPECT_EQ(CSOL5D.NACLOC(vapour), ay);
  }
}

TEST_F(Layout, ModelWithoutReactionsOrBalancesKeepsTheFixedBlocks) {
  CSOL2A.NU = 1;
  CSOL2A.NK = 0;
  CSOL2A.NP = 0;
  elec::QOSETU();
  EXPECT_EQ(CENGIN.NQBAL, 0);
  EXPECT_EQ(ntot(), 9);
  EXPECT_EQ(CSOL5C.NALG(1), 3);
  EXPECT_EQ(CSOL5C.NALG(2), 0);
  EXPECT_EQ(CSOL5C.NALG(3), 2);
  EXPECT_EQ(CSOL5C.NALG(4), 1);
  EXPECT_EQ(CENGIN.IADV, 0);
}

TEST_F(Layout, SkipLayoutKeepsTablesAndRecomputesSkipFlags) {
  elec::QOSETU();
  const int nunk_v = CSOL5C.NUNK(var("V"));
  CSETUP.ISETU = 2;
  CSOL3L.KV(5, var("V")) = 2;
  CSPEV.NEQSKP(3) = 1;
  elec::QOSETU();
  EXPECT_EQ(CSOL5C.NUNK(var("V")), nunk_v);
  EXPECT_EQ(CSPEV.NEQSKP(3), 0);
  EXPECT_EQ(CSETUP.ISETU, 1);
}

// The directory of define equations as the value-vector layout leaves it: NDIR row 12 lists
// the entries of type 2; every variable has a value slot.
void list_defines() {
  for (int i = 1; i <= CSOL3L.N(1); ++i) CSOL3L.KV(8, i) = i;
  auto& m = CSOL3M;
  int j = 1;
  m.NDIR(12, 1) = 1;
  for (int e = 1; e <= CSOL3L.N(2); ++e)
    if (CSOL3L.KE(1, e) == 2) m.NORDV(j++) = e;
  m.NDIR(12, 2) = j - 1;
}

TEST_F(Layout, DefineNamedLikeReactionPassesItsNumberAndDummyIsSkipped) {
  list_defines();
  // Equation 39 defines KH2O = F5(T, 5., 2.): the third argument takes the reaction number.
  const int e = 39;
  const int t2 = CSOL99.EXEQPT(e) + 1;
  const int third = CSOL99.EXTRM3(t2) + 2;
  CSOL99.EXARGV(third) = 0.0;
  elec::QOSETU();
  EXPECT_EQ(CSOL99.EXARGV(third), 2.0);
  EXPECT_EQ(CSPEV.NEQSKP(e), 0);
  // A defined variable named "DUMMY..." is skipped by the evaluators.
  CSOL3B.NAMEV(var("KH2O")) = "DUMMY1";
  elec::INITIALIZENAMEV();
  CSETUP.ISETU = 2;
  elec::QOSETU();
  EXPECT_EQ(CSPEV.NEQSKP(e), 1);
}

TEST_F(Layout, ReactionNumberGoesOnlyIntoAFunctionWithAThirdArgument) {
  list_defines();
  // Equation 8 defines LPT = F18(PT): one argument. A reaction named LPT must not write past
  // that argument into the next term's arguments.
  CSOL2J.AKNAME(3) = "LPT";
  const int t2 = CSOL99.EXEQPT(8) + 1;
  const int after = CSOL99.EXTRM3(t2) + 2;
  const double before = CSOL99.EXARGV(after);
  elec::QOSETU();
  EXPECT_EQ(CSOL99.EXARGV(after), before);
}

TEST_F(Layout, TooManyBlocksOrANegativeBalanceCountStops) {
  CSOL2A.NK = PROBQO.MAXUNK;
  CSOL2A.NU = PROBQO.MAXUNK + 10;
  try {
    elec::QOSETU();
    FAIL() << "no stop";
  } catch (const base::FatalStop& s) {
    EXPECT_NE(s.text().find("qosetu:"), std::string::npos);
    EXPECT_NE(s.text().find(std::to_string(PROBQO.MAXUNK)), std::string::npos) << s.text();
  }
  CSOL2A.NK = 3;
  CSOL2A.NU = 2;
  CSETUP.ISETU = 0;
  try {
    elec::QOSETU();
    FAIL() << "no stop";
  } catch (const base::FatalStop& s) {
    EXPECT_NE(s.text().find("-2 material balances"), std::string::npos) << s.text();
  }
}

TEST_F(Layout, DefineSlotsAndClassesAfterAFullLayout) {
  // Value positions as a set-up leaves them: variable i at position i.
  for (int i = 1; i <= CSOL3L.N(1); ++i) CSOL3L.KV(8, i) = i;
  elec::QOSETU();
  // Equation 1 defines H2O (kind 6), 31 AH2O (kind 2), 38 KH2OVAP (kind 3 without CPI/CPM).
  EXPECT_EQ(CSOL5C.NDEFAV(1), var("H2O"));
  EXPECT_EQ(CSOL5C.NDEFAV(16), 0);  // an algebraic equation
  EXPECT_EQ(CSOL5C.NDEFTY(31), 1);
  EXPECT_EQ(CSOL5C.NDEFIN(31), 0);
  EXPECT_EQ(CSOL5C.NDEFTY(10), 8);  // DENLIQ
  EXPECT_EQ(CSOL5C.NDEFIN(10), 1);
  EXPECT_EQ(CSOL5C.NDEFTY(11), 9);  // ZCOMP
  EXPECT_EQ(CSOL5C.NDEFTY(8), 5);  // I, defined before the density that reads it
  EXPECT_EQ(CENGIN.NDEFDP, 0);
  EXPECT_EQ(CENGIN.NKVAP, 1);  // KH2OVAP holds H2OVAP
  EXPECT_EQ(CSOL5G.KVAPL(1), 1);
  // Balance species: the species with a positive coefficient in each of the three balances.
  EXPECT_GT(CSOL5H.NMASPE(1, 1), 0);
}

// The balances after the model's own material lists are the sum balances: their species are
// the positive entries of the sum-term lists (hand-set here: no shipped or generated model has
// sum balances). An empty row made the solve drop such a balance as one without species.
TEST_F(Layout, SumBalanceTakesItsSpeciesFromTheTermListsHandSet) {
  auto& items = modelfile::control_block().item;
  const int saved31 = items[31], saved43 = items[43];
  elec::QOSETU();
  const int nq = CENGIN.NQBAL;
  ASSERT_GE(nq, 2);
  auto& t = CSOL106;  // dense lists, as the engine storage creates them
  ASSERT_LT(t.HTRMIDX, 0);
  ASSERT_LT(t.HTRMCFA, 0);
  ASSERT_GE(t.TRMPTR.size(), 2);
  ASSERT_GE(t.TRMIDX.size(), 3);
  ASSERT_GE(t.TRMCFA.size(), 3);
  t.TRMPTR(1) = 1;
  t.TRMPTR(2) = 4;
  const int na = elec::LOOKUPVNAME("NAION"), cl = elec::LOOKUPVNAME("CLION");
  ASSERT_GT(na, 0);
  ASSERT_GT(cl, 0);
  t.TRMIDX(1) = na;
  t.TRMCFA(1) = 1.0;
  t.TRMIDX(2) = elec::LOOKUPSPNAME("NACLIN");  // an inflow entry: no species of the balance
  t.TRMCFA(2) = -1.0;
  t.TRMIDX(3) = cl;
  t.TRMCFA(3) = 2.0;
  // The last balance is the model's sum balance.
  items[31] = nq - 1;
  items[43] = 1;
  CSETUP.ISETU = 0;
  elec::QOSETU();
  items[31] = saved31;
  items[43] = saved43;
  EXPECT_EQ(CSOL5H.NMASPE(nq, 1), na);
  EXPECT_EQ(CSOL5H.NMASPE(nq, 2), cl);
  EXPECT_EQ(CSOL5H.NMASPE(nq, 3), 0);
  // The model's own balances keep the species of their material lists.
  EXPECT_GT(CSOL5H.NMASPE(1, 1), 0);
}

}  // namespace
