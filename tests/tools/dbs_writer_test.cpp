// The writer's record forms, line by line.
#include <gtest/gtest.h>

#include <vector>

#include "modelfile/easy_encrypt.hpp"
#include "tools/dbs_writer.hpp"

namespace tools_dbs_writer_test {

// Three lines precede the data. Modern integers take 6 columns, 13 to a line (78 characters), so
// the 14th value starts a fifth line.
TEST(DbsWriter, IntegerForms) {
  tools::DbsWriter w;
  std::vector<int> v(14, 7);
  w.ints("T", v);
  ASSERT_EQ(w.lines().size(), 5u);
  EXPECT_EQ(w.lines()[3].size(), 78u);
  EXPECT_EQ(w.lines()[3].substr(0, 12), "     7     7");
  EXPECT_EQ(w.lines()[4], "     7");
  tools::DbsWriter old(true);
  std::vector<int> u(17, -3);
  // The old form puts two lines before the data and gives each integer 5 columns with a trailing
  // blank, so 16 values fill 80 columns and the 17th wraps.
  old.ints("T", u, 2);
  ASSERT_EQ(old.lines().size(), 4u);
  EXPECT_EQ(old.lines()[2].size(), 80u);
  EXPECT_EQ(old.lines()[2].substr(0, 10), "  -3   -3 ");
  EXPECT_EQ(old.lines()[3], "  -3 ");
}

TEST(DbsWriter, EmptyTableHasOneLine) {
  tools::DbsWriter w;
  w.names("NAMES", {});
  ASSERT_EQ(w.lines().size(), 4u);
  EXPECT_EQ(w.lines()[3], "");
}

TEST(DbsWriter, NamesRealsAndColonList) {
  tools::DbsWriter w;
  std::vector<std::string> n = {"A", "BB", "C", "D", "E", "LONGER THAN SIXTEEN"};
  w.names("N", n);
  // Names are 16 columns wide, so five fill the line exactly; the sixth wraps and is cut to its
  // first 16 characters.
  EXPECT_EQ(w.lines()[3].size(), 80u);
  EXPECT_EQ(w.lines()[4], "LONGER THAN SIXT");
  std::vector<double> r = {1.5, -2.0};
  w.reals("R", r);
  EXPECT_EQ(w.lines().back(), " 0.150000E+01-0.200000E+01");
  std::vector<std::string> c = {"ONE", "TWO"};
  w.colon_list("C", c);
  EXPECT_EQ(w.lines().back(), "ONE:TWO:END:");
}

TEST(DbsWriter, ProtectedBlocks) {
  elec::EE_INIT();
  std::vector<double> v = {1.5, 0.0, 3.0, 4.0, 5.0, 6.0, 7.0};
  tools::DbsWriter w;
  w.mark("block");
  w.protected_block("B", v, 2);
  // The header, one more line and two data lines: six 13-column values, then the seventh alone.
  // Marks count lines from 1, while lines() counts from 0.
  ASSERT_EQ(w.lines().size(), 4u);
  EXPECT_EQ(w.line_of("block"), 1);
  EXPECT_EQ(w.lines()[0], "BLOCK 'B' MODE 2 COUNT 7");
  EXPECT_EQ(w.lines()[2].substr(0, 13), " 7.367777E+73");
  EXPECT_EQ(w.lines()[3].size(), 13u);
  tools::DbsWriter s;
  s.protected_block("B", v, 1);
  EXPECT_EQ(s.lines()[2].substr(0, 13), modelfile::field13(1.5 * modelfile::scramble_factor(1)));
  EXPECT_EQ(s.lines()[2].substr(13, 13), modelfile::field13(0.0));
}

}  // namespace tools_dbs_writer_test
