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
  double bubble_T;  // the bubble temperature at 1 atm (K)
};

class RoadSingularTemperature : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped(GetParam().model);
    ASSERT_GT(model_.nu, 0);
  }
  scratch::Solved solve(int func, double tc, double p) const {
    return scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"NACLIN", 1.0}, {"KCLIN", 0.5}}),
                           {.func = func, .tc = tc, .p = p});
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
  ASSERT_EQ(data::CGEN56.NERRLS, listed + 2);
  EXPECT_EQ(std::string(data::CGEN56.ERRTXT(1, listed + 1).trimmed()),
            " *** ERROR: THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.");
  EXPECT_EQ(std::string(data::CGEN56.ERRTXT(1, listed + 2).trimmed()),
            " *** ERROR: THE MODEL HAS NO VALUE AT 680 K: A SINGULAR POINT OF THE PITZER TEMPERATURE FUNCTIONS.");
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

INSTANTIATE_TEST_SUITE_P(PitzerModels, RoadSingularTemperature,
                         ::testing::Values(Case{"h2o-nacl-pitzer", 374.06373}, Case{"h2o-kcl-nacl-pitzer", 374.54384}),
                         [](const auto& info) { return info.index == 0 ? std::string("NaCl") : std::string("KClNaCl"); });

}  // namespace tools_road_singular_temperature_test
