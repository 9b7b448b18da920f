// The initial values of a solve (TRALAP) on the shipped water + sodium chloride model, with the
// phase-amount estimator replaced by a double that returns a hand-computed equilibrium state
// (water amount and solute molalities): the loading turns it back into the state's log mole
// fractions, liquid amount, ionic strength and pH; the fixed/free marks follow the calculation
// type; and the early exits of the estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/format.hpp"
#include "data/allocation.hpp"
#include "base/runtime.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "setup/estimate_doubles.hpp"
#include "setup/line_capture.hpp"
#include "setup/setup.hpp"
#include "tools/hand_states.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

constexpr double kWater = 55.508250191225926;

class Tralap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    CSOL127.MSESW = 0;
    CSERVS.ICMODE = 8;
    CENGIN.NALSLD = -1;  // every solid excluded by the caller
    doubles::reset();
  }
  void TearDown() override {
    doubles::reset();
    data::fresh_state();
  }
  static int sp(const std::string& n) { return elec::LOOKUPVNAME(n); }
  static int var(const std::string& n) { return shipped::var(n); }
  static double start(const std::string& n) { return CSOL3E.XVARINI(var(n)); }

  // Loads the hand state's inflows into the case and installs an estimator that returns its
  // water amount and molalities.
  void case_from(const std::map<std::string, double>& st, double patm, int iflash) {
    CTRA2A.TEMK = st.at("T");
    CTRA2A.PATM = patm;
    CTRA2A.IFLASH = iflash;
    CSOL3E.VALI(elec::LOOKUPSPNAME("H2OIN")) = st.at("H2OIN");
    CSOL3E.VALI(elec::LOOKUPSPNAME("NACLIN")) = st.at("NACLIN");
    CSETUP.VAPOR = st.at("V");
    doubles::upper = [st](double&, double&, double&) {
      auto& b = CSOL3E.BSTVAL;
      const double xw = std::exp(st.at("LH2O"));
      b(1) = st.at("LIQMOL") * xw;
      for (const char* s : {"HION", "OHION", "NAION", "CLION", "NACLAQ"})
        b(elec::LOOKUPVNAME(s)) = std::exp(st.at(std::string("L") + s)) / xw * kWater;
      b(2) = 1.0;
      CSOL3E.YVAL(1) = 1.0;
    };
  }
};

TEST_F(Tralap, LoadsTheHandStateAtEveryStartPressureThroughUpperDouble) {
  for (const double molality : {0.0, 1.0}) {
    const auto st = molality > 0.0 ? evaltest::hand_state_nacl_1molal() : evaltest::hand_state_pure_water();
    for (const double p : {1.0, 24.0, 100.0}) {
      SCOPED_TRACE("m " + std::to_string(molality) + ", P " + std::to_string(p));
      SetUp();
      case_from(st, p, 1);
      int nztab = -1;
      elec::TRALAP(nztab);
      EXPECT_EQ(CENGIN.NERR, 0);
      EXPECT_EQ(doubles::upper_calls, 1);
      EXPECT_EQ(nztab, 0);  // no "Z" in the model
      for (const std::string n : {"LH2O", "LHION", "LOHION", "LNAION", "LCLION", "LNACLAQ"}) {
        // Without salt the set-up finds no sodium: the salt species cannot exist and start at
        // the log floor (the hand state's ion pair sits far below it).
        const double want = molality == 0.0 && n == "LNACLAQ" ? -300.0 : st.at(n);
        EXPECT_NEAR(start(n), want, 1e-12 * std::max(1.0, std::abs(want))) << n;
      }
      EXPECT_NEAR(start("LIQMOL"), st.at("LIQMOL"), 1e-12 * st.at("LIQMOL"));
      EXPECT_NEAR(start("I"), std::max(st.at("I"), 1.01e-6), 1e-12);
      // pH from the estimate's hydrogen-ion molality.
      const double m_h = std::exp(st.at("LHION") - st.at("LH2O")) * kWater;
      EXPECT_NEAR(start("PH"), -std::log(m_h) / 2.302585, 1e-12);
      EXPECT_NEAR(start("LYH2O"), 0.0, 1e-15);
      // "V" held at the target, "PT" computed from the given pressure, "T" held.
      EXPECT_EQ(start("V"), st.at("V"));
      EXPECT_EQ(CSOL3L.KV(5, var("V")), 2);
      EXPECT_EQ(CSOL3L.KV(5, var("PT")), 1);
      EXPECT_EQ(start("PT"), p);
      EXPECT_EQ(CSOL3L.KV(5, var("T")), 2);
      EXPECT_EQ(start("T"), st.at("T"));
      // The inflows go into their variables.
      EXPECT_EQ(start("H2OIN"), st.at("H2OIN"));
      EXPECT_EQ(start("NACLIN"), st.at("NACLIN"));
      TearDown();
    }
  }
}

TEST_F(Tralap, TemperatureAndPressureGivenFreeTheVapourThroughUpperDouble) {
  const auto st = evaltest::hand_state_nacl_1molal();
  case_from(st, 2.0, 0);
  int nztab = 0;
  elec::TRALAP(nztab);
  EXPECT_EQ(CSOL3L.KV(5, var("V")), 1);
  EXPECT_EQ(CSOL3L.KV(5, var("PT")), 2);
  EXPECT_EQ(start("PT"), 2.0);
  // The output marks: unknowns and every species amount variable.
  EXPECT_EQ(CENGIN.IOUTMK(var("V")), 1);
  EXPECT_EQ(CENGIN.IOUTMK(var("LNACLAQ")), 1);
  EXPECT_EQ(CENGIN.IOUTMK(var("T")), 0);
}

TEST_F(Tralap, PureWaterIsASingleAqueousSpeciesCaseThroughUpperDouble) {
  const auto st = evaltest::hand_state_pure_water();
  case_from(st, 1.0, 0);
  CSOL3E.VALI(2) = 0.0;
  int nztab = 0;
  elec::TRALAP(nztab);
  EXPECT_EQ(CENGIN.ISNGAQ, 1);
  EXPECT_EQ(CSETUP.VELIM, 1.0);  // temperature and pressure given: the vapour stays out
  EXPECT_EQ(CENGIN.NPHLIM, 1);
  // The salt species cannot exist: held at the log floor and marked for the solver.
  EXPECT_EQ(start("LNAION"), -300.0);
  EXPECT_EQ(CENGIN.IXCLMK(var("LNAION")), 1);
  EXPECT_EQ(CENGIN.IXCLMK(var("LHION")), 0);
}

TEST_F(Tralap, EstimatorAbortEndsTheCallWithoutLoadingThroughUpperDouble) {
  const auto st = evaltest::hand_state_nacl_1molal();
  case_from(st, 1.0, 1);
  doubles::upper = [](double&, double&, double&) { CENGIN.NERR = 54; };
  CSOL3E.XVARINI(var("LIQMOL")) = 123.0;
  int nztab = 0;
  elec::TRALAP(nztab);
  EXPECT_EQ(CENGIN.NERR, 54);
  EXPECT_EQ(start("LIQMOL"), 123.0);
}

TEST_F(Tralap, LargeBalanceResidualRepeatsTheFirstPassOnceThroughUpperDouble) {
  const auto st = evaltest::hand_state_nacl_1molal();
  case_from(st, 1.0, 0);
  auto fill = doubles::upper;
  doubles::upper = [fill](double& P, double& T, double& B) {
    fill(P, T, B);
    B = 60.0;
  };
  int nztab = 0;
  elec::TRALAP(nztab);
  EXPECT_EQ(doubles::upper_calls, 2);
  // Status 3 of the last vapour evaluation ends such a repeat at once.
  SetUp();
  case_from(st, 1.0, 0);
  fill = doubles::upper;
  doubles::upper = [fill](double& P, double& T, double& B) {
    fill(P, T, B);
    B = 60.0;
    CENGIN.UPSTAT = 3;
  };
  elec::TRALAP(nztab);
  EXPECT_EQ(doubles::upper_calls, 1);
}

TEST_F(Tralap, GivenSpeciesAmountWithoutPositiveValueHeldAtTheLogFloorThroughUpperDouble) {
  const auto st = evaltest::hand_state_nacl_1molal();
  case_from(st, 1.0, 0);
  CTRA2A.IVOLUM = 7;
  CTRA2A.NFIXVA = sp("NACLAQ");
  CTRA2A.FIXVAR = 0.0;
  int nztab = 0;
  elec::TRALAP(nztab);
  EXPECT_EQ(CSOL3H.NFIX(var("LNACLAQ")), 1);
  EXPECT_EQ(start("LNACLAQ"), -300.0);
  EXPECT_EQ(CSOL3H.FIXVAL(var("LNACLAQ")), -300.0);
  SetUp();
  case_from(st, 1.0, 0);
  CTRA2A.IVOLUM = 7;
  CTRA2A.NFIXVA = sp("NACLAQ");
  CTRA2A.FIXVAR = 0.25;
  elec::TRALAP(nztab);
  EXPECT_DOUBLE_EQ(start("LNACLAQ"), std::log(0.25));
}

TEST_F(Tralap, ModelWithoutHydrogenIonKeepsThePhStartThroughUpperDouble) {
  const auto st = evaltest::hand_state_nacl_1molal();
  case_from(st, 1.0, 1);
  auto fill = doubles::upper;
  doubles::upper = [fill](double& P, double& T, double& B) {
    fill(P, T, B);
    CSOL2E.NHION = 0;  // as for a model without hydrogen ion
  };
  int nztab = 0;
  elec::TRALAP(nztab);
  EXPECT_EQ(start("PH"), 7.0);
  EXPECT_NEAR(start("LNAION"), st.at("LNAION"), 1e-12);
}

TEST_F(Tralap, StopInsideTheEstimatorLeavesNoWorkVectorBehindThroughStoppingDouble) {
  // The mixed-solvent estimator's double stops the run inside the estimate; the call's work
  // vectors are released on the way out (the leak checker of the checking build sees any that
  // is not).
  const auto st = evaltest::hand_state_nacl_1molal();
  case_from(st, 1.0, 0);
  CSOL127.MSESW = 1;
  int nztab = 0;
  EXPECT_THROW(elec::TRALAP(nztab), base::FatalStop);
}

// pH and ionic strength as the loading computes them from the estimate's molalities: 1 molal
// hydrogen ion starts at pH 0; a liquid without ions at I = 1.01e-6; without an aqueous phase
// both start at 0.
TEST_F(Tralap, PhAndIonicStrengthOfTheWorkedCasesThroughUpperDouble) {
  struct Case {
    const char* what;
    bool one_molal_h, no_ions, no_aqueous;
    double ph, ionic;
  };
  const Case cases[] = {
      {"1 molal hydrogen ion", true, false, false, 0.0, -1.0},
      {"no ions", false, true, false, -1.0, 1.01e-6},
      {"no aqueous phase", false, false, true, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const auto st = evaltest::hand_state_nacl_1molal();
    case_from(st, 1.0, 1);
    auto fill = doubles::upper;
    doubles::upper = [fill, c](double& P, double& T, double& B) {
      fill(P, T, B);
      auto& b = CSOL3E.BSTVAL;
      if (c.one_molal_h) b(elec::LOOKUPVNAME("HION")) = 1.0;  // the estimate's molality
      if (c.no_ions)
        for (const char* s : {"HION", "OHION", "NAION", "CLION"}) b(elec::LOOKUPVNAME(s)) = 0.0;
      if (c.no_aqueous) CENGIN.NOAQ = 1;
    };
    int nztab = 0;
    elec::TRALAP(nztab);
    if (c.ph >= 0.0) EXPECT_NEAR(start("PH"), c.ph, 1e-12);
    if (c.ionic >= 0.0) EXPECT_EQ(start("I"), c.ionic);
    TearDown();
  }
}

// Calculation types 7 and 8 hold the liquid amount at its target, but never below 1e-10 of the
// inflow: a target of 1e-12 with 1 mol of inflow starts "LIQMOL" at 1e-10.
TEST_F(Tralap, FixedLiquidAmountStartsNoLowerThan1e10OfTheInflowThroughUpperDouble) {
  for (const int flash : {7, 8}) {
    SCOPED_TRACE(flash);
    SetUp();
    case_from(evaltest::hand_state_nacl_1molal(), 1.0, flash);
    CSOL3E.VALI(elec::LOOKUPSPNAME("H2OIN")) = 0.75;
    CSOL3E.VALI(elec::LOOKUPSPNAME("NACLIN")) = 0.25;
    CENGIN.LIQTGT = 1e-12;
    int nztab = 0;
    elec::TRALAP(nztab);
    EXPECT_EQ(CSOL3L.KV(5, var("LIQMOL")), 2);
    EXPECT_NEAR(start("LIQMOL"), 1e-10, 1e-24);
    TearDown();
  }
}

// A fixed liquid amount whose first estimate finds no aqueous phase, while water makes half of
// the inflow, is estimated once more near the dew point: type 8 (temperature computed) at 1 atm
// from 348.82 K, type 7 (pressure computed) at 350 K from 0.8641 atm; there is no third pass.
TEST_F(Tralap, DewReestimateOfAFixedLiquidAmountThroughUpperDouble) {
  struct Case {
    int flash;
    double temk, patm, t2, p2;
  };
  for (const Case c : {Case{8, 320.0, 1.0, 348.82, 1.0}, Case{7, 350.0, 1.0, 350.0, 0.8641}}) {
    SCOPED_TRACE(c.flash);
    SetUp();
    case_from(evaltest::hand_state_nacl_1molal(), c.patm, c.flash);
    CTRA2A.TEMK = c.temk;
    CSOL3E.VALI(elec::LOOKUPSPNAME("H2OIN")) = 1.0;
    CSOL3E.VALI(elec::LOOKUPSPNAME("NACLIN")) = 1.0;
    CENGIN.LIQTGT = 0.5;
    auto fill = doubles::upper;
    std::vector<std::pair<double, double>> calls;
    doubles::upper = [fill, &calls](double& P, double& T, double& B) {
      calls.emplace_back(P, T);
      fill(P, T, B);
      CENGIN.NOAQ = 1;  // every estimate finds no aqueous phase
    };
    int nztab = 0;
    elec::TRALAP(nztab);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].second, c.temk);
    EXPECT_NEAR(calls[1].second, c.t2, 0.005);
    EXPECT_NEAR(calls[1].first, c.p2, 5e-5);
    TearDown();
  }
}

// The case values of a model that names "M" (the row count of its first interaction-pair table)
// and "QTFR" (the heat transferred to the case): "M" starts at the count the model file gives,
// "QTFR" and the enthalpy carry the point's stored heat. The shipped model has neither
// variable; two of its unused ones take the names.
TEST_F(Tralap, PairTableRowsAndTransferredHeatStartTheirVariablesHandSetThroughUpperDouble) {
  CSOL3B.NAMEV(var("SSE5")) = "M";
  CSOL3B.NAMEV(var("SSE6")) = "QTFR";
  elec::INITIALIZENAMEV();
  modelfile::control_block().item[10] = 3;
  case_from(evaltest::hand_state_nacl_1molal(), 1.0, 0);
  CTRA2A.FENXVL = 2.0;
  CTRA2A.FENYVL = 5.0;
  CTRA2A.FRACVL = 1.0;
  CENGIN.QTFRSV = -1.5;
  int nztab = 0;
  elec::TRALAP(nztab);
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_EQ(start("M"), 3.0);
  EXPECT_EQ(start("QTFR"), -1.5);
  EXPECT_EQ(start("ENTHALPY"), 5.0 + 2.0 - 1.5);
}

// With the trace level at 5 and the message file on, the set-up lists its stages: the call
// start with the inflows, the materials present and the species marks, the estimate pass, the
// estimator's return, the passes' end, the species of each equation and the material check
// of the estimate. The level-4 tables stay out at level 3, and nothing is written at level 0.
TEST_F(Tralap, TraceTablesFollowTheTraceLevelHandSetThroughUpperDouble) {
  const auto st = evaltest::hand_state_nacl_1molal();
  const std::string level3[] = {"   IN TRALAP,  IFLASH=  1  TABS=  298.1500  PT=   1.00000",
                                "                INLET             VALI",
                                "             NACLIN          " + base::fmt_E(st.at("NACLIN"), 15, 6, 1),
                                "   NINIT =  0  --  ALGORITHMIC INIT"};
  const std::string level4[] = {"  -------- IN TRALAP, INITIALIZATION ITERATION LOOP   1",
                                "   IN TRALAP, RETURN FROM UPPER, BRES=  0.0000E+00  BSTVAL:",
                                "  -------- IN TRALAP, AFTER    1 INITIALIZATION LOOPS - FINAL PPTVAL",
                                "  IN QOSETO",
                                "   IN LAP22  BSTVAL:",
                                "   REVISED"};
  const std::string level5[] = {"   IN TRALAP, MOLECULAR UNITS PRESENT:", "   IN TRALAP, IELIM:   1   1   1"};
  for (const int level : {0, 3, 5}) {
    SCOPED_TRACE(level);
    SetUp();
    case_from(st, 1.0, 1);
    CTRA2A.TEMK = 298.15;
    CSERVS.ITRACE = level;
    CSERVS.IPROUE = 1;
    CSERVS.IOUEUN = 16;
    capture::start();
    int nztab = 0;
    elec::TRALAP(nztab);
    const std::string all = capture::text();
    for (const auto& l : level3) EXPECT_EQ(all.find(l) != std::string::npos, level >= 3) << l << "\n" << all;
    for (const auto& l : level4) EXPECT_EQ(all.find(l) != std::string::npos, level >= 4) << l << "\n" << all;
    for (const auto& l : level5) EXPECT_EQ(all.find(l) != std::string::npos, level >= 5) << l << "\n" << all;
    TearDown();
  }
}

}  // namespace
