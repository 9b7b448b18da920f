// The residual factors of the algebraic equations after a solve of the shipped water and sodium
// chloride model through EQINIT and EQCALC: the balance terms (function 16) leave the inflow they
// balance in the per-term value table, and each row's residual factor is the sum of its terms'
// sizes (1 for a row without sized terms).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace solver_road_residual_factors_test {

constexpr double kWater = 55.508250191225926;

TEST(RoadResidualFactors, BalanceTermsLeaveTheirInflowInThePerTermTableAndScaleTheirRows) {
  scratch::Dir dir({"h2o-nacl"});
  const scratch::Model model = scratch::Dir::load("h2o-nacl");
  ASSERT_GT(model.nu, 0);
  scratch::Call call;
  call.func = 1;
  const double nacl = 2.5;
  const scratch::Solved r = scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", nacl}}), call);
  ASSERT_EQ(r.ierr, 0);
  // The balance terms (function 16) leave the inflow they balance in the per-term value table:
  // H2OIN carries one O, NACLIN one NA and one CL.
  const auto& table = data::CENGIN.TRMVAL;
  ASSERT_TRUE(table.allocated());
  int water = 0, salt = 0;
  for (int t = 1; t <= table.size(); ++t) {
    if (std::abs(table(t) - kWater) < 1e-9) ++water;
    if (std::abs(table(t) - nacl) < 1e-12) ++salt;
  }
  EXPECT_EQ(water, 1);
  EXPECT_EQ(salt, 2);
  // Each row's residual factor is the size of its terms: the balances of O, NA and CL take the
  // inflow they balance, the rows without sized terms keep 1.
  const auto& factor = data::CSOL105.A1;
  const int rows = data::CSOL3M.NADIR(11, 2);
  ASSERT_GE(rows, 4);
  int water_rows = 0, salt_rows = 0, unit_rows = 0;
  for (int row = 1; row <= rows; ++row) {
    if (std::abs(factor(row) - kWater) < 1e-9) ++water_rows;
    else if (std::abs(factor(row) - nacl) < 1e-12) ++salt_rows;
    else if (factor(row) == 1.0) ++unit_rows;
    else ADD_FAILURE() << "row " << row << " factor " << factor(row);
  }
  EXPECT_EQ(water_rows, 1);
  EXPECT_EQ(salt_rows, 2);
  EXPECT_EQ(unit_rows, rows - 3);
  // Outside the evaluation no term is current.
  EXPECT_EQ(data::CENGIN.ICURTM, 0);
}

}  // namespace solver_road_residual_factors_test
