// Two-phase split of the vapour-phase species from fixed equilibrium ratios K = y/x: a
// single-pass estimate (dew and bubble sums, then bisection on the vapour fraction), with a
// condensation estimate for water when the feed comes out all vapour.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "initial/initial.hpp"
#include "phases/phases.hpp"

namespace elec {

namespace {

double sum(base::ArrayRef<double, 1> v, int n) {
  double s = 0.0;
  for (int i = 1; i <= n; ++i) s += v(i);
  return s;
}

void scale_to_one(base::ArrayRef<double, 1> v, int n) {
  const double s = sum(v, n);
  if (s != 0.0)
    for (int i = 1; i <= n; ++i) v(i) /= s;
}

// Turns an all-vapour result into a two-phase estimate in which some water condenses, when
// water's ratio is below LIMIT and the feed holds more than 5 % water.
void condense_water(int n, base::ArrayRef<double, 1> K, double& FL, double& FV,
                    base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y,
                    base::ArrayRef<double, 1> Z, double limit, int& IPH) {
  if (data::CENGIN.IWATSAT != 0 || n < 1 || K(1) >= limit || Z(1) <= 0.05) return;
  for (int i = 1; i <= n; ++i) X(i) = K(i) > 0.0 ? Z(i) / K(i) : 0.0;
  scale_to_one(X, n);
  for (int i = 1; i <= n; ++i) Y(i) = K(i) * X(i);
  scale_to_one(Y, n);
  double fl = 1.0;
  for (int i = 1; i <= n; ++i)
    if (X(i) != Y(i)) fl = std::min(fl, (Z(i) - Y(i)) / (X(i) - Y(i)));
  if (fl < 0.1 * Z(1)) fl = 0.1 * Z(1);
  FL = fl;
  FV = 1.0 - fl;
  for (int i = 1; i <= n; ++i) Y(i) = Z(i) - FL * X(i);
  scale_to_one(Y, n);
  IPH = 1;
}

}  // namespace

void QORFSE(int N, double P, double T, base::ArrayRef<double, 1> K, double& FL, double& FV,
            base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y,
            base::ArrayRef<double, 1> Z, double TOL, int& IERR, int& IPH) {
  IERR = 0;
  data::CENGIN.IWATSAT = 0;
  int istat = 0;
  WATSAT(P, T, istat, 0);
  auto copy_feed = [&]() {
    for (int i = 1; i <= N; ++i) X(i) = Y(i) = Z(i);
  };
  if (istat != 0) {
    data::CENGIN.IWATSAT = 1;
    if (istat == 1) {
      FV = 0.0, FL = 1.0, IPH = 5;
      copy_feed();
      return;
    }
    if (istat == 2) {
      FV = 1.0, FL = 0.0, IPH = 3;
      copy_feed();
      return;
    }
  }
  for (int i = 1; i <= N; ++i) {
    X(i) = K(i) > 0.0 ? Z(i) / K(i) : 0.0;
    Y(i) = K(i) * Z(i);
  }
  double sx = sum(X, N), sy = sum(Y, N);
  auto dew_point = [&]() {
    FV = 1.0, FL = 0.0, IPH = 2;
    for (int i = 1; i <= N; ++i) X(i) /= sx, Y(i) = Z(i);
    condense_water(N, K, FL, FV, X, Y, Z, 1.5, IPH);
  };
  if (std::abs(sx - 1.0) < TOL) {
    dew_point();
    return;
  }
  if (sx < 1.0) {
    FV = 1.0, FL = 0.0, IPH = 3;
    copy_feed();
    condense_water(N, K, FL, FV, X, Y, Z, 10.5, IPH);
    return;
  }
  if (std::abs(sy - 1.0) < TOL) {
    FV = 0.01, FL = 0.99, IPH = 1;
    for (int i = 1; i <= N; ++i) X(i) = Z(i), Y(i) /= sy;
    return;
  }
  if (sy < 1.0) {
    copy_feed();
    if (sy < 0.9) {
      FV = 0.0, FL = 1.0, IPH = 5;
    } else {
      FV = 0.01, FL = 0.99, IPH = 1;
    }
    return;
  }
  // Both sums above 1: bisection on the vapour fraction, four passes with differently signed
  // bracket tests.
  double v = 0.5, l = 0.5;
  bool converged = false;
  for (int pass = 1; pass <= 4 && !converged; ++pass) {
    double hi = 1.0, lo = 0.0;
    v = 0.5;
    for (int it = 1; it <= 60; ++it) {
      l = 1.0 - v;
      for (int i = 1; i <= N; ++i) {
        X(i) = Z(i) > 0.0 ? Z(i) / (v * K(i) + l) : 0.0;
        Y(i) = K(i) * X(i);
      }
      sx = sum(X, N);
      sy = sum(Y, N);
      if (std::abs(sx - 1.0) < TOL && std::abs(sy - 1.0) < TOL) {
        converged = true;
        break;
      }
      const double g = pass == 1 ? sx - 1.0 : pass == 2 ? -(sy - 1.0) : pass == 3 ? -(sx - 1.0) : sy - 1.0;
      if (g > 0.0)
        hi = v;
      else
        lo = v;
      v = 0.5 * (hi + lo);
    }
  }
  if (converged && l < 1e-6) {
    dew_point();
    return;
  }
  if (!converged) IERR = 1;
  for (int i = 1; i <= N; ++i) X(i) /= sx;
  for (int i = 1; i <= N; ++i) Y(i) = Z(i) - l * X(i);
  scale_to_one(Y, N);
  FV = v;
  FL = converged ? l : 1.0 - v;
  IPH = 1;
}

}  // namespace elec
