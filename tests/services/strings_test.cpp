/*
 * Exercises the string helpers and the NZERO comparison on small fixed texts with exact expected
 * results. Positions count from 1, and a search that finds nothing gives 0. The converting,
 * adjusting and moving helpers write into a character span, so the buffer keeps its length; the
 * moving ones also read and update the caller's position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "services/strings.hpp"

namespace {

using elec::NZERO;

// The tolerance scales with the values: -5.0 and -5.000004 differ by 4e-6 and count as equal,
// while 1.0 and 1.000002 do not. Against zero, 1e-36 passes as equal and 2e-35 does not. A NaN on
// either side counts as a difference.
TEST(Nzero, RelativeToFirstValueAndZeroRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    bool differ;
  } cases[] = {
      {1.0, 1.0000005, false}, {1.0, 1.000002, true}, {0.0, 0.0, false},  {1e-36, 0.0, false},
      {0.0, 1e-30, true},      {2e-35, 0.0, true},    {-5.0, -5.000004, false},
      {1.0000005, 1.0, false}, {nan, 1.0, true},      {1.0, nan, true},   {nan, 0.0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(NZERO(c.a, c.b), c.differ) << c.a << " vs " << c.b;
}

TEST(Strings, CaseConversionStopsAtTrimmedLength) {
  std::string s = "ab c1z  ";
  elec::SYUPPR(std::span<char>(s));
  EXPECT_EQ(s, "AB C1Z  ");
  elec::SYLOWR(std::span<char>(s));
  EXPECT_EQ(s, "ab c1z  ");
}

TEST(Strings, UpperCaseCopyLeavesTheArgumentAndKeepsItsLength) {
  const std::string arg = "k+ ion 2 ";
  EXPECT_EQ(elec::UPPR(arg), "K+ ION 2 ");
  EXPECT_EQ(arg, "k+ ion 2 ");
  EXPECT_EQ(elec::UPPR("abc"), "ABC");
  EXPECT_EQ(elec::UPPR(""), "");
}

TEST(Strings, LeftAdjustAndTrimmedLength) {
  std::string blank = "    ", s = "  AB";
  int n = -1;
  elec::UTCVCH(std::span<char>(blank), n);
  EXPECT_EQ(blank, "    ");
  EXPECT_EQ(n, 0);
  elec::UTCVCH(std::span<char>(s), n);
  EXPECT_EQ(s, "AB  ");
  EXPECT_EQ(n, 2);
}

TEST(Strings, Lenqor) {
  EXPECT_EQ(elec::LENQOR("AB  CD  ", 8), 6);
  EXPECT_EQ(elec::LENQOR("AB  CD  ", 3), 2);
  EXPECT_EQ(elec::LENQOR("AB", -5), 0);
  EXPECT_EQ(elec::LENQOR("    ", 4), 0);
  // A count beyond the text is limited to the text.
  EXPECT_EQ(elec::LENQOR("AB", 300), 2);
}

TEST(Strings, Indel) {
  // A start of 3 passes over the match at 2 and finds 5; a start of 6 leaves one character, too
  // few for "BC", and gives 0.
  struct Case {
    const char* str;
    int nstr;
    const char* sub;
    int nsub, start, pos;
  } cases[] = {
      {"ABCABC", 6, "BC", 2, 3, 5}, {"ABCABC", 6, "BC", 2, 6, 0}, {"ABCABC", 6, "BC", 2, 1, 2},
      {"ABCABC", 6, "XY", 2, 1, 0}, {"ABCABC", 0, "BC", 2, 1, 0}, {"ABCABC", 6, "BC", 0, 1, 0},
      {"ABCABC", 6, "BC", 2, 0, 0}, {"AB", 2, "ABC", 3, 1, 0},
      // Counts beyond the texts passed are refused.
      {"ABC", 10, "C", 1, 1, 0},    {"ABC", 3, "C", 5, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(elec::INDEL(c.str, c.nstr, c.sub, c.nsub, c.start), c.pos) << c.str << " " << c.sub << " " << c.start;
}

// The first argument selects the end: 1 gives the first nonblank position, 2 the last, and 3 gives
// 0. A count of 3 cuts "  AB  " after the A, so its last nonblank is 3 rather than 4.
TEST(Strings, Inonbl) {
  EXPECT_EQ(elec::INONBL(1, "  AB  ", 6), 3);
  EXPECT_EQ(elec::INONBL(2, "  AB  ", 6), 4);
  EXPECT_EQ(elec::INONBL(2, "  AB  ", 3), 3);
  EXPECT_EQ(elec::INONBL(1, "      ", 6), 0);
  EXPECT_EQ(elec::INONBL(1, "AB", 0), 0);
  EXPECT_EQ(elec::INONBL(3, "AB", 2), 0);
  EXPECT_EQ(elec::INONBL(2, "AB", 50), 2);
}

TEST(Strings, MovqorDropsBlanksAndAdvances) {
  std::string dest(8, '.');
  int pos = 2;
  // Six characters are read but three are written, so the position moves by the nonblank ones: 2 +
  // 3 = 5.
  elec::MOVQOR(std::span<char>(dest), pos, "A B  C", 1, 6);
  EXPECT_EQ(dest, ".ABC....");
  EXPECT_EQ(pos, 5);
}

TEST(Strings, MovesCopiesAndAdvancesByN) {
  std::string dest(6, '.');
  int pos = 2;
  elec::MOVES(std::span<char>(dest), pos, "XYZW", 2, 3);
  EXPECT_EQ(dest, ".YZW..");
  EXPECT_EQ(pos, 5);
  pos = 1;
  // A negative count copies nothing yet still moves the position: 1 - 2 = -1.
  elec::MOVES(std::span<char>(dest), pos, "XYZW", 1, -2);
  EXPECT_EQ(dest, ".YZW..");
  EXPECT_EQ(pos, -1);
}

TEST(Strings, MovesRefusePositionsOutsideTheStrings) {
  std::string dest(4, '.');
  int pos = 3;
  elec::MOVES(std::span<char>(dest), pos, "ABCDEF", 1, 5);  // would write to 3..7
  EXPECT_EQ(dest, "..AB");
  EXPECT_EQ(pos, 8);
  pos = 1;
  elec::MOVES(std::span<char>(dest), pos, "AB", 2, 3);  // source 2..4 of a 2-character text
  EXPECT_EQ(dest, "B.AB");
  pos = 3;
  // X and Y fit at 3 and 4; Z falls past the end but still counts, 3 + 3 = 6.
  elec::MOVQOR(std::span<char>(dest), pos, "XYZ", 1, 9);
  EXPECT_EQ(dest, "B.XY");
  EXPECT_EQ(pos, 6);
  pos = 0;
  elec::MOVQOR(std::span<char>(dest), pos, "Q", 1, 1);
  EXPECT_EQ(dest, "B.XY");
}

}  // namespace
