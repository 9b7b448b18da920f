// The solver loop of a point: the retry ladder over the phase sets, as a table and through
// QOSOLV over doubles of the set-up executive and of a Newton step that fails every try; the
// iteration cap; the run time across midnight.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/flows_doubles.hpp"
#include "engine/solve_doubles.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/line_capture.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/vars.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

TEST(SolverLoop, IterationCapFollowsTheSpeciesMaximum) {
  EXPECT_EQ(engine::iteration_cap(300), 100);
  EXPECT_EQ(engine::iteration_cap(900), 150);
  EXPECT_EQ(engine::iteration_cap(100), 50);
  EXPECT_EQ(engine::iteration_cap(5000), 150);
}

TEST(SolverLoop, RunTimeAcrossMidnight) {
  const double start = 23 * 3600.0 + 59 * 60.0 + 50.0;
  EXPECT_DOUBLE_EQ(engine::elapsed_seconds(start, 5.0), 15.0);
  EXPECT_DOUBLE_EQ(engine::elapsed_seconds(100.0, 160.0), 60.0);
}

// Phase set of a try: vapour marker, second-liquid marker, solve marker, minimiser request.
struct PhaseSet {
  double velim, selim;
  int marker, gibbs;
  bool operator==(const PhaseSet&) const = default;
};
std::ostream& operator<<(std::ostream& o, const PhaseSet& p) {
  return o << "(VELIM " << p.velim << ", SELIM " << p.selim << ", marker " << p.marker << ", Gibbs " << p.gibbs << ")";
}

class Ladder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    SetUpSwitches();
  }
  void SetUpSwitches() {
    shipped::lay_out();
    CSERVS.ICMODE = 8;
    CENGIN.ELECMD = 1.0;
    CENGIN.ISETUP = 1;
    CTRA2A.NINIT = 0;
    CTRA2A.IFLASH = 1;  // temperature and vapour given, as a bubble point: no condensation test
    CSOL2A.MAXRETR = 7;
    doubles::reset();
  }
  void TearDown() override {
    doubles::reset();
    data::fresh_state();
  }
  static int var(const std::string& n) { return shipped::var(n); }
  // Second liquid possible with a free "TOTO" (the slot pointed at a model variable) and a
  // solid that takes part.
  void second_liquid_and_solid() {
    CENGIN.TWOLIQ = 1;
    CSETUP.NTOPT = var("VOLLIQ");
    CSOL3L.KV(5, var("VOLLIQ")) = 1;
    const int halite = elec::LOOKUPVNAME("NACLPPT");
    const int solid = halite > 0 ? halite : elec::LOOKUPVNAME("NACLAQ");
    CSOL2E.IPPT(solid) = 1;
    CSOL5H.IELIM(solid) = 1;
    CSOL3G.NELIM3G(solid) = 1;
    if (CSOL5L.NSOL == 0) CSOL5L.NSOL = 1;
    CENGIN.NALSLD = 0;
  }
  // The halite model: its solid NACLPPT has a solid entry that the layout keeps.
  void halite_model() {
    data::fresh_state();
    ASSERT_TRUE(shipped::read("h2o-nacl-halite.dbs"));
    SetUpSwitches();
  }
  // Runs the solve with the message file on; its lines, one per line.
  static std::string solve_with_message_file() {
    CSERVS.IPROUE = 1;
    CSERVS.IOUEUN = 16;
    capture::lines().clear();
    elec::SET_FILEFCALL(&capture::collect);
    elec::QOSOLV();
    elec::SET_FILEFCALL(nullptr);
    std::string all;
    for (const auto& l : capture::lines()) all += l + "\n";
    return all;
  }
  // The NaCl model afresh for a point without result reports or announcements, its vapour
  // fixed, at trace level TRACE.
  void quiet_point_at_trace(int trace) {
    data::fresh_state();
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    SetUpSwitches();
    CSERVS.ICMODE = 2;
    CENGIN.NALSLD = -1;
    CENGIN.NOTR = 1;
    CSOL3L.KV(5, var("V")) = 2;
    CSERVS.ITRACE = trace;
  }
  static PhaseSet now() { return {CSETUP.VELIM, CENGIN.SELIM, CENGIN.ISOLMK, CENGIN.IGMREQ}; }
};

TEST_F(Ladder, HostCallWithFreeVapourSecondLiquidAndSolidsTakesFiveSteps) {
  second_liquid_and_solid();
  CSOL3L.KV(5, var("V")) = 1;
  engine::RetryLadder l;
  l.clear();
  const std::vector<PhaseSet> want = {
      {1.0, 1.0, 0, 0},  // try 2: both phases out
      {0.0, 1.0, 0, 0},  // try 3: second liquid out
      {1.0, 0.0, 0, 0},  // try 4: vapour out
      {0.0, 0.0, 1, 0},  // try 5: phase checks in the iterations
      {0.0, 0.0, 0, 1},  // try 6: Gibbs-minimiser start
  };
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE("failure of try " + std::to_string(k + 1));
    CSOL5H.IELIM(elec::LOOKUPVNAME("NACLAQ")) = 1;
    ASSERT_EQ(l.on_failure(1.0), engine::RetryLadder::Result::Retry);
    EXPECT_EQ(now(), want[k]);
    EXPECT_EQ(CENGIN.IVAPSV, 1);
  }
  CENGIN.NERR = 0;
  EXPECT_EQ(l.on_failure(1.0), engine::RetryLadder::Result::Exhausted);
  EXPECT_EQ(CENGIN.NERR, 1);
}

TEST_F(Ladder, FixedVapourWithoutSecondLiquidAndSolidsExcludedAsksForTheMinimiserOnce) {
  CSOL3L.KV(5, var("V")) = 2;
  CENGIN.NALSLD = -1;
  engine::RetryLadder l;
  l.clear();
  ASSERT_EQ(l.on_failure(1.0), engine::RetryLadder::Result::Retry);
  EXPECT_EQ(now(), (PhaseSet{0.0, 0.0, 0, 1}));
  EXPECT_EQ(l.on_failure(1.0), engine::RetryLadder::Result::Exhausted);
  EXPECT_EQ(CENGIN.NERR, 1);
}

TEST_F(Ladder, ModelWithoutVapourVariableExcludesBothThenChecksThenMinimiser) {
  const int solid = elec::LOOKUPVNAME("NACLAQ");
  CSOL2E.IPPT(solid) = 1;
  CSOL5H.IELIM(solid) = 1;
  CSOL5L.NSOL = 1;
  CSETUP.NVPTR = 0;
  engine::RetryLadder l;
  l.clear();
  ASSERT_EQ(l.on_failure(1.0), engine::RetryLadder::Result::Retry);
  EXPECT_EQ(now(), (PhaseSet{1.0, 1.0, 0, 0}));
  ASSERT_EQ(l.on_failure(1.0), engine::RetryLadder::Result::Retry);
  EXPECT_EQ(now(), (PhaseSet{0.0, 0.0, 1, 0}));
  ASSERT_EQ(l.on_failure(1.0), engine::RetryLadder::Result::Retry);
  EXPECT_EQ(now(), (PhaseSet{0.0, 0.0, 0, 1}));
  EXPECT_EQ(l.on_failure(1.0), engine::RetryLadder::Result::Exhausted);
}

TEST_F(Ladder, ManySpeciesNeverAskForTheMinimiser) {
  CSOL3L.KV(5, var("V")) = 2;
  CENGIN.NALSLD = -1;
  CSOL2A.NU = 150;
  engine::RetryLadder l;
  l.clear();
  EXPECT_EQ(l.on_failure(1.0), engine::RetryLadder::Result::Exhausted);
  EXPECT_EQ(CENGIN.IGMREQ, 0);
}

TEST_F(Ladder, HostCallFailingEveryTryThroughSetupAndNewtonDoubles) {
  halite_model();
  second_liquid_and_solid();
  CSOL3L.KV(5, var("V")) = 1;
  doubles::setup = [] {  // the set-up lets halite take part, a solid entry of the model
    if (CSOL5L.NSOL == 0) CSOL5L.NSOL = 1;
    const int solid = elec::LOOKUPVNAME("NACLPPT");
    CSOL3G.NELIM3G(solid) = 1;
    CSOL5H.IELIM(solid) = 1;
  };
  CSERVS.IMSAVE = 1;  // the host keeps the last message of the solve
  elec::QOSOLV();
  EXPECT_EQ(CSERVS.MSGSAV_CODE, 8) << "the ladder's end is reported";
  ASSERT_EQ(doubles::tries.size(), 6u);
  const std::vector<PhaseSet> want = {{1.0, 1.0, 0, 0}, {0.0, 1.0, 0, 0}, {1.0, 0.0, 0, 0}, {0.0, 0.0, 1, 0}, {0.0, 0.0, 0, 1}};
  for (std::size_t k = 1; k < doubles::tries.size(); ++k) {
    const auto& t = doubles::tries[k];
    EXPECT_EQ((PhaseSet{t.velim, t.selim, t.solve_marker, t.gibbs_request}), want[k - 1]) << "try " << k + 1;
  }
  EXPECT_EQ(CENGIN.NERR, 1);
  EXPECT_EQ(CSOL3L.ITER, 7);  // one Newton iteration per try, two with the phase check
  EXPECT_EQ(CENGIN.ISOLMK, 0);
  EXPECT_EQ(CENGIN.CNVTOL, 1e-10);
}

TEST_F(Ladder, BubblePointGetsTwoTriesThroughSetupAndNewtonDoubles) {
  CSOL3L.KV(5, var("V")) = 2;
  CENGIN.NALSLD = -1;
  elec::QOSOLV();
  ASSERT_EQ(doubles::tries.size(), 2u);
  EXPECT_EQ(doubles::tries[1].gibbs_request, 1);
  EXPECT_EQ(CENGIN.NERR, 1);
}

TEST_F(Ladder, StandAloneRunWithGuessUsesAllSevenTriesThroughSetupAndNewtonDoubles) {
  halite_model();
  // Call mode 1 without the electrolyte marker, a guess supplied, every step open; the Newton
  // step leaves 15 every time, a status that would read as success.
  second_liquid_and_solid();
  CSOL3L.KV(5, var("V")) = 1;
  CSERVS.ICMODE = 1;
  CENGIN.ELECMD = 0.0;
  CTRA2A.NINIT = 1;
  doubles::newton_status = 15;
  doubles::setup = [] {  // the set-up lets halite take part, a solid entry of the model
    if (CSOL5L.NSOL == 0) CSOL5L.NSOL = 1;
    const int solid = elec::LOOKUPVNAME("NACLPPT");
    CSOL3G.NELIM3G(solid) = 1;
    CSOL5H.IELIM(solid) = 1;
  };
  elec::QOSOLV();
  ASSERT_EQ(doubles::tries.size(), 7u);
  const auto& t = doubles::tries;
  EXPECT_EQ(t[1].ninit, 1);  // try 2 repeats try 1 with the guess
  EXPECT_EQ((PhaseSet{t[2].velim, t[2].selim, 0, 0}), (PhaseSet{0.0, 0.0, 0, 0}));
  EXPECT_EQ(t[2].ninit, 1);  // the guess is dropped by the set-up of the retry
  EXPECT_EQ((PhaseSet{t[3].velim, t[3].selim, 0, 0}), (PhaseSet{1.0, 1.0, 0, 0}));
  EXPECT_EQ((PhaseSet{t[4].velim, t[4].selim, 0, 0}), (PhaseSet{0.0, 1.0, 0, 0}));
  EXPECT_EQ((PhaseSet{t[5].velim, t[5].selim, 0, 0}), (PhaseSet{1.0, 0.0, 0, 0}));
  EXPECT_EQ(t[6].solve_marker, 1);
  // The loop ends at its limit: the failing try's 15 must not read as success.
  EXPECT_EQ(CENGIN.NERR, 1);
}

TEST_F(Ladder, AbortRequestStopsTheFirstIterationThroughSetupDouble) {
  CENGIN.IABORT = 1;
  elec::QOSOLV();
  EXPECT_EQ(doubles::tries.size(), 1u);
  EXPECT_EQ(CENGIN.NERR, 54);
}

TEST_F(Ladder, SetUpRejectionEndsTheCallWithItsStatusThroughSetupDouble) {
  doubles::setup = [] { CENGIN.NERR = 25; };
  elec::QOSOLV();
  EXPECT_EQ(doubles::tries.size(), 1u);
  EXPECT_EQ(CENGIN.NERR, 25);
}

TEST_F(Ladder, ConvergedWithoutLiquidOrVapourInflowFailsInsteadOfDividingByZeroThroughDoubles) {
  // The step converges with a negative water amount (all vapour) while no vapour species has
  // an inflow: "V" would be 0 and every vapour mole fraction 0/0.
  doubles::newton_status = 0;
  doubles::step_code = 0;
  CSOL3E.VALI.fill(0.0);
  doubles::setup = [] {
    // The water slot on a variable that no definition recomputes, held negative.
    CSETUP.NH2PTR = shipped::var("FRAC");
    elec::vars::set(CSETUP.NH2PTR, -1.0);
  };
  elec::QOSOLV();
  EXPECT_EQ(CENGIN.NERR, 1);
  EXPECT_GT(doubles::tries.size(), 1u);
  const double v = elec::vars::value(CSETUP.NVPTR);
  EXPECT_FALSE(std::isnan(v));
  EXPECT_FALSE(std::isnan(elec::vars::value(shipped::var("YH2O"))));
}


TEST_F(Ladder, AbortListingShowsZeroForAVariableWithoutValueSlotThroughDoubles) {
  CSOL3L.KV(5, var("V")) = 2;
  CENGIN.NALSLD = -1;
  CSOL3L.KV(8, var("ZCOMP")) = 0;
  CSOL3L.AV(var("PH")) = 7.5;
  const std::string all = solve_with_message_file();
  EXPECT_NE(all.find(" * THE SYSTEM STATE AT ABORT WAS:"), std::string::npos) << all;
  // Name in 16 characters, four blanks, the value as E12.5.
  EXPECT_NE(all.find(" ZCOMP" + std::string(11 + 4 + 1, ' ') + "0.00000E+00"), std::string::npos) << all;
  EXPECT_NE(all.find(" PH" + std::string(14 + 4 + 1, ' ') + "0.75000E+01"), std::string::npos) << all;
  EXPECT_NE(all.find("  Run time: "), std::string::npos) << all;
}

// A liquid share of the inflow of at most 1e-8 takes the no-liquid shortcut ("LIQMOL" 0, and
// "V" with it when the vapour holds nothing); 1.1e-8 is solved as it stands.
TEST_F(Ladder, NoLiquidShortcutAtALiquidShareOf1e8ButNot11e9ThroughDoubles) {
  struct Case {
    double share;
    bool shortcut;
  };
  for (const Case c : {Case{1e-8, true}, Case{1.1e-8, false}}) {
    SCOPED_TRACE(c.share);
    data::fresh_state();
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    SetUpSwitches();
    CENGIN.NALSLD = -1;
    const double share = c.share;
    doubles::setup = [share] {
      CENGIN.ISNGAQ = 1;  // the set-up's start left one aqueous species
      CSOL3L.KV(5, CSETUP.NVPTR) = 1;
      CSOL3L.KV(5, CSETUP.NLIQPT) = 1;
      for (int j = 1; j <= CSOL2A.NI; ++j) elec::vars::set(elec::vars::of(CENGIN.INFVAR, j), j == 1 ? 1.0 : 0.0);
      elec::vars::set(CSETUP.NLIQPT, share);
      elec::vars::set(CSETUP.NVPTR, 0.0);
      CSETUP.VELIM = 0.0;
    };
    elec::QOSOLV();
    ASSERT_GE(doubles::tries.size(), 1u);
    if (c.shortcut) {
      EXPECT_EQ(elec::vars::value(CSETUP.NLIQPT), 0.0);
      EXPECT_EQ(CSETUP.VELIM, 1.0);
    } else {
      EXPECT_EQ(elec::vars::value(CSETUP.NLIQPT), share);
    }
  }
}

// The condensation test: K y P summed over the vapour species; below 0.01 the aqueous check
// decides, and when it drops the liquid the point is all vapour without Newton iterations.
TEST_F(Ladder, CondensationTestAsksTheAqueousCheckBelowOneHundredthThroughDoubles) {
  struct Case {
    double s;
    int aqueous_kept;
    int checks;
    int nerr;
  };
  for (const Case c : {Case{0.009, 0, 1, 0}, Case{0.009, 1, 1, 1}, Case{0.02, 0, 0, 1}}) {
    SCOPED_TRACE(c.s);
    data::fresh_state();
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    SetUpSwitches();
    CENGIN.NALSLD = -1;
    CTRA2A.IFLASH = 0;
    CSOL3L.KV(5, var("V")) = 2;  // one failure exhausts the retries
    doubles::aqueous_kept = c.aqueous_kept;
    flows_doubles::reset();
    flows_doubles::vapmol_supply = 1.0;  // the water inflow can all be vapour
    const double T = 298.15;
    // K of the water vapour at the pressure of the case: S = K P.
    elec::QOKCALC(CSOL2A.NK, T, 0.01);
    const double k = engine::vapour_k("KH2OVAP");
    ASSERT_GT(k, 1.0);
    const double P = c.s / k;
    doubles::setup = [T, P] {
      elec::vars::set(CSETUP.NTPTR, T);
      elec::vars::set(CSETUP.NPTPTR, P);
      elec::vars::set(CSETUP.NLIQPT, 0.0);
      elec::vars::set(CSETUP.NVPTR, 0.5);
    };
    elec::QOSOLV();
    EXPECT_EQ(doubles::aqpchk_calls, c.checks * static_cast<int>(doubles::tries.size()));
    EXPECT_EQ(CENGIN.NERR, c.nerr);
    if (c.nerr == 0) {
      EXPECT_EQ(CENGIN.NOAQ, 1);
      EXPECT_EQ(flows_doubles::vapfil_calls, 1);
      EXPECT_EQ(CSOL3L.ITER, 0);  // no Newton iteration
    } else {
      EXPECT_EQ(elec::vars::value(CSETUP.NVPTR), 0.5);  // "V" back as it was
    }
  }
}

TEST_F(Ladder, VapourKOfTheCondensationTestTakesLnKNoLowerThanMinus250) {
  int k = 0;
  for (int i = 1; i <= CSOL2A.NK; ++i)
    if (CSOL2J.AKNAME(i).trimmed() == "KH2OVAP") k = i;
  ASSERT_GT(k, 0);
  struct Case {
    double lnk, want;
  };
  for (const Case c : {Case{-400.0, std::exp(-250.0)}, Case{-250.0, std::exp(-250.0)}, Case{3.5, std::exp(3.5)}}) {
    CSOL2B.AKV(k) = c.lnk;
    EXPECT_EQ(engine::vapour_k("KH2OVAP"), c.want) << c.lnk;
  }
  EXPECT_EQ(engine::vapour_k("KNOSUCH"), 0.0);
}

// The reaction written as 2 H2OVAP = 2 H2O holds ln K of two moles of vapour: the test's K is
// that of one mole (before, K squared).
TEST_F(Ladder, VapourKOfTheCondensationTestIsPerMoleOfVapour) {
  int k = 0;
  for (int i = 1; i <= CSOL2A.NK; ++i)
    if (CSOL2J.AKNAME(i).trimmed() == "KH2OVAP") k = i;
  ASSERT_GT(k, 0);
  ASSERT_EQ(CSOL2J.VNAME(CSOL2C.NREACT(1, k)).trimmed(), "H2OVAP");
  CSOL2C.CREACT(1, k) = 2.0;
  CSOL2C.CREACT(2, k) = 2.0;
  CSOL2B.AKV(k) = 7.0;
  EXPECT_NEAR(engine::vapour_k("KH2OVAP"), 33.11545195869231, 1e-12);
}

// The set-up found the system all vapour: the vapour-only state at the case's temperature and
// pressure, no Newton iteration, and the solution saved as the start of the next case.
TEST_F(Ladder, AllVapourSetUpFinishesWithTheVapourOnlyStateThroughDoubles) {
  CENGIN.NALSLD = -1;
  doubles::setup = [] {
    CENGIN.IALLVAP = 1;
    elec::vars::set(CSETUP.NTPTR, 400.0);
    elec::vars::set(CSETUP.NPTPTR, 2.0);
    CSOL3M.NADIR(1, 1) = 1;  // a first section (the unknowns) of five values
    CSOL3M.NADIR(1, 2) = 5;
  };
  CSOL3Q.AVLAST.fill(-1.0);
  elec::QOSOLV();
  EXPECT_EQ(doubles::tries.size(), 1u);
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_EQ(doubles::vapeq_calls, 1);
  EXPECT_NEAR(doubles::vapeq_tc, 400.0 - 273.15, 1e-12);
  EXPECT_EQ(doubles::vapeq_pa, 2.0);
  EXPECT_EQ(CSOL3L.ITER, 0);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(CSOL3Q.AVLAST(i), CSOL3L.AV(i)) << i;
  EXPECT_EQ(CSOL3Q.AVLAST(6), -1.0);
}

// With the message file on, the inclusions of the excess enthalpy and of the vapour fugacities
// near convergence are announced, and the solve's start, end and run time are dated; the
// NOTR switch silences them all.
TEST_F(Ladder, ProgressAnnouncementsInTheMessageFileUnlessNotrThroughDoubles) {
  for (int notr : {0, 1}) {
    SCOPED_TRACE(notr);
    data::fresh_state();
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    SetUpSwitches();
    CSERVS.ICMODE = 2;  // no result reports
    CENGIN.NALSLD = -1;
    CENGIN.IEX = 1;
    CENGIN.NOTR = notr;
    doubles::newton_status = 0;
    doubles::step_code = 0;  // converged at once
    doubles::setup = [] { CENGIN.IVFUGS = 0; };  // the vapour taken as ideal so far
    const std::string all = solve_with_message_file();
    const bool shown = notr == 0;
    EXPECT_EQ(all.find("\n  * INCLUDE EXCESS ENTHALPY\n") != std::string::npos, shown) << all;
    EXPECT_EQ(all.find("\n  * INCLUDE VAPOR FUGACITY\n") != std::string::npos, shown) << all;
    EXPECT_EQ(all.find("  Start Date: ") != std::string::npos, shown) << all;
    EXPECT_EQ(all.find("  Run time: ") != std::string::npos, shown) << all;
    if (shown) EXPECT_LT(all.find("EXCESS ENTHALPY"), all.find("VAPOR FUGACITY")) << all;
  }
}

// The listings of the loop: the results listing and the print list after a converged point,
// the variable dump and the retry and species activities before a retry.
TEST_F(Ladder, ConvergedPointListsResultsUnderSuppAndThePrintListThroughDoubles) {
  for (int supp : {0, 1}) {
    SCOPED_TRACE(supp);
    data::fresh_state();
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    SetUpSwitches();
    CSERVS.ICMODE = 2;  // no result report of the point
    CENGIN.NALSLD = -1;
    CENGIN.NOTR = 1;
    CENGIN.SUPP = supp;
    CENGIN.NPRSEL = 1;
    CSOL8A.PRSEL(1) = var("T");
    CSOL3L.KV(5, var("V")) = 2;
    doubles::newton_status = 0;
    doubles::step_code = 0;  // converged at once
    const std::string all = solve_with_message_file();
    EXPECT_EQ(all.find(" RESULTS/VARIABLES\n") != std::string::npos, supp == 1) << all;
    EXPECT_NE(all.find("FINAL  VARIABLE  VALUES"), std::string::npos) << all;
    EXPECT_NE(all.find("\n    T               "), std::string::npos) << all;
  }
}

TEST_F(Ladder, RetryListsVariablesAndActivitiesByTraceLevelThroughDoubles) {
  struct Case {
    int trace;
    bool dump, activities;
  };
  for (const Case c : {Case{1, false, false}, Case{2, true, false}, Case{4, true, true}}) {
    SCOPED_TRACE(c.trace);
    ASSERT_NO_FATAL_FAILURE(quiet_point_at_trace(c.trace));
    CSOL3F.ACV(1) = 0.25;
    const std::string all = solve_with_message_file();  // the Newton double fails every try
    EXPECT_GE(doubles::tries.size(), 2u);
    EXPECT_EQ(all.find("KV(5,I)   KV(8,I)     VALUE") != std::string::npos, c.dump) << all;
    EXPECT_EQ(all.find("\n  **  RETRY ACTIVITIES\n\n    I      ACV\n    1   2.50000E-01\n") != std::string::npos,
              c.activities)
        << all;
    EXPECT_EQ(all.find("\n  **  SPECIES ACTIVITIES\n\n    I      ACTIV\n") != std::string::npos, c.activities);
  }
}

// The debug tables of a try by trace level: the material list of the layout from level 4, the
// block table of the first Newton iteration from level 5, the layout listing from level 6 and
// the blocks of the equation elimination from level 7.
TEST_F(Ladder, DebugTablesOfATryByTraceLevelThroughDoubles) {
  struct Case {
    int trace;
    bool materials, blocks, layout, elimination;
  };
  for (const Case c : {Case{3, false, false, false, false}, Case{4, true, false, false, false},
                       Case{5, true, true, false, false}, Case{7, true, true, true, true}}) {
    SCOPED_TRACE(c.trace);
    ASSERT_NO_FATAL_FAILURE(quiet_point_at_trace(c.trace));
    doubles::newton_status = 0;
    doubles::step_code = 0;  // converged at once
    const std::string all = solve_with_message_file();
    EXPECT_EQ(all.find("   IN MATSET, NMATYP=") != std::string::npos, c.materials) << all;
    EXPECT_EQ(all.find("\n      SPECIES          -------  NCOMP  -------\n") != std::string::npos, c.materials);
    EXPECT_EQ(all.find("   IN QOSOLV:\n   I  NALG NELIM(NALG) NPSIG NPEIG NPWOW NVSIG NVEIG NVWOW NSSIG NSEIG NSWOW\n") !=
                  std::string::npos,
              c.blocks)
        << all;
    EXPECT_EQ(all.find("     I   VARIABLE        NEPTS  NVEPTS  NSEPTS\n") != std::string::npos, c.blocks);
    EXPECT_EQ(all.find("  DEFINE VARIABLE    COMP FREQ\n") != std::string::npos, c.layout);
    for (const char* stage : {"220", "250", "260"})
      EXPECT_EQ(all.find(std::string("\n   QOSOLV, AFTER ") + stage + " LOOP\n    I      NALG(I)     NELIM(NALG(I))\n") !=
                    std::string::npos,
                c.elimination)
          << stage;
    EXPECT_EQ(all.find("\n   IELIM:     0    0    0    0    0    0    0\n") != std::string::npos, c.elimination);
    EXPECT_EQ(all.find("\n   IELIM2:") != std::string::npos, c.elimination);
  }
}

// An added kinetic entry of the ion NAION with its "KIN" variable: the set-up double gives it the
// case's value at every try. In the first kinetic step of a point every try keeps that value;
// once the previous step has stored its amount, every try starts from the stored amount.
TEST_F(Ladder, KineticEntryStartsEachTryFromTheStoredAmountOfThePreviousStepThroughDoubles) {
  constexpr double kCase = 0.7, kStored = 0.0625;
  const int kin = var("ZCOMP");  // stands for "KIN1": a variable no try recomputes
  CSOL2A.NKINADD = 1;
  auto& f = CSOL5F;
  for (auto* t : {&f.KINADL, &f.NKINPT}) {
    t->reset();
    t->allocate(1);
  }
  f.KINADL(1) = elec::LOOKUPVNAME("NAION");
  ASSERT_GT(f.KINADL(1), 0);
  f.NKINPT(1) = kin;
  f.A15.reset();
  f.A15.allocate(1);
  f.A15(1) = kStored;
  std::vector<double> seen;  // the value each try left when the next set-up begins
  doubles::setup = [&] {
    seen.push_back(elec::vars::value(kin));
    elec::vars::set(kin, kCase);
  };
  for (const int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    doubles::tries.clear();
    seen.clear();
    CENGIN.KINSTD = stored;
    elec::vars::set(kin, -1.0);
    elec::QOSOLV();  // the Newton double fails every try
    ASSERT_GE(doubles::tries.size(), 2u);
    seen.push_back(elec::vars::value(kin));
    const double expected = stored != 0 ? kStored : kCase;
    for (std::size_t t = 1; t < seen.size(); ++t) EXPECT_EQ(seen[t], expected) << "try " << t;
  }
}

// Ion exchange in the preparation of a try: a reaction led by an exchanger species that names no
// second exchanger species has no exchange site, so its equation leaves the system and the
// exchanger species with it. The ion pair NACLAQ stands for the exchanger species.
TEST_F(Ladder, ExchangeReactionWithoutASiteLeavesTheSystemThroughSetupAndNewtonDoubles) {
  const int pair = elec::LOOKUPVNAME("NACLAQ");
  int reaction = 0;
  for (int r = 1; r <= CSOL2A.NK; ++r)
    if (base::eq_padded(CSOL2J.AKNAME(r).view(), "KNACLAQ")) reaction = r;
  ASSERT_GT(pair, 0);
  ASSERT_GT(reaction, 0);
  doubles::setup = [] { CSOL3G.NELIM3G.fill(1); };  // every species takes part
  for (const int exchanger : {0, 1}) {
    SCOPED_TRACE(exchanger);
    CSOL2E.ISOL(pair) = exchanger;
    elec::QOSOLV();
    const int alg = CSOL5C.NALG(reaction + 1);
    ASSERT_GT(alg, 0);
    EXPECT_EQ(CSPEV.A1(alg), exchanger) << "the reaction's equation";
    EXPECT_EQ(CSOL5H.IELIM(pair), 1 - exchanger) << "the exchanger species";
  }
}

// A model whose electroneutrality is an overall balance (control item 77 = 1) keeps its first
// and last material balances when none of their species takes part; the others go.
TEST_F(Ladder, OverallBalancesStayWithoutTheirSpeciesThroughSetupAndNewtonDoubles) {
  doubles::setup = [] { CSOL3G.NELIM3G.fill(0); };  // no species takes part
  for (const int neutrality : {0, 1}) {
    SCOPED_TRACE(neutrality);
    modelfile::control_block().item[77] = neutrality;
    elec::QOSOLV();
    const int nk = CSOL2A.NK, nq = CENGIN.NQBAL;
    ASSERT_GE(nq, 3);
    for (int k = 1; k <= nq; ++k) {
      const int alg = CSOL5C.NALG(nk + 1 + k);
      ASSERT_GT(alg, 0);
      const bool kept = neutrality == 1 && (k == 1 || k == nq);
      EXPECT_EQ(CSPEV.A1(alg), kept ? 0 : 1) << "balance " << k;
    }
  }
  modelfile::control_block().item[77] = 0;
}

// A fix-free case of two liquids whose first fixed variable is "VOL": the fixed value becomes
// the target of the fixed-volume search, and the set-up starts without the caller's guess.
TEST_F(Ladder, FixFreeVolumeOfTwoLiquidsIsTheVolumeTargetThroughSetupAndNewtonDoubles) {
  CTRA2A.IFLASH = 99;
  CENGIN.TWOLIQ = 1;
  CSETUP.NXCHG = 1;
  CSETUP.IXCFIX(1) = var("VOL");
  CENGIN.XCHVAL(1) = 0.75;
  CSOL3L.KV(5, var("VOL")) = 1;  // an unknown of the system: the target stays
  CTRA2A.NINIT = 1;
  elec::QOSOLV();
  ASSERT_FALSE(doubles::tries.empty());
  EXPECT_EQ(doubles::tries[0].ninit, 0);
  EXPECT_EQ(CENGIN.VOLTGT, 0.75);
}

// The numerical Jacobian entries are refreshed every fourth iteration, and every iteration
// while surface-complexation species start with an amount (the set-up's switch).
TEST_F(Ladder, SurfaceComplexationRefreshesTheJacobianEveryIterationThroughSetupAndNewtonDoubles) {
  for (const int scx : {0, 1}) {
    SCOPED_TRACE(scx);
    doubles::setup = [scx] { CENGIN.ISCXIN = scx; };
    elec::QOSOLV();
    EXPECT_EQ(doubles::refresh_period, scx == 1 ? 1 : 4);
  }
}

// A run input without its end line: the preparation stops the call with message 6 after the
// first set-up, without Newton iterations or retries.
TEST_F(Ladder, RunInputWithoutEndLineStopsTheCallThroughSetupDouble) {
  doubles::setup = [] { CSOL3N.ICTRL(81) = -1; };
  CSERVS.IMSAVE = 1;
  elec::QOSOLV();
  EXPECT_EQ(doubles::tries.size(), 1u);
  EXPECT_EQ(CSERVS.MSGSAV_CODE, 6);
  EXPECT_EQ(CSOL3L.ITER, 0);
  CSOL3N.ICTRL(81) = 0;
}

// Reactions generated for a point may use fewer rows than the model has: the K variables of the
// unused rows end the converged point at the log floor.
TEST_F(Ladder, UnusedReactionRowsEndAtTheLogFloorThroughSetupAndNewtonDoubles) {
  CSERVS.ICMODE = 2;  // no result report of the point
  CENGIN.NALSLD = -1;
  CENGIN.NOTR = 1;
  CSOL3L.KV(5, var("V")) = 2;
  doubles::newton_status = 0;
  doubles::step_code = 0;  // converged at once
  doubles::setup = [] { CSOL2A.NKA = CSOL2A.NK - 1; };
  elec::QOSOLV();
  EXPECT_EQ(CENGIN.NERR, 0);
  const int last = CSOL5P.NKVLOC(CSOL2A.NK), first = CSOL5P.NKVLOC(1);
  ASSERT_GT(last, 0);
  ASSERT_GT(first, 0);
  EXPECT_EQ(elec::vars::value(last), -300.0);
  EXPECT_NE(elec::vars::value(first), -300.0);
  CSOL2A.NKA = CSOL2A.NK;
}

// The refresh period of the numerical derivatives: 4, the run input's "NFRE" value when it is
// 1 or more, and every iteration with surface complexation.
TEST_F(Ladder, RunInputRefreshPeriodReplacesTheDefaultThroughSetupAndNewtonDoubles) {
  const struct {
    int nfre, scx, period;
  } cases[] = {{0, 0, 4}, {2, 0, 2}, {-1, 0, 4}, {2, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nfre * 10 + c.scx);
    doubles::setup = [c] {
      CENGIN.NFRESW = c.nfre;
      CENGIN.ISCXIN = c.scx;
    };
    elec::QOSOLV();
    EXPECT_EQ(doubles::refresh_period, c.period);
  }
  CENGIN.NFRESW = 0;
  CENGIN.ISCXIN = 0;
}

}  // namespace
