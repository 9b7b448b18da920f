// The residual factors of the algebraic equations after a solve of the shipped water and sodium
// chloride model through EQINIT and EQCALC: the balance rows (function 16) take the inflow they
// balance, the reaction rows (function 25) the size of their positive terms, and the rows without
// a scaling function keep 1.
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace solver_road_residual_factors_test {

constexpr double kWater = 55.508250191225926;

TEST(RoadResidualFactors, EachRowTakesTheSizeItsScalingFunctionStores) {
  scratch::Dir dir({"h2o-nacl"});
  const scratch::Model model = scratch::Dir::load("h2o-nacl");
  ASSERT_GT(model.nu, 0);
  scratch::Call call;
  call.func = 1;
  const double nacl = 2.5;
  const scratch::Solved r = scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", nacl}}), call);
  ASSERT_EQ(r.ierr, 0);
  const auto& factor = data::CSOL105.A1;
  // The rows of the model's algebraic equations, in equation order.
  enum : int { kEnthalpy = 1, kFlowEnthalpy, kNeutral, kVapourK, kWaterK, kNaclK, kPh, kVolume, kVapourSum,
               kAqueousSum, kBalanceO, kBalanceNa, kBalanceCl };
  // Balances: the inflow of the material, H2OIN carrying one O, NACLIN one NA and one CL.
  EXPECT_NEAR(factor(kBalanceO), kWater, 1e-9);
  EXPECT_NEAR(factor(kBalanceNa), nacl, 1e-12);
  EXPECT_NEAR(factor(kBalanceCl), nacl, 1e-12);
  // Reactions: the positive logarithmic terms of their sums, a size well above the neutral 1.
  for (const int row : {kVapourK, kWaterK, kNaclK}) EXPECT_GT(factor(row), 1.0) << "row " << row;
  // Rows without a scaling function.
  for (const int row : {kEnthalpy, kFlowEnthalpy, kNeutral, kPh, kVolume, kVapourSum, kAqueousSum})
    EXPECT_EQ(factor(row), 1.0) << "row " << row;
  // Outside the evaluation no term is current.
  EXPECT_EQ(data::CENGIN.ICURTM, 0);
}

}  // namespace solver_road_residual_factors_test
