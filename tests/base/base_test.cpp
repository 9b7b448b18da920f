/*
 * Pins down the Fortran-like behaviour of the base library: one-based column-major arrays,
 * blank-padded strings, fixed-width formatting and record-oriented units. Expected results are
 * literals, so a change in rounding, padding or record position shows as a mismatch. The unit
 * tests attach a string stream where only record order matters and open real files where open
 * modes or close status matter. Unit calls report through status codes, 0 meaning success, while
 * array misuse and a malformed format throw RuntimeFatal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "base/array.hpp"
#include "base/format.hpp"
#include "base/fstring.hpp"
#include "base/units.hpp"

using namespace base;

TEST(Array, OneBasedColumnMajor) {
  Array<double, 2> a(3, 2);
  EXPECT_TRUE(a.allocated());
  a(2, 1) = 5.0;
  a(1, 2) = 7.0;
  // The first subscript runs fastest: with 3 rows, a(2,1) is element 2 and a(1,2) is 1 + 1*3 = 4.
  // In the 2x3x4 array below, (2,3,4) is 2 + 2*2 + 3*6 = 24, the last element.
  EXPECT_EQ(a.lin(2), 5.0);
  EXPECT_EQ(a.lin(4), 7.0);
  EXPECT_EQ(a.size(), 6);
  Array<int, 3> c(2, 3, 4);
  c(2, 3, 4) = 9;
  EXPECT_EQ(c.lin(24), 9);
}

TEST(Array, ZeroExtentIsPresent) {
  Array<int, 1> a;
  EXPECT_FALSE(a.allocated());
  a.allocate(0);
  EXPECT_TRUE(a.allocated());
  EXPECT_EQ(a.size(), 0);
  // Size zero still counts as allocated, so a second allocate without a deallocate is an error.
  EXPECT_THROW(a.allocate(3), RuntimeFatal);
  a.deallocate();
  EXPECT_THROW(a.deallocate(), RuntimeFatal);
}

TEST(Array, StringsStartBlank) {
  Array<C16, 1> names(2);
  EXPECT_TRUE(names(1).blank());
  EXPECT_EQ(names(2).view(), std::string(16, ' '));
}

#if ELEC_BOUNDS_CHECK
TEST(Array, BoundsCheckedInCheckingBuild) {
  Array<double, 2> a(3, 2);
  // Linear position 4 lies inside the 6 elements, so this throws only if each subscript is checked
  // against its own extent.
  EXPECT_THROW(a(4, 1), RuntimeFatal);
  EXPECT_THROW(a(1, 0), RuntimeFatal);
  Array<double, 1> absent;
  EXPECT_THROW(absent(1), RuntimeFatal);
}
#endif

TEST(FString, BlankPaddedSemantics) {
  C16 a = "NAION";
  EXPECT_EQ(a.view(), "NAION           ");
  EXPECT_TRUE(a == "NAION");
  EXPECT_TRUE(a == "NAION   ");
  // Trailing blanks are ignored in a comparison; leading blanks and case are not.
  EXPECT_FALSE(a == " NAION");
  EXPECT_FALSE(a == "naion");
  C16 b = "ABCDEFGHIJKLMNOPQRST";
  // Text longer than the 16 characters is cut on the right without an error.
  EXPECT_EQ(b.view(), "ABCDEFGHIJKLMNOP");
  C16 c = "   X";
  c.adjustl();
  EXPECT_EQ(c.trimmed(), "X");
  EXPECT_EQ(c.len_trim(), 1u);
  EXPECT_EQ(b.sub(3, 5), "CDE");
}

TEST(Format, SingleFields) {
  // The cases sit at the edges of each field rule. A number too wide gives asterisks, but the
  // optional leading zero is dropped first: -0.500 needs six columns and becomes -.500 in five.
  // Rounding can carry into a new digit, so 9.99996 with four decimals becomes 1.0000E+01. A
  // three-digit exponent takes the place of the E, and G pads its fixed form with four blanks
  // where the exponent would stand.
  struct Case {
    std::string got, want;
  } cases[] = {
      {fmt_I(42, 5), "   42"},
      {fmt_I(-42, 3), "-42"},
      {fmt_I(12345, 4), "****"},
      {fmt_I(7, 5, 3), "  007"},
      {fmt_F(3.14159, 8, 3), "   3.142"},
      {fmt_F(0.5, 5, 3), "0.500"},
      {fmt_F(0.5, 4, 3), ".500"},
      {fmt_F(-0.5, 5, 3), "-.500"},
      {fmt_F(123456.0, 5, 1), "*****"},
      {fmt_F(2.0, 5, 0), "   2."},
      {fmt_F(99.96, 6, 1), " 100.0"},
      {fmt_F(0.125, 5, 2), " 0.13"},
      {fmt_E(9.99996, 10, 4, 1), "1.0000E+01"},
      {fmt_E(1234.5, 12, 4), "  0.1235E+04"},
      {fmt_E(1234.5, 12, 4, 1), "  1.2345E+03"},
      {fmt_E(-1.0e-120, 12, 4, 1), " -1.0000-120"},
      {fmt_E(0.0, 10, 3), " 0.000E+00"},
      {fmt_G(1.5, 12, 4), "   1.500    "},
      {fmt_G(123.456, 12, 4), "   123.5    "},
      {fmt_G(0.0, 10, 3), "  0.00    "},
      {fmt_G(1.0e5, 12, 4), "  0.1000E+06"},
      {fmt_G(0.01, 12, 4, 1), "  1.0000E-02"},
      {fmt_A("ABC", 5), "  ABC"},
      {fmt_A("ABCDEF", 3), "ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, WholeFormats) {
  // 1P moves one digit ahead of the point in the E field and lowers the exponent to match:
  // 0.12345E+04 becomes 1.23450E+03.
  EXPECT_EQ(format("(1X,I4,1P,E14.5)", {3, 1234.5}), "    3   1.23450E+03");
  EXPECT_EQ(format("(A,'=',F6.2)", {"X", 2.5}), "X=  2.50");
  EXPECT_EQ(format("(2(I2,1X))", {1, 2}), " 1  2 ");
  // Format reversion starts a new record at the last group.
  EXPECT_EQ(format("(A/(3I3))", {"H", 1, 2, 3, 4}), "H\n  1  2  3\n  4");
  EXPECT_EQ(format("(T5,A)", {"X"}), "    X");
  EXPECT_EQ(format("(' LIT')"), " LIT");
  // Output ends at the first data descriptor with no value left.
  EXPECT_EQ(format("(I3,' A',I3,' B')", {5}), "  5 A");
  EXPECT_THROW(format("(I3", {1}), RuntimeFatal);
}

TEST(Format, InputFields) {
  EXPECT_EQ(*read_int_field("  12 "), 12);
  EXPECT_EQ(*read_int_field("    "), 0);
  EXPECT_FALSE(read_int_field("1X").has_value());
  EXPECT_DOUBLE_EQ(*read_real_field("   ", 2), 0.0);
  EXPECT_DOUBLE_EQ(*read_real_field("  123", 2), 1.23);      // implied decimals
  EXPECT_DOUBLE_EQ(*read_real_field("1.5", 2), 1.5);
  EXPECT_DOUBLE_EQ(*read_real_field("1.5D-3"), 1.5e-3);
  EXPECT_DOUBLE_EQ(*read_real_field("1.5-3"), 1.5e-3);       // exponent without a letter
  EXPECT_DOUBLE_EQ(*read_real_field("-2.0E+1"), -20.0);
  EXPECT_FALSE(read_real_field("1E").has_value());
  EXPECT_EQ(*read_real_field("0.112E+03"), 112.0);            // one correctly rounded step
  EXPECT_EQ(*read_real_field("1.0E+99999999999"), HUGE_VAL);  // no wrap of a huge exponent
  EXPECT_EQ(*read_real_field("1.0E-99999999999"), 0.0);
  EXPECT_FALSE(read_real_field("abc").has_value());
}

TEST(Format, ListDirectedSpansLines) {
  std::vector<std::string> lines = {"1 2.5,", "  3*7 'A B' /", "9"};
  std::size_t k = 0;
  // The reader pulls a new line through this callback when it needs one; false means the input has
  // run out.
  ListReader r([&](std::string& l) {
    if (k >= lines.size()) return false;
    l = lines[k++];
    return true;
  });
  int i = 0;
  double x = 0, y = 0, z = 0, w = 0;
  std::string s;
  EXPECT_EQ(r.read(i), 0);
  EXPECT_EQ(r.read(x), 0);
  // The repeat count in 3*7 serves this read and the next two, so y, z and w each take one 7.
  EXPECT_EQ(r.read(y), 0);
  EXPECT_EQ(r.read(z), 0);
  EXPECT_EQ(r.read(w), 0);
  EXPECT_EQ(r.read(s), 0);
  EXPECT_EQ(i, 1);
  EXPECT_DOUBLE_EQ(x, 2.5);
  EXPECT_DOUBLE_EQ(w, 7.0);
  EXPECT_EQ(s, "A B");
  double after = -1;
  EXPECT_EQ(r.read(after), -1);  // "/" ends the read
  EXPECT_EQ(after, -1);
}

TEST(Units, ReadWriteRewindBackspace) {
  std::stringstream ss;
  Units u;
  u.attach(30, &ss);
  EXPECT_EQ(u.write(30, "one"), 0);
  EXPECT_EQ(u.write(30, "two"), 0);
  EXPECT_EQ(u.rewind(30), 0);
  std::string line;
  EXPECT_EQ(u.read(30, line), 0);
  EXPECT_EQ(line, "one");
  EXPECT_EQ(u.read(30, line), 0);
  // Stepping back over the record just read makes the next read return "two" again.
  EXPECT_EQ(u.backspace(30), 0);
  EXPECT_EQ(u.read(30, line), 0);
  EXPECT_EQ(line, "two");
  EXPECT_EQ(u.record(30), 2);  // the line a message about "two" names
  EXPECT_EQ(u.read(30, line), -1);
  EXPECT_EQ(u.record(30), 2);  // the end of the file is no record
  EXPECT_TRUE(u.eof(30));
  EXPECT_EQ(u.rewind(30), 0);
  EXPECT_EQ(u.record(30), 0);
  // A unit that is not open gives 1, distinct from the -1 at end of file.
  EXPECT_EQ(u.read(31, line), 1);  // not open
}

TEST(Units, OpenStatuses) {
  Units u;
  const std::string p = ::testing::TempDir() + "units_test.txt";
  // A file left by an earlier run would let the Old open below succeed.
  std::remove(p.c_str());
  EXPECT_NE(u.open(40, p, OpenStatus::Old), 0);
  EXPECT_EQ(u.open(40, p, OpenStatus::Replace), 0);
  u.write(40, "abc");
  u.close(40);
  EXPECT_TRUE(Units::exists(p));
  EXPECT_NE(u.open(40, p, OpenStatus::New), 0);
  EXPECT_EQ(u.open(40, p, OpenStatus::Append), 0);
  u.write(40, "def");
  u.close(40);
  EXPECT_EQ(u.open(41, p, OpenStatus::Old), 0);
  std::string l1, l2;
  u.read(41, l1);
  u.read(41, l2);
  EXPECT_EQ(l1 + l2, "abcdef");
  u.close(41);
  std::remove(p.c_str());
}

// A file that cannot be written is never opened to be written as if it could, and records
// that never reach the file make the close fail.
TEST(Units, UnwritableFilesFailAtOpenOrClose) {
  Units u;
  const std::string dir = ::testing::TempDir() + "units_test_dir";
  std::filesystem::create_directory(dir);
  // A directory stands in for a path that cannot be written; even Old has to refuse it.
  for (OpenStatus st : {OpenStatus::Replace, OpenStatus::Unknown, OpenStatus::Append, OpenStatus::Old})
    EXPECT_NE(u.open(42, dir, st), 0) << static_cast<int>(st);
  EXPECT_FALSE(u.is_open(42));
  std::filesystem::remove(dir);
  // A full device: the records are buffered, the loss shows when the file is closed.
  ASSERT_EQ(u.open(43, "/dev/full", OpenStatus::Replace), 0);
  u.write(43, "a record that cannot be stored");
  EXPECT_EQ(u.close(43), 1);
  // A file written whole closes with 0.
  const std::string p = ::testing::TempDir() + "units_test_close.txt";
  ASSERT_EQ(u.open(44, p, OpenStatus::Replace), 0);
  EXPECT_EQ(u.write(44, "abc"), 0);
  EXPECT_EQ(u.close(44), 0);
  std::remove(p.c_str());
}

TEST(FString, AssignEmptyViewBlanks) {
  C16 a = "X";
  // A default string_view has a null data pointer, so the assignment must cope with null at length
  // zero.
  a = std::string_view{};
  EXPECT_TRUE(a.blank());
}

TEST(Array, CopyIsDeepAndKeepsZeroFill) {
  Array<double, 1> a(4);
  a(2) = 3.0;
  Array<double, 1> b = a;
  b(2) = 5.0;
  EXPECT_EQ(a(2), 3.0);
  EXPECT_EQ(b(1), 0.0);
  EXPECT_EQ(b(2), 5.0);
}

TEST(Units, BackspaceKeepsRecordPositionsOverCrLfAndAnUnendedLastLine) {
  // Record lengths differ from the text returned: "first" occupies 7 bytes with its CR and LF,
  // while "last" has no line end. Backspacing by text length plus one would land in the wrong
  // place.
  std::stringstream ss("first\r\nsecond line\nlast");
  Units u;
  u.attach(32, &ss);
  std::string line;
  for (const char* want : {"first", "second line", "last"}) {
    EXPECT_EQ(u.read(32, line), 0);
    EXPECT_EQ(line, want);
  }
  EXPECT_EQ(u.backspace(32), 0);
  EXPECT_EQ(u.read(32, line), 0);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(u.backspace(32), 0);
  // The second step back crosses from the start of "last" to the start of "second line".
  EXPECT_EQ(u.backspace(32), 0);
  EXPECT_EQ(u.read(32, line), 0);
  EXPECT_EQ(line, "second line");
  EXPECT_EQ(u.rewind(32), 0);
  EXPECT_EQ(u.read(32, line), 0);
  EXPECT_EQ(line, "first");
}
