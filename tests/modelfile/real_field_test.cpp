// Real fields of the model file: the usual written form is converted directly; every other
// accepted form goes through the general field reader. Both must give the same value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "modelfile/dbs_input.hpp"

namespace {

using modelfile::read_real_checked;

// The same number with a blank inside, which the direct conversion does not take.
std::string with_inner_blank(const std::string& f) {
  std::string g = f;
  const std::size_t k = g.find('.');
  g.insert(k + 1, " ");
  return g;
}

TEST(RealField, DirectAndGeneralConversionAgree) {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> ex(-300, 300);
  for (int k = 0; k < 20000; ++k) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%13.6E", mant(gen) * std::pow(10.0, ex(gen)));
    const std::string f = buf;
    const auto direct = read_real_checked(f, 6);
    const auto general = read_real_checked(with_inner_blank(f), 6);
    ASSERT_TRUE(direct && general) << f;
    ASSERT_EQ(*direct, *general) << f;
  }
}

TEST(RealField, Forms) {
  struct Case {
    const char* field;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {" 0.123456E+01", true, 1.23456},
      {"-0.999999E-99", true, -0.999999e-99},
      {"  1.5D+03", true, 1500.0},
      {"  1.5d3", true, 1500.0},
      {"     .5", true, 0.5},
      {"     5.", true, 5.0},
      {"  -0.0", true, -0.0},
      {"  +2.5E+0001", true, 25.0},
      {"  1234", true, 1234e-6},         // no point: the implied decimals apply
      {"  1.5+03", true, 1500.0},        // exponent without a letter
      {"  1.5E+00001", false, 0.0},      // more than four exponent digits
      {"  1.0E+9999", false, 0.0},       // out of range
      {"  abc", false, 0.0},
  };
  for (const Case& c : cases) {
    const auto v = read_real_checked(c.field, 6);
    ASSERT_EQ(v.has_value(), c.ok) << c.field;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.field;
      EXPECT_EQ(std::signbit(*v), std::signbit(c.value)) << c.field;
    }
  }
}

}  // namespace
