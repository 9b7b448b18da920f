// Equilibrium constants of the sublimation reactions: exp(-dG/(R T)), with the exponent clipped
// so that no reaction's K overflows or vanishes.
#include <gtest/gtest.h>

#include <cmath>

#include "phases/sublimation.hpp"

namespace {

TEST(Sublkval, ReactionK) {
  using elec::phases::sublimation::reaction_k;
  struct Case {
    double dg, T, k;
  };
  for (const Case c : {Case{0.0, 298.15, 1.0}, Case{-2728.5, 298.15, std::exp(2728.5 / (1.9872 * 298.15))},
                       Case{-1e7, 298.15, std::exp(700.0)}, Case{1e7, 298.15, std::exp(-700.0)}}) {
    const double k = reaction_k(c.dg, c.T);
    EXPECT_TRUE(std::isfinite(k) && k > 0.0) << c.dg;
    EXPECT_NEAR(k / c.k, 1.0, 1e-12) << c.dg;
  }
}

}  // namespace
