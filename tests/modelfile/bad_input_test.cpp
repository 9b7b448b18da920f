// Bad model files: every failure is one message naming the file, the line and the section; the
// file is closed, nothing is written out of bounds and no model counts as loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/messages.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;

class BadInput : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }

  // Reads the lines; expects a refusal whose message holds every fragment.
  void expect_refused(const std::vector<std::string>& lines, const std::vector<std::string>& fragments,
                      const std::string& note = "") {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    EXPECT_EQ(fixture::read_text(dir, text), 1) << note;
    const std::string& msg = modelfile::read_failure();
    EXPECT_NE(msg.find(dir.file("model.dbs")), std::string::npos) << note << ": " << msg;
    for (const std::string& f : fragments) EXPECT_NE(msg.find(f), std::string::npos) << note << ": " << msg;
    EXPECT_FALSE(modelfile::model_loaded()) << note;
    EXPECT_FALSE(base::units().is_open(CSOLRD.IDBSUN)) << note;
  }
  void expect_refused(const tools::ModelSpec& s, const std::vector<std::string>& fragments) {
    expect_refused(tools::write_model(s).lines(), fragments);
  }

  fixture::TempDir dir;
};

TEST_F(BadInput, MissingFile) {
  CSOLRD.DBSFIL = dir.file("absent.dbs");
  int ierr = 0;
  elec::READDB(0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(modelfile::read_failure().find("absent.dbs"), std::string::npos);
  EXPECT_NE(modelfile::read_failure().find("not found"), std::string::npos);
  EXPECT_FALSE(modelfile::model_loaded());
  EXPECT_EQ(elec::errprs_buffer()[0].trimmed(), " *** ERROR: THE SPECIFIED DBS FILE WAS NOT FOUND.");
  EXPECT_NE(elec::errprs_buffer()[1].view().find("absent.dbs"), std::string::npos);
}

TEST_F(BadInput, UnreadableFile) {
  std::filesystem::create_directory(dir.file("folder.dbs"));
  CSOLRD.DBSFIL = dir.file("folder.dbs");
  int ierr = 0;
  elec::READDB(0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(modelfile::read_failure().find("folder.dbs"), std::string::npos) << modelfile::read_failure();
  EXPECT_FALSE(modelfile::model_loaded());
  EXPECT_FALSE(base::units().is_open(CSOLRD.IDBSUN));
}

TEST_F(BadInput, EmptyFile) {
  expect_refused(std::vector<std::string>{}, {"line 1, version line", "ends early"});
}

TEST_F(BadInput, RefusedVersionsGiveTheirNumberedMessages) {
  tools::ModelSpec s = tools::water_nacl();
  s.version_line = "MODEL VERSION 14.5";
  expect_refused(s, {"older version 6.50"});
  EXPECT_EQ(elec::errprs_buffer()[0].trimmed(), " *** ERROR: CHEMISTRY MODEL GENERATED WITH OLDER VERSION:  6.50");
  s.version_line = "MODEL VERSION 17.5";
  expect_refused(s, {"newer version of the generator (9.5)"});
  EXPECT_EQ(elec::errprs_buffer()[1].trimmed(),
            "       version of the generator ( 9.5 ).  This version is: 9.3");
  s = tools::water_nacl();
  s.databanks = {"BANK  V-9.4.1"};
  expect_refused(s, {"newer version of the databanks (9.4)"});
  EXPECT_EQ(elec::errprs_buffer()[1].trimmed(),
            "       version of the databanks ( 9.4 ).  This reader is: 9.3");
}

TEST_F(BadInput, EveryTruncationIsReported) {
  tools::ModelSpec s = tools::water_nacl();
  s.protection = 2;
  s.databanks = {"PUBLIC  V-8.5.1"};
  s.liquids = {tools::Liquid{"WATERLIQ", {1, 2, 3, 4, 5, 6}, {7, 8}}};
  s.spcof4 = {1, 0, 0, 0};
  const tools::DbsWriter w = tools::write_model(s);
  const std::vector<std::string>& all = w.lines();
  for (std::size_t keep = 0; keep + 1 < all.size(); ++keep) {
    const std::vector<std::string> cut(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep));
    expect_refused(cut, {"line " + std::to_string(keep + 1), "ends early"}, "kept " + std::to_string(keep));
  }
}

TEST_F(BadInput, MalformedNumbersNameTheirLineAndSection) {
  struct Case {
    const char* section;
    int offset;         // line within the section
    std::size_t col;    // 0-based column of the replaced text
    const char* text;
    const char* what;
  };
  const Case cases[] = {
      {"control block", 2, 6, "    x7", "is not an integer"},
      {"control block", 3, 0, "   1e5", "is not an integer"},
      {"compositions", 3, 0, "  1.5", "is not an integer"},
      {"molar masses", 3, 0, " 1.2.3E+01   ", "is not a number"},
      {"molar masses", 3, 0, " 0.1E+999999 ", "is not a number"},
      {"reaction coefficients", 2, 0, " 0.1000Q0E+01", "is not a number"},
      {"header and title", 1, 11, "  x3", "is not an integer"},
  };
  const tools::DbsWriter w = tools::write_model(tools::water_nacl());
  for (const Case& c : cases) {
    std::vector<std::string> lines = w.lines();
    const int at = w.line_of(c.section) + c.offset;
    ASSERT_GT(at, c.offset) << c.section;
    std::string& l = lines[static_cast<std::size_t>(at - 1)];
    l.resize(std::max(l.size(), c.col + std::string(c.text).size()), ' ');
    l.replace(c.col, std::string(c.text).size(), c.text);
    expect_refused(lines, {"line " + std::to_string(at), c.section, c.what}, c.section);
  }
}

TEST_F(BadInput, CountsBeyondTheirTables) {
  struct Case {
    int item;
    int value;
    const char* fragment;
  };
  const Case cases[] = {
      {2, 301, "exceeds the 300 entries of VNAME"},
      {4, 301, "exceeds the 300 entries of SPNAME"},
      {5, 311, "exceeds the 310 entries of AKNAME"},
      {8, 151, "exceeds the 150 entries of IONNAM"},
      {9, 52, "exceeds the 51 entries of LIQNAM"},
      {1, 5001, "exceeds the 5000 entries of NSVAL"},
      {56, 11, "NCOMP"},
      {98, 11, "NREACT"},
      {37, 5001, "IFNLST"},
      {41, 601, "IU24A"},
  };
  for (const Case& c : cases) {
    tools::ModelSpec s = tools::water_nacl();
    s.items[c.item] = c.value;
    if (c.item == 37) s.ifnlst.assign(5001, 1);
    if (c.item == 41) s.iu24a = s.iu24b = s.iu24c = std::vector<int>(601, 1);
    expect_refused(s, {c.fragment});
  }
}

TEST_F(BadInput, TooManyTitlesDatabanksAndListEntries) {
  tools::ModelSpec s = tools::water_nacl();
  s.titles.assign(21, "TITLE");
  expect_refused(s, {"header and title", "MODTITLE"});

  s = tools::water_nacl();
  s.databanks.assign(23, "BANK  V-8.5.1");
  expect_refused(s, {"databank list", "DBKLIN"});


  s = tools::water_nacl();
  s.user_inflows = {1, 301};
  expect_refused(s, {"user inflow list", "INFLOWUSER"});

  s = tools::water_nacl();
  s.text_a.assign(302, "TEXT");
  expect_refused(s, {"text lists", "TXTLSA"});

  s = tools::water_nacl();
  s.vapour_pairs = {{3.0, 0.5}, {51.0, 1.0}};
  expect_refused(s, {"vapour parameter pairs", "outside 1 to 50"});

  s = tools::water_nacl();
  s.mixtures = {tools::Mixture{"BRINE", std::vector<int>(51, 1), std::vector<double>(51, 0.5)}};
  expect_refused(s, {"mixture definitions", "MIXINS"});
}

TEST_F(BadInput, NewerDatabankIsRefusedAndClosesTheFile) {
  tools::ModelSpec s = tools::water_nacl();
  s.databanks = {"PUBLIC  V-8.5.1", "msepub  V-9.4.0"};
  expect_refused(s, {"databank list", "newer version of the databanks (9.4)", "9.3"});
  // Lines before the refusal stay stored; the refused one is upper-cased.
  EXPECT_EQ(CSOL135.DBKLIN(1).trimmed(), "PUBLIC  V-8.5.1");
  EXPECT_EQ(CSOL135.DBKLIN(2).trimmed(), "MSEPUB  V-9.4.0");
}

TEST_F(BadInput, RepeatedSpeciesInTheFourValueTableEndsTheSort) {
  tools::ModelSpec s = tools::water_nacl();
  s.spcof4 = {2, 0, 0, 0, 2, 0, 0, 0};
  expect_refused(s, {"four-value species table", "given twice"});
  s.spcof4 = {301, 0, 0, 0};
  expect_refused(s, {"four-value species table", "beyond the 300 columns"});
}

TEST_F(BadInput, CompressedRowsWithBadStarts) {
  tools::ModelSpec s = tools::water_nacl();
  s.cserow = {1};
  s.cse.start = {1, 0};
  expect_refused(s, {"per-ion table", "below 1"});

  s = tools::water_nacl();
  s.materials.start = {1, 21};
  s.materials.ix2 = {1, 21};
  s.materials.ix1 = {1};
  s.materials.a = {1.0};
  // Twenty entries announced, one written: the next table's header is read as data.
  std::vector<std::string> lines = tools::write_model(s).lines();
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  EXPECT_EQ(fixture::read_text(dir, text), 1);
  EXPECT_NE(modelfile::read_failure().find("material coefficient lists"), std::string::npos)
      << modelfile::read_failure();
}

TEST_F(BadInput, ProtectedBlockHeaderEndsTheFile) {
  const tools::DbsWriter w = tools::write_model(tools::water_nacl());
  std::vector<std::string> lines(w.lines().begin(), w.lines().begin() + w.line_of("reaction coefficients"));
  lines.back() = "BLOCK 'K";
  expect_refused(lines, {"reaction coefficients", "ends early, inside the header"});
}

TEST_F(BadInput, MixedSolventSectionWithoutItsPairTables) {
  fixture::allocate_mixed_solvent_storage(4);
  data::CSOL126.MIDPAR17.reset();
  expect_refused(fixture::water_nacl_mse(), {"mixed-solvent model section", "control item 75", "MIDPAR01 to MIDPAR26"});
}

TEST_F(BadInput, SuccessAfterRefusalClearsTheMessage) {
  tools::ModelSpec s = tools::water_nacl();
  s.items[2] = 301;
  expect_refused(s, {"VNAME"});
  ASSERT_EQ(fixture::read_spec(dir, tools::water_nacl()), 0);
  EXPECT_TRUE(modelfile::read_failure().empty());
  EXPECT_TRUE(modelfile::model_loaded());
}

}  // namespace
