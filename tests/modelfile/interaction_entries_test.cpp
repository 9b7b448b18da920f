// The Pitzer model's interaction entries: read under the switch with their counts, and refused,
// naming the file and the entry's line, when their species are not of the kinds the entry's
// kind code needs or the counts of items 67-69 disagree with the charges.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;

// water_nacl(): 1 H2O, 2 H2OVAP, 3 HION, 4 OHION, 5 NAION, 6 CLION, 7 NACLAQ.
class InteractionEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_model_storage();
    m.pitzer = true;
    m.pitzer_counts = {2, 2, 1};
    m.ipa_idx = {{5, 6, 1, 0}, {5, 6, 2, 0}, {3, 6, 4, 0}};
    m.ipa_cof.assign(3, {});
    // theta(H, Na), psi(H, Na, Cl), theta(OH, Cl), psi(OH, Cl, Na), lambda(NaCl(aq), Na).
    m.ipb_idx = {{3, 5, 0, 11}, {3, 5, 6, 12}, {4, 6, 0, 13}, {4, 6, 5, 14}, {7, 5, 0, 2}};
    m.ipb_cof.assign(5, {});
  }
  // The failure message of reading the model; empty when it is read.
  std::string refusal() {
    if (fixture::read_spec(dir, m) == 0) return "";
    return modelfile::read_failure();
  }
  // Line number of the first value line of a set's index table in the written file.
  int first_value_line(const char* title) {
    const tools::DbsWriter w = tools::write_model(m);
    for (std::size_t i = 0; i < w.lines().size(); ++i)
      if (w.lines()[i].find(title) != std::string::npos) return static_cast<int>(i) + 1 + 3;
    ADD_FAILURE() << title;
    return 0;
  }
  fixture::TempDir dir;
  tools::ModelSpec m = tools::water_nacl();
};

TEST_F(InteractionEntries, ReadUnderTheSwitchWithTheirCounts) {
  ASSERT_EQ(refusal(), "");
  EXPECT_EQ(CSOLRD.IPZMOD, 1);
  EXPECT_EQ(CUNTHM.IPITZ, 1);  // the same switch
  EXPECT_EQ(CUNTHM.NPZBIN, 3);
  EXPECT_EQ(CUNTHM.NPZTER, 5);
  // The cation-anion entries are the first set (10 coefficients), the mixing entries the
  // second (8).
  EXPECT_EQ(&CSOL1K.IPZBIN, &CSOL1K.IPAIDX);
  EXPECT_EQ(&CSOL1K.PZTCOF, &CSOL1K.IPBCOF);
  EXPECT_EQ(CSOL1K.PZBCOF.extent(1), 10);
  EXPECT_EQ(CSOL1K.PZTCOF.extent(1), 8);
  EXPECT_EQ(CSOL1K.IPZTER(4, 5), 2);
  // Without the switch the counts stay 0.
  m.items[64] = 0;
  ASSERT_EQ(refusal(), "");
  EXPECT_EQ(CUNTHM.IPITZ, 0);
  EXPECT_EQ(CUNTHM.NPZBIN, 0);
  EXPECT_EQ(CUNTHM.NPZTER, 0);
}

TEST_F(InteractionEntries, EntriesOfTheWrongKindsAreRefusedAtTheirLine) {
  struct Case {
    bool first;  // the set
    std::size_t entry;
    std::array<int, 4> idx;
    std::string what;
  };
  const std::vector<Case> cases = {
      {true, 0, {6, 5, 1, 0}, "first interaction set entry 1 (kind 1): CLION is not a cation"},
      {true, 2, {3, 7, 4, 0}, "first interaction set entry 3 (kind 4): NACLAQ is not an anion"},
      {true, 1, {5, 60, 2, 0}, "entry 2 (kind 2): species number 60 is not an anion"},
      {false, 0, {3, 6, 0, 11}, "second interaction set entry 1 (kind 11): CLION is not a cation"},
      {false, 1, {3, 5, 4, 12}, ""},
      {false, 1, {3, 5, 5, 12}, "entry 2 (kind 12): NAION is not an anion"},
      {false, 3, {4, 6, 4, 14}, "entry 4 (kind 14): OHION is not a cation"},
      {false, 4, {5, 5, 0, 2}, "entry 5 (kind 2): NAION is not a neutral solute"},
      {false, 4, {7, 6, 0, 3}, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    (c.first ? m.ipa_idx : m.ipb_idx)[c.entry] = c.idx;
    const std::string r = refusal();
    SCOPED_TRACE(c.what);
    if (c.what.empty()) {
      EXPECT_EQ(r, "");
      continue;
    }
    EXPECT_NE(r.find(c.what), std::string::npos) << r;
    // The entry's line: four indices per entry, 13 to a line.
    const int line = first_value_line(c.first ? "INTERACTION SET A INDICES" : "INTERACTION SET B INDICES") +
                     static_cast<int>(4 * c.entry / 13);
    EXPECT_NE(r.find("model.dbs, line " + std::to_string(line) + ","), std::string::npos) << r;
  }
}

TEST_F(InteractionEntries, CountsThatDisagreeWithTheChargesAreRefused) {
  m.pitzer_counts = {1, 2, 1};
  EXPECT_NE(refusal().find("control item 67 gives 1 cations, the species' charges 2"), std::string::npos);
  m.pitzer_counts = {2, 2, 0};
  EXPECT_NE(refusal().find("control item 69 gives 0 neutral solutes, the species' charges 1"), std::string::npos);
}

}  // namespace
