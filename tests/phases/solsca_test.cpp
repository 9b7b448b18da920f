// Scaling tendencies at the end of a point: a saturated solution gives 1 (a ratio, not its
// logarithm), the van 't Hoff form is moved to the mole-fraction scale under activity models
// 0 and 1 (not 2), the clamps are strict, and without liquid, a "T" variable or a switched-on
// participant the tendency is 0.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"
#include "thermo/solids.hpp"
#include "thermo/vars.hpp"

namespace {

using namespace data;

using phasetest::kScale;
// Halite: NaCl(s) = Na+ + Cl-, dG_r -2163 cal/mol at 25 C: ln K on the molality scale.
constexpr double kLnK = 2163.0 / 592.48368;

class Solsca : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    liq_ = halite_scaling_point(na_, cl_);
    lna_ = CSOL5D.ILVS(na_);
    lcl_ = CSOL5D.ILVS(cl_);
    CSOL127.IACTMOD = 1;
  }
  // The ion activity product ln x(Na+) + ln x(Cl-) = s, shared equally.
  void ln_iap(double s) {
    CSOL3L.AV(lna_) = s / 2.0;
    CSOL3L.AV(lcl_) = s / 2.0;
  }
  double tendency() {
    std::vector<double> t(2, -1.0);
    elec::SOLSCA({t.data(), 2});
    EXPECT_EQ(t[1], 0.0);  // an entry beyond the table is written 0
    return t[0];
  }
  int liq_ = 0, lna_ = 0, lcl_ = 0, na_ = 0, cl_ = 0;
};

TEST_F(Solsca, SaturatedSolutionGivesOneUnderEitherScale) {
  // Activity model 1: the molal K moves to the mole-fraction scale.
  ln_iap(kLnK - 2.0 * kScale);
  EXPECT_NEAR(tendency(), 1.0, 1e-12);
  // Activity model 0 converts the van 't Hoff form's K in the same way (the mole-fraction
  // activities are compared with a mole-fraction-scale K).
  CSOL127.IACTMOD = 0;
  EXPECT_NEAR(tendency(), 1.0, 1e-12);
  // Activity model 2 keeps the form's K as it is.
  CSOL127.IACTMOD = 2;
  ln_iap(kLnK);
  EXPECT_NEAR(tendency(), 1.0, 1e-12);
  // Tenfold supersaturated: the ratio 10, not its logarithm.
  ln_iap(kLnK + std::log(10.0));
  EXPECT_NEAR(tendency(), 10.0, 1e-10);
}

// The ions' activity-coefficient terms count whether or not a built-in function has looked them
// up: they are located for the current layout ("A" + the name of the ion's value variable).
// Saturated with ln gamma -0.3 and -0.2: the tendency is 1, not exp(0.5).
TEST_F(Solsca, ActivityCoefficientTermsCountWithoutALookedUpTable) {
  var("ANAION", -0.3);
  var("ACLION", -0.2);
  ASSERT_FALSE(CENGIN.SPAVAR.allocated());
  ln_iap(kLnK - 2.0 * kScale + 0.5);
  EXPECT_NEAR(tendency(), 1.0, 1e-12);
  CENGIN.SPAVAR.deallocate();
}

TEST_F(Solsca, ClampsAreStrict) {
  CSOL127.IACTMOD = 2;
  struct Case {
    double u, expected;
  };
  for (const Case c : {Case{80.6, std::exp(80.6)}, Case{80.7, 1e35}, Case{-80.6, std::exp(-80.6)},
                       Case{-80.7, 1e-35}}) {
    ln_iap(kLnK + c.u);
    EXPECT_NEAR(tendency() / c.expected, 1.0, 1e-9) << c.u;
  }
}

TEST_F(Solsca, ZeroWhereNoTendencyCanBeFormed) {
  ln_iap(kLnK - 2.0 * kScale);
  CSOL5H.ISPON(cl_) = 0;  // a participant switched off
  EXPECT_EQ(tendency(), 0.0);
  CSOL5H.ISPON(cl_) = 1;
  CSOL3L.AV(liq_) = 0.0;  // no liquid and no sublimation ratios
  EXPECT_EQ(tendency(), 0.0);
  CSOL3L.AV(liq_) = 55.508;
  CSETUP.NTPTR = 0;  // no temperature variable
  EXPECT_EQ(tendency(), 0.0);
}

TEST_F(Solsca, VanishingSolidCoefficientGivesTheLowerClamp) {
  // |X| <= 1e-30 stands for ln of the tendency -300, which the lower clamp turns into 1e-35.
  CENGIN.PRESNU(1) = 1e-31;
  EXPECT_EQ(tendency(), 1e-35);
}

TEST_F(Solsca, WithoutLiquidTheSublimationRatiosAreReadOnce) {
  CSOL3L.AV(liq_) = 0.0;
  const int solid = CSOL2A.NU;  // NACLPPT
  CSOL2E.IPPT(solid) = 5;
  CSOL139.SUBSAT.reset();
  CSOL139.SUBSAT.allocate(CSOL2A.NU);
  CSOL139.SUBSAT(1) = 1.0;  // ratios of a sublimation solve not read yet
  CSOL139.SUBSAT(solid) = 2.5;
  EXPECT_EQ(tendency(), 2.5);
  EXPECT_EQ(CSOL139.SUBSAT(1), 0.0);
  EXPECT_EQ(tendency(), 0.0);  // the marker is cleared: the next point has no ratio
}

TEST_F(Solsca, TermRangeBeforeTheListGivesNoTendency) {
  ln_iap(kLnK - 2.0 * kScale);
  CENGIN.PRESCF(11, 1) = 0.0;
  CENGIN.PRESCF(12, 1) = 0.0;
  EXPECT_EQ(tendency(), 0.0);
  CENGIN.PRESCF(12, 1) = 2.0;  // a range from 0 to 2 starts outside the list as well
  EXPECT_EQ(tendency(), 0.0);
}

TEST_F(Solsca, ZeroNormaliserOfAReactionGivesTheLowerClamp) {
  // A "K" variable named like a reaction takes the reaction's terms; its first coefficient,
  // the normaliser, is 0.
  const int kv = var("KNACLPPT", 1.0, 2);
  (void)kv;
  CSOL2A.NKA = 1;
  CSOL2J.AKNAME(1) = "KNACLPPT";
  CENGIN.KVSPC(1, 1) = na_;
  CENGIN.KVSPC(2, 1) = cl_;
  CENGIN.RXCOEF(1, 1) = 0.0;
  CENGIN.RXCOEF(2, 1) = 1.0;
  CSOL2F.NLEFT(1) = 0;
  ln_iap(0.0);
  EXPECT_EQ(tendency(), 1e-35);
}

TEST_F(Solsca, GibbsEnergyFormTakesAllFiveHeatCapacityCoefficientsOfAHandSetEntry) {
  // The Gibbs-energy form (any form code but 1 and 2): the solid's Gibbs energy Gs at T from
  // its entry (G0 place 3, S0 place 7, volume place 8, heat capacity places 14 to 18). An entry
  // without terms (an empty range) has ln K = Gs / (R T) and the tendency exp(-Gs / (R T)).
  auto& r = CENGIN.PRESCF;
  r(1, 1) = 3.0;
  r(2, 1) = 0.0;
  r(6, 1) = 17.24;
  r(7, 1) = 27.015;
  r(11, 1) = 1.0;
  r(12, 1) = 0.0;
  const double T = 350.0;
  elec::vars::set(CSETUP.NTPTR, T);
  const double cp[5] = {10.98, 0.0039, 1.5e5, 2e-6, 1e-9};
  for (int k = 0; k < 5; ++k) r(13 + k, 1) = cp[k];
  double gs = 0.0;
  elec::SLDPROP(T, 1.0, 0.0, 17.24, 27.015, base::ArrayRef<const double, 1>(cp, 5), gs);
  const double c1[5] = {cp[0], 0.0, 0.0, 0.0, 0.0};
  double g1 = 0.0;
  elec::SLDPROP(T, 1.0, 0.0, 17.24, 27.015, base::ArrayRef<const double, 1>(c1, 5), g1);
  ASSERT_GT(std::fabs(gs - g1), 1.0);  // the higher coefficients matter at this temperature
  EXPECT_NEAR(tendency(), std::exp(-gs / (1.9872 * T)), 1e-12);
}
}  // namespace
