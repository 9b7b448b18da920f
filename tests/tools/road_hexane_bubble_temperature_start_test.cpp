// The bubble temperature (function 3) of water with 0.001025420748 mol of n-hexane at 0.18821006
// atm on the shipped water + n-hexane model, solved as a caller solves it: 294.2409107 K, beside
// 9.3628e-4 mol of the second liquid (the plain point 0.1 K below holds no vapour, the one 0.1 K
// above no second liquid). From a start 3.4 K or more above it the solve lost the second liquid,
// ran the temperature down to some 237 K and failed with IERR 3, while starts below found it.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_bubble_temperature_start_test {

using answer::State;
using answer::state_of;
using answer::text;

constexpr double kP = 0.18821006;

class RoadHexaneBubbleTemperatureStart : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  State solve(int func, double tc, double p) {
    return state_of(calc({{"H2OIN", 55.508}, {"C6H14IN", 0.001025420748}}, {.func = func, .tc = tc, .p = p}));
  }
};

// The same bubble point whichever side of it the start lies on.
TEST_F(RoadHexaneBubbleTemperatureStart, StartSideDoesNotMatter) {
  // starts (C): below; 5 K above; far above
  for (const double start : {20.0, 26.09091, 120.0}) {
    SCOPED_TRACE("start " + std::to_string(start) + " C");
    const State s = solve(3, start, kP);
    ASSERT_EQ(s.ierr, 0) << text(s);
    EXPECT_NEAR(s.T, 294.2409107, 1e-6);
    EXPECT_NEAR(s.liq2, 9.3627948e-4, 1e-10);
    EXPECT_NEAR(s.vap, 5.55090254e-9, 1e-15);
  }
  // The bubble pressure at that temperature is the pressure asked, and the plain points either
  // side hold no vapour (below) and no second liquid (above).
  const State bubble = solve(2, 21.09091, 1.0);
  ASSERT_EQ(bubble.ierr, 0) << text(bubble);
  EXPECT_NEAR(bubble.P, 0.1882100538, 1e-9);
  const State below = solve(1, 20.99, kP);
  ASSERT_EQ(below.ierr, 0) << text(below);
  EXPECT_EQ(below.vap, 0.0) << text(below);
  const State above = solve(1, 21.19, kP);
  ASSERT_EQ(above.ierr, 0) << text(above);
  EXPECT_EQ(above.liq2, 0.0) << text(above);
}

}  // namespace tools_road_hexane_bubble_temperature_start_test
