// Protected numeric blocks: the substitution table, the scrambling, and blocks read from a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "base/units.hpp"
#include "data/records.hpp"
#include "modelfile/dbs_input.hpp"
#include "modelfile/easy_encrypt.hpp"
#include "modelfile/sections.hpp"

namespace {

constexpr int kUnit = 61;

TEST(Cipher, RowsArePermutationsOfTheDigits) {
  elec::EE_INIT();
  const elec::EasyEncrypt& s = elec::easy_encrypt();
  for (const auto& row : s.cipher) {
    std::string r(row.begin(), row.end());
    std::sort(r.begin(), r.end());
    EXPECT_EQ(r, "0123456789");
  }
  EXPECT_EQ(std::string(s.plain.begin(), s.plain.end()), "0123456789");
  EXPECT_FALSE(s.EEREADON);
}

TEST(Cipher, FieldRoundTripAtEveryPosition) {
  elec::EE_INIT();
  for (int k = 1; k <= 13; ++k) {
    for (double v : {0.0, 1.25, -3.75e-12, 6.02214076e23, -1e-150}) {
      const elec::C13 enc = elec::EE_ENCRYPT_DS(k, v);
      EXPECT_EQ(elec::EE_DECRYPT_SS(k, enc.view()).str(), modelfile::field13(v)) << k << " " << v;
      const auto back = modelfile::read_scaled_real13(elec::EE_DECRYPT_SS(k, enc.view()).view());
      ASSERT_TRUE(back.has_value());
      EXPECT_NEAR(*back, v, std::fabs(v) * 1e-6);
    }
  }
  // Positions 1 and 7 share a cipher row; 1 and 2 do not.
  EXPECT_EQ(elec::EE_ENCRYPT_DS(1, 1.5), elec::EE_ENCRYPT_DS(7, 1.5));
  EXPECT_NE(elec::EE_ENCRYPT_DS(1, 1.5), elec::EE_ENCRYPT_DS(2, 1.5));
}

TEST(Cipher, ScramblingIsExactAndKeepsZero) {
  data::CSOLRD.KENCRYPT = 1;
  for (int k = 1; k <= 40; ++k) {
    for (double v : {0.0, 1.0, -2.5, 3.3e-7, 1e30}) {
      double r = -1;
      elec::WRONGI1(k, modelfile::scramble(k, v), r);
      EXPECT_EQ(r, v) << k;
    }
  }
  double r = 0;
  data::CSOLRD.KENCRYPT = 0;
  elec::WRONGI1(3, 7.5, r);
  EXPECT_EQ(r, 7.5);
  data::CSOLRD.KENCRYPT = 5;
  base::Array<double, 1> v(3);
  for (int k = 1; k <= 3; ++k) v(k) = modelfile::scramble(k, 10.0 * k);
  elec::WRONGI(3, v.ref());
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(v(k), 10.0 * k);
}

TEST(Cipher, ReaderSwitchFromTheProtectionCode) {
  struct Case {
    bool before;
    int code;
    bool after;
  };
  for (const Case c : {Case{false, 0, false}, Case{true, 1, false}, Case{false, 2, true},
                       Case{false, 5, false}, Case{true, 5, true}, Case{true, -1, true}}) {
    elec::easy_encrypt().EEREADON = c.before;
    data::CSOLRD.KENCRYPT = c.code;
    EXPECT_EQ(elec::EE_INITREADER(), c.after) << c.code;
  }
  elec::EE_INIT();
  EXPECT_FALSE(elec::easy_encrypt().EEREADON);
}

class BlockFromUnit : public ::testing::Test {
 protected:
  void TearDown() override { base::units().close(kUnit); }
  modelfile::DbsInput attach(const std::string& text) {
    stream_.str(text);
    base::units().attach(kUnit, &stream_);
    return modelfile::DbsInput(kUnit, "block.dbs");
  }
  std::stringstream stream_;
};

TEST_F(BlockFromUnit, SevenFieldsOnTwoLinesHeaderOverSeveralLines) {
  elec::EE_INIT();
  std::vector<double> values = {1, 2, 3, 4, 5, 6, 7};
  const auto lines = modelfile::field_lines(values, true);
  ASSERT_EQ(lines.size(), 2u);
  std::string text = "BLOCK\n'TWO WORDS',\n  X Y, Z extra words ignored\n-----\n";
  for (const auto& l : lines) text += l + "\n";
  text += "NEXT\n";
  modelfile::DbsInput in = attach(text);
  elec::easy_encrypt().EEREADON = true;
  const std::vector<double> got = modelfile::protected_block(in, 7);
  EXPECT_EQ(got, values);
  EXPECT_EQ(elec::easy_encrypt().header[1].trimmed(), "TWO WORDS");
  EXPECT_EQ(elec::easy_encrypt().header[5].trimmed(), "extra");
  EXPECT_EQ(in.read_line().substr(0, 4), "NEXT");
}

TEST_F(BlockFromUnit, FieldWithoutExponentIsDividedByTen) {
  elec::EE_INIT();
  modelfile::DbsInput in = attach("A B C D E F\n----\n         12.5      -3.0E+00\n");
  const std::vector<double> got = modelfile::protected_block(in, 2);
  EXPECT_DOUBLE_EQ(got[0], 1.25);
  EXPECT_DOUBLE_EQ(got[1], -3.0);
}

TEST_F(BlockFromUnit, EmptyBlockHasHeaderAndDroppedLineOnly) {
  elec::EE_INIT();
  modelfile::DbsInput in = attach("A B C D E F\n----\nNEXT\n");
  EXPECT_TRUE(modelfile::protected_block(in, 0).empty());
  EXPECT_EQ(in.read_line().substr(0, 4), "NEXT");
}

}  // namespace
