/*
 * Checks how the engine's global data blocks are created, sized, reset and released. A typical
 * test sets parameters in data::PROBQO, calls elec::ALLELEC(0) to create, looks at the blocks in
 * place and calls elec::ALLELEC(1) to release, while ALLGAMM, ALLELEC3 and recreate_block are
 * tried on parts of the storage. Parameters must be set before the create, because a group of
 * arrays whose guard array is present is kept as it stands; the general arrays of ALLELEC3 are the
 * exception. The closing tests capture debug dumps as text and try a byte-clearing helper on plain
 * arrays.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/units.hpp"
#include "base/zeroed.hpp"
#include "data/allocation.hpp"
#include "data/dump.hpp"
#include "data/records.hpp"

namespace {

using data::CSOL3L;

// Every test starts from a fresh engine state and leaves one behind.
class Storage : public ::testing::Test {
 protected:
  // The blocks are process-wide globals, so sizes, counts or arrays set by one test would
  // otherwise be seen by the next one.
  void SetUp() override { data::fresh_state(); }
  // Runs even when an ASSERT has ended the test early, so a test that stops between create and
  // release still leaves no storage behind.
  void TearDown() override { data::fresh_state(); }
  // The largest tables made small, for the tests that do not look at the default sizes.
  static void small_sizes() {
    // Writes parameters and allocates nothing, so it has to come before ALLELEC(0). A test that
    // expects a default extent must not call it.
    auto& p = data::PROBQO;
    p.NMSE = 10;
    p.MAXCFL = 1000;
    p.MAXPR1 = p.MAXPR2 = p.MAXPR3 = 100;
    p.MAXJAC = 40;
    p.MAXGRD = 100;
  }
};

// What data::block_use should report for the block named by module. Matrix stores are counted
// apart from ordinary arrays: CSOL3N has 2 arrays of 440 bytes together, and 1 store of 623 x 623
// doubles, which is 388129 x 8 = 3105032 bytes. A present array of length 0 still counts as an
// array, so CSOL117 shows 1 array and 0 bytes.
struct BlockFigures {
  // Also the lookup key given to block_use, so it must match the block's name in the allocation
  // tables.
  const char* module;
  int arrays;
  std::size_t bytes;
  int stores;
  std::size_t store_bytes;
};

// Arrays and bytes of every block at the default parameters (the multicomponent framework
// selected, so that its block is created too); matrix-store arrays held dense.
const BlockFigures kBlocks[] = {
    {"CSOL3L", 5, 260436, 0, 0},
    {"CMDERI", 2, 3115000, 0, 0},
    {"CMEPCN", 3, 480, 0, 0},
    {"CMDHGK", 11, 1760, 0, 0},
    {"CMOMCN", 6, 672, 0, 0},
    {"CMSCLE", 2, 4800, 0, 0},
    {"CSOL100", 2, 52000, 0, 0},
    {"CSOL101", 1, 4000, 0, 0},
    {"CSOL102", 1, 4800, 0, 0},
    {"CSOL103", 1, 1200, 0, 0},
    {"CSOL105", 1, 4168, 0, 0},
    {"CSOL106", 1, 1200, 3, 3600000},
    {"CSOL108", 1, 2400, 0, 0},
    {"CSOL109", 29, 35176, 0, 0},
    {"CSOL10A", 10, 12980, 0, 0},
    {"CSOL10B", 2, 9600, 0, 0},
    {"CSOL112", 10, 12476, 6, 12600000},
    {"CSOL114", 3, 14004, 0, 0},
    {"CSOL115", 3, 6000, 0, 0},
    {"CSOL116", 3, 17920, 0, 0},
    {"CSOL117", 1, 0, 0, 0},
    {"CSOL118", 1, 2400, 0, 0},
    {"CSOL11A", 3, 3640, 0, 0},
    {"CSOL11B", 3, 4960, 0, 0},
    {"CSOL120", 1, 2400, 0, 0},
    {"CSOL13", 4, 4400, 0, 0},
    {"CSOL15", 1, 2084, 0, 0},
    {"CSOL18", 2, 2600, 0, 0},
    {"CSOL19", 1, 9600, 0, 0},
    {"CSOL20", 13, 83600, 0, 0},
    {"CSOL21", 2, 80, 0, 0},
    {"CSOL22A", 6, 16876, 2, 2542480},
    {"CSOL22B", 2, 13216, 0, 0},
    {"CSOL23", 4, 131628, 0, 0},
    {"CSOL24A", 4, 79200, 0, 0},
    {"CSOL24B", 1, 4800, 0, 0},
    {"CSOL25", 2, 3600, 0, 0},
    {"CSOL26", 4, 240000, 0, 0},
    {"CSOL27", 3, 72000, 0, 0},
    {"CSOL28", 15, 48040, 0, 0},
    {"CSOL29", 5, 8080, 0, 0},
    {"CSOL1K", 4, 0, 0, 0},
    {"CSOL2A", 6, 96000, 0, 0},
    {"CSOL2B", 12, 654000, 0, 0},
    {"CSOL2C", 26, 154000, 0, 0},
    {"CSOL2D", 19, 30400, 0, 0},
    {"CSOL2E", 14, 16800, 0, 0},
    {"CSOL2F", 14, 423864, 0, 0},
    {"CSOL2G", 10, 100400, 0, 0},
    {"CSOL2J", 8, 28736, 0, 0},
    {"CSOL2K", 1, 4800, 0, 0},
    {"CSOL2L", 2, 24000, 0, 0},
    {"CSOL2M", 18, 4800, 0, 0},
    {"CSOL2N", 12, 0, 2, 1080000},
    {"CSOL30", 5, 77280, 0, 0},
    {"CSOL31", 5, 7600, 0, 0},
    {"CSOL33", 2, 4816, 0, 0},
    {"CSOL35", 3, 6016, 0, 0},  // with the species enthalpies and amine amounts of ENTHAS
    {"CSOL36", 4, 14252, 0, 0},
    {"CSOL37", 3, 21200, 0, 0},
    {"CSOL38", 1, 816, 0, 0},
    {"CSOL3B", 3, 33840, 0, 0},
    {"CSOL3C", 5, 6080, 0, 0},
    {"CSOL3E", 5, 23600, 0, 0},
    {"CSOL3F", 3, 17280, 0, 0},
    {"CSOL3G", 11, 33872, 0, 0},
    {"CSOL3H", 3, 32000, 0, 0},
    {"CSOL3J", 9, 410056, 0, 0},
    {"CSOL3K", 3, 12800, 0, 0},
    {"CSOL3M", 6, 329200, 0, 0},
    {"CSOL3N", 2, 440, 1, 3105032},
    {"CSOL3P", 3, 22568, 0, 0},
    {"CSOL3Q", 4, 166584, 0, 0},
    {"CSOL3R", 2, 600, 0, 0},
    {"CSOL40", 1, 32, 0, 0},
    {"CSOL41", 1, 40000, 0, 0},
    {"CSOL43", 1, 164984, 0, 0},
    {"CSOL44", 1, 2400, 0, 0},
    {"CSOL45", 1, 2400, 0, 0},
    {"CSOL46", 3, 1000, 0, 0},
    {"CSOL47", 1, 800, 0, 0},
    {"CSOL48", 2, 4800, 0, 0},
    {"CSOL49", 1, 2400, 0, 0},
    {"CSOL4A", 21, 32120, 0, 0},
    {"CSOL4B", 6, 1392, 0, 0},
    {"CSOL52", 6, 0, 0, 0},
    {"CSOL53", 6, 0, 0, 0},
    {"CSOL54", 2, 0, 0, 0},
    {"CSOL56", 1, 200, 0, 0},
    {"CSOL58", 2, 800, 0, 0},
    {"CSOL59", 1, 1200, 0, 0},
    {"CSOL5A", 0, 0, 0, 0},
    {"CSOL5B", 16, 18012, 0, 0},
    {"CSOL5C", 12, 144368, 1, 3105032},
    {"CSOL5D", 7, 8400, 0, 0},
    {"CSOL5E", 11, 18000, 0, 0},
    {"CSOL5F", 22, 0, 0, 0},
    {"CSOL5G", 10, 14600, 0, 0},
    {"CSOL5H", 15, 1119680, 0, 0},
    {"CSOL5I", 8, 58444, 0, 0},
    {"CSOL5K", 1, 4800, 0, 0},
    {"CSOL5L", 1, 4800, 0, 0},
    {"CSOL5N", 1, 1200, 0, 0},
    {"CSOL5P", 3, 5328, 0, 0},
    {"CSOL141", 2, 40000, 0, 0},
    {"CSOL143", 2, 7200, 0, 0},
    {"CSOL145", 2, 3600, 0, 0},
    {"CSOL146", 3, 432000, 0, 0},
    {"CSOL152", 2, 9600, 0, 0},
    {"CSOL6", 19, 39660, 0, 0},
    {"CSOL62", 1, 2084, 0, 0},
    {"CSOL64", 2, 4168, 0, 0},
    {"CSOL65", 5, 86004, 0, 0},
    {"CSOL66", 2, 2400, 2, 2160000},
    {"CSOL70", 8, 5308, 0, 0},
    {"CSOL73", 3, 6000, 0, 0},
    {"CSOL74", 1, 4800, 0, 0},
    {"CSOL75", 1, 0, 0, 0},
    {"CSOL78", 3, 18400, 0, 0},
    {"CSOL79C", 1, 3120, 0, 0},
    {"CSOL79D", 1, 1248, 0, 0},
    {"CSOL7A", 41, 92756, 0, 0},
    {"CSOL7B", 31, 153008, 0, 0},
    {"CSOL7C", 17, 16600, 0, 0},
    {"CSOL7D", 6, 70800, 0, 0},
    {"CSOL7E", 1, 9600, 0, 0},
    {"CSOL80", 1, 104, 0, 0},
    {"CSOL81", 1, 1200, 0, 0},
    {"CSOL84", 1, 40000, 0, 0},
    {"CSOL85", 11, 1088808, 1, 720000},
    {"CSOL87", 2, 60000, 0, 0},
    {"CSOL8A", 5, 9920, 0, 0},
    {"CSOL8B", 3, 3360, 0, 0},
    {"CSOL9", 15, 4260, 0, 0},
    {"CSOL91", 7, 2400, 0, 0},
    {"CSOL92", 2, 2440, 0, 0},
    {"CSOL93", 3, 7200, 0, 0},
    {"CSOL95", 4, 8400, 0, 0},
    {"CSOL96", 3, 98112, 0, 0},
    {"CSOL97", 2, 8088, 0, 0},
    {"CSOL99", 9, 298004, 0, 0},
    {"CSOL124", 2, 48160, 0, 0},
    {"CSPEV", 3, 14092, 0, 0},
    {"CTRA2A", 12, 65928, 0, 0},
    {"CTRA2B", 13, 81240, 0, 0},
    {"CTRA2C", 1, 4800, 0, 0},
    {"CTRA2D", 2, 5600, 0, 0},
    {"CTRA2E", 1, 400, 0, 0},
    {"CTRA2K", 1, 307200, 0, 0},
    {"CTRA5", 1, 2440, 0, 0},
    {"CTRA6", 1, 2400, 0, 0},
    {"FIPARM", 4, 15032, 0, 0},
    {"FLSHT2", 5, 106080, 0, 0},
    {"FLSHT4", 1, 80, 0, 0},
    {"GRDAT1", 15, 3997008, 0, 0},
    {"OPSET", 1, 36, 0, 0},
    {"CREGSL", 1, 8, 0, 0},
    {"PCCOLR", 3, 40, 0, 0},
    {"CSOL32", 1, 24160, 0, 0},
    {"CBLK15", 4, 11600, 0, 0},
    {"CBLK33", 1, 80, 0, 0},
    {"CBLK36", 4, 2400, 0, 0},  // key-variable lists sized for 100 swaps
    {"CBLK40", 60, 160, 0, 0},
    {"CBLK41", 32, 128, 0, 0},
    {"CSOL126", 39, 30964800, 0, 0},
    {"CSOL127", 3, 8400, 0, 0},
    {"CSOL128", 1, 2400, 0, 0},
    {"CSOL129", 4, 3100, 0, 0},
    {"CSOL130", 3, 4020, 0, 0},
    {"CSOL131", 3, 4020, 0, 0},
    {"CSOL132", 0, 0, 0, 0},
    {"CSOL133", 1, 48, 0, 0},
    {"CSOL128A", 11, 66032, 0, 0},
    {"CMSE01", 2, 3600, 0, 0},
    {"CMSE02", 48, 34560000, 0, 0},
    {"CMSE16", 2, 2400, 0, 0},
    {"CMSE17", 12, 28800, 0, 0},
    {"CMSE18", 0, 0, 0, 0},
    {"CSOL135", 1, 6600, 0, 0},
    {"CSOL136", 0, 0, 0, 0},
    {"CSOL137", 0, 0, 0, 0},
    {"CSOL138", 2, 4800, 0, 0},
    {"CSOL139", 0, 0, 0, 0},
    {"CSOL140", 0, 0, 0, 0},
    {"CSOL147", 2, 21600, 0, 0},
    {"CSOL148", 1, 1200, 0, 0},
    {"CSOL150", 0, 0, 0, 0},
    {"CMSE21", 0, 0, 0, 0},
    {"CGEN2", 1, 400, 0, 0},
    {"CGEN17", 1, 7440, 0, 0},
    {"CGEN24", 1, 60000, 0, 0},
    {"CGEN2B", 1, 1600, 0, 0},  // 20 message lines
    {"CGEN56", 4, 123200, 0, 0},
    {"CMSE08", 4, 3360, 0, 0},
    {"CMSE09", 1, 64, 0, 0},
    {"CMSE10", 2, 4800, 0, 0},
    {"CMSE11", 2, 4800, 0, 0},
    {"CMSE13", 7, 18000, 0, 0},
    {"CMSE14", 9, 21600, 0, 0},
    {"CMSE19", 8, 19200, 0, 0},
    {"CMSE06", 4, 960, 0, 0},
    {"CMSE05", 2, 240, 0, 0},
    {"CSOL134", 4, 9600, 0, 0},
};

// Compares each row of kBlocks with the live storage. A changed extent, element type or array
// count in a block shows up here, and its row has to be changed together with the allocation.
TEST_F(Storage, EveryBlockHoldsItsArraysAndBytesAtTheDefaults) {
  // Has to be set before the create, which makes the CSOL127 arrays only under this framework;
  // otherwise that row would find no arrays.
  data::CSOL127.MSEFRAME = 3;
  elec::ALLELEC(0);
  // ALLELEC(0) leaves the activity work arrays absent, so the CMSE08 to CMSE05 rows need this
  // second call.
  elec::ALLGAMM(0);
  for (const auto& b : kBlocks) {
    // Adds the block name to a failure message, as all rows share the same four checks.
    SCOPED_TRACE(b.module);
    const data::StorageUse u = data::block_use(b.module);
    EXPECT_EQ(u.arrays, b.arrays);
    EXPECT_EQ(u.bytes, b.bytes);
    EXPECT_EQ(u.stores, b.stores);
    EXPECT_EQ(u.store_bytes, b.store_bytes);
  }
}

// The step lists are tables that can be read without a create. Names at the ends and the counts
// together catch a block that was added, dropped or moved to another step.
TEST_F(Storage, BlockOrderAndCountsOfTheRoutines) {
  using data::Step;
  const auto first = data::step_blocks(Step::ALLELEC);
  // Fatal on purpose: front(), back() and first[1] below need a list that is not empty.
  ASSERT_EQ(first.size(), 109u);
  EXPECT_EQ(first.front(), "CSOL3L");
  EXPECT_EQ(first[1], "CMDERI");
  EXPECT_EQ(first.back(), "CSOL152");
  const auto second = data::step_blocks(Step::ALLELEC2);
  ASSERT_EQ(second.size(), 79u);
  EXPECT_EQ(second.front(), "CSOL6");
  EXPECT_EQ(second.back(), "CMSE21");
  EXPECT_EQ(data::step_blocks(Step::ALLELEC3).size(), 5u);
  EXPECT_EQ(data::step_blocks(Step::ALLGAMM).size(), 7u);
}

// Adds up whole steps instead of single blocks. The totals agree with the kBlocks rows, so a
// change of one block's size alters both tests.
TEST_F(Storage, TotalsOfTheCreateCall) {
  elec::ALLELEC(0);
  using data::Step;
  const auto own = data::step_use(Step::ALLELEC);
  EXPECT_EQ(own.arrays, 578);
  EXPECT_EQ(own.bytes, 9197536u);
  // The 15 stores are 3 of CSOL106, 6 of CSOL112, 2 each of CSOL22A and CSOL2N, and 1 each of
  // CSOL3N and CSOL5C; their kBlocks bytes add up to 26032544.
  EXPECT_EQ(own.stores, 15);
  EXPECT_EQ(own.store_bytes, 26032544u);
  EXPECT_EQ(data::step_use(Step::ALLELEC1).bytes, 9600u);
  const auto second = data::step_use(Step::ALLELEC2);
  // 516 arrays less the three of the multicomponent framework, which is not selected.
  EXPECT_EQ(second.arrays, 513);
  // The 8400 taken off is the CSOL127 row of kBlocks, whose three arrays are absent here.
  EXPECT_EQ(second.bytes, 72516744u - 8400u + 2400u);
  // CSOL66 gives 2160000 and CSOL85 gives 720000.
  EXPECT_EQ(second.store_bytes, 2880000u);
  // The five general blocks: 400 for CGEN2, 7440 for CGEN17, 60000 for CGEN24, 1600 for CGEN2B and
  // 123200 for CGEN56, 192640 in all.
  EXPECT_EQ(data::step_use(Step::ALLELEC3).bytes, 191520u + 1120u);
  // The activity-model work arrays exist only on demand.
  EXPECT_EQ(data::step_use(Step::ALLGAMM).arrays, 0);
  elec::ALLGAMM(0);
  // The on-demand arrays are spread over three steps that one ALLGAMM(0) call creates. The seven
  // blocks of the first step hold 71824 bytes, and CMSE06 and CMSE05 add 960 and 240.
  const std::size_t gamm = data::step_use(Step::ALLGAMM).bytes + data::step_use(Step::ALLGAMM1).bytes +
                           data::step_use(Step::ALLGAMM2).bytes;
  EXPECT_EQ(gamm, 73024u);
}

// Release has to accept storage that was never made, since it is also called when no create has
// run. A matrix handle of -1 means that no sparse matrix exists.
TEST_F(Storage, ReleaseWithoutCreateDoesNothing) {
  elec::ALLELEC(1);
  EXPECT_FALSE(CSOL3L.N.allocated());
  EXPECT_EQ(data::CSOL106.HA1, -1);
  EXPECT_EQ(data::step_use(data::Step::ALLELEC).arrays, 0);
}

// The mode is a threshold, not a flag: any value under 1 creates and any value from 1 up releases.
// ALLELEC3 reads its own mode differently, as a negative one releases there.
TEST_F(Storage, ModesBelowOneCreateAndOneOrMoreRelease) {
  small_sizes();
  elec::ALLELEC(-3);
  EXPECT_TRUE(CSOL3L.KV.allocated());
  // CTRA2K and CGEN56 lie in other blocks than CSOL3L, so the checks show that one call reaches
  // the later steps too.
  EXPECT_TRUE(data::CTRA2K.LINBUF.allocated());
  elec::ALLELEC(5);
  EXPECT_FALSE(CSOL3L.KV.allocated());
  EXPECT_FALSE(data::CTRA2K.LINBUF.allocated());
  EXPECT_FALSE(data::CGEN56.ERRCOD.allocated());
  EXPECT_EQ(data::step_use(data::Step::ALLELEC2).arrays, 0);
}

// Creation treats these tables as one set, but release goes by several guards: UQPAR01 for the
// short-range tables, and separate ones for the middle-range tables and for MSEP7, MSEOUT and
// MSESAV. Taking two guards away first shows which tables then stay behind.
TEST_F(Storage, TheMixedSolventTablesAreReleasedInFiveSteps) {
  small_sizes();
  auto& t = data::CSOL126;
  // Whatever part of the tables is present goes: the results vector alone, or the middle-range
  // tables and the copy without the short-range tables.
  elec::ALLELEC(0);
  // Fatal, because the deallocate calls below expect the tables to be present.
  ASSERT_TRUE(t.UQPAR01.allocated() && t.MIDPAR01.allocated() && t.MSEP7.allocated() && t.MSEOUT.allocated() &&
              t.MSESAV.allocated());
  // With UQPAR01 and MIDPAR01 gone, the release below finds no guard for those two groups and
  // passes over their other members.
  t.UQPAR01.deallocate();
  t.MIDPAR01.deallocate();
  elec::ALLELEC(1);
  EXPECT_TRUE(t.UQPAR02.allocated());  // the short-range group follows its guard: kept
  EXPECT_FALSE(t.MSEP7.allocated());
  EXPECT_FALSE(t.MSEOUT.allocated());
  EXPECT_FALSE(t.MSESAV.allocated());
  EXPECT_TRUE(t.MIDPAR02.allocated());  // its guard was gone
  // The members left without a guard are out of reach of ALLELEC(1), so they are released by hand.
  // The create that follows makes the whole set because UQPAR01 is absent.
  for (auto* a : {&t.UQPAR02, &t.UQPAR03, &t.UQPAR04, &t.UQPAR05, &t.UQPAR06, &t.UQPAR07, &t.UQPAR08, &t.UQPAR09,
                  &t.UQPAR10, &t.MIDPAR02, &t.MIDPAR03, &t.MIDPAR04, &t.MIDPAR05, &t.MIDPAR06, &t.MIDPAR07, &t.MIDPAR08, &t.MIDPAR09,
                  &t.MIDPAR10, &t.MIDPAR11, &t.MIDPAR12, &t.MIDPAR13, &t.MIDPAR14, &t.MIDPAR15, &t.MIDPAR16,
                  &t.MIDPAR17, &t.MIDPAR18, &t.MIDPAR19, &t.MIDPAR20, &t.MIDPAR21, &t.MIDPAR22, &t.MIDPAR23,
                  &t.MIDPAR24, &t.MIDPAR25, &t.MIDPAR26})
    a->deallocate();
  // Created together again.
  elec::ALLELEC(0);
  EXPECT_TRUE(t.UQPAR01.allocated() && t.MIDPAR26.allocated() && t.MSESAV.allocated());
  elec::ALLELEC(1);
  EXPECT_FALSE(t.UQPAR01.allocated() || t.MIDPAR26.allocated() || t.MSESAV.allocated());
}

// A second create is part of normal use, so model data entered after the first must survive it.
// Some values are run state and are reset at each call, whether or not their block was created
// anew.
TEST_F(Storage, SecondCreateKeepsContentsAndResetsOnlyTheEveryCallValues) {
  small_sizes();
  elec::ALLELEC(0);
  CSOL3L.AV(7) = 2.5;
  data::CSOL2J.VNAME(1) = "H2O";
  data::CGEN24.INSPRM(3, 4) = 1.25;
  data::CGEN2.IEOFFL(17) = 1;
  // Differs from its start value of 7, so the check below can tell a kept value from one set
  // again.
  data::CSOL2A.MAXRETR = 3;
  data::CSOL2A.LSOLVE = 1;
  data::CSOL5A.LOCSPV(46) = 9;
  // The address is compared as well as the content, because an array that was released and made
  // again could not be told apart by its size.
  const double* av = CSOL3L.AV.data();
  elec::ALLELEC(0);
  EXPECT_EQ(CSOL3L.AV.data(), av);
  EXPECT_EQ(CSOL3L.AV(7), 2.5);
  EXPECT_EQ(data::CSOL2J.VNAME(1), "H2O");
  // The general arrays of the last step are the exception: they come back fresh.
  EXPECT_EQ(data::CGEN24.INSPRM(3, 4), 0.0);
  EXPECT_EQ(data::CGEN2.IEOFFL(17), 0);
  EXPECT_EQ(data::CSOL2A.MAXRETR, 3);
  // LSOLVE and LOCSPV are cleared by the call itself, while MAXRETR, in the same block as LSOLVE,
  // is set only when its group is created.
  EXPECT_EQ(data::CSOL2A.LSOLVE, 0);
  EXPECT_EQ(data::CSOL5A.LOCSPV(46), 0);
}

TEST_F(Storage, CreateReleaseCreateGivesFreshStorageAtTheCurrentParameters) {
  small_sizes();
  elec::ALLELEC(0);
  CSOL3L.AV(1) = 4.0;
  data::CSOL2J.SPNAME(2) = "NACLIN";
  elec::ALLELEC(1);
  // Changed between release and create: with the array still present, its guard would keep the old
  // length.
  data::PROBQO.MAXAV = 100;
  elec::ALLELEC(0);
  EXPECT_EQ(CSOL3L.AV.size(), 100);
  // New storage starts at zero or blank, and nothing of the 4.0 or of the name comes back from the
  // earlier arrays.
  EXPECT_EQ(CSOL3L.AV(1), 0.0);
  EXPECT_TRUE(data::CSOL2J.SPNAME(2).blank());
  EXPECT_EQ(data::CSOL2A.MAXRETR, 7);
}

// Covers the blocks whose start values are not plain zeros. A routine that reads such a value
// before setting it depends on the create having filled it.
TEST_F(Storage, FillsAndStartValues) {
  small_sizes();
  elec::ALLELEC(0);
  for (double v : data::CSOL20.A13) EXPECT_EQ(v, 0.48508);
  EXPECT_EQ(data::CSOL20.A13.size(), 50);
  // The bounds of the value vector start open.
  for (double v : data::CSOL3J.AVLOW) ASSERT_EQ(v, -1.0e35);
  // The two bounds must have opposite signs. With both at 0.0, the ordinary fill, no nonzero value
  // would lie between them.
  for (double v : data::CSOL3J.AVUPP) ASSERT_EQ(v, 1.0e35);
  EXPECT_EQ(data::CSOL2A.MAXRETR, 7);
  EXPECT_EQ(data::CSOL2A.MAXCELL, 7);
  EXPECT_EQ(data::CMEPCN.NSLOT, 5);
  EXPECT_EQ(data::CMOMCN.NSLOT, 6);
  EXPECT_EQ(data::CMDHGK.A9.size(), 20);
  EXPECT_EQ(data::CSOL109.IELMOD, 3);
  EXPECT_EQ(data::CSOL146.NCACHE, 10);
  EXPECT_EQ(data::CSOL5I.NMRGL, 1);
  EXPECT_EQ(data::CENGIN.ISSLAY, 1);  // the solid-solution layout of one phase
  for (const auto& line : data::CTRA2K.LINBUF) ASSERT_TRUE(line.blank());
  EXPECT_EQ(data::CTRA2K.LINBUF.size(), 1200);
  for (const auto& name : data::CSOL2J.VNAME) ASSERT_TRUE(name.blank());
  for (double v : CSOL3L.AV) ASSERT_EQ(v, 0.0);
  for (int v : CSOL3L.KV) ASSERT_EQ(v, 0);
}

// Scalars that describe a group follow its life: the create that makes the arrays sets them, and a
// create that finds the arrays leaves them. Release leaves them alone as well, apart from counts
// that would point into arrays no longer there.
TEST_F(Storage, BlockScalarsAreSetOnlyWhenTheirGroupIsCreated) {
  small_sizes();
  elec::ALLELEC(0);
  data::CSOL7B.NLST13 = 4;
  data::CSOL141.NNAMEVSRT = 12;
  data::CMSE17.XMSE17 = 2.0;
  data::CSOL129.NMIX = 3;
  elec::ALLELEC(0);
  EXPECT_EQ(data::CSOL7B.NLST13, 4);
  EXPECT_EQ(data::CSOL141.NNAMEVSRT, 12);
  EXPECT_EQ(data::CMSE17.XMSE17, 2.0);
  EXPECT_EQ(data::CSOL129.NMIX, 3);
  elec::ALLELEC(1);
  // The sorted-name count goes with its arrays, so that lookups fall back to the plain table.
  EXPECT_EQ(data::CSOL141.NNAMEVSRT, 0);
  // Still 4 after its arrays are gone; the reset to 0 comes with the next create.
  EXPECT_EQ(data::CSOL7B.NLST13, 4);
  elec::ALLELEC(0);
  EXPECT_EQ(data::CSOL7B.NLST13, 0);
  EXPECT_EQ(data::CMSE17.XMSE17, 0.0);
  EXPECT_EQ(data::CSOL129.NMIX, 0);
  // Start values need not be zero: NMIXD begins at 5 while NMIX begins at 0.
  EXPECT_EQ(data::CSOL129.NMIXD, 5);
  EXPECT_EQ(data::CSOL129.MIXINS.extent(1), 50);
}

// Runs at the default parameters, as the expected lengths are the defaults put through each
// array's size expression. An extent is part of how an array is indexed, so a changed one can
// break loops even if the byte total stays the same.
TEST_F(Storage, ExtentsFollowTheParameterExpressions) {
  elec::ALLELEC(0);
  EXPECT_EQ(data::CSOL2F.HKF.extent(1), 15);
  EXPECT_EQ(data::CSOL2F.HKF.extent(2), 301);
  EXPECT_EQ(CSOL3L.KV.extent(2), 2001);
  EXPECT_EQ(data::CSOL23.A1.extent(2), 21);
  EXPECT_EQ(data::CSOL102.A1.size(), 600);
  EXPECT_EQ(data::CSOL30.A3.extent(1), 302);
  EXPECT_EQ(data::CSOL5H.NEQSPE.extent(1), 512);
  EXPECT_EQ(data::CSOL7A.A21.size(), 310);  // the larger of species and reactions
  // The same 623 is the side of the square matrix CSOL3N.A1.
  EXPECT_EQ(data::CMDERI.A2.extent(1), 623);
  // Parameters that are 0 give present, empty arrays.
  EXPECT_TRUE(data::CSOL117.A1.allocated());
  EXPECT_EQ(data::CSOL117.A1.size(), 0);
  EXPECT_TRUE(data::CSOL1K.A2.allocated());
  EXPECT_EQ(data::CSOL1K.A2.extent(2), 0);
  EXPECT_TRUE(data::CSOL2N.A1.allocated());
  EXPECT_TRUE(data::CSOL5F.KINMAT.allocated());
  EXPECT_EQ(data::CSOL109.A12.size(), 1);
}

// A size below 0 is taken as 0, as for an array in Fortran whose upper bound is under its lower
// one. The create must neither fail nor turn -5 into a huge unsigned length.
TEST_F(Storage, NegativeParameterGivesAnEmptyPresentArray) {
  small_sizes();
  data::PROBQO.MAXC13 = -5;
  elec::ALLELEC(0);
  EXPECT_TRUE(data::CSOL13.A1.allocated());
  EXPECT_EQ(data::CSOL13.A1.size(), 0);
}

// CSOL3L has two groups, one guarded by N and one by KV, with AV in the second. The state of the
// other members plays no part, neither in a create nor in a release.
TEST_F(Storage, AGroupIsJudgedByItsGuardAlone) {
  small_sizes();
  elec::ALLELEC(0);
  CSOL3L.N(1) = 5;
  CSOL3L.AV(1) = 3.0;
  // Only the guard of the second group goes: the next create makes the group anew.
  CSOL3L.KV.deallocate();
  elec::ALLELEC(0);
  EXPECT_TRUE(CSOL3L.KV.allocated());
  // AV was still present with 3.0 when the create ran, yet it comes back as zero because the guard
  // KV was missing. N belongs to the first group and keeps its 5.
  EXPECT_EQ(CSOL3L.AV(1), 0.0);
  EXPECT_EQ(CSOL3L.N(1), 5);
  // The value-vector copy of CSOL3Q is a group of its own.
  data::CSOL3Q.ICHG1(1) = 4;
  // A4 is its own guard, so it is made again while ICHG1 in the same block is untouched.
  data::CSOL3Q.A4.deallocate();
  elec::ALLELEC(0);
  EXPECT_TRUE(data::CSOL3Q.A4.allocated());
  EXPECT_EQ(data::CSOL3Q.ICHG1(1), 4);
  // Release takes a group whose guard is present, whatever its members' extents.
  CSOL3L.AV.reset();
  // A length that differs from what the parameters give. Release goes by the guard KV, so it still
  // takes this array.
  CSOL3L.AV.allocate(40000);
  elec::ALLELEC(1);
  EXPECT_FALSE(CSOL3L.AV.allocated());
  EXPECT_FALSE(CSOL3L.IZERSP.allocated());
}

// The usual mode: a matrix is an ordinary dense array and its handle stays at -1. Code that uses
// these matrices can tell the two forms apart by the handle.
TEST_F(Storage, MatrixStoreArraysAreHeldDenseAndReleasedFirst) {
  elec::ALLELEC(0);
  EXPECT_EQ(data::CSOL106.HA1, -1);
  EXPECT_EQ(data::CSOL106.A1.size(), 180000);
  EXPECT_EQ(data::CSOL112.A2.extent(1), 9);
  EXPECT_EQ(data::CSOL112.A2.extent(2), 90000);
  // 388129 elements of 8 bytes, the 3105032 store bytes of CSOL3N in kBlocks.
  EXPECT_EQ(data::CSOL3N.A1.size(), 623 * 623);
  EXPECT_EQ(data::CSOL66.MATVAL.size(), 180000);
  EXPECT_EQ(data::CSOL85.DERMAT.extent(1), 300);
  elec::ALLELEC(1);
  EXPECT_FALSE(data::CSOL106.A1.allocated());
  EXPECT_FALSE(data::CSOL5C.A1.allocated());
  // The handle also has to be -1 after release, so that no later call takes it for a sparse
  // matrix.
  EXPECT_EQ(data::CSOL5C.HA1, -1);
}

// The other mode: a handle of 0 or more names a sparse matrix and the dense array stays absent.
// Handle 0 is valid, so a test for a matrix must compare with -1 or use >= 0.
TEST_F(Storage, WithSwitch101TheMatricesLiveInTheSparseStore) {
  small_sizes();
  // Read during the create, so it must be set first.
  data::CDEBUG.LDEBUG(101) = true;
  elec::ALLELEC(0);
  EXPECT_GE(data::CSOL106.HA1, 0);
  EXPECT_GE(data::CSOL5C.HA1, 0);
  EXPECT_GE(data::CSOL66.HMATVAL, 0);
  EXPECT_FALSE(data::CSOL106.A1.allocated());
  EXPECT_FALSE(data::CSOL3N.A1.allocated());
  const auto own = data::step_use(data::Step::ALLELEC);
  // Store figures count dense storage, hence none here. The ordinary arrays are the same 578 as in
  // the dense mode.
  EXPECT_EQ(own.stores, 0);
  EXPECT_EQ(own.arrays, 578);
  EXPECT_EQ(data::step_use(data::Step::ALLELEC2).store_bytes, 0u);
  // A second create keeps the sparse matrices rather than making new ones.
  const int handle = data::CSOL112.HA2;
  elec::ALLELEC(0);
  // A new handle here would mean that the first matrix was left behind without an owner.
  EXPECT_EQ(data::CSOL112.HA2, handle);
  elec::ALLELEC(1);
  EXPECT_EQ(data::CSOL106.HA1, -1);
  EXPECT_EQ(data::CSOL112.HA2, -1);
  EXPECT_EQ(data::CSOL85.HDERMAT, -1);
  EXPECT_EQ(data::CSOL2N.HA13, -1);
}

// Guards decide for arrays, but a matrix is also checked on its own. Without that, a group made
// anew would replace a matrix that still holds values.
TEST_F(Storage, AMatrixThatExistsIsNeverCreatedASecondTime) {
  small_sizes();
  elec::ALLELEC(0);
  data::CSOL106.A1(5) = 2.0;
  const double* kept = data::CSOL106.A1.data();
  // The group's guard goes while its matrix stays (as when another routine released it).
  data::CSOL106.A4.deallocate();
  elec::ALLELEC(0);
  EXPECT_TRUE(data::CSOL106.A4.allocated());
  // Same address and same content, so the matrix was neither moved nor cleared, unlike an ordinary
  // member such as CSOL3L.AV, which starts again from zero.
  EXPECT_EQ(data::CSOL106.A1.data(), kept);
  EXPECT_EQ(data::CSOL106.A1(5), 2.0);
  EXPECT_EQ(data::CSOL106.HA1, -1);
}

// The framework is a condition for creating, not for releasing.
TEST_F(Storage, MultiComponentBlockOnlyUnderItsFramework) {
  small_sizes();
  elec::ALLELEC(0);
  EXPECT_FALSE(data::CSOL127.MLTRX2.allocated());
  // The framework may be chosen after a first create: the next create adds the missing block and
  // keeps the others.
  data::CSOL127.MSEFRAME = 3;
  elec::ALLELEC(0);
  EXPECT_TRUE(data::CSOL127.MLTRX2.allocated());
  // Release must go by what is present, because the framework can change while the arrays exist;
  // going by MSEFRAME would leave them allocated.
  data::CSOL127.MSEFRAME = 1;
  elec::ALLELEC(1);
  EXPECT_FALSE(data::CSOL127.MLTRX2.allocated());
}

// Some arrays are made by the routines that use them and not by the create, so kBlocks gives
// CSOL137, CSOL139, CMSE18 and CMSE21 as 0 arrays. The release still has to know them.
TEST_F(Storage, ReleaseOnlyBlocksReleaseWhatUsersCreated) {
  small_sizes();
  elec::ALLELEC(0);
  data::CSOL137.A1.allocate(3, 4);
  data::CSOL139.A3.allocate(50);
  data::CSOL41.A2.allocate(10);
  data::CMSE21.A1.allocate(9, 10);
  // Goes back to 0 together with A1, since the flag describes what that array holds.
  data::CMSE21.ISPRS = 1;
  data::CMSE18.A2.allocate(2, 2, 2);
  elec::ALLELEC(1);
  EXPECT_FALSE(data::CSOL137.A1.allocated());
  EXPECT_FALSE(data::CSOL139.A3.allocated());
  EXPECT_FALSE(data::CSOL41.A2.allocated());
  EXPECT_FALSE(data::CMSE21.A1.allocated());
  EXPECT_EQ(data::CMSE21.ISPRS, 0);
  EXPECT_FALSE(data::CMSE18.A2.allocated());
  EXPECT_EQ(data::CMSE18.HA2, -1);
}

// The counterpart of the case above: with A1 absent the release passes over the block and does not
// touch the flag.
TEST_F(Storage, SparseFlagKeepsItsValueWhenNothingWasBuilt) {
  data::CMSE21.ISPRS = 1;
  elec::ALLELEC(1);
  EXPECT_EQ(data::CMSE21.ISPRS, 1);
}

// A count above 0 in CGEN56 means that messages still wait to be written. The lists then outlast a
// release and the next create, while the other general arrays go.
TEST_F(Storage, MessageListsSurviveWhileMessagesArePending) {
  small_sizes();
  elec::ALLELEC(0);
  EXPECT_EQ(data::CGEN2B.MSGLIN.size(), 20);
  data::CGEN56.NWRNLS = 3;
  data::CGEN56.WRNCOD(3) = 41;
  data::CGEN56.WRNTXT(1, 3) = "WARNING: kept";
  // Calls the last step alone, so only the general arrays are affected.
  elec::ALLELEC3(1);
  EXPECT_FALSE(data::CGEN2.IEOFFL.allocated());
  EXPECT_FALSE(data::CGEN2B.MSGLIN.allocated());
  // Fatal, since the checks below read the lists.
  ASSERT_TRUE(data::CGEN56.WRNCOD.allocated());
  elec::ALLELEC3(0);
  EXPECT_EQ(data::CGEN56.WRNCOD(3), 41);
  EXPECT_EQ(data::CGEN56.WRNTXT(1, 3), "WARNING: kept");
  EXPECT_EQ(data::CGEN56.NWRNLS, 3);
  EXPECT_TRUE(data::CGEN2.IEOFFL.allocated());
  // With no message pending, a release call releases the lists too; a negative mode releases.
  data::CGEN56.NWRNLS = 0;
  elec::ALLELEC3(-1);
  EXPECT_FALSE(data::CGEN56.ERRCOD.allocated());
  elec::ALLELEC3(0);
  // The lists are new this time, so code 41 is gone.
  EXPECT_EQ(data::CGEN56.WRNCOD(3), 0);
  EXPECT_EQ(data::CGEN56.NERRLS, 0);
}

// A second create (mode 0) releases and creates the general arrays anew: what they held is
// gone; the message lists go the same way while no message is pending, and stay while one is.
TEST_F(Storage, ASecondCreateGivesFreshGeneralArrays) {
  small_sizes();
  elec::ALLELEC(0);
  // One starting state: the two pending counts, and whether the lists should outlast the create.
  struct Row {
    int nerrs, nwarns;
    bool lists_kept;
  };
  // Either count is enough to keep both lists. With one error and no warning pending, the warning
  // text stays too.
  for (const Row r : {Row{0, 0, false}, Row{1, 0, true}, Row{0, 2, true}}) {
    SCOPED_TRACE(std::to_string(r.nerrs) + " " + std::to_string(r.nwarns));
    // Written again for each row, as the create in the row before has cleared these arrays.
    data::CGEN2.IEOFFL(3) = 1;
    data::CGEN17.KCACHE(1, 2) = 7.0;
    data::CGEN24.INSPRM(4, 1) = 5.0;
    data::CGEN2B.MSGLIN(2) = "old line";
    data::CGEN56.ERRCOD(1) = 9;
    data::CGEN56.WRNTXT(1, 2) = "WARNING: old";
    // The counts come from the row and are not changed by the create, even when the lists are made
    // anew.
    data::CGEN56.NERRLS = r.nerrs;
    data::CGEN56.NWRNLS = r.nwarns;
    elec::ALLELEC3(0);
    EXPECT_EQ(data::CGEN2.IEOFFL(3), 0);
    EXPECT_EQ(data::CGEN17.KCACHE(1, 2), 0.0);
    EXPECT_EQ(data::CGEN24.INSPRM(4, 1), 0.0);
    EXPECT_TRUE(data::CGEN2B.MSGLIN(2).blank());
    EXPECT_EQ(data::CGEN56.ERRCOD(1), r.lists_kept ? 9 : 0);
    // The text is blank exactly when the lists were not kept.
    EXPECT_EQ(data::CGEN56.WRNTXT(1, 2).blank(), !r.lists_kept);
    EXPECT_EQ(data::CGEN56.NERRLS, r.nerrs);
    EXPECT_EQ(data::CGEN56.NWRNLS, r.nwarns);
  }
  data::CGEN56.NERRLS = data::CGEN56.NWRNLS = 0;
}

// The mixed-solvent pair tables are created in one step guarded by UQPAR01: a create while it
// exists makes nothing, not even a table released on its own, and leaves the switch of control
// item 123; a create without it makes them all and clears the switch.
TEST_F(Storage, MixedSolventPairTablesAreOneStep) {
  small_sizes();
  elec::ALLELEC(0);
  ASSERT_TRUE(data::CSOL126.UQPAR01.allocated());
  // Only the results vector goes. ICTL123 is set to 1 so that a reset by the next create would
  // show.
  data::CSOL126.MSEOUT.reset();
  data::CSOL126.ICTL123 = 1;
  elec::ALLELEC(0);
  EXPECT_FALSE(data::CSOL126.MSEOUT.allocated());
  EXPECT_EQ(data::CSOL126.ICTL123, 1);
  elec::ALLELEC(1);
  EXPECT_FALSE(data::CSOL126.UQPAR01.allocated());
  elec::ALLELEC(0);
  EXPECT_TRUE(data::CSOL126.MSEOUT.allocated());
  // Cleared together with the creation of the tables, so a value set for an earlier set of tables
  // does not carry over.
  EXPECT_EQ(data::CSOL126.ICTL123, 0);
}

// ALLGAMM creates these arrays when an activity model needs them, with some lengths from NMSE and
// others fixed. ALLELEC(1) releases them, so there is no separate release here.
TEST_F(Storage, ActivityWorkArraysOnDemand) {
  data::PROBQO.NMSE = 12;
  elec::ALLGAMM(0);
  EXPECT_EQ(data::CMSE11.A1.size(), 12);
  EXPECT_EQ(data::CMSE08.A2.extent(2), 12);
  // With NMSE at 12 these lengths are still 20 and 10, so they do not follow it.
  EXPECT_EQ(data::CMSE06.A3.size(), 20);
  EXPECT_EQ(data::CMSE05.A2.size(), 10);
  data::CMSE11.A1(2) = 1.0;
  elec::ALLGAMM(0);
  // A repeated call keeps the values, by the same rule as ALLELEC(0).
  EXPECT_EQ(data::CMSE11.A1(2), 1.0);
  elec::ALLELEC(1);
  EXPECT_FALSE(data::CMSE11.A1.allocated());
  EXPECT_FALSE(data::CMSE05.A1.allocated());
  data::PROBQO.NMSE = 0;
  elec::ALLGAMM(0);
  EXPECT_TRUE(data::CMSE13.A1.allocated());
  EXPECT_EQ(data::CMSE13.A1.size(), 0);
  // With NMSE at 0 only the lengths tied to it become 0; this one stays at 100.
  EXPECT_EQ(data::CMSE08.A1.size(), 100);
}

// Changing a parameter does not resize an array that is present. recreate_block releases one block
// and makes it at the current parameters, which spares the rest of the model; what the block held
// is lost.
TEST_F(Storage, ABlockIsCreatedAgainAtTheSizeAModelNeeds) {
  small_sizes();
  elec::ALLELEC(0);
  EXPECT_EQ(data::CSOL2M.IPZCAT.size(), 0);
  data::PROBQO.MAXPCA = 3;
  data::PROBQO.MAXPAN = 2;
  // A count for the old arrays, which has to return to 0 with them, as checked below.
  data::CSOL2M.NPZCAT = 9;
  data::recreate_block("CSOL2M");
  EXPECT_EQ(data::CSOL2M.IPZCAT.size(), 3);
  EXPECT_EQ(data::CSOL2M.A16.extent(1), 9);
  EXPECT_EQ(data::CSOL2M.A16.extent(2), 2);
  EXPECT_EQ(data::CSOL2M.NPZCAT, 0);
  data::recreate_block("CSOL2N");
  EXPECT_EQ(data::CSOL2N.A1.size(), 9);
  EXPECT_EQ(data::CSOL2N.A13.extent(1), 300);  // its matrices are made anew, not twice
  data::PROBQO.MAXK65 = 4;
  data::recreate_block("CSOL1K");
  // The second extent was 0 at the default, and follows MAXK65 to 4.
  EXPECT_EQ(data::CSOL1K.IPACOF.extent(2), 4);
}

// Unlike a release, fresh_state also puts parameters and scalars back to their presets.
TEST_F(Storage, FreshStateRestoresPresetsAndReleasesEverything) {
  small_sizes();
  elec::ALLELEC(0);
  data::PROBQO.MAXSPE = 7;
  // With 2 errors pending, ALLELEC3 would keep the message lists. fresh_state has to release them
  // all the same.
  data::CGEN56.NERRLS = 2;
  data::CSOL2A.NU = 4;
  data::fresh_state();
  EXPECT_EQ(data::PROBQO.MAXSPE, 300);
  EXPECT_EQ(data::CGEN56.NERRLS, 0);
  EXPECT_EQ(data::CSOL2A.NU, 0);
  EXPECT_FALSE(data::CGEN56.ERRCOD.allocated());
  EXPECT_FALSE(data::CSOL5C.A1.allocated());
  EXPECT_EQ(data::CSOL5C.HA1, -1);
}

// The arrays that their users create during a solve (outside the allocation tables) go too: a
// kinetic entry's sign counter kept from an earlier solve would zero a trace amount after fewer
// iterations in the next test of the same process.
TEST_F(Storage, FreshStateReleasesTheArraysTheirUsersCreate) {
  elec::ALLELEC(0);
  data::CENGIN.KINSGN.allocate(2);
  data::CENGIN.KINSGN(1) = -21;
  data::GMINAQSP.GCODE.allocate(4);
  data::fresh_state();
  EXPECT_FALSE(data::CENGIN.KINSGN.allocated());
  EXPECT_FALSE(data::GMINAQSP.GCODE.allocated());
}

// Several names stand for one variable, so a write through one is seen through the other. Separate
// copies would let two areas work with different sizes.
TEST_F(Storage, ParameterNamesOfOtherAreasAreTheSameVariables) {
  data::PROBQO.MAXINS = 17;
  EXPECT_EQ(data::PROBQO.MAXINP, 17);
  // Comparing addresses proves shared storage, which equal values would not.
  EXPECT_EQ(&data::PROBQO.MAXMSE, &data::PROBQO.NMSE);
  EXPECT_EQ(&data::PROBQO.MAXKEY, &data::PROBQO.MAXB36);
  EXPECT_EQ(&data::CGEN56.IWRNCD, &data::CGEN56.WRNCOD);
  EXPECT_EQ(&data::CGEN56.NERRS, &data::CGEN56.NERRLS);
  EXPECT_EQ(&data::CSOL2B.NSIDX, &data::CSOL2B.A9);
}

// Returns what a dump routine writes to a unit number. Unit 77 is closed before return because it
// was attached to a stream that is local to this function and ends with it.
std::string dump_of(void (*dump)(int)) {
  std::stringstream out;
  base::units().attach(77, &out);
  dump(77);
  base::units().close(77);
  return out.str();
}

// Checks the layout by counting zeros between labels, which works because new arrays hold nothing
// else.
TEST_F(Storage, DumpOfTheVariableTablesRightAfterCreation) {
  elec::ALLELEC(0);
  const std::string text = dump_of(&elec::CSOL3L_DEBUG);
  std::istringstream in(text);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind(" N: ", 0), 0u) << first;
  // N gives 50 zeros, ITER one, KV 8 x 2001.
  std::size_t zeros = 0, pos = 0;
  const std::size_t iter = text.find("ITER: ");
  const std::size_t kv = text.find("KV: ");
  const std::size_t ke = text.find("KE: ");
  ASSERT_NE(iter, std::string::npos);
  ASSERT_NE(kv, std::string::npos);
  // Counts each " 0" from the start up to the ITER label. When no further match is left, find
  // gives npos, the largest value, and the loop ends as well.
  for (pos = text.find(" 0", 0); pos < iter; pos = text.find(" 0", pos + 1)) ++zeros;
  EXPECT_EQ(zeros, 50u);
  zeros = 0;
  for (pos = text.find(" 0", kv); pos < ke; pos = text.find(" 0", pos + 1)) ++zeros;
  // 8 x 2001 = 16008 zeros between the KV and KE labels.
  EXPECT_EQ(zeros, 8u * 2001u);
  // The first line was already taken by the getline above, so this covers the lines after it.
  for (std::string line; std::getline(in, line);) EXPECT_LE(line.size(), 80u);
}

// No create has run, so the arrays are absent. A dump must still work in that state, which is when
// it may be needed.
TEST_F(Storage, DumpOfAnAbsentArrayWritesItsLabelOnly) {
  const std::string text = dump_of(&elec::CSOL3B_DEBUG);
  EXPECT_EQ(text, " HDCARD: \n VARNAM: \n NAMEV: \n");
  const std::string ctra = dump_of(&elec::CTRA2A_DEBUG);
  EXPECT_EQ(ctra.rfind(" BSTSAV: \n TEMK:", 0), 0u) << ctra.substr(0, 60);
  // A value that is not an array has storage without a create, and so it prints its 0.
  EXPECT_NE(ctra.find(" NFIXVA:            0\n"), std::string::npos);
}

// A clear of a stretch of numeric storage writes zeros over exactly the stretch: with the
// shortcuts on, the pages wholly inside it go back to the system (in the zeroed area at any
// length), the values around it on the pages it shares keep theirs.
TEST(ClearBytes, AStretchIsZeroedAndTheValuesAroundItStay) {
  base::Array<double, 1> in_area, filled, outside;
  {
    // The scope covers only the two allocations. Both arrays are used after it has ended.
    const base::AreaScope area;
    in_area.allocate(5000);
    filled.allocate_filled(-1.0e35, 5000);  // storage holding a fill value: zeros are written
  }
  outside.allocate(20000);  // long enough for the pages of a heap array to be handed back
  for (base::Array<double, 1>* a : {&in_area, &filled, &outside}) {
    // A nonzero value everywhere, so an element that is missed and one that is cleared by mistake
    // both show.
    a->fill(3.5);
    // Leaves 76 elements before the stretch and 33 after it. For 5000 elements it runs from 77 to
    // 4967, which is 4891 doubles or 39128 bytes, so the ends need not meet page borders.
    const int first = 77, last = static_cast<int>(a->size()) - 33;
    data::clear_bytes(&(*a)(first), static_cast<std::size_t>(last - first + 1) * sizeof(double));
    // Wrong elements are counted over the whole array, which gives one message for each array
    // rather than thousands.
    int wrong = 0;
    for (int i = 1; i <= a->size(); ++i)
      if ((*a)(i) != (i >= first && i <= last ? 0.0 : 3.5)) ++wrong;
    EXPECT_EQ(wrong, 0) << a->size();
  }
}

}  // namespace
