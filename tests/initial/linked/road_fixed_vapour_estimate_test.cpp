// The initialisation solver's estimate of a point whose vapour amount is given and whose
// pressure is computed (function 6), seen as a caller solves it (EQINIT loads a shipped model,
// EQCALC solves the point); the estimate stays behind in BSTSAV.
#include <gtest/gtest.h>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace initial_road_fixed_vapour_estimate_test {

// Water with 1 mol NaCl per 55.51 mol at 90 C on the Pitzer model, with a small given vapour
// (1e-4 and 5e-4 mol) and the pressure started at 1 atm: the estimate moves its pressure to
// 0.674 atm, within 1 % of the solve's 0.6698 atm. Its vapour column holds the log offset of the
// given amount; held to a share of that small amount, the offset could not move, and the
// estimate ended with the residual test failed and nothing written back.
TEST(RoadFixedVapourEstimate, SmallGivenVapourGetsItsPressureEstimated) {
  scratch::Dir dir{"h2o-nacl-pitzer"};
  const scratch::Model m = scratch::Dir::load("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", 55.51}, {"NACLIN", 1.0}});
  const int S = data::PROBQO.MAXSPE;
  for (const double vapour : {1e-4, 5e-4}) {
    SCOPED_TRACE(vapour);
    const scratch::Solved r = scratch::eqcalc(feed, {.func = 6, .tc = 90.0, .p = 1.0, .spec1 = vapour});
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(scratch::value("PT"), 0.66981, 1e-5);
    const auto& est = data::CTRA2A.BSTSAV;
    EXPECT_NEAR(est(S + 1), 363.15, 1e-9);
    EXPECT_NEAR(est(S + 2), 0.6739, 1e-4);
    EXPECT_NEAR(est(S + 3), vapour, 1e-12);
  }
}

}  // namespace initial_road_fixed_vapour_estimate_test
