// The sections after the molar masses: standard-state and density tables, vapour-phase species
// tables, solid-type tables, reaction lists and the Rackett data with their completion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "fixture.hpp"
#include "modelfile/derived.hpp"
#include "modelfile/readdb.hpp"
#include "modelfile/sections.hpp"
#include "numerics/matrix_store.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "tools/dbs_writer.hpp"
#include "transport/limiting.hpp"

namespace {

using namespace data;

// Runs its test once per protection mode, which is the parameter. The reader fills tables that
// live in namespace data and outlast a test, so SetUp allocates them anew; without that a value
// left by one mode could satisfy the expectations of the next.
class LaterSections : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }
  fixture::TempDir dir;
};

// Reads the same model in each protection mode and holds the result against the same numbers, so a
// mode that decodes a block differently fails here. It then follows the later sections in turn:
// standard state, density, reaction lists, vapour data and the Rackett completion.
TEST_P(LaterSections, WaterSodiumChlorideStandardStateAndVapour) {
  tools::ModelSpec m = tools::water_nacl();
  m.protection = GetParam();
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  const auto& f = CSOL2F;
  EXPECT_DOUBLE_EQ(f.HELIM(2), 573.15);
  // The protected blocks come back in every protection mode.
  EXPECT_NEAR(f.HKF(1, 1), -56687.0, 1e-6);
  // The first index is the row of the value and the second the species, so this is row 1 of
  // species 7, NACLAQ.
  EXPECT_NEAR(f.HKF(1, 7), -92910.0, 1e-6);
  EXPECT_DOUBLE_EQ(f.HKF(3, 7), 7.0);
  EXPECT_DOUBLE_EQ(f.HKF(2, 7), 0.0);
  EXPECT_NEAR(f.THKVAL(2, 1), -3816.44, 5e-3);  // seven digits after scrambling
  EXPECT_NEAR(f.THKVAL(1, 2), -13.995, 1e-12);
  EXPECT_DOUBLE_EQ(f.DENHEL(1, 1), 0.99705);
  // Reaction lists and their copy.
  EXPECT_EQ(CSOL3C.RXNUPI(3), 3);
  EXPECT_EQ(f.NLEFT(2), 1);
  EXPECT_EQ(f.NLEFTO(2), 1);
  EXPECT_DOUBLE_EQ(CSOL30.SPLSTA(7), 1.0);
  // Water vapour: critical constants as written, the Rackett parameter from the acentric
  // factor, the pair temperature of a species with itself its critical temperature.
  EXPECT_EQ(CSOL2A.NP, 1);
  EXPECT_DOUBLE_EQ(CSOL2G.VPEOSC(2, 1), 220.64);
  EXPECT_DOUBLE_EQ(CSOL37.VPRACK(1, 1), 55.95);
  // The model leaves this parameter to the completion step, which gives 0.29056 - 0.08775 * 0.3443
  // = 0.260347675. The Rackett tests further down show that a parameter already present is kept.
  EXPECT_NEAR(CSOL37.VPRACK(2, 1), 0.29056 - 0.08775 * 0.3443, 1e-15);
  EXPECT_NEAR(CSOL37.RACKTC(1, 1), 647.096, 1e-9);
  EXPECT_DOUBLE_EQ(CSOL2D.VPAR01(1), 1.0);
  EXPECT_TRUE(modelfile::model_loaded());
}

// The three modes are the values the writer is given through m.protection; a new mode has to be
// added here to be covered.
INSTANTIATE_TEST_SUITE_P(ProtectionModes, LaterSections, ::testing::Values(0, 1, 2));

// The same fresh storage for tests that do not vary the protection mode. Several of them plant a
// value in a table before the read, which works only because SetUp has run by then and the read
// itself does not allocate everything again.
class Later : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_model_storage(); }
  fixture::TempDir dir;
};

// Leaves the optional standard-state group out and checks that the reader goes straight on to the
// density tables instead of taking their lines for the absent group.
TEST_F(Later, WithoutStandardStateGroupTheDensityTablesFollow) {
  tools::ModelSpec m = tools::water_nacl();
  m.standard_state.present = false;
  // 28 values are 4 rows for each of the 7 species, stored row index first, so DENHEL(4, 7) below
  // is the very last one and proves the whole table was read.
  m.denhel.assign(28, 0.5);
  // A mark set before the read: if it is still -1 afterwards, the reader has left the table of the
  // absent group alone.
  CSOL2F.HELIM(1) = -1.0;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_DOUBLE_EQ(CSOL2F.HELIM(1), -1.0);
  EXPECT_DOUBLE_EQ(CSOL2F.DENHEL(4, 7), 0.5);
}

// Checks the extent of DENPAQ on both sides of the point where it has to grow, and that the last
// entry lands in the grown table.
TEST_F(Later, PitzerDensityTableGrowsNearTheSpeciesLimit) {
  struct Case {
    int entries;
    long long columns;
  };
  // The three cases fit an extent of max(MAXSPE, entries + 5): 2 entries leave 300 columns, 295 +
  // 5 = 300 just fits, and 296 + 5 = 301 is the first to need one more.
  for (const Case c : {Case{2, 300}, Case{295, 300}, Case{296, 301}}) {
    // Each case needs storage of the starting size, because a table that grew in one pass would
    // otherwise carry its extent into the next.
    fixture::allocate_model_storage();
    PROBQO.MAXSPE = 300;
    tools::ModelSpec m = tools::water_nacl();
    m.denpaq.assign(static_cast<std::size_t>(c.entries), {});
    // Only the last entry gets a value, in its eighth place (index 7 here, row 8 in the table), so
    // finding 8.5 there shows that no entry was dropped or shifted.
    m.denpaq.back()[7] = 8.5;
    ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
    EXPECT_EQ(CSOL2F.DENPAQ.extent(2), c.columns) << c.entries;
    EXPECT_DOUBLE_EQ(CSOL2F.DENPAQ(8, c.entries), 8.5) << c.entries;
  }
}

// An entry holds two species numbers and a value, all as floating-point numbers. The numbers are
// cut to integers and lowered by 1 to give the element: {2.0, 3.0} sets (1, 2), and {3.7, 2.2}
// becomes 3 and 2 and sets (2, 1). Rounding would turn 3.7 into 4 and miss it.
TEST_F(Later, VapourPairEntriesSetOneElement) {
  tools::ModelSpec m = tools::water_nacl();
  m.vapour.resize(3);
  m.vapour_pair_entries = {{2.0, 3.0, 0.05}, {3.7, 2.2, 0.1}};
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_DOUBLE_EQ(CSOL2D.VPPAIR(1, 2), 0.05);
  EXPECT_DOUBLE_EQ(CSOL2D.VPPAIR(2, 1), 0.1);
  // An element no entry names stays 0. The two elements above differ too, so an entry is not
  // mirrored across the diagonal.
  EXPECT_DOUBLE_EQ(CSOL2D.VPPAIR(2, 3), 0.0);
  // VPTRIP keeps the entry as written, fraction included; only the index made from it is cut.
  EXPECT_DOUBLE_EQ(CSOL2D.VPTRIP(1, 2), 3.7);
}

TEST_F(Later, VapourPairEntryOutsideTheTableIsRefused) {
  for (const double first : {1.5, 52.0}) {
    tools::ModelSpec m = tools::water_nacl();
    m.vapour_pair_entries = {{first, 3.0, 0.05}};
    EXPECT_EQ(fixture::read_spec(dir, m), 1);
    const std::string& msg = modelfile::read_failure();
    EXPECT_NE(msg.find("vapour-phase pair entries"), std::string::npos) << msg;
    EXPECT_NE(msg.find("pair entry 1"), std::string::npos) << msg;
    EXPECT_FALSE(modelfile::model_loaded());
  }
}

// Checks two steps on the parameter table: each entry's species pair is put in ascending order,
// then the entries are sorted by that pair.
TEST_F(Later, ParameterTableOrderedAndSorted) {
  tools::ModelSpec m = tools::water_nacl();
  m.vapour.clear();  // the table is read whatever NP is
  // The third value numbers the entries in file order. It has to travel with its pair through the
  // sort, so the expected sequence 4, 3, 2, 1 would expose a sort that moved the keys alone.
  m.vpptab = {{3, 9, 1, 0, 0, 0}, {5, 2, 2, 0, 0, 0}, {1, 4, 3, 0, 0, 0}, {2, 1, 4, 0, 0, 0}};
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  const auto& t = CSOL2G.VPPTAB;
  // (5, 2) became (2, 5); (2, 1) became (1, 2); ascending by row 1, then row 2.
  const double expect[4][3] = {{1, 2, 4}, {1, 4, 3}, {2, 5, 2}, {3, 9, 1}};
  for (int e = 1; e <= 4; ++e)
    for (int r = 1; r <= 3; ++r) EXPECT_DOUBLE_EQ(t(r, e), expect[e - 1][r - 1]) << e << "," << r;
}

// With this first line the table has four rows per entry in the file instead of six. The two 7s of
// the entry must not turn up, and the 9.0 planted in row 5 must be cleared rather than survive as
// if it had been read.
TEST_F(Later, ParameterTableOfAFileWithoutVersionLineHasFourRows) {
  tools::ModelSpec m = tools::water_nacl();
  m.version_line = "CHEMISTRY MODEL";
  m.vpptab = {{1, 2, 3, 4, 7, 7}};
  CSOL2G.VPPTAB(5, 1) = 9.0;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_DOUBLE_EQ(CSOL2G.VPPTAB(4, 1), 4.0);
  EXPECT_DOUBLE_EQ(CSOL2G.VPPTAB(5, 1), 0.0);
  EXPECT_DOUBLE_EQ(CSOL2G.VPPTAB(6, 1), 0.0);
}

// Adds two solids after the 7 species of water_nacl(), making them species 8 and 9. SLDSPN has to
// list both, although the model has just one solid table entry, so the list follows the species
// and not the entries.
TEST_F(Later, SolidTypeSpeciesListedOnce) {
  tools::ModelSpec m = tools::water_nacl();
  m.species.push_back(tools::Species{"NACLPPT", 0.0, {{11, 1.0}, {17, 1.0}}, 58.4428});
  m.species.push_back(tools::Species{"NACL.2H2O", 0.0, {{11, 1.0}, {17, 1.0}}, 94.47});
  m.solids = {tools::SolidEntry{{1, 2, 3, 4, 5, 6}, {27.0, 0.01}, {0.5, 0.25}}};
  CSOL2G.SLDSPN(3) = 77;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_DOUBLE_EQ(CSOL2C.SLDPAR(6), 6.0);
  EXPECT_DOUBLE_EQ(CSOL2G.SLDDEN(2, 1), 0.01);
  EXPECT_DOUBLE_EQ(CSOL2G.SLDSUB(1, 1), 0.5);
  EXPECT_EQ(CSOL2G.SLDSPN(1), 8);
  EXPECT_EQ(CSOL2G.SLDSPN(2), 9);
  EXPECT_EQ(CSOL2G.SLDSPN(3), 77);  // the count is not stored; the rest keeps its contents
  EXPECT_EQ(CSOL5L.SLDNAM(2), "NACL.2H2O");
}

// Cuts the file inside one section after another. The reader must name the section it was in when
// the text ran out, so a failure that is noticed too late, or blamed on a neighbouring section,
// does not pass.
TEST_F(Later, TruncatedInTheNewSectionsNamesTheSection) {
  const tools::DbsWriter w = tools::write_model(tools::water_nacl());
  for (const char* section : {"standard-state tables", "density tables", "vapour-phase species tables",
                              "reaction lists", "Rackett data"}) {
    const int at = w.line_of(section);
    ASSERT_GT(at, 0) << section;
    std::string text;
    // line_of gives a line number counted from 1, hence the i - 1. The text ends two lines after
    // the line it gives, so the reader is already in the section when the input stops.
    for (int i = 1; i <= at + 2; ++i) text += w.lines()[static_cast<std::size_t>(i - 1)] + "\n";
    EXPECT_EQ(fixture::read_text(dir, text), 1) << section;
    EXPECT_NE(modelfile::read_failure().find(section), std::string::npos) << modelfile::read_failure();
    EXPECT_FALSE(modelfile::model_loaded());
  }
}

// Gives the model two reactions, the first with default values and the second with distinct ones.
// Checking the second shows that the tables were sized for both and that an entry's values go to
// its own column.
TEST_F(Later, KineticsTablesMakeRoomForTheirReactions) {
  tools::ModelSpec m = tools::water_nacl();
  tools::KineticReaction k;
  k.code = 7;
  k.species = {3, 4};
  k.coef = {1.0, -1.0};
  // Index 25 here is row 26 in the table, which counts from 1.
  k.par[25] = 2.5;
  m.kinetic_reactions = {tools::KineticReaction{}, k};
  m.kinadl = {2};
  m.kinmat = {1, 2, 3, 4};
  m.kinetic_second_values = true;
  m.kinetic_reactions[1].par2 = {0.5, 0.25};
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_EQ(PROBQO.MAXKIN, 2);
  EXPECT_EQ(CSOL5F.KINCOD(2), 7);
  EXPECT_EQ(CSOL5F.KINSPC(2, 2), 4);
  EXPECT_DOUBLE_EQ(CSOL5F.KINCOF(2, 2), -1.0);
  EXPECT_DOUBLE_EQ(CSOL5F.KINPAR(26, 2), 2.5);
  EXPECT_DOUBLE_EQ(CSOL5F.KINPR2(2, 2), 0.25);
  EXPECT_EQ(CSOL5F.KINADL(1), 2);
  // Four values over two rows make two columns, filled column by column: column 1 holds 1 and 2,
  // so KINMAT(1, 2) is the third value, 3.
  EXPECT_EQ(CSOL5F.KINMAT.extent(1), 2);
  EXPECT_DOUBLE_EQ(CSOL5F.KINMAT(1, 2), 3.0);
}

// An entry can carry nine values for a table of twelve rows. They fill rows 1 to 5 and 9 to 12,
// and rows 6 to 8 keep what they held.
TEST_F(Later, ScalingEntriesOfNineValuesSkipRowsSixToEight) {
  tools::ModelSpec m = tools::water_nacl();
  // Each value equals the row it belongs in, so the loops below can compare a row with its own
  // number.
  tools::ScalingEntry a{"NACLSCALE", {1, 2, 3, 4, 5, 9, 10, 11, 12}, 0.5};
  m.scaling = {tools::ScalingEntry{"FIRST"}, a};
  m.sclidx = {5, 6};
  m.sclval = {1.5, -1.5};
  // Planted in the first of the skipped rows; a reader that stored the nine values without a gap
  // would overwrite it with the sixth, 9.
  CSOL24A.SCLPAR(6, 2) = 66.0;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOL24B.SCLNAM(2), "NACLSCALE");
  for (int r : {1, 2, 3, 4, 5}) EXPECT_DOUBLE_EQ(CSOL24A.SCLPAR(r, 2), r);
  for (int r : {9, 10, 11, 12}) EXPECT_DOUBLE_EQ(CSOL24A.SCLPAR(r, 2), r);
  EXPECT_DOUBLE_EQ(CSOL24A.SCLPAR(6, 2), 66.0);
  EXPECT_DOUBLE_EQ(CSOL24A.SCLFAC(2), 0.5);
  EXPECT_EQ(CSOL24A.SCLIDX(2), 6);
  EXPECT_DOUBLE_EQ(CSOL24A.SCLVAL(2), -1.5);

  // Without a version line the factors are not in the file: all of them are 1.
  m.version_line = "CHEMISTRY MODEL";
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_DOUBLE_EQ(CSOL24A.SCLFAC(2), 1.0);
  // The model has two scaling entries, so element 300 shows that the default is filled in beyond
  // the entries in use.
  EXPECT_DOUBLE_EQ(CSOL24A.SCLFAC(300), 1.0);
}

// Both matrices are read column by column with two rows: the third value of AUXMTA is element (1,
// 2), and the fourth of AUXMTB is element (2, 2).
TEST_F(Later, AuxiliaryTablesAndMergeList) {
  tools::ModelSpec m = tools::water_nacl();
  m.auxiliary = true;
  m.auxspi = {0, 0, 1};
  m.auxval = {0.5, 0.75};
  m.auxmta = {1, 2, 3, 4};
  m.auxmtb = {5, 6, 7, 8};
  m.mrglst = {11, 17};
  m.merge_columns = 1;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOL5I.AUXSPI(3), 1);
  EXPECT_DOUBLE_EQ(CSOL5E.AUXVAL(2), 0.75);
  EXPECT_DOUBLE_EQ(CSOL5I.AUXMTA(1, 2), 3.0);
  EXPECT_DOUBLE_EQ(CSOL5I.AUXMTB(2, 2), 8.0);
  EXPECT_EQ(CSOL5I.MRGLST(2), 17);
}

TEST_F(Later, BiologicalEntriesAndTheirTypes) {
  tools::ModelSpec m = tools::water_nacl();
  m.biological.start = {1, 1, 1, 1};  // the entries' coefficient lists (empty)
  m.materials.start = {1, 1, 1, 1};
  // The first value of each entry is its type. Types 1, 1, 1, 3, 2 put the last entry of type 1 at
  // position 3 and the one of type 2 at position 5, which are the numbers IBIOT1 and IBIOT2 hold
  // below.
  m.bio_types = {1, 1, 1, 3, 2};
  m.bio_inhibition = true;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOLRD.NBIOE, 5);
  EXPECT_EQ(PROBQO.MAXBRX, 5);
  EXPECT_DOUBLE_EQ(CSOL52.BIOPAR(1, 4), 3.0);
  EXPECT_EQ(CSOLRD.IBIOT1, 3);
  EXPECT_EQ(CSOLRD.IBIOT2, 5);
  // The extents of the reactor models: parameter and component rows, slots, rate rows and the
  // inhibitor tables, as the writer writes them.
  EXPECT_EQ(CSOL52.BIOPAR.extent(1), 36);
  EXPECT_EQ(CSOL53.BIOTBB.extent(1), 25);
  EXPECT_EQ(CSOL53.BIOTBB.extent(2), 4);
  EXPECT_EQ(CSOL75.A1.extent(1), 8);
  EXPECT_EQ(CSOL75.A1.extent(2), 5);
  EXPECT_EQ(CSOL54.NBRAPT.extent(1), 8);
  EXPECT_EQ(CSOL52.BIOINK.extent(1), 10);
  EXPECT_EQ(CSOL52.BIOINV.extent(2), 3);
}

// The order and number of the types matter, not just their values. Types 1, 2, 1 fail at entry 3,
// where type 1 comes back after type 2, and 1, 2, 2, 2 fail on their count of type 2. The message
// must also name the file.
TEST_F(Later, BiologicalEntriesTheReactorCannotModelAreRefused) {
  const struct {
    const char* what;
    std::vector<double> types;
    const char* names;
  } cases[] = {
      {"a heterotrophic entry after an autotrophic one", {1, 2, 1}, "biological entry 3"},
      {"three autotrophic entries", {1, 2, 2, 2}, "3 autotrophic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tools::ModelSpec m = tools::water_nacl();
    m.biological.start = {1, 1, 1, 1};
    m.materials.start = {1, 1, 1, 1};
    m.bio_types = c.types;
    EXPECT_NE(fixture::read_spec(dir, m), 0);
    const std::string failure = modelfile::read_failure();
    EXPECT_NE(failure.find(c.names), std::string::npos) << failure;
    EXPECT_NE(failure.find(".dbs"), std::string::npos) << failure;
  }
}

// Reads the pair tables and the limiting data, then asks the conductivity model's own routine for
// the ions, so that the layout the reader stores is checked against the code that uses it.
TEST_F(Later, AqueousTransportTablesAndPairs) {
  tools::ModelSpec m = tools::water_nacl();
  m.viscosity_pairs = {tools::TransportPair{5, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  // Two pairs with different values: the second has to land in column 2, where AQDPVL(4, 2) picks
  // up the 0.4 in its fourth place.
  m.diffusivity_pairs = {tools::TransportPair{3, 4, {0.1}}, tools::TransportPair{5, 6, {0, 0, 0, 0.4}}};
  // Three values for each of the two constituents, so the sixth, 0.125, is AQSBVC(3, 2). The
  // constituent count of 2 in the next line has to equal the length of the AQSCSP list, or the
  // read is refused.
  m.aqsbvc = {0, 0, 0, 0.5, 0.25, 0.125};
  m.aqsxnc = {0, 0, 0, 2};  // the last entry's two constituents
  m.aqscsp = {5, 6};
  m.aqscmu = {1, 1};
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  const auto& t = CSOL112;
  EXPECT_EQ(t.AQSXSP(4), 6);
  // One-point tables: no extrapolation coefficient, the size, 25 C and the conductance.
  EXPECT_EQ(t.AQSXIC(1), 1);
  EXPECT_DOUBLE_EQ(t.AQSXV1(1), 0.0);
  EXPECT_DOUBLE_EQ(t.AQSXV2(3), 1.8);
  EXPECT_DOUBLE_EQ(t.AQSLV1(1), 25.0);
  EXPECT_DOUBLE_EQ(t.AQSLV2(1), 349.65);
  // Each ion's limiting conductivity at 25 C as the conductivity model takes it.
  const struct {
    int species;
    double lambda, size;
  } ions[] = {{3, 349.65, 1.0}, {4, 198.0, 1.2}, {5, 50.08, 1.8}, {6, 76.31, 1.8}};
  for (const auto& ion : ions) {
    // Set to zero for each ion, so a lookup that finds no entry and stores nothing fails here
    // instead of passing on the numbers of the ion before.
    double r = 0.0, lam = 0.0;
    elec::GETLIMA(ion.species, 298.15, r, lam);
    // The table's one point at 25 C is met at 298.15 K within the interpolation's rounding.
    EXPECT_NEAR(lam, ion.lambda, 1e-6 * ion.lambda) << ion.species;
    EXPECT_DOUBLE_EQ(r, ion.size) << ion.species;
  }
  EXPECT_EQ(t.AQSCSP(2), 6);
  EXPECT_EQ(t.AQCPKY(1, 1), 5);
  EXPECT_EQ(t.AQCPKY(2, 1), 6);
  EXPECT_DOUBLE_EQ(t.AQCPVL(2, 1), 0.25);
  EXPECT_DOUBLE_EQ(t.AQSBVC(3, 2), 0.125);
  EXPECT_DOUBLE_EQ(t.AQVPVL(9, 1), 9.0);
  EXPECT_EQ(t.AQDPKY(1, 2), 5);
  EXPECT_DOUBLE_EQ(t.AQDPVL(4, 2), 0.4);
}

// A limiting-data entry is composed of at most 4 constituents: a larger count is refused at the
// line that gives it, where it loaded and then stopped the first conductivity of a solved point.
TEST_F(Later, LimitingDataEntryOfMoreThanFourConstituentsIsRefusedAtItsLine) {
  tools::ModelSpec m = tools::water_nacl();
  m.aqsxnc = {0, 0, 5, 0};
  const std::vector<std::string> lines = tools::write_model(m).lines();
  ASSERT_EQ(lines[269].substr(0, 24), "     0     0     5     0");
  EXPECT_EQ(fixture::read_spec(dir, m), 1);
  EXPECT_NE(modelfile::read_failure().find(
                ", line 270, aqueous transport tables: limiting-data entry 3 (AQSXNC) has 5 constituents; "
                "at most 4 are allowed"),
            std::string::npos)
      << modelfile::read_failure();
  EXPECT_FALSE(modelfile::model_loaded());
}

// The transport models walk the concatenated limiting-data lists by the per-entry counts: table
// points that do not sum to the item-47 values, constituents that do not sum to the item-48
// entries, a negative count or a constituent that names no model species are refused at the
// line that gives them (such a file loaded and gave a conductivity of 0 as a success, or read
// past the lists).
TEST_F(Later, LimitingDataCountsThatDisagreeWithTheirListsAreRefusedAtTheirLine) {
  // The model has 4 limiting values, so the point counts must sum to 4: {3, 0, 2, 0} gives 5 and
  // {1, 1, 1, 0} gives 3. The negative cases have sums that agree, 2 - 1 + 2 + 1 = 4 and 2 - 1 = 1
  // with one constituent entry, so only a check of each single count can refuse them.
  const struct {
    const char* what;
    // The first two lists have one count per limiting-data entry. The third is the concatenated
    // constituent list that the AQSXNC counts divide up, so its length is what control item 48
    // gives.
    std::vector<int> aqsxic, aqsxnc, aqscsp;
    bool entries;  // false: the file has no limiting-data entries (item 46 is 0)
    const char* failure;
  } cases[] = {
      {"table points sum beyond the values", {3, 0, 2, 0}, {0, 0, 0, 0}, {}, true,
       ", line 266, aqueous transport tables: the limiting-data entries hold 5 table points (AQSXIC), but "
       "control item 47 counts 4"},
      {"table points sum short of the values", {1, 1, 1, 0}, {0, 0, 0, 0}, {}, true,
       ", line 266, aqueous transport tables: the limiting-data entries hold 3 table points (AQSXIC), but "
       "control item 47 counts 4"},
      {"a negative table-point count", {2, -1, 2, 1}, {0, 0, 0, 0}, {}, true,
       ", line 266, aqueous transport tables: limiting-data entry 2 (AQSXIC) has -1 table points; a count "
       "below 0 is not allowed"},
      {"values that no entry takes", {}, {}, {}, false,
       ", line 262, aqueous transport tables: the limiting-data entries hold 0 table points (AQSXIC), but "
       "control item 47 counts 4"},
      {"a constituent count without constituent entries", {1, 1, 1, 1}, {0, 0, 1, 0}, {}, true,
       ", line 270, aqueous transport tables: the limiting-data entries hold 1 constituents (AQSXNC), but "
       "control item 48 counts 0"},
      {"constituent entries that no entry takes", {1, 1, 1, 1}, {0, 0, 0, 0}, {5}, true,
       ", line 270, aqueous transport tables: the limiting-data entries hold 0 constituents (AQSXNC), but "
       "control item 48 counts 1"},
      {"a negative constituent count", {1, 1, 1, 1}, {2, -1, 0, 0}, {5}, true,
       ", line 270, aqueous transport tables: limiting-data entry 2 (AQSXNC) has -1 constituents; a count "
       "below 0 is not allowed"},
      {"a constituent beyond the species", {1, 1, 1, 1}, {0, 0, 0, 2}, {5, 8}, true,
       ", line 290, aqueous transport tables: constituent entry 2 (AQSCSP) names species 8; 0 (none) to 7 "
       "are allowed"},
      {"a constituent far beyond the lists", {1, 1, 1, 1}, {0, 0, 0, 1}, {301}, true,
       ", line 290, aqueous transport tables: constituent entry 1 (AQSCSP) names species 301; 0 (none) to 7 "
       "are allowed"},
      {"a negative constituent", {1, 1, 1, 1}, {0, 0, 0, 1}, {-3}, true,
       ", line 290, aqueous transport tables: constituent entry 1 (AQSCSP) names species -3; 0 (none) to 7 "
       "are allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::allocate_model_storage();
    tools::ModelSpec m = tools::water_nacl();
    if (c.entries) {
      m.aqsxic = c.aqsxic;
      m.aqsxnc = c.aqsxnc;
    } else {
      // Emptying the species list takes the entries away while the 4 values stay, which is how
      // item 47 can still count 4 when nothing refers to them.
      m.aqsxsp.clear();
    }
    m.aqscsp = c.aqscsp;
    // Kept as long as AQSCSP, one value per constituent entry, so that the fault under test is the
    // sole disagreement in the file.
    m.aqscmu.assign(c.aqscsp.size(), 1);
    EXPECT_EQ(fixture::read_spec(dir, m), 1);
    EXPECT_NE(modelfile::read_failure().find(c.failure), std::string::npos) << modelfile::read_failure();
    EXPECT_FALSE(modelfile::model_loaded());
  }
}

// Counts that agree load, with a constituent of 0 (none) and one naming the last species.
TEST_F(Later, LimitingDataConstituentsFromNoneToTheLastSpeciesLoad) {
  tools::ModelSpec m = tools::water_nacl();
  // The counts 2, 0, 1, 1 sum to the 4 values of AQSLV1 below. Entry 1 takes the first two, 25 and
  // 50, and entry 2 has no points, which is allowed.
  m.aqsxic = {2, 0, 1, 1};
  // Entry 2 takes both constituents, 0 and 7: the two ends of the accepted range for a model of 7
  // species.
  m.aqsxnc = {0, 2, 0, 0};
  m.aqslv1 = {25.0, 50.0, 25.0, 25.0};
  m.aqscsp = {0, 7};
  m.aqscmu = {1, 2};
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOL112.AQSXIC(1), 2);
  EXPECT_EQ(CSOL112.AQSXNC(2), 2);
  EXPECT_EQ(CSOL112.AQSCSP(2), 7);
  EXPECT_EQ(CSOL112.AQSCMU(2), 2);
  EXPECT_DOUBLE_EQ(CSOL112.AQSLV1(2), 50.0);
}

TEST_F(Later, OlderFilesHaveEightValuesPerConductivityPairAndNoMore) {
  tools::ModelSpec m = tools::water_nacl();
  m.version_line = "CHEMISTRY MODEL";
  m.conductivity_pairs = {tools::TransportPair{5, 6, {1, 2, 3, 4, 5, 6, 7, 8}}};
  m.viscosity_pairs = {tools::TransportPair{5, 6, {}}};  // counted, but not in such a file
  // Two marks with opposite outcomes: the ninth value of a pair that is read must be cleared to 0,
  // while the key of a viscosity pair that the file does not hold must stay at 77.
  CSOL112.AQCPVL(9, 1) = 99.0;
  CSOL112.AQVPKY(1, 1) = 77;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_DOUBLE_EQ(CSOL112.AQCPVL(8, 1), 8.0);
  EXPECT_DOUBLE_EQ(CSOL112.AQCPVL(9, 1), 0.0);
  EXPECT_EQ(CSOL112.AQVPKY(1, 1), 77);
}

// Forms 8 and 10 bring the input species table, form 9 does not. The conductivity pair is checked
// for every form, to show that the transport tables are read correctly with the table and without
// it.
TEST_F(Later, InputSpeciesTableOnlyForForms8And10) {
  for (int form : {8, 9, 10}) {
    fixture::allocate_model_storage();
    tools::ModelSpec m = tools::water_nacl();
    m.input_parameter_form = form;
    m.insprm.assign(50, 0.0);
    // The last of the 50 values. With 25 rows per column it is element (25, 2).
    m.insprm[49] = 2.5;
    ASSERT_EQ(fixture::read_spec(dir, m), 0) << form << ": " << modelfile::read_failure();
    EXPECT_DOUBLE_EQ(CGEN24.INSPRM(25, 2), form == 9 ? 0.0 : 2.5) << form;
    EXPECT_DOUBLE_EQ(CSOL112.AQCPVL(2, 1), 0.25) << form;
  }
}

// Replaces the two dense conductivity tables by sparse matrices and checks that the reader stores
// the pairs there. HA1 has nine rows for a pair's values and HA4 two for its species numbers; they
// must exist before the read.
TEST_F(Later, ConductivityPairsInTheSparseStore) {
  auto& t = CSOL112;
  t.AQCPVL.reset();
  t.AQCPKY.reset();
  t.HA1 = elec::C_MATRIXCREATE(9, 22500, 1);
  t.HA4 = elec::C_MATRIXCREATE(2, 22500, 1);
  tools::ModelSpec m = tools::water_nacl();
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_DOUBLE_EQ(elec::F_RMATRIXGETVALUE_2(t.HA1, t.AQCPVL, 2, 1), 0.25);
  EXPECT_EQ(elec::F_IMATRIXGETVALUE_2(t.HA4, t.AQCPKY, 2, 1), 6);
  // The handles sit in the shared CSOL112 record, so the matrices are released here and not by the
  // fixture.
  elec::F_RMATRIXDELETE_2(t.HA1, t.AQCPVL);
  elec::F_IMATRIXDELETE_2(t.HA4, t.AQCPKY);
}

// 201 pairs are one more than the 200 the message gives as the limit.
TEST_F(Later, PairCountBeyondTheMatrixIsRefused) {
  tools::ModelSpec m = tools::water_nacl();
  m.diffusivity_pairs.resize(201);
  EXPECT_EQ(fixture::read_spec(dir, m), 1);
  EXPECT_NE(modelfile::read_failure().find("diffusivity pairs"), std::string::npos) << modelfile::read_failure();
  EXPECT_NE(modelfile::read_failure().find("exceeds the 200"), std::string::npos) << modelfile::read_failure();
}

// Extends the model's ten equation variables by one and follows the result through the equation
// tables, the sorted name index, the reaction variables and the derived-property names.
TEST_F(Later, EquationSystemNamesAndReactionVariables) {
  tools::ModelSpec m = tools::water_nacl();
  m.equations.variables.push_back("KNACLAQ");  // a later variable of a reaction's name wins
  // The three values go to rows 3 to 5 of the new column 11, so KE(5, 11) is the 6. In the same
  // way the pair of KV below goes to rows 5 and 6.
  m.equations.ke.push_back({4, 5, 6});
  m.equations.kv.assign(11, {0, 0});
  m.equations.kv[10] = {7, 8};
  m.equations.nzpair = {{1, 2}, {3, 4}};
  m.equations.spxtab = {{1, 2, 3}};
  m.equations.spnlst = {9};
  m.equations.counters[30] = 12;
  CSOL114.DPSWIT(12) = 3;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOL3L.N(1), 11);
  EXPECT_EQ(CSOL3L.N(2), 11);
  EXPECT_EQ(CSOL3L.ITER, 12);
  EXPECT_EQ(CSOL3L.KE(5, 11), 6);
  EXPECT_EQ(CSOL3L.KV(6, 11), 8);
  // NZPAIR has the pair as its first index and the member as its second, the reverse of SPXTAB two
  // lines down; swapping them here would read 2 instead of 3.
  EXPECT_EQ(CSOL3M.NZPAIR(2, 1), 3);
  EXPECT_EQ(CSOL3M.NZPAIR(2, 2), 4);
  EXPECT_EQ(CSOL10A.SPXTAB(3, 1), 3);
  EXPECT_EQ(CSOL101.SPNLST(1), 9);
  EXPECT_EQ(CSOL3B.NAMEV(8), "KH2OVAP");
  EXPECT_EQ(CSOL3B.NAMEV(12), "");
  // The sorted index finds every name.
  EXPECT_EQ(elec::LOOKUPNAMEV("NACLAQ"), 7);
  EXPECT_EQ(elec::LOOKUPNAMEV("H2O"), 1);
  EXPECT_EQ(elec::LOOKUPNAMEV("KH2O"), 9);
  EXPECT_EQ(CSOL5P.RXNVAR(1), 8);
  // KNACLAQ now names variable 11 as well as one before it, and the reaction must point to the
  // later.
  EXPECT_EQ(CSOL5P.RXNVAR(3), 11);
  // Derived-property table: the fixed entries, then water and every aqueous, ionic or vapour
  // species; a switch set before keeps its value.
  EXPECT_EQ(CSOL114.DPNAME(7), "CP");
  EXPECT_EQ(CSOLRD.CPSWFL, 1);
  EXPECT_EQ(CSOL114.DPSWIT(12), 3);
  EXPECT_EQ(CSOL114.DPSWIT(14), 1);
  // The fixed entries take 22 places, so the 7 species of the model fill 23 to 29 in species order
  // and entry 30 stays empty.
  EXPECT_EQ(CSOL114.DPNAME(23), "D_H2O");
  EXPECT_EQ(CSOL114.DPNAME(24), "D_H2OVAP");
  EXPECT_EQ(CSOL114.DPNAME(29), "D_NACLAQ");
  EXPECT_EQ(CSOL114.DPNAME(30), "");
  EXPECT_EQ(CSOL114.DPSWIT(29), 2);
}

// With a single name the count is stored, but EXTRM4 and the name itself stay at their defaults;
// from two names on both are filled. The argument values are read in either case, so they show
// that the reader keeps its place.
TEST_F(Later, ExpressionNamesOnlyFromTwoOn) {
  for (int names : {1, 2}) {
    fixture::allocate_model_storage();
    tools::ModelSpec m = tools::water_nacl();
    m.equations.extrm1 = {1, 2};
    m.equations.extrm4 = {5, 6};
    m.equations.exname.assign(static_cast<std::size_t>(names), "EXPR");
    m.equations.exargi = {3};
    m.equations.exargv = {0.5};
    ASSERT_EQ(fixture::read_spec(dir, m), 0) << names << ": " << modelfile::read_failure();
    EXPECT_EQ(CSOLRD.NEXNAM, names);
    EXPECT_EQ(CSOL99.EXTRM4(2), names == 2 ? 6 : 0);
    EXPECT_EQ(CSOL99.EXNAME(1), names == 2 ? "EXPR" : "");
    EXPECT_DOUBLE_EQ(CSOL99.EXARGV(1), 0.5);
  }
}

// The elements of NaCl sum to 22.9898 + 35.453 = 58.4428. The stored 60.0 is off by 1.5572 and
// 58.5 by 0.0572, yet both end as the sum. A species without components has no sum to take, so its
// stored mass stays.
TEST_F(Later, MolarMassesCheckedAgainstTheElements) {
  tools::ModelSpec m = tools::water_nacl();
  m.inputs[1].molar_mass = 60.0;                     // NACLIN: 58.4428 by its elements
  m.species[6].molar_mass = 58.5;                    // NACLAQ: within 0.1
  m.species.push_back(tools::Species{"XAQ", 0.0, {}, 30.0});  // no component at all
  // No component and a stored mass within 0.1 of 0: kept, not reported.
  m.species.push_back(tools::Species{"YAQ", 0.0, {}, 0.05});
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_NEAR(CSOL2F.AMWIN(2), 22.9898 + 35.453, 1e-12);
  EXPECT_NEAR(CSOL2F.AMWSPE(7), 22.9898 + 35.453, 1e-12);
  EXPECT_DOUBLE_EQ(CSOL2F.AMWSPE(8), 30.0);          // kept, and reported
  EXPECT_DOUBLE_EQ(CSOL2F.AMWSPE(9), 0.05);          // kept
  // The last report is that of XAQ.
  EXPECT_NE(elec::errprs_buffer()[1].view().find("XAQ"), std::string::npos) << elec::errprs_buffer()[1].view();
  EXPECT_NEAR(CSOL2F.AMWSPE(4), 17.0073, 1e-12);     // the charge code is no element: unchanged
}

TEST_F(Later, HydrocarbonMarks) {
  tools::ModelSpec m = tools::water_nacl();
  for (const char* n : {"C5H12VAP", "C10H22VAP", "C4H10VAP", "CO2VAP"})
    m.species.push_back(tools::Species{n, 0.0, {}, 0.0});
  // One formula per species: seven for the base model, then the four added ones, which are species
  // 8 to 11. C5H12 and C10H22 are marked 1, C4H10 stays 0 and CO2 gets 3.
  m.text_a = {"H2O", "H2O", "H", "OH", "NA", "CL", "NACL", "C5H12", "C10H22", "C4H10", "CO2"};
  CSOL148.IHCMAP(1) = 9;
  ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
  EXPECT_EQ(CSOL148.IHCMAP(8), 1);
  EXPECT_EQ(CSOL148.IHCMAP(9), 1);
  EXPECT_EQ(CSOL148.IHCMAP(10), 0);
  EXPECT_EQ(CSOL148.IHCMAP(11), 3);
  EXPECT_EQ(CSOL148.IHCMAP(1), 9);  // not cleared first
}

TEST_F(Later, CountsBeyondTheirTablesAreRefused) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*set)(tools::ModelSpec&);
    const char* fragment;
  };
  // Each case must be refused with a message that names the table it would overrun. For item 62
  // the control item is overwritten directly with 18; the others simply lengthen a list of the
  // model.
  const Case cases[] = {
      {"item 22", [](tools::ModelSpec& m) { m.vpptab.resize(1501); }, "VPPTAB"},
      {"item 20", [](tools::ModelSpec& m) { m.vapour_pair_entries.assign(151, {2, 2, 0}); }, "VPTRIP"},
      {"item 62", [](tools::ModelSpec& m) { m.scaling = {tools::ScalingEntry{"S"}}; m.items[62] = 18; }, "SCLPAR"},
      {"N(6)", [](tools::ModelSpec& m) { m.equations.spxtab.resize(26); }, "SPXTAB"},
      {"N(1)", [](tools::ModelSpec& m) { m.equations.variables.resize(2001, "V"); }, "NAMEV"},
      {"item 12", [](tools::ModelSpec& m) { m.solids.resize(301); }, "SLDPAR"},
  };
  for (const Case& c : cases) {
    fixture::allocate_model_storage();
    tools::ModelSpec m = tools::water_nacl();
    c.set(m);
    EXPECT_EQ(fixture::read_spec(dir, m), 1) << c.what;
    EXPECT_NE(modelfile::read_failure().find(c.fragment), std::string::npos) << c.what << ": " << modelfile::read_failure();
    EXPECT_FALSE(modelfile::model_loaded()) << c.what;
  }
}

// The Rackett step on its own.
class Rackett : public ::testing::Test {
 protected:
  // Sets up by hand what RACSET needs: two vapour species, numbers 2 and 3 behind water, so vapour
  // 1 is CO2VAP and vapour 2 is CH4VAP. The control block is shared between tests, so item 59 is
  // put back to 0 here after the test that sets it to 3.
  void SetUp() override {
    fixture::allocate_model_storage();
    CSOL2A.NP = 2;
    CSOL2A.NU = 3;
    CSOL2J.VNAME(1) = "H2O";
    CSOL2J.VNAME(2) = "CO2VAP";
    CSOL2J.VNAME(3) = "CH4VAP";
    CSOL2E.IVAP(2) = 4;
    CSOL2E.IVAP(3) = 4;
    modelfile::control_block().item[59] = 0;
  }
};

// VPEOSC rows 1 to 3 hold critical temperature, critical pressure and acentric factor; VPRACK row
// 1 holds the critical volume and row 2 the Rackett parameter. Vapour 1 has no parameter and gets
// 0.29056 - 0.08775 * 0.2 = 0.27301, while the 0.3 given for vapour 2 is kept.
TEST_F(Rackett, PairTemperaturesAndDefaultParameter) {
  auto& e = CSOL2G.VPEOSC;
  auto& r = CSOL37.VPRACK;
  e(1, 1) = 100.0, e(2, 1) = 1.0, e(3, 1) = 0.2;
  e(1, 2) = 400.0, e(2, 2) = 1.0;
  r(1, 1) = 1.0, r(1, 2) = 8.0, r(2, 2) = 0.3;
  elec::RACSET();
  EXPECT_NEAR(r(2, 1), 0.27301, 1e-15);
  EXPECT_DOUBLE_EQ(r(2, 2), 0.3);
  // The root of 100 * 400 is 200, and volumes 1 and 8 give the factor 8 * sqrt(1 * 8) / (1 + 2)^3,
  // with 1 and 2 their cube roots: about 167.61. For equal volumes the factor is 1, which is why
  // the diagonal returns the critical temperatures.
  const double pair = 8.0 * std::sqrt(8.0) * 200.0 / 27.0;
  EXPECT_NEAR(CSOL37.RACKTC(1, 2), pair, 1e-9);
  EXPECT_NEAR(CSOL37.RACKTC(2, 1), pair, 1e-9);
  EXPECT_NEAR(CSOL37.RACKTC(1, 1), 100.0, 1e-9);
  EXPECT_NEAR(CSOL37.RACKTC(2, 2), 400.0, 1e-9);
}

TEST_F(Rackett, MissingDataWarnsWithTheSpeciesStem) {
  auto& e = CSOL2G.VPEOSC;
  auto& r = CSOL37.VPRACK;
  e(1, 1) = 100.0, e(2, 1) = 1.0, r(1, 1) = 1.0;
  elec::RACSET();  // species 2 (CH4VAP) has nothing: warnings 17, 18, 19, the last shown
  EXPECT_NE(elec::errprs_buffer()[0].view().find("CRITICAL PRESSURE WAS NOT ENTERED FOR CH4"), std::string::npos)
      << elec::errprs_buffer()[0].view();
  // The name is shown without its VAP ending.
  EXPECT_EQ(elec::errprs_buffer()[0].view().find("CH4VAP"), std::string::npos);
  // Without its data a species gets a pair temperature of 0, with itself and with the others.
  EXPECT_DOUBLE_EQ(CSOL37.RACKTC(1, 2), 0.0);
  EXPECT_DOUBLE_EQ(CSOL37.RACKTC(2, 2), 0.0);
}

// Vapour 2 has all its data but the critical pressure. With item 59 at 3 it takes the 5.0 of
// vapour 1, and the temperature it does have is not replaced.
TEST_F(Rackett, MulticomponentFrameworkTakesSpeciesOneValues) {
  auto& e = CSOL2G.VPEOSC;
  auto& r = CSOL37.VPRACK;
  e(1, 1) = 100.0, e(2, 1) = 5.0, e(3, 1) = 0.1, r(1, 1) = 2.0;
  e(1, 2) = 300.0, e(3, 2) = 0.3, r(1, 2) = 2.0;
  modelfile::control_block().item[59] = 3;
  elec::RACSET();
  EXPECT_DOUBLE_EQ(e(2, 2), 5.0);
  EXPECT_DOUBLE_EQ(e(1, 2), 300.0);
}

TEST_F(Rackett, NegativeCriticalVolumeGivesNoNaN) {
  auto& e = CSOL2G.VPEOSC;
  auto& r = CSOL37.VPRACK;
  e(1, 1) = 100.0, e(2, 1) = 1.0, r(1, 1) = 1.0;
  // The product of the volumes 1 and -8 is negative, and its square root would be NaN, as would a
  // fractional power of -8. Both the mixed pair and the species with itself therefore have to be
  // checked.
  e(1, 2) = 200.0, e(2, 2) = 1.0, r(1, 2) = -8.0;
  elec::RACSET();
  EXPECT_FALSE(std::isnan(CSOL37.RACKTC(1, 2)));
  EXPECT_FALSE(std::isnan(CSOL37.RACKTC(2, 2)));
}

}  // namespace
