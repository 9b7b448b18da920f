// Function 1 on the shipped water and n-hexane model 21 K below n-hexane's critical temperature,
// through the engine's entry points. Water with 0.064511241138453843 mol of n-hexane at
// 213.81864407996636 C: the n-hexane-rich fluid has a light state (water 0.33, compressibility
// 0.56) and a dense one (water 0.20, 0.32), each on a single root of the cubic equation; the
// light one, the vapour, stands beside the aqueous liquid up to some 45.59 atm. From 45.41 to
// 45.56 atm the point came back with IERR 0 as the dense fluid as the second liquid, cold and
// warm, where a vapour of water 0.336 lies 1e-3 below its tangent plane: no equilibrium.
// The light vapour's amount and water fraction are those of the model's equations solved to
// residual squares below 1e-16: the step test had passed with them 1.5e-6 off (residual squares
// near 1e-10), after steps taken with derivatives of an earlier iterate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/scratch_load.hpp"

namespace tools_road_hexane_light_vapour_test {

TEST(RoadHexaneLightVapour, LightFluidStandsBelowTheThreePhasePressure) {
  scratch::ShippedFeed shipped;
  ASSERT_NO_FATAL_FAILURE(shipped.load("h2o-hexane", {{"H2OIN", 55.508}, {"C6H14IN", 0.064511241138453843}}));
  const std::vector<double>& feed = shipped.feed;
  constexpr double kTc = 213.81864407996636;
  struct Row {
    double p, vapour, water;
  };
  // From 10 K hotter (the vapour there) as from no start.
  const scratch::Solved hot = scratch::eqcalc(feed, {.func = 1, .tc = kTc + 10.0, .p = 45.5});
  ASSERT_EQ(hot.ierr, 0);
  for (const std::vector<double>* start : {static_cast<const std::vector<double>*>(nullptr), &hot.y}) {
    for (const Row& r : {Row{45.44, 0.084408716, 0.33710787}, Row{45.5, 0.084080516, 0.33463378},
                         Row{45.56, 0.083736461, 0.33201252}}) {
      SCOPED_TRACE(std::string(start ? "warm" : "cold") + " at " + std::to_string(r.p) + " atm");
      const scratch::Solved s =
          scratch::eqcalc(feed, {.func = 1, .init = start ? 1 : 0, .tc = kTc, .p = r.p, .guess = start});
      ASSERT_EQ(s.ierr, 0);
      EXPECT_NEAR(scratch::value("V"), r.vapour, 1e-7);
      EXPECT_EQ(scratch::value("TOTO"), 0.0);
      EXPECT_NEAR(scratch::value("YH2O"), r.water, 1e-7);
    }
  }
}

}  // namespace tools_road_hexane_light_vapour_test
