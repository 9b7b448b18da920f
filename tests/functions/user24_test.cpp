// The activity-coefficient function: the built-in form of the ideal shipped model and the lag
// rule of the first Newton iterations.
#include <gtest/gtest.h>

#include <cmath>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "services/names.hpp"
#include "shipped.hpp"
#include "tools/hand_states.hpp"
#include "variables.hpp"

namespace {

class User24 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl")) << modelfile::read_failure();
    state_ = evaltest::hand_state_nacl_1molal();
    functest::write_state(state_);
    data::CENGIN.U5VALD = 0;
    data::CSOL108.A1.fill(0.0);
    na_ = elec::LOOKUPVNAME("NAION");
  }
  void TearDown() override { data::fresh_state(); }
  void set(const char* name, double v) {
    state_[name] = v;
    functest::write_state(state_);
  }
  fixture::TempDir dir_;
  std::map<std::string, double> state_;
  int na_ = 0;
};

TEST_F(User24, IdealBuiltInForm) {
  const double l1 = state_.at("LH2O");
  EXPECT_DOUBLE_EQ(elec::USER24(na_), -l1);  // ion: 2.302585 SSE5 (0) - ln x(H2O)
  EXPECT_DOUBLE_EQ(elec::USER24(1), -l1);    // water without pair or ion lists
  EXPECT_DOUBLE_EQ(elec::USER24(elec::LOOKUPVNAME("NACLAQ")), -l1);
  set("SSE5", 0.1);
  EXPECT_DOUBLE_EQ(elec::USER24(na_), 2.302585 * 0.1 - l1);
  // Entries outside the species: a vapour-phase species (class 0) and entries beyond the
  // organic liquid's give 0.0.
  EXPECT_EQ(elec::USER24(elec::LOOKUPVNAME("H2OVAP")), 0.0);
  EXPECT_EQ(elec::USER24(0), 0.0);
  EXPECT_EQ(elec::USER24(-4), 0.0);
}

TEST_F(User24, LagSwitchOffComputesAfreshAndKeepsNoLaggedValue) {
  data::CENGIN.LAGSW = -5;
  data::CSOL3L.ITER = 3;
  const double v = elec::USER24(na_);
  EXPECT_EQ(data::CSOL108.A1(na_), 0.0);
  set("SSE5", 0.2);
  EXPECT_NE(elec::USER24(na_), v);
}

TEST_F(User24, LagRuleOfTheFirstIterations) {
  auto& c = data::CENGIN;
  c.LAGSW = 0;
  c.LAGLST = 0;
  c.CNVMEA = 1.0;
  c.CNVFLG = 0;
  data::CSOL3L.ITER = 3;
  // First pass at iteration 3: computed afresh; the lagged value moves a quarter of the way.
  EXPECT_DOUBLE_EQ(elec::USER24(1), -state_.at("LH2O"));
  const double fresh = elec::USER24(na_);
  EXPECT_DOUBLE_EQ(data::CSOL108.A1(na_), 0.25 * fresh);
  // Species 1 asked again within iteration 3: a new pass, served lagged.
  set("SSE5", 0.3);
  EXPECT_DOUBLE_EQ(elec::USER24(1), data::CSOL108.A1(1));
  EXPECT_DOUBLE_EQ(elec::USER24(na_), data::CSOL108.A1(na_));
  EXPECT_EQ(c.LAGNXT, 6);
  // Iterations 4 and 5 lag while the convergence measure stays at 1e-6 or above.
  for (const int it : {4, 5}) {
    data::CSOL3L.ITER = it;
    EXPECT_DOUBLE_EQ(elec::USER24(na_), data::CSOL108.A1(na_)) << it;
  }
  // Iteration 4 with a converging measure and no flag: lagging ends for good.
  data::CSOL3L.ITER = 4;
  c.CNVMEA = 5e-7;
  const double now = elec::USER24(na_);
  EXPECT_DOUBLE_EQ(now, 2.302585 * 0.3 - state_.at("LH2O"));
  EXPECT_EQ(c.LAGSW, 4);
  c.CNVMEA = 1.0;
  data::CSOL3L.ITER = 5;
  set("SSE5", 0.4);
  EXPECT_DOUBLE_EQ(elec::USER24(na_), 2.302585 * 0.4 - state_.at("LH2O"));
}

}  // namespace
