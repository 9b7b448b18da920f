// The second-liquid test by full initialisation, through a test double of the initialisation
// solver that leaves a chosen start per mode.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "initslv_passes_double.hpp"
#include "phases/phases.hpp"
#include "two_liquid_fixture.hpp"

namespace {

using namespace twoliq;

class Orgck6InitialisationDouble : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    initslv_passes() = {};
    binary_solve();
    CTRA2A.NINIT = 1;
  }
  double get(const char* name) const { return value(name); }
  int test(int apply, int& ierr) {
    int found = -1;
    elec::ORGCK6(apply, found, ierr);
    return found;
  }
  int test(int apply = 1) {
    int ierr = -1;
    return test(apply, ierr);
  }
  // Species 1 water, 4 the solute.
  static std::vector<double> amounts(double water, double solute) { return {water, 0.0, 0.0, solute}; }
};

// No test with a second liquid present, after two checks, or while the initialisation has
// just run and weighed the second liquid.
TEST_F(Orgck6InitialisationDouble, CasesWithoutATest) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    elec::vars::set(CSETUP.NTOPT, k == 0 ? 0.5 : 0.0);
    CENGIN.IOCHK = k == 1 ? 2 : 0;
    CENGIN.IOINIT = k == 2 ? 1 : 0;
    CENGIN.IORGSW = CENGIN.IOINL2 = k == 2 ? 1 : 0;
    EXPECT_EQ(test(), 0);
    EXPECT_TRUE(initslv_passes().modes.empty());
  }
}

// In a solve that computes the temperature from an enthalpy (calculation type 6), an
// initialisation that has just run but held the liquids as one (it did not carry the second
// liquid to its end) has not answered the question: the test runs, its passes at the fixed
// temperature (calculation type 0), the solve's type back afterwards. At a given temperature the
// initialisation that ran answers, as before.
TEST_F(Orgck6InitialisationDouble, RunsAfterAnInitialisationThatHeldTheLiquidsAsOneInAnEnthalpySearch) {
  auto& p = initslv_passes();
  p.mode1.first = amounts(0.6, 1e-6);
  p.mode1.second = amounts(1e-3, 0.4);
  for (const int iflash : {0, 6}) {
    SCOPED_TRACE(iflash);
    p.modes.clear();
    p.iflash.clear();
    elec::vars::set(CSETUP.NTOPT, 0.0);
    CENGIN.IOINIT = 1;
    CENGIN.IORGSW = 1;
    CENGIN.IOINL2 = 0;
    CTRA2A.IFLASH = iflash;
    EXPECT_EQ(test(0), iflash == 6 ? 1 : 0);
    EXPECT_EQ(p.modes, iflash == 6 ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(p.iflash, iflash == 6 ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_EQ(CTRA2A.IFLASH, iflash);
  }
  CTRA2A.IFLASH = 0;
}

// The same liquids as the solve: a second pass in mode 2, never a third; the values are back
// after each pass and SELIM, NINIT are 0 after the unsuccessful mode-1 pass.
TEST_F(Orgck6InitialisationDouble, AtMostTwoPassesValuesRestored) {
  auto& p = initslv_passes();
  p.mode1.first = p.mode2.first = amounts(0.6, 0.4);
  const std::vector<double> before = values();
  EXPECT_EQ(test(), 0);
  EXPECT_EQ(p.modes, (std::vector<int>{1, 2}));
  EXPECT_EQ(values(), before);
  EXPECT_EQ(CENGIN.SELIM, 0.0);
  EXPECT_EQ(CTRA2A.NINIT, 0);
  // A failed initialisation ends the test with its status.
  p.modes.clear();
  p.mode1.status = 3;
  int ierr = 0;
  EXPECT_EQ(test(1, ierr), 0);
  EXPECT_EQ(ierr, 3);
  EXPECT_EQ(p.modes, (std::vector<int>{1}));
  EXPECT_EQ(values(), before);
}

// Two liquids found: both loaded, with the small share floored at 1e-12 and the 1e-100 one kept.
TEST_F(Orgck6InitialisationDouble, BothLiquidsLoaded) {
  auto& p = initslv_passes();
  p.mode1.first = amounts(0.5, 0.5 * 1e-100);
  p.mode1.second = amounts(0.4 * 1e-200, 0.4);
  CENGIN.SELIMX = 1.0;
  ASSERT_TRUE(CENGIN.ISLVMK.allocated());
  CENGIN.ISLVMK.fill(1);
  ASSERT_EQ(test(), 1);
  EXPECT_EQ(CENGIN.SELIMX, 0.0);
  for (int k = 1; k <= CENGIN.ISLVMK.size(); ++k) ASSERT_EQ(CENGIN.ISLVMK(k), 0) << k;
  EXPECT_EQ(p.modes, (std::vector<int>{1}));
  EXPECT_EQ(get("TOTO"), 0.4 * (1.0 + 1e-200));
  EXPECT_EQ(get("LIQMOL"), 0.5 * (1.0 + 1e-100));
  EXPECT_EQ(get("XH2OO"), 1e-12);
  EXPECT_EQ(get("LXH2OO"), -27.631021115928547);
  EXPECT_NEAR(get("SOLAQ"), 1e-100, 1e-112);
  EXPECT_NEAR(get("LSOLAQ"), std::log(1e-100), 1e-12);
  EXPECT_EQ(CENGIN.SELIM, 0.0);
  // The vapour, an unknown, takes the start's empty vapour and is left out.
  EXPECT_EQ(get("V"), 0.0);
  EXPECT_EQ(CSETUP.VELIM, 1.0);
}

// A found liquid that is the only liquid (reported under the initialisation's group flag)
// becomes the first, and "TOTO" 0; without the apply switch nothing changes.
TEST_F(Orgck6InitialisationDouble, OnlyLiquidBecomesTheFirst) {
  elec::vars::set(CSETUP.NLIQPT, 0.0);
  CENGIN.IKEYMBG = 1;
  auto& p = initslv_passes();
  p.mode1.second = amounts(0.1, 0.9);
  const std::vector<double> before = values();
  EXPECT_EQ(test(0), 1);
  EXPECT_EQ(values(), before);
  ASSERT_EQ(test(1), 1);
  EXPECT_EQ(get("TOTO"), 0.0);
  EXPECT_DOUBLE_EQ(get("LIQMOL"), 1.0);
  EXPECT_DOUBLE_EQ(get("SOLAQ"), 0.9);
  EXPECT_DOUBLE_EQ(get("H2O"), 0.1);
  EXPECT_EQ(get("XSOLAQO"), 0.75);
}

// A solve warm-started from a guess that held a solid keeps that solid in PPTVAL; the test's
// feed is the whole inflows, the solid's share included, so that the initialisation may not add
// PPTVAL to it again: both passes get the inflows alone.
TEST_F(Orgck6InitialisationDouble, BothPassesGetNoStartSolidsBesideTheWholeInflowsThroughInitslvDouble) {
  auto& p = initslv_passes();
  p.mode1.first = p.mode2.first = amounts(0.6, 0.4);
  ASSERT_GE(CTRA2A.PPTVAL.size(), 2);
  CTRA2A.PPTVAL(2) = 0.3;
  EXPECT_EQ(test(), 0);
  EXPECT_EQ(p.modes, (std::vector<int>{1, 2}));
  EXPECT_EQ(p.start_solids, (std::vector<double>{0.0, 0.0}));
}

}  // namespace
