// Water-free feeds through the engine's entry points as a caller makes them (EQINIT loads a copy
// of a shipped model, EQCALC solves; nothing set by hand), where the point routine's branch
// without an aqueous phase answers the point:
//   - A request that excludes a phase (functions 20, 22, 23, function 1 with SPEC3 -1 or -3)
//     answers without that phase, or fails (IERR 3) where no state without it holds the feed.
//     1 mol of n-butane or n-hexane at 25 C and 0.1 atm, below its vapour pressure, is held
//     as liquid when the vapour is excluded, as the same call holds it with a trace of water;
//     without vapour and without the organic liquid n-hexane has no phase (no aqueous liquid
//     forms without water), where n-butane's model holds that liquid as its only liquid. Halite
//     alone passes as the solid, and fails where the call excludes solids. The mixed-solvent
//     model of water and n-hexane takes the regular solve, which keeps the excluded phases out.
//   - The first water-free call after EQINIT answers what the same call made again answers:
//     the set-up solve that lays the variables out on that first point runs as a plain point,
//     not under the call's volume target or vapour-only request, and leaves no status behind.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/scratch_load.hpp"

namespace engine_road_water_free_requests_test {

constexpr int kS = 300;  // species maximum: the layout of the species vector

// One water-free call: 1 mol of the model's input species INPUT at 25 C and pressure P.
struct Request {
  const char* model;
  const char* input;
  int func;
  double p, spec3;
  int solids;  // the caller's flag of every solid: 1 flagged out, 0 allowed
};

std::ostream& operator<<(std::ostream& os, const Request& r) {
  return os << r.model << " " << r.input << " function " << r.func << " at " << r.p << " atm, SPEC3 " << r.spec3
            << (r.solids != 0 ? ", solids flagged out" : "");
}

scratch::Solved call(const scratch::Model& m, const Request& r) {
  return scratch::eqcalc(m.feed({{r.input, 1.0}}),
                         {.func = r.func, .tc = 25.0, .p = r.p, .spec3 = r.spec3, .solids = r.solids});
}

// ---------------------------------------------------------------------------------------------
// Requests that exclude a phase.

struct Expected {
  Request request;
  int ierr;
  // Species vector: vapour (entry S+3), entry S+4 (the aqueous liquid of the regular solve, the
  // solid total of the branch's solid phase) and the organic liquid (entry 2S+6).
  double vapour, s4, organic;
};

// Before, every water-free row of n-butane and n-hexane answered 1 mol of vapour with IERR 0,
// and every halite row 1 mol of halite with IERR 0.
TEST(WaterFreeExclusions, FourModelsAnswerWithoutTheExcludedPhases) {
  const std::vector<Expected> table = {
      {{"h2o-butane", "C4H10IN", 20, 0.1, 0.0, 0}, 0, 0.0, 0.0, 1.0},
      {{"h2o-butane", "C4H10IN", 22, 0.1, 0.0, 0}, 0, 0.0, 0.0, 1.0},
      {{"h2o-butane", "C4H10IN", 23, 0.1, 0.0, 0}, 0, 0.0, 0.0, 1.0},
      {{"h2o-butane", "C4H10IN", 1, 0.1, -1.0, 0}, 0, 0.0, 0.0, 1.0},
      {{"h2o-butane", "C4H10IN", 1, 0.1, -3.0, 0}, 0, 0.0, 0.0, 1.0},
      {{"h2o-hexane", "C6H14IN", 20, 0.1, 0.0, 0}, 0, 0.0, 0.0, 1.0},
      {{"h2o-hexane", "C6H14IN", 22, 0.1, 0.0, 0}, 0, 0.0, 0.0, 1.0},
      {{"h2o-hexane", "C6H14IN", 23, 0.1, 0.0, 0}, 3, 0.0, 0.0, 0.0},
      {{"h2o-hexane", "C6H14IN", 23, 1.0, 0.0, 0}, 3, 0.0, 0.0, 0.0},
      {{"h2o-hexane", "C6H14IN", 1, 0.1, -1.0, 0}, 0, 0.0, 0.0, 1.0},
      {{"h2o-hexane", "C6H14IN", 1, 0.1, -3.0, 0}, 0, 0.0, 0.0, 1.0},
      {{"h2o-hexane-mse", "C6H14IN", 20, 0.1, 0.0, 0}, 0, 0.0, 1.0, 0.0},
      {{"h2o-hexane-mse", "C6H14IN", 22, 0.1, 0.0, 0}, 0, 0.0, 1.0, 0.0},
      {{"h2o-hexane-mse", "C6H14IN", 23, 0.1, 0.0, 0}, 0, 0.0, 1.0, 0.0},
      {{"h2o-hexane-mse", "C6H14IN", 1, 0.1, -1.0, 0}, 0, 0.0, 1.0, 0.0},
      {{"h2o-hexane-mse", "C6H14IN", 1, 0.1, -3.0, 0}, 0, 0.0, 1.0, 0.0},
      {{"h2o-nacl-halite", "NACLIN", 20, 0.1, 0.0, 0}, 3, 0.0, 0.0, 0.0},
      {{"h2o-nacl-halite", "NACLIN", 22, 0.1, 0.0, 0}, 0, 0.0, 1.0, 0.0},
      {{"h2o-nacl-halite", "NACLIN", 23, 0.1, 0.0, 0}, 0, 0.0, 1.0, 0.0},
      {{"h2o-nacl-halite", "NACLIN", 1, 0.1, -1.0, 0}, 0, 0.0, 1.0, 0.0},
      {{"h2o-nacl-halite", "NACLIN", 1, 0.1, -3.0, 0}, 3, 0.0, 0.0, 0.0},
      // The caller flags the solid out: no state holds the salt without water.
      {{"h2o-nacl-halite", "NACLIN", 1, 0.1, 0.0, 1}, 3, 0.0, 0.0, 0.0},
  };
  scratch::RowModel model;
  for (const Expected& e : table) {
    std::ostringstream at;
    at << e.request;
    const scratch::Model& m = model(e.request.model);
    ASSERT_GT(m.nu, 0) << at.str();
    const scratch::Solved s = call(m, e.request);
    EXPECT_EQ(s.ierr, e.ierr) << at.str();
    if (s.ierr != 0 || e.ierr != 0) continue;
    EXPECT_NEAR(s.y[kS + 2], e.vapour, 1e-5) << at.str();
    EXPECT_NEAR(s.y[kS + 3], e.s4, 1e-5) << at.str();
    EXPECT_NEAR(s.y[2 * kS + 5], e.organic, 1e-5) << at.str();
  }
}

// The liquid of a call without vapour below the vapour pressure is the liquid of the feed at the
// point's temperature and pressure, evaluated as such: its enthalpy lies 2 cal/mol below that of
// the stable liquid at 1 atm (-47608.13 cal for n-hexane, function 1), not at the vapour's
// (-39969.32 at 0.1 atm), and the model's variables hold it as the organic liquid.
TEST(WaterFreeLiquidWithoutVapour, HexaneLiquidAtTenthOfAnAtmosphere) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s = call(m, {"h2o-hexane", "C6H14IN", 22, 0.1, 0.0, 0});
  ASSERT_EQ(s.ierr, 0);
  EXPECT_NEAR(scratch::value("ENTHALPY"), -47610.09, 0.05);
  EXPECT_EQ(scratch::value("V"), 0.0);
  EXPECT_EQ(scratch::value("TOTO"), 1.0);
  EXPECT_EQ(scratch::value("XC6H14AQO"), 1.0);
  EXPECT_EQ(scratch::value("PT"), 0.1);
  // The call's exclusion ends with the call: the same feed at the same point is vapour again.
  ASSERT_EQ(call(m, {"h2o-hexane", "C6H14IN", 1, 0.1, 0.0, 0}).ierr, 0);
  EXPECT_EQ(scratch::value("V"), 1.0);
  EXPECT_EQ(scratch::value("TOTO"), 0.0);
}

// ---------------------------------------------------------------------------------------------
// The first water-free call after EQINIT.

struct FirstCall {
  Request request;
  double spec1, spec2;
};

std::ostream& operator<<(std::ostream& os, const FirstCall& f) {
  return os << f.request << ", SPEC1 " << f.spec1 << ", SPEC2 " << f.spec2;
}

scratch::Solved first_call(const scratch::Model& m, const FirstCall& f) {
  const Request& r = f.request;
  return scratch::eqcalc(m.feed({{r.input, 1.0}}), {.func = r.func,
                                                     .tc = 25.0,
                                                     .p = r.p,
                                                     .spec1 = f.spec1,
                                                     .spec2 = f.spec2,
                                                     .spec3 = r.spec3,
                                                     .solids = r.solids});
}

class WaterFreeFirstCall : public ::testing::TestWithParam<FirstCall> {};

// Each row loads its model afresh, so that its call is the first water-free point of the load.
TEST_P(WaterFreeFirstCall, AnswersAsTheSameCallMadeAgain) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped(GetParam().request.model);
  ASSERT_GT(m.nu, 0);
  const scratch::Solved first = first_call(m, GetParam());
  const scratch::Solved again = first_call(m, GetParam());
  scratch::expect_same(first, again, 1e-9, "first call against the second");
}

// The input species numbers of SPEC2 (function 18) are those of the shipped models: water 1,
// the hydrocarbon or the salt 2.
INSTANTIATE_TEST_SUITE_P(
    ShippedModels, WaterFreeFirstCall,
    ::testing::Values(FirstCall{{"h2o-hexane", "C6H14IN", 1, 0.1, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 1, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 2, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 3, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 6, 1.0, 0.0, 0}, 0.5, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 7, 1.0, 0.0, 0}, 0.5, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 9, 1.0, 0.0, 0}, 0.5, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 12, 1.0, 0.0, 0}, -40000.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 18, 0.1, 0.0, 0}, 0.1, 2.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 18, 1.0, 0.0, 0}, 0.001, 2.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 20, 0.1, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 22, 0.1, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 23, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 24, 0.1, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 24, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-hexane", "C6H14IN", 1, 0.1, -3.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-butane", "C4H10IN", 1, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-butane", "C4H10IN", 2, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-butane", "C4H10IN", 3, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-butane", "C4H10IN", 7, 1.0, 0.0, 0}, 0.5, 0.0},
                      FirstCall{{"h2o-butane", "C4H10IN", 12, 1.0, 0.0, 0}, -30000.0, 0.0},
                      FirstCall{{"h2o-butane", "C4H10IN", 18, 1.0, 0.0, 0}, 0.1, 2.0},
                      FirstCall{{"h2o-butane", "C4H10IN", 22, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-butane", "C4H10IN", 24, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-nacl-halite", "NACLIN", 1, 1.0, 0.0, 0}, 0.0, 0.0},
                      FirstCall{{"h2o-nacl-halite", "NACLIN", 18, 1.0, 0.0, 0}, 0.0001, 2.0},
                      FirstCall{{"h2o-nacl-halite", "NACLIN", 20, 1.0, 0.0, 0}, 0.0, 0.0}));

// The two first calls that failed before: n-hexane adjusted to fill 0.1 m3 at 0.1 atm (IERR 3
// on the first call, 0.411071878 mol of vapour on the second), n-butane as vapour only at 1 atm
// (IERR 3, then 1 mol of vapour).
TEST(WaterFreeFirstCallAnswers, VolumeTargetAndVapourOnly) {
  {
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped("h2o-hexane");
    ASSERT_GT(m.nu, 0);
    const scratch::Solved s = first_call(m, {{"h2o-hexane", "C6H14IN", 18, 0.1, 0.0, 0}, 0.1, 2.0});
    ASSERT_EQ(s.ierr, 0);
    EXPECT_NEAR(s.y[kS + 2], 0.411071878, 1e-9);
    EXPECT_EQ(s.y[2 * kS + 5], 0.0);
  }
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-butane");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s = first_call(m, {{"h2o-butane", "C4H10IN", 24, 1.0, 0.0, 0}, 0.0, 0.0});
  ASSERT_EQ(s.ierr, 0);
  EXPECT_EQ(s.y[kS + 2], 1.0);
  EXPECT_EQ(s.y[2 * kS + 5], 0.0);
}

}  // namespace engine_road_water_free_requests_test
