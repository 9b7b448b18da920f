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
  // Each row's residual factor is the size of its terms (rows as examples/h2o-nacl.lst lists
  // them): the balances of O, NA and CL (rows 11 to 13) take the inflow they balance, the
  // reactions (rows 4 to 6, function 25) the size of their mass-action terms, and the rows
  // without sized terms (enthalpy, flow enthalpy, electroneutrality, pH, volume and the two
  // sums) keep 1.
  const auto& factor = data::CSOL105.A1;
  ASSERT_EQ(data::CSOL3M.NADIR(11, 2), 13);
  EXPECT_NEAR(factor(11), kWater, 1e-9);
  EXPECT_EQ(factor(12), nacl);
  EXPECT_EQ(factor(13), nacl);
  for (int row : {4, 5, 6}) {
    EXPECT_TRUE(std::isfinite(factor(row))) << "row " << row;
    EXPECT_GT(factor(row), 1.0) << "row " << row;
  }
  for (int row : {1, 2, 3, 7, 8, 9, 10}) EXPECT_EQ(factor(row), 1.0) << "row " << row;
  // Outside the evaluation no term is current.
  EXPECT_EQ(data::CENGIN.ICURTM, 0);
}

}  // namespace solver_road_residual_factors_test
