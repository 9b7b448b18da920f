// The vapour checks of the solver loop through the engine's entry points (EQINIT loads the
// model, EQCALC solves the point).
//   - The shipped water + n-butane model at 95 C and 5 atm with 0.005 mol of butane per kg of
//     water, a feed at its bubble point: the check of the converged liquid (its vapour
//     fugacity coefficients by the cubic equation of state) finds a vapour that the model's
//     ideal-vapour equations do not hold, so every try ends with the check of the loop's
//     finishing steps failing it. That check only decides: it writes no start values into the
//     vapour's variables.
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_vapour_inclusion_test {

using scratch::korval;

constexpr double kWaterPerKg = 55.508;

// After the call the vapour's variables hold what the solve left in them: the model defines
// each "AY" variable (ln of the fugacity coefficient) as 0, an ideal vapour, and the failed
// tries leave the mole fractions of the liquid-only solve. Before, the finishing check wrote
// its start values: the cubic equation's ln phi into "AY" (-0.0732 for butane, -0.0397 for
// water) and its implied composition into the mole fractions (0.83737 butane).
TEST(RoadVapourInclusion, FinishingCheckThatFailsTheTryWritesNoVapourStartValues) {
  scratch::Dir dir{"h2o-butane"};
  const scratch::Model m = scratch::Dir::load("h2o-butane");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.005}}), {.func = 1, .tc = 95.0, .p = 5.0});
  // The point's own fault (the check and the model's equations disagree about the vapour):
  // every try fails on the finishing check.
  ASSERT_NE(s.ierr, 0) << "the point solved: it no longer reaches the failing finishing check";
  EXPECT_EQ(korval("V"), 0.0);
  EXPECT_EQ(korval("AYC4H10"), 0.0);
  EXPECT_EQ(korval("AYH2O"), 0.0);
  const double yb = korval("YC4H10"), yw = korval("YH2O");
  EXPECT_NEAR(yb + yw, 1.0, 1e-5);
  EXPECT_GT(std::abs(yb - 0.83737), 1e-3) << "the check's implied composition";
}

}  // namespace tools_road_vapour_inclusion_test
