/*
 * Checks the lookups that turn a variable, species or constant name into its position, counted
 * from 1, with 0 for a name not found, and the species type read from a name's ending. Most tables
 * are searched in order up to a count kept beside them. NAMEV also has a sorted index, built by
 * INITIALIZENAMEV and used while NNAMEVSRT is above 0, and the tests compare both ways of
 * searching. The index is not updated when the table changes, so it has to be built again after
 * new names are set.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "fixture.hpp"
#include "services/names.hpp"

namespace {

// Allocates just the name tables and sets the counts to 0, so a test starts with empty tables and
// no index.
class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data::CSOL2A.NU = data::CSOL2A.NI = data::CSOL2A.NK = 0;
    fresh(data::CSOL2J.VNAME, 10);
    fresh(data::CSOL2J.SPNAME, 10);
    fresh(data::CSOL2J.AKNAME, 10);
    fresh(data::CSOL3B.NAMEV, kMaxVar);
    fresh(data::CSOL3L.N, 50);
    fresh(data::CSOL141.NAMEVSRT, kMaxVar);
    fresh(data::CSOL141.NAMEVPOS, kMaxVar);
    data::CSOL141.NNAMEVSRT = 0;
  }
  static constexpr int kMaxVar = 2000;
  // Writes the names from position 1 and sets the count, but leaves the sorted index as it was; a
  // test that wants the index calls INITIALIZENAMEV afterwards.
  void set_namev(const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) data::CSOL3B.NAMEV(static_cast<base::idx>(i) + 1) = names[i];
    data::CSOL3L.N(1) = static_cast<int>(names.size());
  }
};

TEST_F(NamesTest, LinearLookups) {
  auto& j = data::CSOL2J;
  EXPECT_EQ(elec::LOOKUPVNAME("H2O"), 0);  // empty table
  j.VNAME(1) = "H2O";
  j.VNAME(2) = "NACL";
  j.VNAME(3) = "H2O";
  data::CSOL2A.NU = 3;
  EXPECT_EQ(elec::LOOKUPVNAME("H2O"), 1);
  // Trailing blanks do not matter, even beyond 16 characters, but a leading blank, lower case or a
  // character after the blanks prevents a match.
  EXPECT_EQ(elec::LOOKUPVNAME("H2O" + std::string(20, ' ')), 1);
  EXPECT_EQ(elec::LOOKUPVNAME(" H2O"), 0);
  EXPECT_EQ(elec::LOOKUPVNAME("h2o"), 0);
  EXPECT_EQ(elec::LOOKUPVNAME("NACL"), 2);
  EXPECT_EQ(elec::LOOKUPVNAME("H2O" + std::string(15, ' ') + "X"), 0);
  int idx = -1;
  elec::LOOKUPVNAME("NACL", idx);
  EXPECT_EQ(idx, 2);
  // The count limits the search: NACL is still in the table but lies beyond it.
  data::CSOL2A.NU = 1;
  EXPECT_EQ(elec::LOOKUPVNAME("NACL"), 0);
  data::CSOL2A.NU = 99;  // a count beyond the table searches only the table
  EXPECT_EQ(elec::LOOKUPVNAME("ABSENT"), 0);
  j.AKNAME(1) = "KWATER";
  data::CSOL2A.NK = 1;
  EXPECT_EQ(elec::LOOKUPAKNAME("KWATER"), 1);
  j.SPNAME(1) = "H2OIN";
  j.SPNAME(2) = "CO2IN";
  data::CSOL2A.NI = 2;
  EXPECT_EQ(elec::LOOKUPSPNAME("CO2IN"), 2);
  // The name is taken up to its first blank and compared with the table names without their ending
  // IN, so "H2O ANYTHING" finds H2OIN.
  EXPECT_EQ(elec::LOOKUPSPNAMENOIN("CO2             "), 2);
  EXPECT_EQ(elec::LOOKUPSPNAMENOIN("H2O ANYTHING"), 1);
  EXPECT_EQ(elec::LOOKUPSPNAMENOIN("NACL            "), 0);
  EXPECT_EQ(elec::LOOKUPSPNAMENOIN(" CO2"), 0);
}

TEST_F(NamesTest, SortedIndexOfVariableNames) {
  set_namev({"TEMP", "PRES", "H2O", "PRES"});
  EXPECT_EQ(elec::LOOKUPNAMEV("PRES"), 2);  // linear before the first sort
  elec::INITIALIZENAMEV(data::CSOL3B.NAMEV, data::CSOL3L.N(1));
  const auto& x = data::CSOL141;
  EXPECT_EQ(x.NNAMEVSRT, 4);
  const char* sorted[] = {"H2O", "PRES", "PRES", "TEMP"};
  // Equal names keep their table order: PRES stands at 2 and 4, and the index has to answer 2 as
  // the linear search does.
  const int pos[] = {3, 2, 4, 1};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(x.NAMEVSRT(i), sorted[i - 1]);
    EXPECT_EQ(x.NAMEVPOS(i), pos[i - 1]);
  }
  EXPECT_TRUE(x.NAMEVSRT(5).blank());
  EXPECT_EQ(x.NAMEVPOS(5), 0);
  EXPECT_EQ(elec::LOOKUPNAMEV("PRES"), 2);
  EXPECT_EQ(elec::LOOKUPNAMEV("TEMP"), 1);
  EXPECT_EQ(elec::LOOKUPNAMEV("H2O"), 3);
  EXPECT_EQ(elec::LOOKUPNAMEV("AAA"), 0);
  EXPECT_EQ(elec::LOOKUPNAMEV("ZZZ"), 0);
  // A name appended after the sort is found only by the linear search.
  set_namev({"TEMP", "PRES", "H2O", "PRES", "NEW"});
  EXPECT_EQ(elec::LOOKUPNAMEV("NEW"), 0);
  // Setting the sorted count to 0 switches the lookup back to the linear search.
  data::CSOL141.NNAMEVSRT = 0;
  EXPECT_EQ(elec::LOOKUPNAMEV("NEW"), 5);
}

TEST_F(NamesTest, ShortNamesAreBlankPaddedToSixteen) {
  set_namev({"H2O", "ENTHAI"});
  for (const bool sorted : {false, true}) {
    if (sorted) elec::INITIALIZENAMEV();
    EXPECT_EQ(elec::LOOKUPNAMEV("H2O"), 1);
    EXPECT_EQ(elec::LOOKUPNAMEV("ENTHAI          "), 2);
    // Only the first 16 characters are compared here, so TAIL, which starts at column 17, is
    // ignored.
    EXPECT_EQ(elec::IVQT("ENTHAI" + std::string(10, ' ') + "TAIL"), 2);
    EXPECT_EQ(elec::LOOKUPNAMEV("ENTHAI" + std::string(10, ' ') + "TAIL"), 2);
  }
}

TEST_F(NamesTest, OneVariableAndEmptyTable) {
  set_namev({});
  elec::INITIALIZENAMEV();
  EXPECT_EQ(data::CSOL141.NNAMEVSRT, 0);
  EXPECT_EQ(elec::LOOKUPNAMEV("X"), 0);
  set_namev({"ONLY"});
  elec::INITIALIZENAMEV();
  EXPECT_EQ(elec::LOOKUPNAMEV("ONLY"), 1);
  EXPECT_EQ(elec::LOOKUPNAMEV("OTHER"), 0);
  // Two names in reverse order are the smallest table in which sorted and table positions differ.
  set_namev({"B", "A"});
  elec::INITIALIZENAMEV();
  EXPECT_EQ(elec::LOOKUPNAMEV("A"), 2);
  EXPECT_EQ(elec::LOOKUPNAMEV("B"), 1);
}

TEST_F(NamesTest, IndexAgreesWithLinearSearchOnAFullTable) {
  std::mt19937 rng(7);
  std::vector<std::string> names;
  const std::string alphabet = "ABCDEFGH()+-0123 zz";
  for (int i = 0; i < kMaxVar; ++i) {
    std::string n;
    // Names of one to four characters repeat often among 2000, which tests the handling of equal
    // names; the fixed seed makes each run use the same ones.
    const int len = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < len; ++k) n += alphabet[rng() % alphabet.size()];
    names.push_back(n);
  }
  names[10] = "zzzzzzzzzzzzzzzz";  // sorts above "zzzzzzzzzzzzz   "
  // The first byte is above 0x7F, where a plain char may be negative, so sorting and searching
  // have to order it in the same way.
  names[20] = "\xC4HIGHBYTE";
  set_namev(names);
  elec::INITIALIZENAMEV();
  const int ns = data::CSOL141.NNAMEVSRT;
  for (const auto& n : names) {
    // Clearing the sorted count forces a linear search for the reference answer; restoring it
    // brings the index back without a new sort.
    data::CSOL141.NNAMEVSRT = 0;
    const int linear = elec::LOOKUPNAMEV(n);
    data::CSOL141.NNAMEVSRT = ns;
    EXPECT_EQ(elec::LOOKUPNAMEV(n), linear) << n;
  }
  for (int i = 2; i <= kMaxVar; ++i) {
    const auto& a = data::CSOL141.NAMEVSRT(i - 1);
    const auto& b = data::CSOL141.NAMEVSRT(i);
    EXPECT_LE(base::compare_padded(a.view(), b.view()), 0);
    if (a == b) {
      // Within a run of equal names the positions must rise, so the first of the run is the
      // lowest.
      EXPECT_LT(data::CSOL141.NAMEVPOS(i - 1), data::CSOL141.NAMEVPOS(i));
    }
  }
  EXPECT_EQ(elec::LOOKUPNAMEV("zzzzzzzzzzzzzzzz"), 11);
}

TEST(SpeciesType, FromTheNameEnding) {
  struct Case {
    const char* name;
    // The length leaves out trailing blanks: H2O padded to 16 characters still gives 3.
    int type, len;
  };
  const Case cases[] = {
      {"H2O", 1, 3},
      {"H2O             ", 1, 3},
      {"NA2SO4.10H2O", 5, 12},       // a hydrate: the ending H2O, not water
      {"NACLIN", 8, 6},
      {"ABCDEFGHIJKLMNAQ", 2, 16},   // an ending in the last columns
      {"NAION", 3, 5},
      {"NACLPPT", 4, 7},
      {"CO2VAP", 6, 6},
      {"XSOL", 7, 4},
      {"XSUS", 9, 4},
      {"XLT", 10, 3},
      {"XCPI", 11, 4},
      {"XCPM", 12, 4},
      {"NACL", 0, 4},
      {"", 0, 0},
      {"AQ ION", 2, 6},              // the first ending in test order decides, not the last
      {"NH4OHaq", 0, 7},             // endings are upper case
  };
  for (const Case& c : cases) {
    int type = -1, len = -1;
    elec::SPETYP(c.name, type, len);
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(len, c.len) << c.name;
  }
}

}  // namespace

