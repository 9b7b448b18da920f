// The pressure for an enthalpy given (function 19) on the halite model with the solid allowed,
// where the feed's salt stands as halite beside the vapour: the vapour's enthalpy hardly moves
// with the pressure, and the enthalpy's own solve from a start below the answer ended all vapour
// far above the dew pressure (water with 8.17e-4 mol of NaCl at 33.71 C came back at 0.502 atm,
// ten times the water's vapour pressure, where function 1 gives the liquid alone), with IERR 0.
// The answer must be the state that function 1 gives at its own temperature and pressure: the
// vapour beside a brine, its enthalpy the one given.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_halite_enthalpy_pressure_test {

struct Case {
  double nacl;      // mol, in 55.508 mol of water
  double tc;        // C
  double p_start;   // atm
  double enthalpy;  // the enthalpy given
  double p;         // the pressure of the state of that enthalpy (atm)
};

class RoadHaliteEnthalpyPressure : public scratch::ShippedTest<"h2o-nacl-halite", ::testing::TestWithParam<Case>> {};

TEST_P(RoadHaliteEnthalpyPressure, AnswerIsThePlainPointOfItsPressure) {
  const Case c = GetParam();
  const std::map<std::string, double> feed{{"H2OIN", 55.508}, {"NACLIN", c.nacl}};
  const answer::State got =
      answer::state_of(calc(feed, {.func = 19, .tc = c.tc, .p = c.p_start, .spec1 = c.enthalpy, .solids = 0}));
  ASSERT_EQ(got.ierr, 0);
  EXPECT_NEAR(got.h, c.enthalpy, 1e-6 * std::fabs(c.enthalpy));
  EXPECT_NEAR(got.P, c.p, 1e-3 * c.p);
  EXPECT_GT(got.liq, 0.0);
  const answer::State plain = answer::state_of(calc(feed, {.func = 1, .tc = got.T - 273.15, .p = got.P, .solids = 0}));
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(plain.vap, got.vap, 1e-6 * got.vap);
  EXPECT_NEAR(plain.liq, got.liq, 1e-4 * got.liq);
  EXPECT_NEAR(plain.h, got.h, 1e-6 * std::fabs(got.h));
}

INSTANTIATE_TEST_SUITE_P(VapourBesideHalite, RoadHaliteEnthalpyPressure,
                         ::testing::Values(Case{0.00081665675, 33.7133, 0.0349655, -3204956.951, 0.0499508},
                                           Case{0.00031470976, 114.276, 1.00501, -3169501.52, 1.4355905},
                                           Case{0.0022094051, 311.298, 55.3612, -3122565.184, 79.08714}));

}  // namespace tools_road_halite_enthalpy_pressure_test
