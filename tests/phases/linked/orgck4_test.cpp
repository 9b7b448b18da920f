// The second-liquid test by the two-liquid analysis on the Margules binary, and the loading of
// a split into the solve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eos/eos.hpp"
#include "phases/phases.hpp"
#include "phases/two_liquid.hpp"
#include "two_liquid_fixture.hpp"

namespace {

using namespace twoliq;

class Orgck4MargulesDouble : public Fixture {
 protected:
  double get(const char* name) const { return value(name); }
  static int test(int apply) {
    int found = -1;
    elec::ORGCK4(apply, found);
    return found;
  }
};

// A split is found and loaded: the binodal fractions with their logarithms, the liquid totals,
// the second liquid taken in and the vapour, found empty, left out.
TEST_F(Orgck4MargulesDouble, MargulesSplitLoadedThroughTheActivityDouble) {
  binary_solve();
  CENGIN.SELIMX = 1.0;
  ASSERT_TRUE(CENGIN.ISLVMK.allocated());
  CENGIN.ISLVMK.fill(1);
  ASSERT_EQ(test(1), 1);
  EXPECT_EQ(CENGIN.SELIMX, 0.0);
  for (int k = 1; k <= CENGIN.ISLVMK.size(); ++k) ASSERT_EQ(CENGIN.ISLVMK(k), 0) << k;
  EXPECT_NEAR(get("SOLAQ"), 0.070720, 2e-4);
  EXPECT_DOUBLE_EQ(get("LSOLAQ"), std::log(get("SOLAQ")));
  EXPECT_NEAR(get("XSOLAQO"), 0.929280, 2e-4);
  EXPECT_DOUBLE_EQ(get("LXSOLAQO"), std::log(get("XSOLAQO")));
  EXPECT_NEAR(get("H2O") + get("SOLAQ"), 1.0, 1e-12);
  EXPECT_NEAR(get("LIQMOL") + get("TOTO"), 1.0, 1e-4);
  EXPECT_GT(get("TOTO"), 0.4);
  EXPECT_EQ(CENGIN.SELIM, 0.0);
  EXPECT_EQ(get("V"), 0.0);
  EXPECT_EQ(CSETUP.VELIM, 1.0);
}

// Without the apply switch the found liquid changes nothing; a present second liquid or the
// switched-off organic liquid is never tested.
TEST_F(Orgck4MargulesDouble, ReportOnlyOrNoTest) {
  binary_solve();
  const std::vector<double> before = values();
  CENGIN.SELIMX = 1.0;
  EXPECT_EQ(test(0), 1);
  EXPECT_EQ(values(), before);
  EXPECT_EQ(CENGIN.SELIM, 1.0);
  EXPECT_EQ(CENGIN.SELIMX, 1.0);
  elec::vars::set(CSETUP.NTOPT, 0.1);
  EXPECT_EQ(test(1), 0);
  elec::vars::set(CSETUP.NTOPT, 0.0);
  CENGIN.NOOR = 1;
  EXPECT_EQ(test(1), 0);
  EXPECT_EQ(get("XSOLAQO"), 0.75);
}

// A species switched off in the second liquid loads 0 and -300 there.
TEST_F(Orgck4MargulesDouble, SwitchedOffSpecies) {
  binary_solve();
  CSOL5N.ISPONO(1) = 0;
  ASSERT_EQ(test(1), 1);
  EXPECT_EQ(get("XH2OO"), 0.0);
  EXPECT_EQ(get("LXH2OO"), -300.0);
  EXPECT_NEAR(get("XSOLAQO"), 0.929280, 2e-4);
}

// With "V" fixed and "T" free the analysis finds the three-phase temperature, which "T" takes:
// ln K of the vapour reactions 1500 ln 10 (1/T - 1/298.15), so that the liquids boil near 283 K.
TEST_F(Orgck4MargulesDouble, TemperatureFreeTakesTheThreePhaseTemperature) {
  binary_solve(0.0);
  CSOL2A.NK = 2;
  for (int r = 1; r <= 2; ++r) {
    CSOL2C.A20(1, r) = r + 1;
    CSOL2B.AXFIT(1, r) = -1500.0 / 298.15;
    CSOL2B.AXFIT(2, r) = 1500.0;
    CSOL2J.AKNAMEO(r) = r == 1 ? "KH2OVAP" : "KSOLVAP";
  }
  elec::vars::set(CSETUP.NVPTR, 0.01);
  CSOL3L.KV(5, CSETUP.NVPTR) = 2;
  CSOL3L.KV(5, CSETUP.NTPTR) = 1;
  ASSERT_EQ(test(1), 1);
  const double T = get("T");
  EXPECT_GT(T, 275.0);
  EXPECT_LT(T, 290.0);
  EXPECT_EQ(get("V"), 0.01);
  const double xs = get("SOLAQ");
  EXPECT_NEAR(xs, 0.070720, 2e-4);
  std::vector<double> y{get("YH2O"), get("YSOL")}, phi(2);
  double z = 0.0, h = 0.0, sd = 0.0;
  int ierr = 0;
  elec::SRKF(T, 1.0, y.data(), 2, 2, phi.data(), z, h, sd, ierr);
  const double lnk = std::log(10.0) * 1500.0 * (1.0 / T - 1.0 / 298.15);
  const double aw = (1.0 - xs) * std::exp(3.0 * xs * xs), as = xs * std::exp(3.0 * (1.0 - xs) * (1.0 - xs));
  EXPECT_NEAR(y[0] * phi[0], aw * std::exp(-lnk), 2e-3);
  EXPECT_NEAR(y[1] * phi[1], as * std::exp(-lnk), 2e-3);
}

// Loading a split: a share below 1e-150 of its liquid loads 1e-12 with its logarithm, a share
// of 1e-100 itself; mended: a split without aqueous material leaves the aqueous fractions (it
// divided by zero).
TEST_F(Orgck4MargulesDouble, LoadingShares) {
  binary_solve();
  const int nu = CSOL2A.NU;
  struct Case {
    double water2, solute2, water1;
    double xh2oo, lxh2oo;
  } cases[] = {{1e-200, 1.0, 0.5, 1e-12, -27.631021115928547}, {1e-100, 1.0, 0.5, 1e-100, std::log(1e-100)},
               {0.1, 0.9, 0.0, 0.1, std::log(0.1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.water2);
    std::vector<double> x(2 * static_cast<std::size_t>(nu), 0.0);
    x[0] = c.water1;
    x[3] = c.water1;
    x[static_cast<std::size_t>(nu)] = c.water2;
    x[static_cast<std::size_t>(nu + 3)] = c.solute2;
    elec::vars::set(elec::IVQT("H2O"), 0.5);
    elec::phases::load_two_liquid_split(base::ArrayRef<double, 1>(x.data(), 2 * nu), c.water2 + c.solute2);
    EXPECT_DOUBLE_EQ(get("XH2OO"), c.xh2oo);
    EXPECT_DOUBLE_EQ(get("LXH2OO"), c.lxh2oo);
    EXPECT_EQ(get("H2O"), 0.5);
    EXPECT_TRUE(std::isfinite(get("LH2O")));
    EXPECT_EQ(get("LIQMOL"), 2.0 * c.water1);
  }
}

}  // namespace
