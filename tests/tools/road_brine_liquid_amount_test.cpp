// Functions 10 and 11 (the pressure or the temperature of a liquid amount given) and function 18
// (the water inflow of a volume given) on the shipped NaCl models, through the engine's entry
// points.
// A brine's liquid, its salt dissociated, holds more moles than the feed: water 55.508 with
// 6.16486 mol of NaCl at 157.404 C holds 64.2564 mol of liquid beside 3.58135 mol of vapour at
// 4.35885 atm, above the feed's 61.67286 mol. That liquid amount given came back with IERR 0 at
// 4.28770 atm with 61.6729 mol of liquid and a vapour as large as the salt's amount (6.16486 mol).
// With halite allowed, the water inflow of a volume came back with IERR 0 as pure water, the
// NaCl inflow gone: water 55.508 with 10 mol of NaCl at 25 C and 1 atm, 1.1056e-3 m3 given,
// ended with 61.19 mol of water and no sodium.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/records.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_brine_liquid_amount_test {

using answer::State;

constexpr double kWater = 55.508;

class RoadBrineLiquidAmount : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped(GetParam());
    ASSERT_GT(model_.nu, 0);
  }
  State solve(double water, double nacl, scratch::Call call) const {
    return answer::state_of(scratch::eqcalc(model_.feed({{"H2OIN", water}, {"NACLIN", nacl}}), call));
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// The liquid amount of function 1's boiling brine gives back its pressure (function 10) and its
// temperature (function 11), with its vapour.
TEST_P(RoadBrineLiquidAmount, LiquidAboveTheFeedGivesTheBoilingBrine) {
  const double nacl = 6.16486, tc = 157.404, p = 4.35885;
  const State plain = solve(kWater, nacl, {.func = 1, .tc = tc, .p = p});
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(plain.vap, 3.58135, 1e-4);
  EXPECT_NEAR(plain.liq, 64.2564, 1e-4);
  const State f10 = solve(kWater, nacl, {.func = 10, .tc = tc, .p = 4.0, .spec1 = plain.liq});
  ASSERT_EQ(f10.ierr, 0) << answer::text(f10);
  EXPECT_NEAR(f10.P, p, 1e-6 * p);
  EXPECT_NEAR(f10.vap, 3.58135, 1e-4);
  EXPECT_NEAR(f10.liq, 64.2564, 1e-4);
  const State f11 = solve(kWater, nacl, {.func = 11, .tc = 150.0, .p = p, .spec1 = plain.liq});
  ASSERT_EQ(f11.ierr, 0) << answer::text(f11);
  EXPECT_NEAR(f11.T, 430.554, 1e-3);
  EXPECT_NEAR(f11.vap, 3.58135, 1e-4);
}

// A liquid amount beyond what the brine can hold is clamped below the liquid of its bubble
// point: the answer is that bubble point (67.8377 mol of liquid at 4.44782 atm), not a liquid
// of the feed's sum with the salt's amount of vapour.
TEST_P(RoadBrineLiquidAmount, LiquidBeyondTheBrineGivesItsBubblePoint) {
  const double nacl = 6.16486, tc = 157.404;
  const State bubble = solve(kWater, nacl, {.func = 2, .tc = tc, .p = 4.0});
  ASSERT_EQ(bubble.ierr, 0);
  EXPECT_NEAR(bubble.P, 4.4478164, 1e-6);
  const State f10 = solve(kWater, nacl, {.func = 10, .tc = tc, .p = 4.0, .spec1 = 1000.0});
  ASSERT_EQ(f10.ierr, 0) << answer::text(f10);
  EXPECT_NEAR(f10.P, 4.4478164, 1e-5);
  EXPECT_NEAR(f10.liq, 67.8377, 1e-4);
  EXPECT_LT(f10.vap, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Brines, RoadBrineLiquidAmount, ::testing::Values("h2o-nacl-pitzer", "h2o-nacl-halite"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param) == "h2o-nacl-pitzer" ? std::string("pitzer")
                                                                            : std::string("halite");
                         });

// Function 18 with halite allowed keeps the NaCl inflow: its answer is function 1's point at
// the water inflow it computes, whose total volume (brine and halite) is the volume given.
class RoadBrineVolumeBesideHalite : public scratch::ShippedTest<"h2o-nacl-halite"> {
 protected:
  // The state and the stream vector's total volume (m3, the halite's volume included).
  State solve(double water, double nacl, scratch::Call call, double& volume) const {
    call.solids = 0;
    const scratch::Solved r = calc({{"H2OIN", water}, {"NACLIN", nacl}}, call);
    volume = r.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 3 - 1)];
    return answer::state_of(r);
  }
};

TEST_F(RoadBrineVolumeBesideHalite, WaterInflowKeepsTheSalt) {
  struct Row {
    double nacl, tc, volume;
  };
  for (const Row& r : {Row{10.0, 25.0, 1.1056e-3}, Row{8.19325, 52.4235, 1.1256304e-3}}) {
    SCOPED_TRACE(std::to_string(r.nacl) + " mol of NaCl at " + std::to_string(r.tc) + " C");
    double f18_volume = 0.0, plain_volume = 0.0;
    const State f18 = solve(kWater, r.nacl, {.func = 18, .tc = r.tc, .p = 1.0, .spec1 = r.volume}, f18_volume);
    ASSERT_EQ(f18.ierr, 0) << answer::text(f18);
    EXPECT_EQ(scratch::value("NACLIN"), r.nacl);
    EXPECT_GT(scratch::value("NAION"), 0.05);
    EXPECT_NEAR(f18_volume, r.volume, 1e-6 * r.volume);
    const double water = scratch::value("H2OIN");
    EXPECT_GT(water, 40.0);
    const double halite = scratch::value("NACLPPT");
    // Function 1 with that water inflow: the same state, and the total volume given (brine and
    // halite).
    const State plain = solve(water, r.nacl, {.func = 1, .tc = r.tc, .p = 1.0}, plain_volume);
    ASSERT_EQ(plain.ierr, 0);
    EXPECT_NEAR(plain_volume, r.volume, 1e-6 * r.volume);
    EXPECT_NEAR(plain.liq, f18.liq, 1e-6 * plain.liq);
    EXPECT_NEAR(scratch::value("NACLPPT"), halite, 1e-6);
  }
}

}  // namespace tools_road_brine_liquid_amount_test

namespace tools_road_brine_liquid_amount_test {

// Functions 13 (the pressure of a pH) and 21 (the temperature and pressure of a volume and an
// enthalpy) beside halite, the solid allowed: the liquid of function 1 above the bubble pressure
// gives its values, and each function, from a start away from it, comes back to it. Beside
// halite the salt's activity is fixed by the solid, and the pH's solve of the pressure did not
// converge (it ran down to some 0.05 atm); the brine's enthalpy falls as the temperature rises
// (the salt dissolving as it warms), so that along the enthalpy the liquid's volume rises with
// the pressure, and the search of function 21 went down into the boiling brine. Both failed with
// IERR 3.
class RoadBrineBesideHaliteInverse : public scratch::ShippedTest<"h2o-nacl-halite"> {
 protected:
  scratch::Solved solve(double nacl, scratch::Call call) const {
    call.solids = 0;
    return calc({{"H2OIN", kWater}, {"NACLIN", nacl}}, call);
  }
};

TEST_F(RoadBrineBesideHaliteInverse, PhGivesThePressureOfTheLiquid) {
  struct Row {
    double nacl, tc, p;
  };
  for (const Row& r : {Row{8.61292, 103.761, 2.2714745}, Row{10.8666, 89.219, 1.7493489}}) {
    SCOPED_TRACE(std::to_string(r.nacl) + " mol of NaCl at " + std::to_string(r.tc) + " C");
    const State plain = answer::state_of(solve(r.nacl, {.func = 1, .tc = r.tc, .p = r.p}));
    ASSERT_EQ(plain.ierr, 0);
    const double ph = scratch::value("PH");
    EXPECT_GT(scratch::value("NACLPPT"), 1.0);
    const State f13 = answer::state_of(solve(r.nacl, {.func = 13, .tc = r.tc, .p = 0.8 * r.p, .spec1 = ph}));
    ASSERT_EQ(f13.ierr, 0) << answer::text(f13);
    EXPECT_NEAR(scratch::value("PH"), ph, 1e-6 * ph);
    EXPECT_NEAR(f13.T, plain.T, 1e-9 * plain.T);
    EXPECT_NEAR(f13.liq, plain.liq, 1e-4 * plain.liq);
    EXPECT_EQ(f13.vap, 0.0);
  }
}

TEST_F(RoadBrineBesideHaliteInverse, VolumeAndEnthalpyGiveTheLiquid) {
  const double nacl = 7.8212877, tc = 11.765159, p = 1.0154353;
  const scratch::Solved plain = solve(nacl, {.func = 1, .tc = tc, .p = p});
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_GT(scratch::value("NACLPPT"), 1.0);
  const State want = answer::state_of(plain);
  const double volume = plain.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)];
  const State f21 = answer::state_of(solve(nacl, {.func = 21, .tc = tc + 12.0, .p = 0.8 * p, .spec1 = volume,
                                                  .spec2 = want.h}));
  ASSERT_EQ(f21.ierr, 0) << answer::text(f21);
  EXPECT_NEAR(f21.T, want.T, 1e-6 * want.T);
  // The liquid's volume moves by some 7e-11 m3 per atm: the pressure to 1e-4.
  EXPECT_NEAR(f21.P, p, 1e-4 * p);
  EXPECT_NEAR(f21.liq, want.liq, 1e-6 * want.liq);
  EXPECT_EQ(f21.vap, 0.0);
}

}  // namespace tools_road_brine_liquid_amount_test
