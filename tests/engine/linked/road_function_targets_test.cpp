// Equilibrium functions whose target is a computed state, through the engine's entry points as
// a caller reaches them (EQINIT loads a copy of a shipped model, EQCALC solves, the error list
// is read after each call; nothing set by hand):
//   - Function 19 (temperature and enthalpy given, pressure computed): pure water at 100 C
//     with the enthalpy halfway between its saturated liquid and vapour (the model's own bubble
//     and dew points at 100 C) boils half at the model's saturation pressure, from starts
//     below, at and above that pressure; a brine's enthalpy gives back the pressure of the
//     vapour fraction it came from, and a vapour of water and n-butane the pressure it came from.
//   - Function 24 (vapour only): the vapour alone where it is the state at the point's
//     temperature and pressure (the same point as function 1 there); a failure with its message
//     where a water or an organic liquid forms, a water-free feed included, and where the
//     vapour's water would condense by the model's own equations though the aqueous-phase
//     check finds no liquid.
//   - Function 1 on water and n-hexane just above the three-phase pressure: the two liquids and
//     no vapour, from no start and from the vapour over the hexane liquid just below it.
//   - Function 21 (volume and enthalpy given): a liquid's temperature and pressure back from
//     starts away from them.
//   - No function returns IERR 0 for a point that misses its own target, nor for a state that
//     cannot be solved (a temperature outside the models' range, a pressure that is not positive
//     where the function takes it as given): IERR not 0 and an entry in the error list.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace engine_road_function_targets_test {

constexpr int kS = 300;            // species maximum: the layout of the species vector
constexpr double kWater = 55.508;  // mol of water in 1 kg

// The entries of one answer: temperature, pressure, vapour and liquid amounts from the species
// vector, and the enthalpy as the sum of the phases' enthalpies in the stream vector (liquid,
// solids, vapour, second liquid; the section table of EQINIT for an input maximum of 300).
struct Point : scratch::Solved {
  double t_k() const { return y[kS]; }
  double p_atm() const { return y[kS + 1]; }
  double vapour() const { return y[kS + 2]; }
  double liquid() const { return y[kS + 3]; }
  double second_liquid() const { return y[2 * kS + 5]; }
  double enthalpy() const { return stream[300 + 3] + stream[620 + 3] + stream[940 + 3] + stream[1260 + 3]; }
};

// The last entry of the engine's error list, its first line.
std::string last_error() {
  const auto& g = data::CGEN56;
  if (g.NERRLS < 1) return "";
  return std::string(g.ERRTXT(1, g.NERRLS).trimmed());
}

// The water activity at which a liquid beside the last answer's vapour holds its water, from
// the model variables as KORVAL gives them: ln a = ln y + ln P + ln K (+ ln phi where the model
// has the vapour's fugacity coefficient as a variable; the shipped vapours are ideal).
double vapour_water_activity() {
  const double lnphi = scratch::korval("AYH2O");
  const double ln_k = scratch::value("KH2OVAP");
  return std::exp(scratch::value("LYH2O") + scratch::value("LPT") + ln_k + (std::isnan(lnphi) ? 0.0 : lnphi));
}

class RoadFunctionTargets : public ::testing::Test {
 protected:
  void load(const std::string& model) {
    model_ = dir_.load_shipped(model);
    ASSERT_GT(model_.nu, 0) << model;
  }
  Point solve(int func, double tc, double p, const std::map<std::string, double>& feed, double spec1 = 0.0,
              double spec2 = 0.0) {
    Point r;
    static_cast<scratch::Solved&>(r) =
        scratch::eqcalc(model_.feed(feed), {.func = func, .tc = tc, .p = p, .spec1 = spec1, .spec2 = spec2});
    return r;
  }

  scratch::Model model_;

 private:
  scratch::Dir dir_;
};

// ---------------------------------------------------------------------------------------------
// Function 19.

class EnthalpyGivesPressure : public RoadFunctionTargets, public ::testing::WithParamInterface<const char*> {};

TEST_P(EnthalpyGivesPressure, MidEnthalpyBoilsHalfThePureWaterAtTheSaturationPressure) {
  load(GetParam());
  const std::map<std::string, double> water = {{"H2OIN", kWater}};
  const Point bubble = solve(2, 100.0, 1.0, water);
  ASSERT_EQ(bubble.ierr, 0);
  const Point dew = solve(4, 100.0, 1.0, water);
  ASSERT_EQ(dew.ierr, 0);
  // The model's saturation pressure of water at 100 C.
  ASSERT_NEAR(bubble.p_atm(), 1.00108, 1e-5);
  ASSERT_NEAR(dew.p_atm(), bubble.p_atm(), 1e-8);
  const double mid = 0.5 * (bubble.enthalpy() + dew.enthalpy());
  for (const double start : {0.5, 1.0, 1.2}) {
    const int listed = data::CGEN56.NERRLS;
    const Point p = solve(19, 100.0, start, water, mid);
    ASSERT_EQ(p.ierr, 0) << "start " << start << ": " << last_error();
    EXPECT_EQ(data::CGEN56.NERRLS, listed) << start;
    EXPECT_NEAR(p.p_atm(), bubble.p_atm(), 1e-6) << start;
    EXPECT_NEAR(p.t_k(), 373.15, 1e-9) << start;
    EXPECT_NEAR(p.vapour() / kWater, 0.5, 0.005) << start;
    EXPECT_NEAR(p.vapour() + p.liquid(), kWater, 1e-8 * kWater) << start;
    EXPECT_NEAR(p.enthalpy(), mid, 1e-6 * std::fabs(mid)) << start;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EnthalpyGivesPressure, ::testing::Values("h2o-nacl-pitzer", "h2o-nacl"));

// A brine at 60 C: the enthalpy of the point that function 8 gives for a vapour fraction gives
// that point's pressure and vapour back, from starts below, near and above its pressure.
TEST_F(RoadFunctionTargets, BrineEnthalpyGivesThePressureOfTheVapourFractionItCameFrom) {
  load("h2o-nacl-pitzer");
  const std::map<std::string, double> brine = {{"H2OIN", kWater}, {"NACLIN", 1.0}};
  const double total = kWater + 1.0;
  for (const double fraction : {0.05, 0.3, 0.9}) {
    const Point split = solve(8, 60.0, 0.2, brine, fraction);
    ASSERT_EQ(split.ierr, 0) << fraction;
    ASSERT_NEAR(split.vapour(), fraction * total, 1e-9 * total);
    for (const double start : {0.1, 0.2, 1.0}) {
      const Point p = solve(19, 60.0, start, brine, split.enthalpy());
      ASSERT_EQ(p.ierr, 0) << fraction << ", start " << start << ": " << last_error();
      EXPECT_NEAR(p.p_atm(), split.p_atm(), 1e-6 * split.p_atm()) << fraction << ", start " << start;
      EXPECT_NEAR(p.vapour(), split.vapour(), 1e-6 * total) << fraction << ", start " << start;
      EXPECT_NEAR(p.enthalpy(), split.enthalpy(), 1e-6 * std::fabs(split.enthalpy())) << fraction << ", " << start;
    }
  }
}

// Water and n-butane, all vapour at 1 atm at 100, 150 and 200 C (half and half; 55.5 mol of
// water with 1 mol of butane): the enthalpy of that vapour gives 1 atm back from starts of 0.5
// and 2 atm (function 19), and the temperature back from starts 30 K below and above it
// (function 12). The all-vapour finish of the solve itself moves the free pressure or
// temperature to the enthalpy, within its own tolerance (1e-6 cal per mol), so the answer is the
// point the enthalpy came from to 1e-7 of its pressure and temperature, though the vapour's
// enthalpy moves little with the pressure. Before, the finish took no enthalpy target for
// function 19 and kept the start pressure; the answer came from a search around the solve that
// closed on the enthalpy's own tolerance (1e-6 of itself) and left the pressure 3.1e-6 (150 C)
// and 1.6e-6 (200 C) of itself off from a start of 0.5 atm.
TEST_F(RoadFunctionTargets, VapourEnthalpyOfWaterAndButaneGivesItsPressureBack) {
  load("h2o-butane");
  struct Case {
    double water, butane, tc;
  };
  for (const Case c : {Case{0.5, 0.5, 100.0}, Case{0.5, 0.5, 150.0}, Case{55.5, 1.0, 100.0}, Case{55.5, 1.0, 150.0},
                       Case{55.5, 1.0, 200.0}}) {
    const std::map<std::string, double> feed = {{"H2OIN", c.water}, {"C4H10IN", c.butane}};
    const Point vapour = solve(1, c.tc, 1.0, feed);
    ASSERT_EQ(vapour.ierr, 0);
    ASSERT_NEAR(vapour.vapour(), c.water + c.butane, 1e-9);
    for (const double start : {0.5, 2.0}) {
      SCOPED_TRACE(std::to_string(c.water) + " mol water, " + std::to_string(c.tc) + " C, start " +
                   std::to_string(start) + " atm");
      const Point p = solve(19, c.tc, start, feed, vapour.enthalpy());
      ASSERT_EQ(p.ierr, 0) << last_error();
      EXPECT_NEAR(p.p_atm(), 1.0, 1e-7);
      EXPECT_NEAR(p.t_k(), c.tc + 273.15, 1e-9);
      EXPECT_NEAR(p.vapour(), c.water + c.butane, 1e-9);
      EXPECT_EQ(p.liquid(), 0.0);
      EXPECT_NEAR(p.enthalpy(), vapour.enthalpy(), 1e-6 * std::fabs(vapour.enthalpy()));
    }
    for (const double start : {c.tc - 30.0, c.tc + 30.0}) {
      SCOPED_TRACE(std::to_string(c.water) + " mol water, " + std::to_string(c.tc) + " C, function 12 from " +
                   std::to_string(start) + " C");
      const Point p = solve(12, start, 1.0, feed, vapour.enthalpy());
      ASSERT_EQ(p.ierr, 0) << last_error();
      EXPECT_NEAR(p.t_k(), c.tc + 273.15, 1e-7 * (c.tc + 273.15));
      EXPECT_EQ(p.liquid(), 0.0);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Function 24.

// Half water, half n-butane at 1 atm: the model's dew point (function 5) lies at about 81.6 C.
// At 85 C the vapour alone is the state: function 24 gives the point function 1 gives, with no
// liquid. At 80 C function 1 condenses water, and with 55.5 mol of water to 1 mol of butane at
// 25 C most of it condenses: the vapour alone is no state there, and function 24 says so.
TEST_F(RoadFunctionTargets, VapourOnlyGivesTheVapourWhereItIsTheStateAndFailsWhereWaterCondenses) {
  load("h2o-butane");
  const std::map<std::string, double> half = {{"H2OIN", 0.5}, {"C4H10IN", 0.5}};
  const Point dew = solve(5, 80.0, 1.0, half);
  ASSERT_EQ(dew.ierr, 0);
  ASSERT_GT(dew.t_k() - 273.15, 80.5);
  ASSERT_LT(dew.t_k() - 273.15, 84.5);

  const Point plain = solve(1, 85.0, 1.0, half);
  ASSERT_EQ(plain.ierr, 0);
  ASSERT_EQ(plain.liquid(), 0.0);
  const Point vapour = solve(24, 85.0, 1.0, half);
  ASSERT_EQ(vapour.ierr, 0) << last_error();
  EXPECT_EQ(vapour.liquid(), 0.0);
  EXPECT_EQ(vapour.second_liquid(), 0.0);
  EXPECT_NEAR(vapour.vapour(), 1.0, 1e-12);
  scratch::expect_same(vapour, plain, 1e-10, "function 24 against function 1 at 85 C");

  ASSERT_GT(solve(1, 80.0, 1.0, half).liquid(), 0.01);
  struct Case {
    double tc, water, butane;
  };
  for (const Case c : {Case{80.0, 0.5, 0.5}, Case{25.0, 55.5, 1.0}}) {
    const int listed = data::CGEN56.NERRLS;
    const Point p = solve(24, c.tc, 1.0, {{"H2OIN", c.water}, {"C4H10IN", c.butane}});
    EXPECT_EQ(p.ierr, 3) << c.tc;
    EXPECT_EQ(data::CGEN56.NERRLS, listed + 1) << c.tc;
    EXPECT_EQ(last_error(), " *** ERROR: NO ALL-VAPOR STATE EXISTS: A LIQUID FORMS.") << c.tc;
    EXPECT_EQ(p.stream[300], 0.0) << c.tc;  // a failed call hands back no stream
  }
}

// A trace of water in n-hexane at 1 atm (less than the hexane liquid dissolves at 25 C, 4.5e-4
// of its moles): at 80 C all of it is vapour, and function 24 gives
// the point function 1 gives; at 25 C (hexane boils at 69 C) function 1 condenses the hexane
// as the second liquid, and function 24 fails with its message.
TEST_F(RoadFunctionTargets, VapourOnlyFailsWhereTheOrganicLiquidForms) {
  load("h2o-hexane");
  const std::map<std::string, double> feed = {{"H2OIN", 2e-4}, {"C6H14IN", 1.0}};
  const Point hot = solve(1, 80.0, 1.0, feed);
  ASSERT_EQ(hot.ierr, 0);
  ASSERT_NEAR(hot.vapour(), 1.0002, 1e-12);
  const Point vapour = solve(24, 80.0, 1.0, feed);
  ASSERT_EQ(vapour.ierr, 0) << last_error();
  // The same vapour (the activities of the absent liquid's species are no part of it).
  EXPECT_LE(scratch::largest_difference(vapour.stream, hot.stream), 1e-9);
  EXPECT_LE(scratch::largest_difference(vapour.y, hot.y), 1e-9);

  ASSERT_GT(solve(1, 25.0, 1.0, feed).second_liquid(), 0.5);
  const int listed = data::CGEN56.NERRLS;
  const Point cold = solve(24, 25.0, 1.0, feed);
  EXPECT_EQ(cold.ierr, 3);
  EXPECT_EQ(data::CGEN56.NERRLS, listed + 1);
  EXPECT_EQ(last_error(), " *** ERROR: NO ALL-VAPOR STATE EXISTS: A LIQUID FORMS.");
}

// Function 24 where function 1 holds the water liquid. The aqueous-phase check of the vapour
// finds no liquid at 50 atm (the engine's cubic vapour is liquid-like there), while the vapour's
// water stands at the activity 49.9 (pure water at 100 C) and 628 (with n-butane at 25 C and
// 20 atm) by the model's own ideal vapour; before, both came back all vapour with IERR 0. Just
// above the boiling pressure of 1.00108 atm (1.002 atm, activity 1.00092) the call fails too.
TEST_F(RoadFunctionTargets, VapourOnlyFailsWhereItsWaterWouldCondense) {
  load("h2o-butane");
  struct Case {
    const char* what;
    double tc, p, butane;
    double liquid, vapour;  // function 1's answer there
  };
  const Case cases[] = {
      {"water at 100 C and 50 atm", 100.0, 50.0, 0.0, 55.5080001, 0.0},
      {"water at 100 C and 20 atm", 100.0, 20.0, 0.0, 55.5080001, 0.0},
      {"water at 100 C and 1.002 atm", 100.0, 1.002, 0.0, 55.5080001, 0.0},
      {"water and n-butane at 25 C and 20 atm", 25.0, 20.0, 1.0, 55.53047828, 0.9775218178},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, double> feed = {{"H2OIN", kWater}};
    if (c.butane > 0.0) feed["C4H10IN"] = c.butane;
    const Point plain = solve(1, c.tc, c.p, feed);
    ASSERT_EQ(plain.ierr, 0) << last_error();
    EXPECT_NEAR(plain.liquid(), c.liquid, 1e-6);
    EXPECT_NEAR(plain.vapour(), c.vapour, 1e-6);
    const int listed = data::CGEN56.NERRLS;
    const Point p = solve(24, c.tc, c.p, feed);
    EXPECT_EQ(p.ierr, 3);
    EXPECT_EQ(data::CGEN56.NERRLS, listed + 1);
    EXPECT_EQ(last_error(), " *** ERROR: NO ALL-VAPOR STATE EXISTS: A LIQUID FORMS.");
    for (const double v : p.stream) ASSERT_EQ(v, 0.0) << "a failed call hands back no stream";
  }
}

// Just below the boiling pressure the vapour alone is the state: its water at the activity
// 0.99792, function 24 gives function 1's answer.
TEST_F(RoadFunctionTargets, VapourOnlyJustBelowTheBoilingPressureIsFunctionOnesVapour) {
  load("h2o-butane");
  const std::map<std::string, double> water = {{"H2OIN", kWater}};
  const Point plain = solve(1, 100.0, 0.999, water);
  ASSERT_EQ(plain.ierr, 0);
  ASSERT_NEAR(plain.vapour(), kWater, 1e-9);
  const Point p = solve(24, 100.0, 0.999, water);
  ASSERT_EQ(p.ierr, 0) << last_error();
  EXPECT_NEAR(p.vapour(), kWater, 1e-9);
  EXPECT_EQ(p.liquid(), 0.0);
  EXPECT_NEAR(vapour_water_activity(), 0.9979221176, 1e-8);
  scratch::expect_same(p, plain, 1e-10, "function 24 against function 1 at 0.999 atm");
}

// Water 0.2 and n-hexane 2.0 at 30 C: the three-phase (bubble) pressure is 0.2830287 atm. Above
// it the vapour over the hexane liquid alone would hold water at an activity above 1 (its
// partial pressure is the pressure less hexane's), so the two liquids stand without vapour.
// Before, 0.05 to 0.25 % above it came back as 1.34 mol of vapour over the hexane liquid with
// IERR 0 (activity 1.0034 to 1.0168); 0.3 % above gave the two liquids. Just below it the vapour
// stands over the hexane liquid, its water below saturation.
TEST_F(RoadFunctionTargets, HexaneAndWaterAboveTheThreePhasePressureAreTwoLiquids) {
  load("h2o-hexane");
  const std::map<std::string, double> feed = {{"H2OIN", 0.2}, {"C6H14IN", 2.0}};
  const Point bubble = solve(2, 30.0, 1.0, feed);
  ASSERT_EQ(bubble.ierr, 0) << last_error();
  const double p3 = bubble.p_atm();
  ASSERT_NEAR(p3, 0.2830286589, 1e-9);

  const Point below = solve(1, 30.0, 0.999 * p3, feed);
  ASSERT_EQ(below.ierr, 0) << last_error();
  EXPECT_NEAR(below.vapour(), 1.3640108, 1e-6);
  EXPECT_NEAR(below.second_liquid(), 0.8359892, 1e-6);
  EXPECT_EQ(below.liquid(), 0.0);
  EXPECT_NEAR(vapour_water_activity(), 0.9932716, 1e-6);

  for (const double f : {1.0005, 1.001, 1.002, 1.0025, 1.003})
    for (const bool warm : {false, true}) {
      SCOPED_TRACE(std::to_string(f) + " times the three-phase pressure" +
                   (warm ? ", from the vapour below it" : ""));
      Point p;
      static_cast<scratch::Solved&>(p) =
          scratch::eqcalc(model_.feed(feed), {.func = 1, .init = warm ? 1 : 0, .tc = 30.0, .p = f * p3,
                                              .guess = warm ? &below.y : nullptr});
      ASSERT_EQ(p.ierr, 0) << last_error();
      EXPECT_NEAR(p.p_atm(), f * p3, 1e-12);
      EXPECT_EQ(p.vapour(), 0.0);
      EXPECT_NEAR(p.liquid(), 0.19879469, 1e-8);
      EXPECT_NEAR(p.second_liquid(), 2.0012053, 1e-7);
    }
}

// Pure water at 1 atm on every shipped model: at 25 C the water liquid forms, and function 24
// says so on every model, whatever its phases (an organic liquid the vapour-only solve's
// aqueous check takes as its reference, or no vapour species at all); at 110 C the vapour
// alone is the state on every model with vapour species, the point function 1 gives there.
struct PureWater {
  const char* model;
  bool vapour;  // whether the model has vapour species
};

void PrintTo(const PureWater& c, std::ostream* os) { *os << c.model; }

class VapourOnlyOfPureWater : public RoadFunctionTargets, public ::testing::WithParamInterface<PureWater> {};

TEST_P(VapourOnlyOfPureWater, RefusedWhereTheWaterCondensesAndTheVapourAboveItsBoilingPoint) {
  const PureWater& c = GetParam();
  load(c.model);
  const std::map<std::string, double> water = {{"H2OIN", kWater}};
  const int listed = data::CGEN56.NERRLS;
  const Point cold = solve(24, 25.0, 1.0, water);
  EXPECT_EQ(cold.ierr, 3);
  EXPECT_EQ(data::CGEN56.NERRLS, listed + 1);
  EXPECT_EQ(last_error(), " *** ERROR: NO ALL-VAPOR STATE EXISTS: A LIQUID FORMS.");
  for (const double v : cold.stream) ASSERT_EQ(v, 0.0) << "a failed call hands back no stream";
  if (!c.vapour) return;

  const Point plain = solve(1, 110.0, 1.0, water);
  ASSERT_EQ(plain.ierr, 0);
  ASSERT_EQ(plain.liquid(), 0.0);
  const Point hot = solve(24, 110.0, 1.0, water);
  ASSERT_EQ(hot.ierr, 0) << last_error();
  EXPECT_NEAR(hot.t_k(), 383.15, 1e-9);
  EXPECT_NEAR(hot.p_atm(), 1.0, 1e-12);
  EXPECT_NEAR(hot.vapour(), kWater, 1e-9 * kWater);
  EXPECT_EQ(hot.liquid(), 0.0);
  EXPECT_EQ(hot.second_liquid(), 0.0);
  EXPECT_LE(scratch::largest_difference(hot.y, plain.y), 1e-9);
  // The vapour's block of the stream vector (the rows of the absent liquid's block that are
  // not cleared, such as its density, are no part of the state).
  const std::vector<double> hot_vapour(hot.stream.begin() + 940, hot.stream.begin() + 960),
      plain_vapour(plain.stream.begin() + 940, plain.stream.begin() + 960);
  EXPECT_LE(scratch::largest_difference(hot_vapour, plain_vapour), 1e-9);
  EXPECT_NEAR(hot.stream[940], kWater, 1e-9 * kWater);
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, VapourOnlyOfPureWater,
                         ::testing::Values(PureWater{"h2o-nacl", true}, PureWater{"h2o-nacl-pitzer", true},
                                           PureWater{"h2o-kcl-nacl-pitzer", true}, PureWater{"h2o-nacl-halite", true},
                                           PureWater{"h2o-nacl-mse", true}, PureWater{"h2o-butane", true},
                                           PureWater{"h2o-hexane", true}, PureWater{"h2o-hexane-mse", true},
                                           PureWater{"h2o-a-b-kinetic", false}),
                         [](const auto& info) {
                           std::string n = info.param.model;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

// n-butane alone (no water: the point routine's water-free branch flashes it) at 1 atm boils at
// -0.5 C. At 25 C the vapour alone is the state, and function 24 gives function 1's point; at
// -20 C all of it is liquid, and function 24 says that no all-vapour state exists.
TEST_F(RoadFunctionTargets, VapourOnlyOfAWaterFreeFeedGivesItsVapourOrSaysALiquidForms) {
  load("h2o-butane");
  const std::map<std::string, double> butane = {{"C4H10IN", 1.0}};
  const Point plain = solve(1, 25.0, 1.0, butane);
  ASSERT_EQ(plain.ierr, 0);
  const Point vapour = solve(24, 25.0, 1.0, butane);
  ASSERT_EQ(vapour.ierr, 0) << last_error();
  EXPECT_NEAR(vapour.vapour(), 1.0, 1e-12);
  EXPECT_EQ(vapour.liquid(), 0.0);
  EXPECT_EQ(vapour.second_liquid(), 0.0);
  scratch::expect_same(vapour, plain, 1e-10, "function 24 against function 1 at 25 C");

  ASSERT_NEAR(solve(1, -20.0, 1.0, butane).second_liquid(), 1.0, 1e-9);
  const int listed = data::CGEN56.NERRLS;
  const Point cold = solve(24, -20.0, 1.0, butane);
  EXPECT_EQ(cold.ierr, 3);
  EXPECT_EQ(data::CGEN56.NERRLS, listed + 1);
  EXPECT_EQ(last_error(), " *** ERROR: NO ALL-VAPOR STATE EXISTS: A LIQUID FORMS.");
  for (const double v : cold.stream) ASSERT_EQ(v, 0.0) << "a failed call hands back no stream";
}

// ---------------------------------------------------------------------------------------------
// Function 21 on a liquid.

struct LiquidCase {
  const char* model;
  double salt;  // mol of NaCl in 1 kg of water
};

class VolumeAndEnthalpyOfALiquid : public RoadFunctionTargets, public ::testing::WithParamInterface<LiquidCase> {};

// Water and a 1 mol/kg brine at 105 C and 2 atm are liquid (water boils at 120 C at 2 atm). The
// volume and enthalpy of function 1's point there give 105 C and 2 atm back, from starts below
// and above both and from the point itself. The liquid's volume moves by about 4.5e-5 of itself
// per atm, so the volume target (1e-6 of itself) fixes the pressure to about 0.02 atm; the
// answer is found far closer.
TEST_P(VolumeAndEnthalpyOfALiquid, GiveItsTemperatureAndPressureBack) {
  load(GetParam().model);
  std::map<std::string, double> feed = {{"H2OIN", kWater}};
  if (GetParam().salt > 0.0) feed["NACLIN"] = GetParam().salt;
  const Point point = solve(1, 105.0, 2.0, feed);
  ASSERT_EQ(point.ierr, 0);
  ASSERT_EQ(point.vapour(), 0.0);
  const double volume = point.stream[1280 + 2], enthalpy = point.enthalpy();
  struct Start {
    double tc, p;
  };
  for (const Start s : {Start{100.0, 1.5}, Start{110.0, 2.5}, Start{105.0, 2.0}}) {
    const int listed = data::CGEN56.NERRLS;
    const Point p = solve(21, s.tc, s.p, feed, volume, enthalpy);
    ASSERT_EQ(p.ierr, 0) << "start " << s.tc << " C, " << s.p << " atm: " << last_error();
    EXPECT_EQ(data::CGEN56.NERRLS, listed);
    EXPECT_NEAR(p.t_k(), 378.15, 1e-4) << s.tc;
    EXPECT_NEAR(p.p_atm(), 2.0, 1e-4) << s.tc;
    EXPECT_EQ(p.vapour(), 0.0) << s.tc;
    EXPECT_NEAR(p.stream[1280 + 2], volume, 1e-6 * volume) << s.tc;
    EXPECT_NEAR(p.enthalpy(), enthalpy, 1e-6 * std::fabs(enthalpy)) << s.tc;
    EXPECT_NEAR(p.liquid(), point.liquid(), 1e-9 * point.liquid()) << s.tc;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, VolumeAndEnthalpyOfALiquid,
                         ::testing::Values(LiquidCase{"h2o-nacl-pitzer", 0.0}, LiquidCase{"h2o-nacl-pitzer", 1.0},
                                           LiquidCase{"h2o-nacl", 0.0}, LiquidCase{"h2o-nacl", 1.0}));

// ---------------------------------------------------------------------------------------------
// Targets that no state meets, and states that cannot be solved.

struct Unreachable {
  const char* label;
  const char* model;
  int func;
  double tc, p, spec1, spec2;
  std::map<std::string, double> feed;
  int ierr;             // the code expected
  const char* message;  // the first line of the call's error-list entry
};

constexpr const char* kMissed = " *** ERROR: THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.";
constexpr const char* kNotConverged = " *** ERROR: THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.";
constexpr const char* kTemperature = " *** ERROR: A Temperature is outside the Range of the Models";
constexpr const char* kPressure = " *** ERROR: A given Pressure is not positive";
constexpr const char* kAnyFailure = "";  // IERR 3 with either failure text

const std::map<std::string, double> kBrine = {{"H2OIN", kWater}, {"NACLIN", 1.0}};
const std::map<std::string, double> kWet = {{"H2OIN", 55.5}, {"C4H10IN", 1.0}};

std::vector<Unreachable> unreachable() {
  std::vector<Unreachable> u = {
      // The model's water K is constant: no temperature or pressure gives pH 7.1.
      {"function 13, pH 7.1 on water and butane", "h2o-butane", 13, 25.0, 1.0, 7.1, 0.0, kWet, 3, kMissed},
      {"function 12, enthalpy 1e30", "h2o-nacl-pitzer", 12, 25.0, 1.0, 1e30, 0.0, kBrine, 3, kAnyFailure},
      {"function 12, enthalpy 1e30 on the mixed-solvent hexane model", "h2o-hexane-mse", 12, 25.0, 1.0, 1e30, 0.0,
       {{"H2OIN", kWater}, {"C6H14IN", 1.0}}, 3, kAnyFailure},
      // At a given temperature the vapour's enthalpy hardly moves with the pressure: 1e6 cal
      // above that of the saturated vapour no pressure gives it.
      {"function 19, enthalpy above any vapour", "h2o-nacl-pitzer", 19, 100.0, 1.0, -3175540.878 + 1e6, 0.0,
       {{"H2OIN", kWater}}, 3, kAnyFailure},
      // A brine of 6.6 mol/kg at 9.6 C: the dew point (a trace of liquid) solves to no finite
      // pressure, and no boundary search starts from it.
      {"function 19, a brine whose dew point has no pressure", "h2o-nacl", 19, 9.5532566600544442, 1.0,
       -3361927.0645191218, 0.0, {{"H2OIN", kWater}, {"NACLIN", 6.6394914974722488}}, 3, kAnyFailure},
      // No inflow gives a negative volume (1e-15 m3 is no such target: 5.5e-11 mol of water fill it).
      {"function 18, volume -1e-3 m3", "h2o-nacl-pitzer", 18, 25.0, 1.0, -1e-3, 1.0, {{"H2OIN", kWater}}, 3,
       kAnyFailure},
      {"function 21, volume 1e-9 and enthalpy 1e30", "h2o-nacl-pitzer", 21, 25.0, 1.0, 1e-9, 1e30, kBrine, 3,
       kAnyFailure},
      {"function 24, water that condenses", "h2o-butane", 24, 25.0, 1.0, 0.0, 0.0, kWet, 3,
       " *** ERROR: NO ALL-VAPOR STATE EXISTS: A LIQUID FORMS."},
      {"function 24 at 1e6 C", "h2o-kcl-nacl-pitzer", 24, 1e6, 1.0, 0.0, 0.0, kBrine, 106, kTemperature},
      {"function 24 at 1e6 C", "h2o-nacl-pitzer", 24, 1e6, 1.0, 0.0, 0.0, kBrine, 106, kTemperature},
      {"function 1 at 0 atm", "h2o-nacl-pitzer", 1, 25.0, 0.0, 0.0, 0.0, kBrine, 107, kPressure},
      {"function 1 at -1e9 atm", "h2o-nacl-pitzer", 1, 25.0, -1e9, 0.0, 0.0, kBrine, 107, kPressure},
      {"function 12 at -1 atm", "h2o-nacl", 12, 25.0, -1.0, -3.8e6, 0.0, kBrine, 107, kPressure},
  };
  // Absolute temperatures of 1e-9 K and 1e6 K on the models that solved them.
  const std::map<std::string, double> feed = {
      {"H2OIN", kWater}, {"NACLIN", 1.0}, {"C4H10IN", 1.0}, {"C6H14IN", 1.0}, {"AIN", 1.0}};
  for (const char* model : {"h2o-butane", "h2o-nacl-mse", "h2o-hexane", "h2o-hexane-mse", "h2o-a-b-kinetic"}) {
    u.push_back({"function 1 at 1e-9 K", model, 1, -273.15 + 1e-9, 1.0, 0.0, 0.0, feed, 106, kTemperature});
    u.push_back({"function 1 at 1e6 K", model, 1, 1e6 - 273.15, 1.0, 0.0, 0.0, feed, 106, kTemperature});
  }
  return u;
}

TEST_F(RoadFunctionTargets, NoCallSucceedsWithoutItsTargetOrOutsideTheModelsStates) {
  std::string loaded;
  for (const Unreachable& u : unreachable()) {
    if (loaded != u.model) {
      load(u.model);
      loaded = u.model;
    }
    const int listed = data::CGEN56.NERRLS;
    const Point p = solve(u.func, u.tc, u.p, u.feed, u.spec1, u.spec2);
    EXPECT_EQ(p.ierr, u.ierr) << u.label << " (" << u.model << ")";
    EXPECT_EQ(data::CGEN56.NERRLS, std::min(listed + 1, 40)) << u.label << " (" << u.model << ")";
    const std::string text = last_error();
    if (std::string(u.message).empty())
      EXPECT_TRUE(text == kMissed || text == kNotConverged) << u.label << " (" << u.model << "): " << text;
    else
      EXPECT_EQ(text, u.message) << u.label << " (" << u.model << ")";
    for (const double v : p.stream) ASSERT_EQ(v, 0.0) << u.label << ": a failed call hands back no stream";
  }
}

// The checks pass a point that meets its target: the water inflow for the volume that function 1
// gives to 55.50825 mol of water at 25 C, from that amount, gives that volume (m3, the totals
// block of the stream vector) back.
TEST_F(RoadFunctionTargets, AVolumeTargetMetPassesTheCheck) {
  load("h2o-nacl-pitzer");
  const Point plain = solve(1, 25.0, 1.0, {{"H2OIN", 55.50825}});
  ASSERT_EQ(plain.ierr, 0);
  const double volume = plain.stream[1280 + 2];
  ASSERT_NEAR(volume, 1.00294e-3, 1e-8);
  const Point p = solve(18, 25.0, 1.0, {{"H2OIN", 55.50825}}, volume, 1.0);
  ASSERT_EQ(p.ierr, 0) << last_error();
  EXPECT_NEAR(p.stream[1280 + 2], volume, 1e-6 * volume);
}

// The pressure of a function that computes it is only a start: 0 there is no refusal.
TEST_F(RoadFunctionTargets, AStartPressureOfZeroIsNoRefusal) {
  load("h2o-nacl-pitzer");
  const Point p = solve(2, 100.0, 0.0, {{"H2OIN", kWater}});
  EXPECT_NE(p.ierr, 107);
  EXPECT_NE(last_error(), kPressure);
}

}  // namespace engine_road_function_targets_test
