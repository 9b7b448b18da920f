// The small steps around the initial estimate on the shipped water + sodium chloride model:
// the fix/free table of FIXFRE, LAP18, LAP19, LAP3, LAP12, LAP9, CPXSET2 and the adjustment
// steps LAP23, LAP13, LAP20 (over a trial-precipitate double), LAP22.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/surface_tables.hpp"
#include "services/names.hpp"
#include "setup/estimate_doubles.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

class Steps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    CSOL127.MSESW = 0;
    doubles::reset();
  }
  void TearDown() override {
    doubles::reset();
    data::fresh_state();
  }
  static int sp(const std::string& n) { return elec::LOOKUPVNAME(n); }
  static int var(const std::string& n) { return shipped::var(n); }
  static int material(const std::string& species, int slot) {
    int k = 0;
    elec::MATLOC(CSOL2A.NCOMP(slot, sp(species)), k);
    return k;
  }
  // Material positions of sodium and chlorine (NACLAQ's two codes).
  static int na() { return material("NACLAQ", 1); }
  static int cl() { return material("NACLAQ", 2); }
  // No precipitate, no vapour; 1.5 sodium and 3 chlorine in the inflows (every other material
  // plentiful) for an estimate of 1 kg of water with 1, 2 and 2 molal NAION, CLION, NACLAQ.
  static void over_used_sodium_and_chlorine() {
    CTRA2A.PPTVAL.fill(0.0);
    CSETUP.VAPOR = 0.0;
    for (int k = 1; k <= CSOLRD.NMATL; ++k) CSOL5H.SUMSPE(k) = 1e6;
    CSOL5H.SUMSPE(na()) = 1.5;
    CSOL5H.SUMSPE(cl()) = 3.0;
    auto& b = CSOL3E.BSTVAL;
    b.fill(0.0);
    b(1) = 55.508250191225926;  // 1 kg of water: molalities are amounts
    b(sp("NAION")) = 1.0;
    b(sp("CLION")) = 2.0;
    b(sp("NACLAQ")) = 2.0;
  }
};

// ---------------------------------------------------------------------------------------------
// FIXFRE

struct FixFreeCase {
  int iflash;
  int mode;                           // engine call mode
  std::map<std::string, int> fixed;   // name -> 1 fixed, 0 free
};

TEST_F(Steps, FixFreeTableOfTheCalculationTypes) {
  elec::LAP6();
  elec::LAP17();
  const std::map<std::string, int> base = {{"T", 1}, {"PT", 1}, {"V", 0}, {"PH", 0}, {"ENTHALPY", 0}, {"FENTHY", 0}};
  const auto with = [&](std::map<std::string, int> extra) {
    std::map<std::string, int> m = base;
    for (const auto& [k, v] : extra) m[k] = v;
    return m;
  };
  const std::map<std::string, int> code1 = with({{"V", 1}, {"PT", 0}});
  std::vector<FixFreeCase> cases = {
      {0, 8, base},
      {1, 8, code1},
      {2, 8, with({{"V", 1}, {"T", 0}})},
      {3, 8, with({{"PH", 1}, {"PT", 0}})},
      {4, 8, with({{"PH", 1}, {"T", 0}})},
      {5, 8, with({{"FENTHY", 1}, {"PT", 0}})},
      {6, 8, with({{"FENTHY", 1}, {"T", 0}})},
      {7, 8, with({{"LIQMOL", 1}, {"PT", 0}})},
      {8, 8, with({{"LIQMOL", 1}, {"T", 0}})},
      {9, 8, with({{"VOL", 1}, {"ENTHALPY", 1}, {"T", 0}, {"PT", 0}})},
      {7, 4, base},
      {8, 4, base},
      {9, 4, base},
      {-3, 8, code1},
      {99, 8, base},  // empty exchange list
  };
  for (int code = 10; code <= 15; ++code) cases.push_back({code, 8, code1});
  for (const auto& c : cases) {
    SCOPED_TRACE("IFLASH " + std::to_string(c.iflash) + " mode " + std::to_string(c.mode));
    // Every flag starts at a value FIXFRE never writes, so that untouched entries show.
    for (int v = 1; v <= CSOL3L.N(1); ++v) CSOL3H.NFIX(v) = CSOL3H.NFREE(v) = 7;
    CTRA2A.IFLASH = c.iflash;
    CSERVS.ICMODE = c.mode;
    CSETUP.NXCHG = 0;
    elec::FIXFRE();
    for (const auto& [name, fixed] : c.fixed) {
      EXPECT_EQ(CSOL3H.NFIX(var(name)), fixed) << name;
      EXPECT_EQ(CSOL3H.NFREE(var(name)), 1 - fixed) << name;
    }
    // LIQMOL and VOL are written only by the codes that name them.
    if (!c.fixed.count("LIQMOL")) EXPECT_EQ(CSOL3H.NFIX(var("LIQMOL")), 7);
    if (!c.fixed.count("VOL")) EXPECT_EQ(CSOL3H.NFIX(var("VOL")), 7);
    EXPECT_EQ(CSOL3H.NFIX(var("I")), 7);
  }
}

TEST_F(Steps, FixFreeCode99AppliesThePairsInOrder) {
  elec::LAP6();
  elec::LAP17();
  CTRA2A.IFLASH = 99;
  CSERVS.ICMODE = 8;
  // Enthalpy fixed and temperature freed; then "V" fixed and "PH" fixed, "V" freed again.
  CSETUP.NXCHG = 3;
  CSETUP.IXCFIX(1) = var("ENTHALPY");
  CSETUP.IXCFRE(1) = var("T");
  CSETUP.IXCFIX(2) = var("V");
  CSETUP.IXCFRE(2) = var("LIQMOL");
  CSETUP.IXCFIX(3) = var("PH");
  CSETUP.IXCFRE(3) = var("V");
  elec::FIXFRE();
  EXPECT_EQ(CSOL3H.NFIX(var("ENTHALPY")), 1);
  EXPECT_EQ(CSOL3H.NFIX(var("T")), 0);
  EXPECT_EQ(CSOL3H.NFIX(var("PT")), 1);
  EXPECT_EQ(CSOL3H.NFIX(var("V")), 0);  // the later write holds
  EXPECT_EQ(CSOL3H.NFREE(var("V")), 1);
  EXPECT_EQ(CSOL3H.NFIX(var("PH")), 1);
  EXPECT_EQ(CSOL3H.NFREE(var("LIQMOL")), 1);
}

// ---------------------------------------------------------------------------------------------
// 9.110 steps

TEST_F(Steps, SavedValuesDroppedWhenAPresentMaterialHasNoCarrier) {
  CSOL3E.VALI(1) = 55.5;
  CSOL3E.VALI(2) = 1.0;
  elec::LAP1();
  CTRA2A.NINIT = 1;
  // Sodium present, but no species with a positive saved amount holds it.
  CTRA2A.BSTSAV(sp("H2O")) = 55.5;
  CTRA2A.BSTSAV(sp("CLION")) = 1.0;
  elec::LAP18();
  EXPECT_EQ(CTRA2A.NINIT, 0);
  EXPECT_EQ(CTRA2A.BSTSAV(sp("CLION")), 1.0);
  // All carried: saved amounts with an absent material go, the others stay.
  CTRA2A.NINIT = 1;
  CTRA2A.BSTSAV(sp("NAION")) = 1.0;
  CTRA2A.BSTSAV(sp("NACLAQ")) = 0.5;
  CSOL5H.MATPRS(cl()) = 0;
  CTRA2A.BSTSAV(sp("CLION")) = 0.0;  // so that chlorine's absence does not stop the check
  elec::LAP18();
  EXPECT_EQ(CTRA2A.NINIT, 1);
  EXPECT_EQ(CTRA2A.BSTSAV(sp("NACLAQ")), 0.0);
  EXPECT_EQ(CTRA2A.BSTSAV(sp("NAION")), 1.0);
  EXPECT_EQ(CTRA2A.BSTSAV(sp("H2O")), 55.5);
}

TEST_F(Steps, TrialPrecipitateCappedByItsMaterial) {
  const int nacl = elec::LOOKUPSPNAME("NACLIN");
  CSOL5H.MATPRS(na()) = 1;
  CSOL5H.MATPRS(cl()) = 1;
  CSOL5H.SUMSPE(na()) = 4.0;
  CSOL5H.SUMSPE(cl()) = 100.0;
  for (int j = 1; j <= 10; ++j)
    if (CSOL2A.NICOMP(j, nacl) == CSOL5H.MATYP(na())) CSOL2A.CIROMP(j, nacl) = 2.0;
  CTRA2A.PPTVAL(nacl) = 5.0;
  elec::LAP19();
  EXPECT_DOUBLE_EQ(CTRA2A.PPTVAL(nacl), 0.2);
  // An absent material drops the precipitate.
  CTRA2A.PPTVAL(nacl) = 0.1;
  CSOL5H.MATPRS(cl()) = 0;
  elec::LAP19();
  EXPECT_EQ(CTRA2A.PPTVAL(nacl), 0.0);
}

TEST_F(Steps, BoundedVariableBecomesItsMaterial) {
  const int nacl = sp("NACLAQ");
  CSOL2A.MBCH = 1;
  CSOL2A.MBCO = 8;
  for (int j = 1; j <= 10; ++j) CSOL2A.NCOMP(j, nacl) = 0;
  CSOL2A.NCOMP(1, nacl) = 1;
  CSOL2A.NCOMP(2, nacl) = 8;
  CSOL2A.NCOMP(3, nacl) = 11;
  CENGIN.IVAPSV = 1;
  CENGIN.IBNDMK = var("NACLAQ");
  elec::LAP3();
  EXPECT_EQ(CENGIN.IBNDMK, 11);
  CENGIN.IBNDMK = var("PH");  // no species name
  elec::LAP3();
  EXPECT_EQ(CENGIN.IBNDMK, 0);
  CENGIN.IVAPSV = 0;  // not a retry: the mark stays
  CENGIN.IBNDMK = var("NACLAQ");
  elec::LAP3();
  EXPECT_EQ(CENGIN.IBNDMK, var("NACLAQ"));
}

TEST_F(Steps, SecondLiquidStartAmountsOfNeutralSpecies) {
  const int nacl = elec::LOOKUPSPNAME("NACLIN");
  // The set-up's arrays outlive a fresh state (the routine that uses one creates it): made anew
  // here at this model's size, whatever an earlier set-up in the process left.
  CENGIN.ORGINI.reset();
  CENGIN.ORGINI.allocate(PROBQO.MAXINP);
  CENGIN.TWOLIQ = 1;
  CENGIN.LQ2STA = 0.0;
  CSOL5H.IELIM(sp("NACLAQ")) = 1;
  CENGIN.ORGTOT = 2.0;
  CSOL3E.VALI(nacl) = 0.01;
  elec::LAP12();
  EXPECT_DOUBLE_EQ(CENGIN.ORGINI(nacl), 1e-7);  // min(2e-6, 1e-7)
  EXPECT_EQ(CENGIN.ORGINI(1), 0.0);             // water has no neutral aqueous twin
  CENGIN.ORGINI(nacl) = 0.0;
  CENGIN.ORGTOT = 0.0;
  CSOL3E.VALI(nacl) = 0.0;
  elec::LAP12();
  EXPECT_DOUBLE_EQ(CENGIN.ORGINI(nacl), 1e-7);
  CENGIN.ORGINI(nacl) = 0.3;  // a set amount stays
  elec::LAP12();
  EXPECT_EQ(CENGIN.ORGINI(nacl), 0.3);
}

TEST_F(Steps, SpeciesVariablesAfterElimination) {
  elec::LAP6();
  // Value positions for the variables of the test.
  for (int v = 1; v <= CSOL3L.N(1); ++v) CSOL3L.KV(8, v) = v;
  const int na_ = sp("NAION"), cl_ = sp("CLION"), aq = sp("NACLAQ"), h = sp("HION");
  ASSERT_GT(CSOL5D.NVTYP(na_), 0);
  CSOL5H.IELIM.fill(1);
  CSOL5H.IELIM(aq) = 0;
  elec::vars::set(CSOL5D.NALOC(aq), -2.0);
  elec::vars::set(CSOL5D.NALOC(na_), -300.0);
  elec::vars::set(CSOL5D.NALOC(cl_), -299.5);
  elec::vars::set(CSOL5D.NALOC(h), -298.5);
  elec::LAP9();
  EXPECT_EQ(elec::vars::value(CSOL5D.NALOC(aq)), -300.0);
  EXPECT_EQ(elec::vars::value(CSOL5D.NALOC(na_)), -16.0);
  EXPECT_EQ(elec::vars::value(CSOL5D.NALOC(cl_)), -16.0);
  EXPECT_EQ(elec::vars::value(CSOL5D.NALOC(h)), -298.5);
}

TEST_F(Steps, SurfaceSiteParametersIntoTheirVariables) {
  auto& items = modelfile::control_block().item;
  items[44] = 1;
  items[70] = 3;
  PROBQO.MAXSCX = 4;
  data::recreate_block("CSOL109");
  modelfile::SurfaceTables sf;
  sf.ISITE(1) = 7;
  sf.ISITE(2) = 42;
  sf.ISITE(3) = 123;
  sf.SITPAR.reset();
  sf.SITPAR.allocate(5, 3);
  for (int k = 1; k <= 3; ++k)
    for (int t = 1; t <= 5; ++t) sf.SITPAR(t, k) = 100.0 * k + (t - 1);
  // Twelve variables renamed to the site parameters, each starting at -1.
  const char* stems[] = {"SURCSSA", "SURCMW", "SURCC1", "SURCC2"};
  const int sites[] = {7, 42, 123};
  int v = 1;
  for (int k = 0; k < 3; ++k)
    for (int t = 0; t < 4; ++t, ++v) {
      CSOL3B.NAMEV(v) = std::string(stems[t]) + std::to_string(sites[k]);
      CSOL3L.KV(8, v) = v;
      CSOL3L.AV(v) = -1.0;
    }
  elec::INITIALIZENAMEV();
  elec::CPXSET2();
  for (int k = 1; k <= 3; ++k)
    for (int t = 1; t <= 4; ++t) {
      EXPECT_EQ(CSOL109.A29(t, k), 4 * (k - 1) + t);
      EXPECT_EQ(CSOL3L.AV(4 * (k - 1) + t), 100.0 * k + t);
      EXPECT_EQ(sf.SITPAR(t + 1, k), 100.0 * k + t);
    }
  // "SURCSSA 7" with a blank between stem and number is not a site parameter: not loaded.
  CSOL3B.NAMEV(1) = "SURCSSA 7";
  CSOL3L.AV(1) = -1.0;
  elec::CPXSET2();
  EXPECT_EQ(CSOL109.A29(1, 1), 0);
  EXPECT_EQ(CSOL3L.AV(1), -1.0);
  EXPECT_EQ(sf.SITPAR(2, 1), 101.0);
}

// ---------------------------------------------------------------------------------------------
// 9.115 steps

TEST_F(Steps, FloorOfPositiveAmounts) {
  CSOL3E.BSTVAL(1) = 0.0;
  CSOL3E.BSTVAL(2) = 1e-20;
  CSOL3E.BSTVAL(3) = -1.0;
  CSOL3E.BSTVAL(4) = 0.5;
  elec::LAP23();
  EXPECT_EQ(CSOL3E.BSTVAL(1), 0.0);
  EXPECT_EQ(CSOL3E.BSTVAL(2), 1e-15);
  EXPECT_EQ(CSOL3E.BSTVAL(3), -1.0);
  EXPECT_EQ(CSOL3E.BSTVAL(4), 0.5);
}

TEST_F(Steps, UniformVapourStart) {
  CSOL2A.NP = 3;
  for (int s = 2; s <= 4; ++s) CSOL5H.IELIM(s) = 1, CSOL3E.BSTVAL(s) = 0.0;
  elec::LAP13();
  for (int s = 2; s <= 4; ++s) EXPECT_DOUBLE_EQ(CSOL3E.BSTVAL(s), 1.0 / 3.0);
  CSOL3E.BSTVAL(2) = 0.0;
  CSOL3E.BSTVAL(3) = 0.7;
  CSOL3E.BSTVAL(4) = 0.0;
  elec::LAP13();
  EXPECT_EQ(CSOL3E.BSTVAL(2), 0.0);
  EXPECT_EQ(CSOL3E.BSTVAL(3), 0.7);
}

class Precipitates : public Steps {
 protected:
  void SetUp() override {
    Steps::SetUp();
    nacl_in = elec::LOOKUPSPNAME("NACLIN");
    solid = sp("NACLAQ");  // stands for a solid of the salt inflow
    CSOL5H.NSPIN(solid) = nacl_in;
    CSOL5H.SUMSPE(na()) = 1.0;
    CSOL5H.SUMSPE(cl()) = 1.0;
    CTRA2A.NSPPT = 1;
    CTRA2A.NINIT = 0;
    CSETUP.ISETU = 1;
    // The additions of the previous pass, as the set-up's start leaves them (cleared): not an
    // earlier test's.
    CENGIN.PPTOLD.reset();
    doubles::trppt2 = [this] { CSOL48.PPTADD(solid) = next; };
  }
  int nacl_in = 0, solid = 0;
  double next = 0.0;
  int nrev = 0, ifirst = 1;
};

TEST_F(Precipitates, UnchangedAdditionCappedAtNineTenthsOfTheLimitingMaterialThroughDouble) {
  next = 0.5;
  elec::LAP20(nrev, ifirst);
  EXPECT_EQ(doubles::trppt1_calls, 0);  // the layout is not new
  EXPECT_DOUBLE_EQ(CTRA2A.PPTVAL(nacl_in), 0.5);
  EXPECT_EQ(nrev, 1);
  next = 0.52;  // changed by less than 10 %: capped at 0.9 x (1 - 0.5) / 1
  elec::LAP20(nrev, ifirst);
  EXPECT_DOUBLE_EQ(CSOL48.PPTADD(solid), 0.45);
  EXPECT_DOUBLE_EQ(CTRA2A.PPTVAL(nacl_in), 0.95);
  EXPECT_EQ(nrev, 1);
}

TEST_F(Precipitates, ChangedAdditionKeptAndSmallAdditionNotSignificantThroughDouble) {
  next = 0.1;
  elec::LAP20(nrev, ifirst);
  next = 0.2;  // a change of 50 %
  elec::LAP20(nrev, ifirst);
  EXPECT_DOUBLE_EQ(CSOL48.PPTADD(solid), 0.2);
  EXPECT_DOUBLE_EQ(CTRA2A.PPTVAL(nacl_in), 0.3);
  // Below 1 % of the input's precipitate total the addition is not counted.
  CSOL5H.SUMSPE(na()) = CSOL5H.SUMSPE(cl()) = 1000.0;
  CTRA2A.PPTVAL(nacl_in) = 100.0;
  next = 0.5;
  elec::LAP20(nrev, ifirst);
  EXPECT_EQ(nrev, 0);
  EXPECT_DOUBLE_EQ(CTRA2A.PPTVAL(nacl_in), 100.5);
}

TEST_F(Precipitates, FirstPassOfAFreshLayoutSetsUpTheTrialPrecipitatesThroughDouble) {
  CSETUP.ISETU = 0;
  ifirst = 0;
  elec::LAP20(nrev, ifirst);
  EXPECT_EQ(ifirst, 1);
  EXPECT_EQ(doubles::trppt1_calls, 1);
  // On a retry the revision is not made.
  CENGIN.IVAPSV = 1;
  elec::LAP20(nrev, ifirst);
  EXPECT_EQ(doubles::trppt2_calls, 1);
}

TEST_F(Precipitates, UsedUpMaterialAndMissingInputSpeciesDropTheAdditionThroughDouble) {
  CSOL5H.SUMSPE(cl()) = 0.0;
  next = 0.5;
  elec::LAP20(nrev, ifirst);
  EXPECT_EQ(CSOL48.PPTADD(solid), 0.0);
  EXPECT_EQ(nrev, 0);
  // A species without input species cannot hold a precipitate: skipped.
  CSOL5H.SUMSPE(cl()) = 1.0;
  CSOL5H.NSPIN(solid) = 0;
  elec::LAP20(nrev, ifirst);
  EXPECT_EQ(nrev, 0);
  EXPECT_EQ(CTRA2A.PPTVAL(nacl_in), 0.0);
}

TEST_F(Steps, OverUsedMaterialsScaleTheDissolvedSpecies) {
  over_used_sodium_and_chlorine();
  auto& b = CSOL3E.BSTVAL;
  elec::LAP22();
  // Sodium 3 demanded for 1.5: ratio 0.5; chlorine 4 for 3: ratio 0.75; NACLAQ holds both.
  EXPECT_DOUBLE_EQ(b(sp("NAION")), 0.5);
  EXPECT_DOUBLE_EQ(b(sp("CLION")), 1.5);
  EXPECT_DOUBLE_EQ(b(sp("NACLAQ")), 0.75);
  EXPECT_DOUBLE_EQ(b(1), 55.508250191225926);
  // No sodium left: availability f x 1e-7.
  CSOL5H.SUMSPE(na()) = 0.0;
  CSOL5H.SUMSPE(cl()) = 1e6;
  b(sp("NAION")) = 1.0;
  b(sp("NACLAQ")) = 2.0;
  elec::LAP22();
  EXPECT_NEAR(b(sp("NAION")), 1e-7 / 3.0, 1e-20);
}

// A material code that the model's material list does not hold (no material position) is
// passed over: the trial precipitate and the scaled dissolved amounts are those of the two
// listed materials alone.
TEST_F(Precipitates, MaterialCodeWithoutPositionIsPassedOverThroughDouble) {
  constexpr int kUnlisted = 9999;
  int k = 0;
  elec::MATLOC(kUnlisted, k);
  ASSERT_EQ(k, 0);
  const int species[] = {sp("NAION"), sp("CLION"), sp("NACLAQ")};
  // Two passes of trial precipitates (the second one capped), then the dissolved amounts
  // scaled to the materials; what they leave.
  auto run = [&] {
    std::vector<double> out;
    CSOL5H.SUMSPE(na()) = CSOL5H.SUMSPE(cl()) = 1.0;  // as the fixture has them
    CTRA2A.PPTVAL.fill(0.0);
    if (CENGIN.PPTOLD.allocated()) CENGIN.PPTOLD.fill(0.0);
    for (const double add : {0.5, 0.52}) {
      next = add;
      elec::LAP20(nrev, ifirst);
    }
    out.push_back(CSOL48.PPTADD(solid));
    out.push_back(CTRA2A.PPTVAL(nacl_in));
    over_used_sodium_and_chlorine();
    elec::LAP22();
    for (const int s : species) out.push_back(CSOL3E.BSTVAL(s));
    return out;
  };
  const std::vector<double> listed = run();
  EXPECT_DOUBLE_EQ(listed[1], 0.95);  // capped: 0.5 + 0.9 x (1 - 0.5) / 1
  EXPECT_DOUBLE_EQ(listed[2], 0.5);   // sodium 3 demanded for 1.5
  auto& a = CSOL2A;
  ASSERT_LT(a.NICOMP(3, nacl_in), 1);
  ASSERT_LT(a.NCOMP(3, solid), 1);
  a.NICOMP(3, nacl_in) = kUnlisted;
  a.CIROMP(3, nacl_in) = 1.0;
  a.NCOMP(3, solid) = kUnlisted;
  a.CROMP(3, solid) = 1.0;
  EXPECT_EQ(run(), listed);
}

}  // namespace
