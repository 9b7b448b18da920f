// Dew points (functions 4 and 5) and the pressure of an enthalpy (function 19) judged by the plain
// points (function 1) beside the answer, through EQINIT and EQCALC on the shipped models.
// A dew point's vapour is the most a point of the feed holds beside a liquid: the plain point on
// the side of more vapour (below its pressure, above its temperature) holds no liquid, the one on
// the other side holds one. An enthalpy's answer lies between the enthalpies of the plain points
// either side of its pressure.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_dew_judged_test {

using answer::State;
using answer::state_of;
using answer::text;

std::string last_error() {
  const auto& g = data::CGEN56;
  if (g.NERRLS < 1) return "";
  return std::string(g.ERRTXT(1, g.NERRLS).trimmed());
}

// The dilute brines of the Pitzer models have no dew point: the vapour holds water alone, and a
// trace of liquid beside it would hold all the salt. The dew solves met the vapour's water
// activity on the far side of the activity model's range (a liquid of 22 to 49 mol/kg whose water
// activity is 2 to 76) and came back with IERR 0.
struct SaltRow {
  const char* model;
  double nacl, kcl;
  int func;
  double tc, p;  // the start temperature (C) and pressure (atm)
};

class RoadSaltDewPoint : public ::testing::TestWithParam<SaltRow> {};

TEST_P(RoadSaltDewPoint, FailsWithTheSaltThatDoesNotBoil) {
  const SaltRow& r = GetParam();
  scratch::Dir dir({r.model});
  const scratch::Model m = scratch::Dir::load(r.model);
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", 55.508}, {"NACLIN", r.nacl}, {"KCLIN", r.kcl}});
  const State dew = state_of(scratch::eqcalc(feed, {.func = r.func, .tc = r.tc, .p = r.p}));
  EXPECT_EQ(dew.ierr, 3) << text(dew);
  EXPECT_EQ(last_error(), " *** ERROR: A FEED WITH A SALT THAT DOES NOT BOIL HAS NO DEW POINT.");
}

INSTANTIATE_TEST_SUITE_P(
    PitzerBrines, RoadSaltDewPoint,
    ::testing::Values(
        // Before: 52.86035 atm beside 0.00815 mol of liquid at 48.9 mol/kg (bubble pressure 0.69272 atm).
        SaltRow{"h2o-kcl-nacl-pitzer", 0.0018, 0.0008, 4, 90.0, 2.8},
        SaltRow{"h2o-kcl-nacl-pitzer", 0.0018, 0.0008, 4, 90.0, 0.5},
        SaltRow{"h2o-kcl-nacl-pitzer", 0.0018, 0.0008, 4, 90.0, 10.0},
        // Before: 9.608651883 atm beside a liquid of 31.3 mol/kg (bubble pressure 4.69334 atm).
        SaltRow{"h2o-nacl-pitzer", 0.002, 0.0, 4, 150.0, 2.8},
        // Before: 179.205618 C beside a liquid of 22.3 mol/kg, where function 1 holds a brine of
        // 7.54 mol/kg.
        SaltRow{"h2o-nacl-pitzer", 0.00031858335086640358, 0.0, 5, 164.17812385526, 7.1853234147020704}));

// The liquid alone stands where the dew pressure was reported, and the bubble pressure lies far
// below it.
TEST(RoadSaltDewPointStates, PlainPointAtTheFormerDewPressureIsTheLiquid) {
  scratch::Dir dir({"h2o-kcl-nacl-pitzer"});
  const scratch::Model m = scratch::Dir::load("h2o-kcl-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", 55.508}, {"NACLIN", 0.0018}, {"KCLIN", 0.0008}});
  const State bubble = state_of(scratch::eqcalc(feed, {.func = 2, .tc = 90.0, .p = 2.8}));
  ASSERT_EQ(bubble.ierr, 0) << text(bubble);
  EXPECT_NEAR(bubble.P, 0.69272368, 1e-7);
  const State plain = state_of(scratch::eqcalc(feed, {.func = 1, .tc = 90.0, .p = 52.86035}));
  ASSERT_EQ(plain.ierr, 0) << text(plain);
  EXPECT_EQ(plain.vap, 0.0) << text(plain);
}

// Water 0.07 and n-hexane 0.09 mol at 132 C on the mixed-solvent model: the dew solves held a
// trace of a mixed liquid beyond the bubble point (7.8608194 atm, where function 2 gives 7.2680789
// atm and the plain point is the two liquids; at 7 atm 127.0869 C, below function 3's 130.5669 C)
// and came back with IERR 0 (from 5, 7.8 and 12 atm alike). The dew point is now that of the plain
// points: the water liquid forms at 6.6250 atm (at 7 atm, below 406.994 K).
class RoadHexaneMseDewPoint : public scratch::ShippedTest<"h2o-hexane-mse"> {
 protected:
  State solve(int func, double tc, double p) {
    return state_of(calc({{"H2OIN", 0.07}, {"C6H14IN", 0.09}}, {.func = func, .tc = tc, .p = p}));
  }
};

TEST_F(RoadHexaneMseDewPoint, DewPressureBelowTheBubblePressure) {
  for (const double start : {5.0, 12.0}) {
    SCOPED_TRACE("start " + std::to_string(start) + " atm");
    const State dew = solve(4, 132.0, start);
    ASSERT_EQ(dew.ierr, 0) << text(dew);
    EXPECT_NEAR(dew.P, 6.62500, 2e-5);
    EXPECT_NEAR(dew.vap, 0.16, 1e-6);
    EXPECT_GT(dew.liq, 0.0) << text(dew);
    EXPECT_EQ(dew.liq2, 0.0) << text(dew);
  }
  const State bubble = solve(2, 132.0, 5.0);
  ASSERT_EQ(bubble.ierr, 0) << text(bubble);
  EXPECT_NEAR(bubble.P, 7.2680789, 1e-6);
  const State below = solve(1, 132.0, 0.999 * 6.62500);
  ASSERT_EQ(below.ierr, 0) << text(below);
  EXPECT_EQ(below.liq + below.liq2, 0.0) << text(below);
  const State above = solve(1, 132.0, 1.001 * 6.62500);
  ASSERT_EQ(above.ierr, 0) << text(above);
  EXPECT_GT(above.liq, 0.0) << text(above);
}

TEST_F(RoadHexaneMseDewPoint, DewTemperatureAboveTheBubbleTemperature) {
  for (const double start : {132.0, 140.0}) {
    SCOPED_TRACE("start " + std::to_string(start) + " C");
    const State dew = solve(5, start, 7.0);
    ASSERT_EQ(dew.ierr, 0) << text(dew);
    EXPECT_NEAR(dew.T, 406.99414, 1e-4);
    EXPECT_NEAR(dew.P, 7.0, 1e-9);
    EXPECT_GT(dew.liq, 0.0) << text(dew);
    EXPECT_LE(dew.liq, 1e-6) << text(dew);
  }
  const State bubble = solve(3, 132.0, 7.0);
  ASSERT_EQ(bubble.ierr, 0) << text(bubble);
  EXPECT_NEAR(bubble.T, 403.71687, 1e-4);
  const State above = solve(1, 406.99414 + 0.1 - 273.15, 7.0);
  ASSERT_EQ(above.ierr, 0) << text(above);
  EXPECT_EQ(above.liq + above.liq2, 0.0) << text(above);
  const State below = solve(1, 406.99414 - 0.1 - 273.15, 7.0);
  ASSERT_EQ(below.ierr, 0) << text(below);
  EXPECT_GT(below.liq, 0.0) << text(below);
}

// Water 1.3 and n-hexane 2.3 mol at 142.6 C: the enthalpy of function 8's three phases (5 % of the
// feed as vapour at 9.55252 atm) given from 37.8 atm came back from function 19 with IERR 0 at
// 12.628459 atm as 0.128549 mol of vapour over one mixed liquid, where the plain point there is
// the two liquids without vapour. The answer is now function 8's state.
TEST_F(RoadHexaneMseDewPoint, EnthalpyOfThreePhasesGivesThem) {
  const std::map<std::string, double> feed{{"H2OIN", 1.3}, {"C6H14IN", 2.3}};
  const State three = state_of(calc(feed, {.func = 8, .tc = 142.6, .p = 5.0, .spec1 = 0.05}));
  ASSERT_EQ(three.ierr, 0) << text(three);
  EXPECT_NEAR(three.h, -181120.1378, 1e-3);
  for (const double start : {37.8, 5.0, 12.0}) {
    SCOPED_TRACE("start " + std::to_string(start) + " atm");
    const State got = state_of(calc(feed, {.func = 19, .tc = 142.6, .p = start, .spec1 = -181120.1378}));
    ASSERT_EQ(got.ierr, 0) << text(got);
    EXPECT_NEAR(got.P, 9.55252, 1e-5);
    EXPECT_NEAR(got.vap, 0.18, 1e-6);
    EXPECT_NEAR(got.liq, three.liq, 1e-6);
    EXPECT_NEAR(got.liq2, three.liq2, 1e-6);
  }
  const State plain = state_of(calc(feed, {.func = 1, .tc = 142.6, .p = 12.628459}));
  ASSERT_EQ(plain.ierr, 0) << text(plain);
  EXPECT_EQ(plain.vap, 0.0) << text(plain);
  EXPECT_GT(plain.liq2, 0.0) << text(plain);
}

}  // namespace tools_road_dew_judged_test
