// The sections of the model file: edge cases of each, read through written models.
#include <gtest/gtest.h>

#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/surface_tables.hpp"
#include "numerics/matrix_store.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;
using modelfile::control_item;

// Drives the model reader from end to end: a test alters the specification m, which starts as a
// water and NaCl model, has it written and read back through the fixture, and then checks the
// global records the reader filled. A read that returns 0 was accepted; 1 means refused, with the
// reason in read_failure. Storage is made anew before each test but not between two reads of one
// test, so a later read starts from what the earlier one left. Several tests rely on this: they
// put a marker value in a record first and check whether the reader replaces or keeps it.
class Sections : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }
  // A failed ASSERT_EQ leaves only this helper, not the test that called it, so the checks after a
  // refused read still run and report against old values. The first failure is the one to look at.
  void read_ok(const tools::ModelSpec& s) {
    ASSERT_EQ(fixture::read_spec(dir, s), 0) << modelfile::read_failure();
  }
  fixture::TempDir dir;
  tools::ModelSpec m = tools::water_nacl();
};

TEST_F(Sections, DatabankVersions) {
  // VERMSEPUB comes from the second line alone: "9.3.0" is taken as 9.3, the text after the second
  // full stop not counting. The 99.9 and the lower-case 12.0.1 are higher than a version the next
  // test sees refused, and pass only because no upper-case marker stands before them.
  m.databanks = {"PUBLIC DATABANK  V-8.5.1", "mse public msepub  V-9.3.0", "NO MARKER 99.9",
                 "lower case  v-12.0.1", "NO STOP  V-12"};
  read_ok(m);
  EXPECT_DOUBLE_EQ(CSOLRD.VERMSEPUB, 9.3);
  EXPECT_EQ(CSOL135.DBKLIN(1).trimmed(), "PUBLIC DATABANK  V-8.5.1");
  EXPECT_EQ(CSOL135.DBKLIN(2).trimmed(), "MSE PUBLIC MSEPUB  V-9.3.0");  // upper-cased
  EXPECT_EQ(CSOL135.DBKLIN(4).trimmed(), "lower case  v-12.0.1");       // marker not found
  // "NO STOP  V-12" has no full stop after the marker: version 0, passes.
}

TEST_F(Sections, DatabankVersionTextIsCutToEightCharacters) {
  m.databanks = {"LONG  V-0000000010.1"};  // "00000000" after the cut: version 0
  read_ok(m);
  m.databanks = {"LONG  V-00000010.1"};  // "00000010": newer than the engine
  EXPECT_EQ(fixture::read_spec(dir, m), 1);
}

TEST_F(Sections, NoDatabankLinesConsumeNothing) {
  read_ok(m);
  EXPECT_EQ(CSOLRD.VERMSEPUB, 0.0);
}

TEST_F(Sections, NsEntriesInEveryMode) {
  for (int mode : {0, 1, 2, 5}) {
    m.protection = mode;
    // The link expected for an entry depends on its value too. Links 3 and 1 stay positive in
    // entries 1 and 2, whose values are replaced by 1, and turn into -3 and -1 in entries 3 and 5,
    // which keep 2.5 and 4.0. Link 2 stays positive beside a kept 4.0, and 0 stays 0. The nine
    // matrix values fill columns first, so the second one lands in NSMAT(2, 1, 1) and the fourth
    // in NSMAT(1, 2, 1).
    m.ns = {tools::NsEntry{1, 2, 0.0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3},
            tools::NsEntry{3, 4, 1e-40, {}, 1},
            tools::NsEntry{5, 6, 2.5, {-1, 0, 0, 0, -2, 0, 0, 0, -3.5}, 3},
            tools::NsEntry{7, 8, 4.0, {}, 2},
            tools::NsEntry{9, 10, 4.0, {}, 1},
            tools::NsEntry{11, 12, 4.0, {}, 0}};
    read_ok(m);
    const auto& b = CSOL2B;
    EXPECT_EQ(b.NSIDX(2, 3), 6) << mode;
    EXPECT_EQ(b.NSVAL(1), 1.0) << mode;  // zero becomes 1
    EXPECT_EQ(b.NSVAL(2), 1.0) << mode;  // so does a value too small to count
    EXPECT_EQ(b.NSVAL(3), 2.5) << mode;
    EXPECT_EQ(b.NSMAT(2, 1, 1), 2.0) << mode;
    EXPECT_EQ(b.NSMAT(1, 2, 1), 4.0) << mode;
    EXPECT_DOUBLE_EQ(b.NSMAT(3, 3, 3), -3.5) << mode;
    const int links[] = {3, 1, -3, 2, -1, 0};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(b.NSLINK(i), links[i - 1]) << mode << " " << i;
  }
}

TEST_F(Sections, FunctionListsAndInteractionSets) {
  m.ifnlst = {4, 5};
  m.isplst = {1, 0, 2};
  m.iu24a = {1};
  m.iu24b = {2};
  m.iu24c = {3};
  m.ipb_idx = {{7, 3, 6, 4}};  // NACLAQ, HION, CLION: a neutral-cation-anion entry
  m.ipb_cof = {{1, 2, 3, 4, 5, 6, 7, 8}};
  m.pitzer_counts = {2, 2, 1};
  // The sets are read only with the ion-interaction switch on.
  m.items[64] = 0;
  m.items[66] = 1;
  // The read with the switch off has to come first: IPBIDX is still 0 then, and the 4 found after
  // the second read can only come from that read. In the other order a value left standing would
  // look like one wrongly read.
  read_ok(m);
  EXPECT_EQ(CSOL87.IFNLST(2), 5);
  EXPECT_EQ(CSOL95.ISPLST(3), 2);
  EXPECT_EQ(CSOL95.IU24C(1), 3);
  EXPECT_EQ(CSOL1K.IPBIDX(4, 1), 0);
  m.items.erase(64);
  m.items.erase(66);
  m.pitzer = true;
  read_ok(m);
  EXPECT_EQ(CSOL1K.IPBIDX(4, 1), 4);
  EXPECT_EQ(CSOL1K.IPBCOF(8, 1), 8.0);
  EXPECT_EQ(CSOL1K.IPAIDX(1, 1), 0);
}

TEST_F(Sections, InteractionTablesMadeRoomFor) {
  // Sized from a preset that is 0 before any model is read.
  CSOL1K.IPAIDX.reset();
  // A second extent of 0 leaves no column at all, so the reader must enlarge both tables to the 51
  // entries of the model. The checks look at the last column, where a table made too small would
  // show first.
  CSOL1K.IPAIDX.allocate(4, 0);
  CSOL1K.IPACOF.reset();
  CSOL1K.IPACOF.allocate(10, 0);
  m.pitzer = true;
  m.pitzer_counts = {2, 2, 1};
  m.ipa_idx.assign(51, {5, 6, 1, 4});
  m.ipa_idx[50][3] = 9;
  m.ipa_cof.assign(51, {});
  m.ipa_cof[50][9] = 2.5;
  read_ok(m);
  EXPECT_EQ(CSOL1K.IPAIDX.extent(2), 51);
  EXPECT_EQ(CSOL1K.IPAIDX(4, 51), 9);
  EXPECT_EQ(CSOL1K.IPACOF(10, 51), 2.5);
}

TEST_F(Sections, NoReactions) {
  m.reactions.clear();
  read_ok(m);
  EXPECT_EQ(CSOL2A.NK, 0);
  EXPECT_EQ(CSOL2J.SPNAME(2), "NACLIN");
}

TEST_F(Sections, MulticomponentFrameworkTablesAreCreatedForTheModel) {
  m.framework = 3;
  m.reactions.clear();
  m.mltspi = {1, 2, 3, 4, 5, 6, 7};
  m.mltspr = {0.5, 0, 0, 0, 0, 0, 0};
  read_ok(m);
  EXPECT_TRUE(CSOL127.MLTRX2.allocated());
  EXPECT_EQ(CSOL127.MLTSPI(7), 7);
  EXPECT_EQ(CSOL127.MLTSPR(1), 0.5);
  EXPECT_EQ(CSOL2J.VNAME(1), "H2O");
}

TEST_F(Sections, VapourParameterPairs) {
  CSOL20.VAPPRM(1) = 9.0;
  // The first number of a pair is the position and is cut to a whole number, not rounded: 4.9
  // stores 2.0 in VAPPRM(4). Positions that no pair names keep their value, as the 9.0 in
  // VAPPRM(1) does.
  m.vapour_pairs = {{3.0, 0.5}, {7.0, 1.25}, {4.9, 2.0}};
  read_ok(m);
  EXPECT_EQ(CSOL20.VAPPRM(3), 0.5);
  EXPECT_EQ(CSOL20.VAPPRM(7), 1.25);
  EXPECT_EQ(CSOL20.VAPPRM(4), 2.0);
  EXPECT_EQ(CSOL20.VAPPRM(1), 9.0);
}

TEST_F(Sections, ColonLists) {
  m.text_a = {"A", "B"};
  m.text_b = {" SPACED", "end"};
  tools::DbsWriter w = tools::write_model(m);
  // Hand-written lists: several entries to a line, an empty entry, a line without a colon.
  auto& lines = w.lines();
  const int at = w.line_of("text lists");
  // The leading blank makes " END" an ordinary entry instead of the end of the list. The empty
  // entry after C ends the use of this line, so LOST is dropped, but not the list: the line
  // without a colon adds nothing, D follows as the fifth entry, and the bare END then closes the
  // list before "ignored".
  lines[static_cast<std::size_t>(at + 2)] = "A:B: END:C::LOST:";
  const std::vector<std::string> more = {"NO COLON HERE", "D:END:ignored"};
  lines.insert(lines.begin() + at + 3, more.begin(), more.end());
  ASSERT_EQ(fixture::read_text(dir, w.text()), 0) << modelfile::read_failure();
  const char* expect[] = {"A", "B", " END", "C", "D"};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(CSOL124.TXTLSA(k), expect[k - 1]) << k;
  EXPECT_EQ(CSOL124.TXTLSB(1), " SPACED");
  EXPECT_EQ(CSOL124.TXTLSB(2), "end");  // lower case is an ordinary entry
}

TEST_F(Sections, FixedWidthTextsWithoutAVersionLine) {
  m.version_line = "CHEMISTRY MODEL";
  m.text_a = {"FIRST TEXT", "SECOND TEXT", "THIRD"};
  read_ok(m);
  EXPECT_EQ(CSOL124.TXTLSA(2), "SECOND TEXT");
  EXPECT_EQ(CSOL124.TXTLSA(3), "THIRD");
}

TEST_F(Sections, SkippedLinesAndHostCopies) {
  m.extra_lines = true;
  m.host_copies = true;
  read_ok(m);
  EXPECT_EQ(CSOL2J.ACTNAM(1), "AH2O");
  EXPECT_EQ(CSOL2J.SPNAME(1), "H2OIN");
  EXPECT_EQ(CSOL2A.NCOMP(1, 1), 1);
}

TEST_F(Sections, InflowListAndSolidList) {
  CSOL2J.INFLOWUSER(1) = 0;
  // INFLOWUSER holds a flag for each position, not a count: 2 is listed twice and slot 2 still
  // becomes 1. Slot 1, cleared beforehand, stays 0 in spite of the entries 0 and -2.
  m.user_inflows = {0, -2, 2, 2};
  m.isolcp = {2, -1};
  read_ok(m);
  EXPECT_EQ(CSOL2J.INFLOWUSER(1), 0);
  EXPECT_EQ(CSOL2J.INFLOWUSER(2), 1);
  EXPECT_EQ(CSOL103.ISOLCP(2), -1);
  EXPECT_EQ(CTRA2D.INFBNM(2), "NACLSOL");
  EXPECT_EQ(CTRA2D.INFBNM(1), "H2OCPM");
}

// The names checked belong to other sections: a section that takes one line too many or too few
// shifts everything read after it, and these names would then be wrong.
TEST_F(Sections, EmptyActivityNamesConsumeHeaderAndOneLine) {
  m.actnam.clear();
  read_ok(m);
  EXPECT_EQ(CSOL2A.NA, 0);
  EXPECT_EQ(CSOL2J.AKNAME(1), "KH2OVAP");
  EXPECT_EQ(CSOL2J.SPNAME(2), "NACLIN");
}

TEST_F(Sections, ReactionNamesCopiedWhole) {
  // Slot 200 lies far beyond the reactions of this model, so finding "OLD" in AKNAMEO shows that
  // the whole array is copied and not just the names in use.
  CSOL2J.AKNAME(200) = "OLD";
  read_ok(m);
  EXPECT_EQ(CSOL2J.AKNAMEO(200), "OLD");
  EXPECT_EQ(CSOL2J.AKNAMEO(2), "KH2O");
}

TEST_F(Sections, CompositionSlotsAndBalanceCodes) {
  CSOL2A.NCOMP(4, 1) = 77;
  m.composition_slots = 3;
  // Code 8 is listed before code 1, yet MBCH must become 1 and MBCO 8, so the order in the list
  // alone does not decide which is which.
  m.species[0].composition = {{8, 1.0}, {1, 2.0}};
  read_ok(m);
  EXPECT_EQ(CSOL2A.NCOMP(4, 1), 77);  // beyond the slots read: kept
  EXPECT_EQ(CSOL2A.MBCH, 1);
  EXPECT_EQ(CSOL2A.MBCO, 8);
  // Water of other codes: its vapour takes the same, so that their reaction balances.
  m.species[0].composition = {{5, 1.0}, {6, 1.0}};
  m.species[1].composition = m.species[0].composition;
  read_ok(m);
  EXPECT_EQ(CSOL2A.MBCH, 5);
  EXPECT_EQ(CSOL2A.MBCO, 6);
}

TEST_F(Sections, OrganicNamesAndElementVolumes) {
  CSOL2B.ISPORG(2) = 9;
  read_ok(m);
  EXPECT_EQ(CSOL2B.ISPORG(2), 0);
  m.orgnam = {"BENZENE"};
  m.isporg = {0, 1};
  m.element_volumes = true;
  // A volume of 0, one as small as 1e-31 or one as large as 2e35 counts as not given and is
  // replaced by mass * 1.8e-05 / 18: 1.8e-05 for mass 18, 2.3e-05 for 23 and 3.5e-05 for 35. The
  // -4.0 is a given value and is kept, negative as it is.
  m.elements = {tools::Element{1, "H", 18.0, 0.0}, tools::Element{8, "O", 16.0, -4.0},
                tools::Element{11, "NA", 23.0, 2e35}, tools::Element{17, "CL", 35.0, 1e-31}};
  read_ok(m);
  EXPECT_EQ(CSOL2K.ORGNAM(1), "BENZENE");
  EXPECT_EQ(CSOL2B.ISPORG(2), 1);
  EXPECT_DOUBLE_EQ(CSOL73.ELTVOL(1), 1.8e-05);
  EXPECT_DOUBLE_EQ(CSOL73.ELTVOL(2), -4.0);
  EXPECT_DOUBLE_EQ(CSOL73.ELTVOL(3), 23.0 * 1.8e-05 / 18.0);
  EXPECT_DOUBLE_EQ(CSOL73.ELTVOL(4), 35.0 * 1.8e-05 / 18.0);
  // The extended tables have one column per reaction plus one per organic name.
  EXPECT_EQ(control_item(15), 1);
}

TEST_F(Sections, NoElements) {
  m.elements.clear();
  read_ok(m);
  EXPECT_EQ(CSOLRD.NMATL, 4);  // the input-species codes 1, 8, 11, 17
  EXPECT_EQ(CSOL5H.MATLST(3), 11);
}

TEST_F(Sections, ReactionTableWidthAndExtendedTables) {
  m.reaction_width = 0;
  m.items[98] = 0;
  m.neqspa.assign(12 * 3, 0);
  // The flat list holds 12 values per reaction, so the zero-based place 12 * 2 + 11 is row 12 of
  // column 3.
  m.neqspa[12 * 2 + 11] = 42;
  read_ok(m);
  EXPECT_EQ(control_item(98), 10);
  EXPECT_EQ(CSOL96.NEQSPA(12, 3), 42);
}

TEST_F(Sections, IonsWithoutLiquids) {
  // The third value of an ion goes into LIQPAR, which has six places per liquid and then six per
  // ion, at the first place of the ion's block. Without liquids the two ions use places 1 and 7.
  m.ions = {tools::Ion{"NAION", {1.0, 2.0, 3.0}}, tools::Ion{"CLION", {4.0, 5.0, 6.0}}};
  read_ok(m);
  EXPECT_EQ(CSOL2C.LIQPAR(1), 3.0);
  EXPECT_EQ(CSOL2C.LIQPAR(7), 6.0);
  EXPECT_EQ(CSOL2C.IONPB(2), 5.0);
  m.ions.clear();
  read_ok(m);
  EXPECT_EQ(CSOL2A.NNI, 0);
}

TEST_F(Sections, IonValuesUnscrambledAtTheirRunningPositions) {
  m.protection = 1;
  // The liquid takes LIQPAR 1 to 6, which moves the ions' blocks to 7 and 13, hence 60.0 at 13.
  // The values are scrambled by position, so a reader counting positions wrongly would restore
  // wrong numbers instead of failing.
  m.liquids = {tools::Liquid{"L1", {1, 2, 3, 4, 5, 6}, {0, 0}}};
  m.ions = {tools::Ion{"NAION", {10.0, 20.0, 30.0}}, tools::Ion{"CLION", {40.0, 50.0, 60.0}}};
  read_ok(m);
  EXPECT_EQ(CSOL2C.LIQPAR(6), 6.0);
  EXPECT_EQ(CSOL2C.IONPA(2), 40.0);
  EXPECT_EQ(CSOL2C.IONPB(2), 50.0);
  EXPECT_EQ(CSOL2C.LIQPAR(13), 60.0);
}

TEST_F(Sections, PerIonTableAndItsGrowth) {
  // Row starts are one-based, with one more start than there are rows: {1, 4, 4} gives entries 1
  // to 3 to the first row and none to the second, and the last start is the entry count plus one.
  m.cserow = {5, 6};
  m.cse.start = {1, 4, 4};
  m.cse.ix1 = {1, 2, 3};
  m.cse.ix2 = {4, 5, 6};
  m.cse.a = {0.1, 0.2, 0.3};
  read_ok(m);
  EXPECT_EQ(CSOL65.CSEPTR(3), 4);
  EXPECT_EQ(CSOL65.CSEIX2(3), 6);
  EXPECT_EQ(CSOL65.CSEIX1.size(), 5300);
  // One entry more than the 5300 the arrays hold at first, the smallest list that forces them to
  // grow.
  const int e = 5301;
  m.cse.start = {1, e + 1, e + 1};
  m.cse.ix1.assign(e, 1);
  m.cse.ix2.assign(e, 2);
  m.cse.a.assign(e, 0.5);
  read_ok(m);
  EXPECT_EQ(CSOL65.CSEIX1.size(), e);
  EXPECT_EQ(CSOL65.CSEVAL(e), 0.5);
  // Lists longer than the row starts say: the surplus entries are read as the sections after
  // them, and the file is refused where the values read out of place stop agreeing: the table
  // points of the limiting-data entries against the count of their values.
  m.cse.start = {1, 4, 4};
  // Only the starts and ix1 shrink here; ix2 and a still have 5301 entries, which are the surplus.
  // The message expected below names a line and counts that follow from where this surplus lands,
  // so a change in the lines written before that point changes the text as well.
  m.cse.ix1 = {1, 2, 3};
  EXPECT_EQ(fixture::read_spec(dir, m), 1);
  EXPECT_NE(modelfile::read_failure().find(
                "line 286, aqueous transport tables: the limiting-data entries hold 8 table points (AQSXIC), "
                "but control item 47 counts 4"),
            std::string::npos)
      << modelfile::read_failure();
  m.cse.ix2 = {4, 5, 6};
  m.cse.a = {0.1, 0.2, 0.3};
  read_ok(m);
  EXPECT_EQ(CSOL65.CSEIX1.size(), e);  // a smaller model keeps the larger arrays
}

TEST_F(Sections, MaterialRowsKineticAndBiologicalLists) {
  m.materials.start = {1, 2, 3, 4};
  m.materials.ix2 = {1, 1, 1, 1};
  m.materials.ix1 = {1, 1, 1};
  // The value of a row's entry picks the two rows: 0.9995 is near enough to 1 to make row 1
  // MATROW1, and 2.0 makes row 3 MATROW2. The 1.002 in row 2 is taken for neither.
  m.materials.a = {0.9995, 1.002, 2.0};
  m.kinetic.start = {1, 1, 1, 1};
  m.biological.start = {1, 2, 2, 3};
  m.biological.ix1 = {7, 8};
  m.biological.ix2 = {9, 10};
  m.biological.a = {0.5, 0.25};
  read_ok(m);
  EXPECT_EQ(CSOLRD.MATROW1, 1);
  EXPECT_EQ(CSOLRD.MATROW2, 3);
  EXPECT_EQ(PROBQO.MAXCRB, 0);  // no kinetic entries: only the row starts
  EXPECT_EQ(CSOL91.CRBIDX.size(), 0);
  EXPECT_EQ(CSOL91.CRAIX2(2), 10);
  EXPECT_EQ(CSOL91.CRAVAL(2), 0.25);
  // Now the first row has two entries and the others none, so the lists that were empty after the
  // first read must be given room for 2.
  m.kinetic.start = {1, 3, 3, 3};
  m.kinetic.ix1 = {4, 5};
  m.kinetic.a = {1.5, 2.5};
  read_ok(m);
  EXPECT_EQ(PROBQO.MAXCRB, 2);
  EXPECT_EQ(CSOL91.CRBVAL(2), 2.5);
}

TEST_F(Sections, CoefficientListsInTheSparseStore) {
  auto& mat = CSOL66;
  auto& trm = CSOL106;
  // With the plain arrays released and live handles in their place, the reader has to store the
  // lists through the matrix store. The getters below take both the handle and the array, and here
  // only the handle has anything behind it.
  mat.MATIDX.reset();
  mat.MATVAL.reset();
  trm.TRMIDX.reset();
  trm.TRMCFA.reset();
  trm.TRMCFB.reset();
  mat.HMATIDX = elec::C_MATRIXCREATE(1000, 1, 1);
  mat.HMATVAL = elec::C_MATRIXCREATE(1000, 1, 1);
  trm.HTRMIDX = elec::C_MATRIXCREATE(1000, 1, 1);
  trm.HTRMCFA = elec::C_MATRIXCREATE(1000, 1, 1);
  trm.HTRMCFB = elec::C_MATRIXCREATE(1000, 1, 1);
  m.materials.start = {1, 2, 3};
  m.materials.ix2 = {1, 1, 1};
  m.materials.ix1 = {1, 1};
  m.materials.a = {3.0, 2.0};
  m.terms.start = {1, 3};
  m.terms.ix1 = {7, 8};
  m.terms.a = {1.0, 2.0};
  m.terms.b = {3.0, 4.0};
  read_ok(m);
  EXPECT_EQ(elec::F_IMATRIXGETVALUE_1(mat.HMATIDX, mat.MATIDX, 2), 1);
  EXPECT_EQ(elec::F_RMATRIXGETVALUE_1(mat.HMATVAL, mat.MATVAL, 1), 3.0);
  EXPECT_EQ(CSOLRD.MATROW2, 2);
  EXPECT_EQ(elec::F_IMATRIXGETVALUE_1(trm.HTRMIDX, trm.TRMIDX, 2), 8);
  EXPECT_EQ(elec::F_RMATRIXGETVALUE_1(trm.HTRMCFB, trm.TRMCFB, 1), 3.0);
  // The handles sit in global records that outlive this test. Each is deleted and set to -1 so
  // that no later test finds a handle whose matrix is gone.
  for (int* h : {&mat.HMATIDX, &mat.HMATVAL, &trm.HTRMIDX, &trm.HTRMCFA, &trm.HTRMCFB}) {
    elec::C_MATRIXDELETE(*h);
    *h = -1;
  }
}

TEST_F(Sections, KineticListsNeedMaterialRows) {
  m.kinetic.start = {1, 1};
  m.items[14] = 1;
  read_ok(m);  // item 31 is 0: nothing of the kinetic lists is in the file
  EXPECT_EQ(CSOLRD.MATROW1, 0);
}

TEST_F(Sections, TermListsAndLatticeList) {
  m.terms.start = {1, 3};
  m.terms.ix1 = {7, 8};
  m.terms.a = {1.0, 2.0};
  m.terms.b = {3.0, 4.0};
  m.latlst = {4, 5, 6};
  m.spval2 = {{4, {1.5, 2.5}}};
  read_ok(m);
  EXPECT_EQ(CSOL106.TRMIDX(2), 8);
  EXPECT_EQ(CSOL106.TRMCFB(2), 4.0);
  EXPECT_EQ(CSOL78.LATLST(3), 6);
  EXPECT_EQ(CSOL128A.SPVAL2(2, 4), 2.5);
}

TEST_F(Sections, LatticeEntriesLinkTheirSecondName) {
  // NAION is species 5 of the model, so ILATOF(5) must point to entry 1. A second name that
  // matches no species is no error: entry 2 is stored in full without a link.
  m.lattice = {tools::LatticeEntry{{"A", "NAION", "C"}, {}}, tools::LatticeEntry{{"D", "NOSPECIES", "F"}, {}}};
  m.lattice[1].par[14] = 7.5;
  read_ok(m);
  EXPECT_EQ(CSOL81.ILATOF(5), 1);
  EXPECT_EQ(CSOL79D.LATNAM(3, 2), "F");
  EXPECT_EQ(CSOL79C.LATPAR(15, 2), 7.5);
}

TEST_F(Sections, SurfaceGroupMakesRoomForItsSites) {
  // Made before the reads and still expected to show their results, so it must refer to the shared
  // tables and not hold copies of them.
  modelfile::SurfaceTables sf;
  m.surface_present = true;
  m.surface.isite = {3, 4, 5};
  m.surface.sitpar.assign(15, 0.0);
  // There are five parameters per site, so the zero-based place 14 is parameter 5 of site 3.
  m.surface.sitpar[14] = 9.0;
  m.surface.model = 4;
  m.surface.scrxb = {0, 0, 1.5};
  read_ok(m);
  EXPECT_EQ(PROBQO.MAXSCX, 4);  // the sites and one more, as the allocation sizes them
  EXPECT_EQ(sf.ISITE.size(), 4);
  EXPECT_EQ(sf.ISITE(3), 5);
  EXPECT_EQ(sf.SITPAR(5, 3), 9.0);
  EXPECT_EQ(sf.SCRXB(3), 1.5);
  // This clears the contents only; surface_present stays true, so the group is still in the file,
  // with no sites in it.
  m.surface = {};
  m.surface.model = 3;
  read_ok(m);  // no sites: both site tables read empty; model 3 has no extra tables
}

TEST_F(Sections, MixturesMassesAndCorrelations) {
  // Component 1 appears twice in BRINE and the two are not merged: the third slot keeps its own
  // fraction of 0.25. A mixture without components is accepted with a count of 0.
  m.mixtures = {tools::Mixture{"BRINE", {1, 2, 1}, {0.5, 0.25, 0.25}}, tools::Mixture{"NONE", {}, {}}};
  m.tpcorr = {{}, {}};
  m.tpcorr[1][15] = 16.0;
  m.tpckey = {{1, 2}, {3, 4}};
  m.ialloy = {0, 0, 0, 0, 0, 0, 3};
  read_ok(m);
  EXPECT_EQ(CSOL129.MIXNAM(1), "BRINE");
  EXPECT_EQ(CSOL129.MIXCNT(2), 0);
  EXPECT_EQ(CSOL129.MIXINS(2, 1), 2);
  EXPECT_EQ(CSOL129.MIXFRC(3, 1), 0.25);
  EXPECT_EQ(CSOL2B.TPCORR(16, 2), 16.0);
  EXPECT_EQ(CSOL2B.TPCKEY(1, 2), 3);
  EXPECT_EQ(CSOL2E.IALLOY(7), 3);
}

TEST_F(Sections, FourValueTableSortedIntoSpeciesOrder) {
  // Rows for species 3, 1, 2 (with their class codes afterwards: 3 HION an ion, 1 H2O neither).
  m.spcof4 = {3, 30, 31, 32, 0.99995, 10, 11, 12, 2, 20, 21, 22};
  // The first value of each row names the species whose column the row moves to, with a small
  // allowance: 0.99995 counts as 1, while the 0.9998 used further down is cut to 0 and its row
  // stays where it is. After the move a class code replaces that value, 2 for an ion and 1 for an
  // aqueous species.
  read_ok(m);
  EXPECT_EQ(CSOL19.SPCOF4(2, 1), 10.0);
  EXPECT_EQ(CSOL19.SPCOF4(2, 2), 20.0);
  EXPECT_EQ(CSOL19.SPCOF4(2, 3), 30.0);
  EXPECT_DOUBLE_EQ(CSOL19.SPCOF4(1, 1), 0.99995);  // neither aqueous nor an ion: kept
  EXPECT_EQ(CSOL19.SPCOF4(1, 3), 2.0);             // HION
  // The class codes stay in the table (columns 2 and 3 now both start with 2): the next
  // model starts from fresh storage here.
  fixture::allocate_model_storage();
  m.spcof4 = {0.9998, 1, 1, 1};
  read_ok(m);
  EXPECT_DOUBLE_EQ(CSOL19.SPCOF4(1, 1), 0.9998);  // counts as 0: stays
  fixture::allocate_model_storage();
  m.spcof4 = {7, 1, 1, 1};
  read_ok(m);
  EXPECT_EQ(CSOL19.SPCOF4(1, 7), 1.0);  // NACLAQ moved to column 7, aqueous
}

}  // namespace
