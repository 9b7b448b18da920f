// The residual factors of the algebraic equations after a solve of the shipped water and sodium
// chloride model through EQINIT and EQCALC: the balance terms (function 16) leave the inflow they
// balance in the per-term value table, and the rows' residual factors stay 1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace solver_road_residual_factors_test {

constexpr double kWater = 55.508250191225926;

TEST(RoadResidualFactors, BalanceTermsLeaveTheirInflowInThePerTermTableAndFactorsStayOne) {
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
  // The table is not a residual factor: every row keeps the factor of the evaluator's first step.
  const auto& factor = data::CSOL105.A1;
  for (int row = 1; row <= 13; ++row) EXPECT_EQ(factor(row), 1.0) << "row " << row;
  // Outside the evaluation no term is current.
  EXPECT_EQ(data::CENGIN.ICURTM, 0);
}

}  // namespace solver_road_residual_factors_test
