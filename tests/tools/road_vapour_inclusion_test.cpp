// The vapour checks of the solver loop through the engine's entry points (EQINIT loads the
// model, EQCALC solves the point).
//   - The shipped water + n-butane model at 95 C and 5 atm with 0.005 mol of butane per kg of
//     water, just above the model's bubble pressure (4.994 atm): the check of the converged
//     liquid (its vapour fugacity coefficients by the cubic equation of state) finds a vapour
//     that the model's ideal-vapour equations do not hold, so every try ends with the check of
//     the loop's finishing steps failing it. That check only decides: it writes no start
//     values into the vapour's variables.
//   - Water and n-butane with a nitrogen vapour and no nitrogen fed (a model the model writer
//     makes): as the phase check lets the vapour in, the pairing of nitrogen's vapour
//     log-fraction with its equilibrium equation stays, since nothing of nitrogen is in the
//     solve; the pairings of water and butane go.
//   - The same model with n-butane's vapour fugacity coefficient 1.22 in its own equations, run
//     as a stand-alone case under the ideal vapour ("IDEA"): the liquid the solve converges to
//     is above the model's bubble pressure but below the ideal vapour's, so the finishing check
//     fails the try, and with the ideal vapour it leaves its own vapour composition behind.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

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

// After the call the vapour's variables hold what the solve left in them: the model defines
// each "AY" variable (ln of the fugacity coefficient) as 0, an ideal vapour, and the failed
// tries leave the mole fractions of the liquid-only solve. Before, the finishing check wrote
// its start values: the cubic equation's ln phi into "AY" (-0.0732 for butane, -0.0397 for
// water) and its implied composition into the mole fractions (0.83737 butane).
TEST(RoadVapourInclusion, FinishingCheckThatFailsTheTryWritesNoVapourStartValues) {
  scratch::Dir dir{"h2o-butane"};
  const scratch::Model m = scratch::Dir::load("h2o-butane");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.005}}), {.func = 1, .tc = 95.0, .p = 5.0});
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
// coefficient) defined as 0.2 instead of 0, and a trace of nitrogen fed (1e-28 mol), run as a
// stand-alone case under the header option "IDEA" (the vapour check takes the vapour as ideal)
// at 95 C and 4.5 atm: the model's own bubble pressure there is about 4.24 atm, the ideal
// vapour's 4.99 atm (water's vapour pressure, 84.55 kPa by IAPWS, over the check's water
// fraction), so the solve converges to the liquid and the finishing check finds a vapour sum
// of about 1.11 and fails the try. Under the ideal vapour the check leaves its normalised vapour
// composition Y/S in the mole-fraction variables and their logarithms, where a logarithm below
// -50 gives -300 (nitrogen: 3.1e-26, ln -58.7); it writes no start values (which would give
// nitrogen -58.7 and "AYC4H10" the ideal vapour's 0). The stand-alone run then stops the case
// with a clear message.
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
      set = true;
    }
  ASSERT_TRUE(set);
  spec.equations = tools::serialise(g);
  std::ofstream(dir.path() / (m.name + ".dbs"), std::ios::binary) << tools::write_model(spec).text();
  ASSERT_GT(scratch::Dir::load(m.name).nu, 0);

  // The stand-alone call mode with the header card and the case on the run-input unit.
  std::stringstream input("TEMP 95\nPRES 4.5\nH2OIN 55.508\nC4H10IN 0.005\nN2IN 1e-28\nEND\n");
  data::CSERVS.ICMODE = 1;
  data::CSOL3B.HDCARD(1) = "ELEC IDEA";
  base::units().close(5);
  base::units().attach(5, &input);
  elec::REWIND(5);
  data::CENGIN.IRUNUN = 5;
  data::CENGIN.ISETUP = 1;
  data::CENGIN.NERR = 0;
  data::CTRA2A.IFLASH = 0;
  elec::FRESET();
  std::string stop;
  try {
    elec::QOSOLV();
  } catch (const std::exception& e) {
    stop = e.what();
  }
  for (const int u : {5, 7, 8}) base::units().close(u);
  EXPECT_NE(stop.find("the case is not solved"), std::string::npos) << stop;
  EXPECT_EQ(data::CENGIN.VAPMOD, 1.0);

  const auto v = [](const char* n) { return elec::vars::by_name(n); };
  EXPECT_EQ(v("V"), 0.0);
  EXPECT_NEAR(v("YC4H10"), 0.832763, 1e-6);
  EXPECT_NEAR(v("YH2O"), 0.167237, 1e-6);
  EXPECT_NEAR(84.55 / 101.325 / v("YH2O"), 4.99, 0.02);
  EXPECT_NEAR(v("YN2"), 3.1014e-26, 1e-29);
  EXPECT_NEAR(v("YC4H10") + v("YH2O") + v("YN2"), 1.0, 1e-12);
  EXPECT_NEAR(v("LYC4H10"), -0.183006, 1e-6);
  EXPECT_NEAR(v("LYH2O"), -1.788345, 1e-6);
  EXPECT_EQ(v("LYN2"), -300.0);
  EXPECT_EQ(v("AYC4H10"), 0.2);
  EXPECT_EQ(v("AYH2O"), 0.0);
}

}  // namespace tools_road_vapour_inclusion_test
