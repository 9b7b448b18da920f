/*
 * Checks how input lines are split into words and how numbers are read from and written to text.
 * UTEXT, UTEXTX and SPEXTR fill arrays of 16-character entries counted from 1 and blank the
 * entries left over; the LPADNUM flag in data::CSERVS decides whether UTEXT first separates
 * numbers that run together. The number routines return values and status codes through reference
 * arguments, but DECF and ENDO throw on some failures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "fixture.hpp"
#include "services/text.hpp"

namespace {

using Words = std::vector<std::string>;

// Trailing blank entries are removed so that a result compares directly with a short word list; a
// blank entry between words would stay visible.
Words utext(const std::string& line) {
  base::Array<base::C16, 1> w(20);
  elec::UTEXT(line, w);
  Words out;
  for (int i = 1; i <= 20; ++i) out.push_back(std::string(w(i).trimmed()));
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

class TextTest : public ServicesTest {};

// A semicolon ends the line even inside quotes, so "'A;B' X" leaves the unclosed "'A", kept with
// its quote. A closing quote ends the word by itself, which splits "'A B'C" in two. Words over 16
// characters are cut and the excess is skipped.
TEST_F(TextTest, UtextSplitsWordsQuotesAndComments) {
  struct Case {
    std::string line;
    Words words;
  } cases[] = {
      {"AB CD EF", {"AB", "CD", "EF"}},
      {"   AB   CD", {"AB", "CD"}},
      {"; all comment", {}},
      {"AB ; CD", {"AB"}},
      {"'NA CL' X", {"NA CL", "X"}},
      {"'ABC", {"'ABC"}},
      {"'' X", {"''", "X"}},
      {"'A;B' X", {"'A"}},
      {"'A B'C D", {"A B", "C", "D"}},
      {"ABCDEFGHIJKLMNOPQRS X", {"ABCDEFGHIJKLMNOP", "X"}},
      {"", {}},
      {"LAST", {"LAST"}},
  };
  for (const auto& c : cases) EXPECT_EQ(utext(c.line), c.words) << c.line;
}

TEST_F(TextTest, UtextKeepsAtMostNWordsAndBlanksTheRest) {
  std::string line;
  for (int i = 1; i <= 25; ++i) line += "W" + std::to_string(i) + " ";
  base::Array<base::C16, 1> w(20);
  for (int i = 1; i <= 20; ++i) w(i) = "OLD";
  elec::UTEXT(line, w);
  EXPECT_EQ(w(20), "W20");
  base::Array<base::C16, 1> three(3);
  elec::UTEXTX("A B C D", three, 3);
  EXPECT_EQ(three(3), "C");
  // The array still holds B and C from the call before, so the blank second entry shows that
  // unused entries are cleared.
  elec::UTEXTX("X", three, 3);
  EXPECT_EQ(three(1), "X");
  EXPECT_TRUE(three(2).blank());
  // N beyond the entries of WORDS fills only those entries.
  elec::UTEXTX("P Q R S T", three, 20);
  EXPECT_EQ(three(3), "R");
}

TEST_F(TextTest, RunTogetherNumbersAreSeparatedOnlyWhenAsked) {
  // Lines end in blanks, as the callers' buffers do: each insertion drops the last character.
  data::CSERVS.LPADNUM = true;
  EXPECT_EQ(utext("1.0E+03-2.0E+01    "), (Words{"1.0E+03", "-2.0E+01"}));
  // The minus at position 6 belongs to the number 1.234-103 and stays; the one at position 10
  // starts a new number.
  EXPECT_EQ(utext("1.234-103-5.0    "), (Words{"1.234-103", "-5.0"}));
  // The minus stands at position 4, among the first five, where PADOUTREAL inserts nothing.
  EXPECT_EQ(utext("1.0-2.0"), (Words{"1.0-2.0"}));
  EXPECT_EQ(utext("1.5d-03-4.0 -1.0    "), (Words{"1.5d-03", "-4.0", "-1.0"}));
  data::CSERVS.LPADNUM = false;
  EXPECT_EQ(utext("1.0E+03-2.0E+01"), (Words{"1.0E+03-2.0E+01"}));
}

TEST_F(TextTest, PadoutrealLosesTheLastCharacter) {
  // The blank goes in before the minus at position 6; the rest shifts right within the nine
  // characters and the Y is lost.
  std::string s = "1E+03-2XY";
  elec::PADOUTREAL(std::span<char>(s));
  EXPECT_EQ(s, "1E+03 -2X");
  std::string early = "-1-2-3";  // minus signs at positions 1 to 5 stay
  elec::PADOUTREAL(std::span<char>(early));
  EXPECT_EQ(early, "-1-2-3");
}

TEST_F(TextTest, SpextrFillsFortyEntries) {
  std::string card = "   ";
  // One word more than the array holds: W41 has no entry and must not disturb W40.
  for (int i = 1; i <= 41; ++i) card += "W" + std::to_string(i) + "  ";
  base::Array<base::C16, 1> w(40);
  elec::SPEXTR(card, w.ref());
  EXPECT_EQ(w(1), "W1");
  EXPECT_EQ(w(40), "W40");
  elec::SPEXTR("UNITIN  FAH   PSIA", w.ref());
  EXPECT_EQ(w(1), "UNITIN");
  EXPECT_EQ(w(2), "FAH");
  EXPECT_EQ(w(3), "PSIA");
  EXPECT_TRUE(w(4).blank());
  elec::SPEXTR("ABCDEFGHIJKLMNOPQRST NEXT", w.ref());
  EXPECT_EQ(w(1), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(w(2), "NEXT");
}

// The count limits the field, so "  12" read over three characters gives 1. Blanks between digits
// are skipped ("1 2" is 12), reading stops at a letter, and a number too large for an int gives 0.
// The status is 0 in all these cases.
TEST_F(TextTest, DecoReadsTheLeadingIntegerField) {
  struct Case {
    const char* text;
    int n, value;
  } cases[] = {{"  12", 4, 12}, {"  12", 3, 1}, {"ABC", 3, 0}, {"    ", 4, 0}, {"1 2", 3, 12},
               {"-45XYZ", 3, -45}, {"7", 0, 0}, {"99999999999", 11, 0}, {"12345678901234567890123", 30, 0}};
  for (const auto& c : cases) {
    int v = -1, ierr = -1;
    elec::DECO(v, c.text, c.n, ierr);
    EXPECT_EQ(v, c.value) << c.text << " " << c.n;
    EXPECT_EQ(ierr, 0);
  }
}

TEST_F(TextTest, DecfReadsTheFirstWord) {
  struct Case {
    const char* text;
    int n;
    double value;
  } cases[] = {{"2.5 KG          ", 16, 2.5}, {" 7", 2, 7.0}, {"12", 2, 12.0}, {"1.5E2 X", 7, 150.0},
               {"   ", 3, 0.0},             {"3.0", 0, 0.0}, {"-0.25", 5, -0.25}};
  for (const auto& c : cases) {
    double v = -1.0;
    elec::DECF(v, c.text, c.n);
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  double v = 0.0;
  // A first word that is not a number raises an error, whereas blank text or a zero count gives
  // 0.0.
  EXPECT_THROW(elec::DECF(v, "ABC DEF", 7), base::RuntimeFatal);
}

// The codes tell the faults apart: -1 a character out of place, -2 a blank inside the number, -3
// no digit before the exponent, -4 an exponent without digits. The position is that of the
// offending character, or one past the end when the text stops too early: "1E" gives 3. An
// exponent may lack its letter, so "1.5-3" is 0.0015.
TEST_F(TextTest, Syc2rChecksTheSyntax) {
  struct Case {
    const char* text;
    int ierr;
    double value;
    int ipos;  // checked when ierr < 0
  } cases[] = {
      {" 1.5E-3 ", 0, 0.0015, 0}, {"12", 0, 12.0, 0},  {"1.5-3", 0, 0.0015, 0}, {"-2.5D+2", 0, -250.0, 0},
      {".5", 0, 0.5, 0},          {"    ", 0, 0.0, 0}, {"1 2", -2, 0.0, 3},     {"1E", -4, 0.0, 3},
      {".", -3, 0.0, 2},          {"1.2.3", -1, 0.0, 4}, {"+-5", -3, 0.0, 2},   {"E5", -3, 0.0, 1},
      {"1E+", -4, 0.0, 4},        {"1.5-", -4, 0.0, 5}, {"1E 5", -4, 0.0, 3},  {"12A", -1, 0.0, 3},
      {"1E5.0", -1, 0.0, 4},      {"1E+5-2", -1, 0.0, 5}, {"+", -3, 0.0, 2},
  };
  for (const auto& c : cases) {
    double v = -9.0;
    int ierr = 9;
    elec::SYC2R(c.text, v, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    if (c.ierr < 0) {
      int ipos = 0, e = 0;
      elec::SYNCHK(c.text, ipos, e);
      EXPECT_EQ(ipos, c.ipos) << c.text;
    }
  }
  int ipos = 0, ierr = 0;
  elec::SYNCHK("12", ipos, ierr);
  EXPECT_EQ(ierr, 0);
  // SYNCHK gives 1 for a text with a decimal point and 0 for a plain integer; SYC2R reports 0 for
  // both.
  elec::SYNCHK(" 1.5 ", ipos, ierr);
  EXPECT_EQ(ierr, 1);
}

// Digits that do not fit are handled in two ways: 12345 in four digits keeps the last four, 2345,
// while 123456789 in eight fills the field with asterisks.
TEST_F(TextTest, EndoWritesZeroFilledDigits) {
  struct Case {
    int inum, ndig;
    std::size_t len;
    const char* out;
  } cases[] = {{7, 4, 4, "0007"}, {12345, 4, 4, "2345"}, {7, 3, 4, " 007"}, {0, 4, 4, "0000"},
               {42, 4, 12, "0042        "}, {123456789, 8, 8, "********"}};
  for (const auto& c : cases) {
    std::string s(c.len, 'x');
    int ierr = 9;
    elec::ENDO(c.inum, std::span<char>(s), c.ndig, ierr);
    EXPECT_EQ(s, c.out) << c.inum;
    EXPECT_EQ(ierr, 0);
  }
  std::string s = "abcd";
  int ierr = 0;
  // A negative number is refused with status 1 and the field stays as it was.
  elec::ENDO(-1, std::span<char>(s), 4, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(s, "abcd");
}

TEST_F(TextTest, EndoStopsForAShortField) {
  std::string s = "ab";
  int ierr = 0;
  try {
    elec::ENDO(5, std::span<char>(s), 4, ierr);
    // Reached when ENDO returns normally, which would mean that four digits were accepted for a
    // field of two characters.
    FAIL() << "no stop";
  } catch (const base::FatalStop& e) {
    EXPECT_EQ(e.text(), "endo:  NUMBER TO LARGE IN ENDO");
  }
}

}  // namespace
