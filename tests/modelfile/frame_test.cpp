// The file frame: version line rules, record forms, header, control block lengths and the
// settings derived from the control block.
#include <gtest/gtest.h>

#include <cmath>

#include "base/units.hpp"
#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;
using modelfile::control_item;

// One first line of a model file and what scan_version_line must make of it. A line without
// "VERSION" is not an error: present is false, yet readable stays true with version 0.0. Only text
// that does not parse as a number makes readable false.
struct VersionCase {
  const char* line;
  bool present;
  bool readable;
  double version;
};

TEST(VersionLine, Rules) {
  // A number with one decimal point counts 8 too high and is reduced, so 16.5 gives 8.5 and 6.99
  // gives -1.01. A second point marks a number taken as it stands: 8.5.1 gives 8.5 and 6.99.0
  // gives 6.99. Digits after the second decimal are dropped, so 16.505 gives 8.50, not 8.505. In
  // "VERSION17.3" the fixed start column skips the 1, which leaves 7.3 - 8 = -0.7.
  const VersionCase cases[] = {
      {"MODEL VERSION 16.5", true, true, 8.5},
      {"MODEL VERSION 8.5.1", true, true, 8.5},
      {"MODEL VERSION 14.99", true, true, 6.99},
      {"MODEL VERSION 6.99", true, true, -1.01},
      {"MODEL VERSION 6.99.0", true, true, 6.99},
      {"MODEL VERSION 16.505", true, true, 8.50},
      {"MODEL VERSION 9.3", true, true, 1.3},
      {"VERSION 17.3 anywhere", true, true, 9.3},
      {"   some text ... VERSION 12.34.5 more", true, true, 12.34},
      {"MODEL FILE WITHOUT A NUMBER LINE", false, true, 0.0},
      {"MODEL VERSION abc", true, false, 0.0},
      // The number always starts eight columns after the first letter of "VERSION".
      {"VERSIONX17.3", true, true, 9.3},
      {"VERSION17.3", true, true, -0.7},
  };
  for (const VersionCase& c : cases) {
    const modelfile::VersionLine v = modelfile::scan_version_line(c.line);
    EXPECT_EQ(v.present, c.present) << c.line;
    EXPECT_EQ(v.readable, c.readable) << c.line;
    // The 0.0 in the "abc" case is only a filler; an unreadable line makes no promise about its
    // version value.
    if (c.readable) {
      EXPECT_NEAR(v.version, c.version, 1e-9) << c.line;
    }
  }
}

TEST(VersionLine, NeverLooksPastColumn80) {
  // "VERSION" ending at column 80: the number's columns lie beyond the record and read blank.
  std::string line(73, ' ');
  line += "VERSION";
  line += "17.3";  // columns 81-84: not part of the 80-column record
  const modelfile::VersionLine v = modelfile::scan_version_line(line);
  EXPECT_TRUE(v.present);
  EXPECT_TRUE(v.readable);
  // Blank columns read as 0, and 0 - 8 = -8. Had the text past column 80 been used, the number
  // would start at column 82 with "7.3" and give -0.7, so the two outcomes cannot be confused.
  EXPECT_NEAR(v.version, -8.0, 1e-12);
}

// The argument is the reduced version, with 0.0 standing for a file without a version line. The
// length changes between 8.01 and 8.02 and again by 9.1. A result of 0 means that no layout exists
// for that version, as for 9.05, which lies between the 117-item and 123-item forms.
TEST(ControlBlock, LengthByVersion) {
  EXPECT_EQ(modelfile::control_item_count(0.0), 104);
  EXPECT_EQ(modelfile::control_item_count(8.01), 104);
  EXPECT_EQ(modelfile::control_item_count(8.02), 117);
  EXPECT_EQ(modelfile::control_item_count(9.0), 117);
  EXPECT_EQ(modelfile::control_item_count(9.05), 0);
  EXPECT_EQ(modelfile::control_item_count(9.1), 123);
  EXPECT_EQ(modelfile::control_item_count(9.3), 123);
}

// SetUp recreates the arrays but does not call fresh_state, so scalar settings can outlive a read.
// Several reads in one test overwrite the same model.dbs and run on top of what the previous read
// left, which some of the tests below depend on.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }
  int read(const tools::ModelSpec& s) { return fixture::read_spec(dir, s); }
  fixture::TempDir dir;
};

TEST_F(Frame, VersionsAcceptedAndRefused) {
  struct Case {
    const char* line;
    int ierr;
  };
  // The accepted range is 6.99 to 9.3 after the reduction, both ends included. 9.05.1 lies inside
  // it but is still refused, because its control block length is 0. Accepted files follow refused
  // ones in the list, so a failure must not spoil the next read.
  const Case cases[] = {
      {"MODEL VERSION 14.99", 0},   // 6.99 passes
      {"MODEL VERSION 6.99.0", 0},  // 6.99 passes
      {"MODEL VERSION 17.3", 0},    // equal to the engine's version
      {"MODEL VERSION 6.99", 1},    // -1.01
      {"MODEL VERSION 9.3", 1},     // 1.3
      {"MODEL VERSION 14.98", 1},   // 6.98
      {"MODEL VERSION 17.4", 1},    // newer than the engine
      {"MODEL VERSION 9.05.1", 1},  // no control block layout
      {"MODEL VERSION 16.5", 0},    // 8.5
      {"MODEL FILE", 0},            // no version line: never refused
  };
  for (const Case& c : cases) {
    tools::ModelSpec s = tools::water_nacl();
    s.version_line = c.line;
    EXPECT_EQ(read(s), c.ierr) << c.line << ": " << modelfile::read_failure();
    EXPECT_EQ(modelfile::model_loaded(), c.ierr == 0) << c.line;
    // The model file's unit has to be closed on the failure path as well as after a full read.
    EXPECT_FALSE(base::units().is_open(CSOLRD.IDBSUN)) << c.line;
    if (c.ierr != 0) {
      EXPECT_NE(modelfile::read_failure().find("model.dbs"), std::string::npos);
      EXPECT_TRUE(modelfile::read_failure().find("line 1, version line") != std::string::npos ||
                  modelfile::read_failure().find("control block") != std::string::npos)
          << modelfile::read_failure();
    } else {
      EXPECT_TRUE(modelfile::read_failure().empty());
      EXPECT_EQ(CSOL2J.VNAME(7), "NACLAQ") << c.line;
    }
  }
}

TEST_F(Frame, FileWithoutVersionUsesSixteenFieldIntegers) {
  tools::ModelSpec s = tools::water_nacl();
  s.version_line = "CHEMISTRY MODEL";
  s.items[104] = 2;
  const std::string text = tools::write_model(s).text();
  // 16 fields of 4 columns and a blank: the second control line starts with item 17.
  ASSERT_EQ(fixture::read_text(dir, text), 0) << modelfile::read_failure();
  // Item 104 is the last of the block: 6 full lines of 16 make 96, so it is the eighth field of
  // the seventh line. A wrong field count or width would miss it.
  EXPECT_EQ(control_item(104), 2);
  EXPECT_EQ(control_item(105), 0);
  EXPECT_EQ(modelfile::control_block().item_count, 104);
  EXPECT_EQ(CSOL2A.NU, 7);
}

TEST_F(Frame, NoHeaderWhenLineOneStartsWithFourBlanks) {
  tools::ModelSpec s = tools::water_nacl();
  s.version_line = "    VERSION 17.3";
  s.header = false;
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  // The species count comes after the control block, so a correct value shows that the reader did
  // not take a header that is absent and shift the lines that follow.
  EXPECT_EQ(CSOL2A.NU, 7);
}

TEST_F(Frame, ZeroTitlesStillConsumeTheFramingLines) {
  tools::ModelSpec s = tools::water_nacl();
  s.titles.clear();
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOLRD.NMODTITLE, 0);
  EXPECT_EQ(CSOL2A.NU, 7);
}

TEST_F(Frame, BlockLengthsAndItemsBeyondThem) {
  // A 9.3 file sets item 118 (with the host copies of the names that it announces); a 9.0
  // file reads 117 items and leaves 118 as the earlier model left it, so it must carry the
  // copies too; an 8.01 file reads 104 and leaves 105 to 117 at their defaults.
  tools::ModelSpec s = tools::water_nacl();
  s.host_copies = true;
  s.items[110] = 7;
  s.items[123] = 5;
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(modelfile::control_block().item_count, 123);
  EXPECT_EQ(control_item(118), 1);
  EXPECT_EQ(control_item(123), 5);
  EXPECT_EQ(CSOL2J.SPNAME(2), "NACLIN");

  s.version_line = "MODEL VERSION 17.0";
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(modelfile::control_block().item_count, 117);
  EXPECT_EQ(control_item(110), 7);
  EXPECT_EQ(control_item(118), 1);
  // Unlike item 118, item 123 does not carry over from the earlier model: the first read set it to
  // 5, and a block of 117 items brings it back to 0.
  EXPECT_EQ(control_item(123), 0);
  EXPECT_EQ(CSOL2J.SPNAME(2), "NACLIN");

  s.version_line = "MODEL VERSION 16.01";
  s.host_copies = true;
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(modelfile::control_block().item_count, 104);
  // The spec still holds 7 for this item, and both earlier reads stored it, but the 104-item block
  // does not carry it.
  EXPECT_EQ(control_item(110), 0);
  EXPECT_EQ(control_item(118), 1);
}

TEST_F(Frame, DerivedSettings) {
  struct Case {
    std::map<int, int> items;
    const char* version;
    std::map<int, int> expect;
  };
  // Each case pairs the items as written with the values control_item must return after the read.
  // Zero or negative sizes take defaults, such as item 101 going from -3 to 12. Item 104 keeps a 2
  // but turns 0 and 3 into 1.
  const Case cases[] = {
      {{{104, 0}, {98, 0}, {99, 0}, {101, -3}, {108, 0}}, "VERSION 17.3",
       {{104, 1}, {98, 10}, {99, 12}, {101, 12}, {108, 12}}},
      {{{104, 3}, {56, 0}, {53, -1}, {54, 0}}, "VERSION 17.3", {{104, 1}, {56, 5}, {53, 300}, {54, 300}}},
      {{{104, 2}}, "VERSION 17.3", {{104, 2}}},
      {{{105, 3}, {106, 4}}, "VERSION 16.01", {{105, 0}, {106, 0}}},
      {{{79, 5}}, "VERSION 17.3", {{79, 0}}},
  };
  for (const Case& c : cases) {
    tools::ModelSpec s = tools::water_nacl();
    s.version_line = c.version;
    for (const auto& [k, v] : c.items) s.items[k] = v;
    // The tables must be written at the width the reader derives, not at the 0 in the file: item
    // 56 becomes 5 composition slots and item 98 becomes a reaction width of 10.
    s.composition_slots = s.items.count(56) ? 5 : s.composition_slots;
    if (s.items.count(98)) s.reaction_width = 10;
    ASSERT_EQ(read(s), 0) << modelfile::read_failure();
    for (const auto& [k, v] : c.expect) EXPECT_EQ(control_item(k), v) << "item " << k;
  }
  EXPECT_EQ(modelfile::control_block().lappl_switch, 0);
}

TEST_F(Frame, NegativeItemTenSetsTheSwitch) {
  tools::ModelSpec s = tools::water_nacl();
  s.items[10] = -4;
  // The magnitude of item 10 is still the record count, so -4 needs four records in the file.
  // Checking the key of record 4 shows that the sign did not cost any of them.
  s.tpcorr.assign(4, {});
  s.tpckey.assign(4, {1, 2});
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(control_item(10), 4);
  EXPECT_EQ(modelfile::control_block().lappl_switch, 1);
  EXPECT_EQ(CSOL2B.TPCKEY(2, 4), 2);
}

TEST_F(Frame, MixedSolventFrameworkFlags) {
  // Framework 1 with a 9.2 file: NOTCMSE even with item 112 not negative; item 79 becomes 1.
  tools::ModelSpec s = tools::water_nacl();
  s.framework = 1;
  s.version_line = "MODEL VERSION 17.2";
  s.items[78] = 0;
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_TRUE(CSOLRD.NOTCMSE);
  // Item 79 does not simply mirror NOTCMSE. Here the 9.2 version turns both on, while further down
  // a negative item 112 in a 9.3 file sets NOTCMSE and leaves item 79 at 0.
  EXPECT_EQ(control_item(79), 1);
  EXPECT_EQ(CSOL2F.NHDIR, 1);
  EXPECT_EQ(CSOL2F.HELGD, 1);
  EXPECT_EQ(CSOLRD.KHION, 3);
  EXPECT_EQ(CSOLRD.KOHION, 4);

  s.version_line = "MODEL VERSION 17.3";
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_FALSE(CSOLRD.NOTCMSE);
  s.items[112] = -1;
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_TRUE(CSOLRD.NOTCMSE);
  EXPECT_EQ(control_item(79), 0);

  // Other frameworks: NHDIR follows item 78, the ion indices stay 0.
  s = tools::water_nacl();
  s.items[78] = 3;
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOL2F.NHDIR, 3);
  EXPECT_EQ(control_item(79), 0);
  // The first read of this test set the index to 3, so a 0 here also shows that a read under
  // another framework clears it.
  EXPECT_EQ(CSOLRD.KHION, 0);
}

TEST_F(Frame, HydroniumStandsInForTheHydrogenIon) {
  tools::ModelSpec s = tools::water_nacl();
  s.framework = 1;
  // The C++ index 2 is model species 3. The ion list is renamed too so that both name the same
  // ion, and with no HION left, KHION takes the hydronium index.
  s.species[2].name = "H3OION";
  s.ions[0].name = "H3OION";
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOLRD.KH3OION, 3);
  EXPECT_EQ(CSOLRD.KHION, 3);
}

}  // namespace

namespace {

TEST_F(Frame, MixedSolventWorkTablesAreReleased) {
  // These tables are not among those SetUp recreates, so the test allocates them itself, with a
  // reset first in case an earlier test left them allocated. The sizes are arbitrary, since only
  // the allocation state is checked.
  auto& w = data::CMSE18;
  w.A1.reset();
  w.A1.allocate(2, 2);
  w.A2.reset();
  w.A2.allocate(2, 2, 2);
  w.HA2 = -1;
  for (auto* a : {&w.A3, &w.A4, &w.A7, &w.A8}) {
    a->reset();
    a->allocate(2);
  }
  w.A5.reset();
  w.A5.allocate(2, 2);
  w.A6.reset();
  w.A6.allocate(2, 2);
  ASSERT_EQ(read(tools::water_nacl()), 0) << modelfile::read_failure();
  EXPECT_FALSE(w.A1.allocated());
  EXPECT_FALSE(w.A2.allocated());
  EXPECT_FALSE(w.A3.allocated());
  EXPECT_FALSE(w.A6.allocated());
  EXPECT_FALSE(w.A8.allocated());
  ASSERT_EQ(read(tools::water_nacl()), 0);  // nothing to release: nothing happens
}

TEST_F(Frame, MixedSolventSpeciesBeyondTheirTables) {
  data::CMSE01.A2.reset();
  // Five entries against the 6 in control item 75 is the smallest excess, so the read must stop
  // with an error that names both the item and the block.
  data::CMSE01.A2.allocate(5);
  tools::ModelSpec s = tools::water_nacl();
  s.framework = 1;
  s.items[75] = 6;
  EXPECT_EQ(read(s), 1);
  EXPECT_NE(modelfile::read_failure().find("control item 75"), std::string::npos) << modelfile::read_failure();
  EXPECT_NE(modelfile::read_failure().find("control block"), std::string::npos);
  // SetUp does not touch this table, so it is released here to keep its size of 5 from limiting
  // later tests. The checks above are EXPECT, not ASSERT, so this line is reached even when one
  // fails.
  data::CMSE01.A2.reset();
}

}  // namespace
