// The vapour checks of the solver loop through the engine's entry points (EQINIT loads the
// model, EQCALC solves the point).
//   - Most shipped models define their vapour as ideal (each "AY" variable, ln of a fugacity
//     coefficient, is the constant 0), the water + n-hexane model as the cubic equation's: the
//     check of a converged liquid takes the model's own coefficients, so a liquid just above the
//     model's own bubble pressure stays the answer (water + n-butane at 95 C and 5 atm, the salt
//     and hexane models at 250 C), and one just below it forms a vapour.
//   - A model whose vapour coefficients are not constants (here an expression) keeps the
//     engine's vapour model (the cubic equation of state) in the check; with an ideal vapour
//     written as an expression the check and the equations disagree between the two bubble
//     pressures and every try ends with the check of the loop's finishing steps failing it.
//     That check only decides: it writes no start values into the vapour's variables.
//   - Water and n-butane with a nitrogen vapour and no nitrogen fed (a model the model writer
//     makes): as the phase check lets the vapour in, the pairing of nitrogen's vapour
//     log-fraction with its equilibrium equation stays, since nothing of nitrogen is in the
//     solve; the pairings of water and butane go.
//   - The same model with n-butane's vapour fugacity coefficient 1.22 in its own equations (not
//     given by constants alone), run as a stand-alone case under the ideal vapour ("IDEA"): the liquid the solve converges to
//     is above the model's bubble pressure but below the ideal vapour's, so the finishing check
//     fails the try, and with the ideal vapour it leaves its own vapour composition behind.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "services/files.hpp"
#include "thermo/vars.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_vapour_inclusion_test {

using scratch::korval;

constexpr double kWaterPerKg = 55.508;

// 0.005 mol of n-butane per kg of water at 95 C. The model's bubble pressure is 4.994 atm: the
// butane's Henry constant (1.2e-3 mol/(kg atm)) holds 0.005 mol/kg at 0.005 / 10^-2.92 = 4.159
// atm, water adds 0.9999 x 0.8352 atm. At 5 atm the point is the liquid alone with all the
// butane dissolved; at 4.9 atm a vapour of 1.3626e-4 mol forms, 83 % butane. Before, the check
// judged the liquid at 5 atm with the cubic equation's coefficients (vapour sum 1.069): the
// vapour it let in came back at -8.6e-6 mol, and every try failed (IERR 3).
TEST(RoadVapourInclusion, ButaneJustAboveTheModelsBubblePressureIsTheLiquidAlone) {
  scratch::Dir dir{"h2o-butane"};
  const scratch::Model m = scratch::Dir::load("h2o-butane");
  ASSERT_GT(m.nu, 0);
  const std::vector<double> feed = m.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.005}});
  const scratch::Solved bubble = scratch::eqcalc(feed, {.func = 2, .tc = 95.0, .p = 1.0});
  ASSERT_EQ(bubble.ierr, 0);
  EXPECT_NEAR(korval("PT"), 4.994, 5e-4);

  const scratch::Solved liquid = scratch::eqcalc(feed, {.func = 1, .tc = 95.0, .p = 5.0});
  ASSERT_EQ(liquid.ierr, 0);
  EXPECT_EQ(korval("V"), 0.0);
  EXPECT_NEAR(korval("C4H10AQ") * korval("LIQMOL"), 0.005, 1e-10) << "all the butane dissolved";
  EXPECT_NEAR(korval("C4H10AQ"), 9.0069e-5, 1e-9);

  const scratch::Solved two = scratch::eqcalc(feed, {.func = 1, .tc = 95.0, .p = 4.9});
  ASSERT_EQ(two.ierr, 0);
  EXPECT_NEAR(korval("V"), 1.3626e-4, 1e-8);
  EXPECT_NEAR(korval("YC4H10"), 0.82955, 1e-5);
  EXPECT_NEAR(korval("C4H10AQ") * korval("LIQMOL") + korval("YC4H10") * korval("V"), 0.005, 1e-12);
}

// Each shipped model with water and a solute at 250 C, just above and 1 % below its own bubble
// pressure (the pressure function 2 finds, literal here): above it the point is the liquid
// alone, below it a vapour forms. Before, the checks' cubic-equation coefficients (water's about
// 0.85 there) called for a vapour up to some 15 % above the bubble pressure: the salt models
// ended with IERR 3 and the water + n-hexane model returned everything as vapour (IERR 0, no
// liquid at all). The water + n-hexane model's vapour is now the cubic equation's, water's
// coefficient 0.874 at its bubble point of 40.0817 atm (39.9388 atm under its former ideal
// vapour: 1.001 times that, 39.98 atm, is now below the bubble pressure and holds a vapour, as it
// should). The ideal salt model keeps its water activity at 1 whatever the salt, so
// below its bubble pressure no liquid can stand beside a vapour, and without a solid the salt
// has no phase once the water has boiled off: the point ends with IERR 3 (before, the liquid
// came back with IERR 0 once a try with the vapour had failed).
TEST(RoadVapourInclusion, JustAboveItsBubblePressureEachShippedModelIsTheLiquidAlone) {
  struct Case {
    const char* model;
    std::map<std::string, double> feed;
    double bubble;     // atm, at 250 C
    double above;      // the pressure of the liquid row over the bubble pressure
    int below_ierr;    // of the row 1 % below the bubble pressure (-1: no such row)
  };
  const std::vector<Case> cases = {
      {"h2o-nacl", {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}, 39.0346, 1.01, 3},
      {"h2o-nacl-pitzer", {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}, 37.9243, 1.01, 0},
      {"h2o-nacl-halite", {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}, 37.9243, 1.01, 0},
      {"h2o-nacl-mse", {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}, 37.7477, 1.01, 0},
      {"h2o-kcl-nacl-pitzer", {{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}, {"KCLIN", 0.5}}, 37.4027, 1.01, 0},
      {"h2o-hexane", {{"H2OIN", kWaterPerKg}, {"C6H14IN", 0.0005}}, 40.0817, 1.01, 0},
      {"h2o-hexane", {{"H2OIN", kWaterPerKg}, {"C6H14IN", 0.0005}}, 40.0817, 1.001, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " at " + std::to_string(c.above) + " times its bubble pressure");
    scratch::Dir dir{c.model};
    const scratch::Model m = scratch::Dir::load(c.model);
    ASSERT_GT(m.nu, 0);
    const std::vector<double> feed = m.feed(c.feed);
    const scratch::Solved bubble = scratch::eqcalc(feed, {.func = 2, .tc = 250.0, .p = 1.0});
    ASSERT_EQ(bubble.ierr, 0);
    EXPECT_NEAR(korval("PT"), c.bubble, 1e-4);
    const scratch::Solved above = scratch::eqcalc(feed, {.func = 1, .tc = 250.0, .p = c.above * c.bubble});
    EXPECT_EQ(above.ierr, 0);
    EXPECT_EQ(korval("V"), 0.0);
    EXPECT_GT(korval("LIQMOL"), kWaterPerKg);
    if (c.below_ierr < 0) continue;
    const scratch::Solved below = scratch::eqcalc(feed, {.func = 1, .tc = 250.0, .p = 0.99 * c.bubble});
    EXPECT_EQ(below.ierr, c.below_ierr);
    if (c.below_ierr != 0) continue;
    EXPECT_GT(korval("V"), 0.0);
    EXPECT_GT(korval("LIQMOL"), 0.0);
  }
}

// A liquid below its own bubble pressure is never the answer, whatever the tries before it met.
// 7 mol of NaCl per kg of water at 110 C and 1 atm, the first call after the load: the brine's
// vapour sum is 1.035, the water boils off and leaves steam over halite. The tries that start
// with the vapour fail as the liquid vanishes, and each following try starts from the liquid
// again; before, the later checks of the solve let a vapour sum up to 1.05 pass, and the brine
// with 0.239 mol of halite came back with IERR 0. On the ideal salt model (its bubble pressure
// 0.835184 atm at 95 C whatever the salt) the brine 1 % below it cannot stand beside a vapour
// and the salt has no phase without the water: IERR 3, where before the liquid came back with
// IERR 0; 1 % above it the liquid stands.
TEST(RoadVapourInclusion, ABrineBelowItsBubblePressureIsNeverTheAnswer) {
  {
    scratch::Dir dir{"h2o-nacl-halite"};
    const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
    ASSERT_GT(m.nu, 0);
    const scratch::Solved s = scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 7.0}}),
                                              {.func = 1, .tc = 110.0, .p = 1.0, .solids = 0});
    EXPECT_EQ(s.ierr, 0);
    EXPECT_NEAR(korval("V"), 55.508, 1e-9);
    EXPECT_NEAR(korval("NACLPPT"), 7.0, 1e-9);
    EXPECT_LT(korval("LIQMOL"), 1e-12);
  }
  scratch::Dir dir{"h2o-nacl"};
  const scratch::Model m = scratch::Dir::load("h2o-nacl");
  ASSERT_GT(m.nu, 0);
  for (const double salt : {0.1, 3.0}) {
    const std::vector<double> feed = m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", salt}});
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = 95.0, .p = 1.0}).ierr, 0);
    EXPECT_NEAR(korval("PT"), 0.835184, 1e-6) << salt << " mol NaCl";
  }
  const std::vector<double> feed = m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}});
  EXPECT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 95.0, .p = 0.99 * 0.835184}).ierr, 3);
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 95.0, .p = 1.01 * 0.835184}).ierr, 0);
  EXPECT_EQ(korval("V"), 0.0);
  EXPECT_NEAR(korval("LIQMOL"), 57.304402, 1e-6);
  // 0.1 mol of NaCl at 250 C, 0.1 % below the bubble pressure of 39.034553 atm: a try that
  // starts with the vapour leaves a vapour amount that is not a number, and the phase analysis
  // drops it; that is no finding of the solve, so the liquid (vapour sum 1.001) is still no
  // answer.
  const std::vector<double> dilute = m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 0.1}});
  EXPECT_EQ(scratch::eqcalc(dilute, {.func = 1, .tc = 250.0, .p = 0.999 * 39.034553}).ierr, 3);
}

// 0.0717013 mol of n-butane in 55.508 mol of water at 54.7277 C: its bubble pressure is
// 59.79233 atm (the butane's Henry constant holds that butane in the liquid only above about
// 59.8 atm). Below it the point holds a vapour whatever the start: no start, a warm start from
// the liquid alone at 65 atm, a warm start from the vapour-bearing answer at 169.22 C. The
// liquid of the answer at 30 atm, fed alone, has its bubble point (function 2) at 30 atm, and
// function 12 with the answer's enthalpy at 41.1041 atm gives back 54.7277 C. Before, the
// initialisation solver's finding of no vapour kept the check of the converged liquid out:
// from no start every pressure from 30 to 59 atm came back all liquid with IERR 0, and function
// 12 with that liquid's enthalpy found a second state (55.4182 C with a vapour).
TEST(RoadVapourInclusion, DissolvedButaneBelowItsBubblePressureHoldsAVapourFromEveryStart) {
  scratch::Dir dir{"h2o-butane"};
  const scratch::Model m = scratch::Dir::load("h2o-butane");
  ASSERT_GT(m.nu, 0);
  constexpr double kButane = 0.0717013, kTc = 54.7277;
  const std::vector<double> feed = m.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", kButane}});
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = kTc, .p = 1.0}).ierr, 0);
  EXPECT_NEAR(korval("PT"), 59.79233, 1e-5);
  const scratch::Solved liquid = scratch::eqcalc(feed, {.func = 1, .tc = kTc, .p = 65.0});
  ASSERT_EQ(liquid.ierr, 0);
  ASSERT_EQ(korval("V"), 0.0);
  const scratch::Solved hot = scratch::eqcalc(feed, {.func = 1, .tc = 169.22, .p = 41.1041});
  ASSERT_EQ(hot.ierr, 0);
  ASSERT_GT(korval("V"), 0.0);
  struct Row {
    double p, v;  // atm; vapour amount, mol
  };
  for (const Row& r : {Row{30.0, 0.0360024988}, Row{41.1041, 0.02255242673}, Row{50.0, 0.01180923336},
                       Row{55.0, 0.00577778211}, Row{58.0, 0.002160582093}, Row{59.0, 0.0009550846218}}) {
    SCOPED_TRACE(std::to_string(r.p) + " atm");
    const scratch::Solved cold = scratch::eqcalc(feed, {.func = 1, .tc = kTc, .p = r.p});
    ASSERT_EQ(cold.ierr, 0);
    EXPECT_NEAR(korval("V"), r.v, 1e-9 * r.v + 1e-13);
    EXPECT_NEAR(korval("C4H10AQ") * korval("LIQMOL") + korval("YC4H10") * korval("V"), kButane, 1e-12);
    const double h = korval("ENTHALPY");
    const double water_liquid = kWaterPerKg - korval("YH2O") * korval("V");
    const double butane_liquid = korval("C4H10AQ") * korval("LIQMOL");
    for (const scratch::Solved* from : {&liquid, &hot})
      scratch::expect_same(cold, scratch::eqcalc(feed, {.func = 1, .init = 1, .tc = kTc, .p = r.p, .guess = &from->y}),
                           1e-9, from == &liquid ? "from the liquid at 65 atm" : "from the answer at 169.22 C");
    if (r.p == 30.0) {
      const std::vector<double> own = m.feed({{"H2OIN", water_liquid}, {"C4H10IN", butane_liquid}});
      ASSERT_EQ(scratch::eqcalc(own, {.func = 2, .tc = kTc, .p = 1.0}).ierr, 0);
      EXPECT_NEAR(korval("PT"), 30.0, 1e-5) << "the liquid's own bubble pressure";
    }
    if (r.p == 41.1041) {
      ASSERT_EQ(scratch::eqcalc(feed, {.func = 12, .tc = 40.0, .p = r.p, .spec1 = h}).ierr, 0);
      EXPECT_NEAR(korval("T") - 273.15, kTc, 1e-4);
      EXPECT_NEAR(korval("V"), r.v, 1e-7);
    }
  }
}

// The function-1 points of water and a dissolved gas or salt just off their bubble pressures
// (function 2 gives each, literal here): each is the model's state or ends with IERR 3, never a
// wrong phase set with IERR 0.
//   - 0.05 mol of n-butane per kg of water at 95 C and 0.9 times 42.42354 atm: a vapour of
//     5.2146e-3 mol (before: the liquid alone, the initialisation's finding of no vapour standing).
//   - 4 mol of NaCl in the ideal salt model 0.1 % below its bubble pressure at 25 and 60 C: the
//     model keeps its water activity at 1 whatever the salt, so no liquid stands beside the
//     vapour and the salt has no phase without the water: IERR 3 (before: the liquid with IERR
//     0); 0.1 % above it, the liquid alone.
//   - 0.005 mol of n-butane per kg of water at 250 C, 1 % above and below its bubble pressure of
//     43.19339 atm: the estimate takes the water for vapour (its vapour is the cubic equation's),
//     and the vapour it ends with would condense water by the model's own equations (water
//     activity 1.117 and 1.095). Solved again from the liquid: 1 % above, the liquid alone; 1 %
//     below, a vapour of 5.9633e-3 mol, 91.3 % water (once all vapour with IERR 0, then IERR 3).
//     At 0.9 times the bubble pressure, below the dew pressure (water activity 0.996), all
//     vapour is the answer.
TEST(RoadVapourInclusion, FunctionOneJustOffTheBubblePressureIsTheModelsStateOrFails) {
  struct Case {
    const char* model;
    std::map<std::string, double> feed;
    double tc, bubble, factor;
    int ierr;
    double v;  // the vapour amount of an answer (-1: the liquid alone)
  };
  const std::vector<Case> cases = {
      {"h2o-butane", {{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.05}}, 95.0, 42.42354, 0.9, 0, 0.005214572665},
      {"h2o-nacl", {{"H2OIN", kWaterPerKg}, {"NACLIN", 4.0}}, 25.0, 0.03127786, 0.999, 3, 0.0},
      {"h2o-nacl", {{"H2OIN", kWaterPerKg}, {"NACLIN", 4.0}}, 25.0, 0.03127786, 1.001, 0, -1.0},
      {"h2o-nacl", {{"H2OIN", kWaterPerKg}, {"NACLIN", 4.0}}, 60.0, 0.1968667, 0.999, 3, 0.0},
      {"h2o-nacl", {{"H2OIN", kWaterPerKg}, {"NACLIN", 4.0}}, 60.0, 0.1968667, 1.001, 0, -1.0},
      {"h2o-butane", {{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.005}}, 250.0, 43.19339, 1.01, 0, -1.0},
      {"h2o-butane", {{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.005}}, 250.0, 43.19339, 0.99, 0, 0.005963314468},
      {"h2o-butane", {{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.005}}, 250.0, 43.19339, 0.9, 0, 55.513},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " at " + std::to_string(c.tc) + " C and " + std::to_string(c.factor) +
                 " times its bubble pressure");
    scratch::Dir dir{c.model};
    const scratch::Model m = scratch::Dir::load(c.model);
    ASSERT_GT(m.nu, 0);
    const std::vector<double> feed = m.feed(c.feed);
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = c.tc, .p = 1.0}).ierr, 0);
    const double bubble = korval("PT");
    EXPECT_NEAR(bubble, c.bubble, 2e-6 * c.bubble);
    const scratch::Solved s = scratch::eqcalc(feed, {.func = 1, .tc = c.tc, .p = c.factor * bubble});
    EXPECT_EQ(s.ierr, c.ierr);
    if (c.ierr != 0) continue;
    if (c.v < 0.0) {
      EXPECT_EQ(korval("V"), 0.0);
      EXPECT_GT(korval("LIQMOL"), kWaterPerKg);
    } else {
      EXPECT_NEAR(korval("V"), c.v, 1e-9 * c.v);
    }
  }
}

// Dissolved n-butane 2 % below its bubble pressure where that pressure is high (n-butane's
// Henry constant is 1.2e-3 mol/(kg atm) at every temperature): the vapour is mostly n-butane,
// dense and above n-butane's critical temperature (152 C), and the cubic equation of state finds
// no vapour root for it. The model's vapour is ideal (its "AY" variables are the constant 0), so
// the solve keeps the vapour it found: the amount follows from the Henry constant (0.33 mol per
// kg at 190 C: 0.33 - 1.2023e-3 x 0.95608 x 281.09 = 6.9e-3 mol of n-butane in the vapour).
// Before, the point was solved again without the vapour and came back as the liquid alone with
// IERR 0, below its own bubble pressure.
TEST(RoadVapourInclusion, DenseButaneVapourOfTheIdealModelStaysBelowItsBubblePressure) {
  struct Case {
    double butane, tc, bubble, vapour;
  };
  const std::vector<Case> cases = {
      {0.33, 190.0, 286.8299402, 0.00721567063646},
      {0.07, 160.0, 64.31483234, 0.00171213308804},
  };
  scratch::Dir dir{"h2o-butane"};
  const scratch::Model m = scratch::Dir::load("h2o-butane");
  ASSERT_GT(m.nu, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.butane) + " mol at " + std::to_string(c.tc) + " C");
    const std::vector<double> feed = m.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", c.butane}});
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = c.tc, .p = 1.0}).ierr, 0);
    const double bubble = korval("PT");
    EXPECT_NEAR(bubble, c.bubble, 1e-6 * c.bubble);
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = c.tc, .p = 0.98 * bubble}).ierr, 0);
    EXPECT_NEAR(korval("V"), c.vapour, 1e-8 * c.vapour);
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = c.tc, .p = 1.02 * bubble}).ierr, 0);
    EXPECT_EQ(korval("V"), 0.0);
  }
}

// The water + n-butane model (written as NAME into DIR) with the fugacity coefficient of vapour
// species i (1 water, 2 butane) given by TERM(g, i) in place of the constant 0.
scratch::Model butane_with_coefficients(const scratch::Dir& dir, const std::string& name,
                                        tools::Term (*term)(const tools::GeneratedSystem& g, int i)) {
  tools::ChemModel m = tools::water_free_butane(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  int replaced = 0;
  for (tools::Equation& e : g.equations)
    if (e.type == tools::EquationType::Define && e.label.rfind("fugacity of ", 0) == 0) {
      e.terms.resize(1);
      e.terms.push_back(term(g, ++replaced));
      for (const char* v : {"T", "PT", "YH2O", "YC4H10"}) e.variables.push_back(g.variable(v));
    }
  EXPECT_EQ(replaced, 2);
  spec.equations = tools::serialise(g);
  std::ofstream(dir.path() / (name + ".dbs"), std::ios::binary) << tools::write_model(spec).text();
  return scratch::Dir::load(name);
}

// The model's vapour by the cubic equation of state: each coefficient is the vapour function
// (function 3) of T, PT, the model code 4 and the species. At 95 C and 5 atm, below this vapour's
// bubble pressure, the check finds the vapour the equations hold, and the point solves with it:
// the vapour's coefficients are the cubic equation's (ln phi of butane -0.07).
TEST(RoadVapourInclusion, ModelWithTheCubicEquationsVapourIsCheckedWithIt) {
  scratch::Dir dir;
  const scratch::Model model = butane_with_coefficients(dir, "h2o-butane-srk", [](const tools::GeneratedSystem& g, int i) {
    using tools::Arg;
    return tools::Term{tools::TermKind::Function, 1, 3.0,
                       {Arg{2, static_cast<double>(g.variable("T"))}, Arg{2, static_cast<double>(g.variable("PT"))},
                        Arg{1, 4.0}, Arg{1, static_cast<double>(i)}},
                       {}};
  });
  ASSERT_GT(model.nu, 0);
  const std::vector<double> feed = model.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.005}});
  const scratch::Solved s = scratch::eqcalc(feed, {.func = 1, .tc = 95.0, .p = 5.0});
  ASSERT_EQ(s.ierr, 0);
  EXPECT_GT(korval("V"), 0.0);
  EXPECT_NEAR(korval("AYC4H10"), -0.07, 0.01);
  EXPECT_LT(korval("AYH2O"), 0.0);
}

// The model with an ideal vapour, as in the shipped model, but each coefficient an expression of
// the temperature that is always 0 (written into DIR and loaded), and its feed of 0.005 mol of
// n-butane per kg of water; empty when the model did not load.
std::vector<double> feed_of_ideal_vapour_as_expressions(const scratch::Dir& dir) {
  const scratch::Model model = butane_with_coefficients(dir, "h2o-butane-ay", [](const tools::GeneratedSystem&, int) {
    return tools::Term{tools::TermKind::Text, 1, 0.0, {}, "T*0."};
  });
  if (model.nu <= 0) return {};
  return model.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.005}});
}

// With the vapour coefficients as expressions the check keeps the cubic equation's
// coefficients, so the point of the first test (0.005 mol of butane at 95 C, 5 atm, above the
// ideal vapour's bubble pressure of 4.994 atm) still meets a check that calls for a vapour the
// equations do not hold, and every try fails on the finishing check. After the call the
// vapour's variables hold what the solve left in them: "AY" 0, and the failed tries leave the
// mole fractions of the liquid-only solve. Before, the finishing check wrote its start values:
// the cubic equation's ln phi into "AY" (-0.0732 for butane, -0.0397 for water) and its implied
// composition into the mole fractions (0.83737 butane).
TEST(RoadVapourInclusion, FinishingCheckThatFailsTheTryWritesNoVapourStartValues) {
  scratch::Dir dir;
  const std::vector<double> feed = feed_of_ideal_vapour_as_expressions(dir);
  ASSERT_FALSE(feed.empty());
  // Above both bubble pressures the model solves its liquid.
  const scratch::Solved above = scratch::eqcalc(feed, {.func = 1, .tc = 95.0, .p = 6.0});
  ASSERT_EQ(above.ierr, 0);
  ASSERT_EQ(korval("V"), 0.0);
  const scratch::Solved s = scratch::eqcalc(feed, {.func = 1, .tc = 95.0, .p = 5.0});
  // The point's own fault (the check and the model's equations disagree about the vapour):
  // every try fails on the finishing check.
  ASSERT_NE(s.ierr, 0) << "the point solved: it no longer reaches the failing finishing check";
  EXPECT_EQ(korval("V"), 0.0);
  EXPECT_EQ(korval("AYC4H10"), 0.0);
  EXPECT_EQ(korval("AYH2O"), 0.0);
  const double yb = korval("YC4H10"), yw = korval("YH2O");
  EXPECT_NEAR(yb + yw, 1.0, 1e-5);
  EXPECT_GT(std::abs(yb - 0.83737), 1e-3) << "the check's implied composition";
}

// The same model (the ideal vapour as expressions), 0.005 mol of n-butane per kg of water at
// 250 C: the estimate and the aqueous-phase check take the cubic equation's coefficients for its
// vapour (water's about 0.85), so 1 % above and below the bubble pressure of 43.19339 atm the
// iterations end as all vapour, which by the model's own equations would condense water (water
// activity y P K of 1.117 and 1.095 with its coefficient 1): never the answer (once it came back
// with IERR 0). The point is solved again from the liquid: 1 % below, the vapour of the model's
// state (5.9633e-3 mol); 1 % above, IERR 3 (the check of the liquid keeps the cubic equation for
// this model's vapour). At 0.9 times that pressure, below the dew pressure (water activity
// 0.996), all vapour is the answer.
TEST(RoadVapourInclusion, AllVapourThatWouldCondenseWaterIsNoAnswer) {
  scratch::Dir dir;
  const std::vector<double> feed = feed_of_ideal_vapour_as_expressions(dir);
  ASSERT_FALSE(feed.empty());
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = 250.0, .p = 1.0}).ierr, 0);
  EXPECT_NEAR(korval("PT"), 43.19339, 1e-4);
  // 1 % above: the start from the liquid converges, and the check of the converged liquid,
  // with the cubic equation's coefficients, calls for a vapour the model's equations bring back
  // below 0; no try finds another state.
  EXPECT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 250.0, .p = 1.01 * 43.19339}).ierr, 3);
  // 1 % below: from the liquid the vapour forms, the model's state (the shipped model's).
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 250.0, .p = 0.99 * 43.19339}).ierr, 0);
  EXPECT_NEAR(korval("V"), 0.005963304228, 1e-9);
  EXPECT_NEAR(korval("LIQMOL"), 55.5070368, 1e-6);
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 250.0, .p = 0.9 * 43.19339}).ierr, 0);
  EXPECT_NEAR(korval("V"), 55.513, 1e-9);
  EXPECT_EQ(korval("LIQMOL"), 0.0);
}

// The shipped water + n-butane model with a nitrogen vapour N2VAP, its dissolved form N2AQ
// (Henry's law, 6.4e-4 mol/(kg atm), Sander 2015) and its input species N2IN; critical data of
// nitrogen 126.2 K, 33.5 atm, acentric factor 0.037, 89.2 cm3/mol.
tools::ChemModel butane_with_nitrogen() {
  tools::ChemModel m = tools::water_free_butane(tools::load_published(ELEC_SHARED_DATA_DIR));
  constexpr int kN = 7;
  m.name = "h2o-butane-n2";
  m.species.insert(m.species.begin() + 3, tools::ChemSpecies{"N2VAP", 0, {{kN, 2.0}}});
  m.species.push_back({"N2AQ", 0, {{kN, 2.0}}});
  m.inputs.push_back({"N2IN", {{kN, 2.0}}});
  m.elements.push_back({kN, "N", 14.0067});
  m.reactions.push_back({"KN2VAP", {{"N2VAP", 1.0}}, {{"N2AQ", 1.0}}, {-3.19, 0, 0, 0, 0, 0, 0}, tools::KSource::Fitted});
  m.critical.push_back({126.2, 33.5, 0.037, 89.2, 0.0, 18.5});
  return m;
}

// 0.01 mol of butane per kg of water at 95 C and 5 atm holds a vapour (6.0e-3 mol, 83.3 %
// butane). Started from the liquid-only answer of 0.001 mol (INIT 1), the solve converges
// without the vapour and the phase check adds it: after the call the hold list keeps one row,
// that of nitrogen's vapour log-fraction "LYN2" (still -300: no nitrogen), and the answer is the
// one a start without a guess gives (its estimate has the vapour from the first iteration).
// Before, the inclusion released every row, the nitrogen row too.
TEST(RoadVapourInclusion, AbsentGasKeepsItsVapourPairingWhenThePhaseCheckAddsTheVapour) {
  scratch::Dir dir;
  const tools::ChemModel m = butane_with_nitrogen();
  std::ofstream(dir.path() / (m.name + ".dbs"), std::ios::binary) << tools::write_model(tools::build_model(m)).text();
  const scratch::Model model = scratch::Dir::load(m.name);
  ASSERT_GT(model.nu, 0);
  const scratch::Solved liquid =
      scratch::eqcalc(model.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.001}}), {.func = 1, .tc = 95.0, .p = 5.0});
  ASSERT_EQ(liquid.ierr, 0);
  ASSERT_EQ(korval("V"), 0.0);
  const std::vector<double> feed = model.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.01}});
  const scratch::Solved cold = scratch::eqcalc(feed, {.func = 1, .tc = 95.0, .p = 5.0});
  ASSERT_EQ(cold.ierr, 0);
  const scratch::Solved warm = scratch::eqcalc(feed, {.func = 1, .init = 1, .tc = 95.0, .p = 5.0, .guess = &liquid.y});
  ASSERT_EQ(warm.ierr, 0);
  EXPECT_NEAR(korval("V"), 5.994e-3, 1e-6);
  EXPECT_NEAR(korval("YC4H10"), 0.83296, 1e-5);
  EXPECT_EQ(korval("LYN2"), -300.0);
  scratch::expect_same(cold, warm, 1e-9, "started from the liquid");
  // The hold list after the call: the one row paired with nitrogen's log-fraction.
  const int lyn2 = elec::LOOKUPNAMEV("LYN2");
  ASSERT_GT(lyn2, 0);
  int unknown = 0;
  for (int v = 1; v <= lyn2; ++v)
    if (data::CSOL3L.KV(5, v) == 1) ++unknown;
  const auto& hold = data::CSOL3G.NVEIG;
  int rows = 0, paired = 0;
  for (int r = 1; r <= hold.size(); ++r)
    if (hold(r) != 0) {
      ++rows;
      paired = data::CSOL3G.NVSIG(r);
    }
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(paired, unknown);
}

// The water + n-butane + nitrogen model above, with "AYC4H10" (ln of butane's vapour fugacity
// coefficient) defined as 0.2 + 0 T instead of 0 (not constants alone, so the vapour check takes
// the run's vapour model for it rather than the model's own coefficient), and a trace of nitrogen fed
// (1e-28 mol), run as a stand-alone case under the header option "IDEA" (the vapour check takes
// the vapour as ideal) at 95 C and 4.5 atm: the model's own bubble pressure there is about 4.24 atm, the ideal
// vapour's 4.99 atm (water's vapour pressure, 84.55 kPa by IAPWS, over the check's water
// fraction), so the solve converges to the liquid and the finishing check finds a vapour sum
// of about 1.11 and fails the try. Under the ideal vapour the check leaves its normalised vapour
// composition Y/S in the mole-fraction variables and their logarithms, where a logarithm below
// -50 gives -300 (nitrogen in the first try: 3.1e-26, ln -58.7); it writes no start values
// (which would give nitrogen -58.7 and "AYC4H10" the ideal vapour's 0). The stand-alone case
// takes its further tries, each ending so, and fails clearly: NERR 1 after "FAILED TO
// CONVERGE", the last try's check composition left in the variables.
TEST(RoadVapourInclusion, FailedFinishingCheckUnderTheIdealVapourLeavesItsNormalisedComposition) {
  scratch::Dir dir;
  const tools::ChemModel m = butane_with_nitrogen();
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  bool set = false;
  for (tools::Equation& e : g.equations)
    if (e.label == "fugacity of C4H10VAP") {
      ASSERT_EQ(e.terms.size(), 2u);
      e.terms[1].item = 0.2;
      e.terms.push_back(tools::Term{tools::TermKind::Variable, 0, static_cast<double>(g.variable("T")), {}, ""});
      e.variables.push_back(g.variable("T"));
      set = true;
    }
  ASSERT_TRUE(set);
  spec.equations = tools::serialise(g);
  std::ofstream(dir.path() / (m.name + ".dbs"), std::ios::binary) << tools::write_model(spec).text();
  ASSERT_GT(scratch::Dir::load(m.name).nu, 0);

  // The stand-alone call mode with the header card and the case on the run-input unit.
  EXPECT_EQ(scratch::stand_alone("TEMP 95\nPRES 4.5\nH2OIN 55.508\nC4H10IN 0.005\nN2IN 1e-28\nEND\n", "ELEC IDEA"), "");
  EXPECT_EQ(data::CENGIN.NERR, 1);
  EXPECT_EQ(data::CENGIN.VAPMOD, 1.0);

  const auto v = [](const char* n) { return elec::vars::by_name(n); };
  EXPECT_EQ(v("V"), 0.0);
  EXPECT_NEAR(v("YC4H10"), 0.832763, 1e-6);
  EXPECT_NEAR(v("YH2O"), 0.167237, 1e-6);
  EXPECT_NEAR(84.55 / 101.325 / v("YH2O"), 4.99, 0.02);
  EXPECT_GT(v("YN2"), 0.0);
  EXPECT_LT(v("YN2"), 1.9e-22);  // below exp(-50)
  EXPECT_NEAR(v("YC4H10") + v("YH2O") + v("YN2"), 1.0, 1e-12);
  EXPECT_NEAR(v("LYC4H10"), -0.183006, 1e-6);
  EXPECT_NEAR(v("LYH2O"), -1.788345, 1e-6);
  EXPECT_EQ(v("LYN2"), -300.0);
  EXPECT_EQ(v("AYC4H10"), 0.2);
  EXPECT_EQ(v("AYH2O"), 0.0);
}

}  // namespace tools_road_vapour_inclusion_test
