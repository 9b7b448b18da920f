// Step factor of the initialisation solver's damped Newton iteration: the limits on a log mole
// fraction, on water's mole fraction and on the phase amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "initial/initres_impl.hpp"
#include "mini_model.hpp"

namespace {

using data::CENGIN;
using data::CSOL139;

class StepRules : public ::testing::Test {
 protected:
  void SetUp() override {
    mini::water_nacl();
    for (auto* a : {&CSOL139.UNKIN, &CSOL139.DXIN, &CSOL139.UNKL2}) mini::fresh(*a, 20);
    mini::fresh(CSOL139.IUNSP, 20);
    mini::fresh(CSOL139.IUNL2, 20);
    mini::fresh(data::CSOL150.IUNPR, 20);
    // Unknowns: water, the hydrogen ion; columns 3 and 4 the liquid and vapour amounts.
    CENGIN.NUNKIN = 2;
    CSOL139.IUNSP(1) = 1;
    CSOL139.IUNSP(2) = 3;
    CENGIN.NCOLPH = 4;
    CENGIN.SCALIN = 1.0;
    CENGIN.AMLIQ = 100.0;  // outside the relative rule unless a case sets it
  }
  void TearDown() override { mini::clear(); }
  static double factor(double logrel = 0.5) {
    double limval = 0.0;
    return elec::initres::step_factor(5, {0.2, 1e-5, 10.0, logrel}, limval);
  }
};

TEST_F(StepRules, WaterMoleFractionFallsAtMostFiveHundredths) {
  // 0.80 would become 0.70: the step is cut so that it reaches 0.75 exactly.
  const double u = std::log(0.8);
  CSOL139.UNKIN(1) = u;
  CSOL139.DXIN(1) = (u - std::log(0.7)) / 0.95;
  const double f = factor();
  EXPECT_NEAR(std::exp(u - f * CSOL139.DXIN(1)), 0.75, 1e-12);
  EXPECT_EQ(CENGIN.LIMNAM, "H2O");
  // At a water mole fraction of 0.1 or less the rule does not act.
  CSOL139.UNKIN(1) = std::log(0.1);
  CSOL139.DXIN(1) = 0.01;
  EXPECT_EQ(factor(), 0.95);
}

TEST_F(StepRules, LimitsTable) {
  struct Case {
    const char* what;
    double u2, dx2;     // the hydrogen ion's log mole fraction and its step
    double l, dxl;      // liquid amount and its step
    double aqfix;       // fixed liquid amount (0 free)
    double logrel;
    double expect;
    const char* limit;
  };
  const Case cases[] = {
      {"log -1, step +2 (to -2.9): a move of 0.5", -1.0, 2.0, 100.0, 0.0, 0.0, 0.5, 0.25, "HION"},
      {"the same with the organic key: a move of 0.25", -1.0, 2.0, 100.0, 0.0, 0.0, 0.25, 0.125, "HION"},
      {"a move above 10 is cut to 10", -40.0, 60.0, 100.0, 0.0, 0.0, 0.5, 10.0 / 60.0, "HION"},
      {"below 1e-40 no limit", -100.0, 60.0, 100.0, 0.0, 0.0, 0.5, 0.95, ""},
      {"above 0.99 no limit", -0.005, 1.0, 100.0, 0.0, 0.0, 0.5, 0.95, ""},
      {"liquid 1 with a step of 2: 0.2 of itself", -1.0, 0.0, 1.0, 2.0, 0.0, 0.5, 0.1, "aqueous moles"},
      {"liquid above AMTUP: no relative rule", -1.0, 0.0, 11.0, 20.0, 0.0, 0.5, 0.95, ""},
      {"fixed liquid: the offset moves at most 0.1", -1.0, 0.0, 5.0, 1.0, 5.0, 0.5, 0.1, "aqueous moles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSOL139.UNKIN(1) = -0.001;
    CSOL139.DXIN(1) = 0.0;
    CSOL139.UNKIN(2) = c.u2;
    CSOL139.DXIN(2) = c.dx2;
    CENGIN.AMLIQ = c.l;
    CSOL139.DXIN(3) = c.dxl;
    CENGIN.AQFIX = c.aqfix;
    EXPECT_NEAR(factor(c.logrel), c.expect, 1e-12);
    EXPECT_EQ(CENGIN.LIMNAM, c.limit);
  }
}

TEST_F(StepRules, VapourAndSecondLiquidAmounts) {
  CENGIN.AMVAP = 0.5;
  CSOL139.DXIN(4) = 1.0;
  EXPECT_NEAR(factor(), 0.1, 1e-12);
  EXPECT_EQ(CENGIN.LIMNAM, "vapor moles");
  // A fixed vapour amount: its column holds the log offset, which the amount rule leaves alone.
  CENGIN.VPFIX = 0.5;
  EXPECT_EQ(factor(), 0.95);
  CENGIN.VPFIX = 0.0;
  CENGIN.AMVAP = 0.0;
  CENGIN.I2LIQB = 1;
  CENGIN.NUNK2 = 0;
  CENGIN.AMORG = 1.0;
  CSOL139.DXIN(4) = 0.0;
  CSOL139.DXIN(5) = -4.0;
  EXPECT_NEAR(factor(), 0.05, 1e-12);
  EXPECT_EQ(CENGIN.LIMNAM, "organic moles");
}

}  // namespace
