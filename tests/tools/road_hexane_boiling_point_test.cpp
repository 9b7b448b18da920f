// n-hexane with a trace of water (1e-6 mol) on the shipped water and n-hexane model, through the
// engine's entry points, at n-hexane's boiling point. Water's fugacity coefficients on the
// model's cubic equation make it some 680 times more volatile than n-hexane near 5 C: the
// trace, 9.5e-6 of the feed, raises the bubble pressure 0.6 % above n-hexane's vapour pressure,
// and between the two the liquid stands beside a small vapour that holds most of the water.
// The flash counted a trace below 1e-5 of the feed as absent: bubble points came back with
// IERR 0 at n-hexane's vapour pressure with a vapour of the liquid's own composition (water
// 9.5e-6 instead of 6.4e-3), and function 1 between those pressures ended with IERR 3, its tries
// converging to the liquid alone, below whose tangent plane that vapour lies.
#include <gtest/gtest.h>

#include <string>

#include "tools/scratch_load.hpp"

namespace tools_road_hexane_boiling_point_test {

struct Row {
  double hexane, tc, p;  // feed of n-hexane (mol), temperature (C), pressure (atm)
  double vapour, liquid2, water_vapour;  // function 1: vapour and n-hexane liquid (mol), water in the vapour
  double bubble_p, bubble_water;  // function 2 at the temperature: pressure (atm), water in the vapour
};

class RoadHexaneBoilingPoint : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  scratch::Solved solve(const Row& r, int func, double p) const {
    return calc({{"H2OIN", 1e-6}, {"C6H14IN", r.hexane}}, {.func = func, .tc = r.tc, .p = p});
  }
};

const Row kRows[] = {
    {0.1056011081, 5.414490748, 0.0769263563, 8.509730e-4, 0.10475114, 9.947276e-4, 0.077346034, 6.392244e-3},
    {0.1056011081, 5.364490748, 0.0769263563, 1.264857e-4, 0.10547562, 3.546342e-3, 0.077148584, 6.404455e-3},
    {0.1124621566, 2.764217275, 0.06703372243, 8.564637e-4, 0.11160669, 9.952039e-4, 0.067416829, 6.650751e-3},
};

// Function 1 between n-hexane's vapour pressure and the bubble pressure: the liquid beside the
// vapour that the water makes form.
TEST_F(RoadHexaneBoilingPoint, FunctionOneHoldsTheVapourOfTheWaterTrace) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(std::to_string(r.hexane) + " mol at " + std::to_string(r.tc) + " C");
    ASSERT_EQ(solve(r, 1, r.p).ierr, 0);
    EXPECT_NEAR(scratch::value("T"), r.tc + 273.15, 1e-9);
    EXPECT_NEAR(scratch::value("PT"), r.p, 1e-12);
    EXPECT_NEAR(scratch::value("V"), r.vapour, 1e-9);
    EXPECT_NEAR(scratch::value("TOTO"), r.liquid2, 1e-8);
    EXPECT_NEAR(scratch::value("YH2O"), r.water_vapour, 1e-9);
  }
}

// The bubble point at that temperature: the vapour holds the water the liquid gives off, and
// function 1 holds vapour 0.1 % below its pressure and the liquid alone 0.1 % above.
TEST_F(RoadHexaneBoilingPoint, BubblePointHoldsTheWaterAndBoundsTheLiquid) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(std::to_string(r.hexane) + " mol at " + std::to_string(r.tc) + " C");
    ASSERT_EQ(solve(r, 2, 1.0).ierr, 0);
    EXPECT_NEAR(scratch::value("PT"), r.bubble_p, 1e-8);
    EXPECT_NEAR(scratch::value("YH2O"), r.bubble_water, 1e-8);
    ASSERT_EQ(solve(r, 1, 0.999 * r.bubble_p).ierr, 0);
    EXPECT_GT(scratch::value("V"), 1e-6);
    ASSERT_EQ(solve(r, 1, 1.001 * r.bubble_p).ierr, 0);
    EXPECT_EQ(scratch::value("V"), 0.0);
    EXPECT_NEAR(scratch::value("TOTO"), r.hexane + 1e-6, 1e-12);
  }
}

// Near 0 C the bubble point's trace of vapour (1e-10 of the feed) fell below what the solve keeps
// of a phase: function 2 came back with IERR 0 at the bubble pressure but with V = 0 and the
// vapour's mole fractions 0. The answer holds the vapour that forms there, water-rich against the
// liquid, and function 1 holds vapour 0.1 % below its pressure and the liquid alone 0.1 % above.
TEST_F(RoadHexaneBoilingPoint, BubblePointNearFreezingKeepsItsVapour) {
  struct Case {
    double hexane, tc, bubble_p, water_vapour;
  };
  const Case cases[] = {
      {0.05, 0.0, 0.05879056905, 1.652509483e-02},
      {0.05, 10.0, 0.09793203911, 1.129880869e-02},
      {0.03, 0.0, 0.05944032024, 2.724055713e-02},
      {0.03, 2.0, 0.06599301173, 2.521063354e-02},
      {0.07, 0.0, 0.05851208699, 1.185985370e-02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hexane) + " mol at " + std::to_string(c.tc) + " C");
    const Row r{c.hexane, c.tc, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    ASSERT_EQ(solve(r, 2, 1.0).ierr, 0);
    EXPECT_NEAR(scratch::value("PT"), c.bubble_p, 1e-9);
    EXPECT_GT(scratch::value("V"), 0.0);
    EXPECT_LT(scratch::value("V"), 1e-6 * c.hexane);
    EXPECT_NEAR(scratch::value("YH2O"), c.water_vapour, 1e-7);
    EXPECT_NEAR(scratch::value("YH2O") + scratch::value("YC6H14"), 1.0, 1e-9);
    ASSERT_EQ(solve(r, 1, 0.999 * c.bubble_p).ierr, 0);
    EXPECT_GT(scratch::value("V"), 0.0);
    ASSERT_EQ(solve(r, 1, 1.001 * c.bubble_p).ierr, 0);
    EXPECT_EQ(scratch::value("V"), 0.0);
  }
}

}  // namespace tools_road_hexane_boiling_point_test
