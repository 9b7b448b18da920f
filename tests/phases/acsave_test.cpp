// Saved activities of a try: the retry activity products with their clips, the species activity
// terms, and the mended fault (a non-positive water value put NaN into both lists).
#include <gtest/gtest.h>

#include <cmath>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

using phasetest::kScale;

class Acsave : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    h2o_ = var("H2O", 0.9);
    CSETUP.NH2PTR = h2o_;
    a_ = var("ANAION", -0.2);
    b_ = var("ACLION", -0.3);
    var("AH2O", 0.9);  // each species' activity term is "A" + the name of its value variable
    species("H2O", h2o_);
    species("NAION", var("NAION", 0.01));
    species("CLION", var("CLION", 0.01));
    CENGIN.NACV = 3;
    CSOL127.IACTMOD = 0;
    CSOL3F.ACV.fill(7.0);
    CSOL3F.ACTIV.fill(7.0);
  }
  void TearDown() override {
    // The per-species activity variables are created by their user, outside the allocation.
    if (CENGIN.SPAVAR.allocated()) CENGIN.SPAVAR.deallocate();
    Fixture::TearDown();
  }
  int h2o_ = 0, a_ = 0, b_ = 0;
};

TEST_F(Acsave, ProductsOfFactorsAndDivisors) {
  CENGIN.ACVTAB(1, 1) = a_;
  CENGIN.ACVTAB(2, 1) = -b_;
  CENGIN.ACVTAB(1, 2) = h2o_;  // water: no scale term
  // column 3 all zeros
  elec::ACSAVE();
  const double lw = std::log(0.9);
  EXPECT_NEAR(CSOL3F.ACV(1), std::exp(lw - 0.2 - kScale) / std::exp(lw - 0.3 - kScale), 1e-12);
  EXPECT_NEAR(CSOL3F.ACV(2), std::exp(lw + 0.9), 1e-12);
  EXPECT_EQ(CSOL3F.ACV(3), 1.0);
  EXPECT_EQ(CSOL3F.ACV(4), 7.0);
}

TEST_F(Acsave, TermsBeyondThirtyAreClipped) {
  elec::vars::set(a_, 40.0 + kScale - std::log(0.9));
  CENGIN.ACVTAB(1, 1) = a_;
  elec::vars::set(b_, -40.0 + kScale - std::log(0.9));
  CENGIN.ACVTAB(1, 2) = b_;
  elec::ACSAVE();
  EXPECT_EQ(CSOL3F.ACV(1), 10686474581524.463);
  EXPECT_EQ(CSOL3F.ACV(2), 9.357622968840175e-14);
}

TEST_F(Acsave, SpeciesTermsConvertedExceptWater) {
  elec::ACSAVE();
  const double lw = std::log(0.9);
  EXPECT_NEAR(CSOL3F.ACTIV(1), 0.9 + lw, 1e-15);
  EXPECT_NEAR(CSOL3F.ACTIV(2), -0.2 + lw - kScale, 1e-15);
  EXPECT_NEAR(CSOL3F.ACTIV(3), -0.3 + lw - kScale, 1e-15);
}

// The species terms come from the activity variables of the current layout, whether or not a
// built-in function has looked them up: with no table of them, or a table of an earlier layout,
// the terms were left as they were.
TEST_F(Acsave, SpeciesTermsOfTheCurrentLayoutWithoutALookedUpTable) {
  const double lw = std::log(0.9);
  for (const bool earlier_layout : {false, true}) {
    SCOPED_TRACE(earlier_layout ? "table of an earlier layout" : "no table");
    CSOL3F.ACTIV.fill(7.0);
    if (CENGIN.SPAVAR.allocated()) CENGIN.SPAVAR.deallocate();
    if (earlier_layout) {
      CENGIN.SPAVAR.allocate(3);
      CENGIN.SPAVAR.fill(0);
      CENGIN.SPASTP = CENGIN.LAYSTP++;
    }
    elec::ACSAVE();
    EXPECT_NEAR(CSOL3F.ACTIV(1), 0.9 + lw, 1e-15);
    EXPECT_NEAR(CSOL3F.ACTIV(2), -0.2 + lw - kScale, 1e-15);
    EXPECT_NEAR(CSOL3F.ACTIV(3), -0.3 + lw - kScale, 1e-15);
  }
}

struct WaterCase {
  int iactmod;
  double water;
  bool converted;
};
class AcsaveWater : public Acsave, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(AcsaveWater, MixedSolventModelConvertsFromOneHundredthOfWaterOn) {
  CSOL127.IACTMOD = GetParam().iactmod;
  elec::vars::set(h2o_, GetParam().water);
  elec::ACSAVE();
  const double want = GetParam().converted ? -0.2 + std::log(GetParam().water) - kScale : -0.2;
  EXPECT_NEAR(CSOL3F.ACTIV(2), want, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Table, AcsaveWater,
                         ::testing::Values(WaterCase{1, 0.005, false}, WaterCase{1, 0.01, true},
                                           WaterCase{1, 0.5, true}, WaterCase{0, 0.005, true}));

// Mended: a water value at or below 0 under activity-model type 0 took the logarithm of it
// (NaN, or -infinity); its logarithm is the log-zero value -300 instead.
TEST_F(Acsave, NonPositiveWaterGivesFiniteValues) {
  CENGIN.ACVTAB(1, 1) = a_;
  CENGIN.ACVTAB(1, 2) = -a_;
  for (double w : {-0.1, 0.0}) {
    SCOPED_TRACE(w);
    elec::vars::set(h2o_, w);
    elec::ACSAVE();
    EXPECT_EQ(CSOL3F.ACV(1), 9.357622968840175e-14);  // e^-30 clip
    EXPECT_TRUE(std::isfinite(CSOL3F.ACV(2)));
    EXPECT_NEAR(CSOL3F.ACTIV(2), -0.2 - 300.0 - kScale, 1e-12);
    EXPECT_NEAR(CSOL3F.ACTIV(1), 0.9 - 300.0, 1e-12);  // water's own term AH2O, 0.9
  }
}

}  // namespace
