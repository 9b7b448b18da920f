// Jet products: in two variables a product formed from the terms its factors' variables allow
// is the full truncated product bit for bit, whatever the variables of the factors (none, the
// first, the second or both), also through the elementary functions and for values of both
// signs; in one variable the product is formed coefficient by coefficient.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "thermo/jet.hpp"

namespace {

using J = elec::jet::Jet<2, 3>;

// Every term of the truncated product, whatever the factors depend on.
J full_product(const J& a, const J& b) {
  J r(0.0);
  for (const auto& t : J::S::terms) r.c[static_cast<std::size_t>(t.k)] += a.c[static_cast<std::size_t>(t.i)] * b.c[static_cast<std::size_t>(t.j)];
  return r;
}

void expect_same_bits(const J& a, const J& b) {
  for (int k = 0; k < J::N; ++k) {
    const double x = a.c[static_cast<std::size_t>(k)], y = b.c[static_cast<std::size_t>(k)];
    EXPECT_EQ(x, y) << "coefficient " << k;
    EXPECT_EQ(std::signbit(x), std::signbit(y)) << "coefficient " << k;
  }
}

TEST(Jet, ProductOfFactorsInSomeVariablesIsTheFullProduct) {
  const J rho = J::var(0, 0.9971), T = J::var(1, 298.15);
  std::vector<J> factors = {
      J(2.5),                       // a constant
      J(-0.0),                      // a zero of either sign
      exp(-rho) * -3.0,             // the first variable only, negative scale
      1.0 - rho * 0.25,             // the first variable only
      log(T / 647.073),             // the second variable only
      -(recip(T) * 4.0 + 1.5),      // the second variable only, negated
      log(4.55483 * rho * T),       // both
      pow(rho * T, 1.5) - exp(rho), // both
  };
  for (const J& a : factors)
    for (const J& b : factors) expect_same_bits(a * b, full_product(a, b));
  // A chain as the equation of state forms it: powers of a one-variable jet, scaled by a jet in
  // the other variable.
  J e = 1.0 - exp(-rho), p(1.0), q(1.0);
  for (int i = 0; i < 6; ++i) {
    p = p * e;
    q = full_product(q, e);
    expect_same_bits(p, q);
    expect_same_bits(recip(T) * p, full_product(recip(T), q));
  }
}

// In one variable the product is the truncated product formed coefficient by coefficient,
// each from the lowest power of the first factor up.
TEST(Jet, ProductInOneVariableIsTheTruncatedProduct) {
  using J1 = elec::jet::Jet<1, 2>;
  const J1 rho = J1::var(0, 0.9971);
  const J1 factors[] = {J1(-2.0), exp(-rho), recip(1.0 - rho * 0.3), log(rho * 4.55483) * -1.5};
  for (const J1& a : factors)
    for (const J1& b : factors) {
      double want[3] = {0.0, 0.0, 0.0};
      for (int k = 0; k <= 2; ++k)
        for (int i = 0; i <= k; ++i) want[k] += a.c[static_cast<std::size_t>(i)] * b.c[static_cast<std::size_t>(k - i)];
      const J1 r = a * b;
      for (int k = 0; k <= 2; ++k) EXPECT_EQ(r.c[static_cast<std::size_t>(k)], want[k]) << k;
    }
}

}  // namespace
