// The mixed-solvent model section: a whole read of the mixed-solvent water + sodium chloride
// model, the record widths and magnitude rules of the pair tables, the unpacking of the packed
// pair vectors, and the refusal of files whose counts or species numbers do not fit.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;
using modelfile::control_item;

// Small pair tables: every mixed-solvent fixture here has at most 6 species.
constexpr int kPairSize = 6;

class MixedSolvent : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_model_storage();
    fixture::allocate_mixed_solvent_storage(kPairSize);
  }

  int read(const tools::ModelSpec& s) { return fixture::read_spec(dir, s); }

  // Reads the lines; expects a refusal whose message names the file and holds every fragment.
  void expect_refused(const std::vector<std::string>& lines, const std::vector<std::string>& fragments) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    EXPECT_EQ(fixture::read_text(dir, text), 1);
    const std::string& msg = modelfile::read_failure();
    EXPECT_NE(msg.find(dir.file("model.dbs")), std::string::npos) << msg;
    EXPECT_NE(msg.find("mixed-solvent model section"), std::string::npos) << msg;
    for (const std::string& f : fragments) EXPECT_NE(msg.find(f), std::string::npos) << f << " | " << msg;
    EXPECT_FALSE(modelfile::model_loaded());
  }
  void expect_refused(const tools::ModelSpec& s, const std::vector<std::string>& fragments) {
    expect_refused(tools::write_model(s).lines(), fragments);
  }

  fixture::TempDir dir;
};

// Line number of the first data line of the table with this title (three header lines).
int data_line(const tools::DbsWriter& w, const std::string& title) {
  const auto& l = w.lines();
  for (std::size_t k = 0; k < l.size(); ++k)
    if (l[k] == title) return static_cast<int>(k) + 4;
  return 0;
}

TEST_F(MixedSolvent, WholeModelAsWritten) {
  // Stale values of an earlier model: cleared where the section clears.
  CSOL126.MIDPAR26(6, 6) = 3.0;
  CSOL126.UQPAR10(6, 6) = 3.0;
  CSOL18.XSPVAL(100) = 3.0;
  ASSERT_EQ(read(fixture::water_nacl_mse()), 0) << modelfile::read_failure();
  EXPECT_TRUE(modelfile::model_loaded());
  EXPECT_EQ(CSOL127.MSEFRAME, 1);
  EXPECT_EQ(PROBQO.MAXMSE, 4);
  EXPECT_EQ(CSOL2A.NU, 7);
  EXPECT_EQ(CSOL2J.VNAME(5), "NAION");
  EXPECT_EQ(CSOL2J.VNAME(7), "NACLAQ");
  EXPECT_EQ(CSOL8B.MODTITLE(1), "WATER AND SODIUM CHLORIDE, MIXED-SOLVENT MODEL");

  // Per-species lists.
  const int imsea[] = {1, 5, 6, 7};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(CMSE16.IMSEA(i), imsea[i - 1]);
  EXPECT_EQ(CMSE16.IMSEA(5), 0);
  EXPECT_EQ(CMSE16.IMSEB(7), 4);
  EXPECT_EQ(CMSE16.IMSEB(2), 0);
  EXPECT_DOUBLE_EQ(CSOL18.XSPVAL(5), 573.15);
  EXPECT_DOUBLE_EQ(CSOL18.XSPVAL(6), 623.15);
  EXPECT_EQ(CSOL18.XSPVAL(100), 0.0);
  EXPECT_DOUBLE_EQ(CSOL128A.MSEPA(4), 58.4428);
  // Zero factors (-0.0 included) read as 1.
  const double pb[] = {0.92, 1.0, 1.4, 1.0}, pc[] = {1.0, 1.25, 0.75, 2.5};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_DOUBLE_EQ(CSOL128A.MSEPB(i), pb[i - 1]) << i;
    EXPECT_DOUBLE_EQ(CSOL128A.MSEPC(i), pc[i - 1]) << i;
  }
  EXPECT_DOUBLE_EQ(CSOL128A.MSET3(3, 2), -3.5);
  EXPECT_DOUBLE_EQ(CSOL147.MSEV4(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(CSOL147.MSEV4(4, 4), -1.0);
  EXPECT_DOUBLE_EQ(CSOL147.MSEV5(5, 4), 6.5);
  EXPECT_DOUBLE_EQ(CSOL2G.VAPD5(1, 1), 647.096);
  EXPECT_DOUBLE_EQ(CSOL2G.VAPD5(5, 1), 0.2);
  EXPECT_EQ(CSOL2G.IMSEC(1), 3);
  EXPECT_EQ(CSOL2G.IMSEC(4), 9);
  EXPECT_DOUBLE_EQ(CSOL128A.MSER4(4, 1), 1.4);
  EXPECT_DOUBLE_EQ(CSOL128A.MSER6(6, 4), 7.25);
  // Rows of five values: row 2 starts with the sixth value, the last row entries stay 0.
  EXPECT_DOUBLE_EQ(CSOL128A.MSER8(5, 1), 5.0);
  EXPECT_DOUBLE_EQ(CSOL128A.MSER8(1, 2), 6.0);
  EXPECT_EQ(CSOL128A.MSER8(6, 1), 0.0);

  // Packed pair vectors.
  EXPECT_EQ(control_item(57), 12);
  EXPECT_EQ(control_item(58), 12);
  EXPECT_DOUBLE_EQ(CSOL126.UQPAR01(1, 4), 10.5);
  EXPECT_DOUBLE_EQ(CSOL126.UQPAR01(4, 1), -20.5);
  EXPECT_DOUBLE_EQ(CSOL126.UQPAR02(4, 1), -40.5);
  EXPECT_DOUBLE_EQ(CSOL126.UQPAR05(1, 4), 55.0);
  EXPECT_DOUBLE_EQ(CSOL126.UQPAR05(4, 1), 66.0);
  EXPECT_EQ(CSOL126.UQPAR10(6, 6), 0.0);
  EXPECT_DOUBLE_EQ(CSOL126.MIDPAR01(2, 3), 0.125);
  EXPECT_DOUBLE_EQ(CSOL126.MIDPAR01(3, 2), 0.125);
  EXPECT_EQ(CSOL126.MIDPAR02(2, 3), 0.0);  // 5e-21 is below the magnitude kept
  EXPECT_DOUBLE_EQ(CSOL126.MIDPAR10(3, 2), -9.75);
  EXPECT_EQ(CSOL126.MIDPAR26(6, 6), 0.0);

  // Seven-plane records: symmetric planes 1-3, 6, 7; planes 4 and 5 take two values.
  const auto& p7 = CSOL126.MSEP7;
  EXPECT_DOUBLE_EQ(p7(3, 2, 1), 1.5);
  EXPECT_DOUBLE_EQ(p7(2, 3, 1), 1.5);
  EXPECT_DOUBLE_EQ(p7(2, 3, 3), 3.5);
  EXPECT_EQ(p7(3, 2, 4), 0.0);  // 1e-21
  EXPECT_DOUBLE_EQ(p7(2, 3, 4), 4.75);
  EXPECT_DOUBLE_EQ(p7(3, 2, 5), 5.0);
  EXPECT_DOUBLE_EQ(p7(2, 3, 5), -5.0);
  EXPECT_DOUBLE_EQ(p7(2, 3, 7), 7.0);
  // Short-range records: unsymmetric, zeros stored.
  EXPECT_DOUBLE_EQ(CMSE02.SRPAR1(2, 4), 0.5);
  EXPECT_DOUBLE_EQ(CMSE02.SRPAR1(4, 2), -0.5);
  EXPECT_DOUBLE_EQ(CMSE02.SRPAR2(4, 2), 1.0);
  EXPECT_DOUBLE_EQ(CMSE02.SRPAR3(2, 4), 2.0);
  EXPECT_DOUBLE_EQ(CMSE02.SRPAR3(4, 2), 3.0);
  // Wide records of width 12: MRPAR01 to MRPAR10, symmetric.
  EXPECT_DOUBLE_EQ(CMSE02.MRPAR01(4, 1), 1.0);
  EXPECT_DOUBLE_EQ(CMSE02.MRPAR10(1, 4), 10.0);

  // Four-value rows: 10 values give 2 rows, the two three-value rows are appended.
  EXPECT_EQ(CSOL128A.NX4READ, 2);
  EXPECT_EQ(control_item(105), 4);
  ASSERT_EQ(CSOL128A.MSEX4.extent(2), 4);
  EXPECT_DOUBLE_EQ(CSOL128A.MSEX4(4, 2), 8.0);
  const double appended[] = {1.0, -1.5, 2.5, -3.5};
  for (int q = 1; q <= 4; ++q) EXPECT_DOUBLE_EQ(CSOL128A.MSEX4(q, 4), appended[q - 1]);
  ASSERT_EQ(CMSE12.NDIELP, 2);
  ASSERT_EQ(CMSE12.DIELPAR.extent(2), 2);
  EXPECT_DOUBLE_EQ(CMSE12.DIELPAR(1, 1), 78.38);
  EXPECT_DOUBLE_EQ(CMSE12.DIELPAR(3, 2), -3.0e-3);

  // The sections after the group are read in place.
  EXPECT_NEAR(CSOL2F.AMWSPE(5), 22.9898, 1e-12);
  EXPECT_NEAR(CSOL2B.KEQCOF(1, 2), -13.995, 1e-12);
}

TEST_F(MixedSolvent, WideRecordWidths) {
  // One record (1, 2) whose value p is p, for every width; the tables that a width does not
  // reach keep what they held, except that MRPAR01 to MRPAR15 are always cleared. A record
  // gives nothing beyond its own width.
  struct Case {
    int width;
    int last_table;  // last MRPAR table filled
  };
  const Case cases[] = {{12, 10}, {13, 11}, {17, 15}, {21, 19}, {37, 35}, {47, 45}, {50, 45}};
  const auto tables = modelfile::mrpar_tables();
  const auto mr = [&](int t) -> base::Array<double, 2>& { return *tables[static_cast<std::size_t>(t - 1)]; };
  for (const Case& c : cases) {
    for (int t = 1; t <= 45; ++t) mr(t).fill(-1.0);
    tools::ModelSpec s = fixture::water_nacl_mse();
    s.mixed_solvent.mr_width = c.width;
    s.mixed_solvent.mr_records = {1, 2};
    for (int p = 3; p <= c.width; ++p) s.mixed_solvent.mr_records.push_back(p);
    // A second, incomplete record: read, without effect.
    s.mixed_solvent.mr_records.insert(s.mixed_solvent.mr_records.end(), {3, 3, 99});
    ASSERT_EQ(read(s), 0) << c.width << ": " << modelfile::read_failure();
    for (int t = 1; t <= 45; ++t) {
      const double before = t <= 15 ? 0.0 : -1.0;
      const double want = t <= c.last_table ? t + 2.0 : before;
      EXPECT_EQ(mr(t)(1, 2), want) << "width " << c.width << ", MRPAR" << t;
      EXPECT_EQ(mr(t)(2, 1), want) << "width " << c.width << ", MRPAR" << t;
      EXPECT_EQ(mr(t)(3, 3), before) << "width " << c.width << ", MRPAR" << t;
    }
  }
}

TEST_F(MixedSolvent, PackedVectorWidths) {
  // Symmetric vector: values 3 to 12 always, to 18 above width 12, to 28 above 18; values past
  // 28 are skipped. Unsymmetric vector: value pairs up to 12, 16 above 12, 22 above 16.
  const auto mid = modelfile::midpar_tables();
  const auto uq = modelfile::uqpar_tables();
  struct Case {
    int width, mid_last, uq_last;
  };
  // Width 14 stops at its own last value (MIDPAR12, UQPAR06): nothing is taken from beyond the
  // record.
  for (const Case k : {Case{12, 10, 5}, Case{14, 12, 6}, Case{16, 14, 7}, Case{18, 16, 8}, Case{22, 20, 10},
                       Case{28, 26, 10}, Case{31, 26, 10}}) {
    std::vector<double> v = {5, 3};
    for (int p = 3; p <= k.width; ++p) v.push_back(p);
    int n1 = 1, w1 = k.width, n2 = 1, w2 = k.width;
    elec::MSE_PAR2(n1, w1, v, n2, w2, v);
    for (int t = 1; t <= 26; ++t) {
      const double want = t <= k.mid_last ? t + 2.0 : 0.0;
      EXPECT_EQ((*mid[static_cast<std::size_t>(t - 1)])(5, 3), want) << "width " << k.width << ", MIDPAR" << t;
      EXPECT_EQ((*mid[static_cast<std::size_t>(t - 1)])(3, 5), want) << "width " << k.width << ", MIDPAR" << t;
    }
    for (int t = 1; t <= 10; ++t) {
      EXPECT_EQ((*uq[static_cast<std::size_t>(t - 1)])(5, 3), t <= k.uq_last ? 2.0 * t + 1 : 0.0) << "width " << k.width << ", UQPAR" << t;
      EXPECT_EQ((*uq[static_cast<std::size_t>(t - 1)])(3, 5), t <= k.uq_last ? 2.0 * t + 2 : 0.0) << "width " << k.width << ", UQPAR" << t;
    }
  }
}

TEST_F(MixedSolvent, PackedVectorRules) {
  auto& c = CSOL126;
  c.MIDPAR26(6, 6) = 1.0;
  c.UQPAR10(6, 6) = 1.0;
  // No records: every table is cleared all the same, and the counts are 0.
  int n1 = 0, w1 = 12, n2 = 0, w2 = 12;
  elec::MSE_PAR2(n1, w1, {}, n2, w2, {});
  EXPECT_EQ(c.MIDPAR26(6, 6), 0.0);
  EXPECT_EQ(c.UQPAR10(6, 6), 0.0);
  EXPECT_EQ(control_item(57), 0);
  EXPECT_EQ(control_item(58), 0);

  // Two records of one pair, the second on the diagonal (2, 2): a tiny symmetric value keeps
  // the earlier one, an unsymmetric 0 overwrites; on the diagonal the (j, i) value wins.
  const std::vector<double> v1 = {1, 2, 7.0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  2, 1, 5e-21, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  2, 2, 4.0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<double> v2 = {1, 2, 7.0, 8.0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  2, 1, 0.0, 9.0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  2, 2, 4.0, 6.0, 0, 0, 0, 0, 0, 0, 0, 0};
  n1 = 3;
  n2 = 3;
  elec::MSE_PAR2(n1, w1, v1, n2, w2, v2);
  EXPECT_EQ(c.MIDPAR01(1, 2), 7.0);
  EXPECT_EQ(c.MIDPAR01(2, 1), 7.0);
  EXPECT_EQ(c.MIDPAR01(2, 2), 4.0);
  EXPECT_EQ(c.UQPAR01(2, 1), 0.0);
  EXPECT_EQ(c.UQPAR01(1, 2), 9.0);
  EXPECT_EQ(c.UQPAR01(2, 2), 6.0);
  EXPECT_EQ(control_item(58), 36);

  // A pair outside the tables is passed over; a record is never read past the vector.
  const std::vector<double> out = {1, 7, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  n1 = 2;  // one record more than the vector holds
  n2 = 1;
  elec::MSE_PAR2(n1, w1, out, n2, w2, out);
  EXPECT_EQ(c.MIDPAR01(1, 6), 0.0);
  EXPECT_EQ(control_item(58), 24);
}

TEST_F(MixedSolvent, CountsCutToWholeRecords) {
  // 25 symmetric values of width 12: two records used, control item 58 becomes 24.
  tools::ModelSpec s = fixture::water_nacl_mse();
  std::vector<double>& v = s.mixed_solvent.mid_records;
  v = {1, 2, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 2.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99};
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(control_item(58), 24);
  EXPECT_EQ(CSOL126.MIDPAR01(4, 3), 2.0);
}

TEST_F(MixedSolvent, FourValueAndDielectricRows) {
  // Only appended rows: none read, item 105 counts the appended ones.
  tools::ModelSpec s = fixture::water_nacl_mse();
  s.mixed_solvent.msex4.clear();
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(control_item(105), 2);
  EXPECT_EQ(CSOL128A.NX4READ, 0);
  ASSERT_EQ(CSOL128A.MSEX4.extent(2), 2);
  EXPECT_DOUBLE_EQ(CSOL128A.MSEX4(2, 1), 0.1);

  // Three values make no row: an empty table is read, the rest of the file follows.
  s = fixture::water_nacl_mse();
  s.mixed_solvent.mset3.clear();
  s.mixed_solvent.msex4 = {1, 2, 3};
  s.mixed_solvent.dielpar = {1, 2, 3, 4, 5, 6, 7};  // two rows; the seventh value is not read
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOL128A.MSEX4.extent(2), 0);
  EXPECT_EQ(control_item(105), 0);
  EXPECT_EQ(CMSE12.NDIELP, 2);
  EXPECT_EQ(CMSE12.DIELPAR(3, 2), 6.0);
  EXPECT_NEAR(CSOL2F.AMWSPE(5), 22.9898, 1e-12);
}

TEST_F(MixedSolvent, AbsentWithoutSpecies) {
  // Framework 1 and no mixed-solvent species: the group is absent; the lists cleared on entry
  // are zero, the pair tables keep what they held.
  CMSE16.IMSEA(1) = 5;
  CMSE02.SRPAR1(1, 1) = 2.0;
  tools::ModelSpec s = fixture::water_nacl_mse();
  s.mixed_solvent.species = 0;
  s.items[75] = 0;
  ASSERT_EQ(read(s), 0) << modelfile::read_failure();
  EXPECT_EQ(CMSE16.IMSEA(1), 0);
  EXPECT_EQ(CMSE02.SRPAR1(1, 1), 2.0);
  EXPECT_EQ(CSOL2A.NU, 7);
}

TEST_F(MixedSolvent, PairNumbersOutsideTheSpecies) {
  // Each record kind with a species number outside 1..4, refused at the line that holds it.
  struct Case {
    const char* title;
    const char* tables;
    void (*spoil)(tools::MixedSolventSection&);
  };
  const Case cases[] = {
      {"UNSYMMETRIC PAIR RECORDS", "UQPAR01 to UQPAR10", [](tools::MixedSolventSection& x) { x.uq_records[0] = 5; }},
      {"SYMMETRIC PAIR RECORDS", "MIDPAR01 to MIDPAR26", [](tools::MixedSolventSection& x) { x.mid_records[1] = 0.4; }},
      {"SEVEN-PLANE PAIR RECORDS", "MSEP7", [](tools::MixedSolventSection& x) { x.p7_records[0][1] = 4.5; }},
      {"SHORT-RANGE PAIR RECORDS", "SRPAR1 to SRPAR3", [](tools::MixedSolventSection& x) { x.sr_records[0][0] = -1; }},
      {"MIDDLE-RANGE PAIR RECORDS", "MRPAR01 to MRPAR45", [](tools::MixedSolventSection& x) { x.mr_records[0] = 1e30; }},
  };
  for (const Case& c : cases) {
    tools::ModelSpec s = fixture::water_nacl_mse();
    c.spoil(s.mixed_solvent);
    const tools::DbsWriter w = tools::write_model(s);
    const int line = data_line(w, c.title);
    ASSERT_GT(line, 0) << c.title;
    expect_refused(w.lines(), {c.tables, "outside 1 to 4", "line " + std::to_string(line) + ","});
  }
}

TEST_F(MixedSolvent, CountsBeyondTheirTables) {
  struct Case {
    const char* note;
    void (*spoil)(tools::ModelSpec&);
    std::vector<std::string> fragments;
  };
  const Case cases[] = {
      {"species number 301", [](tools::ModelSpec& s) { s.mixed_solvent.xspval[1].first = 301; },
       {"XSPVAL", "301", "outside 1 to 300"}},
      {"species number 0", [](tools::ModelSpec& s) { s.mixed_solvent.xspval[0].first = 0; }, {"XSPVAL", "outside"}},
      {"nine values per MSER8 row", [](tools::ModelSpec& s) { s.mixed_solvent.mser8_width = 9; s.mixed_solvent.mser8.assign(18, 1.0); },
       {"MSER8", "control item 103"}},
      {"MSET3 rows", [](tools::ModelSpec& s) { s.items[97] = 301; }, {"MSET3", "301"}},
      {"MSER8 rows", [](tools::ModelSpec& s) { s.items[76] = 301; }, {"MSER8", "301"}},
      {"narrow wide records", [](tools::ModelSpec& s) { s.mixed_solvent.mr_width = 11; s.mixed_solvent.mr_records.resize(11); },
       {"control item 101", "MRPAR01"}},
      {"narrow symmetric records", [](tools::ModelSpec& s) { s.mixed_solvent.mid_width = 10; s.mixed_solvent.mid_records.resize(10); },
       {"control item 108", "MIDPAR01"}},
      {"narrow unsymmetric records", [](tools::ModelSpec& s) { s.mixed_solvent.uq_width = 6; s.mixed_solvent.uq_records.resize(12); },
       {"control item 99", "UQPAR01"}},
      {"negative four-value count", [](tools::ModelSpec& s) { s.items[105] = -8; }, {"control item 105", "negative"}},
      // Counts larger than the values written: the reads run into the next section's lines.
      {"record count beyond the records", [](tools::ModelSpec& s) { s.items[72] = 999999; }, {"MSEP7"}},
      {"dielectric count beyond the rows", [](tools::ModelSpec& s) { s.items[121] = 999999; }, {"DIELPAR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    tools::ModelSpec s = fixture::water_nacl_mse();
    c.spoil(s);
    expect_refused(s, c.fragments);
  }
}

TEST_F(MixedSolvent, SpeciesBeyondThePairTables) {
  CSOL126.MSEP7.reset();
  CSOL126.MSEP7.allocate(3, 3, 7);
  expect_refused(fixture::water_nacl_mse(), {"control item 75", "MSEP7"});
}

TEST_F(MixedSolvent, TruncatedSection) {
  const tools::DbsWriter w = tools::write_model(fixture::water_nacl_mse());
  // The file ends inside the table MSEPB (after its header lines).
  const int cut = data_line(w, "MSE VECTOR B") - 1;
  ASSERT_GT(cut, 0);
  std::vector<std::string> lines(w.lines().begin(), w.lines().begin() + cut);
  expect_refused(lines, {"MSEPB", "ends early", "line " + std::to_string(cut + 1) + ","});
  // And inside the packed records.
  const int cut2 = data_line(w, "SHORT-RANGE PAIR RECORDS");
  lines.assign(w.lines().begin(), w.lines().begin() + cut2 - 1);
  expect_refused(lines, {"SRPAR1 to SRPAR3", "ends early"});
}

}  // namespace
