// The aqueous check of an all-vapour feed (PHASE4) as the phase-amount estimator runs it: only
// in a model with the variable "AQINCL". The fixture is the water + n-butane model (two
// vapour species) written by the model writer, with and without that variable.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "doubles.hpp"
#include "eos/eos.hpp"
#include "initial/initial.hpp"
#include "modelfile/fixture.hpp"
#include "services/streams.hpp"
#include "setup/line_capture.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace initial_phase4_aqincl_test {

using capture::starting;

class Phase4Aqincl : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  // Water and n-butane fed at 25 C and PATM, the vapour amount free, the trace at level 5;
  // SRK: the cubic equation of state switched on from the critical data (else ideal vapour).
  void load(bool aqincl, bool srk, double water, double butane, double patm, bool kh2ovap = true) {
    using namespace data;
    tools::ChemModel m = tools::water_free_butane(tools::load_published(ELEC_SHARED_DATA_DIR));
    m.name = "h2o-butane-aq";
    tools::ModelSpec spec = tools::build_model(m);
    if (!kh2ovap)
      for (tools::Reaction& r : spec.reactions)
        if (r.name == "KH2OVAP") r.name = "KH2OVAQ";
    if (aqincl) {
      spec.equations.variables.push_back("AQINCL");
      spec.equations.kv.push_back({2, 0});
    }
    fixture::allocate_engine_storage();
    ASSERT_EQ(fixture::read_spec(dir, spec), 0);
    CTRA2A.IFLASH = 0;
    elec::LAP6();
    ASSERT_EQ(CSOL2A.NP, 2);
    CSOL3E.VALI(1) = water;
    CSOL3E.VALI(2) = butane;
    elec::LAP17();
    ASSERT_EQ(CTRA2A.NIVT(23) > 0, aqincl);
    elec::LAP1();
    elec::LAP2();
    CUNTHM.KREFRESH = 1;
    elec::QOKCALC(CSOL2A.NK, 298.15, patm);
    elec::INTER1(298.15);
    elec::LAP11();
    for (int r = 1; r <= CSOL2A.NK; ++r) CSOL3F.ACV(r) = 1.0;
    if (srk) {
      int ierr = 0;
      elec::EQPSET3(ierr);
      ASSERT_EQ(ierr, 0);
    }
    CSERVS.IPROUE = 1;
    CSERVS.ITRACE = 5;
    CTRA2K.LINBUF.reset();
    CTRA2K.LINBUF.allocate(10);
    capture::start();
    doubles::initslv_calls = 0;
    doubles::initslv_status = 0;
  }
};

// Water 0.9 and n-butane 0.1 at 0.0025 atm and 25 C: water's K (P_sat/P, 12.5) puts the feed
// all vapour. Only the model with "AQINCL" runs the aqueous check. With an ideal vapour its
// water-activity figure is the feed's relative humidity, 0.9 x 0.0025 atm / P_sat(KH2OVAP), far
// below 0.8: no aqueous phase is tried. The liquid-like root of the cubic equation of state
// gives water in a butane-rich liquid a figure above 0.8: an aqueous phase is tried with 5 % of
// the water and 95 % of the butane as its first amounts.
TEST_F(Phase4Aqincl, AllVapourFeedIsCheckedForAnAqueousPhaseOnlyWithTheVariable) {
  struct Case {
    bool aqincl, srk;
    int iaqtry;  // -1: no check
  };
  for (const Case c : {Case{true, false, 0}, Case{true, true, 1}, Case{false, true, -1}}) {
    SCOPED_TRACE(std::to_string(c.aqincl) + " " + std::to_string(c.srk));
    load(c.aqincl, c.srk, 0.9, 0.1, 0.0025);
    double patm = 0.0025, tk = 298.15, resid = -1.0;
    elec::UPPER(patm, tk, resid);
    EXPECT_EQ(data::CENGIN.IPHFSE, 3);  // the split: all vapour
    EXPECT_EQ(starting("   PHASE4 - NXY=  2   TC=     25.0000   PATM=      0.0025  FRAC=1.00000"), c.iaqtry >= 0 ? 1 : 0);
    if (c.iaqtry < 0) {
      EXPECT_EQ(data::CSOL3K.VINSUB(1), 0.0);
      EXPECT_EQ(data::CSOL3K.VINSUB(2), 0.0);
    } else {
      EXPECT_EQ(starting("     IAQTRY=" + base::fmt_I(c.iaqtry, 4)), 1);
      EXPECT_EQ(data::CSOL3K.VINSUB(1), c.iaqtry == 1 ? 0.05 * 0.9 : 0.0);
      EXPECT_EQ(data::CSOL3K.VINSUB(2), c.iaqtry == 1 ? 0.95 * 0.1 : 0.0);
    }
    if (!c.srk) {
      const double psat = std::exp(-data::CSOL2B.AKV(data::CSETUP.IRKH2O));
      EXPECT_NEAR(psat, 0.03128, 0.003 * 0.03128);
      EXPECT_EQ(starting("      AH2OC=" + base::fmt_E(0.9 * 0.0025 / psat, 14, 5, 1)), 1);
    }
    TearDown();
  }
}

// A model whose water vapour-pressure reaction is not named "KH2OVAP": the split before the
// aqueous check has no K of water's either. A feed mostly of water (0.9) then comes out with a
// liquid and the check is not reached; a feed of little water (0.05, n-butane deciding) comes out
// all vapour, and the check runs without water's K: it tries no aqueous phase (rather than
// compare the water fugacity with a vapour pressure of 1 atm from a log K of 0).
TEST_F(Phase4Aqincl, WithoutTheWaterVapourPressureReactionOnlyLittleWaterReachesTheCheck) {
  struct Case {
    double water;
    int split;  // IPHFSE: 1 a liquid, 3 all vapour
    int checks;
  };
  for (const Case c : {Case{0.9, 1, 0}, Case{0.05, 3, 1}}) {
    SCOPED_TRACE(c.water);
    load(true, true, c.water, 1.0 - c.water, 0.0025, false);
    ASSERT_EQ(data::CSETUP.IRKH2O, 0);
    double patm = 0.0025, tk = 298.15, resid = -1.0;
    elec::UPPER(patm, tk, resid);
    EXPECT_EQ(data::CENGIN.IPHFSE, c.split);
    EXPECT_EQ(starting("   PHASE4"), c.checks);
    EXPECT_EQ(starting("   AQUEOUS CHECK"), 0);
    EXPECT_EQ(starting("     IAQTRY=   0"), c.checks);
    EXPECT_EQ(data::CSOL3K.VINSUB(1), 0.0);
    TearDown();
  }
}

// The same all-vapour feed with the second-liquid equations on, through the scripted flash: the
// aqueous check finds no aqueous phase, the flash then gives a vapour and no liquid. The feed is
// all vapour: the estimator takes the all-vapour enthalpy (0 here, at the reference temperature)
// and goes on to its initialisation solver; the second-liquid search's non-aqueous finish (aqueous phase dropped, no solver call)
// is not for this case.
TEST_F(Phase4Aqincl, AllVapourFeedWithoutLiquidTakesTheAllVapourEnthalpyThroughPhase1Double) {
  load(true, false, 0.9, 0.1, 0.0025);
  data::CUNTHM.MTWO = 1;
  doubles::phase1_result = {{0.9, 0.1}, {0.0, 0.0}, 1.0, 0.0, 1, 0, 0};  // vapour, no liquid
  data::CENGIN.INOAQ = 0;
  double patm = 0.0025, tk = 298.15, resid = -1.0;
  elec::UPPER(patm, tk, resid);
  EXPECT_EQ(starting("     IAQTRY=" + base::fmt_I(0, 4)), 1);
  EXPECT_EQ(data::CENGIN.INOAQ, 0);
  EXPECT_EQ(data::CENGIN.ORGOFF, 1.0);
  EXPECT_EQ(doubles::initslv_calls, 1);
  doubles::phase1_result = {};
}

}  // namespace initial_phase4_aqincl_test
