#include <gtest/gtest.h>

#include <cmath>

#include "eos/eos.hpp"
#include "numerics/kernels.hpp"

using namespace elec;

namespace {

TEST(Qoecbc, RootTable) {
  struct Case {
    const char* what;
    double c3, c2, c1, c0;
    int nroot;
    double x1, x2, x3;
    double tol;
  } cases[] = {
      {"three distinct roots", 2.0, -12.0, 22.0, -12.0, 3, 1.0, 2.0, 3.0, 1e-9},
      {"three roots of mixed sign", 1.0, 0.0, -7.0, 6.0, 3, -3.0, 1.0, 2.0, 1e-9},
      {"double root", 1.0, 0.0, -3.0, 2.0, 2, -2.0, 1.0, 0.0, 1e-7},
      {"complex pair", 1.0, -2.0, 1.0, -2.0, 1, 2.0, 0.0, 0.0, 1e-9},
      {"no cubic term: quadratic", 0.0, 1.0, -3.0, 2.0, 2, 1.0, 2.0, 0.0, 1e-12},
      {"no cubic or square term: linear", 0.0, 0.0, 2.0, -3.0, 1, 1.5, 0.0, 0.0, 1e-12},
      {"coefficients near 1e30", 1e30, -6e30, 11e30, -6e30, 3, 1.0, 2.0, 3.0, 1e-9},
      {"negligible cubic term", 1e-20, 1.0, -3.0, 2.0, 2, 1.0, 2.0, 0.0, 1e-9},
      // (x - 1/3)^3, the reduced cubic of the critical point: q/2 is -1.4e-17 after rounding and
      // p 0, so one real root (its cube roots leave 3e-6).
      {"triple root 1/3", 1.0, -1.0, 1.0 / 3.0, -1.0 / 27.0, 1, 1.0 / 3.0, 0.0, 0.0, 1e-5},
      // q/2 beyond 1e150, whose square overflows: the true cube roots (a capped square gave
      // -1.587e100 and 1.587e101).
      {"x^3 + 1e300", 1.0, 0.0, 0.0, 1e300, 1, -1e100, 0.0, 0.0, 1e88},
      {"2 x^3 - 2e303", 2.0, 0.0, 0.0, -2e303, 1, 1e101, 0.0, 0.0, 1e89},
      {"x^3 + 3e9 x + 1e300", 1.0, 0.0, 3e9, 1e300, 1, -1e100, 0.0, 0.0, 1e88},
  };
  for (const Case& c : cases) {
    int n = -1;
    double x1 = 9, x2 = 9, x3 = 9;
    QOECBC(c.c3, c.c2, c.c1, c.c0, n, x1, x2, x3);
    EXPECT_EQ(n, c.nroot) << c.what;
    EXPECT_NEAR(x1, c.x1, c.tol) << c.what;
    EXPECT_NEAR(x2, c.x2, c.tol) << c.what;
    EXPECT_NEAR(x3, c.x3, c.tol) << c.what;
    EXPECT_LE(x1, n >= 2 ? x2 : x1) << c.what;
  }
}

TEST(Qoecbc, TripleRootAtZeroIsAPair) {
  int n = 0;
  double x1 = 1, x2 = 1, x3 = 1;
  QOECBC(1.0, 0.0, 0.0, 0.0, n, x1, x2, x3);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(x1, 0.0);
  EXPECT_EQ(x2, 0.0);
  EXPECT_EQ(x3, 0.0);
}

TEST(Srkcubic, PicksTheLiquidAndVapourRoots) {
  // Z^3 - Z^2 + (A - B - B^2) Z - AB with three roots.
  const double A = 0.03, B = 0.005;
  double zl = 0, zv = 0;
  SRKCUBIC(A, B, 1, zl);
  SRKCUBIC(A, B, 2, zv);
  EXPECT_LT(zl, zv);
  for (double z : {zl, zv}) EXPECT_NEAR(z * z * z - z * z + (A - B - B * B) * z - A * B, 0.0, 1e-12);
  EXPECT_GT(zl, B);
}

}  // namespace
