// Number texts: fixed decimals, exponent forms (also beyond the floating-point range through
// logarithms), six significant digits and the clipped exponential.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/fstring.hpp"
#include "reports/numtext.hpp"

namespace {

// Runs tables of numbers through formatters that fill a caller's character buffer, and compares
// the text with its trailing blanks cut. The length is passed along, so the buffer needs no
// terminator. Status codes, reported lengths and arguments changed in place are checked beside the
// text.
std::string text(const char* s, std::size_t n) { return std::string(base::trim_right(std::string_view(s, n))); }

TEST(NumberText, FixedDecimals) {
  struct Case {
    double x;
    int ndec;
    const char* want;
  };
  // Trailing zeros go but the point stays: 5.0 gives "5.". 2147483647.75 is still written fixed,
  // while -2147483648.5 takes the exponent form; a three-digit exponent drops its letter.
  const std::vector<Case> cases = {
      {5.0, 3, "5."},          {2.5, 3, "2.5"},          {-0.25, 1, "-0.3"},           {1.0, 3, "1."},
      {0.0004, 3, "0."},       {3.0e9, 2, "3.0000D+09"}, {-2147483648.5, 2, "-2.1475D+09"},
      {1e150, 2, "1.0000+150"}, {123456.7, 0, "123457."}, {2147483647.75, 0, "2147483648."},
      {-12.3456, 2, "-12.35"},
  };
  for (const Case& c : cases) {
    char s[16];
    // Starts at -1 so that the 0 expected below must come from ENDF.
    int ierr = -1;
    elec::ENDF(c.x, c.ndec, s, 16, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(text(s, 16), c.want) << c.x;
  }
}

TEST(NumberText, FixedDecimalsRefusesAFieldBeyondSixteen) {
  char s[20];
  std::fill(s, s + 20, 'x');
  int ierr = 0;
  elec::ENDF(1.5, 3, s, 17, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(std::string(s, 20), std::string(20, 'x'));
}

TEST(NumberText, ExponentForms) {
  struct Case {
    double x;
    int ndec, izero;
    const char* want;
  };
  // For 0.0, izero 0 leaves the field blank and izero 1 writes a zero.
  const std::vector<Case> cases = {
      {12345.678, 3, 0, " 1.235E+04"}, {-0.00123, 3, 0, "-1.230E-03"}, {0.0, 3, 1, " 0.000E+00"},
      {0.0, 3, 0, ""},                 {9.99999, 3, 0, " 10.00E+00"},  {1e123, 3, 0, " 1.000+123"},  {1e-123, 3, 1, " 0.000E+00"},
      {-2.5e200, 2, 0, "-2.50+200"},   {1.0, 0, 0, " 1.E+00"},
  };
  for (const Case& c : cases) {
    char s[16];
    elec::CONEXP(c.x, c.ndec, c.izero, s);
    EXPECT_EQ(text(s, 16), std::string(c.want).substr(0, std::string(c.want).size())) << c.x;
  }
}

TEST(NumberText, ExponentFormsFromLogarithms) {
  struct Case {
    double x;
    int mode;
    const char* want;
  };
  // Mode 1 takes a base-10 logarithm, mode 2 a natural one. For -2.5 the exponent is -3 and the
  // mantissa 10^0.5, or 3.16228. An exponent of 12345 is too wide and becomes stars.
  const std::vector<Case> cases = {
      {400.0, 1, " 1.00000E+400"}, {-2.5, 1, " 3.16228E-03"}, {-3.0, 1, " 1.00000E-03"},
      {0.5, 1, " 3.16228E+00"},    {5.0, 1, " 1.00000E+05"},  {std::log(1e12), 2, " 1.00000E+12"},
      {12345.0, 1, " 1.00000E+****"},
  };
  for (const Case& c : cases) {
    char s[16];
    elec::BIGNUM(c.x, c.mode, s);
    EXPECT_EQ(text(s, 16), c.want) << c.x;
  }
}

TEST(NumberText, SixSignificantDigits) {
  struct Case {
    double x;
    const char* want;
  };
  const std::vector<Case> cases = {
      {100.0, "100"},          {0.000123456, "0.00012"}, {12.3456789, "12.3457"}, {1e-30, "0"},
      {3.0e10, "3.0000D+10"},  {123456.7, "123457"},     {-2.5, "-2.5"},          {1e5, "100000"},
  };
  for (const Case& c : cases) {
    char s[16];
    // Blanks let the trim work even if COCON writes just the n characters it reports.
    std::fill(s, s + 16, ' ');
    int n = 0;
    elec::COCON(c.x, s, n);
    EXPECT_EQ(text(s, 16), c.want) << c.x;
    EXPECT_EQ(n, static_cast<int>(std::string(c.want).size())) << c.x;
  }
}

TEST(NumberText, ClippedExponential) {
  struct Case {
    double x, clipped;
  };
  // 690.779 passes unchanged although it exceeds 690.77554, the value that 1000 is cut to.
  const std::vector<Case> cases = {{1000.0, 690.77554}, {-1000.0, -690.77554}, {690.779, 690.779}, {1.0, 1.0}};
  for (const Case& c : cases) {
    // BDEXP changes its argument in place, so it gets a copy.
    double x = c.x;
    const double r = elec::BDEXP(x);
    EXPECT_EQ(x, c.clipped);
    // Compared as a ratio, because results near 1e300 rule out an absolute tolerance.
    EXPECT_NEAR(r / std::exp(c.clipped), 1.0, 1e-12);
  }
}

}  // namespace
