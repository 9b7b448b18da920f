// Function 1 (fixed temperature and pressure) on the shipped water and n-hexane model at
// 221.85 C, some 13 K below the n-hexane's critical temperature, through the engine's entry
// points. Water with 0.28726 mol of n-hexane: at 27 to 52.35 atm the model holds a vapour beside
// the aqueous liquid, at 53.3 atm the n-hexane-rich fluid as the second liquid; the fluid has
// one root of the cubic equation there, and the point where it changes its name is no bubble
// point (function 2 ended at 52.295787 atm with a trace of vapour 1.5e-4 apart in water from the
// second liquid on that root, while function 1 holds 0.3998 mol of vapour 0.1 % above it). The
// aqueous liquid dissolves less n-hexane beside the vapour than at that point (mole fraction
// 1.6836691e-4).
// From 27 to 48 atm the point came back with IERR 0 as one liquid holding all the n-hexane
// (mole fraction 5.148466e-3, thirty times what it dissolves), cold or warm: the vapour check
// found no vapour root for the n-hexane-rich phase, the second-liquid check refused its liquid
// root as too compressible, and neither phase entered the solve.
// Above 52.3 atm the fluid is one phase on the one root of the model's cubic equation: the
// n-hexane's constants (507.6 K, 29.85 atm) put its own critical point 12.6 K above, and with
// 30 % water the fluid has no liquid root apart from its vapour root. It is labelled vapour up to
// 52.6 atm and second liquid from 52.7 atm, its amount, composition and the aqueous n-hexane
// going on smoothly through the change of name; no other fluid of the cubic equation lies below
// its tangent plane, so no second liquid splits off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_near_critical_vapour_test {

constexpr double kTc = 221.85298;
constexpr double kHexane = 0.28726;

// The lowest distance of the model's cubic equation's fluids at T (K) and P (atm), over every
// composition on either root (steps of 0.001 in the water's mole fraction), from the tangent
// plane of the fluid Z whose fugacity coefficients are PHI: below 0 another fluid splits off.
double lowest_tangent_plane_distance(double T, double P, const double z[2], const double phi_z[2]) {
  const double d0 = std::log(z[0] * phi_z[0]), d1 = std::log(z[1] * phi_z[1]);
  double lowest = 1.0, phi[2], h = 0.0, sd = 0.0;
  for (int k = 1; k < 1000; ++k) {
    double x[2] = {k / 1000.0, 1.0 - k / 1000.0};
    for (const int root : {1, 2}) {
      int code = 0;
      double zx = 0.0;
      elec::SRKF(T, P, x, root, 2, phi, zx, h, sd, code);
      lowest = std::min(lowest, x[0] * (std::log(x[0] * phi[0]) - d0) + x[1] * (std::log(x[1] * phi[1]) - d1));
    }
  }
  return lowest;
}

class RoadHexaneNearCriticalVapour : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  scratch::Solved solve(int func, double p, const std::vector<double>* guess = nullptr) const {
    return calc({{"H2OIN", 55.508}, {"C6H14IN", kHexane}},
                {.func = func, .init = guess != nullptr ? 1 : 0, .tc = kTc, .p = p, .solids = 1, .guess = guess});
  }
};

// Below 52.35 atm: a vapour, and the aqueous n-hexane below its value where the fluid changes
// its name, falling with the pressure. Function 2 finds no bubble point.
TEST_F(RoadHexaneNearCriticalVapour, BelowTheBubblePressureAVapourStands) {
  EXPECT_EQ(solve(2, 1.0).ierr, 3);
  ASSERT_EQ(solve(1, 52.348083).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.399797, 1e-6);
  EXPECT_EQ(scratch::value("TOTO"), 0.0);
  ASSERT_EQ(solve(1, 53.3).ierr, 0);
  EXPECT_EQ(scratch::value("V"), 0.0);
  EXPECT_NEAR(scratch::value("TOTO"), 0.371016, 1e-6);
  struct Row {
    double p, vapour, hexane_aq;
  };
  for (const Row& r : {Row{27.0, 2.4233079, 2.9004017e-5}, Row{35.0, 0.86597468, 8.7673591e-5},
                       Row{45.0, 0.53980466, 1.4256153e-4}}) {
    SCOPED_TRACE("at " + std::to_string(r.p) + " atm");
    ASSERT_EQ(solve(1, r.p).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), r.vapour, 1e-6 * r.vapour);
    EXPECT_NEAR(scratch::value("TOTO"), 0.0, 1e-12);
    EXPECT_NEAR(scratch::value("C6H14AQ"), r.hexane_aq, 1e-6 * r.hexane_aq);
    EXPECT_LT(scratch::value("C6H14AQ"), 1.6836691e-4);
  }
}

// A warm start from the vapour and liquid at 50 atm comes to the same vapour at 45 atm.
TEST_F(RoadHexaneNearCriticalVapour, WarmStartFromTheVapourAt50AtmKeepsIt) {
  const scratch::Solved at50 = solve(1, 50.0);
  ASSERT_EQ(at50.ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.45310097, 1e-6);
  ASSERT_EQ(solve(1, 45.0, &at50.y).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.53980466, 1e-6);
  EXPECT_NEAR(scratch::value("C6H14AQ"), 1.4256153e-4, 1e-10);
}

// The fluid 0.1 % above the pressure where function 2 ended: one root, stable, and the same fluid
// under either name on both sides of 52.65 atm, cold or warm.
TEST_F(RoadHexaneNearCriticalVapour, AboveTheBubbleEndTheFluidIsOnePhaseOnOneRoot) {
  ASSERT_EQ(solve(1, 52.348083).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.3997972, 1e-6);
  EXPECT_EQ(scratch::value("TOTO"), 0.0);
  const double T = scratch::value("T"), P = scratch::value("PT");
  double z[2] = {scratch::value("YH2O"), scratch::value("YC6H14")};
  EXPECT_NEAR(z[0], 0.30482945, 1e-7);
  // One root: the liquid's search finds none of its own and ends on the vapour's.
  double phi[2], zl = 0.0, zv = 0.0, h = 0.0, sd = 0.0;
  int liquid_code = 0, vapour_code = 0;
  elec::SRKF(T, P, z, 1, 2, phi, zl, h, sd, liquid_code);
  elec::SRKF(T, P, z, 2, 2, phi, zv, h, sd, vapour_code);
  EXPECT_EQ(liquid_code, -1);
  EXPECT_EQ(vapour_code, 0);
  EXPECT_NEAR(zv, 0.48373464, 1e-8);
  EXPECT_NEAR(zl, 0.48373464, 1e-8);
  // The tangent plane of the fluid lies below every composition on either root.
  EXPECT_GT(lowest_tangent_plane_distance(T, P, z, phi), -1e-7);
  struct Row {
    double p, vapour, liquid2, water, hexane_aq;
  };
  const Row vapour{52.6, 0.38895476, 0.0, 0.28553241, 1.6901384e-4};
  const Row liquid{52.7, 0.0, 0.38483965, 0.27792307, 1.6921305e-4};
  std::vector<double> from;
  for (const bool warm : {false, true}) {
    for (const Row& r : {vapour, liquid}) {
      SCOPED_TRACE(std::string(warm ? "warm" : "cold") + " at " + std::to_string(r.p) + " atm");
      const scratch::Solved s = solve(1, r.p, warm ? &from : nullptr);
      ASSERT_EQ(s.ierr, 0);
      EXPECT_NEAR(scratch::value("V"), r.vapour, 1e-7);
      EXPECT_NEAR(scratch::value("TOTO"), r.liquid2, 1e-7);
      EXPECT_NEAR(scratch::value(r.vapour > 0.0 ? "YH2O" : "XH2OO"), r.water, 1e-7);
      EXPECT_NEAR(scratch::value("C6H14AQ"), r.hexane_aq, 1e-11);
      from = s.y;
    }
  }
}

// From 221 to 230 C, water with 0.1 to 0.6 mol of n-hexane has no bubble point on the model:
// the n-hexane-rich fluid beside the aqueous liquid is one stable fluid at every pressure, its
// composition fixed by the temperature and pressure alone (two species, two phases) and going on
// smoothly as the solve's name for it changes from vapour to second liquid. No vapour of another
// composition forms where the one called vapour vanishes, so function 2 rightly ends with IERR 3
// (its stream vector zeroed), from any starting pressure; an answer there would be a bubble
// point of the fluid counted twice. At 226 C the name changes between 66.2 and 66.3 atm: the
// fluid's amount, its water and the aqueous n-hexane move by a step's worth only, and no fluid of
// the cubic equation lies below the fluid's tangent plane on either side.
TEST_F(RoadHexaneNearCriticalVapour, NoBubblePointWhereTheFluidOnlyChangesItsName) {
  struct Call {
    double tc, hexane, p;
  };
  for (const Call& c : {Call{221.0, 0.1, 50.0}, Call{224.0, 0.6, 50.0}, Call{226.0, 0.3, 1.0}, Call{226.0, 0.3, 50.0},
                        Call{226.0, 0.3, 100.0}, Call{230.0, 0.6, 50.0}}) {
    SCOPED_TRACE(std::to_string(c.tc) + " C, " + std::to_string(c.hexane) + " mol, from " + std::to_string(c.p) + " atm");
    const scratch::Solved s = scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", c.hexane}}),
                                              {.func = 2, .tc = c.tc, .p = c.p, .solids = 1});
    EXPECT_EQ(s.ierr, 3);
    EXPECT_TRUE(std::all_of(s.stream.begin(), s.stream.end(), [](double v) { return v == 0.0; }));
  }
  struct Row {
    double p, vapour, liquid2, water, hexane_aq;
  };
  const Row vapour{66.2, 0.36423887, 0.0, 0.20565124, 1.9239869e-4};
  const Row liquid{66.3, 0.0, 0.36407536, 0.20531656, 1.9254304e-4};
  for (const Row& r : {vapour, liquid}) {
    SCOPED_TRACE(std::to_string(r.p) + " atm");
    ASSERT_EQ(scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.3}}), {.func = 1, .tc = 226.0, .p = r.p, .solids = 1}).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), r.vapour, 1e-7);
    EXPECT_NEAR(scratch::value("TOTO"), r.liquid2, 1e-7);
    const double w = scratch::value(r.vapour > 0.0 ? "YH2O" : "XH2OO");
    EXPECT_NEAR(w, r.water, 1e-7);
    EXPECT_NEAR(scratch::value("C6H14AQ"), r.hexane_aq, 1e-11);
    double z[2] = {w, 1.0 - w}, phi[2], zf = 0.0, h = 0.0, sd = 0.0;
    int code = 0;
    elec::SRKF(scratch::value("T"), scratch::value("PT"), z, r.vapour > 0.0 ? 2 : 1, 2, phi, zf, h, sd, code);
    EXPECT_GT(lowest_tangent_plane_distance(scratch::value("T"), scratch::value("PT"), z, phi), -1e-7);
  }
  // Twice the n-hexane: the aqueous liquid dissolves as much as before, the rest makes a fluid of
  // the same composition.
  ASSERT_EQ(scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.6}}), {.func = 1, .tc = 226.0, .p = 66.2, .solids = 1}).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.74192555, 1e-7);
  EXPECT_NEAR(scratch::value("YH2O"), vapour.water, 1e-7);
}

// Where the estimate starts the n-hexane-rich fluid as the second liquid and the vapour check's
// flash of it turns the whole of it into vapour, the point goes on with the fluid as vapour.
// The empty second liquid stayed in the solve, its amount moving nothing and its fractions' sum
// moved by nothing, and every try's first Newton step was singular: IERR 3 from 64 to 66 atm at
// 226 C with 0.1 mol of n-hexane, and over most of 40 to 75 atm with 0.05 mol at 228 C and
// 0.1 mol at 232 C, between pressures that solve. The fluid's water and the aqueous n-hexane
// are fixed by the temperature and pressure alone (two species, two phases): 0.3 mol of
// n-hexane, which solved before, gives the same values at 226 C and 65 atm (water 0.20992232,
// aqueous n-hexane 1.90656106e-4) and at 228 C and 55 atm (0.39306021, 1.71802140e-4). The
// fluid's amount and water lie between those of the neighbouring pressures, whichever name it
// carries there.
TEST_F(RoadHexaneNearCriticalVapour, FluidFlashedToVapourFromTheSecondLiquidSolves) {
  struct Point {
    double p, fluid, water, hexane_aq;
  };
  struct Row {
    double tc, hexane;
    Point below, above;  // the neighbouring pressures, which solved before
    std::vector<Point> between;
  };
  const std::vector<Row> rows = {
      {226.0, 0.1, {63.5, 0.11422318, 0.21607495, 1.88446159e-4}, {66.5, 0.11227681, 0.20465604, 1.92831400e-4},
       {{64.0, 0.11385557, 0.21390572, 1.89187286e-4},
        {64.5, 0.11350803, 0.21185952, 1.89923796e-4},
        {65.0, 0.11317820, 0.20992232, 1.90656106e-4},
        {65.5, 0.11286412, 0.20808238, 1.91384593e-4},
        {66.0, 0.11256412, 0.20632977, 1.92109594e-4}}},
      {228.0, 0.05, {39.0, 0.13938190, 0.67902764, 9.49547944e-5}, {70.0, 0.04910251, 0.20746302, 1.99687653e-4},
       {{40.0, 0.13034734, 0.65945085, 1.01218870e-4},
        {55.0, 0.06667296, 0.39306021, 1.71802140e-4},
        {69.0, 0.04940423, 0.21063911, 1.98207688e-4}}},
      {232.0, 0.1, {39.0, 0.36262870, 0.73668797, 8.17353996e-5}, {75.0, 0.11316234, 0.21966128, 2.10741164e-4},
       {{39.5, 0.34856156, 0.72659816, 8.51008797e-5}, {74.5, 0.11345002, 0.22125558, 2.09956299e-4}}},
  };
  // The fluid's amount and water mole fraction, under whichever name it carries.
  const auto fluid = [] {
    const double v = scratch::value("V");
    return v > 0.0 ? std::pair{v, scratch::value("YH2O")} : std::pair{scratch::value("TOTO"), scratch::value("XH2OO")};
  };
  for (const Row& r : rows) {
    const auto feed = model_.feed({{"H2OIN", 55.508}, {"C6H14IN", r.hexane}});
    std::vector<Point> all = {r.below};
    all.insert(all.end(), r.between.begin(), r.between.end());
    all.push_back(r.above);
    for (std::size_t k = 0; k < all.size(); ++k) {
      const Point& pt = all[k];
      SCOPED_TRACE(std::to_string(r.tc) + " C, " + std::to_string(r.hexane) + " mol, " + std::to_string(pt.p) + " atm");
      ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = r.tc, .p = pt.p, .solids = 1}).ierr, 0);
      const auto [amount, water] = fluid();
      EXPECT_NEAR(amount, pt.fluid, 1e-6 * pt.fluid);
      EXPECT_NEAR(water, pt.water, 1e-6);
      EXPECT_NEAR(scratch::value("C6H14AQ"), pt.hexane_aq, 1e-6 * pt.hexane_aq);
      EXPECT_EQ(scratch::value("V") > 0.0 && scratch::value("TOTO") > 0.0, false);
      if (k == 0 || k + 1 == all.size()) continue;
      EXPECT_LT(amount, r.below.fluid);
      EXPECT_GT(amount, r.above.fluid);
      EXPECT_LT(water, r.below.water);
      EXPECT_GT(water, r.above.water);
    }
  }
}

}  // namespace tools_road_hexane_near_critical_vapour_test
