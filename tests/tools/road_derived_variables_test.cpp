// Every derived variable a caller reads agrees, at the answer handed back, with what it is
// derived from: the model's own equations (the pressure's logarithm "LPT" = ln "PT", the enthalpy
// and volume sums over the phases, the flow enthalpy "ENTHALPY" = "FENTHX" + "FENTHZ" + "FRAC"
// "FENTHY" + "QTFR"), the property routine of its phase at the answer's state (EQPROP: the
// liquid's density 6, enthalpy 9 and volume 13, the vapour's enthalpy 10 and volume 14 and its
// compressibility from that volume, the second liquid's enthalpy 12 and volume 16, the solids'
// amount, mass, density 3, enthalpy 11 and volume 15; the second liquid's density from its amount
// and volume), and the stream vector's rows (each phase's amount, enthalpy, density and volume,
// the totals' volume and enthalpy). An absent phase holds no enthalpy and no volume. The checks
// are those of tools/derived_check.hpp, which the agreement test over every function runs too.
//
// The first test solves points of the water and n-hexane, water and n-butane and halite models
// that the vapour and second-liquid fills answer (two phases at a vapour amount given, all
// vapour, steam beside halite), and answers whose derived variables were left behind by a
// search (the water inflow of a volume given, whose "FENTHY" kept the search's start fraction;
// slow solves of the dew temperature and of the temperature for a pH, whose "VOL" was one
// Newton step behind its phases; n-hexane alone on the mixed-solvent model, whose phases kept
// the set-up's trace water), each checked so. The second solves Pitzer brines whose
// activity coefficients move fast with the temperature (near the critical point of water, trace
// brines at a dew point). The third runs every shipped model at random points (a fixed seed, a
// handful of calls per model: the functions of a given temperature and pressure, of the bubble
// pressure and of a vapour amount given, solids allowed or flagged out, feeds from water alone
// to organics with a trace of water), and checks every answer of IERR 0. The fourth does the
// same for the functions that search for their answer from a plain point's value (the dew
// temperature, the pressure or temperature for a pH, the water inflow for a pH or a volume, the
// temperature and pressure for a volume and an enthalpy).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/derived_check.hpp"
#include "tools/scratch_load.hpp"
#include "tools/seeded_random.hpp"

namespace tools_road_derived_variables_test {

using seeded::Random;
using derived::check;
using derived::describe;

// A point solved from a shipped model, what its answer holds, and the checks of every derived
// variable there.
struct Row {
  const char* model;
  int func;
  double tc, p, spec1;
  std::map<std::string, double> feed;
  double vapour;                       // the answer's vapour amount (negative: not compared)
  std::map<std::string, double> read;  // values the answer's variables hold (within 1e-7)
  int solids = 1;                      // 1: every solid flagged out; 0: solids allowed
  const char* inflow = nullptr;        // the input whose inflow the call computes (SPEC2)
};
void solve_and_check(const std::vector<Row>& rows) {
  std::string loaded;
  scratch::Dir dir;
  scratch::Model m;
  for (const Row& q : rows) {
    if (loaded != q.model) {
      m = dir.load_shipped(q.model);
      loaded = q.model;
    }
    ASSERT_GT(m.nu, 0) << q.model;
    const auto fin = m.feed(q.feed);
    const std::string at = describe(q.model, q.func, q.tc, q.p, q.spec1, fin, m);
    const double spec2 = q.inflow != nullptr ? m.input(q.inflow) : 0.0;
    const scratch::Solved r =
        scratch::eqcalc(fin, {.func = q.func, .tc = q.tc, .p = q.p, .spec1 = q.spec1, .spec2 = spec2, .solids = q.solids});
    ASSERT_EQ(r.ierr, 0) << at;
    if (q.vapour >= 0.0) {
      EXPECT_NEAR(scratch::korval("V"), q.vapour, 1e-3 * q.vapour) << at;
    }
    for (const auto& [name, value] : q.read) EXPECT_NEAR(scratch::korval(name), value, 1e-7 * std::fabs(value)) << at;
    for (const std::string& line : check(m, r, at)) ADD_FAILURE() << line;
  }
}

// Answers the vapour and second-liquid fills leave: water and n-hexane, two phases at a vapour
// amount given (function 7, n-hexane with a trace of water, half and nine tenths of it vapour at
// 0.2 atm), two phases at a temperature and pressure, all vapour; water and n-butane all vapour;
// steam beside halite; and answers a search left derived variables behind in.
TEST(RoadDerivedVariables, AnswersOfTheVapourAndSecondLiquidFills) {
  solve_and_check({
      {"h2o-hexane", 7, 25.0, 0.2, 0.5, {{"C6H14IN", 1.0}, {"H2OIN", 1e-6}}, 0.5, {{"VOL", 60.677396}}},
      {"h2o-hexane", 7, 25.0, 0.2, 0.9, {{"C6H14IN", 1.0}, {"H2OIN", 1e-6}}, 0.9, {{"VOL", 109.101015}}},
      {"h2o-hexane", 1, 138.4698, 8.60014, 0.0, {{"C6H14IN", 0.39079}, {"H2OIN", 0.122967}}, -1.0,
       {{"ZCOMP", 0.86456609}}},
      {"h2o-hexane", 1, 250.0, 1.0, 0.0, {{"C6H14IN", 1.0}, {"H2OIN", 0.5}}, 1.5, {{"FENTHY", -57990.501}}},
      {"h2o-butane", 1, 223.5, 1.0, 0.0, {{"C4H10IN", 1.0}, {"H2OIN", 0.5}}, 1.5, {{"FENTHY", -52419.885}}},
      {"h2o-nacl-halite", 1, 200.0, 1.0, 0.0, {{"H2OIN", 1.0}, {"NACLIN", 1.0}}, 1.0, {{"FENTHY", -56379.895}}, 0},
      {"h2o-nacl-halite", 1, 25.0, 1.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 8.0}}, 0.0, {}, 0},
      // The water inflow for 1 L of brine, searched from 72.1604 mol: "FENTHY" is the answer's
      // enthalpy over the water inflow found, not over the start's.
      {"h2o-nacl", 18, 25.0, 1.0, 0.001, {{"H2OIN", 72.1604}, {"NACLIN", 1.0}}, 0.0,
       {{"FRAC", 54.3367305665}, {"FENTHY", -70104.0283356}, {"VOL", 1.0}}, 1, "H2OIN"},
      // The dew pressure of water and n-hexane, which the organic-liquid fill answers: its "LPT"
      // is ln "PT" (it kept the log of the search's start pressure, 2.500173 atm).
      {"h2o-hexane", 4, 85.0, 2.5, 0.0, {{"H2OIN", 0.06}, {"C6H14IN", 0.21}}, -1.0,
       {{"PT", 2.105944316}, {"LPT", 0.7447639727}}},
      // Slow solves: the dew temperature of n-hexane with a trace of water, the temperature of
      // water with a trace of n-hexane at a pH given.
      {"h2o-hexane-mse", 5, 358.60333495877933, 236.98235258386595, 0.0,
       {{"H2OIN", 0.0058008911543765444}, {"C6H14IN", 7.8927989598341108}}, 7.89859590169, {{"VOL", 2.37232888406}}},
      {"h2o-hexane-mse", 14, 11.980004245537812, 12.477326026433635, 6.9974963825459433,
       {{"H2OIN", 55.508}, {"C6H14IN", 6.3724767239359146e-06}}, 0.0, {{"VOL", 1.00308932245}}},
      {"h2o-hexane-mse", 14, 111.08186952260967, 288.83618558276839, 6.9974963719612635,
       {{"H2OIN", 55.508}, {"C6H14IN", 3.6666170306123721e-06}}, 0.0, {{"VOL", 1.0540958056}}},
      // n-hexane alone in the mixed-solvent frame, solved with the set-up's trace water: its
      // liquid, its bubble pressure and bubble temperature (a vapour of 1e-10 of the feed). The
      // water leaves the phases with the answer: "LIQMOL" is the n-hexane (it stayed 1e-6 above,
      // "VOLLIQ" with it) and the vapour's n-hexane fraction 1 (it read 0.99937 once the water's
      // 6.3e-4 was cleared, "ENTHAV" 6.3e-4 off the vapour's enthalpy).
      {"h2o-hexane-mse", 1, 15.942363548130425, 2.439166143813813, 0.0, {{"C6H14IN", 0.20465926312160093}}, 0.0,
       {{"LIQMOL", 0.20465926312}}},
      {"h2o-hexane-mse", 2, 15.942363548130425, 1.2195830719069065, 0.0, {{"C6H14IN", 0.20465926312160093}}, -1.0,
       {{"LIQMOL", 0.20465926312}, {"YC6H14", 1.0}}},
      {"h2o-hexane-mse", 3, 38.1617, 2.439166143813813, 0.0, {{"C6H14IN", 0.20465926312160093}}, -1.0,
       {{"LIQMOL", 0.20465926312}, {"YC6H14", 1.0}}},
      // The temperature of a concentrated Pitzer brine at a pH given near the water's critical
      // point: "ENTHALPY" is its liquid's enthalpy (it ended 34 J above it).
      {"h2o-nacl-pitzer", 14, 382.10981207765929, 184.42975949638171, 4.6579658625472318,
       {{"H2OIN", 55.508}, {"NACLIN", 10.730923300706436}}, 0.0, {{"ENTHALPY", -4112039.136}, {"ENTHAL", -4112039.136}}},
  });
}

// The Pitzer brines' liquid enthalpy at answers where the temperature derivative of the
// activity coefficients moves fast or its step meets a limit of the property correlations: a
// brine boiling near the critical point of water (function 3 at 240 atm, and at 280 atm with 10
// mol of KCl, where the liquid's enthalpy is small beside its excess term; without the KCl the
// liquid of the bubble point at 280 atm would split), trace brines of 1e-6 mol at their dew
// pressure at 643 K and 0.1 K below the 573.15 K limit, and one at its dew
// temperature at 200 atm. "ENTHAL" and EQPROP 9 take that derivative over the same step, so they
// agree to 1e-6 (a step of 1 K in EQPROP 9 left them 1e-2, 0.65, 4.5e-3, 1.7e-4 and 9.7e-4
// apart here).
TEST(RoadDerivedVariables, PitzerLiquidEnthalpyWhereTheActivityDerivativeMovesFast) {
  solve_and_check({
      {"h2o-kcl-nacl-pitzer", 3, 360.0, 240.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 0.76}}, -1.0,
       {{"T", 655.2480417}, {"PT", 240.0}, {"ENTHAL", -3302366.49}}},
      {"h2o-kcl-nacl-pitzer", 3, 360.0, 280.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 0.76}, {"KCLIN", 10.0}}, -1.0,
       {{"T", 658.63945505}, {"PT", 280.0}, {"ENTHAL", 113444.8867}}},
      {"h2o-kcl-nacl-pitzer", 4, 370.0, 150.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 1e-7}}, -1.0,
       {{"T", 643.15}, {"PT", 181.003078}, {"LIQMOL", 1e-6}, {"ENTHAL", -0.05106808067}}},
      {"h2o-nacl-pitzer", 4, 299.9, 80.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 1e-7}}, -1.0,
       {{"T", 573.05}, {"PT", 69.8891375}, {"LIQMOL", 1e-6}, {"ENTHAL", -0.06038337627}}},
      {"h2o-nacl-pitzer", 5, 300.0, 200.0, 0.0, {{"H2OIN", 55.508}, {"NACLIN", 1e-6}}, -1.0,
       {{"T", 641.40285149}, {"PT", 200.0}, {"LIQMOL", 3.05294e-5}, {"ENTHAL", -1.78458513}}},
  });
}

// Pitzer brines so concentrated that their ionic strength passes 100, where the activity
// model's terms are held at that of 100 but "I" is the composition's: a salt crust with a few
// micromoles of water at 17.5 C and 121 atm ("I" 38,893), and KCl in a little water at 1 C and
// 90 atm ("I" 107). The liquid's density, volume and enthalpy the solve hands back are those of
// the property routine there (which read "I" at 100 and gave 80.69146 against 70.530267 mol/L
// and 2769.5941 against 2769.0862 cal).
// The ions' volumetric pair terms take "I" as it is, so the crust's density falls to 0.140 mol/L.
TEST(RoadDerivedVariables, PitzerBrinesAboveTheIonicStrengthCap) {
  solve_and_check({
      {"h2o-kcl-nacl-pitzer", 1, 17.5013, 120.995, 0.0,
       {{"H2OIN", 2.875e-6}, {"NACLIN", 0.00126783}, {"KCLIN", 0.000746593}}, -1.0,
       {{"I", 38892.902913}, {"LIQMOL", 0.004031721}, {"DENLIQ", 0.1402423179}, {"VOLLIQ", 0.02874824847},
        {"ENTHAL", 48108451.64}}},
      {"h2o-kcl-nacl-pitzer", 1, 1.0, 90.3345, 0.0, {{"H2OIN", 0.142704}, {"NACLIN", 1.09e-5}, {"KCLIN", 0.276088}},
       -1.0, {{"I", 107.3954957}, {"DENLIQ", 31.19724065}, {"VOLLIQ", 0.02227446356}, {"ENTHAL", 2769.086224}}},
  });
}

// The shipped models, each loaded in turn by the random tests.
constexpr const char* kShippedModels[] = {"h2o-nacl",       "h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer",
                                          "h2o-nacl-halite", "h2o-nacl-mse",    "h2o-butane",
                                          "h2o-hexane",      "h2o-hexane-mse",  "h2o-a-b-kinetic"};

// Every shipped model at random points.
TEST(RoadDerivedVariables, EveryShippedModelAtRandomAnswers) {
  constexpr std::uint64_t kSeed = 20261217;
  constexpr int kPointsPerModel = 8;
  Random rnd(kSeed);
  int answers = 0;
  for (const char* model : kShippedModels) {
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(model);
    ASSERT_GT(m.nu, 0) << model;
    for (int k = 0; k < kPointsPerModel; ++k) {
      std::vector<double> fin(scratch::kMax, 0.0);
      double total = 0.0;
      const bool little_water = rnd.chance(0.3);
      for (int i = 1; i <= m.ni; ++i) {
        const bool water = m.in[static_cast<std::size_t>(i - 1)].trimmed() == "H2OIN";
        double& a = fin[static_cast<std::size_t>(i - 1)];
        a = water ? (little_water ? rnd.log_uniform(1e-6, 1.0) : 55.508) : rnd.log_uniform(1e-3, 6.0);
        total += a;
      }
      static const int functions[] = {1, 1, 1, 2, 6, 7};
      const int func = functions[rnd.below(static_cast<int>(std::size(functions)))];
      const double tc = rnd.uniform(20.0, 280.0);
      const double p = rnd.log_uniform(0.2, 80.0);
      const double spec1 = (func == 6 || func == 7) ? rnd.uniform(0.05, 0.95) * total : 0.0;
      const int solids = rnd.chance(0.5) ? 1 : 0;
      const std::string at = describe(model, func, tc, p, spec1, fin, m);
      const scratch::Solved r = scratch::eqcalc(fin, {.func = func, .tc = tc, .p = p, .spec1 = spec1, .solids = solids});
      if (r.ierr != 0) continue;
      ++answers;
      for (const std::string& line : check(m, r, at)) ADD_FAILURE() << line;
    }
  }
  // The seed gives answers on every model; a sequence that fails everywhere checks nothing.
  EXPECT_GE(answers, 40);
}

// Every shipped model at random answers of the searching functions, each started from a plain
// point (function 1) whose value it is given: its pH at a temperature or pressure moved, its pH
// and its volume (in m3, as the stream vector holds it) with the water inflow computed from a
// start 0.7 or 1.3 times the feed's, its volume and enthalpy from a temperature and pressure
// moved; and the dew temperature from a temperature moved.
TEST(RoadDerivedVariables, EveryShippedModelAtRandomAnswersOfTheSearches) {
  constexpr std::uint64_t kSeed = 20261218;
  constexpr int kPointsPerModel = 4;
  Random rnd(kSeed);
  int answers = 0, inflows = 0;
  for (const char* model : kShippedModels) {
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(model);
    ASSERT_GT(m.nu, 0) << model;
    const int water = m.input("H2OIN");
    ASSERT_GT(water, 0) << model;
    for (int k = 0; k < kPointsPerModel; ++k) {
      std::vector<double> fin(scratch::kMax, 0.0);
      const bool little_water = rnd.chance(0.3);
      for (int i = 1; i <= m.ni; ++i)
        fin[static_cast<std::size_t>(i - 1)] =
            i == water ? (little_water ? rnd.log_uniform(1e-6, 1.0) : 55.508) : rnd.log_uniform(1e-5, 8.0);
      const double tc = rnd.uniform(5.0, 300.0);
      const double p = rnd.log_uniform(0.05, 250.0);
      const double dt = rnd.uniform(5.0, 25.0) * (rnd.chance(0.5) ? 1.0 : -1.0);
      const double dp = rnd.chance(0.5) ? 1.3 : 0.7;
      const int solids = rnd.chance(0.5) ? 1 : 0;
      const scratch::Solved base = scratch::eqcalc(fin, {.func = 1, .tc = tc, .p = p, .solids = solids});
      if (base.ierr != 0) continue;
      const double ph = scratch::korval("PH"), h = scratch::korval("ENTHALPY");
      const double vol = base.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)];
      const bool liquid = scratch::korval("LIQMOL") > 0.0 && std::isfinite(ph);
      struct Ask {
        int func;
        double tc, p, spec1, spec2;
        std::vector<double> feed;
      };
      std::vector<Ask> asks;
      if (data::CSOL2A.NP > 0) asks.push_back({5, std::max(tc + dt, 1.0), p, 0.0, 0.0, fin});
      std::vector<double> moved = fin;
      moved[static_cast<std::size_t>(water - 1)] *= dp;
      if (liquid) {
        asks.push_back({14, std::max(tc + dt, 1.0), p, ph, 0.0, fin});
        asks.push_back({13, tc, p * dp, ph, 0.0, fin});
        asks.push_back({15, tc, p, ph, static_cast<double>(water), moved});
      }
      if (vol > 0.0) {
        asks.push_back({18, tc, p, vol, static_cast<double>(water), moved});
        if (std::isfinite(h)) asks.push_back({21, std::max(tc + dt, 1.0), p * dp, vol, h, fin});
      }
      for (const Ask& a : asks) {
        const std::string at = describe(model, a.func, a.tc, a.p, a.spec1, a.feed, m) + ", spec2 " + std::to_string(a.spec2);
        const scratch::Solved r =
            scratch::eqcalc(a.feed, {.func = a.func, .tc = a.tc, .p = a.p, .spec1 = a.spec1, .spec2 = a.spec2, .solids = solids});
        if (r.ierr != 0) continue;
        ++answers;
        if (a.func == 15 || a.func == 18) ++inflows;
        for (const std::string& line : check(m, r, at)) ADD_FAILURE() << line;
      }
    }
  }
  // The seed gives answers of the searches on every model, the water inflow's among them.
  EXPECT_GE(answers, 60);
  EXPECT_GE(inflows, 15);
}

}  // namespace tools_road_derived_variables_test
