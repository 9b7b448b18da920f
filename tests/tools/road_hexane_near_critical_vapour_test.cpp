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
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_near_critical_vapour_test {

constexpr double kTc = 221.85298;
constexpr double kHexane = 0.28726;

class RoadHexaneNearCriticalVapour : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped("h2o-hexane");
    ASSERT_GT(model_.nu, 0);
  }
  scratch::Solved solve(int func, double p, const std::vector<double>* guess = nullptr) const {
    return scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", kHexane}}),
                           {.func = func, .init = guess != nullptr ? 1 : 0, .tc = kTc, .p = p, .solids = 1,
                            .guess = guess});
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// Below 52.35 atm: a vapour, and the aqueous n-hexane below its value where the fluid changes
// its name, falling with the pressure. Function 2 finds no bubble point.
TEST_F(RoadHexaneNearCriticalVapour, BelowTheBubblePressureAVapourStands) {
  EXPECT_EQ(solve(2, 1.0).ierr, 3);
  ASSERT_EQ(solve(1, 52.348083).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.399804, 1e-6);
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

}  // namespace tools_road_hexane_near_critical_vapour_test
