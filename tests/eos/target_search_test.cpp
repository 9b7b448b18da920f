// The step rule of the one-variable search of the organic-liquid flash and fill.
#include <gtest/gtest.h>

#include "eos/target_search.hpp"

namespace eos_target_search_test {

using elec::eos_search::TargetSearch;

// Two temperatures closer than 1e-8 K measure no slope: the search goes on along the last slope
// it measured, a secant step inside its bracket. Before, such a pair counted as a flat slope and
// threw the search into a bisection of a bracket widened by 100 K on either side.
TEST(TargetSearch, ValuesTooCloseForASlopeKeepTheLastOne) {
  TargetSearch s;
  s.lo = 200.0;
  s.hi = 2000.0;
  const double G = 1e-4;
  double next = 0.0;
  // The amount rises by 0.04 mol per K through the target at 313.3577485738 K: a first step,
  // then a secant from 1.4e-8 K away that meets the target, where the flash finds the amount
  // 5.6e-12 mol over it.
  ASSERT_TRUE(s.step(313.3577485600, G - 0.04 * 1.38e-8, 0.04 * 1.38e-8, G, 1.0, next));
  ASSERT_TRUE(s.step(313.3577485740, G + 0.04 * 2e-10, -0.04 * 2e-10, G, 1.0, next));
  EXPECT_FALSE(s.bisect);
  EXPECT_NEAR(next, 313.3577485738, 1e-12);
  ASSERT_TRUE(s.step(313.3577485738, G + 5.6e-12, -5.6e-12, G, 1.0, next));
  EXPECT_FALSE(s.bisect);
  EXPECT_NEAR(next, 313.35774857366, 1e-12);
  EXPECT_DOUBLE_EQ(s.hi, 313.3577485738);
}

// A slope of 0 measured between two values far enough apart (no vapour on either side of the
// bubble point) is flat: the bracket widens by 100 K and the search bisects it.
TEST(TargetSearch, AFlatSlopeTurnsToBisection) {
  TargetSearch s;
  s.lo = 200.0;
  s.hi = 2000.0;
  double next = 0.0;
  ASSERT_TRUE(s.step(312.0, 0.0, 1e-4, 1e-4, 1.0, next));
  EXPECT_DOUBLE_EQ(next, 313.0);
  ASSERT_TRUE(s.step(313.0, 0.0, 1e-4, 1e-4, 1.0, next));
  EXPECT_TRUE(s.bisect);
  EXPECT_DOUBLE_EQ(s.lo, 213.0);
  EXPECT_DOUBLE_EQ(s.hi, 2000.0);
  EXPECT_DOUBLE_EQ(next, 1106.5);
}

}  // namespace eos_target_search_test
