// Checks shared by the tests of the linear-programming starts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/array.hpp"
#include "data/records.hpp"

namespace mini {

// Material totals of the amounts X against those of the inflow, and the charge.
inline void expect_balanced(const base::Array<double, 1>& vali, const base::Array<double, 1>& x,
                     double rel = 1e-12) {
  const auto& a = data::CSOL2A;
  std::map<int, double> in, out;
  for (int i = 1; i <= a.NI; ++i)
    for (int k = 1; k <= 10; ++k)
      if (a.NICUMP(k, i) > 0) in[a.NICUMP(k, i)] += vali(i) * a.CIROMP(k, i);
  double charge = 0.0, scale = 0.0;
  for (int j = 1; j <= a.NU; ++j) {
    for (int k = 1; k <= 10; ++k)
      if (a.NCUMP(k, j) > 0) out[a.NCUMP(k, j)] += x(j) * a.CROMP(k, j);
    charge += x(j) * data::CSOL2F.ZERM(j);
    scale += std::fabs(x(j) * data::CSOL2F.ZERM(j));
  }
  for (auto [code, total] : in) EXPECT_NEAR(out[code], total, rel * std::fabs(total)) << code;
  EXPECT_NEAR(charge, 0.0, rel * std::max(scale, 1.0));
}

}  // namespace mini
