// The estimates of a point's retries, seen as a caller solves points (EQINIT loads a shipped
// model, EQCALC solves each point).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace initial_road_estimate_retry_test {


// A vapour-amount point (function 6) on the halite model, warm-started from a solved point,
// whose first try fails with vapour present: the retry's estimate takes the failed try's vapour
// amount with that try's vapour composition, not with a zero one.
TEST(RoadEstimateRetry, ARetryWithVapourKeepsTheVapourComposition) {
  scratch::Dir dir{"h2o-nacl-halite"};
  const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
  ASSERT_GT(m.nu, 0);
  std::vector<double> fin(scratch::kMax, 0.0);
  fin[0] = 6.3355979460710943;
  fin[1] = 0.33002779950115679;
  const scratch::Solved start = scratch::eqcalc(fin, {.func = 1, .tc = 39.98574750507413, .p = 1.0});
  ASSERT_EQ(start.ierr, 0);
  std::fill(data::CSOL6.YVAPFX.begin(), data::CSOL6.YVAPFX.end(), 0.0);
  fin[0] = 1.9432602572127753;
  fin[1] = 0.13934516236118397;
  scratch::eqcalc(fin, {.func = 6, .init = 1, .tc = 162.47472648926134, .p = 1.0, .spec1 = 2.0336210971585231,
                        .solids = 0, .guess = &start.y});
  ASSERT_EQ(data::CENGIN.IVAPSV, 1) << "the point was solved without a retry";
  ASSERT_GT(data::CENGIN.VAPSTA, 0.0);
  // The model's one vapour species, water: its mole fraction in the vapour is 1.
  EXPECT_NEAR(data::CSOL6.YVAPFX(1), 1.0, 1e-12);
}

}  // namespace initial_road_estimate_retry_test
