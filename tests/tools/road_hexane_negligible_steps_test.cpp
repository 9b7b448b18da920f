// A Newton solve whose steps are all scaled to a negligible fraction, through the engine's entry
// points on the shipped water and n-hexane model. The bubble temperature (function 3) of 55.508
// mol water with 0.5 mol n-hexane at 0.5 atm is checked by solves at fixed temperature just
// below it; such a solve starts from a nearly singular matrix, every step is cut to a fraction of
// about 1e-14, and the limiting unknown alternates between the aqueous amount and the second
// liquid's, so the count of the same limiting unknown restarts every other step. Each ran to the
// iteration limit with the residual unchanged (273 iterations for the call); the negligible steps
// now count whichever unknown limits them and such a solve gives up after 30, as for one unknown.
#include <gtest/gtest.h>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_negligible_steps_test {

class RoadHexaneNegligibleSteps : public scratch::ShippedTest<"h2o-hexane"> {};

TEST_F(RoadHexaneNegligibleSteps, AlternatingLimitsOfNegligibleStepsGiveTheSolveUp) {
  const scratch::Solved r = calc({{"H2OIN", 55.508}, {"C6H14IN", 0.5}},
                                 {.func = 3, .init = 0, .tc = 25.0, .p = 0.5, .solids = 0});
  ASSERT_EQ(r.ierr, 0);
  // The answer stands: the bubble temperature beside the second liquid.
  EXPECT_NEAR(scratch::korval("T"), 316.580896202, 1e-7);
  EXPECT_NEAR(scratch::korval("TOTO"), 0.500330168725, 1e-9);
  // No solve of the call runs to the iteration limit: all of them together stay below it.
  ASSERT_GT(data::CENGIN.MAXITR, 0);
  EXPECT_LT(data::CENGIN.NITCUM, data::CENGIN.MAXITR);
}

}  // namespace tools_road_hexane_negligible_steps_test
