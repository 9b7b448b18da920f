// The text-expression evaluator: precedence, numbers, functions, statuses and the unbounded
// marker, over a few named variables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/allocation.hpp"
#include "functions/functions.hpp"
#include "variables.hpp"

namespace {

class Compeq : public ::testing::Test {
 protected:
  void SetUp() override {
    functest::make_variables({{"A", 3.0}, {"B", -2.0}, {"LNAION", -4.5}, {"ZERO", 0.0}});
  }
  void TearDown() override { data::fresh_state(); }
  double eval(const std::string& text, int& ierr, int mode = 0, int vmode = 0) {
    return elec::COMPEQ(mode, ierr, text, vmode);
  }
};

struct Case {
  const char* text;
  double value;
};

TEST_F(Compeq, ValuesOfValidTexts) {
  const double a = 3.0, b = -2.0;
  const Case cases[] = {
      {"2*3+4", 10.0},
      {"2+3*4", 14.0},
      {"2^3^2", 64.0},  // left to right within "^"
      {"-A^2", -9.0},   // leading sign, power first
      {"A*(-B)", 6.0},
      {"A +B", 1.0},
      {"1.5E-3*2", 0.003},
      {"1.5D-3", 0.0015},
      {"12", 12.0},
      {"4/0", 0.0},
      {"LOG(0)", std::log(1e-25)},
      {"LN(A)", std::log(3.0)},
      {"EXP(100)", 1e35},  // exp of 85 and more exceeds 1e34 in the outer group: unbounded
      {"EXP(70)", std::exp(70.0)},
      {"SQRT(-4)", std::sqrt(1e-35)},
      {"INT(-2.7)", -2.0},
      {"MAX(A,B,3)", 3.0},
      {"MIN(A,B)", -2.0},
      {"MIN(A+1,B)", 3.0},  // the table entries A and A + 1
      {"A**2", 9.0},
      {"EXP(LNAION)", std::exp(-4.5)},
      {"2*EXP(LNAION)+1", 2.0 * std::exp(-4.5) + 1.0},
      {"(A+B)*(A-B)", (a + b) * (a - b)},
      {"ABS(B)", 2.0},
      {"LOG10(100)", 2.0},
      {"SQRT(A*A)", 3.0},
      {"(1E20*1E20)+1", 1e35},  // an inner result beyond 1e34 is unbounded
      {"1E20*1E20+1", 1e40},    // the test comes before the operators of a group
      {"(1E20*1E20*1E20*0)+2", 2.0},  // only the group's own operands are tested
      {"A/ZERO", 0.0},
      {"(-8)^(1/3)", 1e35},  // no real power: the unbounded marker, no NaN
      {"1E200*1E200", 1e35}, // overflow: the marker, no infinity
      {".", 0.0},
      {"SIN(0)+COS(0)+TAN(0)", 1.0},
  };
  for (const Case& c : cases) {
    int ierr = -1;
    const double v = eval(c.text, ierr);
    EXPECT_EQ(ierr, 0) << c.text;
    EXPECT_NEAR(v, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.text;
  }
}

TEST_F(Compeq, StatusesOfFaultyTexts) {
  const struct {
    std::string text;
    int status;
  } cases[] = {
      {"A*-B", 3},
      {"A + B", 4},
      {"", 3},
      {"()", 3},
      {"A+", 3},
      {"(A", 2},
      {"A)", 2},
      {"A)+(B", 2},
      {"C+1", 5},
      {"$01+1", 5},  // a typed "$" names no group
      {"1X", 4},
      {"1.2.3", 4},
      {"1X*", 3},  // an empty operand is found before a bad number or name of the group
      {"C*", 3},
      {std::string(400, '1'), 7},
  };
  for (const auto& c : cases) {
    int ierr = 0;
    const double v = eval(c.text, ierr);
    EXPECT_EQ(ierr, c.status) << c.text;
    EXPECT_EQ(v, 0.0) << c.text;
  }
}

TEST_F(Compeq, LimitsOfGroupsOperatorsAndNumbers) {
  int ierr = 0;
  // 49 operators in one group are accepted, the 50th is refused.
  std::string s = "A";
  for (int i = 0; i < 49; ++i) s += "+A";
  EXPECT_DOUBLE_EQ(eval(s, ierr), 150.0);
  EXPECT_EQ(ierr, 0);
  eval(s + "+A", ierr);
  EXPECT_EQ(ierr, 10);
  // 50 groups with the outer one; 51 are refused.
  std::string g = "A";
  for (int i = 0; i < 49; ++i) g = "(" + g + ")";
  EXPECT_DOUBLE_EQ(eval(g + "+1", ierr), 4.0);
  EXPECT_EQ(ierr, 0);
  eval("(" + g + ")+1", ierr);
  EXPECT_EQ(ierr, 8);
  // 90 numbers; the 91st is refused.
  std::string thirty = "(1";
  for (int i = 1; i < 30; ++i) thirty += "+1";
  thirty += ")";
  const std::string n = thirty + "+" + thirty + "+" + thirty;
  EXPECT_DOUBLE_EQ(eval(n, ierr), 90.0);
  EXPECT_EQ(ierr, 0);
  eval(n + "+(1)", ierr);
  EXPECT_EQ(ierr, 9);
}

TEST_F(Compeq, CheckModesReplaceOperands) {
  int ierr = 0;
  EXPECT_NEAR(eval("A*B+7", ierr, 1), 1.1 * 1.1 + 1.1, 1e-14);  // every operand 1.1
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(eval("A+1", ierr, 0, 1), 1e35);  // variables at 1e35: unbounded
  EXPECT_EQ(ierr, 0);
}

// A text is read once and kept: a second evaluation gives the same value and status, the
// variables' current values are taken each time, and a new variable table (a second model) or
// a renamed variable is followed, never the table the text was first read against.
TEST_F(Compeq, KeptTextsFollowValuesAndTheVariableTable) {
  int ierr = 0;
  EXPECT_DOUBLE_EQ(eval("A*2+B", ierr), 4.0);
  EXPECT_DOUBLE_EQ(eval("A*2+B", ierr), 4.0);
  EXPECT_EQ(eval("C+1", ierr), 0.0);
  EXPECT_EQ(ierr, 5);
  eval("C+1", ierr);
  EXPECT_EQ(ierr, 5);
  functest::set_value("A", 5.0);
  EXPECT_DOUBLE_EQ(eval("A*2+B", ierr), 8.0);
  EXPECT_EQ(ierr, 0);
  // A second table, its variables in another order, and C now exists.
  functest::make_variables({{"B", 1.0}, {"C", 7.0}, {"A", 10.0}});
  EXPECT_DOUBLE_EQ(eval("A*2+B", ierr), 21.0);
  EXPECT_DOUBLE_EQ(eval("C+1", ierr), 8.0);
  EXPECT_EQ(ierr, 0);
  // Names swapped in place, looked up without the sorted index.
  data::CSOL3B.NAMEV(1) = "A";
  data::CSOL3B.NAMEV(3) = "B";
  data::CSOL141.NNAMEVSRT = 0;
  EXPECT_DOUBLE_EQ(eval("A*2+B", ierr), 12.0);
  // Every case of the value table, read and then taken from the kept reading.
  functest::make_variables({{"A", 3.0}, {"B", -2.0}});
  for (const char* text : {"2^3^2", "-A^2", "MAX(A,B,3)", "(-8)^(1/3)", "1E20*1E20+1", "A+", "(A"}) {
    int first = 0, second = 0;
    const double v1 = eval(text, first), v2 = eval(text, second);
    EXPECT_EQ(v1, v2) << text;
    EXPECT_EQ(first, second) << text;
  }
}

TEST_F(Compeq, TextBeyondTheFieldIsCutAndControlCharactersAreBlanks) {
  int ierr = 0;
  EXPECT_DOUBLE_EQ(eval("A\t+B", ierr), 1.0);  // the tab is a blank: "A " + "B"
  EXPECT_EQ(ierr, 0);
  std::string longer = "A+B" + std::string(397, ' ') + "+1000";
  EXPECT_DOUBLE_EQ(eval(longer, ierr), 1.0);
  EXPECT_EQ(ierr, 0);
}

}  // namespace
