#include <gtest/gtest.h>

#include <string>

#include "driver/datafile.hpp"
#include "driver/textin.hpp"
#include "driver/work.hpp"

namespace driver_datafile_test {

struct Read {
  int ncmp = -1, iend = -1;
};

Read next_block(elec::TextFile& f, bool diffusion = false) {
  Read r;
  elec::dw().CMPNMS(1) = base::C16();
  if (diffusion) elec::RDDIFB(f, r.ncmp, r.iend);
  else elec::RDDATB(f, r.ncmp, r.iend);
  return r;
}

TEST(DataFile, StandardBlockUnitsAndNormalisation) {
  elec::reset_work();
  auto f = elec::TextFile::from_text(
      "NACLIN H2OIN ; a remark\n"
      "0 0  58.443 18.015\n"
      "; comment between points\n"
      "25.0  2 6  1.067  1 1 0\n"
      "300.0  58.443 18.015\n"
      "  0.5  0 2 1\n"
      "0 0 0 0 0 0 0\n",
      "data");
  Read r = next_block(f);
  EXPECT_EQ(r.iend, 0);
  EXPECT_EQ(r.ncmp, 2);
  elec::DriverWork& w = elec::dw();
  ASSERT_EQ(w.NPT, 2);
  EXPECT_DOUBLE_EQ(w.TPT(1), 298.15);
  EXPECT_DOUBLE_EQ(w.CPT(1, 1), 0.25);  // amounts (2, 6) normalised
  EXPECT_DOUBLE_EQ(w.CPT(1, 2), 0.75);
  EXPECT_EQ(w.ICUPT(1), 3);
  EXPECT_DOUBLE_EQ(w.TPT(2), 300.0);  // kelvin, and a point continued on the next line
  EXPECT_DOUBLE_EQ(w.CPT(2, 1), 0.5);  // masses (58.443, 18.015) normalised by amount
  EXPECT_EQ(w.IFLGPT(2), 1);
  EXPECT_EQ(next_block(f).iend, 1);  // end of file after the end line
}

TEST(DataFile, EndOfDataAndEndLines) {
  elec::reset_work();
  // A blank line where a header is expected ends the data even with blocks after it.
  auto f = elec::TextFile::from_text(
      "AA BB\n0 0 1 1\n-5 -1 0 -1 1 1 0\n\nCC DD\n0 0 1 1\n0 0 0 0 0 0 0\n", "data");
  Read r = next_block(f);
  EXPECT_EQ(r.iend, 0);
  EXPECT_EQ(elec::dw().NPT, 0);  // T = -5 C, x = -1, y = -1 ends the block
  EXPECT_EQ(next_block(f).iend, 1);
  // A header of more than 20 words keeps 20; long words are cut to 16 characters.
  std::string h = "W1ABCDEFGHIJKLMNOPQRS";
  for (int k = 2; k <= 22; ++k) h += " W" + std::to_string(k);
  auto g = elec::TextFile::from_text(h + "\n", "data");
  int ncmp = 0, iend = 0;
  elec::dw().CMPNMS(1) = base::C16();
  try {
    elec::RDDATB(g, ncmp, iend);
  } catch (const elec::InputError&) {
  }
  EXPECT_EQ(ncmp, 20);
  EXPECT_EQ(elec::dw().CMPNMS(1), "W1ABCDEFGHIJKLMN");
}

TEST(DataFile, SelfDiffusivityBlock) {
  elec::reset_work();
  auto f = elec::TextFile::from_text(
      "NACLIN H2OIN\n"
      "58.443 18.015\n"
      "2\n"
      "  NAION CLION\n"
      "1 1\n"
      "A NACLAQ\n"
      "1\n"
      "25.0 2 6 1.5 2.0 1 1 1\n"
      "-5 0 1 -1 1 1 1 0\n"
      "0 0 0 0 0 0 0 0\n",
      "diff");
  Read r = next_block(f, true);
  EXPECT_EQ(r.iend, 0);
  elec::DriverWork& w = elec::dw();
  EXPECT_EQ(w.NENT, 2);
  EXPECT_EQ(w.NENTC(1), 2);  // two names after two leading blanks
  EXPECT_EQ(w.ENTNAM(2, 1), "CLION");
  EXPECT_EQ(w.NENTC(2), 1);  // a one-letter word in column 1 is not taken
  EXPECT_EQ(w.ENTNAM(1, 2), "NACLAQ");
  // Magnitudes are tested: the point at -5 C with x = 0 and d = -1 is kept (the standard
  // block's signed test would end the block there).
  ASSERT_EQ(w.NPT, 2);
  EXPECT_DOUBLE_EQ(w.DEXP(1, 1), 1.5 * static_cast<double>(1e-9f));
  EXPECT_DOUBLE_EQ(w.TPT(2), 268.15);
  EXPECT_DOUBLE_EQ(w.DEXP(2, 1), -1.0);
  // Composition code 0 stores the values as read, a negative one included, and the point
  // ends no block (x(1) = -1 and d(1) = -1 have magnitudes of 1); only codes 1 and 2 normalise.
  elec::reset_work();
  auto h = elec::TextFile::from_text(
      "NACLIN H2OIN\n58.443 18.015\n1\nNAION\n1\n-5 -1 0 -1 1 0 1\n0 0 0 0 0 0 0\n", "diff");
  next_block(h, true);
  const elec::DriverWork& v = elec::dw();
  ASSERT_EQ(v.NPT, 1);
  EXPECT_DOUBLE_EQ(v.TPT(1), 268.15);
  EXPECT_DOUBLE_EQ(v.CPT(1, 1), -1.0);
  EXPECT_DOUBLE_EQ(v.CPT(1, 2), 0.0);
  EXPECT_EQ(v.ICUPT(1), 0);
  EXPECT_DOUBLE_EQ(v.DEXP(1, 1), -1.0 * static_cast<double>(1e-9f));
  // The same point in kelvin (-5 K) is no temperature the models can evaluate.
  elec::reset_work();
  auto g = elec::TextFile::from_text(
      "NACLIN H2OIN\n58.443 18.015\n1\nNAION\n1\n-5 0 1 -1 0 1 0\n0 0 0 0 0 0\n", "diff");
  try {
    next_block(g, true);
    ADD_FAILURE() << "a point at -5 K was accepted";
  } catch (const elec::InputError& e) {
    EXPECT_NE(std::string(e.what()).find("file \"diff\", line 6: the temperature of the point (-5 K)"),
              std::string::npos)
        << e.what();
  }
}

TEST(DataFile, ReadErrorsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* expect;
  } cases[] = {
      {"AA BB\n; comment\n", "line 2"},                   // comment read as the composition record
      {"AA BB\n0 0 1 1.5\n25 1.0 0 1 1.5 1 0\n", "line 3"},  // decimal point in an integer field
      {"AA BB\n0 0 1\n", "end of file"},
      {"AA BB\n0 0 0 1\n25 1 1 1 1 2 0\n0 0 0 0 0 0 0\n", "molar mass of 0"},
  };
  for (const auto& c : cases) {
    elec::reset_work();
    auto f = elec::TextFile::from_text(c.text, "exp.dat");
    try {
      next_block(f);
      ADD_FAILURE() << c.text;
    } catch (const elec::InputError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("\"exp.dat\""), std::string::npos) << m;
      EXPECT_NE(m.find(c.expect), std::string::npos) << m;
    }
  }
}

}  // namespace driver_datafile_test
