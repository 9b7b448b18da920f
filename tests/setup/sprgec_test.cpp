// Decoding of the regression-parameter declarations against the h2o-nacl model: the type code
// and target index of each form, the equation-of-state pair found or appended, the Pitzer
// triple in any order, and the declarations that stop the run with their message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "functions/shipped.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/setup.hpp"

namespace {

using namespace data;

std::vector<std::string> g_lines;
int capture(int& /*kind*/, int& /*tag*/, const char* text, int len, int& /*declared*/) {
  g_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

int sprgec_species(const std::string& n) { return elec::LOOKUPVNAME(n); }

class Sprgec : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl"));
    g_lines.clear();
    // Room for a few equation-of-state pairs whatever the model holds.
    auto& eos = CSOL2G.EOSPAR;
    if (eos.extent(2) < 4) {
      eos.reset();
      eos.allocate(6, 4);
      modelfile::control_block().item[22] = 0;
    }
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  // Declarations of words W2..W5 (W1 unused).
  void declare(const std::vector<std::vector<std::string>>& rows) {
    auto& w = CENGIN.PRMWRD;
    w.reset();
    w.allocate(5, std::max<int>(static_cast<int>(rows.size()), 1));
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t k = 0; k < rows[r].size(); ++k) w(static_cast<int>(k) + 2, static_cast<int>(r) + 1) = rows[r][k];
    CENGIN.NPARM = static_cast<int>(rows.size());
    // Result rows for every declaration (the default sizes hold one).
    for (auto* t : {&CSOL6.NETYPE, &CSOL6.NEPARM})
      if (t->size() < w.extent(2)) {
        t->reset();
        t->allocate(w.extent(2));
      }
  }
  // Runs the decoder and expects a stop; returns the message-file lines.
  std::string stops() {
    CSERVS.IPROUE = 1;
    CSERVS.IOUEUN = 16;
    elec::SET_FILEFCALL(&capture);
    try {
      elec::SPRGEC();
      ADD_FAILURE() << "no stop";
    } catch (const base::FatalStop& e) {
      EXPECT_EQ(e.text(), "sprgec:  ");
    }
    std::string all;
    for (const auto& l : g_lines) all += l + "\n";
    return all;
  }
  fixture::TempDir dir_;
};

TEST_F(Sprgec, EachFormGetsItsTypeAndTarget) {
  CSOL2J.AKNAMEO(2) = "KH2O";
  struct Case {
    std::vector<std::string> words;
    int type, target;
  };
  const std::vector<Case> cases = {
      {{"REAC7", "ER10", ""}, 44, 7},
      {{"REAC12", "EPPH", ""}, 273, 12},
      {{"KH2O", "B", ""}, 2, 2},
      {{"NAION", "HA1", ""}, 65, sprgec_species("NAION")},
      {{"NAION", "GRFS", ""}, 191, sprgec_species("NAION")},
      {{"NACLAQ", "NAION", "BD01"}, 58, -(10000 * sprgec_species("NACLAQ") + sprgec_species("NAION"))},
      {{"H2OVAP", "TCRI", ""}, 285, sprgec_species("H2OVAP") - 1},
      {{"NACLIN", "INFL", ""}, 241, elec::LOOKUPSPNAME("NACLIN")},
  };
  std::vector<std::vector<std::string>> rows;
  for (const Case& c : cases) rows.push_back(c.words);
  declare(rows);
  elec::SPRGEC();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(CSOL6.NETYPE(static_cast<int>(k) + 1), cases[k].type) << cases[k].words[0];
    EXPECT_EQ(CSOL6.NEPARM(static_cast<int>(k) + 1), cases[k].target) << cases[k].words[0];
  }
  EXPECT_EQ(CSOL2F.NHDIR, 1);
  EXPECT_EQ(CENGIN.IRXADD, 0);
}

TEST_F(Sprgec, AReactionTheModelLacksIsOnePastTheLast) {
  declare({{"KNOSUCH", "A", ""}});
  elec::SPRGEC();
  EXPECT_EQ(CSOL6.NETYPE(1), 1);
  EXPECT_EQ(CSOL6.NEPARM(1), CSOL2A.NK + 1);
  EXPECT_EQ(CENGIN.IRXADD, 1);
  // The engine defaults of the next model load forget it.
  elec::INITIA();
  EXPECT_EQ(CENGIN.IRXADD, 0);
}

TEST_F(Sprgec, AnEquationOfStatePairIsAppendedOnce) {
  int& n = modelfile::control_block().item[22];
  const int before = n;
  declare({{"H2O", "H2OVAP", "KIJ"}, {"H2OVAP", "H2O", "KIJ0MORE"}});
  elec::SPRGEC();
  EXPECT_EQ(n, before + 1);
  EXPECT_EQ(CSOL6.NETYPE(1), 56);
  EXPECT_EQ(CSOL6.NETYPE(2), 77);  // read over four characters
  EXPECT_EQ(CSOL6.NEPARM(1), before + 1);
  EXPECT_EQ(CSOL6.NEPARM(2), before + 1);
  EXPECT_EQ(CSOL2G.EOSPAR(1, n), 0.0);  // species numbers less one, the smaller first
  EXPECT_EQ(CSOL2G.EOSPAR(2, n), 1.0);
}

TEST_F(Sprgec, AFullEquationOfStateTableStopsInsteadOfGrowingPastItsEnd) {
  modelfile::control_block().item[22] = static_cast<int>(CSOL2G.EOSPAR.extent(2));
  for (int r = 1; r <= CSOL2G.EOSPAR.extent(2); ++r) CSOL2G.EOSPAR(1, r) = CSOL2G.EOSPAR(2, r) = 99.0;
  declare({{"H2O", "H2OVAP", "GIJ"}});
  const std::string out = stops();
  EXPECT_NE(out.find("EQUATION-OF-STATE PARAMETER TABLE"), std::string::npos) << out;
}

TEST_F(Sprgec, APitzerTripleIsFoundInAnyOrder) {
  auto& t = CSOL1K.IPZTER;
  t.reset();
  t.allocate(4, 2);
  const int na = sprgec_species("NAION"), cl = sprgec_species("CLION"), oh = sprgec_species("OHION"), h = sprgec_species("HION");
  const int rows[2][4] = {{na, cl, h, 11}, {cl, na, oh, 12}};
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 4; ++k) t(k + 1, r + 1) = rows[r][k];
  CUNTHM.NPZTER = 2;
  declare({{"OHION", "NAION", "CLION", "PPSI1"}, {"HION", "CLION", "NAION", "PTHE2"}, {"NAION", "CLION", "PTHE1"}});
  elec::SPRGEC();
  EXPECT_EQ(CSOL6.NETYPE(1), 164);
  EXPECT_EQ(CSOL6.NEPARM(1), 2);
  EXPECT_EQ(CSOL6.NETYPE(2), 159);
  EXPECT_EQ(CSOL6.NEPARM(2), 1);
  EXPECT_EQ(CSOL6.NETYPE(3), 158);  // the pair form: the first qualifying row of the pair
  EXPECT_EQ(CSOL6.NEPARM(3), 1);
}

TEST_F(Sprgec, DeclarationsThatCannotBePlacedStopWithTheirMessage) {
  struct Case {
    std::vector<std::string> words;
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"NAION", "CLION", "PB01X"}, " *** ERROR: PARAMETER LINE  1 CONTAINS AN ILLEGAL TYPE:"},
      {{"REACXY", "ER1", ""}, " *** ERROR: PARAMETER LINE  1 CONTAINS AN ILLEGAL TYPE:"},
      {{"H2O", "TCRI", ""}, " *** ERROR: PARAMETER SPECIES NOT A VALID VAPOR: H2O"},
      {{"NOSUCH", "HA1", ""}, "            CONTAINS AN INVALID SPECIES: NOSUCH"},
      {{"NAION", "NOSUCH", "B01"}, "            CONTAINS AN INVALID SPECIES"},
      {{"NAION", "CLION", "B01"}, "            DOES NOT MATCH ANY DATABANK PAIR"},
      {{"NAION", "DIE0", ""}, " *** ERROR: DIELECTRIC CONSTANT:"},
  };
  for (const Case& c : cases) {
    g_lines.clear();
    declare({c.words});
    const std::string out = stops();
    EXPECT_NE(out.find(c.line), std::string::npos) << c.words[0] << " " << c.words[1] << "\n" << out;
  }
}

// Every stop message of the message file opens with two blank lines, the vapour message too.
TEST_F(Sprgec, VapourMessageOpensWithTwoBlankLines) {
  declare({{"H2O", "TCRI", ""}});
  stops();
  ASSERT_GE(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[0].find_first_not_of(' '), std::string::npos) << g_lines[0];
  EXPECT_EQ(g_lines[1].find_first_not_of(' '), std::string::npos) << g_lines[1];
  EXPECT_EQ(g_lines[2].rfind(" *** ERROR: PARAMETER SPECIES NOT A VALID VAPOR: H2O", 0), 0u) << g_lines[2];
}

// A pair type of the second pair table (BD01) whose pair is neither there nor aqueous: the
// invalid-pair-species message, not the databank-pair one of the first table's types.
TEST_F(Sprgec, SecondTablePairInNeitherPlaceTakesTheInvalidSpeciesMessage) {
  declare({{"NAION", "CLION", "BD01"}});
  const std::string out = stops();
  EXPECT_NE(out.find("            CONTAINS AN INVALID SPECIES"), std::string::npos) << out;
  EXPECT_EQ(out.find("DATABANK PAIR"), std::string::npos) << out;
}

TEST_F(Sprgec, NoDeclarationsGiveTheTraceTableHeadingOnly) {
  CENGIN.NPARM = 0;
  CSERVS.ITRACE = 4;
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 16;
  elec::SET_FILEFCALL(&capture);
  elec::SPRGEC();
  ASSERT_EQ(g_lines.size(), 3u);
  EXPECT_EQ(g_lines[1].substr(0, 21), "   SPRGEC, NPARM=   0");
  EXPECT_EQ(g_lines[2].substr(0, 26), "     I     NETYPE   NEPARM");
}

TEST_F(Sprgec, MoreDeclarationsThanTheTableHoldsStop) {
  declare({{"NAION", "HA1", ""}});
  CENGIN.NPARM = 5;
  EXPECT_THROW(elec::SPRGEC(), base::FatalStop);
}

}  // namespace
