// The built-in function dispatcher: function numbers, argument forms, truncation, guards of
// the argument tables.
#include <gtest/gtest.h>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/functions.hpp"
#include "variables.hpp"

namespace {

using functest::Arg;

class Usval : public ::testing::Test {
 protected:
  void SetUp() override {
    functest::make_variables({{"X", 6.0}, {"Y", 3.0}, {"UP", 2.9}, {"DOWN", -2.9}, {"T", 298.15}});
  }
  void TearDown() override { data::fresh_state(); }
};

TEST_F(Usval, NumbersOutsideTheTableRunFunctionOne) {
  for (const double f : {0.0, -3.0, 33.0, 1000.0}) {
    functest::make_terms({{f, {{2, 1}, {2, 2}}}});
    EXPECT_DOUBLE_EQ(elec::USVAL(1), 2.0) << f;  // X/Y = 2
  }
  functest::make_terms({{1.0, {{1, 3.0}, {2, 1}}}});
  EXPECT_DOUBLE_EQ(elec::USVAL(1), 2.0);  // 3/6 -> its reciprocal
}

TEST_F(Usval, FunctionsTwentyTwoAndTwentyNineAreZero) {
  for (const double f : {22.0, 29.0}) {
    functest::make_terms({{f, {{2, 1}, {2, 2}}}});
    data::CENGIN.USARGD(1) = -7.0;
    EXPECT_EQ(elec::USVAL(1), 0.0);
    EXPECT_EQ(data::CENGIN.USARGD(1), -7.0);  // no argument loaded
  }
}

TEST_F(Usval, IntegerSlotsTruncateTowardZero) {
  // Function 5, code 33 (no refresh, 0.0): the index slot shows the loaded integer.
  functest::make_terms({{5.0, {{2, 5}, {1, 33.0}, {2, 3}}}, {5.0, {{2, 5}, {1, 33.0}, {2, 4}}}});
  EXPECT_EQ(elec::USVAL(1), 0.0);
  EXPECT_EQ(data::CENGIN.USARGI(3), 2);
  EXPECT_EQ(data::CENGIN.USARGI(2), 33);
  EXPECT_DOUBLE_EQ(data::CENGIN.USARGD(1), 298.15);
  elec::USVAL(2);
  EXPECT_EQ(data::CENGIN.USARGI(3), -2);
}

TEST_F(Usval, AnotherArgumentCodeKeepsTheSlot) {
  functest::make_terms({{18.0, {{2, 2}}}, {18.0, {{7, 1}}}});
  EXPECT_DOUBLE_EQ(elec::USVAL(1), std::log(3.0));
  EXPECT_DOUBLE_EQ(elec::USVAL(2), std::log(3.0));  // slot D1 still holds Y
}

TEST_F(Usval, TableIndicesOutsideTheTablesGiveZero) {
  functest::make_terms({{1.0, {{2, 1}, {2, 2}}}});
  EXPECT_EQ(elec::USVAL(0), 0.0);
  EXPECT_EQ(elec::USVAL(2), 0.0);
  // A last term that gives fewer arguments than its function reads: entry 2 loads D1, and the
  // slot of the missing entry 3 keeps what the previous call left there.
  data::CSOL99.EXTRM3(1) = 2;
  data::CENGIN.USARGD(2) = 12.0;
  EXPECT_DOUBLE_EQ(elec::USVAL(1), 4.0);  // 12 / Y
  EXPECT_EQ(data::CENGIN.USARGD(2), 12.0);
  data::CSOL99.EXTRM3(1) = -4;
  EXPECT_EQ(elec::USVAL(1), 0.0);
  // A variable number outside the variable table reads 0.0.
  functest::make_terms({{14.0, {{1, 2.0}, {2, 99}, {1, 5.0}}}});
  EXPECT_EQ(elec::USVAL(1), 0.0);
}

TEST_F(Usval, SmallFunctions) {
  EXPECT_DOUBLE_EQ(elec::USER1(6, 3), 2.0);
  EXPECT_DOUBLE_EQ(elec::USER1(3, 6), 2.0);
  EXPECT_DOUBLE_EQ(elec::USER1(-3, 6), -2.0);
  EXPECT_EQ(elec::USER1(0, 5), 0.0);
  EXPECT_EQ(elec::USER1(5, 0), 1.0);
  EXPECT_EQ(elec::USER11(0), 0.0);
  EXPECT_DOUBLE_EQ(elec::USER11(4), 0.25);
  EXPECT_EQ(elec::USER14(0, 2, 7), 7.0);
  EXPECT_EQ(elec::USER14(2, 3, 7), 6.0);
  EXPECT_EQ(elec::USER18(0), -300.0);
  EXPECT_EQ(elec::USER18(-1), -300.0);
  EXPECT_DOUBLE_EQ(elec::USER18(std::exp(2.0)), 2.0);
}

}  // namespace
