// The oxidation-reduction potential of a redox model, through the engine's entry points: a model
// written by the generator into the test's scratch directory, whose merge list (control item
// 17) joins the oxidation states of hydrogen and of oxygen, with dissolved hydrogen and oxygen
// and the variable "ORP" (function 20 code 45). Solved with dissolved hydrogen in water, the
// potential is the hydrogen couple's Nernst value, 2 H+ + 2 e- = H2(aq):
//   E = -dGf(H2, aq) / (2 F) + (R T / 2 F) ln(a(H+)^2 / a(H2))
// with dGf(H2, aq) = 4236 cal/mol (Shock, Helgeson and Sverjensky, Geochim. Cosmochim. Acta 53,
// 2157, 1989) and the activities on the molality scale (the model is ideal).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "data/records.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_redox_potential_test {

using tools::ChemModel;
using tools::KSource;

constexpr int kH = 1, kH0 = 2, kO = 8, kO0 = 9;
constexpr double kFaraday = 23060.364;          // cal/(V mol)
constexpr double kFaradayOverR = 11604.608;     // K/V
constexpr double kWaterPerKg = 55.508250191225926;
constexpr double kGfH2 = 4236.0;                // cal/mol

// Water, its ions, dissolved hydrogen and dissolved oxygen; hydrogen of oxidation state 0
// (code 2) merges with that of state +1 (code 1), oxygen of state 0 (code 9) with that of -2
// (code 8). H2(aq) + 1/2 O2(aq) = H2O with log10 K = 46.10 at 25 C (the formation Gibbs
// energies -56687, 4236 and 3954 cal/mol of the same source); water's dissociation from the
// standard states.
ChemModel redox_model(std::vector<int> merge) {
  const tools::PublishedData d = tools::load_published(ELEC_SHARED_DATA_DIR);
  ChemModel m;
  m.name = "redox";
  m.title = "WATER WITH DISSOLVED HYDROGEN AND OXYGEN, REDOX";
  m.vapour = tools::VapourOption::None;
  m.species = {
      {"H2O", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"HION", 1, {{kH, 1.0}}},
      {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}},
      {"H2AQ", 0, {{kH0, 2.0}}},
      {"O2AQ", 0, {{kO0, 2.0}}},
  };
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}, {"H2IN", {{kH0, 2.0}}}};
  m.elements = {{kH, "H(+1)", 1.00794}, {kO, "O(-2)", 15.9994}, {kH0, "H(0)", 1.00794}, {kO0, "O(0)", 15.9994}};
  m.merge = std::move(merge);
  m.reactions = {
      {"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, {}, KSource::StandardState},
      {"KH2AQ", {{"H2AQ", 1.0}, {"O2AQ", 0.5}}, {{"H2O", 1.0}}, {46.10, 0, 0, 0, 0, 0, 0}, KSource::Fitted},
  };
  m.standard_state.push_back(tools::hkf_entry(d, "H+", "HION"));
  m.standard_state.push_back(tools::hkf_entry(d, "OH-", "OHION"));
  // H2(aq): G, S and H of formation at 25 C; the temperature and pressure terms, which vanish
  // at 25 C and 1 bar, are left at 0.
  tools::StandardStateEntry h2{"H2AQ", {}};
  h2.par[7] = kGfH2;
  h2.par[8] = 13.8;
  h2.par[9] = -1000.0;
  m.standard_state.push_back(h2);
  return m;
}

TEST(RoadRedoxPotential, TheHydrogenCoupleFollowsTheNernstRelation) {
  scratch::Dir dir;
  std::ofstream("redox.dbs") << tools::write_model(tools::build_model(redox_model({kH, kH0, -1, kO, kO0, -1}))).text();
  const scratch::Model m = scratch::Dir::load("redox");
  ASSERT_GT(m.nu, 0);
  EXPECT_EQ(data::CUNTHM.IREDOX, 6);
  EXPECT_EQ(data::CUNTHM.IH2AQ, m.species("H2AQ"));
  for (const double h2 : {1e-3, 1e-5}) {
    SCOPED_TRACE(h2);
    const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"H2IN", h2}}), {.func = 1});
    ASSERT_EQ(r.ierr, 0);
    // Molalities from the solved mole fractions.
    const double kg = std::exp(scratch::value("LH2O")) / kWaterPerKg;
    const double mh = std::exp(scratch::value("LHION")) / kg, mh2 = std::exp(scratch::value("LH2AQ")) / kg;
    EXPECT_NEAR(mh2, h2, 1e-3 * h2);
    const double T = 298.15;
    const double nernst = -kGfH2 / (2.0 * kFaraday) + 0.5 * (T / kFaradayOverR) * (2.0 * std::log(mh) - std::log(mh2));
    const double orp = scratch::value("ORP");
    EXPECT_LT(orp, -0.3);
    EXPECT_NEAR(orp, nernst, 1e-5);
  }
}

// Without a merge list the model is no redox model: hydrogen of state 0 is a material of its
// own (the redox reaction and oxygen of state 0 left out), and "ORP" is 0 with dissolved
// hydrogen in the solution.
TEST(RoadRedoxPotential, AModelWithoutAMergeListHasNoPotential) {
  scratch::Dir dir;
  ChemModel plain = redox_model({});
  plain.species.pop_back();
  plain.elements.pop_back();
  plain.reactions.pop_back();
  std::ofstream("plain.dbs") << tools::write_model(tools::build_model(plain)).text();
  const scratch::Model m = scratch::Dir::load("plain");
  ASSERT_GT(m.nu, 0);
  EXPECT_EQ(data::CUNTHM.IH2AQ, m.species("H2AQ"));
  const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"H2IN", 1e-3}}), {.func = 1});
  ASSERT_EQ(r.ierr, 0);
  EXPECT_GT(scratch::value("LH2AQ"), std::log(1e-6));
  EXPECT_EQ(scratch::value("ORP"), 0.0);
}

// Oxygen of state 0 merged with water's oxygen, hydrogen of state 0 a material of its own, and
// no reaction for the dissolved gases. In pure water dissolved oxygen's material is present
// only through its merge group and no reaction holds the species, so it takes no part in the
// point: the point is water and its ions alone, the oxygen balance all water's. (Restored for
// the group's material it was a species of the point that no relation fixed, and came out at
// 3.7e-15 mol.) With hydrogen fed, dissolved hydrogen is present by its own material.
TEST(RoadRedoxPotential, ASpeciesPresentOnlyThroughItsMergeGroupTakesPartOnlyThroughAReaction) {
  scratch::Dir dir;
  ChemModel m = redox_model({kO, kO0, -1});
  m.reactions.pop_back();
  std::ofstream("oxygen.dbs") << tools::write_model(tools::build_model(m)).text();
  const scratch::Model mm = scratch::Dir::load("oxygen");
  ASSERT_GT(mm.nu, 0);
  const int o2 = mm.species("O2AQ");
  ASSERT_GT(o2, 0);
  for (const double h2 : {0.0, 1e-3}) {
    SCOPED_TRACE(h2);
    const scratch::Solved r = scratch::eqcalc(mm.feed({{"H2OIN", kWaterPerKg}, {"H2IN", h2}}), {.func = 1});
    ASSERT_EQ(r.ierr, 0);
    EXPECT_EQ(r.y[static_cast<std::size_t>(o2 - 1)], 0.0);
    EXPECT_NEAR(r.y[static_cast<std::size_t>(mm.species("H2O") - 1)], 55.508250191225926, 1e-6);
    EXPECT_NEAR(r.y[static_cast<std::size_t>(mm.species("H2AQ") - 1)], h2, 1e-9);
  }
}

}  // namespace tools_road_redox_potential_test
