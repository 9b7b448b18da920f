// Activity-model terms: Bromley's equation for NaCl from functions 2, 4 and 23 against the
// published mean activity and osmotic coefficients, the Pitzer-form pair terms of NaCl, the
// Debye-Hueckel terms, the caches and the guards.
#include <gtest/gtest.h>

#include <cmath>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/work_marks.hpp"
#include "shipped.hpp"
#include "variables.hpp"

namespace {

class ActivityTerms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl")) << modelfile::read_failure();
    functest::write_state({{"T", 298.15}, {"PT", 1.0}, {"H2O", 1.0}});
    data::CENGIN.U5VALD = 0;
    data::CSOL2F.NHELG = 0;  // the polynomial Debye-Hueckel slope
    data::CENGIN.KCOMP = 1;
    auto& p = data::CSOL2B.A4;
    p.fill(0.0);
    data::CSOL2A.NS = 2;
    p(1, 1) = 0.0574;  // NaCl, Bromley (1973)
    p(1, 2) = 0.0;     // a pair without B: 0 whatever C and D
    p(2, 2) = 0.3;
    p(3, 2) = 0.1;
    p(1, 3) = 0.0765;  // NaCl, Pitzer and Mayorga (1973): beta0, beta1
    p(2, 3) = 0.2664;
  }
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
  double w_[2] = {1.0, 1.0};  // charge products of the two pairs
  base::ArrayRef<const double, 1> pairs() { return base::ArrayRef<const double, 1>(w_, 2); }
};

TEST_F(ActivityTerms, BromleyWaterTermOfNaCl) {
  // The osmotic coefficient of NaCl at 25 C by Bromley's equation (B 0.0574) from function 4
  // (Robinson and Stokes: 0.932, 0.936, 1.116 at 0.1, 1, 4 mol/kg).
  const struct {
    double m, phi;
  } cases[] = {{0.1, 0.932}, {1.0, 0.936}, {4.0, 1.118}};
  for (const auto& c : cases) {
    double xi = c.m, n = 2.0, t = 298.15;
    const double lnaw = elec::USER4(t, pairs(), xi, n);
    EXPECT_NEAR(-lnaw / (0.01801534 * 2.0 * c.m), c.phi, 0.0015) << c.m;
  }
  double xi = 500.0, n = 2.0, t = 298.15;
  const double at500 = elec::USER4(t, pairs(), xi, n);  // computes with 200
  xi = 200.0;
  EXPECT_EQ(elec::USER4(t, pairs(), xi, n), at500);
  data::CENGIN.KCOMP = 2;  // pair 2 has no B: 0 from the cache
  EXPECT_EQ(elec::USER4(t, pairs(), xi, n), 0.0);
  data::CENGIN.KCOMP = 1;
  xi = 0.0;
  EXPECT_EQ(elec::USER4(t, pairs(), xi, n), 0.0);
  w_[0] = 0.0;  // no charge product: 0, no division by it
  xi = 1.0;
  EXPECT_EQ(elec::USER4(t, pairs(), xi, n), 0.0);
}

// The pair caches of functions 2 and 4 hold values only in the stretch their functions filled:
// a clearing by function 4 (no pairs) leaves the whole cache +0, and any other vector counts
// whole.
TEST_F(ActivityTerms, PairCachesAreFilledOnlyInTheirMarkedStretch) {
  auto all_plus_zero_past = [](const base::Array<double, 1>& a, base::idx from) {
    for (base::idx i = from + 1; i <= a.size(); ++i)
      if (a(i) != 0.0 || std::signbit(a(i))) return false;
    return true;
  };
  double xi = 1.0, n = 2.0, t = 298.15;
  elec::USER4(t, pairs(), xi, n);
  elec::USER2(t, pairs(), xi, n);
  for (const auto* a : {&data::CSOL87.A2, &data::CSOL84.A1}) {
    EXPECT_NE((*a)(1), 0.0);
    EXPECT_GE(elec::filled_extent(*a), 2);
    EXPECT_TRUE(all_plus_zero_past(*a, elec::filled_extent(*a)));
  }
  double none = 0.0;
  elec::USER4(t, pairs(), xi, none);
  EXPECT_TRUE(all_plus_zero_past(data::CSOL87.A2, 0));
  EXPECT_EQ(elec::filled_extent(data::CSOL2B.AKV), data::CSOL2B.AKV.size());
}

// A pair whose charge product is 0: the first term of function 2 vanishes with it (w^3 over
// (w + 1.5 I)^2), and B + C I + D I^2 stay.
TEST_F(ActivityTerms, BromleyPairWithoutChargeProductKeepsItsConcentrationTerms) {
  data::CSOL2B.A4(2, 1) = 0.01;
  data::CSOL2B.A4(3, 1) = 0.002;
  w_[0] = 0.0;
  double xi = 2.0, n = 2.0, t = 298.15;
  const double v = elec::USER2(t, pairs(), xi, n);  // xi comes back as the state's ionic strength
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_DOUBLE_EQ(v, 0.0574 + 0.01 * xi + 0.002 * xi * xi);
}

TEST_F(ActivityTerms, PitzerFormOfNaCl) {
  data::CSOL2A.NS = 2;  // the Pitzer pair is pair 1 of the second block (column 3)
  double x = 0.0, xi = 1.0, n = 1.0;
  const double e2 = std::exp(-2.0);
  EXPECT_NEAR(elec::USER6(x, pairs(), xi, n), 0.155620, 5e-7);
  EXPECT_NEAR(elec::USER6(x, pairs(), xi, n), 0.0765 + 0.2664 * (1 - 3 * e2) / 2, 1e-15);
  EXPECT_NEAR(elec::USER8(x, pairs(), xi, n), 0.112553, 5e-7);
  EXPECT_NEAR(elec::USER7(x, pairs(), xi, n), 0.2664 * (1 - 5 * e2), 1e-15);
  xi = 0.0;
  EXPECT_EQ(elec::USER6(x, pairs(), xi, n), 0.0);
  // From x = 2 sqrt(XI) = 300 on, exp(-300) stands for exp(-x).
  xi = 22500.0;
  EXPECT_DOUBLE_EQ(elec::USER8(x, pairs(), xi, n), 0.0765 + 0.2664 * 5.148200222412013e-131);
  // A negative ionic strength counts as 0: no root of it, no NaN.
  xi = -1.0;
  EXPECT_DOUBLE_EQ(elec::USER8(x, pairs(), xi, n), 0.0765 + 0.2664);
  EXPECT_DOUBLE_EQ(elec::USER7(x, pairs(), xi, n), 0.0);
  EXPECT_EQ(elec::USER6(x, pairs(), xi, n), 0.0);
}

TEST_F(ActivityTerms, DebyeHueckelTerms) {
  // The extended form at I = 1 (f-gamma with A-phi 0.3915 gives -0.6925).
  EXPECT_NEAR(elec::USER23(298.15, 1.0, 2), -0.6946, 5e-5);
  EXPECT_EQ(elec::USER23(298.15, 1.0, 3), 0.0);
  EXPECT_EQ(elec::USER23(298.15, -1.0, 1), 0.0);  // no root of a negative ionic strength
  functest::set_value("H2O", 0.005);
  EXPECT_EQ(elec::USER23(298.15, 1.0, 1), 0.0);
  EXPECT_EQ(elec::USER23(298.15, 1.0, 2), 0.0);
}

}  // namespace
