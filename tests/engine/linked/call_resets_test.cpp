// What an engine call starts from: each EQCALC begins without the findings and requests that an
// earlier call, or a stand-alone case run in the same process, left in the module records, and a
// model load starts the message counts afresh. The state an earlier call would leave is put in
// place by hand where no shipped point is known to produce it; everything else goes through
// EQINIT and EQCALC on copies of the shipped models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "thermo/kvalues.hpp"
#include "tools/scratch_load.hpp"

namespace engine_call_resets_test {

using namespace data;

constexpr double kWater = 55.508;  // mol of water in the feed (1 kg)
constexpr int kS = 300;            // species maximum: the layout of the species vector

class CallResets : public scratch::ShippedTest<"h2o-nacl-pitzer"> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ShippedTest::SetUp());
    // The first call after a load starts from the loaded state, not from a solved one: its
    // answer agrees with later ones only to the convergence tolerance.
    ASSERT_EQ(liquid_point().ierr, 0);
  }
  // 1 kg of water with 1 mol NaCl at 25 C and 1 atm, temperature and pressure given.
  scratch::Solved liquid_point() const {
    return calc({{"H2OIN", kWater}, {"NACLIN", 1.0}}, {.func = 1, .tc = 25.0, .p = 1.0});
  }
};

// An earlier call whose initialisation found the system all vapour leaves that finding set; the
// next call of a liquid point must still solve the liquid, not hand back the vapour-only state.
TEST_F(CallResets, AnEarlierAllVapourFindingDoesNotMakeTheNextPointVapour) {
  const scratch::Solved first = liquid_point();
  ASSERT_EQ(first.ierr, 0);
  ASSERT_GT(first.y[kS + 3], 50.0);  // liquid moles
  CENGIN.IALLVAP = 1;
  const scratch::Solved next = liquid_point();
  EXPECT_EQ(CENGIN.IALLVAP, 0);
  scratch::expect_same(first, next, 1e-12, "after an all-vapour finding");
}

// A stand-alone case of the same process may leave a sensitivity request (its list, its
// standard deviations and print switch, the request mark of the solver's control array) and its
// full-report option: an engine call carries none of them, and solves as without them.
TEST_F(CallResets, AStandAloneCasesRequestsDoNotReachAnEngineCall) {
  const scratch::Solved first = liquid_point();
  ASSERT_EQ(first.ierr, 0);
  CSOL4A.NSEN(1) = 1;
  CSOL4A.NSEN(2) = 2;
  CSOL22A.SENSTD(1) = 0.5;
  CENGIN.ISENFL = 1;
  CSOL3N.ICTRL(48) = 1;
  CENGIN.FULL = 1;
  const scratch::Solved next = liquid_point();
  EXPECT_EQ(CSOL4A.NSEN(1), 0);
  EXPECT_EQ(CSOL4A.NSEN(2), 0);
  EXPECT_EQ(CSOL22A.SENSTD(1), 0.0);
  EXPECT_EQ(CENGIN.ISENFL, 0);
  EXPECT_EQ(CSOL3N.ICTRL(48), 0);
  EXPECT_EQ(CENGIN.FULL, 0);
  scratch::expect_same(first, next, 1e-12, "after a stand-alone case's requests");
}

// The caller's stream vector comes back with zeros wherever the call wrote nothing, whatever it
// held before: a solved point, the searches of other functions, a refused call and a state no
// solve can reach all hand back what they hand back into a vector of zeros.
struct Case {
  int func;
  double tc;
  const char* what;
};
const Case kCases[] = {{1, 25.0, "temperature and pressure given"}, {2, 25.0, "bubble point"},
                       {27, 25.0, "water saturation"},           {25, 25.0, "salt point"},
                       {31, 25.0, "refused function"},           {1, std::nan(""), "temperature not a number"}};

TEST_F(CallResets, TheStreamVectorHoldsOnlyWhatTheCallWrote) {
  const std::vector<double> feed = model_.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}});
  for (const Case c : kCases) {
    const scratch::Solved zero = scratch::eqcalc(feed, {.func = c.func, .tc = c.tc, .p = 1.0});
    const scratch::Solved filled = scratch::eqcalc(feed, {.func = c.func, .tc = c.tc, .p = 1.0, .stream_start = 7.0});
    scratch::expect_same(zero, filled, 1e-12, c.what);
  }
}

// So does the species vector of a call without a start (INIT 0), in the points of one solve and
// in the searches that solve a point more than once: what the caller left in it is no start and
// reaches neither the solve nor the answer.
TEST_F(CallResets, TheSpeciesVectorOfACallWithoutAStartHoldsOnlyWhatTheCallWrote) {
  const std::vector<double> feed = model_.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}});
  const std::vector<double> left(elec::kSpecVecLen, 7.0);
  for (const Case c : kCases) {
    const scratch::Solved zero = scratch::eqcalc(feed, {.func = c.func, .tc = c.tc, .p = 1.0});
    const scratch::Solved filled = scratch::eqcalc(feed, {.func = c.func, .tc = c.tc, .p = 1.0, .guess = &left});
    scratch::expect_same(zero, filled, 1e-12, c.what);
  }
}

// The count of numbered messages and the message saved for the host belong to the model they
// were met with: a model load starts both afresh.
TEST_F(CallResets, AModelLoadStartsTheMessageCountsAfresh) {
  CSERVS.NPRFER = 4;
  CSERVS.MSGSAV_CODE = 27;
  const scratch::Model again = dir_.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(again.nu, 0);
  EXPECT_EQ(CSERVS.NPRFER, 0);
  EXPECT_EQ(CSERVS.MSGSAV_CODE, 0);
}

// The K values of a model at 25 C and 1 atm, evaluated outside a solve (as a stand-alone case's
// set-up and its initial estimate evaluate them), after another model with as many reactions
// was evaluated at the same state: they are the loaded model's own. Water and n-butane:
// water's vapour pressure at 25 C (0.031284 atm, IAPWS), the ionisation of water (pKw 13.995,
// on the mole-fraction scale with 55.508 mol of water per kg) and the model's Henry constant of
// butane (log10 K = -2.92 on the molal scale). Before, the window of the K values kept the other
// model's constants for the same reaction count, temperature and pressure through the load
// (-4.38 for butane's reaction).
TEST_F(CallResets, AModelLoadForgetsTheKValuesOfTheModelBefore) {
  const auto k_values = [](const std::string& model) {
    scratch::Dir::load(model);
    EXPECT_EQ(CSOL2A.NK, 3) << model;
    CUNTHM.KREFRESH = 1;
    elec::QOKCALC(CSOL2A.NK, 298.15, 1.0);
  };
  dir_.copy_shipped("h2o-nacl-halite");
  dir_.copy_shipped("h2o-butane");
  k_values("h2o-nacl-halite");
  k_values("h2o-butane");
  const auto ln_k = [](std::string_view name) {
    for (int r = 1; r <= CSOL2A.NK; ++r)
      if (base::eq_padded(CSOL2J.AKNAMEO(r).view(), name)) return CSOL2B.AKV(r);
    ADD_FAILURE() << name;
    return 0.0;
  };
  const double ln_water = std::log(55.508);
  EXPECT_NEAR(ln_k("KH2OVAP"), -std::log(0.031284), 2e-3);
  EXPECT_NEAR(ln_k("KH2O"), -13.995 * std::log(10.0) - 2.0 * ln_water, 2e-3);
  EXPECT_NEAR(ln_k("KC4H10VAP"), -2.92 * std::log(10.0) - ln_water, 1e-3);
}

// The debug switches follow "DEBUGNUM" as it stands when a call is made: a value set or changed
// between two calls is applied by the next one (switch 18, copied into switch 101, picks the
// sparse store of the matrices). The variable is left as the test found it.
TEST_F(CallResets, DebugnumSetBetweenTwoCallsIsAppliedByTheNext) {
  const char* had = std::getenv("DEBUGNUM");
  const std::string old = had ? had : "";
  setenv("DEBUGNUM", "+18", 1);
  const scratch::Solved on = liquid_point();
  const bool on18 = CDEBUG.LDEBUG(18), on101 = CDEBUG.LDEBUG(101);
  setenv("DEBUGNUM", "-18", 1);
  const scratch::Solved off = liquid_point();
  const bool off18 = CDEBUG.LDEBUG(18), off101 = CDEBUG.LDEBUG(101);
  if (had) setenv("DEBUGNUM", old.c_str(), 1);
  else unsetenv("DEBUGNUM");
  EXPECT_EQ(on.ierr, 0);
  EXPECT_EQ(off.ierr, 0);
  EXPECT_TRUE(on18);
  EXPECT_TRUE(on101);
  EXPECT_FALSE(off18);
  EXPECT_FALSE(off101);
}

// The solve's switches read from the environment follow it as it stands when a call is made: a
// "NOTR" set between two calls turns the progress trace off from the next call on. The variable
// and the switch are left as the test found them.
TEST_F(CallResets, NotrSetBetweenTwoCallsIsAppliedByTheNext) {
  const char* had = std::getenv("NOTR");
  const std::string old = had ? had : "";
  unsetenv("NOTR");
  const int notr_before = CENGIN.NOTR;
  const scratch::Solved unset = liquid_point();
  const int notr_unset = CENGIN.NOTR;
  setenv("NOTR", "YES", 1);
  const scratch::Solved set = liquid_point();
  const int notr_set = CENGIN.NOTR;
  if (had) setenv("NOTR", old.c_str(), 1);
  else unsetenv("NOTR");
  CENGIN.NOTR = notr_before;
  ASSERT_EQ(notr_before, 0);
  EXPECT_EQ(unset.ierr, 0);
  EXPECT_EQ(set.ierr, 0);
  EXPECT_EQ(notr_unset, 0);
  EXPECT_EQ(notr_set, 1);
}

}  // namespace engine_call_resets_test
