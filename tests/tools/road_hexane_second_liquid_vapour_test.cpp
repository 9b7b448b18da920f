// Function 1 (fixed temperature and pressure) on the shipped water and n-hexane model near the
// bubble point of the two liquids, through the engine's entry points. Above the bubble pressure
// that function 2 finds the feed holds two liquids and no vapour, with the second liquid of
// function 2's answer; 1e-3 below it, a vapour: function 1's vapour vanishes where function 2
// puts the bubble point. A converged point that kept a vapour and one liquid whose n-hexane lay
// above the second liquid's saturation came back with IERR 0: the second-liquid check with a
// vapour present flashed the vapour alone, which forms no liquid, and did not look at the
// aqueous liquid. With the model's former ideal vapour, which the checks (by the cubic equation)
// did not share, the points above the model's bubble pressure then ended with IERR 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_second_liquid_vapour_test {

class RoadHexaneSecondLiquidVapour : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  scratch::Solved solve(int func, double tc, double hexane, double p) const {
    return calc({{"H2OIN", 55.508}, {"C6H14IN", hexane}}, {.func = func, .init = 0, .tc = tc, .p = p, .solids = 1});
  }
  // Function 2 at TC from START (atm) gives BUBBLE (atm) with the second liquid TOTO (mol).
  // Function 1 1e-3 above the bubble pressure gives the two liquids and no vapour, the second
  // liquid within 1e-4 relative of function 2's, and so (with a little less of the second
  // liquid as the pressure dissolves more n-hexane) at each pressure of HIGHER; 1e-3 below the
  // bubble pressure, a vapour and no second liquid.
  void expect_bubble(double tc, double hexane, double start, double bubble, double toto,
                     std::initializer_list<double> higher) const {
    ASSERT_EQ(solve(2, tc, hexane, start).ierr, 0);
    const double pb = scratch::value("PT");
    EXPECT_NEAR(pb, bubble, 1e-6 * bubble);
    EXPECT_NEAR(scratch::value("TOTO"), toto, 1e-6);
    {
      SCOPED_TRACE("1e-3 above the bubble pressure");
      ASSERT_EQ(solve(1, tc, hexane, (1.0 + 1e-3) * pb).ierr, 0);
      EXPECT_EQ(scratch::value("V"), 0.0);
      EXPECT_NEAR(scratch::value("TOTO"), toto, 1e-4 * toto);
    }
    for (const double p : higher) {
      SCOPED_TRACE("at " + std::to_string(p) + " atm");
      ASSERT_EQ(solve(1, tc, hexane, p).ierr, 0);
      EXPECT_EQ(scratch::value("V"), 0.0);
      EXPECT_GT(scratch::value("TOTO"), 0.99 * toto);
    }
    SCOPED_TRACE("1e-3 below the bubble pressure");
    ASSERT_EQ(solve(1, tc, hexane, (1.0 - 1e-3) * pb).ierr, 0);
    EXPECT_GT(scratch::value("V"), 0.0);
    EXPECT_EQ(scratch::value("TOTO"), 0.0);
  }
};

// 0.499767 mol of n-hexane at 190.126 C: function 2 gives 29.198680 atm (before, with the ideal
// vapour, 23.4717 atm; and 29.198589 atm while the Newton matrix lacked the derivative of
// n-hexane's vapour coefficient, where the iterations stopped with n-hexane's vapour equation
// 2.9e-6 off, against 2e-9 now).
TEST_F(RoadHexaneSecondLiquidVapour, AboveTheBubblePressureAt190CNoVapourStands) {
  expect_bubble(190.126, 0.499767, 24.0, 29.198680, 0.549464, {30.0, 32.0, 35.0});
  EXPECT_NEAR(scratch::value("V"), 0.783996, 1e-6) << "1e-3 below";
  ASSERT_EQ(solve(1, 190.126, 0.499767, 29.0).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.788964, 1e-6);
}

// 0.0168345 mol of n-hexane at 48.939 C: function 2 gives 0.622396 atm (before, with the ideal
// vapour, 0.609475 atm).
TEST_F(RoadHexaneSecondLiquidVapour, AboveTheBubblePressureAt49CNoVapourStands) {
  expect_bubble(48.939, 0.0168345, 1.0, 0.622396, 0.0165846, {0.625, 0.63});
  EXPECT_NEAR(scratch::value("V"), 0.0202978, 1e-7) << "1e-3 below";
  ASSERT_EQ(solve(1, 48.939, 0.0168345, 0.60).ierr, 0);
  EXPECT_GT(scratch::value("V"), 0.0);
}

}  // namespace tools_road_hexane_second_liquid_vapour_test

namespace tools_road_hexane_second_liquid_vapour_test {

// The mixed-solvent water and n-hexane model: 0.5 mol of n-hexane at 190.126 C. Its two
// liquids have no bubble point there: the vapour that would stand beside them (y of n-hexane
// 0.5935 at 28.7056 atm) has no root of the cubic equation, whose vapour root search misses the
// pressure, and function 2 came back at 28.7056 atm with IERR 0 on that missed root (its
// coefficients break the Gibbs-Duhem relation by 2.0). Function 1 follows the vapour on its real
// root up to 28.6 atm; from about 28.68 atm, where that root ends, to where the two liquids are
// stable against every vapour with a root, the point fails; above that the two liquids stand.
// Before the cubic vapour came in, the vapour and one liquid came back there with IERR 0, the
// liquid supersaturated in n-hexane.
class RoadHexaneMseSecondLiquidVapour : public scratch::ShippedTest<"h2o-hexane-mse"> {
 protected:
  scratch::Solved solve(int func, double p, double tc = 190.126) const {
    return calc({{"H2OIN", 55.508}, {"C6H14IN", 0.5}}, {.func = func, .init = 0, .tc = tc, .p = p, .solids = 1});
  }
};

TEST_F(RoadHexaneMseSecondLiquidVapour, AboveTheBubblePressureTheTwoLiquidsStand) {
  for (const double start : {1.0, 120.0}) {
    SCOPED_TRACE("function 2 from " + std::to_string(start) + " atm");
    EXPECT_EQ(solve(2, start).ierr, 3);
  }
  for (double p : {(1.0 - 1e-3) * 28.705589, (1.0 + 1e-3) * 28.705589, 29.5}) {
    SCOPED_TRACE("at " + std::to_string(p) + " atm");
    EXPECT_EQ(solve(1, p).ierr, 3);
  }
  for (double p : {32.0, 35.0}) {
    SCOPED_TRACE("at " + std::to_string(p) + " atm");
    ASSERT_EQ(solve(1, p).ierr, 0);
    EXPECT_EQ(scratch::value("V"), 0.0);
    EXPECT_NEAR(scratch::value("TOTO"), 0.49884711, 1e-6);
    EXPECT_NEAR(scratch::value("LIQMOL"), 55.509153, 1e-5);
    EXPECT_NEAR(scratch::value("C6H14AQ"), 1.043926e-4, 1e-8);
  }
  // Below, the liquid beside the vapour is undersaturated: vapour and one liquid, on the
  // vapour's real root.
  struct Below {
    double p, v, hexane;
  };
  for (const Below b : {Below{22.0, 1.2016614, 6.4731e-05}, Below{27.0, 0.94580774, 8.8436869e-05},
                        Below{28.6, 0.87692652, 9.43165e-05}}) {
    SCOPED_TRACE("at " + std::to_string(b.p) + " atm");
    ASSERT_EQ(solve(1, b.p).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), b.v, 1e-5 * b.v);
    EXPECT_EQ(scratch::value("TOTO"), 0.0);
    EXPECT_NEAR(scratch::value("C6H14AQ"), b.hexane, 1e-4 * b.hexane);
  }
}

// Function 12 (the temperature from an enthalpy) at 32 atm with the enthalpy of function 1's
// two liquids at 190.126 C: the same two liquids from starts above and below (before: a vapour
// and one liquid 5.6 K lower, with IERR 0).
TEST_F(RoadHexaneMseSecondLiquidVapour, TheTemperatureFromTheTwoLiquidsEnthalpyGivesThemBack) {
  const scratch::Solved two = solve(1, 32.0);
  ASSERT_EQ(two.ierr, 0);
  const double h = two.stream[static_cast<std::size_t>(elec::kStreamLen - 50 + 5)];
  for (double start : {175.0, 205.0}) {
    SCOPED_TRACE("from " + std::to_string(start) + " C");
    const scratch::Solved r = scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.5}}),
                                              {.func = 12, .init = 0, .tc = start, .p = 32.0, .spec1 = h, .solids = 1});
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(scratch::value("T"), 463.276, 1e-3);
    EXPECT_EQ(scratch::value("V"), 0.0);
    EXPECT_NEAR(scratch::value("TOTO"), 0.49884711, 1e-6);
  }
}

// Water (55.508 mol) and 0.5 mol of n-hexane at 220 C on the shipped mixed-solvent model, whose
// vapour coefficients are the cubic equation's in its own equations. Near 42 atm the vapour
// root search of the cubic equation misses the pressure for the vapour of the two liquids (the
// cubic equation has only a liquid root there), and the coefficients of that missed root broke
// the Gibbs-Duhem relation by 2.2: function 2 put the bubble point of the two liquids at
// 41.917 atm, and function 1 at 41.959 atm gave 0.938 mol of vapour (y of n-hexane 0.525)
// beside one liquid, both with IERR 0 and both on the missed root. The model's state at 41.959
// atm is the vapour on its real root that function 1 follows from lower pressures; from about
// 42.15 atm, where that branch ends, up to where the two liquids are stable against every
// vapour with a root, the model has no state, and the call fails.
//
// At 220 C: the vapour beside the water liquid on the real root (compressibility factor 0.50972), no
// n-hexane liquid; the same state 1.001 times the former bubble pressure of 41.917 atm.
TEST_F(RoadHexaneMseSecondLiquidVapour, At220CFunctionOneGivesTheVapourOnItsRealRoot) {
  for (const double p : {41.959, 1.001 * 41.917}) {
    SCOPED_TRACE("at " + std::to_string(p) + " atm");
    ASSERT_EQ(solve(1, p, 220.0).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), 1.13586, 2e-5);
    EXPECT_NEAR(scratch::value("YC6H14"), 0.435438, 5e-6);
    EXPECT_NEAR(scratch::value("ZCOMP"), 0.50972, 2e-5);
    EXPECT_NEAR(scratch::value("C6H14AQ"), 9.848e-5, 1e-8);
    EXPECT_EQ(scratch::value("TOTO"), 0.0);
  }
  // Lower on the same branch, as before.
  const scratch::Solved lower = solve(1, 41.5, 220.0);
  ASSERT_EQ(lower.ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 1.16244, 1e-5);
  EXPECT_NEAR(scratch::value("YC6H14"), 0.425546, 5e-6);
  // Started from that point's answer, the iterations at 41.959 atm ran to the missed root as
  // well (0.938 mol of vapour with IERR 0); the real root's state comes back.
  std::vector<double> guess = lower.y;
  const scratch::Solved warm = scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.5}}),
                                               {.func = 1, .init = 1, .tc = 220.0, .p = 41.959, .solids = 1, .guess = &guess});
  ASSERT_EQ(warm.ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 1.13586, 2e-5);
  EXPECT_NEAR(scratch::value("YC6H14"), 0.435438, 5e-6);
}

// The two liquids' bubble point has its vapour only on the missed root: function 2 fails from
// every start, as function 1 does between the end of the vapour root and the pressure from
// which the two liquids stand alone.
TEST_F(RoadHexaneMseSecondLiquidVapour, At220CWithoutARealVapourRootThePointFails) {
  for (const double start : {1.0, 100.0}) {
    SCOPED_TRACE("function 2 from " + std::to_string(start) + " atm");
    EXPECT_EQ(solve(2, start, 220.0).ierr, 3);
  }
  for (const double p : {43.0, 45.0}) {
    SCOPED_TRACE("function 1 at " + std::to_string(p) + " atm");
    EXPECT_EQ(solve(1, p, 220.0).ierr, 3);
  }
  for (const double p : {50.0, 55.0}) {
    SCOPED_TRACE("function 1 at " + std::to_string(p) + " atm");
    ASSERT_EQ(solve(1, p, 220.0).ierr, 0);
    EXPECT_EQ(scratch::value("V"), 0.0);
    EXPECT_NEAR(scratch::value("TOTO"), 0.497532, 1e-6);
  }
}

// The mixed-solvent model of water and n-hexane near the bubble point of its two liquids. Its
// vapour is the cubic equation's in its own equations as in the engine's estimate and checks;
// with the ideal vapour it had before, function 2 put the bubble pressure of 0.00189855 mol of
// n-hexane at 94.39 C at 2.4198 atm while function 1 kept a vapour and the water liquid, with
// IERR 0, up to 2.57 atm, where the estimate (by the cubic vapour) first let the hexane liquid
// form; likewise 0.00123827 mol at 87.7359 C (2.0339 atm, 1.02 times function 2's 1.9940).
class RoadHexaneMixedSolventBubble : public scratch::ShippedTest<"h2o-hexane-mse"> {
 protected:
  scratch::Solved solve(int func, double tc, double hexane, double p) const {
    return calc({{"H2OIN", 55.508}, {"C6H14IN", hexane}}, {.func = func, .init = 0, .tc = tc, .p = p, .solids = 1});
  }
};

TEST_F(RoadHexaneMixedSolventBubble, FunctionOneAgreesWithFunctionTwosBubblePressure) {
  struct Case {
    double tc, hexane, bubble, toto, below, vapour_below;
  };
  // BELOW: the pressure factor of the point below the bubble pressure with its vapour
  // VAPOUR_BELOW (mol).
  for (const Case c : {Case{94.39, 0.00189855, 2.5481848, 0.0010103022, 1.0 - 1e-3, 0.0014964961},
                       Case{87.7359, 0.00123827, 2.0844953, 0.00048490618, 0.98, 0.00073674052}}) {
    SCOPED_TRACE(c.tc);
    ASSERT_EQ(solve(2, c.tc, c.hexane, 1.0).ierr, 0);
    const double pb = scratch::value("PT");
    EXPECT_NEAR(pb, c.bubble, 1e-6 * c.bubble);
    EXPECT_NEAR(scratch::value("TOTO"), c.toto, 1e-9);
    {
      SCOPED_TRACE("1e-3 above the bubble pressure");
      ASSERT_EQ(solve(1, c.tc, c.hexane, (1.0 + 1e-3) * pb).ierr, 0);
      EXPECT_EQ(scratch::value("V"), 0.0);
      EXPECT_NEAR(scratch::value("TOTO"), c.toto, 1e-4 * c.toto);
    }
    {
      SCOPED_TRACE("1.02 times the bubble pressure");
      ASSERT_EQ(solve(1, c.tc, c.hexane, 1.02 * pb).ierr, 0);
      EXPECT_EQ(scratch::value("V"), 0.0);
      EXPECT_NEAR(scratch::value("TOTO"), c.toto, 1e-4 * c.toto);
    }
    SCOPED_TRACE("below the bubble pressure");
    ASSERT_EQ(solve(1, c.tc, c.hexane, c.below * pb).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), c.vapour_below, 1e-9);
    EXPECT_EQ(scratch::value("TOTO"), 0.0);
  }
  // 1e-3 below the bubble pressure at 87.7359 C: the vapour and the water liquid, its n-hexane
  // just below the two liquids' 1.35887e-5. That point failed (IERR 3) while the two-liquid
  // analysis's split beside a vapour was taken without the supersaturation test.
  ASSERT_EQ(solve(1, 87.7359, 0.00123827, (1.0 - 1e-3) * 2.0844953).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 7.019809e-4, 1e-9);
  EXPECT_EQ(scratch::value("TOTO"), 0.0);
  EXPECT_NEAR(scratch::value("C6H14AQ"), 1.35701e-5, 1e-10);
}

}  // namespace tools_road_hexane_second_liquid_vapour_test

namespace tools_road_hexane_second_liquid_vapour_test {

// The mixed-solvent water and n-hexane model with more n-hexane than water: 0.5 mol of water
// and 1 mol of n-hexane at 100 C. Function 2 puts the two liquids' bubble point (the
// three-phase pressure) at 3.0065 atm; just below it function 1 came back, with status 0, as
// one liquid of all the feed, a third of it water, in place of the second liquid alone: with
// the aqueous liquid absent the vapour check was not made. Checked, that liquid forms a vapour;
// the point is then solved from the vapour, and the vapour stands over the hexane-rich liquid
// (held as the first liquid, as at 2.99 atm), up to the three-phase pressure, the liquid growing
// as the pressure nears it; function 12 at the answer's enthalpy comes back to 100 C with the
// same phases. Above the three-phase pressure the two liquids stand. The lone liquid comes from
// the water-free fill, whose organic-liquid density (mixed-solvent route) read past the fill's
// composition list: the checking build's address sanitizer stopped this test there.
TEST(RoadHexaneMseHexaneRich, BelowTheBubblePressureNoLoneLiquidOfTheWholeFeedStands) {
  scratch::Dir dir;
  const scratch::Model model = dir.load_shipped("h2o-hexane-mse");
  ASSERT_GT(model.nu, 0);
  const std::vector<double> feed = model.feed({{"H2OIN", 0.5}, {"C6H14IN", 1.0}});
  auto solve = [&](int func, double p, double tc = 100.0, double spec1 = 0.0) {
    return scratch::eqcalc(feed, {.func = func, .init = 0, .tc = tc, .p = p, .spec1 = spec1, .solids = 1});
  };
  ASSERT_EQ(solve(2, 1.0).ierr, 0);
  EXPECT_NEAR(scratch::value("PT"), 3.0065001, 1e-6);
  EXPECT_NEAR(scratch::value("TOTO"), 1.00242, 1e-5);
  // Pressure (atm); vapour, hexane-rich liquid (mol), water's mole fraction in that liquid and
  // in the vapour; the enthalpy (cal).
  struct Case {
    double p, v, liquid, x_water, y_water, h;
  };
  for (const Case& c : {Case{2.99, 1.492258824, 0.007741176251, 0.002353443, 0.33505031, -66019.685},
                        Case{2.995, 1.487696844, 0.01230315581, 0.002373752, 0.3360703474, -66048.94463},
                        Case{3.0035, 1.480037956, 0.01996204415, 0.002408675, 0.3377966868, -66098.06946},
                        Case{3.006, 1.477808116, 0.02219188428, 0.002419042, 0.3383025925, -66112.3724}}) {
    SCOPED_TRACE("at " + std::to_string(c.p) + " atm");
    ASSERT_EQ(solve(1, c.p).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), c.v, 1e-8);
    EXPECT_NEAR(scratch::value("LIQMOL"), c.liquid, 1e-8);
    EXPECT_EQ(scratch::value("TOTO"), 0.0);
    EXPECT_NEAR(scratch::value("H2O"), c.x_water, 1e-8);
    EXPECT_NEAR(scratch::value("YH2O"), c.y_water, 1e-8);
    EXPECT_NEAR(scratch::value("ENTHALPY"), c.h, 1e-3);
    if (c.p != 3.0035) continue;
    SCOPED_TRACE("function 12 at that enthalpy from 115 C");
    ASSERT_EQ(solve(12, c.p, 115.0, c.h).ierr, 0);
    EXPECT_NEAR(scratch::value("T"), 373.15, 1e-6);
    EXPECT_NEAR(scratch::value("V"), c.v, 1e-8);
    EXPECT_NEAR(scratch::value("LIQMOL"), c.liquid, 1e-8);
    EXPECT_EQ(scratch::value("TOTO"), 0.0);
  }
  SCOPED_TRACE("at 3.01 atm");
  ASSERT_EQ(solve(1, 3.01).ierr, 0);
  EXPECT_EQ(scratch::value("V"), 0.0);
  EXPECT_NEAR(scratch::value("TOTO"), 1.00242, 1e-5);
  EXPECT_NEAR(scratch::value("LIQMOL"), 0.497582, 1e-6);
}

}  // namespace tools_road_hexane_second_liquid_vapour_test
