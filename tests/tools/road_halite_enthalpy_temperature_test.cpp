// Water with a little NaCl on the shipped halite model, the solid allowed, at 13.9989068 atm:
// 55.508 mol of water and 0.1073901426 mol of NaCl. The brine boils off until, at 210.715 C,
// the last of it dries to halite; above that the feed is steam beside halite. Function 1 at
// 210.7654002 C gives that state and its enthalpy; function 12 with that enthalpy at that
// pressure comes back to its temperature. It had failed (IERR 3) from 30 K above and below:
// its answer, solved again from itself, ended with the NaCl counted in the vapour.
#include <gtest/gtest.h>

#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_halite_enthalpy_temperature_test {

constexpr double kP = 13.9989068;

class RoadHaliteEnthalpyTemperature : public ::testing::Test {
 protected:
  void SetUp() override { fin_ = scratch::Dir::load("h2o-nacl-halite").feed({{"H2OIN", 55.508}, {"NACLIN", 0.1073901426}}); }
  answer::State solve(int func, double tc, double h = 0.0) {
    return answer::state_of(scratch::eqcalc(fin_, {.func = func, .tc = tc, .p = kP, .spec1 = h, .solids = 0}));
  }
  // Steam beside halite at 483.9154 K (210.7654 C) and the pressure: no liquid.
  static void expect_steam_beside_halite(const answer::State& s, const char* what) {
    ASSERT_EQ(s.ierr, 0) << what << ": " << answer::text(s);
    EXPECT_NEAR(s.T, 483.9154, 1e-4) << what;
    EXPECT_NEAR(s.P, kP, 1e-7) << what;
    EXPECT_NEAR(scratch::value("V"), 55.508, 1e-6) << what;
    EXPECT_EQ(scratch::value("LIQMOL"), 0.0) << what;
    EXPECT_NEAR(scratch::value("NACLPPT"), 0.1073901426, 1e-9) << what;
  }
  scratch::Dir dir_{"h2o-nacl-halite"};
  std::vector<double> fin_;
};

TEST_F(RoadHaliteEnthalpyTemperature, EnthalpyOfSteamBesideHaliteGivesItsTemperatureBack) {
  const answer::State plain = solve(1, 210.7654002);
  ASSERT_NO_FATAL_FAILURE(expect_steam_beside_halite(plain, "function 1"));
  EXPECT_NEAR(plain.h, -3133271.61, 0.01);
  // Just below the temperature where the brine dries, 0.93 mol of it beside the steam: 16 kJ
  // less, so that no state of the brine holds the enthalpy given.
  const answer::State brine = solve(1, 210.71);
  ASSERT_EQ(brine.ierr, 0) << answer::text(brine);
  EXPECT_NEAR(brine.liq, 0.9327, 1e-4);
  EXPECT_NEAR(brine.h, -3149660.2, 0.1);
  for (const double tc : {240.7654002, 180.7654002}) {
    SCOPED_TRACE("from " + std::to_string(tc) + " C");
    const answer::State s = solve(12, tc, -3133271.61);
    ASSERT_NO_FATAL_FAILURE(expect_steam_beside_halite(s, "function 12"));
    EXPECT_NEAR(s.h, -3133271.61, 0.01);
  }
}

}  // namespace tools_road_halite_enthalpy_temperature_test
