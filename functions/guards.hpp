// The guarded mathematics shared by the built-in functions.
#pragma once

#include <climits>
#include <cmath>

namespace elec {

// The engine's logarithm of an absent amount.
inline constexpr double kLogZero = -300.0;

// ln X for X > 0, else the log-zero value.
inline double guarded_log(double x) { return x > 0.0 ? std::log(x) : kLogZero; }

// X truncated toward zero as an integer; values outside the integer range (and NaN) give 0.
inline int trunc_int(double x) {
  if (!(std::fabs(x) < static_cast<double>(INT_MAX))) return 0;
  return static_cast<int>(x);
}

}  // namespace elec
