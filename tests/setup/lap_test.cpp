// The key-variable set-up on a small water + sodium chloride model written by the model-file
// writer and read by READDB: the special-variable locator LAP6, the key-variable table LAP17
// and the fix/free codes of LAP21, and the count of unknowns against algebraic equations.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;

// The variables of the test model, in variable-number order. Species 1..7 are H2O, H2OVAP,
// HION, OHION, NAION, CLION, NACLAQ; the inflows H2OIN, NACLIN.
const std::vector<std::string> kVariables = {
    "T",      "PT",      "LPT",     "V",      "PH",        "ENTHALPY", "FENTHY",  "LIQMOL",
    "I",      "VOL",     "FRAC",    "QTFR",   "LH2O",      "LYH2O",    "LHION",   "LOHION",
    "LNAION", "LCLION",  "LNACLAQ", "H2OIN",  "NACLIN",    "FH2OY",    "FNACLY",  "KH2OVAP",
    "KH2O",   "KNACLAQ", "H2O",     "ZCOMP",  "EXCESSYM2", "EXCESS2",  "LATMOL3", "LATMOL40",
    "D_NAION", "ENDIN",  "AH2O",    "LXH2OO", "LXNACLAQO", "LXNAIONO"};

// The model: the writer's water + sodium chloride model with the variables above, every
// variable marked fixed in the file, and `algebraic` equations of type 1 (the others type 2).
tools::ModelSpec model(int algebraic, int defines = 3) {
  tools::ModelSpec m = tools::water_nacl();
  tools::EquationSystem& q = m.equations;
  q.variables = kVariables;
  q.kv.assign(kVariables.size(), {2, 0});
  q.ke.clear();
  for (int e = 0; e < algebraic; ++e) q.ke.push_back({1, 0, 0});
  for (int e = 0; e < defines; ++e) q.ke.push_back({2, 0, 0});
  return m;
}

int var(const std::string& name) {
  const int v = elec::LOOKUPNAMEV(name);
  EXPECT_GT(v, 0) << name;
  return v;
}
int code(const std::string& name) { return CSOL3L.KV(5, var(name)); }

class KeyVariables : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_engine_storage(); }
  void TearDown() override { data::fresh_state(); }
  void load(const tools::ModelSpec& m) { ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure(); }
  fixture::TempDir dir;
};

TEST_F(KeyVariables, LocatorFindsSlotsInflowsAndSpeciesVariables) {
  load(model(0));
  elec::LAP6();
  const auto& s = CSETUP;
  EXPECT_EQ(s.NTPTR, var("T"));
  EXPECT_EQ(s.NPTPTR, var("PT"));
  EXPECT_EQ(s.NLPTPT, var("LPT"));
  EXPECT_EQ(s.NVPTR, var("V"));
  EXPECT_EQ(s.NLIQPT, var("LIQMOL"));
  EXPECT_EQ(s.NH2PTR, var("H2O"));
  EXPECT_EQ(s.NZCPT, var("ZCOMP"));
  EXPECT_EQ(s.NQTPTR, var("QTFR"));
  EXPECT_EQ(s.NTOPT, 0);   // no "TOTO"
  EXPECT_EQ(s.NDLPTR, 0);  // no "DENLIQ"
  // Inflow variables go to NINPTR, not to the keywords; "ENDIN" is no input species and is
  // tested against the keywords (it matches none).
  EXPECT_EQ(CSOL5B.NINPTR(1), var("H2OIN"));
  EXPECT_EQ(CSOL5B.NINPTR(2), var("NACLIN"));
  // Prefix keywords: EXCESSYM2 fills the slot, EXCESS2 nothing; LATMOL3 its entry, and
  // LATMOL40 (outside the table) none.
  EXPECT_EQ(s.NEXYPT, var("EXCESSYM2"));
  EXPECT_EQ(s.NEXCPT, 0);
  EXPECT_EQ(s.LATMPT(3), var("LATMOL3"));
  for (int n : {1, 2, 4, 26}) EXPECT_EQ(s.LATMPT(n), 0) << n;
  // Equilibrium constants, the water-vaporisation reaction.
  EXPECT_EQ(CSOL5P.NKVLOC(1), var("KH2OVAP"));
  EXPECT_EQ(CSOL5P.NKVLOC(3), var("KNACLAQ"));
  EXPECT_EQ(s.NKWVPT, 1);
  // Species classes and variables.
  const int nvtyp[] = {6, 2, 1, 1, 1, 1, 1};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(CSOL5D.NVTYP(i), nvtyp[i - 1]) << i;
  EXPECT_EQ(CSOL5D.NVLOC(1), var("H2O"));
  EXPECT_EQ(CSOL5D.NALOC(1), var("LH2O"));
  EXPECT_EQ(CSOL5D.NVLOC(2), 0);  // no "YH2O"
  EXPECT_EQ(CSOL5D.NALOC(2), var("LYH2O"));
  EXPECT_EQ(CSOL5D.NALOC(5), var("LNAION"));
  EXPECT_EQ(CSOL5D.NVLOC(5), 0);
  EXPECT_EQ(CSOL5B.NYINPT(1), 2);  // H2OIN -> H2OVAP
  EXPECT_EQ(CSOL5B.NYINPT(2), 0);
  EXPECT_EQ(s.NDFLOC(5), var("D_NAION"));
  EXPECT_EQ(s.NDFLOC(6), 0);
}

TEST_F(KeyVariables, BlankReactionNamesGiveRunningDummyNamesThatLookupsFind) {
  load(model(0));
  // Reactions 2 and 3 lose their names; their constant variables are renamed DUMMY1, DUMMY2.
  const int kh2o = var("KH2O"), knacl = var("KNACLAQ");
  CSOL2J.AKNAME(2) = "";
  CSOL2J.AKNAME(3) = "";
  elec::LAP6();
  EXPECT_EQ(CSOL3B.NAMEV(kh2o), "DUMMY1");
  EXPECT_EQ(CSOL3B.NAMEV(knacl), "DUMMY2");
  EXPECT_EQ(elec::LOOKUPNAMEV("DUMMY2"), knacl);
  EXPECT_EQ(elec::LOOKUPNAMEV("KH2O"), 0);
  EXPECT_EQ(CSOL5P.NKVLOC(2), kh2o);
  EXPECT_EQ(CSETUP.NKWVPT, 1);
}

TEST_F(KeyVariables, HydratesAndSolidsOfOneSaltShareAGroup) {
  load(model(0));
  // Two more species: the anhydrous salt and its dihydrate (material codes 1 H, 8 O, 11 Na,
  // 17 Cl), and a third solid of another composition.
  auto& a = CSOL2A;
  a.NU = 10;
  CSOL2J.VNAME(8) = "NACLPPT";
  CSOL2J.VNAME(9) = "NACL.2H2O";
  CSOL2J.VNAME(10) = "NA2OPPT";
  CSOL2E.IPPT(8) = 5;
  CSOL2E.IDOT(9) = 5;
  CSOL2E.IPPT(10) = 5;
  const std::vector<std::vector<std::pair<int, double>>> comp = {
      {{11, 1.0}, {17, 1.0}}, {{17, 1.0}, {11, 1.0}, {1, 4.0}, {8, 2.0}}, {{11, 2.0}, {8, 1.0}}};
  for (int s = 8; s <= 10; ++s) {
    for (int k = 1; k <= 10; ++k) a.NCOMP(k, s) = 0;
    int k = 1;
    for (auto [c, x] : comp[static_cast<std::size_t>(s - 8)]) {
      a.NCOMP(k, s) = c;
      a.CROMP(k, s) = x;
      ++k;
    }
  }
  a.MBCH = 1;
  a.MBCO = 8;
  elec::LAP6();
  EXPECT_DOUBLE_EQ(CSOL5H.HYDRA(9), 2.0);
  EXPECT_EQ(CSETUP.NGRPS, 1);
  EXPECT_EQ(CSOL5H.NPRE(8), 1);
  EXPECT_EQ(CSOL5H.NPRE(9), 1);
  EXPECT_EQ(CSOL5H.NPRE(10), 0);
  int n = 0;
  std::array<int, 10> codes{};
  std::array<double, 10> coefs{};
  elec::CORDDR(9, n, codes, coefs);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(codes[0], 11);
  EXPECT_EQ(codes[1], 17);
}

TEST_F(KeyVariables, HydrationNumberFromTheName) {
  load(model(0));
  CSOL2A.NU = 8;
  const std::pair<const char*, double> cases[] = {
      {"CASO4.2H2O", 2.0}, {"CASO4.H2O", 1.0}, {"CASO4.0.5H2O", 0.5}, {"NA2SO4.10H2O", 10.0}};
  for (const auto& [name, hydra] : cases) {
    CSOL2J.VNAME(8) = name;
    CSOL2E.IDOT(8) = static_cast<int>(base::index(name, "."));
    elec::LAP6();
    EXPECT_DOUBLE_EQ(CSOL5H.HYDRA(8), hydra) << name;
  }
}

TEST_F(KeyVariables, SurfaceSiteVariablesByNumber) {
  tools::ModelSpec m = model(0);
  m.surface_present = true;
  m.surface.isite = {7, 123};
  m.surface.sitpar.assign(10, 1.0);
  for (const char* v : {"SURCMPOT7", "SURCMCHG7", "SURCMCOUL7", "SURCMPOT123", "SURCMCHGD123"}) {
    m.equations.variables.push_back(v);
    m.equations.kv.push_back({2, 0});
  }
  load(m);
  elec::LAP6();
  const auto& s = CSETUP;
  EXPECT_EQ(s.NSCPOT(1), var("SURCMPOT7"));
  EXPECT_EQ(s.NSCCHG(1), var("SURCMCHG7"));
  EXPECT_EQ(s.NSCCOU(1), var("SURCMCOUL7"));
  EXPECT_EQ(s.NSCPOT(2), var("SURCMPOT123"));
  EXPECT_EQ(s.NSCCHG(2), 0);
  EXPECT_EQ(s.NSCCGD(2), var("SURCMCHGD123"));
  EXPECT_EQ(s.NSCPTO(1), 0);
}

TEST(NameHelpers, StemEndsAtTheClassEnding) {
  struct Case {
    std::string name;
    int i1, i2;
    std::string stem;
  };
  const Case cases[] = {{"CO2VAP", 1, 16, "CO2"},      {"NACLAQ", 1, 16, "NACL"},
                        {"NAION", 1, 16, "NA"},        {"CASO4.2H2O", 1, 16, "CASO4"},
                        {"H2O", 1, 3, "H2O"},          {"NACLIN", 2, 16, "ACL"},
                        {"CAXXLT", 1, 16, "CA"}};  // the two characters before "LT" are cut too
  for (const Case& c : cases) {
    std::array<char, 16> dest{};
    dest.fill(' ');
    int pos = 1;
    elec::MOVEX(dest, pos, base::C16(c.name).view(), c.i1, c.i2);
    EXPECT_EQ(std::string(dest.data(), static_cast<std::size_t>(pos - 1)), c.stem) << c.name;
  }
}

// The code of each key variable after LAP21, by calculation type and inflow code.
struct Codes {
  int iflash, ivolum;
  std::map<std::string, int> expect;  // 1 unknown, 2 fixed
};

TEST_F(KeyVariables, CodesByCalculationTypeAndInflowCode) {
  load(model(0));
  elec::LAP6();
  elec::LAP17();
  CTRA2A.FIXVAR = 4.5;
  CSOL3H.FIXVAL(var("V")) = 0.25;
  const Codes table[] = {
      {0, 1, {{"T", 2}, {"PT", 2}, {"V", 1}, {"PH", 1}, {"ENTHALPY", 1}, {"FENTHY", 1}, {"LIQMOL", 1},
              {"VOL", 1}, {"FRAC", 2}, {"QTFR", 2}}},
      {1, 1, {{"T", 2}, {"PT", 1}, {"V", 2}, {"PH", 1}}},
      {2, 1, {{"T", 1}, {"PT", 2}, {"V", 2}}},
      {3, 1, {{"T", 2}, {"PT", 1}, {"PH", 2}, {"V", 1}}},
      {4, 1, {{"T", 1}, {"PT", 2}, {"PH", 2}}},
      {5, 1, {{"PT", 1}, {"FENTHY", 2}}},
      {6, 1, {{"T", 1}, {"FENTHY", 2}}},
      {7, 1, {{"PT", 1}, {"LIQMOL", 2}}},
      {8, 1, {{"T", 1}, {"PT", 2}, {"LIQMOL", 2}}},
      {9, 2, {{"T", 1}, {"PT", 1}, {"VOL", 2}, {"ENTHALPY", 2}}},
      {12, 1, {{"PT", 1}, {"V", 2}}},   // codes above 9 as code 1
      {-3, 1, {{"PT", 1}, {"V", 2}}},   // negative codes as code 1
      {0, 0, {{"VOL", 2}, {"FRAC", 1}}},
      {0, 8, {{"VOL", 2}, {"FRAC", 1}}},
      {0, 6, {{"VOL", 1}, {"FRAC", 1}, {"PH", 2}}},
      {0, 7, {{"VOL", 1}, {"FRAC", 1}}},
  };
  for (const Codes& c : table) {
    for (int i = 1; i <= CSOL3L.N(1); ++i) CSOL3L.KV(5, i) = 2;
    CTRA2A.IFLASH = c.iflash;
    CTRA2A.IVOLUM = c.ivolum;
    CSETUP.VAPOR = 0.0;
    CSETUP.VELIM = 1.0;
    double target = -1.0;
    elec::LAP21(target);
    for (const auto& [name, want] : c.expect)
      EXPECT_EQ(code(name), want) << "IFLASH " << c.iflash << " IVOLUM " << c.ivolum << ": " << name;
    // Every species variable is an unknown.
    for (const char* s : {"LH2O", "LYH2O", "LHION", "LOHION", "LNAION", "LCLION", "LNACLAQ"})
      EXPECT_EQ(code(s), 1) << c.iflash << " " << s;
    const bool ph_target = c.iflash == 3 || c.iflash == 4 || c.ivolum == 6;
    EXPECT_EQ(target, ph_target ? 4.5 : -1.0) << c.iflash;
    const bool vapour = c.iflash == 1 || c.iflash == 2 || c.iflash == 12 || c.iflash == -3;
    EXPECT_EQ(CSETUP.VAPOR, vapour ? 0.25 : 0.0) << c.iflash;
    EXPECT_EQ(CSETUP.VELIM, vapour ? 0.0 : 1.0) << c.iflash;
  }
}

TEST_F(KeyVariables, HeldVolumeGivenSpeciesExchangeListAndHeatTransfer) {
  load(model(0));
  elec::LAP6();
  elec::LAP17();
  double target = 0.0;
  // Inflow code 1 leaves a held "VOL" (and "FRAC") as they are.
  CSOL3H.NFIX(var("VOL")) = 1;
  CSOL3L.KV(5, var("VOL")) = 2;
  CSOL3L.KV(5, var("FRAC")) = 1;
  CTRA2A.IVOLUM = 1;
  elec::LAP21(target);
  EXPECT_EQ(code("VOL"), 2);
  EXPECT_EQ(code("FRAC"), 1);
  // Inflow code 7: the amount of species NFIXVA is given; NFIXVA 0 fixes none.
  CTRA2A.IVOLUM = 7;
  CTRA2A.NFIXVA = 5;
  elec::LAP21(target);
  EXPECT_EQ(code("LNAION"), 2);
  EXPECT_EQ(code("LCLION"), 1);
  CTRA2A.NFIXVA = 0;
  elec::LAP21(target);
  EXPECT_EQ(code("LNAION"), 1);
  // Code 99: only the pairs of the list change, beyond the base setting.
  CTRA2A.IFLASH = 99;
  CSETUP.NXCHG = 1;
  CSETUP.IXCFIX(1) = var("ENTHALPY");
  CSETUP.IXCFRE(1) = var("T");
  elec::LAP21(target);
  EXPECT_EQ(code("ENTHALPY"), 2);
  EXPECT_EQ(code("T"), 1);
  EXPECT_EQ(code("PT"), 2);
  EXPECT_EQ(code("V"), 1);
  // The heat-transfer switch frees "QTFR" and holds "T".
  CTRA2A.IFLASH = 2;
  CSETUP.NQTFSW = 1;
  elec::LAP21(target);
  EXPECT_EQ(code("QTFR"), 1);
  EXPECT_EQ(code("T"), 2);
}

TEST_F(KeyVariables, ChangedInflowCodeAsksForAFullLayout) {
  load(model(0));
  elec::LAP6();
  elec::LAP17();
  double target = 0.0;
  CTRA2A.IVOLUM = 1;
  elec::LAP21(target);
  CSETUP.ISETU = 1;
  elec::LAP21(target);
  EXPECT_EQ(CSETUP.ISETU, 1);
  CTRA2A.IVOLUM = 2;
  elec::LAP21(target);
  EXPECT_EQ(CSETUP.ISETU, 0);
  CSETUP.ISETU = 1;
  CSETUP.NQTFSW = 1;
  elec::LAP21(target);
  EXPECT_EQ(CSETUP.ISETU, 0);
}

TEST_F(KeyVariables, KeyTableHoldsSpecialUnknownsInflowsAndSpecies) {
  load(model(0));
  const auto& s = CSETUP;
  auto& nivt = CTRA2A.NIVT;
  CSOL3E.VARVAL(var("QTFR")) = 5.0;
  const int sentinel = 77;
  nivt(26) = sentinel;
  nivt(350 + 300 + 1) = sentinel;  // second-liquid place of water at the default maxima
  elec::LAP17();
  EXPECT_EQ(s.NIVTL, 350);
  EXPECT_EQ(s.NIVTO, 650);
  EXPECT_EQ(s.NIVTX, 950);
  EXPECT_EQ(s.NIVTY, 1250);
  EXPECT_EQ(s.NIVTZ, 1550);
  EXPECT_EQ(nivt(1), var("T"));
  EXPECT_EQ(nivt(2), 0);  // no "Z"
  EXPECT_EQ(nivt(4), var("V"));
  EXPECT_EQ(nivt(13), var("AH2O"));
  EXPECT_EQ(nivt(18), var("QTFR"));
  EXPECT_EQ(nivt(26), sentinel);  // blank places are never written
  EXPECT_EQ(nivt(31), var("LIQMOL"));
  EXPECT_EQ(CSOL3E.VARVAL(var("QTFR")), 0.0);
  EXPECT_EQ(nivt(51), var("H2OIN"));
  EXPECT_EQ(nivt(52), var("NACLIN"));
  EXPECT_EQ(nivt(s.NIVTX + 1), 0);  // no "FH2OX"
  EXPECT_EQ(nivt(s.NIVTY + 1), var("FH2OY"));
  EXPECT_EQ(nivt(s.NIVTY + 2), var("FNACLY"));
  EXPECT_EQ(nivt(s.NIVTL + 1), -var("LH2O"));
  EXPECT_EQ(nivt(s.NIVTL + 2), -var("LYH2O"));
  EXPECT_EQ(nivt(s.NIVTL + 5), -var("LNAION"));
  EXPECT_EQ(nivt(s.NIVTL + 7), -var("LNACLAQ"));
  EXPECT_EQ(nivt(s.NIVTO + 1), sentinel);  // second liquid off: its block is not written
  // Second liquid on: water's and the neutral's second-liquid variables; ions only under the
  // mixed-solvent framework.
  CUNTHM.MTWO = 1;
  CSOL127.MSESW = 0;
  elec::LAP17();
  EXPECT_EQ(nivt(s.NIVTO + 1), -var("LXH2OO"));
  EXPECT_EQ(nivt(s.NIVTO + 7), -var("LXNACLAQO"));
  EXPECT_EQ(nivt(s.NIVTO + 5), 0);
  CSOL127.MSESW = 1;
  elec::LAP17();
  EXPECT_EQ(nivt(s.NIVTO + 5), -var("LXNAIONO"));
  EXPECT_EQ(nivt(s.NIVTO + 7), -var("LXNACLAQO"));
}

TEST_F(KeyVariables, MissingVariablesAreSkipped) {
  // A model without "T", "V", "LIQMOL", "VOL", "QTFR" and the variable of NACLAQ.
  tools::ModelSpec m = model(0);
  std::vector<std::string> kept;
  for (const std::string& v : kVariables)
    if (v != "T" && v != "V" && v != "LIQMOL" && v != "VOL" && v != "QTFR" && v != "LNACLAQ") kept.push_back(v);
  m.equations.variables = kept;
  m.equations.kv.assign(kept.size(), {2, 0});
  load(m);
  elec::LAP6();
  elec::LAP17();
  EXPECT_EQ(CSETUP.NVPTR, 0);
  EXPECT_EQ(CSETUP.NTPTR, 0);
  EXPECT_EQ(CSETUP.NLIQPT, 0);
  for (int k : {1, 4, 10, 18, 31}) EXPECT_EQ(CTRA2A.NIVT(k), 0) << k;
  EXPECT_EQ(CTRA2A.NIVT(CSETUP.NIVTL + 7), 0);
  CSETUP.VAPOR = 3.0;
  CSETUP.VELIM = 1.0;
  CTRA2A.NFIXVA = 7;
  for (const auto& [iflash, ivolum] : std::initializer_list<std::pair<int, int>>{{1, 1}, {2, 7}, {7, 0}, {8, 1}, {9, 6}}) {
    for (int i = 1; i <= CSOL3L.N(1); ++i) CSOL3L.KV(5, i) = 2;
    CTRA2A.IFLASH = iflash;
    CTRA2A.IVOLUM = ivolum;
    double target = 0.0;
    elec::LAP21(target);
    // The vapour amount is not taken from a variable the model lacks.
    EXPECT_EQ(CSETUP.VAPOR, 3.0);
    EXPECT_EQ(CSETUP.VELIM, 1.0);
    EXPECT_EQ(code("PT"), iflash == 1 || iflash == 7 || iflash == 9 ? 1 : 2) << iflash;
    EXPECT_EQ(code("LNAION"), 1);
  }
  // Unknowns at IFLASH 0 / IVOLUM 1: PH, ENTHALPY, FENTHY and 6 species variables.
  EXPECT_EQ(setup::count_free_unknowns(0, 1).unknowns, 9);
}

TEST_F(KeyVariables, KeyTableTooSmallForTheMaximaStops) {
  load(model(0));
  CTRA2A.NIVT.reset();
  CTRA2A.NIVT.allocate(100);
  EXPECT_THROW(elec::LAP17(), base::FatalStop);
}

TEST_F(KeyVariables, CountOfUnknownsAgainstAlgebraicEquations) {
  // Unknowns at IFLASH 0 / IVOLUM 1: PH, ENTHALPY, FENTHY, LIQMOL, V, VOL and the 7 species
  // variables: 13. At IFLASH 1, V is given and PT computed: 13 again.
  load(model(13));
  const int before = CSOL3L.KV(5, var("PH"));
  for (int iflash : {0, 1}) {
    const setup::UnknownCount n = setup::count_free_unknowns(iflash, 1);
    EXPECT_EQ(n.unknowns, 13) << iflash;
    EXPECT_EQ(n.algebraic, 13) << iflash;
  }
  // The model keeps its codes as read.
  EXPECT_EQ(CSOL3L.KV(5, var("PH")), before);
  EXPECT_EQ(CTRA2A.IFLASH, 0);
  // Code 4 gives the pH and computes T: still 13. Code 9 at inflow code 2 (VOL left as the
  // file has it, fixed) gives ENTHALPY and computes T and PT: 13 as well. Inflow code 0 holds
  // VOL and frees FRAC: 13; inflow code 6 gives the pH and frees FRAC besides VOL: 13.
  EXPECT_EQ(setup::count_free_unknowns(4, 1).unknowns, 13);
  EXPECT_EQ(setup::count_free_unknowns(9, 2).unknowns, 13);
  EXPECT_EQ(setup::count_free_unknowns(0, 0).unknowns, 13);
  EXPECT_EQ(setup::count_free_unknowns(0, 6).unknowns, 13);
  // Inflow code 7 with a given species amount: one unknown fewer.
  CTRA2A.NFIXVA = 3;
  EXPECT_EQ(setup::count_free_unknowns(0, 7).unknowns, 13);
  CTRA2A.NFIXVA = 0;
  EXPECT_EQ(setup::count_free_unknowns(0, 7).unknowns, 14);
}

TEST(UnknownCount, ModelReadWithoutTheEngineStorageStops) {
  data::fresh_state();
  fixture::allocate_model_storage();
  CSERVS.ICMODE = 8;
  fixture::TempDir dir;
  ASSERT_EQ(fixture::read_spec(dir, model(13)), 0) << modelfile::read_failure();
  EXPECT_THROW(setup::count_free_unknowns(0, 1), base::FatalStop);
  data::fresh_state();
}

TEST_F(KeyVariables, CountSeesAMissingEquation) {
  load(model(12));
  const setup::UnknownCount n = setup::count_free_unknowns(0, 1);
  EXPECT_EQ(n.unknowns, 13);
  EXPECT_EQ(n.algebraic, 12);
}

}  // namespace
