// The Pitzer models' temperature functions have poles: A-phi and the cation-anion terms hold
// 1/(680 - T), so at 680 K (406.85 C) they have no value. A call at that temperature stopped the
// whole program from inside EQCALC ("inter1: temperature 680 K is a singular point of the
// Pitzer temperature functions" escaped the library as an exception). Now a point solved there
// fails: a call given that temperature ends with IERR 3 and an error-list entry naming it, and a
// search that meets it as a trial goes on from its other points. Water 55.508 with 1 mol of
// NaCl (and 0.5 mol of KCl on the two-salt model).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_singular_temperature_test {

struct Case {
  const char* model;
  double bubble_T;    // the bubble temperature at 1 atm (K)
  double vapour10_T;  // the temperature of 10 mol of vapour at 1 atm (K)
};

class RoadSingularTemperature : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped(GetParam().model);
    ASSERT_GT(model_.nu, 0);
  }
  scratch::Solved solve(int func, double tc, double p, double spec1 = 0.0) const {
    return scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"NACLIN", 1.0}, {"KCLIN", 0.5}}),
                           {.func = func, .tc = tc, .p = p, .spec1 = spec1});
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// The caller's own temperature at the pole: the call fails clearly, its stream zeroed, and the
// error list says why. The calls after it are those of a fresh process (the parameter tables
// that the stopped evaluation left half written are not taken as those of the last temperature).
TEST_P(RoadSingularTemperature, CallAtThePoleFailsWithItsMessage) {
  const scratch::Solved before = solve(1, 100.0, 1.0);
  ASSERT_EQ(before.ierr, 0);
  const int listed = data::CGEN56.NERRLS;
  const scratch::Solved r = solve(1, 406.85, 100.0);
  EXPECT_EQ(r.ierr, 3);
  for (double v : r.stream) ASSERT_EQ(v, 0.0);
  // One entry for the failed call, in the failed call's form, naming the cause.
  ASSERT_EQ(data::CGEN56.NERRLS, listed + 1);
  EXPECT_EQ(std::string(data::CGEN56.ERRTXT(1, listed + 1).trimmed()),
            " *** ERROR: THE MODEL HAS NO VALUE AT 680 K: A SINGULAR POINT OF THE PITZER TEMPERATURE FUNCTIONS.");
  EXPECT_EQ(std::string(data::CGEN56.ERRTXT(2, listed + 1).trimmed()), "            EQUILIBRIUM FUNCTION:1");
  const scratch::Solved after = solve(1, 100.0, 1.0);
  scratch::expect_same(after, before, 0.0, "function 1 at 100 C after the call at the pole");
}

// Function 3 (the bubble temperature) from a start at the pole: that first trial fails and the
// search finds the bubble point from the temperatures below, as from a start at 100 C.
TEST_P(RoadSingularTemperature, BubbleTemperatureFromAStartAtThePole) {
  const answer::State s = answer::state_of(solve(3, 406.85, 1.0));
  ASSERT_EQ(s.ierr, 0) << answer::text(s);
  EXPECT_NEAR(s.T, GetParam().bubble_T, 1e-5);
  const answer::State from100 = answer::state_of(solve(3, 100.0, 1.0));
  ASSERT_EQ(from100.ierr, 0) << answer::text(from100);
  EXPECT_NEAR(from100.T, GetParam().bubble_T, 1e-5);
}

// The property routine at the pole: status 3 and no value, not a stop; beside it the same state
// gives its activity coefficients.
TEST_P(RoadSingularTemperature, PropertiesAtThePoleReturnAStatus) {
  scratch::Solved at100 = solve(1, 100.0, 1.0);
  ASSERT_EQ(at100.ierr, 0);
  std::vector<double> prop(610, 1.0);
  int n = 1, ierr = -1;
  elec::EQPROP(2, 406.85, 100.0, at100.y.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 3);
  EXPECT_EQ(prop[0], 0.0);
  ierr = -1;
  elec::EQPROP(2, 100.0, 1.0, at100.y.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(std::isfinite(prop[0]));
}

// Beside the pole the temperature functions are huge and the Debye-Hueckel slope is negative
// (from 680 K to 734.39 K): a brine there is no state of the model. Function 1 at 406.86 C and
// 100 atm came back with IERR 0 as a brine of pH 3495 (the hydrogen ion's activity below the
// smallest double), at 410 C and 300 atm as a brine of pH 5.3 (10.7 on the two-salt model).
// Now such a call fails and names the temperature. Water alone there is vapour and is found.
struct Beside {
  double tc, p;
  double nacl;  // NaCl (mol) beside 55.508 mol of water (KCl 0.5 mol on the two-salt model)
  const char* text;  // the error list's last entry; "" for a call that is answered
};

TEST_P(RoadSingularTemperature, BrineBesideThePoleFailsWithItsMessage) {
  const Beside cases[] = {
      {406.86, 100.0, 1.0,
       " *** ERROR: THE MODEL HAS NO VALUE AT 680.01 K: THE PITZER DEBYE-HUECKEL SLOPE IS NOT POSITIVE THERE."},
      {410.0, 300.0, 1.0,
       " *** ERROR: THE MODEL HAS NO VALUE AT 683.15 K: THE PITZER DEBYE-HUECKEL SLOPE IS NOT POSITIVE THERE."},
      {406.86, 100.0, 0.0, ""},
  };
  for (const Beside& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tc << " C, " << c.p << " atm, NaCl " << c.nacl);
    const int listed = data::CGEN56.NERRLS;
    const double kcl = c.nacl > 0.0 ? 0.5 : 0.0;
    const scratch::Solved r = scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"NACLIN", c.nacl}, {"KCLIN", kcl}}),
                                              {.func = 1, .tc = c.tc, .p = c.p});
    if (*c.text == '\0') {
      const answer::State s = answer::state_of(r);
      ASSERT_EQ(s.ierr, 0) << answer::text(s);
      EXPECT_NEAR(s.vap, 55.508, 1e-9);
      EXPECT_EQ(s.liq, 0.0);
      continue;
    }
    EXPECT_EQ(r.ierr, 3);
    for (double v : r.stream) ASSERT_EQ(v, 0.0);
    ASSERT_EQ(data::CGEN56.NERRLS, listed + 1);
    EXPECT_EQ(std::string(data::CGEN56.ERRTXT(1, listed + 1).trimmed()), c.text);
  }
}

// Function 7 (the temperature of 10 mol of vapour at 1 atm) from a start beside the pole came
// back with IERR 0 at 680.12244 K, a brine of that meaningless region, where the answer is the
// boiling brine near 374 K that the call from 100 C finds. From the pole itself, and from just
// above it, the call failed: its search took the brine of no meaning at 680.01 K for a point,
// or started above the pole's stretch and met no point on the way down. Both now find the
// boiling brine from the starts below the pole, and function 1 there holds the vapour given.
TEST_P(RoadSingularTemperature, VapourAmountFromBesideThePoleIsNoBrineThere) {
  const answer::State from100 = answer::state_of(solve(7, 100.0, 1.0, 10.0));
  ASSERT_EQ(from100.ierr, 0) << answer::text(from100);
  EXPECT_NEAR(from100.T, GetParam().vapour10_T, 1e-5);
  for (const double tc : {406.86, 406.85}) {
    const answer::State s = answer::state_of(solve(7, tc, 1.0, 10.0));
    ASSERT_EQ(s.ierr, 0) << "from " << tc << " C: " << answer::text(s);
    EXPECT_NEAR(s.T, GetParam().vapour10_T, 1e-5) << "from " << tc << " C";
    EXPECT_NEAR(s.vap, 10.0, 1e-6) << "from " << tc << " C";
    const answer::State plain = answer::state_of(solve(1, s.T - 273.15, 1.0));
    ASSERT_EQ(plain.ierr, 0) << answer::text(plain);
    EXPECT_NEAR(plain.vap, 10.0, 1e-5) << "function 1 at the answer from " << tc << " C";
  }
}

INSTANTIATE_TEST_SUITE_P(PitzerModels, RoadSingularTemperature,
                         ::testing::Values(Case{"h2o-nacl-pitzer", 374.06373, 374.28483},
                                           Case{"h2o-kcl-nacl-pitzer", 374.54384, 374.88364}),
                         [](const auto& info) { return info.index == 0 ? std::string("NaCl") : std::string("KClNaCl"); });

}  // namespace tools_road_singular_temperature_test
