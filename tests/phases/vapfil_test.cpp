// The vapour fill and the vapour-only state on the shipped water + sodium chloride model laid
// out as a point: one mole of water recast as steam, with and without an enthalpy
// specification, and the vapour-only state from given amounts (the case volume filled, amounts
// that sum to zero).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "phases/phases.hpp"
#include "services/names.hpp"
#include "solver/layout_fixture.hpp"
#include "thermo/vars.hpp"
#include "tools/hand_states.hpp"
#include "tools/shipped_model.hpp"

namespace phases_vapfil_test {

using namespace data;

class VapourFill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    solvertest::prepare_model();
    solvertest::set_input_values(evaltest::hand_state_nacl_1molal());
    solvertest::lay_out();
    // One mole of water fed, no salt.
    for (const char* n : {"FNACLY", "NACLIN"}) set(n, 0.0);
    set("FH2OY", 1.0);
    set("FRAC", 1.0);
    set("PT", 1.0);
    CENGIN.NERR = 0;
    CSETUP.VELIM = 1.0;
    int ierr = 0;
    elec::EQPSET3(ierr);  // the SRK switch from the critical data
  }
  void TearDown() override { data::fresh_state(); }
  static void set(const std::string& name, double v) { elec::vars::set(elec::IVQT(name), v); }
  static double get(const std::string& name) { return elec::vars::value(elec::IVQT(name)); }
  // Molar enthalpy of steam at TC (C) and 1 atm.
  static double steam_enthalpy(double tc) {
    std::vector<double> y(static_cast<std::size_t>(CSOL2A.NP), 0.0), work(700, 0.0);
    y[0] = 1.0;
    double h = 0.0, dh = 0.0;
    elec::ENTHAS(1.8 * tc + 32.0, 1.0, CSOL2A.NP, y.data(), 2, h, 0, work.data(), dh, CSOL2A.NP, CSOL2A.NI);
    return h;
  }
};

TEST_F(VapourFill, WithoutSpecificationOnePassAtTheGivenState) {
  set("T", 393.15);
  elec::VAPFIL(0);
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_EQ(CENGIN.IVONLY, 1);
  EXPECT_EQ(CSETUP.VELIM, 0.0);
  EXPECT_DOUBLE_EQ(get("T"), 393.15);
  EXPECT_DOUBLE_EQ(get("V"), 1.0);
  EXPECT_DOUBLE_EQ(get("YH2O"), 1.0);
  EXPECT_EQ(get("LIQMOL"), 0.0);
  EXPECT_EQ(get("LYH2O"), 0.0);
  // The total enthalpy is the vapour's; the closing evaluation of the residuals recomputes the
  // variables the model defines (vapour enthalpy, compressibility, activities) from the state.
  EXPECT_NEAR(get("ENTHALPY"), steam_enthalpy(120.0), 1e-9 * std::fabs(steam_enthalpy(120.0)));
  EXPECT_EQ(get("NFUGA"), 4.0);
  for (double v : CSOL3L.AV) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(VapourFill, EnthalpyTargetBringsTheTemperatureBack) {
  const double target = steam_enthalpy(150.0);
  // Function 12: pressure and enthalpy given, the temperature computed.
  CTRA2A.IFLASH = 6;
  CSOL3H.NFREE(elec::IVQT("T")) = 1;
  set("FENTHY", target);
  set("FENTHX", 0.0);
  set("T", 393.15);
  elec::VAPFIL(0);
  EXPECT_EQ(CENGIN.NERR, 0);
  // Within the 1e-4 F bracket (or the 1e-6 relative residual) of 150 C.
  EXPECT_NEAR(get("T"), 423.15, 2e-3);
  EXPECT_NEAR(get("ENTHALPY"), target, 1e-5 * std::fabs(target));
}

TEST_F(VapourFill, VapourOnlyStateFillsTheCaseVolume) {
  CTRA2A.IVOLUM = 0;
  CTRA2A.VOLVAL = 10.0;
  std::vector<double> x(static_cast<std::size_t>(CSOL2A.NI), 0.0);
  x[0] = 2.0;
  int op = 1;
  double tc = 150.0, pa = 1.0, enth = 0.0;
  elec::VAPEQ(op, tc, pa, {x.data(), static_cast<base::idx>(x.size())}, enth);
  const double z = get("ZCOMP");
  ASSERT_GT(z, 0.0);
  const double moles = 10.0 / (z * 0.08206 * 423.15);
  EXPECT_NEAR(x[0], moles, 1e-12 * moles);
  EXPECT_DOUBLE_EQ(get("V"), x[0]);
  EXPECT_DOUBLE_EQ(get("VOL"), 10.0);
  EXPECT_NEAR(enth, steam_enthalpy(150.0), 1e-9 * std::fabs(enth));
  EXPECT_NEAR(get("ENTHALPY"), x[0] * enth, 1e-9 * std::fabs(x[0] * enth));
  EXPECT_DOUBLE_EQ(get("YH2O"), 1.0);
  EXPECT_DOUBLE_EQ(get("LIQMOL"), 0.0);
}

TEST_F(VapourFill, VapourOnlyStateOfZeroAmountsHasZeroFractions) {
  CTRA2A.IVOLUM = 1;
  std::vector<double> x(static_cast<std::size_t>(CSOL2A.NI), 0.0);
  int op = 1;
  double tc = 150.0, pa = 1.0, enth = 0.0;
  elec::VAPEQ(op, tc, pa, {x.data(), static_cast<base::idx>(x.size())}, enth);
  EXPECT_EQ(get("YH2O"), 0.0);
  EXPECT_EQ(get("LYH2O"), -300.0);
  EXPECT_EQ(get("V"), 0.0);
  EXPECT_TRUE(std::isfinite(enth));
  for (double v : CSOL3L.AV) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace phases_vapfil_test

namespace phases_vapfil_test {

// The aqueous-phase check on water vapour at 25 C (IAPWS saturation pressure 3.1699 kPa): a
// liquid can form above it and cannot below it; above 250 C the check answers no at once.
TEST_F(VapourFill, AqueousPhaseCheckOnWaterVapourAroundItsSaturationPressure) {
  struct Case {
    double factor;
    int present;
  };
  for (const Case c : {Case{1.05, 1}, Case{0.95, 0}}) {
    SCOPED_TRACE(c.factor);
    set("T", 298.15);
    set("PT", c.factor * 3.1699 / 101.325);
    int ires = -1, iaux = -1;
    elec::AQPCHK(ires, iaux);
    EXPECT_EQ(ires, c.present);
    EXPECT_EQ(iaux, 0);
    if (c.present == 1) {
      // The start vector of the next solve: a trace of liquid water at the state.
      const int D = PROBQO.MAXSPE;
      EXPECT_GT(CTRA2A.BSTSAV(1), 0.0);
      EXPECT_DOUBLE_EQ(CTRA2A.BSTSAV(D + 1), 298.15);
      EXPECT_NEAR(CTRA2A.BSTSAV(D + 4), 1e-5 * get("V"), 1e-15);
    }
  }
}

TEST_F(VapourFill, AqueousPhaseCheckAboveTwoHundredFiftyCelsiusAnswersNo) {
  set("T", 273.15 + 260.0);
  set("PT", 50.0);
  int ires = -1, iaux = -1;
  elec::AQPCHK(ires, iaux);
  EXPECT_EQ(ires, 0);
  EXPECT_EQ(iaux, 0);
}

}  // namespace phases_vapfil_test
