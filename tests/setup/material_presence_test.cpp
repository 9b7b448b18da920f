// Material presence and species elimination (LAP1, LAP2, LAP4, LAP5) and the species of each
// reaction equation (QOSET0) on the shipped water + sodium chloride model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/line_capture.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace {

using namespace data;

class Presence : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    const auto models = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR));
    ASSERT_EQ(fixture::read_spec(dir_, tools::build_model(models[0])), 0);
    CSOL127.MSESW = 0;
    CSOL3E.VALI(1) = 55.5;
    CSOL3E.VALI(2) = 0.0;
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  static int sp(const std::string& n) { return elec::LOOKUPVNAME(n); }
  static int material(const std::string& species, int slot) {
    int k = 0;
    elec::MATLOC(CSOL2A.NCOMP(slot, sp(species)), k);
    return k;
  }
  fixture::TempDir dir_;
};

TEST_F(Presence, PureWaterEliminatesTheSaltSpecies) {
  elec::LAP1();
  elec::LAP2();
  for (const char* s : {"H2O", "H2OVAP", "HION", "OHION"}) EXPECT_EQ(CSOL5H.IELIM(sp(s)), 1) << s;
  for (const char* s : {"NAION", "CLION", "NACLAQ"}) EXPECT_EQ(CSOL5H.IELIM(sp(s)), 0) << s;
  EXPECT_EQ(CSOL5H.MATPRS(material("NAION", 1)), 0);
  EXPECT_EQ(CSOL5H.SUMSPE(material("NAION", 1)), 0.0);
  EXPECT_EQ(CSOL3G.NELIM3G(sp("NACLAQ")), 0);
  // Every inflow material (H, O) is in the vapour species H2OVAP.
  EXPECT_EQ(CENGIN.IVPCMP, 0);
  // The salt inflow brings sodium and chlorine.
  CSOL3E.VALI(2) = 1.0;
  elec::LAP1();
  elec::LAP2();
  for (const char* s : {"NAION", "CLION", "NACLAQ"}) EXPECT_EQ(CSOL5H.IELIM(sp(s)), 1) << s;
  EXPECT_EQ(CSOL5H.SUMSPE(material("NAION", 1)), 1.0);
  EXPECT_EQ(CENGIN.IVPCMP, 1);  // no vapour species holds sodium
}

TEST_F(Presence, AnInflowCodeWithoutMaterialPositionIsSkipped) {
  // Salt inflow with a third code the material list lacks: its amount goes nowhere.
  CSOL3E.VALI(2) = 2.0;
  CSOL2A.NICOMP(3, 2) = 9999;
  CSOL2A.CIROMP(3, 2) = 1.0;
  elec::LAP1();
  elec::LAP2();
  EXPECT_EQ(CSOL5H.IELIM(sp("NACLAQ")), 1);
  EXPECT_EQ(CSOL5H.SUMSPE(material("NAION", 1)), 2.0);
}

TEST_F(Presence, ReactionsBringTheMaterialsOfTheirOtherSide) {
  // Give NACLAQ sodium alone: KNACLAQ (NACLAQ = NAION + CLION) then has a present left side
  // and an absent right side (CLION), which becomes present through the reaction.
  CSOL3E.VALI(2) = 1.0;
  CSOL2A.NICOMP(2, 2) = 0;
  const int nacl = sp("NACLAQ");
  for (int c = 1; c <= 10; ++c)
    if (c > 1) CSOL2A.NCOMP(c, nacl) = 0;
  const int cl = material("CLION", 1);
  elec::LAP1();
  EXPECT_EQ(CSOL5H.MATPRS(cl), 2);
  elec::LAP2();
  EXPECT_EQ(CSOL5H.IELIM(sp("CLION")), 1);
}

TEST_F(Presence, ASuppliedStartValueKeepsASpecies) {
  CSOL4A.NUSET(sp("NAION")) = 1;
  CSOL4A.VUSET(sp("NAION")) = 1e-3;
  elec::LAP1();
  elec::LAP2();
  EXPECT_EQ(CSOL5H.IELIM(sp("NAION")), 1);
  EXPECT_EQ(CSOL5H.IELIM(sp("CLION")), 0);
}

TEST_F(Presence, RedoxCheckWithoutGroupsChangesNothing) {
  elec::LAP1();
  elec::LAP2();
  CSOL92.IRDXFL(1) = 7;
  CSOL5I.NMRGL = 0;
  elec::LAP4();
  EXPECT_EQ(CSOL5H.IELIM(sp("NAION")), 0);
  EXPECT_EQ(CSOL92.IRDXFL(1), 7);
}

// Sodium merged with water's first material into one group: pure water makes sodium present
// through the group alone (its group mark). The redox check then keeps the sodium ion only
// while a reaction that is not broken holds it; the one reaction with it (KNACLAQ) has lost its
// chloride species, so the ion leaves the system. The salt inflow gives sodium itself.
TEST_F(Presence, MaterialPresentOnlyThroughItsGroupKeepsASpeciesOnlyThroughAReaction) {
  CSOL5I.MRGLST(1) = CSOL2A.NCOMP(1, sp("H2O"));
  CSOL5I.MRGLST(2) = CSOL2A.NCOMP(1, sp("NAION"));
  CSOL5I.MRGLST(3) = -1;
  CSOL5I.NMRGL = 3;
  for (const double salt : {0.0, 1.0, 0.0}) {
    SCOPED_TRACE(salt);
    CSOL3E.VALI(2) = salt;
    elec::LAP1();
    EXPECT_EQ(CSOL5H.MATGRP(material("NAION", 1)), salt > 0.0 ? 0 : 1);
    elec::LAP2();
    EXPECT_EQ(CSOL5H.IELIM(sp("NAION")), 1);
    elec::LAP4();
    EXPECT_EQ(CSOL5H.IELIM(sp("NAION")), salt > 0.0 ? 1 : 0);
    EXPECT_EQ(CSOL5H.IELIM(sp("CLION")), salt > 0.0 ? 1 : 0);
    EXPECT_EQ(CSOL5H.IELIM(sp("OHION")), 1);
  }
}

TEST_F(Presence, WarningForAGroupMaterialThatOnlyAnInflowHolds) {
  // A group code that no species holds but the salt inflow brings.
  CSOL3E.VALI(2) = 1.0;
  CSOL2A.NICOMP(3, 2) = 77;
  CSOL5I.MRGLST(1) = 77;
  CSOL5I.MRGLST(2) = -1;
  CSOL5I.NMRGL = 2;
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 16;
  capture::start();
  elec::LAP5();
  const std::string all = capture::text();
  EXPECT_NE(all.find(" *** WARNING: MATERIAL BALANCE TYPE  77 DOES NOT OCCUR IN THE SPECIES"), std::string::npos) << all;
  EXPECT_NE(all.find("NACLIN"), std::string::npos) << all;
  EXPECT_NE(all.find("AN IMPOSSIBLE CASE RESULTS."), std::string::npos) << all;
}

TEST_F(Presence, EquationSpeciesRows) {
  elec::QOSET0();
  const auto& q = CSOL5H.NEQSPE;
  // Row r + 1 belongs to reaction r; KNACLAQ: NACLAQ, NAION, CLION.
  EXPECT_EQ(q(4, 1), sp("NACLAQ"));
  EXPECT_EQ(q(4, 2), sp("NAION"));
  EXPECT_EQ(q(4, 3), sp("CLION"));
  EXPECT_EQ(q(4, 4), 0);
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(q(1, j), 0);
  // A species term in place 11 does not fit the table's 10 columns: a model error.
  CSOL96.NEQSPA(11, 3) = 1;
  CSOL96.NEQSPB(11, 3) = 5;
  for (int j = 4; j <= 10; ++j) CSOL96.NEQSPA(j, 3) = 9;
  EXPECT_THROW(elec::QOSET0(), base::FatalStop);
}

}  // namespace
