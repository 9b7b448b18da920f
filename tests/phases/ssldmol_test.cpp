// Solid amount limits: a salt inflow placed into its solid, the test whether the inflow is one
// solid's input species, and the mended faults (an all-zero inflow zeroed the phase totals; a
// molar mass of 0 divided by zero).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

class Ssldmol : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    v_ = var("V", 0.3);
    liq_ = var("LIQMOL", 0.7);
    CSETUP.NVPTR = v_;
    CSETUP.NLIQPT = liq_;
    const int w = species("H2O", var("H2O", 1.0));
    CSOL2F.AMWSPE(w) = 18.015;
    const int s = species("NACLPPT", var("NACLPPT", 0.0));
    CSOL2E.IPPT(s) = 1;
    CSOL2F.AMWSPE(s) = 58.443;
    // Materials H, O, Na, Cl.
    CSOLRD.NMATL = 4;
    const int codes[] = {1, 8, 11, 17};
    for (int m = 0; m < 4; ++m) CSOL5H.MATYP(m + 1) = codes[m];
    input("H2OIN", 18.015, {{1, 2.0}, {8, 1.0}});
    input("NACLIN", 58.443, {{11, 1.0}, {17, 1.0}});
  }
  int input(const std::string& name, double mw, std::initializer_list<std::pair<int, double>> comp) {
    const int j = ++CSOL2A.NI;
    CSOL2J.SPNAME(j) = name;
    CSOL2F.AMWIN(j) = mw;
    int c = 1;
    for (auto [code, coef] : comp) {
      CSOL2A.NICOMP(c, j) = code;
      CSOL2A.CIROMP(c, j) = coef;
      for (int m = 1; m <= CSOLRD.NMATL; ++m)
        if (CSOL5H.MATYP(m) == code) CSOL5H.AINMAT(m, j) = coef;
      ++c;
    }
    CENGIN.INFVAR(j) = var(name, 0.0, 2);
    return j;
  }
  void inflow(const std::string& name, double x) { elec::vars::set(elec::LOOKUPNAMEV(name), x); }
  int run() {
    std::vector<double> x(static_cast<std::size_t>(CSOL2A.NI), 0.0);
    int ier = -1;
    elec::SSLDMOL(0, ier, {x.data(), CSOL2A.NI});
    return ier;
  }
  int v_ = 0, liq_ = 0;
};

TEST_F(Ssldmol, SaltInflowGoesIntoTheSolidAndEmptiesTheFluidPhases) {
  inflow("NACLIN", 2.0);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(value(v_), 0.0);
  EXPECT_EQ(value(liq_), 0.0);
  EXPECT_NEAR(value("NACLPPT"), 2.0, 1e-12);
}

TEST_F(Ssldmol, FixedPhaseTotalsAreKept) {
  inflow("NACLIN", 2.0);
  CSOL3L.KV(5, v_) = 2;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(value(v_), 0.3);
  EXPECT_EQ(value(liq_), 0.0);
}

TEST_F(Ssldmol, WaterInTheInflowCannotGoIntoSolids) {
  inflow("NACLIN", 2.0);
  inflow("H2OIN", 55.5);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(value(v_), 0.3);
  EXPECT_EQ(value(liq_), 0.7);
  EXPECT_EQ(value("NACLPPT"), 0.0);
}

// Mended: an all-zero inflow made the relative difference 0/0, so the fluid totals were
// zeroed; now nothing changes and the status says so.
TEST_F(Ssldmol, AllZeroInflowChangesNothing) {
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(value(v_), 0.3);
  EXPECT_EQ(value(liq_), 0.7);
  EXPECT_EQ(value("NACLPPT"), 0.0);
}

// Mended: an input species with molar mass 0 divided the mass correction by zero.
TEST_F(Ssldmol, ZeroMolarMassLeavesAFiniteAmount) {
  CSOL2F.AMWIN(2) = 0.0;
  inflow("NACLIN", 2.0);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(std::isfinite(value("NACLPPT")));
  EXPECT_NEAR(value("NACLPPT"), 2.0, 1e-12);
}

TEST_F(Ssldmol, Ssldmol1TellsWhetherTheInflowIsTheSolidsInputSpecies) {
  const int solid = elec::LOOKUPNAMEV("NACLPPT");
  int flag = -1;
  inflow("NACLIN", 2.0);
  elec::SSLDMOL1(solid, flag);
  EXPECT_EQ(flag, 0);
  inflow("H2OIN", 55.5);
  elec::SSLDMOL1(solid, flag);
  EXPECT_EQ(flag, 1);
  elec::SSLDMOL1(0, flag);
  EXPECT_EQ(flag, 1);
}

TEST_F(Ssldmol, Ssldmol1WithFiveInflowsAnswersOneAtOnce) {
  for (const char* n : {"KCLIN", "CACL2IN", "MGCL2IN"}) input(n, 100.0, {{17, 1.0}});
  for (const char* n : {"H2OIN", "NACLIN", "KCLIN", "CACL2IN", "MGCL2IN"}) inflow(n, 1.0);
  int flag = -1;
  elec::SSLDMOL1(elec::LOOKUPNAMEV("NACLPPT"), flag);
  EXPECT_EQ(flag, 1);
}

// The inflow is the feed at the current "FRAC" (the "Y" part scaled, the "X" part added), not
// the inflow variable's last value: a fraction search changes "FRAC" between the solves.
TEST_F(Ssldmol, HandSetInflowComesFromTheFeedVariablesAtTheCurrentFraction) {
  CSETUP.NFRPTR = var("FRAC", 0.5);
  CSOL5B.NFYPTR(2) = var("FNACLY", 3.0);
  CSOL5B.NFXPTR(2) = var("FNACLX", 0.5);
  inflow("NACLIN", 7.0);  // stale
  EXPECT_EQ(run(), 0);
  EXPECT_NEAR(value("NACLPPT"), 2.0, 1e-12);
  EXPECT_NEAR(value("NACLIN"), 2.0, 1e-12);
  // The one-solid test sees the same inflow: with water fed through its "Y" part it is no
  // longer the solid's input species alone.
  CSOL5B.NFYPTR(1) = var("FH2OY", 55.5);
  int flag = -1;
  elec::SSLDMOL1(elec::LOOKUPNAMEV("NACLPPT"), flag);
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(value("H2OIN"), 27.75, 1e-12);
}

}  // namespace
