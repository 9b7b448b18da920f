// What the initialisation solver leaves for the solve of a point, seen as a caller solves
// points (EQINIT loads a shipped model, EQCALC solves each point): its second-liquid amounts per
// species in SPXLQ2, where the set-up and the phase checks read them, and its two phase flags,
// which hold for the point whose estimate set them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "initial/initial.hpp"
#include "phases/phases.hpp"
#include "setup/setup.hpp"
#include "tools/scratch_load.hpp"

namespace initial_road_initialisation_results_test {

using scratch::korval;

// Sum of the second-liquid amounts the last estimate left, over the model's species.
double second_liquid_total(int nu) {
  double o = 0.0;
  for (int i = 1; i <= nu; ++i) o += data::CENGIN.SPXLQ2(i);
  return o;
}

// Water with a mole of n-hexane at 1 atm: at 25 C the estimate splits off an organic liquid of
// nearly pure n-hexane, and the solve starts from that liquid and keeps it ("TOTO"); at 80 C,
// above the mixture's boiling point, the n-hexane goes to the vapour and the estimate leaves no
// second liquid, not the one of the point before.
TEST(RoadInitialisationResults, SecondLiquidOfTheEstimateIsLeftPerSpecies) {
  scratch::Dir dir{"h2o-hexane"};
  const scratch::Model m = scratch::Dir::load("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const int hexane = m.species("C6H14AQ");
  ASSERT_GT(hexane, 0);
  const auto feed = m.feed({{"H2OIN", 55.5}, {"C6H14IN", 1.0}});
  for (double tc : {25.0, 80.0, 25.0}) {
    SCOPED_TRACE(tc);
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = tc, .p = 1.0}).ierr, 0);
    const double o = second_liquid_total(m.nu);
    if (tc < 50.0) {
      ASSERT_GT(korval("TOTO"), 1.0);
      EXPECT_NEAR(o / korval("TOTO"), 1.0, 1e-4);
      // Nearly all of the n-hexane, with a little dissolved water.
      EXPECT_NEAR(data::CENGIN.SPXLQ2(hexane), 1.0, 1e-3);
      EXPECT_GT(data::CENGIN.SPXLQ2(1), 0.0);
      EXPECT_LT(data::CENGIN.SPXLQ2(1), 0.05);
    } else {
      EXPECT_EQ(korval("TOTO"), 0.0);
      EXPECT_GT(korval("V"), 1.0);
      EXPECT_EQ(o, 0.0);
    }
  }
}

// The two-liquid check runs the initialisation solver on the point's inflows (MODE 1, as the
// second-liquid test does after a solve). A run that has lost either liquid has answered the
// check and ends with status 1 at once: it writes no estimate and no phase finding. Such a run
// on the mixed-solvent NaCl model (no second liquid) used to go on to the end with status 0,
// writing its estimate and raising the flags that tell the solves after it that the estimate
// is current and that no vapour is to be looked for. On water and n-hexane at 25 C both
// liquids stay, and the run ends with status 0 and both liquids in its estimate.
TEST(RoadInitialisationResults, TwoLiquidCheckEndsWhenALiquidIsGone) {
  struct Case {
    const char* model;
    const char* solute;
    double amount;
    int ierr;
  };
  for (const Case c : {Case{"h2o-nacl-mse", "NACLIN", 1.0, 1}, Case{"h2o-hexane-mse", "C6H14IN", 1.0, 0}}) {
    SCOPED_TRACE(c.model);
    scratch::Dir dir{c.model};
    const scratch::Model m = scratch::Dir::load(c.model);
    ASSERT_GT(m.nu, 0);
    const auto feed = m.feed({{"H2OIN", 55.5}, {c.solute, 1.0}});
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 25.0, .p = 1.0}).ierr, 0);
    auto& e = data::CENGIN;
    e.IOINIT = e.IVINIT = 0;
    data::CSETUP.VELIM = 0.0;
    const int numax = data::PROBQO.MAXSPE;
    data::CTRA2A.BSTSAV(numax + 4) = -1.0;
    std::vector<double> f(feed.begin(), feed.begin() + m.ni);
    double tc = 25.0, p = 1.0;
    int ierr = -1;
    elec::initialise_from_whole_inflows(1, tc, p, {f.data(), m.ni}, ierr);
    EXPECT_EQ(ierr, c.ierr);
    if (c.ierr == 1) {
      EXPECT_EQ(data::CTRA2A.BSTSAV(numax + 4), -1.0);
      EXPECT_EQ(e.IOINIT, 0);
      EXPECT_EQ(e.IVINIT, 0);
      EXPECT_EQ(data::CSETUP.VELIM, 0.0);
    } else {
      // Water with its trace of n-hexane, and the n-hexane liquid.
      EXPECT_NEAR(data::CTRA2A.BSTSAV(numax + 4), 55.5, 0.1);
      EXPECT_NEAR(second_liquid_total(m.nu), 1.0, 0.01);
      EXPECT_EQ(e.IOINIT, 1);
    }
  }
}

// The mixed-solvent water + NaCl model takes its estimate from the initialisation solver. At
// 25 C and 1 atm the solver, with the vapour open to it, finds none: both flags are raised (its
// result stands; no vapour to look for again). At 150 C it finds the vapour, and the flag of the
// point before does not carry over; back at 25 C it is raised again.
TEST(RoadInitialisationResults, PhaseFlagsHoldForThePointThatSetThem) {
  scratch::Dir dir{"h2o-nacl-mse"};
  const scratch::Model m = scratch::Dir::load("h2o-nacl-mse");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", 55.5}, {"NACLIN", 1.0}});
  for (double tc : {25.0, 150.0, 25.0}) {
    SCOPED_TRACE(tc);
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = tc, .p = 1.0}).ierr, 0);
    EXPECT_GT(data::CENGIN.IOINIT, 0);
    if (tc < 100.0) {
      EXPECT_EQ(korval("V"), 0.0);
      EXPECT_GT(data::CENGIN.IVINIT, 0);
    } else {
      EXPECT_GT(korval("V"), 50.0);
      EXPECT_EQ(data::CENGIN.IVINIT, 0);
    }
  }
}

// A caller that asks for property 20 with its points switches the pre-scaling bookkeeping on
// (the estimate and the phase checks test it); property code 0 switches it off again. Only
// with it on does a brine below halite saturation report halite's tendency after the solve.
TEST(RoadInitialisationResults, PropertyTwentySwitchesPreScalingOnAndCodeZeroOff) {
  scratch::Dir dir{"h2o-nacl-halite"};
  const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
  ASSERT_GT(m.nu, 0);
  const int halite = m.species("NACLPPT");
  ASSERT_GT(halite, 0);
  ASSERT_FALSE(elec::CALCPRESCALE());
  const auto feed = m.feed({{"H2OIN", 55.51}, {"NACLIN", 3.0}});
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 25.0, .p = 1.0, .solids = 0}).ierr, 0);
  EXPECT_EQ(data::CENGIN.PRESCS(halite), 0.0);
  int rows = 0;
  const int prescaling = 20, off = 0;
  elec::PROPCAL(1, &prescaling, rows);
  EXPECT_TRUE(elec::CALCPRESCALE());
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 25.0, .p = 1.0, .solids = 0}).ierr, 0);
  EXPECT_EQ(korval("NACLPPT"), 0.0);
  EXPECT_GT(data::CENGIN.PRESCS(halite), 0.05);
  elec::PROPCAL(1, &off, rows);
  EXPECT_FALSE(elec::CALCPRESCALE());
}

}  // namespace initial_road_initialisation_results_test
