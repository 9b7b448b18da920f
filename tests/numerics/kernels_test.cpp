/*
 * Checks scalar numerics helpers against tables of inputs and expected results, then how a LAPACK
 * routine reports a bad argument. Where zeros are expected, the outputs start at other values, so
 * a routine that leaves them unset fails. The index-list test fills and empties a table in global
 * data, and the last test leaves an exit handler registered for the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/runtime.hpp"
#include "data/records.hpp"
#include "numerics/kernels.hpp"
#include "numerics/lapack.hpp"

using namespace elec;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Ndzero, RelativeToTheFirstValue) {
  // The first value sets the scale: next to 1.0 a gap of 1e-13 is equality and 1e-11 a difference.
  // NaN on either side counts as different.
  struct Case {
    double a, b;
    bool differ;
  } cases[] = {
      {1.0, 1.0 + 1e-13, false}, {1.0, 1.0 + 1e-11, true}, {1e-36, 0.0, false},
      {1e-30, 0.0, true},        {0.0, 1e-36, false},      {-5.0, -5.0, false},
      {kNaN, 1.0, true},         {1.0, kNaN, true},        {kNaN, 0.0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(NDZERO(c.a, c.b), c.differ) << c.a << " vs " << c.b;
}

TEST(Mulchk, OverflowSafeProduct) {
  // n = 7 still uses only the six factors, giving 2^6 = 64; n = 0 gives 0 and n = -1 gives 1.
  struct Case {
    int n;
    double f[6];
    double res;
  } cases[] = {
      {2, {1e20, 1e20, 1, 1, 1, 1}, 1e30},  {2, {-1e-20, 1e-20, 1, 1, 1, 1}, 0.0},
      {2, {-2, 3, 1, 1, 1, 1}, -6.0},       {7, {2, 2, 2, 2, 2, 2}, 64.0},
      {2, {1e-36, 5, 1, 1, 1, 1}, 0.0},     {0, {2, 3, 1, 1, 1, 1}, 0.0},
      {-1, {2, 3, 1, 1, 1, 1}, 1.0},        {3, {-1e15, -1e15, -1e15, 1, 1, 1}, -1e30},
      {1, {5e-31, 1, 1, 1, 1, 1}, 0.0},
  };
  for (const auto& c : cases) {
    double res = 99.0;
    MULCHK(c.n, c.f[0], c.f[1], c.f[2], c.f[3], c.f[4], c.f[5], res);
    // The tolerance scales with the expected value, so an expected 0.0 must be met exactly.
    EXPECT_NEAR(res, c.res, 1e-12 * std::fabs(c.res)) << "n=" << c.n << " f1=" << c.f[0];
  }
}

TEST(Quadra, RootsAndStatus) {
  // A double root counts once and leaves x2 at 0; two roots come in ascending order whatever the
  // sign of a2.
  struct Case {
    double a2, a1, a0;
    int nroot;
    double x1, x2;
  } cases[] = {
      {1, -3, 2, 2, 1, 2},   {1, 2, 1, 1, -1, 0},  {1, 0, 1, 0, 0, 0},   {-1, 0, 4, 2, -2, 2},
      // Not a quadratic: the linear root, or none; never a division by zero.
      {0, 2, -4, 1, 2, 0},   {0, 0, 5, 0, 0, 0},   {0, 0, 0, 0, 0, 0},
      // A discriminant that is not a number: no roots, outputs set.
      {kNaN, 1, 1, 0, 0, 0}, {1, kNaN, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int n = -7;
    double x1 = 123, x2 = 456;
    QUADRA(c.a2, c.a1, c.a0, n, x1, x2);
    EXPECT_EQ(n, c.nroot) << c.a2 << " " << c.a1 << " " << c.a0;
    EXPECT_DOUBLE_EQ(x1, c.x1);
    EXPECT_DOUBLE_EQ(x2, c.x2);
  }
}

TEST(Spnt, ReturnsTheEntryOfTheIndexList) {
  auto& list = data::CSOL101.A1;
  list.reset();
  list.allocate(6);
  for (int i = 1; i <= 6; ++i) list(i) = 10 * i;
  int ires = 0;
  const double ignored[2] = {1, 2};
  // The entry comes from the global list, so the array arguments can be null.
  SPNT(ignored, nullptr, ires, 5);
  EXPECT_EQ(ires, 50);
  SPN1(nullptr, ignored, ires, 1);
  EXPECT_EQ(ires, 10);
  EXPECT_THROW(SPN1(nullptr, nullptr, ires, 7), base::FatalStop);
  list.reset();
}

TEST(Quart, ZeroLeadingCoefficientGivesZeros) {
  double x[4] = {1, 2, 3, 4};
  QUART(0.0, 1.0, 2.0, 3.0, 4.0, x[0], x[1], x[2], x[3]);
  for (double v : x) EXPECT_EQ(v, 0.0);
}

TEST(Quart, FourRealRootsAscending) {
  double x[4];
  // (x-1)(x-2)(x-3)(x-4) = x^4 - 10x^3 + 35x^2 - 50x + 24, scaled by 2.
  QUART(2.0, -20.0, 70.0, -100.0, 48.0, x[0], x[1], x[2], x[3]);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], i + 1.0, 1e-9);
}

// The library's own hook writes a line and ends the process with status 0, which would pass
// for a success: an exit while the flag is up fails the run instead.
bool g_in_library_call = false;

TEST(Xerbla, LibraryArgumentErrorsReturnSilently) {
  static const bool registered = [] {
    std::atexit([] {
      if (g_in_library_call) std::_Exit(3);
    });
    return true;
  }();
  (void)registered;
  // The order -1 is invalid as the first argument, hence the expected INFO of -1.
  int n = -1, lda = 1, info = 0;
  double a = 0;
  int ipiv = 0;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Raised only around the call, so the normal exit at the end of the run keeps its own status.
  g_in_library_call = true;
  dgetrf_(&n, &n, &a, &lda, &ipiv, &info);
  g_in_library_call = false;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(info, -1);
}

}  // namespace
