// Equilibrium functions through the engine's entry points, as a caller reaches them: models
// loaded by EQINIT from copies of the shipped examples, every point solved by EQCALC, nothing
// set by hand in the module records.
//   - Function 12 (pressure and enthalpy given): pure water at 1 atm with the enthalpy halfway
//     between the liquid at 99 C and the vapour at 101 C splits into two equal phases at the
//     model's boiling temperature; the vapour enthalpy that the model's equations take from
//     built-in function 5 is the one the vapour fill writes for the same state.
//   - Function 16 (precipitation point): the sodium chloride inflow that just saturates halite
//     in 1 kg of water, from starts below and above it, checked against the model's own
//     saturation at that inflow (a point without solids) and against the material balances.
//   - Functions 15 and 18 (an inflow computed for a given pH or volume): the salt or water
//     inflow that gives the pH function 1 gives, and the water that fills a volume (IAPWS for
//     pure water), each from starts below and above, checked against the balances.
//   - Function 21 (volume and enthalpy given): a two-phase brine point's temperature and
//     pressure back, from cold starts and from function 1's answer.
//   - Functions 1 and 2 on n-hexane of the mixed-solvent water and n-hexane model: liquid above
//     its published vapour pressure, vapour below it.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "functions/functions.hpp"
#include "tools/scratch_load.hpp"

namespace engine_road_functions_test {

using scratch::value;

constexpr double kWater = 55.508;  // mol of water in the feed (1 kg)
constexpr int kS = 300;            // species maximum: the layout of the species vector

// What one EQCALC call hands back, and the entries read from its species vector.
struct Point : scratch::Solved {
  double t_k() const { return y[kS]; }
  double vapour() const { return y[kS + 2]; }
  double liquid() const { return y[kS + 3]; }
};

class RoadFunctions : public ::testing::Test {
 protected:
  void load(const std::string& model) {
    model_ = dir_.load_shipped(model);
    ASSERT_GT(model_.nu, 0) << model;
  }
  // EQCALC with no guess, at TC (C) and P (atm), the inflows by name, and every solid allowed
  // unless SOLIDS_OUT.
  Point solve(int func, double tc, double p, const std::map<std::string, double>& feed, double spec1 = 0.0,
              double spec2 = 0.0, double spec3 = 0.0, bool solids_out = false) {
    Point r;
    static_cast<scratch::Solved&>(r) =
        scratch::eqcalc(model_.feed(feed), {.func = func, .tc = tc, .p = p, .spec1 = spec1, .spec2 = spec2,
                                            .spec3 = spec3, .solids = solids_out ? 1 : 0});
    return r;
  }
  // Entry of species NAME in block 1 of the species vector.
  double amount(const Point& p, std::string_view name) const {
    const int s = model_.species(name);
    EXPECT_GT(s, 0) << name;
    return s > 0 ? p.y[static_cast<std::size_t>(s - 1)] : 0.0;
  }
  // Function 7 at 1 atm with VAPOUR mol of vapour, from each start temperature (C), gives
  // T_K back (within TOL) with LIQUID mol of the first liquid.
  void expect_temperature_back(const std::map<std::string, double>& feed, double vapour,
                               std::initializer_list<double> starts, double t_k, double tol, double liquid) {
    for (const double start : starts) {
      SCOPED_TRACE("function 7 from " + std::to_string(start) + " C");
      const Point back = solve(7, start, 1.0, feed, vapour);
      ASSERT_EQ(back.ierr, 0);
      EXPECT_NEAR(back.t_k(), t_k, tol);
      EXPECT_NEAR(back.liquid(), liquid, 1e-6);
    }
  }
  // The amount of input species NAME over the four phase blocks of the stream vector.
  double outflow(const Point& p, std::string_view name) const {
    const int i = model_.input(name);
    EXPECT_GT(i, 0) << name;
    double sum = 0.0;
    for (int b = 0; b < 4; ++b) sum += p.stream[static_cast<std::size_t>(b * (kS + 20) + i - 1)];
    return sum;
  }

  scratch::Model model_;

 private:
  scratch::Dir dir_;
};

// ---------------------------------------------------------------------------------------------
// Function 12 and the vapour enthalpy.

class EnthalpyGiven : public RoadFunctions, public ::testing::WithParamInterface<const char*> {};

// All vapour at 101 C: the vapour fill writes the vapour enthalpy; built-in function 5 (code 7)
// at the same state gives the same value, ideal-gas part included (about -57,200 cal per mol of
// steam: its formation enthalpy of -57,798 cal/mol plus the heat to 101 C).
TEST_P(EnthalpyGiven, VapourEnthalpyOfBuiltInFunctionIsTheVapourFills) {
  load(GetParam());
  const Point vap = solve(1, 101.0, 1.0, {{"H2OIN", kWater}});
  ASSERT_EQ(vap.ierr, 0);
  ASSERT_NEAR(vap.vapour(), kWater, 1e-9 * kWater) << "all vapour at 101 C";
  const double filled = value("ENTHAV");
  const double per_mol = filled / vap.vapour();
  EXPECT_GT(per_mol, -57600.0);
  EXPECT_LT(per_mol, -56800.0);
  const double built_in = elec::USER5(vap.t_k(), 7, 1);
  EXPECT_NEAR(built_in, filled, 1e-10 * std::fabs(filled));
}

// The enthalpy halfway between the liquid at 99 C and the vapour at 101 C: by the lever rule
// half of the water boils (0.4995 with the heat of the one degree on each side), at the
// temperature where the model's pure water boils at 1 atm (function 3).
TEST_P(EnthalpyGiven, MidEnthalpySplitsPureWaterInHalvesAtItsBoilingPoint) {
  load(GetParam());
  const Point boil = solve(3, 95.0, 1.0, {{"H2OIN", kWater}});
  ASSERT_EQ(boil.ierr, 0);
  ASSERT_EQ(solve(1, 99.0, 1.0, {{"H2OIN", kWater}}).ierr, 0);
  const double h_liquid = value("ENTHALPY");
  ASSERT_EQ(solve(1, 101.0, 1.0, {{"H2OIN", kWater}}).ierr, 0);
  const double h_vapour = value("ENTHALPY");
  const double mid = 0.5 * (h_liquid + h_vapour);
  const Point flash = solve(12, 99.0, 1.0, {{"H2OIN", kWater}}, mid);
  ASSERT_EQ(flash.ierr, 0);
  EXPECT_NEAR(flash.vapour() / kWater, 0.5, 0.005);
  EXPECT_NEAR(flash.vapour() + flash.liquid(), kWater, 1e-8 * kWater);
  EXPECT_NEAR(flash.t_k(), boil.t_k(), 1e-6);
  EXPECT_NEAR(value("ENTHALPY"), mid, 1e-6 * std::fabs(mid));
}

// The same split from every start a caller may give: no start (INIT 0) or function 1's answer at
// the start temperature (INIT 1: all liquid at 99 C, all vapour at 100 and 101 C), at 99, 100
// and 101 C, with the midpoint and the midpoint +/- 1e-4. The answer is the model's boiling
// point (99.97 C at 1 atm) with half of the water boiled off. Before, where the initial
// estimate at the start temperature found no vapour, that finding kept the vapour check out of
// the whole solve: the liquid alone was heated to the enthalpy (333.8 C) and returned as the
// answer (which starts did so flipped with the enthalpy's last digits).
TEST_P(EnthalpyGiven, MidEnthalpySplitsPureWaterFromEveryStart) {
  load(GetParam());
  const std::vector<double> feed = model_.feed({{"H2OIN", kWater}});
  std::map<double, Point> plain;
  for (const double tc : {99.0, 100.0, 101.0}) {
    plain[tc] = solve(1, tc, 1.0, {{"H2OIN", kWater}});
    ASSERT_EQ(plain[tc].ierr, 0) << tc << " C";
  }
  ASSERT_EQ(solve(1, 99.0, 1.0, {{"H2OIN", kWater}}).ierr, 0);
  const double h_liquid = value("ENTHALPY");
  ASSERT_EQ(solve(1, 101.0, 1.0, {{"H2OIN", kWater}}).ierr, 0);
  const double h_vapour = value("ENTHALPY");
  const double mid = 0.5 * (h_liquid + h_vapour);
  for (const double shift : {0.0, 1e-4, -1e-4}) {
    for (const double tc : {99.0, 100.0, 101.0}) {
      for (const bool warm : {false, true}) {
        SCOPED_TRACE(std::string(warm ? "function 1's answer" : "no start") + " at " + std::to_string(tc) +
                     " C, midpoint " + (shift > 0.0 ? "+ 1e-4" : shift < 0.0 ? "- 1e-4" : ""));
        const double target = mid + shift;
        Point r;
        static_cast<scratch::Solved&>(r) = scratch::eqcalc(
            feed, {.func = 12, .init = warm ? 1 : 0, .tc = tc, .p = 1.0, .spec1 = target, .solids = 0,
                   .guess = warm ? &plain[tc].y : nullptr});
        ASSERT_EQ(r.ierr, 0);
        EXPECT_NEAR(r.t_k() - 273.15, 99.97, 0.05);
        EXPECT_NEAR(r.vapour() / kWater, 0.5, 0.01);
        EXPECT_NEAR(r.vapour() + r.liquid(), kWater, 1e-8 * kWater);
        EXPECT_NEAR(value("ENTHALPY"), target, 1e-6 * std::fabs(target));
      }
    }
  }
}

// With no start (INIT 0) from temperatures below, at and above the boiling point, the initial
// estimate's temperature search closes on the boiling point and splits the water there by the
// lever rule, so that the Newton solve starts from two phases. The engine's total count of
// Newton iterations of the call (CSOL3L.ITER, read after the call) shows it: 3 on both models
// from every start, as from the answer's own species vector (2 or 3). Before, the estimate
// ended on either side of the boiling point with one phase: from the all-liquid side the solve
// heated the liquid to 333.8 C before the vapour came in (49 iterations from 100 C, 21 from
// 99 C). Then the search halved its window down to 0.01 K, a restart of the estimate for each
// halving, and on h2o-nacl the split it closed with took 6 iterations; the search now aims at
// the boiling point that the vapour check's readings locate (its time: bench/
// engine_enthalpy_given.cpp).
TEST_P(EnthalpyGiven, ColdStartSplitsAtTheBoilingPointWithoutHeatingTheLiquidFirst) {
  load(GetParam());
  ASSERT_EQ(solve(1, 99.0, 1.0, {{"H2OIN", kWater}}).ierr, 0);
  const double h_liquid = value("ENTHALPY");
  ASSERT_EQ(solve(1, 101.0, 1.0, {{"H2OIN", kWater}}).ierr, 0);
  const double mid = 0.5 * (h_liquid + value("ENTHALPY"));
  for (const double tc : {20.0, 60.0, 99.0, 100.0, 101.0, 150.0}) {
    SCOPED_TRACE("start " + std::to_string(tc) + " C");
    const Point r = solve(12, tc, 1.0, {{"H2OIN", kWater}}, mid);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(r.t_k() - 273.15, 99.97, 0.05);
    EXPECT_NEAR(r.vapour() / kWater, 0.5, 0.01);
    EXPECT_LE(data::CSOL3L.ITER, 3);
  }
}

// From function 1's answer (INIT 1) at 99, 99.9 and 101 C, with the midpoint and the midpoint
// +/- 1e-4: the same split at 99.97 C in 5 Newton iterations from the all-liquid answers (99 and
// 99.9 C, below the boiling point at 1 atm; the start leaves the vapour out, and the solve
// brings it in after its first step, which heats the liquid past its boiling point) and 3 from
// the all-vapour one (101 C: its start has no liquid water, so the estimate is built as from no
// start). At 100 C and 1 atm pure water is vapour by the model's own bubble pressure there,
// 1.00108 atm. Before, the solve heated the liquid
// alone to the enthalpy, 333.8 C, and brought the vapour in only at convergence: 49 iterations
// on both models.
TEST_P(EnthalpyGiven, WarmStartFromTheLiquidBringsTheVapourInBeforeHeatingIt) {
  load(GetParam());
  std::map<double, Point> plain;
  for (const double tc : {99.0, 99.9, 101.0}) {
    plain[tc] = solve(1, tc, 1.0, {{"H2OIN", kWater}});
    ASSERT_EQ(plain[tc].ierr, 0) << tc << " C";
  }
  ASSERT_EQ(plain[99.0].vapour(), 0.0);
  ASSERT_EQ(plain[99.9].vapour(), 0.0);
  ASSERT_GT(plain[101.0].vapour(), 0.0);
  ASSERT_EQ(solve(1, 99.0, 1.0, {{"H2OIN", kWater}}).ierr, 0);
  const double h_liquid = value("ENTHALPY");
  ASSERT_EQ(solve(1, 101.0, 1.0, {{"H2OIN", kWater}}).ierr, 0);
  const double mid = 0.5 * (h_liquid + value("ENTHALPY"));
  const std::vector<double> feed = model_.feed({{"H2OIN", kWater}});
  for (const double shift : {0.0, 1e-4, -1e-4}) {
    for (const double tc : {99.0, 99.9, 101.0}) {
      SCOPED_TRACE("function 1's answer at " + std::to_string(tc) + " C, midpoint " +
                   (shift > 0.0 ? "+ 1e-4" : shift < 0.0 ? "- 1e-4" : ""));
      const scratch::Solved r = scratch::eqcalc(
          feed, {.func = 12, .init = 1, .tc = tc, .p = 1.0, .spec1 = mid + shift, .solids = 0, .guess = &plain[tc].y});
      ASSERT_EQ(r.ierr, 0);
      EXPECT_NEAR(r.y[kS] - 273.15, 99.97, 0.05);
      EXPECT_NEAR(r.y[kS + 2] / kWater, 0.5, 0.01);
      EXPECT_LE(data::CSOL3L.ITER, tc < 100.5 ? 5 : 3);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EnthalpyGiven, ::testing::Values("h2o-nacl-pitzer", "h2o-nacl"));

// ---------------------------------------------------------------------------------------------
// Function 1 on pure water of the models with an ideal water vapour.

struct PureWaterState {
  const char* model;
  double tc;      // C
  double bubble;  // atm, function 2 from 1 atm
};

void PrintTo(const PureWaterState& s, std::ostream* os) { *os << s.model << " at " << s.tc << " C"; }

class PureWaterBoils : public RoadFunctions, public ::testing::WithParamInterface<PureWaterState> {};

// Function 1 on either side of function 2's bubble pressure, 1e-3 of it away: all vapour below,
// all liquid above, as the model's own K of water's vapour reaction and its vapour's constant
// coefficient say (pure water boils where P K = 1). Before, a vapour-pressure correlation
// decided pure water's phase on these models and boiled it up to 0.9 % away from the model's
// bubble pressure, each with status 0: all vapour at 1.001 times it at 200 C (the correlation's
// 15.377 atm against the model's 15.2863 atm), all liquid at 0.999 times it at 25, 100 and
// 300 C (3.143 kPa against 3.1692 kPa at 25 C).
TEST_P(PureWaterBoils, FunctionOneChangesPhaseAtFunctionTwosBubblePressure) {
  const PureWaterState c = GetParam();
  load(c.model);
  const Point bubble = solve(2, c.tc, 1.0, {{"H2OIN", kWater}});
  ASSERT_EQ(bubble.ierr, 0);
  EXPECT_NEAR(bubble.y[kS + 1], c.bubble, 2e-6 * c.bubble);
  EXPECT_NEAR(bubble.liquid(), kWater, 1e-5) << "the liquid at its bubble point";
  for (const double ratio : {1.0 - 1e-3, 1.0 + 1e-3}) {
    SCOPED_TRACE(std::to_string(ratio) + " times the bubble pressure");
    const Point r = solve(1, c.tc, ratio * bubble.y[kS + 1], {{"H2OIN", kWater}});
    ASSERT_EQ(r.ierr, 0);
    if (ratio < 1.0) {
      EXPECT_NEAR(r.vapour(), kWater, 1e-9 * kWater);
      EXPECT_EQ(r.liquid(), 0.0);
    } else {
      EXPECT_EQ(r.vapour(), 0.0);
      EXPECT_NEAR(r.liquid(), kWater, 1e-5) << "water and its ions";
    }
    EXPECT_NEAR(outflow(r, "H2OIN"), kWater, 1e-9 * kWater);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, PureWaterBoils,
    ::testing::Values(PureWaterState{"h2o-nacl", 25.0, 0.0312779}, PureWaterState{"h2o-nacl", 100.0, 1.001080},
                      PureWaterState{"h2o-nacl", 200.0, 15.28630}, PureWaterState{"h2o-nacl", 300.0, 84.56805},
                      PureWaterState{"h2o-nacl-pitzer", 25.0, 0.0312779}, PureWaterState{"h2o-nacl-pitzer", 100.0, 1.001080},
                      PureWaterState{"h2o-nacl-pitzer", 200.0, 15.28630}, PureWaterState{"h2o-nacl-pitzer", 300.0, 84.56805},
                      PureWaterState{"h2o-nacl-halite", 25.0, 0.0312779}, PureWaterState{"h2o-nacl-halite", 200.0, 15.28630},
                      PureWaterState{"h2o-kcl-nacl-pitzer", 25.0, 0.0312779}, PureWaterState{"h2o-kcl-nacl-pitzer", 200.0, 15.28630},
                      PureWaterState{"h2o-nacl-mse", 25.0, 0.0312779}, PureWaterState{"h2o-nacl-mse", 200.0, 15.28630},
                      PureWaterState{"h2o-butane", 25.0, 0.0312779}, PureWaterState{"h2o-butane", 200.0, 15.28630}),
    [](const ::testing::TestParamInfo<PureWaterState>& i) {
      std::string name = std::string(i.param.model) + "_" + std::to_string(static_cast<int>(i.param.tc)) + "C";
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

// A liquid point of function 12 from no start (INIT 0): pure water on h2o-nacl-halite, solids
// flagged out, the enthalpy that function 1 gives at the target temperature, from a start 30 K
// above it. The estimate looks for a vapour once within its activity passes and finds none.
// Before, the pass after that check started from the mole fractions in place of their
// logarithms, ran into its iteration limits, and the estimate it ended with took the Newton
// solve 6 iterations to the answer (CSOL3L.ITER read after the call); from the estimate of a
// sound pass it takes 2.
TEST_F(RoadFunctions, LiquidEnthalpyPointFromNoStartTakesTheSolveTwoIterations) {
  load("h2o-nacl-halite");
  struct Case {
    double start, p, target;  // C, atm, C
  };
  for (const Case c : {Case{55.0, 3.0, 25.0}, Case{55.0, 20.0, 25.0}, Case{110.0, 20.0, 80.0}}) {
    SCOPED_TRACE("from " + std::to_string(c.start) + " C at " + std::to_string(c.p) + " atm");
    ASSERT_EQ(solve(1, c.target, c.p, {{"H2OIN", kWater}}, 0.0, 0.0, 0.0, true).ierr, 0);
    const double h = value("ENTHALPY");
    const Point r = solve(12, c.start, c.p, {{"H2OIN", kWater}}, h, 0.0, 0.0, true);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(r.t_k(), c.target + 273.15, 1e-6);
    EXPECT_EQ(r.vapour(), 0.0);
    EXPECT_LE(data::CSOL3L.ITER, 2);
  }
}

// An all-vapour point of function 12 from no start above it: pure water on h2o-nacl-halite at
// 1 atm, solids flagged out, the enthalpy of steam at 150 C (function 1), from 180 C. Where the
// estimate's vapour check finds the water above its boiling point at the trial temperature, the
// state there is all vapour: one component at fixed temperature and pressure has no two-phase
// state. The estimate's temperature search then lands on the steam, and the Newton solve has
// nothing left to do (CSOL3L.ITER 0 after the call). Before, the estimate added a trace of
// vapour at each such trial and iterated the liquid away (tens of thousands of iterations on
// this point), and the state it handed over took the solve 16 iterations.
TEST_F(RoadFunctions, SteamEnthalpyPointFromAboveIsTheEstimatesAllVapourState) {
  load("h2o-nacl-halite");
  ASSERT_EQ(solve(1, 150.0, 1.0, {{"H2OIN", kWater}}, 0.0, 0.0, 0.0, true).ierr, 0);
  const double h = value("ENTHALPY");
  const Point r = solve(12, 180.0, 1.0, {{"H2OIN", kWater}}, h, 0.0, 0.0, true);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.t_k(), 423.15, 1e-6);
  EXPECT_NEAR(r.vapour(), kWater, 1e-9 * kWater);
  EXPECT_EQ(r.liquid(), 0.0);
  EXPECT_NEAR(value("ENTHALPY"), h, 1e-9 * std::fabs(h));
  EXPECT_EQ(data::CSOL3L.ITER, 0);
}

// ---------------------------------------------------------------------------------------------
// Function 16: the precipitation point.

struct Start {
  double tc;      // C
  double salt;    // mol of NaCl at the start
  double lo, hi;  // where the saturating inflow lies, mol (from published halite solubility)
};

class PrecipitationPoint : public RoadFunctions, public ::testing::WithParamInterface<Start> {};

TEST_P(PrecipitationPoint, InflowFoundJustSaturatesHalite) {
  const Start k = GetParam();
  load("h2o-nacl-halite");
  const double ppt = model_.species("NACLPPT");
  const double in = model_.input("NACLIN");
  ASSERT_GT(ppt, 0);
  ASSERT_GT(in, 0);
  const Point p = solve(16, k.tc, 1.0, {{"H2OIN", kWater}, {"NACLIN", k.salt}}, ppt, in);
  ASSERT_EQ(p.ierr, 0);
  const double found = value("NACLIN");
  EXPECT_GT(found, k.lo);
  EXPECT_LT(found, k.hi);
  // The trace of solid the function holds (1e-8 of the caller's feed) and the balances.
  const double solid = amount(p, "NACLPPT");
  const double trace = 1e-8 * (kWater + k.salt);
  EXPECT_NEAR(solid, trace, 1e-9 * trace);
  EXPECT_NEAR(outflow(p, "NACLIN"), found, 1e-10 * found);
  EXPECT_NEAR(outflow(p, "H2OIN"), kWater, 1e-10 * kWater);
  EXPECT_NEAR(amount(p, "NAION") + solid, found, 1e-10 * found);
  EXPECT_NEAR(amount(p, "CLION") + solid, found, 1e-10 * found);

  // That inflow in a point without solids: the solution is saturated with halite, its ion
  // activity product at the model's own K. The point takes its inflows as given again.
  const Point plain = solve(20, k.tc, 1.0, {{"H2OIN", kWater}, {"NACLIN", found}});
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(outflow(plain, "NACLIN"), found, 1e-10 * found);
  const double ln_ratio = value("LNAION") + value("ANAION") + value("LCLION") + value("ACLION") - value("KNACLPPT");
  EXPECT_NEAR(ln_ratio, 0.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Starts, PrecipitationPoint,
                         ::testing::Values(Start{25.0, 1.0, 6.0, 6.3}, Start{25.0, 10.0, 6.0, 6.3},
                                           Start{100.0, 1.0, 6.2, 7.2}, Start{100.0, 12.0, 6.2, 7.2}));

// ---------------------------------------------------------------------------------------------
// Functions 15 and 18: one inflow computed for a given pH or a given volume; function 21: the
// temperature and pressure computed for a given volume and enthalpy.

// The inflow a function computes and its amount at the start of the search, mol.
struct InflowStart {
  const char* input;
  double start;
};

class InflowFound : public RoadFunctions {
 protected:
  // The water of a point as its oxygen: liquid water, hydroxide and the water of the vapour
  // (vapour species carry mole fractions in the species vector).
  double water(const Point& p) const {
    const double liquid = amount(p, "H2O") + amount(p, "OHION");
    return model_.species("H2OVAP") > 0 ? liquid + amount(p, "H2OVAP") * p.vapour() : liquid;
  }
  // The sodium chloride inflow and the water inflow both come back out of the point, each in
  // its ions or its water.
  void expect_balanced(const Point& p) const {
    const double salt = value("NACLIN"), h2o = value("H2OIN");
    EXPECT_NEAR(outflow(p, "NACLIN"), salt, 1e-10 * salt);
    EXPECT_NEAR(outflow(p, "H2OIN"), h2o, 1e-10 * h2o);
    EXPECT_NEAR(amount(p, "NAION"), salt, 1e-10 * salt);
    EXPECT_NEAR(amount(p, "CLION"), salt, 1e-10 * salt);
    EXPECT_NEAR(water(p), h2o, 1e-10 * h2o);
  }
};

class PhByInflow : public InflowFound, public ::testing::WithParamInterface<InflowStart> {};

// 3 mol of NaCl in 1 kg of water at 25 C: function 1 gives its pH. Told that pH, function 15
// finds the salt inflow (or the water inflow) again from a start below or above it, and that
// feed solved by function 1 gives the pH back.
TEST_P(PhByInflow, InflowFoundGivesTheTargetPhBack) {
  const InflowStart k = GetParam();
  load("h2o-nacl-pitzer");
  const std::map<std::string, double> feed{{"H2OIN", kWater}, {"NACLIN", 3.0}};
  ASSERT_EQ(solve(1, 25.0, 1.0, feed).ierr, 0);
  const double target = value("PH");
  std::map<std::string, double> start = feed;
  start[k.input] = k.start;
  const Point p = solve(15, 25.0, 1.0, start, target, model_.input(k.input));
  ASSERT_EQ(p.ierr, 0);
  EXPECT_NEAR(value("PH"), target, 1e-6);
  const double found = value(k.input);
  EXPECT_NEAR(found, feed.at(k.input), 1e-6 * found);
  expect_balanced(p);

  std::map<std::string, double> back = feed;
  back[k.input] = found;
  ASSERT_EQ(solve(1, 25.0, 1.0, back).ierr, 0);
  EXPECT_NEAR(value("PH"), target, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Starts, PhByInflow,
                         ::testing::Values(InflowStart{"NACLIN", 2.9}, InflowStart{"NACLIN", 3.2},
                                           InflowStart{"H2OIN", 40.0}, InflowStart{"H2OIN", 70.0}));

struct WaterStart {
  const char* model;
  double start;  // mol of water at the start
};

class VolumeByWater : public InflowFound, public ::testing::WithParamInterface<WaterStart> {};

// Pure water at 25 C and 1 atm filling 1.00296 litres: 55.508 mol by IAPWS-95 (997.047 kg/m3),
// found from a start below and above; the water found is all in the solution. The caller gives
// the volume in m3.
TEST_P(VolumeByWater, PureWaterFillsTheVolumeWithTheIapwsAmount) {
  load(GetParam().model);
  const Point p = solve(18, 25.0, 1.0, {{"H2OIN", GetParam().start}}, 1.00296e-3, model_.input("H2OIN"));
  ASSERT_EQ(p.ierr, 0);
  const double found = value("H2OIN");
  EXPECT_NEAR(found, kWater, 5e-4 * kWater);
  EXPECT_NEAR(value("VOL"), 1.00296, 1e-9);
  EXPECT_NEAR(water(p), found, 1e-10 * found);
  EXPECT_NEAR(outflow(p, "H2OIN"), found, 1e-10 * found);
}

INSTANTIATE_TEST_SUITE_P(Starts, VolumeByWater,
                         ::testing::Values(WaterStart{"h2o-nacl-pitzer", 50.0}, WaterStart{"h2o-nacl-pitzer", 60.0},
                                           WaterStart{"h2o-nacl", 50.0}, WaterStart{"h2o-nacl", 60.0},
                                           WaterStart{"h2o-a-b-kinetic", 50.0}));

class BrineVolumeByWater : public InflowFound, public ::testing::WithParamInterface<double> {};

// 1 mol of NaCl: the water that fills the volume function 1 gives for 1 kg of water with it is
// that kilogram, and the salt stays as given. The inflow computed is the first (water) when
// the call names none.
TEST_P(BrineVolumeByWater, BrineVolumeGivesItsWaterBack) {
  load("h2o-nacl-pitzer");
  ASSERT_EQ(solve(1, 25.0, 1.0, {{"H2OIN", kWater}, {"NACLIN", 1.0}}).ierr, 0);
  const double litres = value("VOL");
  const Point p = solve(18, 25.0, 1.0, {{"H2OIN", GetParam()}, {"NACLIN", 1.0}}, 1e-3 * litres);
  ASSERT_EQ(p.ierr, 0);
  EXPECT_NEAR(value("H2OIN"), kWater, 1e-6 * kWater);
  EXPECT_NEAR(value("NACLIN"), 1.0, 1e-12);
  EXPECT_NEAR(value("VOL"), litres, 1e-9 * litres);
  expect_balanced(p);
}

INSTANTIATE_TEST_SUITE_P(Starts, BrineVolumeByWater, ::testing::Values(50.0, 60.0));

class SteamVolumeByWater : public InflowFound, public ::testing::WithParamInterface<const char*> {};

// Water at 150 C and 1 atm is all vapour whatever its amount. The volume function 1 gives to
// 1 mol there gives 1 mol back, from starts of 0.5, 2 and 55 mol (the all-vapour step of the
// solve scaled the fraction of the adjusted stream while the solve held the inflow itself, and
// the call failed).
TEST_P(SteamVolumeByWater, SteamVolumeGivesItsWaterBack) {
  load(GetParam());
  ASSERT_EQ(solve(1, 150.0, 1.0, {{"H2OIN", 1.0}}).ierr, 0);
  const double litres = value("VOL");
  ASSERT_GT(litres, 34.0);
  for (const double start : {0.5, 2.0, 55.0}) {
    const Point p = solve(18, 150.0, 1.0, {{"H2OIN", start}}, 1e-3 * litres, model_.input("H2OIN"));
    ASSERT_EQ(p.ierr, 0) << "start " << start;
    EXPECT_NEAR(value("H2OIN"), 1.0, 1e-6) << start;
    EXPECT_NEAR(p.vapour(), 1.0, 1e-6) << start;
    EXPECT_EQ(p.liquid(), 0.0) << start;
    EXPECT_NEAR(p.stream[1280 + 2], 1e-3 * litres, 1e-6 * 1e-3 * litres) << start;
    EXPECT_NEAR(outflow(p, "H2OIN"), 1.0, 1e-6) << start;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, SteamVolumeByWater, ::testing::Values("h2o-nacl-pitzer", "h2o-nacl", "h2o-butane"));

// 1 mol of NaCl in 1 kg of water at 110 C and 1 atm, most of the water boiled off: its volume
// and enthalpy, given to function 21, give the point's temperature and pressure back, from a
// cold start elsewhere and from function 1's own answer.
TEST_F(InflowFound, VolumeAndEnthalpyGiveTheTwoPhasePointsTemperatureAndPressure) {
  load("h2o-nacl-pitzer");
  const std::vector<double> feed = model_.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}});
  const Point point = solve(1, 110.0, 1.0, {{"H2OIN", kWater}, {"NACLIN", 1.0}});
  ASSERT_EQ(point.ierr, 0);
  const double vapour = point.vapour();
  ASSERT_GT(vapour, 0.5 * kWater);
  ASSERT_LT(vapour, kWater);
  const double litres = value("VOL"), enthalpy = value("ENTHALPY");
  struct From {
    double tc, p;
    const std::vector<double>* guess;
  };
  for (const From f : {From{100.0, 1.2, nullptr}, From{120.0, 0.8, nullptr}, From{110.0, 1.0, &point.y}}) {
    Point r;
    static_cast<scratch::Solved&>(r) =
        scratch::eqcalc(feed, {.func = 21, .init = f.guess != nullptr ? 1 : 0, .tc = f.tc, .p = f.p,
                               .spec1 = 1e-3 * litres, .spec2 = enthalpy, .solids = 0, .guess = f.guess});
    const std::string from = f.guess != nullptr ? "function 1's answer" : "a cold start";
    ASSERT_EQ(r.ierr, 0) << from << " at " << f.tc << " C";
    EXPECT_NEAR(r.t_k(), point.t_k(), 1e-6 * point.t_k()) << from;
    EXPECT_NEAR(r.y[kS + 1], 1.0, 1e-6) << from;
    EXPECT_NEAR(r.vapour(), vapour, 1e-6 * vapour) << from;
    EXPECT_NEAR(value("VOL"), litres, 1e-6 * litres) << from;
    EXPECT_NEAR(value("ENTHALPY"), enthalpy, 1e-6 * std::fabs(enthalpy)) << from;
    expect_balanced(r);
  }
}

// 55.5 mol of water and 1 mol of n-butane at 50 C and 2 atm: the butane (its vapour pressure
// there is about 5 atm) is nearly all in the vapour, and the volume, some 14.5 litres, is
// nearly all vapour and falls as the pressure rises. Its volume and enthalpy, given to function
// 21 from cold starts around the point (and at it), give back 50 C and 2 atm and the point's
// phase amounts. The estimate of a fixed-volume start seeks the bubble pressure of the
// dissolved butane first (hundreds of atm): the start from the point at the caller's
// temperature and pressure reaches the answer.
TEST_F(RoadFunctions, VolumeAndEnthalpyOfWaterWithButaneVapourGiveItsTemperatureAndPressure) {
  load("h2o-butane");
  const std::map<std::string, double> feed = {{"H2OIN", 55.5}, {"C4H10IN", 1.0}};
  const Point point = solve(1, 50.0, 2.0, feed);
  ASSERT_EQ(point.ierr, 0);
  ASSERT_GT(point.vapour(), 1.0);
  ASSERT_LT(point.vapour(), 1.1);
  const double litres = value("VOL"), enthalpy = value("ENTHALPY");
  ASSERT_NEAR(litres, 14.507, 1e-3);
  struct From {
    double tc, p;
  };
  for (const From f : {From{45.0, 1.5}, From{50.0, 2.0}, From{20.0, 0.5}, From{80.0, 5.0}}) {
    const int listed = data::CGEN56.NERRLS;
    const Point r = solve(21, f.tc, f.p, feed, 1e-3 * litres, enthalpy);
    ASSERT_EQ(r.ierr, 0) << "from " << f.tc << " C, " << f.p << " atm";
    EXPECT_EQ(data::CGEN56.NERRLS, listed) << f.tc;
    EXPECT_NEAR(r.t_k(), 323.15, 1e-6) << f.tc;
    EXPECT_NEAR(r.y[kS + 1], 2.0, 1e-6) << f.tc;
    EXPECT_NEAR(r.vapour(), point.vapour(), 1e-6 * point.vapour()) << f.tc;
    EXPECT_NEAR(r.liquid(), point.liquid(), 1e-6 * point.liquid()) << f.tc;
    EXPECT_NEAR(value("VOL"), litres, 1e-6 * litres) << f.tc;
    EXPECT_NEAR(value("ENTHALPY"), enthalpy, 1e-6 * std::fabs(enthalpy)) << f.tc;
    EXPECT_NEAR(amount(r, "C4H10VAP"), amount(point, "C4H10VAP"), 1e-6) << f.tc;
  }
}

// ---------------------------------------------------------------------------------------------
// Function 2: the bubble pressure of water with dissolved butane.

// The model's vapour is ideal and its butane dissolves by Henry's law, log10 K = -2.92 on the
// molal scale (K = m / p, p in atm): the bubble pressure is the butane partial pressure
// m / K (about 416 atm for 0.5 mol in 1 kg of water) plus that of water. The butane vapour at
// those pressures would be a liquid by its equation of state: the first estimate must not take
// fugacity coefficients from a vapour root that does not exist (it found 37.6 atm, and the
// Newton solve, which moves the pressure by at most 12.3 atm per iteration, gave up at 372 atm).
// 0.5 mol is solved first, as the first point of the process.
TEST_F(RoadFunctions, ButaneBubblePressureFollowsTheModelsHenryConstant) {
  load("h2o-butane");
  for (const double butane : {0.5, 0.1}) {
    const Point p = solve(2, 25.0, 1.0, {{"H2OIN", kWater}, {"C4H10IN", butane}});
    ASSERT_EQ(p.ierr, 0) << butane << " mol";
    const double pressure = p.y[kS + 1];
    const double molality = amount(p, "C4H10AQ") / amount(p, "H2O") * 55.508;
    EXPECT_NEAR(molality, butane, 1e-6 * butane) << "the vapour holds a trace only";
    const double y_butane = amount(p, "C4H10VAP");  // vapour species: mole fractions
    const double henry = molality / std::pow(10.0, -2.92);
    EXPECT_NEAR(y_butane * pressure, henry, 1e-4 * henry) << butane << " mol";
    // Water's share: its vapour pressure at 25 C, 0.0313 atm, lowered by the dissolved butane.
    EXPECT_NEAR((1.0 - y_butane) * pressure, 0.0313, 0.002) << butane << " mol";
  }
}

// Bubble point of water with enough n-hexane for a second liquid: three phases, the aqueous
// liquid, the hexane liquid (the model's equation-of-state liquid) and the vapour. The two liquids
// hardly mix, so the bubble pressure is about the sum of the pure liquids' vapour pressures,
// whatever the amount of hexane: n-hexane 0.1993 atm at 25 C (151.4 mmHg) and water 0.0313 atm,
// 0.2306 atm in all. The model gives 0.225831 atm, 2.1 % below: its hexane liquid is the
// Soave-Redlich-Kwong liquid of hexane's critical data, whose own bubble pressure at 25 C is
// 0.194473 atm (function 2 on n-hexane alone), 2.4 % below the published value. The vapour is the
// same cubic equation's (each "AY" variable, ln phi, from it), so each species' fugacity in the
// vapour, y phi P, is that of its liquid: water's is pure water's at its own bubble point (the
// aqueous liquid is water with 2e-6 of hexane), hexane's that of pure n-hexane at its bubble
// point times its fraction in its liquid (0.99953; the 0.031 atm more on that liquid adds
// 0.017 %). What dissolves follows the model's K, m = K y phi P (log10 K -3.2573, 1e-4 mol/kg as
// published). With the former ideal vapour beside the cubic liquid
// (every "AY" 0) the bubble pressure was 0.2196 atm and m = K y P held without phi.
// Before that, the Newton step's equation list dropped the second liquid's distribution
// equations (the try with the liquid) or kept its unknowns while the liquid was held out (the
// try without it): a singular matrix either way.
TEST_F(RoadFunctions, HexaneBubblePointHasTwoLiquidsAndTheVapour) {
  load("h2o-hexane");
  // The pure liquids' bubble points and the fugacities there (P exp(AY)).
  const Point water = solve(2, 25.0, 1.0, {{"H2OIN", kWater}});
  ASSERT_EQ(water.ierr, 0);
  EXPECT_NEAR(water.y[kS + 1], 0.0312575, 1e-7);
  EXPECT_NEAR(water.y[kS + 1] * std::exp(value("AYH2O")), 0.0312429, 1e-7);
  const Point hexane_alone = solve(2, 25.0, 1.0, {{"C6H14IN", 1.0}});
  ASSERT_EQ(hexane_alone.ierr, 0);
  EXPECT_NEAR(hexane_alone.y[kS + 1], 0.194473, 1e-6);
  EXPECT_NEAR(hexane_alone.y[kS + 1] * std::exp(value("AYC6H14")), 0.192328, 1e-6);
  double first = 0.0;
  for (const double hexane : {0.5, 0.1}) {
    SCOPED_TRACE(std::to_string(hexane) + " mol");
    const Point p = solve(2, 25.0, 1.0, {{"H2OIN", kWater}, {"C6H14IN", hexane}});
    ASSERT_EQ(p.ierr, 0);
    const double pressure = p.y[kS + 1];
    EXPECT_NEAR(pressure, 0.225831, 1e-6);
    EXPECT_NEAR(pressure, 0.2306, 0.025 * 0.2306) << "published";
    // Two immiscible liquids: the pressure does not depend on how much hexane there is.
    if (first == 0.0) first = pressure;
    else EXPECT_NEAR(pressure, first, 1e-9 * first);
    const double y_hexane = value("YC6H14");
    const double phi_water = std::exp(value("AYH2O"));
    const double phi_hexane = std::exp(value("AYC6H14"));
    EXPECT_LT(phi_hexane, 0.99) << "the cubic equation's vapour, not an ideal one";
    EXPECT_NEAR((1.0 - y_hexane) * phi_water * pressure, 0.0312429, 2e-7) << "water's fugacity";
    const double x_hexane = value("XC6H14AQO");
    EXPECT_NEAR(x_hexane, 0.999526, 1e-6);
    EXPECT_NEAR(y_hexane * phi_hexane * pressure, 0.192328 * x_hexane, 3e-4 * 0.192328) << "hexane's fugacity";
    // The three phases: the vapour at its bubble-point trace, water in the aqueous liquid, the
    // hexane in its own liquid less what dissolves.
    EXPECT_GT(value("V"), 0.0);
    EXPECT_NEAR(value("LIQMOL"), kWater, 0.02);
    const double dissolved = amount(p, "C6H14AQ");
    const double molality = dissolved / amount(p, "H2O") * kWater;
    EXPECT_NEAR(molality, std::pow(10.0, -3.2573) * y_hexane * phi_hexane * pressure, 3e-5 * molality);
    const double organic = value("TOTO") * x_hexane;
    EXPECT_NEAR(organic, hexane - dissolved, 1e-6 * hexane);
  }
}

// ---------------------------------------------------------------------------------------------
// Function 1 (temperature and pressure given) with nothing to condense.

// Water with butane or n-hexane at 1 atm where all of it is vapour: water's partial pressure (its
// mole fraction in atm) is below its vapour pressure (1 atm at 100 C, 1.96 atm at 120 C), and
// butane and n-hexane (2.4 atm at 100 C) are far from condensing. The point is the feed as an
// ideal-gas mixture: the whole feed in the vapour, each vapour fraction the feed fraction, no
// liquid of either kind. The solve starts with a liquid that the Newton iterations empty; the
// aqueous-phase check then finds that no water liquid can form. Before, the step's all-vapour flag
// was never raised, so the vapour was not filled and every try failed ("did not converge"); and a
// water-rich feed with hexane, whose equation-of-state flash put the water into the second liquid,
// kept 57 % of it there after the pass without that liquid.
TEST_F(RoadFunctions, FeedAboveItsDewPointIsAllVapour) {
  struct Case {
    const char* model;
    const char* other;  // the second input species and its vapour species
    const char* other_vapour;
    double water;  // mol, of 1 mol fed
    double tc;
  };
  const Case cases[] = {
      {"h2o-butane", "C4H10IN", "C4H10VAP", 0.99, 100.0}, {"h2o-butane", "C4H10IN", "C4H10VAP", 0.99, 120.0},
      {"h2o-butane", "C4H10IN", "C4H10VAP", 0.5, 100.0},  {"h2o-butane", "C4H10IN", "C4H10VAP", 0.5, 120.0},
      {"h2o-hexane", "C6H14IN", "C6H14VAP", 0.99, 100.0}, {"h2o-hexane", "C6H14IN", "C6H14VAP", 0.9, 100.0},
      {"h2o-hexane", "C6H14IN", "C6H14VAP", 0.7, 100.0},  {"h2o-hexane", "C6H14IN", "C6H14VAP", 0.5, 100.0},
      {"h2o-hexane", "C6H14IN", "C6H14VAP", 0.3, 100.0},  {"h2o-hexane", "C6H14IN", "C6H14VAP", 0.2, 100.0},
  };
  std::string loaded;
  for (const Case& c : cases) {
    if (loaded != c.model) {
      load(c.model);
      loaded = c.model;
    }
    const double other = 1.0 - c.water;
    const Point p = solve(1, c.tc, 1.0, {{"H2OIN", c.water}, {c.other, other}});
    SCOPED_TRACE(std::string(c.model) + ", water " + std::to_string(c.water) + " mol, " + std::to_string(c.tc) + " C");
    ASSERT_EQ(p.ierr, 0);
    EXPECT_NEAR(p.vapour(), 1.0, 1e-9);
    EXPECT_EQ(p.liquid(), 0.0);
    if (loaded == "h2o-hexane") EXPECT_LE(value("TOTO"), 0.0) << "no second liquid";
    EXPECT_NEAR(amount(p, "H2OVAP"), c.water, 1e-9);
    EXPECT_NEAR(amount(p, c.other_vapour), other, 1e-9);
    EXPECT_NEAR(outflow(p, "H2OIN"), c.water, 1e-9);
    EXPECT_NEAR(outflow(p, c.other), other, 1e-9);
  }
}

// ---------------------------------------------------------------------------------------------
// Function 5 (dew point on temperature) of water and n-hexane at 1 atm. The two liquids hardly
// mix, so the first drop is the liquid whose vapour pressure reaches its partial pressure first:
// water at a water fraction of 0.5 (0.5 atm at 81.6 C), n-hexane at 0.02 (0.98 atm at 68.1 C by
// its Antoine equation; the model's hexane liquid, the equation-of-state liquid, lies within
// 0.5 C of it). At a water fraction of 0.15 water's own dew point (0.15 atm, 54.0 C) lies below
// hexane's (0.85 atm, 63.6 C): the search must not report the water dew point there. It did: a
// pass that ended all vapour left the vapour-only flag of its vapour fill raised, so every
// later pass left the hexane liquid out. The points are solved in this order: the start of a
// search follows the point before it, and after the water-first point the pass that ended all
// vapour came early. The search at 0.15 from a fresh load finds the same temperature.
TEST_F(RoadFunctions, DewPointIsWhereTheFirstLiquidForms) {
  load("h2o-hexane");
  const double water_first = solve(5, 70.0, 1.0, {{"H2OIN", 0.5}, {"C6H14IN", 0.5}}).t_k() - 273.15;
  EXPECT_NEAR(water_first, 81.6, 0.2);
  const Point between = solve(5, 70.0, 1.0, {{"H2OIN", 0.15}, {"C6H14IN", 0.85}});
  ASSERT_EQ(between.ierr, 0);
  EXPECT_NEAR(between.t_k() - 273.15, 63.6, 0.5) << "hexane condenses first";
  const Point hexane_first = solve(5, 70.0, 1.0, {{"H2OIN", 0.02}, {"C6H14IN", 0.98}});
  ASSERT_EQ(hexane_first.ierr, 0);
  EXPECT_NEAR(hexane_first.t_k() - 273.15, 68.1, 0.5);
  // The answer is the solve with the vapour amount the last pass computed: a trace of the hexane
  // liquid (below 1e-6 mol with the organic fill's start from fractions, 3.4e-5 mol with its start
  // from the kept amounts: the search stops within its tolerance either way). Repeating the
  // accepted pass instead left 1.8e-4 mol of it.
  EXPECT_LT(value("LIQMOL") + value("TOTO"), 1e-4);
  load("h2o-hexane");
  const Point fresh = solve(5, 70.0, 1.0, {{"H2OIN", 0.15}, {"C6H14IN", 0.85}});
  ASSERT_EQ(fresh.ierr, 0);
  EXPECT_NEAR(fresh.t_k(), between.t_k(), 1e-3);
}

// Water 0.2 and n-hexane 0.8 at 1 atm: the hexane liquid forms first, 0.3 C above the
// three-phase point (between 61.55 and 61.6 C in the model), where the vapour over it holds
// nearly water's own share. Function 1 brackets the dew point: at 61.915 C a hexane liquid
// stands beside the vapour, at 61.925 C all is vapour (the liquid falls by 0.128 mol per K
// towards 61.919 C). Function 5 gives a temperature inside that bracket with a trace of liquid
// below 1e-6 of the feed. Before, the organic-liquid fill of each pass stopped its temperature
// search on a bracket of 1e-4 K, wide enough to hold 1.3e-5 mol of liquid: it ended on the
// all-vapour side, reported the vapour amount of the feed for the one the pass fixed, and the
// search repeated that pass until it gave up at 61.919 C (IERR 3).
TEST_F(RoadFunctions, DewPointJustAboveTheThreePhasePointIsWhereTheHexaneLiquidForms) {
  load("h2o-hexane");
  const std::map<std::string, double> feed = {{"H2OIN", 0.2}, {"C6H14IN", 0.8}};
  const Point below = solve(1, 61.915, 1.0, feed);
  ASSERT_EQ(below.ierr, 0);
  EXPECT_GT(value("TOTO"), 1e-4) << "a hexane liquid at 61.915 C";
  EXPECT_EQ(below.liquid(), 0.0) << "no water liquid";
  const Point above = solve(1, 61.925, 1.0, feed);
  ASSERT_EQ(above.ierr, 0);
  EXPECT_NEAR(above.vapour(), 1.0, 1e-12) << "all vapour at 61.925 C";
  for (const double start : {70.0, 61.0}) {
    SCOPED_TRACE(start);
    load("h2o-hexane");
    const Point dew = solve(5, start, 1.0, feed);
    ASSERT_EQ(dew.ierr, 0);
    const double tc = dew.t_k() - 273.15;
    EXPECT_GT(tc, 61.915);
    EXPECT_LT(tc, 61.925);
    EXPECT_NEAR(dew.vapour(), 1.0, 1e-6);
    EXPECT_GT(value("TOTO"), 0.0) << "the first drop is the hexane liquid";
    EXPECT_EQ(value("LIQMOL"), 0.0) << "no water liquid";
    EXPECT_NEAR(outflow(dew, "H2OIN"), 0.2, 1e-9);
    EXPECT_NEAR(outflow(dew, "C6H14IN"), 0.8, 1e-9);
  }
}

// 0.01 mol of water in 1.5 to 3 mol of n-hexane at 25 C and 1 atm: two liquids and no vapour
// (n-hexane's vapour pressure is 0.2 atm). The hexane liquid dissolves water to the model's
// solubility, x = 4.7296e-4 (published 4.49e-4, Polak and Lu 1973), some 1e-3 mol of it; the
// rest of the water is a liquid of its own. Water's K, which also ties the water of the hexane
// liquid to the water liquid, makes pure water's fugacity at 25 C 0.0312429 atm, its vapour
// pressure times the cubic-equation vapour's coefficient; under the former ideal vapour it was
// the vapour pressure itself, and x was 0.11 % higher (4.735e-4). Before, the first estimate's split of the feed, whose K
// values know only the aqueous liquid, took the feed for all vapour, the second-liquid search
// was skipped, and every try ended without convergence (IERR 3). With 0.2 mol of hexane the
// split found a liquid and the point solved.
TEST_F(RoadFunctions, TraceOfWaterInHexaneLiquidStandsAsAWaterLiquidBesideIt) {
  for (const double hexane : {0.2, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(hexane);
    load("h2o-hexane");
    const Point p = solve(1, 25.0, 1.0, {{"H2OIN", 0.01}, {"C6H14IN", hexane}});
    ASSERT_EQ(p.ierr, 0);
    EXPECT_EQ(p.vapour(), 0.0) << "no vapour at 1 atm";
    const double organic = value("TOTO"), x_water = value("XH2OO");
    EXPECT_NEAR(x_water, 4.7296e-4, 2e-8) << "water at its solubility in the hexane liquid";
    EXPECT_GT(p.liquid(), 0.008) << "the rest of the water is a water liquid";
    // The two liquids share the feed (the water liquid holds some 1e-8 mol of dissolved hexane).
    EXPECT_NEAR(p.liquid() + x_water * organic, 0.01, 1e-7);
    EXPECT_NEAR(organic * (1.0 - x_water), hexane, 1e-7);
    EXPECT_NEAR(outflow(p, "H2OIN"), 0.01, 1e-11);
    EXPECT_NEAR(outflow(p, "C6H14IN"), hexane, 1e-9 * hexane);
  }
}

// Water 0.1 and n-hexane 0.9 at 1 atm, from 60.5 to 70 C in one load, as a caller steps a
// temperature. The two liquids hardly mix, so at fixed pressure all three phases coexist at one
// temperature only, where the two vapour pressures add up to 1 atm (61.6 C by the published
// vapour pressures, between 61.5 and 61.75 C in the model): below it two liquids and no vapour;
// above it the water liquid is gone (water's partial pressure stays below its vapour pressure)
// and the vapour stands over the hexane liquid up to the dew point (65.4 C by hexane's Antoine
// equation, between 65.5 and 65.75 C in the model); beyond that all is vapour. A vapour present together with the
// water liquid must have the water liquid's vapour pressure. Before, a point that followed
// another kept the vapour's equations out of the solve after the phase check had let the vapour
// in: it converged to three phases from 63 to 67 C with water's partial pressure 40 % below the
// liquid's, and differed from the same point in a fresh load.
TEST_F(RoadFunctions, HexaneRichFeedHasTwoPhasesBetweenTheThreePhasePointAndTheDewPoint) {
  load("h2o-hexane");
  const std::map<std::string, double> feed = {{"H2OIN", 0.1}, {"C6H14IN", 0.9}};
  double v65 = -1.0;
  for (int k = 0; k <= 19; ++k) {
    const double tc = 60.5 + 0.5 * k;
    const Point p = solve(1, tc, 1.0, feed);
    SCOPED_TRACE(std::to_string(tc) + " C");
    ASSERT_EQ(p.ierr, 0);
    const double organic = value("TOTO");
    if (p.vapour() > 0.0 && p.liquid() > 0.0) {
      // Water between the vapour and the water liquid: ln(y P) = ln a - ln K.
      const double residual = value("LYH2O") + value("LPT") + value("KH2OVAP") - value("LH2O") - value("AH2O");
      EXPECT_NEAR(residual, 0.0, 1e-8);
    }
    if (tc <= 61.5) {
      EXPECT_EQ(p.vapour(), 0.0) << "two liquids below the three-phase point";
      EXPECT_GT(p.liquid(), 0.0);
      EXPECT_GT(organic, 0.0);
    } else if (tc >= 62.0 && tc <= 65.5) {
      EXPECT_GT(p.vapour(), 0.0);
      EXPECT_EQ(p.liquid(), 0.0) << "no water liquid above the three-phase point";
      EXPECT_GT(organic, 0.0) << "the hexane liquid below its dew point";
      EXPECT_NEAR(p.vapour() + organic, 1.0, 1e-9);
    } else if (tc >= 66.0) {
      EXPECT_NEAR(p.vapour(), 1.0, 1e-9) << "all vapour above the dew point";
    }
    if (tc == 65.0) v65 = p.vapour();
  }
  // The same point in a fresh load.
  load("h2o-hexane");
  const Point fresh = solve(1, 65.0, 1.0, feed);
  ASSERT_EQ(fresh.ierr, 0);
  EXPECT_NEAR(fresh.vapour(), v65, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Function 27 (saturate a gas stream with water) on the mixed-solvent water and n-hexane model:
// 1 mol of n-hexane gas at 50 C and 0.3 atm takes up water until the first water liquid forms,
// the vapour's water share then being water's vapour pressure over the pressure (12.352 kPa at
// 50 C, IAPWS: 0.4063, 0.684 mol of water). The answer is the plain point (function 1) of the
// feed with the water found, from a dry gas and from one with some water. The search's first solve, of the dry gas, ends all vapour; its
// vapour fill left the vapour-only flag raised, and every later solve, with any amount of
// water, stayed all vapour until the search gave up (IERR 3). The search stops within 1 % of
// the saturation, with a first liquid of a few thousandths of a mole at most: 0.6869 mol of
// water (1.0037 times IAPWS) and 1.2e-4 mol of liquid. From 0.01 mol of water the search's
// bisection once met a point 6e-8 mol above the saturation whose liquid did not converge, took
// it as the upper end of its bracket, and ran out of passes (IERR 3). While the initial
// estimate held water and n-hexane as one liquid (the model's second liquid not among its
// unknowns), that liquid's mixed nonideality stalled the estimate's Newton steps until it
// declared all vapour, and function 1 kept the vapour alone until it was 2.7 % supersaturated
// (0.7028 mol, a first liquid of 0.019 mol).
TEST_F(RoadFunctions, WaterSaturationOfAHexaneGasIsThePlainPointWithTheWaterFound) {
  load("h2o-hexane-mse");
  for (const double start : {0.0, 0.01}) {
    SCOPED_TRACE(start);
    const Point sat = solve(27, 50.0, 0.3, {{"C6H14IN", 1.0}, {"H2OIN", start}});
    ASSERT_EQ(sat.ierr, 0);
    const double water = outflow(sat, "H2OIN");
    EXPECT_NEAR(water / (0.4063 / (1.0 - 0.4063)), 1.0, 0.01);
    EXPECT_GT(sat.liquid(), 0.0);
    EXPECT_LT(sat.liquid(), 0.01);
    const Point plain = solve(1, 50.0, 0.3, {{"C6H14IN", 1.0}, {"H2OIN", water}});
    scratch::expect_same(sat, plain, 1e-6, "function 1 with the water found");
  }
}

// ---------------------------------------------------------------------------------------------
// Water and n-hexane in the mixed-solvent model. Published at 25 C: the vapour pressure of
// n-hexane 20.2 kPa (0.1994 atm); n-hexane in water x = 1.986e-6 (McAuliffe 1966); water in
// n-hexane x = 4.49e-4 (Polak and Lu 1973). The model refers C6H14AQ to infinite dilution in
// water, so its hexane liquid exists only through the water-hexane short-range energies. Before
// the model carried them, ln gamma of n-hexane in its own liquid was +1.75 (the combinatorial
// term alone) instead of -13.1: pure liquid n-hexane had a vapour pressure of 5.8e5 atm, so it
// stayed a vapour at 0.3 atm and 25 C.

// 1 mol of n-hexane at 25 C (function 1) is a liquid above its vapour pressure and a vapour below
// it. The model's vapour pressure is 0.1992 atm: KC6H14VAP (1.102e-4 mol/kg over 0.19936 atm)
// with the activity of the hexane liquid on the aqueous scale, 1.986e-6 by the fitted energies.
TEST_F(RoadFunctions, PureHexaneOfTheMixedSolventModelIsLiquidAboveItsVapourPressure) {
  load("h2o-hexane-mse");
  struct Case {
    double p;
    bool liquid;
  };
  for (const Case c : {Case{0.3, true}, Case{0.21, true}, Case{0.19, false}, Case{0.1, false}}) {
    SCOPED_TRACE(c.p);
    const Point r = solve(1, 25.0, c.p, {{"C6H14IN", 1.0}});
    ASSERT_EQ(r.ierr, 0);
    if (c.liquid) {
      EXPECT_EQ(r.vapour(), 0.0);
      // The n-hexane of the liquid (the water-free liquid leaves its mole fractions 1e-6 short
      // of 1, and its amount 1e-6 above the feed).
      EXPECT_NEAR(r.liquid() * value("C6H14AQ"), 1.0, 1e-9);
      // ln gamma of n-hexane in its own liquid, referred to infinite dilution in water:
      // ln(1.986e-6) = -13.129.
      EXPECT_NEAR(value("AC6H14AQ"), -13.129, 2e-3);
    } else {
      EXPECT_NEAR(r.vapour(), 1.0, 1e-9);
      EXPECT_EQ(r.liquid(), 0.0);
    }
    EXPECT_NEAR(outflow(r, "C6H14IN"), 1.0, 1e-9);
  }
  // The bubble pressure at 25 C (function 2): 0.1992 atm, published 0.1994 atm.
  const Point bubble = solve(2, 25.0, 1.0, {{"C6H14IN", 1.0}});
  ASSERT_EQ(bubble.ierr, 0);
  EXPECT_NEAR(bubble.y[kS + 1], 0.1994, 0.002);
  EXPECT_NEAR(outflow(bubble, "C6H14IN"), 1.0, 1e-9);
}

// 55.508 mol of water and 1 mol of n-hexane at 25 C and 1 atm: the two vapour pressures add up to
// 0.23 atm, so there is no vapour; the water liquid holds n-hexane at x = 1.986e-6 and the rest
// is a hexane liquid with water at x = 4.49e-4 (the model's short-range energies are fitted to
// that state). The engine reached it only after two mends: the mixed-solvent second-liquid check
// ended before it tested whenever the initialisation solver had succeeded, although that solver
// carries no second liquid of the mixed-solvent model; and the split the two-liquid analysis
// loaded met a Newton matrix whose last second-liquid row was taken for the second liquid's
// electroneutrality, which a second liquid without ions leaves empty (singular). Before, the
// point ended with 1.03 mol of vapour, or with IERR 3 with the first mend alone.
TEST_F(RoadFunctions, WaterAndHexaneOfTheMixedSolventModelFormTwoLiquidsAndNoVapour) {
  load("h2o-hexane-mse");
  const Point r = solve(1, 25.0, 1.0, {{"H2OIN", kWater}, {"C6H14IN", 1.0}});
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.vapour(), 0.0);
  EXPECT_NEAR(value("C6H14AQ"), 1.986e-6, 1e-8);
  EXPECT_NEAR(value("XH2OO"), 4.49e-4, 1e-6);
  EXPECT_NEAR(value("TOTO") * (1.0 - value("XH2OO")) + r.liquid() * value("C6H14AQ"), 1.0, 1e-9);
  EXPECT_NEAR(outflow(r, "H2OIN"), kWater, 1e-9 * kWater);
  EXPECT_NEAR(outflow(r, "C6H14IN"), 1.0, 1e-9);
}

// 0.01 mol of water in 2 mol of n-hexane at 1 atm, 61.5 and 64.5 C: the model's vapour pressures
// of water and n-hexane add up to less than 1 atm there (its three-phase temperature at 1 atm is
// 64.8137 C), so two liquids and no vapour: a water liquid of 0.0077703 and 0.0076169 mol, and
// the hexane liquid holding the rest of the water at its solubility, x = 1.1136e-3 and
// 1.1901e-3. The initial estimate carries this model's second liquid, but drops it as soon as it
// adds a vapour to a feed of two inflows; its answer then holds the two liquids as one, and the
// second-liquid check took it as the estimate's finding on the second liquid: a point below
// the three-phase temperature ended as one hexane liquid beside a vapour whose water was above
// the pure liquid's vapour pressure (65 C under the model's former ideal vapour: x(water) =
// 1.37e-3 beside 0.027 mol of vapour, y P = 0.265 atm).
// At 65 C, above the three-phase temperature, the water liquid is gone: 0.0317744 mol of vapour
// (y(water) = 0.24309, below pure water's 0.2470 atm) beside the hexane liquid, which the solve
// holds as its first liquid (x(n-hexane) = 0.99885). That point failed (IERR 3) once the model's
// vapour became the cubic equation's: the two-liquid analysis of the vapour and the liquid split
// the liquid, undersaturated in water, into two liquids without vapour.
TEST_F(RoadFunctions, TraceOfWaterInTheMixedSolventHexaneLiquidStandsAsAWaterLiquidBesideIt) {
  struct Case {
    double tc, water_liquid, x_water;
  };
  for (const Case c : {Case{61.5, 0.0077703, 1.1136e-3}, Case{64.5, 0.0076169, 1.1901e-3}}) {
    SCOPED_TRACE(c.tc);
    load("h2o-hexane-mse");
    const Point p = solve(1, c.tc, 1.0, {{"H2OIN", 0.01}, {"C6H14IN", 2.0}});
    ASSERT_EQ(p.ierr, 0);
    EXPECT_EQ(p.vapour(), 0.0);
    EXPECT_NEAR(p.liquid(), c.water_liquid, 2e-7);
    EXPECT_NEAR(value("XH2OO"), c.x_water, 2e-7);
    EXPECT_NEAR(value("TOTO") * (1.0 - value("XH2OO")) + p.liquid() * value("C6H14AQ"), 2.0, 1e-9);
    EXPECT_NEAR(outflow(p, "H2OIN"), 0.01, 1e-11);
  }
  load("h2o-hexane-mse");
  const std::map<std::string, double> feed = {{"H2OIN", 0.01}, {"C6H14IN", 2.0}};
  const Point above = solve(1, 65.0, 1.0, feed);
  ASSERT_EQ(above.ierr, 0);
  EXPECT_NEAR(above.vapour(), 0.0317744, 1e-7);
  EXPECT_NEAR(above.liquid(), 1.9782256, 1e-7);
  EXPECT_EQ(value("TOTO"), 0.0);
  EXPECT_NEAR(value("C6H14AQ"), 0.99885, 1e-5);
  EXPECT_NEAR(value("YH2O"), 0.24309, 1e-5);
  EXPECT_NEAR(outflow(above, "H2OIN"), 0.01, 1e-11);
  // Function 7 at that vapour amount gives 65 C back, from below and from above.
  expect_temperature_back(feed, 0.0317744, {61.0, 70.0}, 338.15, 1e-3, 1.9782256);
}

// Function 12 (pressure and enthalpy given) on water and n-hexane of the mixed-solvent model:
// the enthalpy of a two-liquid point (function 1) gives its temperature and its two liquids
// back, from a start 15 K above it. With the second liquid carried in the initial estimate's
// temperature search, the search ended in states of another enthalpy and reported them found
// (IERR 0): all vapour at 408, 421 and 589 C.
TEST_F(RoadFunctions, EnthalpyOfTwoMixedSolventLiquidsGivesTheirTemperatureBack) {
  struct Case {
    double tc, p, water, hexane;
  };
  for (const Case c : {Case{0.5, 1.0, 0.5, 0.5}, Case{50.0, 5.0, 0.5, 0.5}, Case{25.0, 5.0, 0.1, 0.9}}) {
    SCOPED_TRACE(std::to_string(c.tc) + " C, " + std::to_string(c.p) + " atm, water " + std::to_string(c.water));
    load("h2o-hexane-mse");
    const std::map<std::string, double> feed = {{"H2OIN", c.water}, {"C6H14IN", c.hexane}};
    const Point plain = solve(1, c.tc, c.p, feed);
    ASSERT_EQ(plain.ierr, 0);
    ASSERT_GT(value("TOTO"), 0.0);
    ASSERT_GT(plain.liquid(), 0.0);
    const double h = value("ENTHALPY");
    const Point back = solve(12, c.tc + 15.0, c.p, feed, h);
    ASSERT_EQ(back.ierr, 0);
    EXPECT_NEAR(back.t_k(), c.tc + 273.15, 1e-4);
    EXPECT_EQ(back.vapour(), 0.0);
    EXPECT_NEAR(back.liquid(), plain.liquid(), 1e-6);
  }
}


// Function 12 on water with a little n-hexane (mixed-solvent model, every solid flagged out as
// the regression program passes them): the enthalpy of function 1's answer, water and a hexane
// liquid below their three-phase point, gives that answer back from starts 30 K above and below
// it. The estimate of a temperature search from an enthalpy holds the liquids as one, and the
// full-initialisation test of the second liquid was skipped after it (and, when run, searched
// the temperature again with the liquids held as one): the searches ended with the hexane as a
// vapour over the water, 0.0159 mol at 47.0119 C and 0.267 mol at 124.2418 C, IERR 0, where no
// vapour stands.
TEST_F(RoadFunctions, EnthalpyOfWaterWithAHexaneLiquidGivesFunctionOnesStateBack) {
  struct Case {
    double hexane, tc, p;
  };
  for (const Case c : {Case{0.0148227, 46.5618, 1.03971}, Case{0.170009, 120.2158, 6.02047}}) {
    load("h2o-hexane-mse");
    const std::map<std::string, double> feed = {{"H2OIN", kWater}, {"C6H14IN", c.hexane}};
    const Point plain = solve(1, c.tc, c.p, feed, 0.0, 0.0, 0.0, true);
    ASSERT_EQ(plain.ierr, 0);
    ASSERT_EQ(plain.vapour(), 0.0);
    const double toto = value("TOTO"), h = value("ENTHALPY");
    ASSERT_GT(toto, 0.9 * c.hexane);
    for (const double start : {c.tc + 30.0, c.tc - 30.0}) {
      SCOPED_TRACE(std::to_string(c.hexane) + " mol of n-hexane from " + std::to_string(start) + " C");
      const Point back = solve(12, start, c.p, feed, h, 0.0, 0.0, true);
      ASSERT_EQ(back.ierr, 0);
      EXPECT_NEAR(back.t_k(), c.tc + 273.15, 1e-4);
      EXPECT_EQ(back.vapour(), 0.0);
      EXPECT_NEAR(back.liquid(), plain.liquid(), 1e-6);
      EXPECT_NEAR(value("TOTO"), toto, 1e-6);
      EXPECT_NEAR(outflow(back, "C6H14IN"), c.hexane, 1e-9);
    }
  }
}


// Function 12 on water and n-hexane of the mixed-solvent model at 1 atm about the temperatures
// where their liquids boil (62-65 C): the enthalpy of function 1's answer gives that answer back
// from starts 15 K below and above it. The model's liquid n-hexane had the enthalpy -6.5
// kcal/mol, above its vapour's -40.0, so the enthalpy fell where the liquids boil and one
// enthalpy belonged to several temperatures: 0.5 mol each of water and n-hexane at 50 C came
// back all vapour at 419.76 C from 65 C, 1 mol of water and 0.3 mol of n-hexane at 61.5 C came
// back at 92.03 C, both with IERR 0; 0.01 mol of water with 2 mol of n-hexane at 0.5 C ended
// with IERR 3 (the enthalpy of the two liquids moved by 0.15 cal/K).
TEST_F(RoadFunctions, EnthalpyOfMixedSolventWaterAndHexaneAboutTheirBoilingGivesFunctionOnesStateBack) {
  struct Case {
    double water, hexane, tc;
  };
  for (const Case c : {Case{0.5, 0.5, 50.0}, Case{1.0, 0.3, 61.5}, Case{0.01, 2.0, 25.0}, Case{0.01, 2.0, 0.5},
                      Case{0.5, 0.5, 80.0}}) {
    load("h2o-hexane-mse");
    const std::map<std::string, double> feed = {{"H2OIN", c.water}, {"C6H14IN", c.hexane}};
    const Point plain = solve(1, c.tc, 1.0, feed);
    ASSERT_EQ(plain.ierr, 0);
    const double toto = value("TOTO"), h = value("ENTHALPY");
    for (const double start : {c.tc - 15.0, c.tc + 15.0}) {
      SCOPED_TRACE(std::to_string(c.water) + " mol of water, " + std::to_string(c.hexane) + " mol of n-hexane at " +
                   std::to_string(c.tc) + " C from " + std::to_string(start) + " C");
      const Point back = solve(12, start, 1.0, feed, h);
      ASSERT_EQ(back.ierr, 0);
      EXPECT_NEAR(back.t_k(), c.tc + 273.15, 1e-4);
      EXPECT_NEAR(back.vapour(), plain.vapour(), 1e-6);
      EXPECT_NEAR(back.liquid(), plain.liquid(), 1e-6);
      EXPECT_NEAR(value("TOTO"), toto, 1e-6);
    }
  }
}

// Functions 7 and 6 (a vapour amount given, the temperature or the pressure computed) on
// n-hexane with a trace of water (1e-6 mol, every solid flagged out): half the feed as vapour at
// 0.2 atm lies at 25.642261 C, and the vapour amount there at that temperature gives 0.2 atm
// back. The organic-liquid fill found that state, the point restarted because the fill's
// temperature lay below the start's, and the fill had left its last trial's vapour amount in the
// module value that the next pass takes its target from: that pass aimed at all vapour and
// function 7 returned 1 mol of vapour, IERR 0. The trace of water, far more volatile than
// n-hexane, spreads the boiling over 2e-4 K (0.2 mol of vapour at 25.6422 C, all vapour at
// 25.6423 C): from a start 15 K below or above, the answer solved again lands elsewhere within
// the target's slack and must still count as the same state; the all-vapour state never returns.
TEST_F(RoadFunctions, HalfOfATraceWetHexaneAsVapourIsItsBoilingPoint) {
  load("h2o-hexane");
  const std::map<std::string, double> feed = {{"H2OIN", 1e-6}, {"C6H14IN", 1.0}};
  for (const double start : {25.64, 25.0, 10.0, 20.0, 40.0}) {
    SCOPED_TRACE("function 7 from " + std::to_string(start) + " C");
    const Point t = solve(7, start, 0.2, feed, 0.5, 0.0, 0.0, true);
    ASSERT_EQ(t.ierr, 0);
    EXPECT_NEAR(t.t_k(), 298.792261, 1e-6);
    EXPECT_NEAR(t.vapour(), 0.5, 1e-3);
    EXPECT_NEAR(outflow(t, "C6H14IN"), 1.0, 1e-9);
    // The same half as a vapour fraction (function 9).
    const Point f = solve(9, start, 0.2, feed, 0.5, 0.0, 0.0, true);
    ASSERT_EQ(f.ierr, 0);
    EXPECT_NEAR(f.t_k(), 298.792261, 1e-6);
    EXPECT_NEAR(f.vapour(), 0.5, 1e-3);
  }
  const Point p = solve(6, 25.642261, 0.3, feed, 0.5, 0.0, 0.0, true);
  ASSERT_EQ(p.ierr, 0);
  EXPECT_NEAR(p.y[kS + 1], 0.2, 1e-5);
  EXPECT_NEAR(p.vapour(), 0.5, 1e-3);
}

// Function 7 on water 0.2 and n-hexane 0.8 mol at 1 atm. Two components and three phases at a
// given pressure leave no freedom: the vapour beside both liquids stands at one temperature,
// 61.577334 C, and any vapour amount up to where the aqueous liquid is used up (0.957035 mol)
// is a lever-rule split of the same three phases there. Function 1 has the two liquids without
// vapour up to that temperature and 0.957 mol of vapour over the hexane liquid from just above
// it (all vapour above the dew point, 61.919 C): function 7 with 0.3 to 0.955 mol of vapour
// gives that temperature, the three phases with the amount given, the vapour of function 1's
// composition just above it and the aqueous liquid of its composition just below. A vapour
// amount above 0.957 mol is function 1's state at the temperature returned. With the model's
// former ideal vapour, which the phase checks (by the cubic equation) did not share, the
// three-phase point of the model's equations lay at 62.3995 C, where function 1 was all vapour,
// and these calls had to end with IERR 3; the model's vapour is now the checks' own.
TEST_F(RoadFunctions, VapourAmountAtTheThreePhasePointIsFunctionOnesStateOrNone) {
  load("h2o-hexane");
  const std::map<std::string, double> feed = {{"H2OIN", 0.2}, {"C6H14IN", 0.8}};
  constexpr double kThree = 61.577334;  // C
  const Point liquids = solve(1, kThree - 1e-4, 1.0, feed);
  ASSERT_EQ(liquids.ierr, 0);
  EXPECT_EQ(liquids.vapour(), 0.0);
  EXPECT_NEAR(liquids.liquid(), 0.198138, 1e-6);
  EXPECT_NEAR(value("TOTO"), 0.801862, 1e-6);
  const double dissolved_below = value("C6H14AQ");
  const Point vapour = solve(1, kThree + 1e-4, 1.0, feed);
  ASSERT_EQ(vapour.ierr, 0);
  EXPECT_NEAR(vapour.vapour(), 0.957047, 1e-6);
  EXPECT_EQ(vapour.liquid(), 0.0);
  const double y_above = value("YC6H14");
  EXPECT_NEAR(y_above, 0.791128, 1e-6);
  for (const double v : {0.3, 0.5, 0.9, 0.955}) {
    SCOPED_TRACE(v);
    load("h2o-hexane");
    const Point t = solve(7, 61.0, 1.0, feed, v);
    ASSERT_EQ(t.ierr, 0);
    EXPECT_NEAR(t.t_k() - 273.15, kThree, 1e-5);
    EXPECT_NEAR(t.vapour(), v, 1e-8);
    EXPECT_GT(t.liquid(), 0.0) << "vapour beside both liquids";
    EXPECT_GT(value("TOTO"), 0.0);
    EXPECT_NEAR(value("YC6H14"), y_above, 1e-5);
    EXPECT_NEAR(value("C6H14AQ"), dissolved_below, 1e-10);
    EXPECT_NEAR(outflow(t, "H2OIN"), 0.2, 1e-9);
    EXPECT_NEAR(outflow(t, "C6H14IN"), 0.8, 1e-9);
  }
  load("h2o-hexane");
  const Point t = solve(7, 61.0, 1.0, feed, 0.97);
  ASSERT_EQ(t.ierr, 0);
  EXPECT_NEAR(t.t_k() - 273.15, 61.683888, 1e-6);
  EXPECT_NEAR(t.vapour(), 0.97, 1e-8);
  EXPECT_EQ(t.liquid(), 0.0);
  const double toto = value("TOTO");
  EXPECT_NEAR(toto, 0.03, 1e-8);
  const Point plain = solve(1, 61.683888, 1.0, feed);
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(plain.vapour(), t.vapour(), 1e-4);
  EXPECT_EQ(plain.liquid(), 0.0);
  EXPECT_NEAR(value("TOTO"), toto, 1e-4);
}

// The same feed on the mixed-solvent water and n-hexane model. While its equations kept an
// ideal vapour that the phase checks (by the cubic equation) did not share, function 7 with 0.3
// and 0.5 mol of vapour ended with that vapour beside both liquids at 65.5399 C with IERR 0,
// where function 1 was all vapour. Under the cubic vapour the model's three-phase temperature
// at 1 atm is 64.81371 C: function 7 puts both amounts of vapour beside both liquids there
// (the vapour's n-hexane fraction 0.752868), and function 1 holds the two liquids without vapour
// 0.01 K below it and a vapour 0.01 K above it.
TEST_F(RoadFunctions, VapourBesideBothLiquidsOfTheMixedSolventModelStandsAtFunctionOnesThreePhaseTemperature) {
  load("h2o-hexane-mse");
  const std::map<std::string, double> feed = {{"H2OIN", 0.2}, {"C6H14IN", 0.8}};
  struct Case {
    double v, toto, liquid;
  };
  for (const Case c : {Case{0.3, 0.5748275, 0.1251725}, Case{0.5, 0.4240735, 0.0759265}}) {
    SCOPED_TRACE(c.v);
    load("h2o-hexane-mse");
    const Point t = solve(7, 61.0, 1.0, feed, c.v);
    ASSERT_EQ(t.ierr, 0);
    EXPECT_NEAR(t.t_k(), 337.96371, 1e-5);
    EXPECT_NEAR(t.vapour(), c.v, 1e-8);
    EXPECT_NEAR(value("TOTO"), c.toto, 1e-6);
    EXPECT_NEAR(t.liquid(), c.liquid, 1e-6);
    EXPECT_NEAR(value("YC6H14"), 0.752868, 1e-6);
    EXPECT_NEAR(outflow(t, "H2OIN"), 0.2, 1e-9);
    EXPECT_NEAR(outflow(t, "C6H14IN"), 0.8, 1e-9);
  }
  load("h2o-hexane-mse");
  const Point below = solve(1, 64.80371, 1.0, feed);
  ASSERT_EQ(below.ierr, 0);
  EXPECT_EQ(below.vapour(), 0.0);
  EXPECT_NEAR(value("TOTO"), 0.8009582, 1e-6);
  const Point above = solve(1, 64.82371, 1.0, feed);
  ASSERT_EQ(above.ierr, 0);
  EXPECT_GT(above.vapour(), 0.8);
  EXPECT_EQ(value("TOTO"), 0.0);
}

// The same feed above that temperature: a vapour over the hexane liquid, which the solve holds
// as its first liquid (x(n-hexane) 0.99885 at 65 C), up to the dew point that function 5 puts at
// 66.9423 C; function 7 at function 1's vapour amount gives 65 C back. Function 1 was all vapour
// with status 0 from 64.83 C on: the vapour fill of its first try marked the state vapour-only,
// and every later try's estimate was then the vapour alone with the second liquid held out.
TEST_F(RoadFunctions, AboveTheThreePhaseTemperatureTheHexaneLiquidOfTheMixedSolventModelStandsToItsDewPoint) {
  const std::map<std::string, double> feed = {{"H2OIN", 0.2}, {"C6H14IN", 0.8}};
  struct Case {
    double tc, v;
  };
  for (const Case c : {Case{64.83, 0.8095186}, Case{65.0, 0.8218819}, Case{66.0, 0.9040116}, Case{66.9, 0.9952142}}) {
    SCOPED_TRACE(c.tc);
    load("h2o-hexane-mse");
    const Point p = solve(1, c.tc, 1.0, feed);
    ASSERT_EQ(p.ierr, 0);
    EXPECT_NEAR(p.vapour(), c.v, 1e-6);
    EXPECT_NEAR(p.liquid(), 1.0 - c.v, 1e-6);
    EXPECT_EQ(value("TOTO"), 0.0);
    EXPECT_GT(value("C6H14AQ"), 0.998);
    EXPECT_NEAR(outflow(p, "H2OIN"), 0.2, 1e-9);
  }
  load("h2o-hexane-mse");
  const Point dew = solve(5, 65.0, 1.0, feed);
  ASSERT_EQ(dew.ierr, 0);
  EXPECT_NEAR(dew.t_k(), 340.0923, 1e-4);
  const Point beyond = solve(1, 67.0, 1.0, feed);
  ASSERT_EQ(beyond.ierr, 0);
  EXPECT_NEAR(beyond.vapour(), 1.0, 1e-12) << "all vapour above the dew point";
  expect_temperature_back(feed, 0.8218819, {61.0, 66.5}, 338.15, 1e-4, 0.1781181);
}

// Functions 7 and 6 at the vapour amount of function 1's answer give its temperature and
// pressure back, from starts 5 K and 10 % away: water with n-butane at 95 C and 10 atm, and a
// boiling brine (1 mol of NaCl per kg of water, Pitzer model) at 101 C and 1 atm.
TEST_F(RoadFunctions, VapourAmountOfFunctionOneGivesItsTemperatureAndPressureBack) {
  struct Case {
    const char* model;
    const char* solute;
    double tc, p;
  };
  for (const Case c : {Case{"h2o-butane", "C4H10IN", 95.0, 10.0}, Case{"h2o-nacl-pitzer", "NACLIN", 101.0, 1.0}}) {
    SCOPED_TRACE(c.model);
    load(c.model);
    const std::map<std::string, double> feed = {{"H2OIN", kWater}, {c.solute, 1.0}};
    const Point plain = solve(1, c.tc, c.p, feed, 0.0, 0.0, 0.0, true);
    ASSERT_EQ(plain.ierr, 0);
    ASSERT_GT(plain.vapour(), 0.0);
    for (const double d : {5.0, -5.0}) {
      const Point t = solve(7, c.tc + d, c.p, feed, plain.vapour(), 0.0, 0.0, true);
      ASSERT_EQ(t.ierr, 0);
      EXPECT_NEAR(t.t_k(), c.tc + 273.15, 1e-6);
      EXPECT_NEAR(t.liquid(), plain.liquid(), 1e-7);
      const Point p = solve(6, c.tc, c.p * (1.0 + d / 50.0), feed, plain.vapour(), 0.0, 0.0, true);
      ASSERT_EQ(p.ierr, 0);
      EXPECT_NEAR(p.y[kS + 1], c.p, 1e-7 * c.p);
      EXPECT_NEAR(p.liquid(), plain.liquid(), 1e-7);
    }
  }
}

}  // namespace engine_road_functions_test
