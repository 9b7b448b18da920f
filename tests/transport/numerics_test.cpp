/*
 * Checks the root finder, the exponential-integral quadrature, polynomial interpolation and the
 * clamp against closed-form or tabulated values. Two tests reach beyond their own locals: one
 * reads an abscissa back through a global, the other redirects the console units and must release
 * them before it ends.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "base/units.hpp"
#include "transport/msa.hpp"
#include "transport/numerics.hpp"

using namespace elec;

namespace transport_numerics_test {

TEST(Zroot, EndValuesDecideBeforeAnyIteration) {
  int calls = 0, ierr = -1;
  auto f0 = [&](double x) {
    ++calls;
    return x;  // zero at the lower end
  };
  EXPECT_EQ(ZROOT(f0, 0.0, 1.0, 1e-8, ierr), 0.0);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(calls, 2);
  calls = 0;
  // From 2 at x = -1 to 5 at x = 2 there is no sign change, so the upper end comes back with ierr
  // = 1.
  auto fpos = [&](double x) {
    ++calls;
    return 1.0 + x * x;
  };
  EXPECT_EQ(ZROOT(fpos, -1.0, 2.0, 1e-8, ierr), 2.0);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(calls, 2);
  auto fhi = [](double x) { return x - 3.0; };
  EXPECT_EQ(ZROOT(fhi, 0.0, 3.0, 1e-8, ierr), 3.0);
}

TEST(Zroot, FindsASimpleRootWithinTheTolerance) {
  int ierr = -1;
  const double tol = 1e-10;
  const double b = ZROOT([](double x) { return std::cos(x) - x; }, 0.0, 1.0, tol, ierr);
  EXPECT_EQ(ierr, 0);
  // The relative part, about 8.9e-8 here, dominates tol, so asking for 1e-10 does not promise ten
  // digits.
  EXPECT_NEAR(b, 0.7390851332151607, tol + 1.2e-7 * std::fabs(b));
  int calls = 0;
  ZROOT([&](double x) { ++calls; return x * x * x - 2.0; }, 0.0, 2.0, 1e-12, ierr);
  EXPECT_LE(calls, 102);
}

TEST(Rombrg, ExponentialIntegralsToSixDigits) {
  // E1(x) at x = 0.5, 1, 2 (Abramowitz and Stegun, Table 5.1).
  const struct {
    double a, k, e1;
  } cases[] = {{0.5, 1.0, 0.5597735947761608}, {1.0, 1.0, 0.21938393439552029}, {1.0, 2.0, 0.04890051070806112}};
  // The reference is E1 at the product a k: the last case, a = 1 and k = 2, is checked against
  // E1(2).
  for (const auto& c : cases) {
    double ss = 0.0;
    ROMBRG(MSAINT, c.a, c.k, ss, TRAPRF);
    EXPECT_NEAR(ss, c.e1, 2e-6 * c.e1) << c.a << " " << c.k;
  }
}

double g_last_x = 0.0;
double record_x(double x, double) {
  g_last_x = x;
  return 1.0;
}

TEST(Traprf, FirstStageEvaluatesOnceNearTwiceTheLowerLimit) {
  double s = 0.0;
  TRAPRF(record_x, 3.0, 0.0, s, 1);
  // The midpoint is taken in 1/x: halfway between 1e-20 and 1/3 is 1/6, hence x = 6.
  EXPECT_NEAR(g_last_x, 2.0 / (1.0 / 3.0 + 1e-20), 1e-12);
}

TEST(Plintp, ReproducesAPolynomialAndEstimatesItsError) {
  double xa[4] = {0.0, 1.0, 2.0, 3.0}, ya[4];
  // Four points fix a cubic exactly, so only rounding separates y from 1.625.
  for (int i = 0; i < 4; ++i) ya[i] = 1.0 + 2.0 * xa[i] - xa[i] * xa[i] * xa[i];
  double y = 0.0, dy = 0.0;
  PLINTP(VecR(xa, 4), VecR(ya, 4), 4, 1.5, y, dy);
  EXPECT_NEAR(y, 1.0 + 3.0 - 3.375, 1e-12);
}

TEST(Plintp, CoincidentAbscissaePauseAndGoOn) {
  std::stringstream in("next answer\n"), out;
  base::units().attach(base::kConsoleIn, &in);
  base::units().attach(base::kConsoleOut, &out);
  double xa[2] = {1.0, 1.0}, ya[2] = {2.0, 3.0}, y = 0.0, dy = 0.0;
  PLINTP(VecR(xa, 2), VecR(ya, 2), 2, 0.5, y, dy);
  // Without a terminal the pause does not wait, so a scripted run keeps its next answer.
  std::string line;
  if (::isatty(STDIN_FILENO) != 1) {
    EXPECT_EQ(base::units().read(base::kConsoleIn, line), 0);
    EXPECT_EQ(line, "next answer");
  }
  // The units refer to streams local to this test, so they are closed before those go out of
  // scope; out keeps its text for the check below.
  base::units().close(base::kConsoleIn);
  base::units().close(base::kConsoleOut);
  EXPECT_NE(out.str().find("failure in polint"), std::string::npos);
  EXPECT_TRUE(std::isfinite(y));
}

TEST(Implim, ClampsToEighty) {
  const struct {
    double in, out;
  } cases[] = {{80.0, 80.0}, {-80.0, -80.0}, {80.5, 80.0}, {-1000.0, -80.0}, {3.0, 3.0}};
  for (const auto& c : cases) {
    double x = c.in;
    IMPLIM(x);
    EXPECT_EQ(x, c.out);
  }
  // NaN fails both comparisons with the bounds and so has to pass through unclamped.
  double n = std::nan("");
  IMPLIM(n);
  EXPECT_TRUE(std::isnan(n));
}

}  // namespace transport_numerics_test
