// The vapour inclusion test on the shipped sodium chloride models at their hand-computed
// states with the vapour left out, and the water saturation test of a pure-water feed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "functions/functions.hpp"
#include "vapour_fixture.hpp"
#include "phases/phases.hpp"
#include "thermo/params.hpp"

namespace {

using vaptest::kKpaPerAtm;

class ShippedVapour : public ::testing::Test {
 protected:
  void TearDown() override { data::fresh_state(); }

  // The model at 25 C with the given NaCl molality, the vapour out ("V" 0), at P kPa.
  void load(const char* model, double molality, double p_kpa) {
    ASSERT_TRUE(functest::load_shipped(dir_, model)) << modelfile::read_failure();
    evaltest::HandConditions c = evaltest::hand_conditions_25c();
    c.ion_pair = std::string(model) == "h2o-nacl";
    functest::write_state(evaltest::hand_state(c, molality));
    data::CENGIN.U5VALD = 0;
    if (std::string(model) != "h2o-nacl") {
      // The activity model's own water term, with its parameters at 25 C.
      elec::INTER1(298.15);
      const int ia = elec::IVQT("AH2O");
      elec::vars::set(ia, elec::USER24(1));
    }
    set("V", 0.0);
    set("PT", p_kpa / kKpaPerAtm);
    data::CSETUP.VELIM = 1.0;
    auto& vali = data::CSOL3E.VALI;
    vali(1) = 55.508;
    vali(2) = molality;
    data::CENGIN.VAPMOD = 4.0;
    data::CENGIN.ISRKON = 0;  // the models' vapour is ideal
    for (int i = 1; i <= data::CSOL2A.NU; ++i) data::CSOL5H.ISPON(i) = 1;
  }
  // The model's definition of the water vapour's coefficient "AYH2O" (the constant 0) made 0
  // times the temperature: no longer a constant, so the check takes the engine's vapour model
  // for it. Returns the number of definitions changed.
  static int water_coefficient_not_constant() {
    const int v = elec::IVQT("AYH2O"), t_var = elec::IVQT("T");
    auto& x = data::CSOL99;
    int changed = 0;
    for (int e = 1; e <= data::CSOL3L.N(2); ++e) {
      if (data::CSOL3L.KE(1, e) != 2) continue;
      const int first = x.EXEQPT(e);
      if (x.EXTRM1(first) != 2 || std::lround(x.EXTRMC(first)) != v || x.EXTRM1(first + 1) != 3) continue;
      x.EXTRM1(first + 1) = 2;
      x.EXTRM2(first + 1) = 0;
      x.EXTRMC(first + 1) = t_var;
      data::CSOL100.A1(first + 1) = t_var;
      ++changed;
    }
    return changed;
  }
  static void set(const std::string& name, double v) { elec::vars::set(elec::IVQT(name), v); }
  static double get(const std::string& name) { return elec::vars::value(elec::IVQT(name)); }
  static int check(int ncall = 0, int init = 1) {
    int incl = -1;
    elec::VAPCHK(init, ncall, incl);
    return incl;
  }
  fixture::TempDir dir_;
};

// Ideal solution: the water activity is 1 whatever the salt, so the vapour forms below the
// vapour pressure that the model's K gives (3.1699 kPa at 25 C), beyond the threshold 1.00002.
TEST_F(ShippedVapour, IdealModelIncludesBelowTheVapourPressure) {
  struct Case {
    double kpa;
    int incl;
  } cases[] = {{3.000, 1}, {3.1690, 1}, {3.1705, 0}, {3.30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kpa);
    load("h2o-nacl", 1.0, c.kpa);
    EXPECT_EQ(check(), c.incl);
  }
  // Starting values: pure water vapour, the ideal fugacity coefficient.
  load("h2o-nacl", 1.0, 3.0);
  set("YH2O", 0.25);
  set("AYH2O", 9.0);
  ASSERT_EQ(check(0, 1), 1);
  EXPECT_DOUBLE_EQ(get("YH2O"), 1.0);
  EXPECT_DOUBLE_EQ(get("LYH2O"), 0.0);
  EXPECT_DOUBLE_EQ(get("AYH2O"), 0.0);
  EXPECT_DOUBLE_EQ(get("V"), 0.0);
}

// Pitzer model at 1 mol/kg NaCl: a_w = 0.9669 (Robinson and Stokes), so the vapour forms below
// 0.9669 x 3.1699 = 3.065 kPa.
TEST_F(ShippedVapour, PitzerModelIncludesBelowTheLoweredVapourPressure) {
  load("h2o-nacl-pitzer", 1.0, 3.00);
  EXPECT_NEAR(std::exp(get("AH2O") + get("LH2O")), 0.9669, 0.0005);
  EXPECT_EQ(check(), 1);
  load("h2o-nacl-pitzer", 1.0, 3.10);
  EXPECT_EQ(check(), 0);
}

// With the equation of state the water vapour's fugacity coefficient is below 1: where the model
// does not give the coefficient as a constant the vapour forms up to a slightly higher pressure,
// and "AYH2O" receives ln phi.
TEST_F(ShippedVapour, EquationOfStateCoefficientsRaiseTheThreshold) {
  load("h2o-nacl", 1.0, 3.1705);
  ASSERT_EQ(water_coefficient_not_constant(), 1);
  data::CENGIN.ISRKON = 1;
  EXPECT_EQ(check(), 1);
  EXPECT_LT(get("AYH2O"), 0.0);
  EXPECT_GT(get("AYH2O"), -0.01);
  load("h2o-nacl", 1.0, 3.20);
  ASSERT_EQ(water_coefficient_not_constant(), 1);
  data::CENGIN.ISRKON = 1;
  EXPECT_EQ(check(), 0);
}

// The shipped model gives its vapour the constant coefficient 0 (an ideal vapour): with the
// equation of state on, the check takes that constant, so the vapour forms below the ideal
// vapour pressure only (3.1699 kPa), and on inclusion "AYH2O" receives the model's 0.
TEST_F(ShippedVapour, ModelsConstantCoefficientHoldsWithTheEquationOfStateOn) {
  load("h2o-nacl", 1.0, 3.1705);
  data::CENGIN.ISRKON = 1;
  EXPECT_EQ(check(), 0);
  load("h2o-nacl", 1.0, 3.1690);
  data::CENGIN.ISRKON = 1;
  set("AYH2O", 9.0);
  EXPECT_EQ(check(), 1);
  EXPECT_DOUBLE_EQ(get("AYH2O"), 0.0);
}

// The first two checks of a solve use 1.00002, later ones 1.05 (SUMY = Psat / P here).
TEST_F(ShippedVapour, LaterChecksUseTheStricterThreshold) {
  const double p = 3.1699 / 1.02;
  for (int ncall : {0, 1, 2, 5}) {
    SCOPED_TRACE(ncall);
    load("h2o-nacl", 1.0, p);
    EXPECT_EQ(check(ncall), ncall > 1 ? 0 : 1);
  }
}

// With a second liquid and none present (rule B): 1.00005 on the first two checks, 1.1 later,
// and a sum above 50 includes whatever the status.
TEST_F(ShippedVapour, SecondLiquidModelThresholds) {
  struct Case {
    double ratio;
    int ncall, incl;
  } cases[] = {{1.08, 0, 1}, {1.08, 2, 0}, {1.00003, 0, 0}, {1.2, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    load("h2o-nacl", 1.0, 3.1699 / c.ratio);
    data::CUNTHM.MTWO = 1;
    EXPECT_EQ(check(c.ncall), c.incl);
  }
}

// Nothing to decide: no vapour species, the vapour switched off, or a vapour present. Nothing
// is written.
TEST_F(ShippedVapour, EarlyReturnsWriteNothing) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    load("h2o-nacl", 1.0, 1.0);
    set("YH2O", 0.5);
    if (k == 0) data::CSOL2A.NP = 0;
    if (k == 1) data::CENGIN.NOVA = 1;
    if (k == 2) set("V", 1e-3);
    EXPECT_EQ(check(), 0);
    EXPECT_DOUBLE_EQ(get("YH2O"), 0.5);
  }
}

// The initialisation solver's finding that no vapour forms does not decide for the converged
// liquid: at 1 kPa, far below the liquid's bubble pressure, the check calls for the vapour with
// that finding raised as without it. Before, the finding returned "no vapour" at once.
TEST_F(ShippedVapour, InitialisationsFindingOfNoVapourDoesNotDecide) {
  for (const int ivinit : {0, 1}) {
    SCOPED_TRACE(ivinit);
    load("h2o-nacl", 1.0, 1.0);
    data::CENGIN.IVINIT = ivinit;
    EXPECT_EQ(check(), 1);
  }
}

// Pure water at fixed T and P: the saturation test alone decides, by the model's own K of
// water's vapour reaction and its vapour's constant coefficient (the model's bubble pressure
// 3.16923 kPa at 25 C, function 2), and writes no starting values. With the pressure computed
// the full analysis decides and writes them. Before, a vapour-pressure correlation decided
// (3.143 kPa): 3.1660 kPa, 1e-3 below the model's bubble pressure, stood as liquid.
TEST_F(ShippedVapour, PureWaterIsDecidedByTheSaturationTest) {
  struct Case {
    double kpa;
    int incl;
  } cases[] = {{3.10, 1}, {3.16923 * (1.0 - 1e-3), 1}, {3.16923 * (1.0 + 1e-3), 0}, {3.30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kpa);
    load("h2o-nacl", 0.0, c.kpa);
    data::CSOL3E.VALI(2) = 0.0;
    set("YH2O", 0.5);
    EXPECT_EQ(check(), c.incl);
    EXPECT_DOUBLE_EQ(get("YH2O"), 0.5);
  }
  load("h2o-nacl", 0.0, 3.10);
  data::CSOL3E.VALI(2) = 0.0;
  data::CSOL3L.KV(5, data::CSETUP.NPTPTR) = 1;
  set("YH2O", 0.5);
  EXPECT_EQ(check(), 1);
  EXPECT_DOUBLE_EQ(get("YH2O"), 1.0);
}

TEST_F(ShippedVapour, TraceWithThePrintSwitchOn) {
  load("h2o-nacl", 1.0, 3.0);
  vaptest::MessageLines out;
  data::CSERVS.ITRACE = 4;
  EXPECT_EQ(check(), 1);
  EXPECT_TRUE(out.has(" -----------  VAPOR INCLUSION ANALYSIS ---------"));
  EXPECT_TRUE(out.has("SUMY="));
  EXPECT_TRUE(out.has(" ***VAPOR SHOULD BE INCLUDED *** sumy="));
  data::CSERVS.ITRACE = 3;
  out.lines().clear();
  check();
  EXPECT_TRUE(out.lines().empty());
}

// The water saturation test on either side of the model's bubble pressure (function 2 on pure
// water: 0.0312779, 1.001080, 15.28630 and 84.56805 atm at 25, 100, 200 and 300 C on both
// models), 1e-3 of it away: vapour (2) below, liquid (1) above. Before, the vapour-pressure
// correlation decided: liquid at 0.999 times the bubble pressure at 25, 100 and 300 C, vapour
// at 1.001 times it at 200 C.
TEST_F(ShippedVapour, WaterSaturationTable) {
  struct Case {
    const char* model;
    double T, bubble;
  } cases[] = {{"h2o-nacl", 298.15, 0.0312779},       {"h2o-nacl", 373.15, 1.001080},
               {"h2o-nacl", 473.15, 15.28630},        {"h2o-nacl", 573.15, 84.56805},
               {"h2o-nacl-pitzer", 298.15, 0.0312779}, {"h2o-nacl-pitzer", 373.15, 1.001080},
               {"h2o-nacl-pitzer", 473.15, 15.28630},  {"h2o-nacl-pitzer", 573.15, 84.56805}};
  for (const Case& c : cases) {
    for (const double ratio : {1.0 - 1e-3, 1.0 + 1e-3}) {
      SCOPED_TRACE(std::string(c.model) + " at " + std::to_string(c.T) + " K, " + std::to_string(ratio) +
                   " times the bubble pressure");
      load(c.model, 0.0, 1.0);
      data::CSOL3E.VALI(2) = 0.0;
      int flag = -1;
      elec::WATSAT(ratio * c.bubble, c.T, flag, 1);
      EXPECT_EQ(flag, ratio < 1.0 ? 2 : 1);
    }
  }
  // No decision: salt in the feed, T computed (key table or free marks), no vapour species.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    load("h2o-nacl", 0.0, 1.0);
    data::CSOL3E.VALI(2) = 0.0;
    int mode = 1;
    if (k == 0) data::CSOL3E.VALI(2) = 1e-6;
    if (k == 1) data::CSOL3L.KV(5, data::CSETUP.NTPTR) = 1;
    if (k == 2) {
      mode = 0;
      data::CSOL3H.NFREE(data::CSETUP.NPTPTR) = 1;
    }
    if (k == 3) data::CSOL2A.NP = 0;
    int flag = -1;
    elec::WATSAT(0.001, 298.15, flag, mode);
    EXPECT_EQ(flag, 0);
  }
}

// A model whose water vapour reaction is named otherwise ("KNONE"): the reaction is found by its
// species (H2OVAP alone on the left, H2O alone on the right) and the model's own K decides, with
// its bubble pressures 0.031278 atm at 25 C and 1.00108 atm at 100 C; the vapour-pressure
// correlation (0.031020 and 0.99993 atm) called 0.0311 and 1.0009 atm liquid. Once the reaction
// no longer has that form (water twice on the right) the model has no water equilibrium to
// judge by: no decision. (Solved through the engine's entry points in
// linked/road_water_saturation_test.cpp.)
TEST_F(ShippedVapour, WaterSaturationByTheModelsReactionWhateverItsName) {
  struct Case {
    double T, P;
    int flag;
  } cases[] = {{298.15, 0.0309, 2}, {298.15, 0.0311, 2}, {298.15, 0.0313, 1},
               {373.15, 0.9989, 2}, {373.15, 1.0009, 2}, {373.15, 1.0012, 1}};
  for (const bool reshaped : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.T) + " K, " + std::to_string(c.P) + " atm" + (reshaped ? ", reshaped" : ""));
      load("h2o-nacl", 0.0, 1.0);
      data::CSOL3E.VALI(2) = 0.0;
      int renamed = 0;
      for (int k = 1; k <= data::CSOL2A.NK; ++k) {
        if (data::CSOL2J.AKNAME(k).trimmed() != "KH2OVAP") continue;
        data::CSOL2J.AKNAME(k) = "KNONE";
        for (int j = 1; j <= 10 && reshaped; ++j)
          if (data::CSOL2C.NREACT(j, k) == 1) data::CSOL2C.CREACT(j, k) = 2.0;
        ++renamed;
      }
      ASSERT_EQ(renamed, 1);
      int flag = -1;
      elec::WATSAT(c.P, c.T, flag, 1);
      EXPECT_EQ(flag, reshaped ? 0 : c.flag);
    }
  }
}

}  // namespace

namespace {

// A root whose fugacity coefficients have no logarithm (0 here): the status reports the failure,
// so the near-1 thresholds do not include, and no non-finite value reaches the variables; a sum
// above 50 under the second-liquid rule still includes and writes finite starting values.
TEST_F(ShippedVapour, FailedRootThroughNakazDoubleWritesNoNonFiniteValue) {
  load("h2o-nacl", 1.0, 3.0);
  ASSERT_EQ(water_coefficient_not_constant(), 1);
  data::CENGIN.VAPMOD = 3.0;
  EXPECT_EQ(check(), 0);
  load("h2o-nacl", 1.0, 0.05);
  ASSERT_EQ(water_coefficient_not_constant(), 1);
  data::CENGIN.VAPMOD = 3.0;
  data::CUNTHM.MTWO = 1;
  set("AYH2O", 7.0);
  EXPECT_EQ(check(), 1);
  EXPECT_TRUE(std::isfinite(get("AYH2O")));
  EXPECT_DOUBLE_EQ(get("AYH2O"), 0.0);
  EXPECT_DOUBLE_EQ(get("YH2O"), 1.0);
}

}  // namespace

namespace {

// Pure water on the ideal salt model with its water vapour coefficient left to the engine's
// vapour model, the cubic equation switched on: the saturation test judges it by the vapour
// model the vapour check takes for the same switch. At 100 C the vapour function of switch 2
// (the association model, without association data here: an ideal vapour) bubbles at the
// model's 1.00108 atm, the cubic equation (switch 4; steam's coefficient below 1) between
// 1.005 and 1.02 atm. Taken under switch 2 as well, the cubic equation called water at 1.005
// atm vapour where the check's own vapour holds it liquid. The vapour mole fractions the
// vapour function reads are set for the test and restored.
TEST_F(ShippedVapour, WaterSaturationByTheChecksVapourModel) {
  struct Case {
    double model, p;
    int flag;
  } cases[] = {{2.0, 0.999, 2}, {2.0, 1.005, 1}, {4.0, 1.005, 2}, {4.0, 1.02, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("switch " + std::to_string(c.model) + " at " + std::to_string(c.p) + " atm");
    load("h2o-nacl", 0.0, 1.0);
    data::CSOL3E.VALI(2) = 0.0;
    ASSERT_EQ(water_coefficient_not_constant(), 1);
    data::CENGIN.VAPMOD = c.model;
    data::CENGIN.ISRKON = 1;
    set("YH2O", 0.25);
    int flag = -1;
    elec::WATSAT(c.p, 373.15, flag, 1);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(get("YH2O"), 0.25);
    EXPECT_EQ(data::CSETUP.VELIM, 1.0);
  }
}

}  // namespace
