// Linear solve of the sublimation iteration: a system inside a larger work matrix, and a
// singular one whose undetermined unknown is 0 with the error flag set.
#include <gtest/gtest.h>

#include <vector>

#include "base/array.hpp"
#include "phases/phases.hpp"

namespace {

TEST(Simequ, SolvesTheLeadingBlockOfALargerMatrix) {
  // 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3: x = 2, y = 3, z = -1.
  base::Array<double, 2> a(5, 6);
  a.fill(99.0);  // outside the 3 x 4 block nothing is read
  const double m[3][4] = {{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) a(r + 1, c + 1) = m[r][c];
  std::vector<double> x(3, 0.0);
  int ierr = -1;
  elec::SIMEQU(5, 3, {x.data(), 3}, a.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(x[0], 2.0, 1e-12);
  EXPECT_NEAR(x[1], 3.0, 1e-12);
  EXPECT_NEAR(x[2], -1.0, 1e-12);
}

TEST(Simequ, SingularColumnGivesZeroAndTheFlag) {
  // The second unknown appears nowhere.
  base::Array<double, 2> a(2, 3);
  a(1, 1) = 2.0;
  a(1, 3) = 4.0;
  a(2, 1) = 1.0;
  a(2, 3) = 2.0;
  std::vector<double> x(2, 7.0);
  int ierr = 0;
  elec::SIMEQU(2, 2, {x.data(), 2}, a.ref(), ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NEAR(x[0], 2.0, 1e-12);
  EXPECT_EQ(x[1], 0.0);
}

}  // namespace
