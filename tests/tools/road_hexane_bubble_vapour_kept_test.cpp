// Bubble pressures (function 2) of n-hexane with 1e-6 mol of water on the shipped water and
// n-hexane model, through the engine's entry points. These came back with IERR 0 without
// vapour (V 0, no vapour composition) a few parts in a million above the bubble pressure: the
// check that the plain point below holds vapour solved the answer again from itself with the
// function's own trace of vapour, which that solve dropped. The plain points of function 1 a
// little either side bracket the pressure: vapour below, none above.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/scratch_load.hpp"

namespace tools_road_hexane_bubble_vapour_kept_test {

struct Case {
  double hexane, tc;  // mol, C
  double pb;          // the bubble pressure, atm
  double y_hexane;    // the vapour's n-hexane fraction
  double below, above;  // plain points (atm) with vapour and without
};

// Feeds and temperatures kept to full precision: the rounded ones end with the vapour.
const std::vector<Case> kCases = {
    {0.0051329071769596248, 24.615217681579722, 0.20406844, 0.937597, 0.204065, 0.204072},
    {0.01153749063596181, 68.797331250369425, 1.0024773, 0.991889, 1.002465, 1.002490},
    {0.012442962823889523, 77.648412310217182, 1.3137333, 0.993968, 1.31372, 1.31375},
    {0.025132983291334773, 25.954464522003107, 0.20539509, 0.987159, 0.205391, 0.205399},
};

TEST(RoadHexaneBubbleVapourKept, BubblePressureHoldsItsVapour) {
  for (const Case& c : kCases) {
    SCOPED_TRACE("n-hexane " + std::to_string(c.hexane) + " mol at " + std::to_string(c.tc) + " C");
    scratch::ShippedFeed s;
    s.load("h2o-hexane", {{"H2OIN", 1e-6}, {"C6H14IN", c.hexane}});
    for (const double start : {1.0, 5.0}) {
      const scratch::Solved r = scratch::eqcalc(s.feed, {.func = 2, .tc = c.tc, .p = start});
      ASSERT_EQ(r.ierr, 0) << "from " << start << " atm";
      EXPECT_NEAR(scratch::value("PT"), c.pb, 2e-7 * c.pb);
      EXPECT_GT(scratch::value("V"), 0.0);
      EXPECT_LT(scratch::value("V"), 1e-6 * c.hexane);
      EXPECT_NEAR(scratch::value("YC6H14"), c.y_hexane, 2e-6);
    }
    ASSERT_EQ(scratch::eqcalc(s.feed, {.func = 1, .tc = c.tc, .p = c.below}).ierr, 0);
    EXPECT_GT(scratch::value("V"), 0.0);
    ASSERT_EQ(scratch::eqcalc(s.feed, {.func = 1, .tc = c.tc, .p = c.above}).ierr, 0);
    EXPECT_EQ(scratch::value("V"), 0.0);
  }
}

}  // namespace tools_road_hexane_bubble_vapour_kept_test
