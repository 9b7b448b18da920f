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

namespace {

using elec::initres::PressureBracket;

TEST(PressureUpdate, FirstUpdatesTable) {
  struct Case {
    double p0, alnfix, expect;
    const char* what;
  };
  const Case cases[] = {
      {10.0, std::log(2.0), 20.0, "ln 2 doubles the pressure"},
      {100.0, std::log(2.0), 125.0, "a change above 25 atm is cut to 25"},
      {540.0, std::log(2.0), 550.0, "never above 550 atm"},
      {30.0, std::log(0.1), 5.0, "downwards, cut to 25 atm"},
      {20.0, std::log(0.1), 2.0, "a fall of 18 atm stands"},
      {100.0, std::log(0.0003128), 75.0, "from 100 atm towards a bubble point"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PressureBracket b;
    double a = c.alnfix, p = 0.0;
    EXPECT_FALSE(elec::initres::pressure_step(c.p0, a, b, p));
    EXPECT_NEAR(p, c.expect, 1e-9 * c.expect);
  }
  PressureBracket b;
  double a = 5e-5, p = 0.0;
  EXPECT_TRUE(elec::initres::pressure_step(1.0, a, b, p));  // |P - P0| / P0 below 1e-4
}

TEST(PressureUpdate, AlternatingUpdatesSettleOnTheBracketMean) {
  PressureBracket b;
  double p = 0.0, a = std::log(1.5);
  elec::initres::pressure_step(10.0, a, b, p);  // up: 10 becomes the lower end
  EXPECT_NEAR(p, 15.0, 1e-12);
  a = std::log(0.5);
  elec::initres::pressure_step(15.0, a, b, p);  // down: 15 the upper end; 7.5 lies outside
  EXPECT_NEAR(p, 12.5, 1e-12);
  EXPECT_EQ(b.plow, 10.0);
  EXPECT_EQ(b.phigh, 15.0);
}

TEST(ActivityWeights, Tables) {
  using elec::initres::activity_weight;
  using elec::initres::mode5_weight;
  EXPECT_EQ(activity_weight(20, 0), 0.5);  // a multiple of 10
  EXPECT_EQ(activity_weight(21, 0), 1.0 / 21);
  EXPECT_EQ(activity_weight(2, 0), 0.5);
  EXPECT_EQ(activity_weight(0, 1), 0.95);
  struct Row {
    int nact;
    double no_key, key;
  };
  const Row rows[] = {{2, 0.1f, 0.95}, {3, 0.1f, 0.1f}, {9, 0.2f, 0.2f}, {10, 0.3f, 0.3f},
                      {19, 0.4f, 0.4f}, {29, 0.5, 0.5}, {30, 0.7f, 0.6f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.nact);
    EXPECT_EQ(mode5_weight(r.nact, 0, false), r.no_key);
    EXPECT_EQ(mode5_weight(r.nact, 1, false), r.key);
    EXPECT_EQ(mode5_weight(r.nact, 1, true), r.no_key);  // the paired form reads the first column
  }
}

TEST_F(StepRules, AtMostTwoSolidsTheMostSupersaturatedFirst) {
  mini::water_nacl({{"KCLPPT", 0, {{19, 1}, {17, 1}}}, {"CAOHPPT", 0, {{20, 1}, {8, 1}}}});
  mini::fresh(CSOL139.IPPTIN, 20);
  mini::fresh(CSOL139.SCTIN, 20);
  CSOL139.SCTIN(8) = 3.0;
  CSOL139.SCTIN(9) = 7.0;
  CSOL139.SCTIN(10) = 5.0;
  const auto first = elec::initres::select_new_solids();
  EXPECT_EQ(first, (std::vector<int>{9, 10}));
  EXPECT_EQ(CSOL139.IPPTIN(9), 2);
  EXPECT_EQ(CSOL139.IPPTIN(8), 0);
  // A tendency of exactly 1.00005 (as stored) does not qualify; an included solid is skipped.
  for (int s : {8, 9, 10}) CSOL139.IPPTIN(s) = 0;
  CSOL139.IPPTIN(9) = 1;
  CSOL139.SCTIN(8) = static_cast<double>(1.00005f);
  CSOL139.SCTIN(10) = 1.0001;
  EXPECT_EQ(elec::initres::select_new_solids(), (std::vector<int>{10}));
}

}  // namespace
