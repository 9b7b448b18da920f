// The Newton matrix of the shipped water and n-hexane model at the answers of a bubble
// temperature (function 3, the temperature free) and a bubble pressure (function 2, the pressure
// free), through the engine's entry points: the analytic entries of the second-liquid
// distribution rows in the temperature and pressure columns against central differences of the
// residuals. Each row carries the equilibrium constant of a vapour reaction (water's, KH2OVAP,
// and n-hexane's, KC6H14VAP), whose temperature and pressure derivatives are read at the row's
// own equilibrium number; read past the reactions they were 0, and the water row's temperature
// entry at 1 atm came out +7.17e-3 against -3.85e-2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "numerics/matrix_store.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_distribution_rows_jacobian_test {

using namespace data;

struct Case {
  const char* name;
  int func;
  double tc, p, water, hexane;
  double water_row;  // the water row's entry by central differences, as found
};

class RoadHexaneDistributionRows : public scratch::ShippedTest<"h2o-hexane", ::testing::TestWithParam<Case>> {
 protected:
  // The residual of every row of the reduced system at the values now in the value vector.
  static std::vector<double> residual_rows(int n) {
    elec::SPFNEV();
    std::vector<double> r(static_cast<std::size_t>(n) + 1, 0.0);
    const int first = CSOL3M.NADIR(11, 1), m = CSOL3M.NADIR(11, 2);
    for (int a = 1; a <= m; ++a)
      if (const int row = elec::solver::alg_row(a); row >= 1 && row <= n)
        r[static_cast<std::size_t>(row)] = CSOL3L.AV(first + a - 1);
    return r;
  }
  static double newton(int n, int r, int c) {
    return elec::F_RMATRIXGETVALUE_1(CSOL3N.HANEWT, CSOL3N.ANEWT, CSOL3M.NADIR(50, 1) + (r - 1) * n + c - 1);
  }
};

TEST_P(RoadHexaneDistributionRows, StateColumnEntriesMatchCentralDifferences) {
  const Case k = GetParam();
  const scratch::Solved r = calc({{"H2OIN", k.water}, {"C6H14IN", k.hexane}},
                                 {.func = k.func, .init = 0, .tc = k.tc, .p = k.p, .solids = 0});
  ASSERT_EQ(r.ierr, 0);
  auto& l = CSOL3L;
  const int v = k.func == 3 ? CSETUP.NTPTR : CSETUP.NPTPTR;
  ASSERT_GT(v, 0);
  ASSERT_EQ(l.KV(5, v), 1) << "the state variable is free";
  ASSERT_EQ(CENGIN.NOAQ, 0);
  ASSERT_EQ(CSETUP.NTWOL, 2);
  elec::SPFNEV();
  int n = 0;
  elec::solver::analytic_jacobian(0, n);
  ASSERT_GT(n, 0);
  const int c = elec::solver::column(v);
  ASSERT_GT(c, 0);
  std::vector<double> analytic(static_cast<std::size_t>(n) + 1);
  for (int row = 1; row <= n; ++row) analytic[static_cast<std::size_t>(row)] = newton(n, row, c);
  const int pos = l.KV(8, v);
  const double x = l.AV(pos), h = 1e-5 * std::max(1.0, std::fabs(x));
  l.AV(pos) = x + h;
  const std::vector<double> up = residual_rows(n);
  l.AV(pos) = x - h;
  const std::vector<double> down = residual_rows(n);
  l.AV(pos) = x;
  elec::SPFNEV();
  // The analytic entries hold one-sided differences of the coefficients: over 0.1 K in the
  // temperature, and over 2e-4 P in the pressure, whose error on the -ln P of a liquid's fugacity
  // coefficient is 1e-4 / P (1.06e-4 at the bubble point of 0.944 atm, 5 % of the entry).
  auto tol = [&](double want) { return 3e-3 * std::fabs(want) + (k.func == 2 ? 1.5e-4 / x : 0.0); };
  const int base = CSOL2A.NK + CENGIN.NQBAL + CENGIN.NRGDEP + 8;
  for (int kk = 1; kk <= 2; ++kk) {
    const int row = elec::solver::slot_row(base + kk);
    ASSERT_GT(row, 0) << "distribution row " << kk;
    const double want = (up[static_cast<std::size_t>(row)] - down[static_cast<std::size_t>(row)]) / (2.0 * h);
    EXPECT_NEAR(analytic[static_cast<std::size_t>(row)], want, tol(want))
        << "distribution row " << kk << " (" << k.name << ")";
    if (kk == 1) EXPECT_NEAR(analytic[static_cast<std::size_t>(row)], k.water_row, tol(k.water_row)) << k.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Points, RoadHexaneDistributionRows,
                         ::testing::Values(Case{"bubble_T_1atm", 3, 25.0, 1.0, 55.508, 0.5, -3.8558e-2},
                                           Case{"bubble_T_40atm", 3, 25.0, 40.0, 55.508, 0.5, -2.7656e-2},
                                           Case{"bubble_P_60C", 2, 60.0, 1.0, 55.508, 0.5, 2.2318e-3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace tools_road_hexane_distribution_rows_jacobian_test
