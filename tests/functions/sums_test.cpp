// The closure ratio of sparse balance sums and the small functions that read other models.
#include <gtest/gtest.h>

#include <cmath>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "services/names.hpp"
#include "shipped.hpp"
#include "tools/hand_states.hpp"
#include "variables.hpp"

namespace {

class Sums : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl")) << modelfile::read_failure();
    state_ = evaltest::hand_state_nacl_1molal();
    functest::write_state(state_);
    na_ = elec::LOOKUPVNAME("NAION");
    nacl_in_ = elec::LOOKUPSPNAME("NACLIN");
    auto& t = data::CSOL106;
    t.HTRMIDX = t.HTRMCFA = t.HTRMCFB = -1;  // dense lists
    functest::fresh(t.TRMIDX, 4);
    functest::fresh(t.TRMCFA, 4);
    functest::fresh(t.TRMCFB, 4);
    functest::fresh(t.TRMPTR, 3);
    t.TRMPTR(1) = 1;
    t.TRMPTR(2) = 3;  // term 1: entries 1, 2; term 2: entries 3, 4
    t.TRMPTR(3) = 5;
    data::CSOL5H.IELIM.fill(1);
  }
  void TearDown() override { data::fresh_state(); }
  void entry(int e, int s, double a, double b) {
    auto& t = data::CSOL106;
    t.TRMIDX(e) = s;
    t.TRMCFA(e) = a;
    t.TRMCFB(e) = b;
  }
  fixture::TempDir dir_;
  std::map<std::string, double> state_;
  int na_ = 0, nacl_in_ = 0;
};

TEST_F(Sums, ClosureRatioOfTheParts) {
  const double liq = state_.at("LIQMOL"), na = std::exp(state_.at("LNAION")) * liq;
  // Only positive parts: 1.0.
  entry(1, na_, 1.0, 1.0);
  entry(2, na_, 2.0, 1.0);
  EXPECT_EQ(elec::USER27(1), 1.0);
  EXPECT_NEAR(data::CENGIN.USR27P, 3.0 * na, 1e-12 * na);
  EXPECT_EQ(data::CENGIN.USR27N, 0.0);
  // The inflow side balances the species side: P = N gives 0.
  entry(2, nacl_in_, -1.0, na / state_.at("NACLIN"));
  entry(1, na_, 1.0, 1.0);
  EXPECT_NEAR(elec::USER27(1), 0.0, 1e-12);
  // A species out of the solve contributes nothing; the inflow alone gives 1 - 0/N = 1.
  data::CSOL5H.IELIM(na_) = 0;
  EXPECT_DOUBLE_EQ(elec::USER27(1), 1.0);
  data::CSOL5H.IELIM(na_) = 1;
  // An ion at a log value of -350 counts with exp(-300).
  state_["LNAION"] = -350.0;
  functest::write_state(state_);
  entry(3, na_, 1.0, 1.0);
  entry(4, na_, 0.0, 0.0);
  elec::USER27(2);
  EXPECT_DOUBLE_EQ(data::CENGIN.USR27P, 5.148200222412013e-131 * liq);
  // Terms outside the list and an empty term: 0.0.
  EXPECT_EQ(elec::USER27(0), 0.0);
  EXPECT_EQ(elec::USER27(3), 0.0);
  EXPECT_EQ(data::CENGIN.USR27P, 0.0);
}

TEST_F(Sums, MixedSolventValuesOnlyUnderTheMixedSolventModel) {
  data::CSOL127.MSEFRAME = 2;
  EXPECT_EQ(elec::USER31(3), 0.0);
  data::CSOL127.MSEFRAME = 1;
  EXPECT_EQ(elec::USER31(0), 0.0);
  EXPECT_EQ(elec::USER31(-2), 0.0);
}

TEST(SmallFunctions, AmmoniaCorrelationAboveNinety) {
  functest::make_variables({{"YNH3", 0.96}});
  const double r = 100.0 / 112.98;
  EXPECT_DOUBLE_EQ(elec::USER12(298.15, 100.0), 57.803 * r * r - 11.7788 - 48.205 * r * r * r);
  data::fresh_state();
}

}  // namespace
