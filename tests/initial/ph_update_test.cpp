// pH updates of the initialisation solver: the search over the adjusted inflow as a table of
// its steps, and end to end on water with hydrochloric acid (a writer-built model): a pH
// target reached by an adjusting stream and by a fixed pH variable.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "doubles.hpp"
#include "initial/initial.hpp"
#include "initial/initres_impl.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace initial_ph_update_test {

using elec::initres::PhSearch;
using elec::initres::ph_step;

TEST(PhSearchSteps, FirstUpdatePerturbsByTheShareOfTheEntryTotal) {
  struct Case {
    double target, ph;
    bool converged;
    const char* what;
  };
  const Case cases[] = {
      {3.0, 7.0, false, "far off"},
      {7.02, 7.0, false, "off by 0.02"},
      {7.009, 7.0, true, "within 0.01: nothing to move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhSearch s;
    s.sum0 = 50.0;
    double v = 0.1;
    EXPECT_EQ(ph_step(s, c.target, c.ph, v, false), c.converged);
    EXPECT_NEAR(v, c.converged ? 0.1 : 0.1 + 2e-4 * 50.0, 1e-15);
  }
  // The fixed-pH-variable search perturbs by 2e-4 held in single precision.
  PhSearch s;
  s.sum0 = 1.0;
  s.first = static_cast<double>(2e-4f);
  double v = 0.0;
  EXPECT_FALSE(ph_step(s, 3.0, 7.0, v, false));
  EXPECT_EQ(v, 0.00019999999494757503);
}

TEST(PhSearchSteps, StepsUpUntilBracketedThenSecantOrMean) {
  PhSearch s;
  s.sum0 = 100.0;
  double v = 0.0;
  // pH falls with the inflow (an acid): 7 at 0, 6 at 0.02.
  ASSERT_FALSE(ph_step(s, 3.0, 7.0, v, false));
  EXPECT_NEAR(v, 0.02, 1e-15);
  ASSERT_FALSE(ph_step(s, 5.0, 6.0, v, false));
  // Slope -50 per mol; the step |(5 - 6) 1.1 / -50| = 0.022 lies between 0.02 (2e-4 SUM0) and
  // 0.5 (0.005 SUM0): kept. More acid moves the pH towards 5: 0.02 is a lower bound.
  EXPECT_NEAR(s.slope, -50.0, 1e-9);
  EXPECT_NEAR(s.step, 0.022, 1e-12);
  EXPECT_TRUE(s.lo_set);
  EXPECT_FALSE(s.hi_set);
  EXPECT_NEAR(v, 0.042, 1e-12);
  // Overshot to pH 4.5 at 0.042: an upper bound; the damped secant lies inside the bounds.
  ASSERT_FALSE(ph_step(s, 5.0, 4.5, v, false));
  EXPECT_NEAR(s.hi, 0.042, 1e-15);
  const double slope = (4.5 - 6.0) / 0.022;
  EXPECT_NEAR(v, 0.042 - (4.5 - 5.0) * 0.85 / slope, 1e-12);
  // A secant outside the bounds is replaced by their mean.
  PhSearch m = s;
  m.slope = 0.0;
  double w = 0.03;
  m.v0 = 0.042;
  m.ph0 = 4.5;
  // pH 4 at 0.03: the slope from 0.042 turns positive and the secant points past 0.042.
  ASSERT_FALSE(ph_step(m, 5.0, 4.0, w, false));
  EXPECT_NEAR(w, 0.5 * (0.03 + 0.042), 1e-12);
  // Within 1e-4 of the target: converged.
  EXPECT_TRUE(ph_step(s, 5.0, 5.00005, v, false));
}

TEST(PhSearchSteps, StepFloorCeilingAndCountLimit) {
  struct Case {
    double dph, expect_step;
    const char* what;
  };
  // Second update at pH 6 after the first move of 0.02 (SUM0 100): slope -50.
  const Case cases[] = {
      {0.2, 0.1, "small error: the step below 2e-4 SUM0 becomes 0.001 SUM0"},
      {100.0, 0.5, "large error: at most 0.005 SUM0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhSearch s;
    s.sum0 = 100.0;
    double v = 0.0;
    ph_step(s, 3.0, 7.0, v, false);
    ph_step(s, 6.0 - c.dph, 6.0, v, false);
    EXPECT_NEAR(s.step, c.expect_step, 1e-12);
  }
  // A pH that never moves: steps of 0.005 SUM0 (0.5 when pre-scaled) until the count ends it.
  PhSearch s;
  s.sum0 = 100.0;
  double v = 0.0;
  ph_step(s, 3.0, 7.0, v, false);
  ph_step(s, 3.0, 7.0, v, false);
  EXPECT_NEAR(s.step, 0.5, 1e-12);
  int updates = 2;
  while (!ph_step(s, 3.0, 7.0, v, true)) ++updates;
  EXPECT_EQ(updates, 26);
}

// Water, sodium chloride and hydrochloric acid with the ideal activity option.
class PhUpdate : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  int hcl = 0;
  void SetUp() override {
    using namespace data;
    tools::ChemModel m = tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR));
    m.name = "h2o-hcl";
    m.inputs.push_back({"HCLIN", {{1, 1.0}, {17, 1.0}}});
    fixture::allocate_engine_storage();
    ASSERT_EQ(fixture::read_spec(dir, tools::build_model(m)), 0);
    CTRA2A.IFLASH = 0;
    CTRA2A.IVOLUM = 1;
    elec::LAP6();
    hcl = elec::LOOKUPSPNAME("HCLIN");
    ASSERT_EQ(hcl, 3);
    CSOL3E.VALI(1) = 55.508250191225926;
    CSOL3E.VALI(2) = 0.0;
    CSOL3E.VALI(hcl) = 1e-5;
    elec::LAP17();
    elec::LAP1();
    elec::LAP2();
    CUNTHM.KREFRESH = 1;
    elec::QOKCALC(CSOL2A.NK, 298.15, 1.0);
    elec::INTER1(298.15);
    doubles::initres_real = true;
    doubles::initslv_real = true;
  }
  void TearDown() override {
    doubles::initres_real = false;
    doubles::initslv_real = false;
    data::fresh_state();
  }
  int solve() {
    double tc = 25.0, patm = 1.0;
    int ierr = -1;
    elec::INITSLV(0, tc, patm, data::CSOL3E.VALI.ref(), ierr);
    EXPECT_EQ(tc, 25.0);
    EXPECT_EQ(patm, 1.0);
    return ierr;
  }
  // pH of the estimate: its hydrogen-ion molality and the activity coefficient it was solved
  // with (the model's own).
  static double ph() {
    using namespace data;
    const int h = elec::LOOKUPVNAME("HION");
    const double m = CTRA2A.BSTSAV(h) * 55.508250191225926 / CTRA2A.BSTSAV(1);
    return -(std::log(m) + CSOL139.GAMLN1(h)) / std::log(10.0);
  }
  static double hion_gamma() { return std::exp(data::CSOL139.GAMLN1(elec::LOOKUPVNAME("HION"))); }
};

// pH 3 by an acid stream: the stream's share is the acid that makes the hydrogen-ion activity
// 1e-3 (complete dissociation; the ideal model's own molal activity coefficient, 1 up to the
// mole-fraction conversion), less the 1e-5 mol already fed; the inflows at entry come back
// unchanged.
TEST_F(PhUpdate, AdjustingStreamReachesTheTargetPh) {
  using namespace data;
  CTRA2A.IVOLUM = 6;
  CTRA2A.FIXVAR = 3.0;
  CENGIN.ADJVEC(hcl) = 1.0;
  CTRA2A.FRACVL = 0.0;
  EXPECT_EQ(solve(), 0);
  EXPECT_NEAR(std::log(hion_gamma()), 0.0, 1e-4);
  EXPECT_NEAR(CTRA2A.FRACVL, 1e-3 / hion_gamma() - 1e-5, 1e-3 * 2.5e-4);
  EXPECT_NEAR(ph(), 3.0, 1e-4);
  EXPECT_EQ(CSOL3E.VALI(hcl), 1e-5);
  EXPECT_EQ(CSOL3E.VALI(1), 55.508250191225926);
}

// The same target as the first entry of the case's fixed-variable list ("PH" fixed, the acid's
// inflow variable computed); the estimate is at the target.
TEST_F(PhUpdate, FixedPhVariableAdjustsTheComputedInflow) {
  using namespace data;
  CTRA2A.IFLASH = 99;
  const int phv = elec::LOOKUPNAMEV("PH");
  ASSERT_GT(phv, 0);
  ASSERT_GT(CSOL5B.NINPTR(hcl), 0);
  CENGIN.NFXVAR = 1;
  CENGIN.IFXNAM(1) = phv;
  CENGIN.IFXINF(1) = CSOL5B.NINPTR(hcl);
  CENGIN.FXVAL(1) = 3.0;
  EXPECT_EQ(solve(), 0);
  EXPECT_EQ(CTRA2A.FIXVAR, 3.0);
  EXPECT_NEAR(ph(), 3.0, 1e-4);
  EXPECT_EQ(CSOL3E.VALI(hcl), 1e-5);
}

// Without an adjusting stream the update does not apply: the estimate is that of the inflows.
TEST_F(PhUpdate, NoAdjustingStreamLeavesTheInflows) {
  using namespace data;
  CTRA2A.IVOLUM = 6;
  CTRA2A.FIXVAR = 3.0;
  CTRA2A.FRACVL = 0.25;
  EXPECT_EQ(solve(), 0);
  EXPECT_EQ(CTRA2A.FRACVL, 0.25);
  EXPECT_NEAR(ph(), 5.0, 0.01);
}

}  // namespace initial_ph_update_test
