// The water saturation test of a pure-water feed reached from model files: models written by the
// generator into the test's scratch directory, loaded through EQINIT and solved through EQCALC
// at a given temperature and pressure (function 1) with water the only inflow.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "modelfile/readdb.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace phases_road_water_saturation_test {

constexpr double kWater = 55.508250191225926;

void write(tools::ChemModel m, const std::string& name) {
  m.name = name;
  std::ofstream(name + ".dbs") << tools::write_model(tools::build_model(m)).text();
}

struct Case {
  double tc, p;  // C, atm
  bool vapour;   // all vapour; else all liquid
};

// Pure water (one kilogram) at each case's temperature and pressure in the model NAME, loaded
// anew for each: solved with status 0, all of it in the phase the case names.
void expect_phases(const std::string& name, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(name + ", " + std::to_string(c.tc) + " C, " + std::to_string(c.p) + " atm");
    const scratch::Model model = scratch::Dir::load(name);
    ASSERT_GT(model.nu, 0);
    scratch::Call call;
    call.func = 1;
    call.tc = c.tc;
    call.p = c.p;
    EXPECT_EQ(scratch::eqcalc(model.feed({{"H2OIN", kWater}}), call).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), c.vapour ? kWater : 0.0, 1e-9);
    EXPECT_NEAR(scratch::value("LIQMOL"), c.vapour ? 0.0 : kWater, 1e-6);
  }
}

// The water and sodium chloride model with its water vapour reaction named "KSTEAM" instead of
// "KH2OVAP": the engine finds the reaction by its species (H2OVAP on the left, H2O on the
// right), so pure water boils where the model's own reaction says, at 0.031278 atm at 25 C and
// 1.00108 atm at 100 C (its bubble pressures by function 2), not at the vapour-pressure
// correlation's 0.031020 and 0.99993 atm. Between the two pressures the water is all vapour;
// decided by the correlation it came back all liquid with status 0.
TEST(RoadWaterSaturation, TheModelsWaterReactionDecidesWhateverItsName) {
  scratch::Dir dir;
  tools::ChemModel m = tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR));
  int renamed = 0;
  for (auto& r : m.reactions) {
    if (r.name != "KH2OVAP") continue;
    r.name = "KSTEAM";
    ++renamed;
  }
  ASSERT_EQ(renamed, 1);
  write(m, "steam");
  expect_phases("steam", {{25.0, 0.030710, true},
                          {25.0, 0.031149, true},
                          {25.0, 0.031900, false},
                          {100.0, 0.98993, true},
                          {100.0, 1.000505, true},
                          {100.0, 1.02110, false}});
  for (const auto& [tc, bubble] : {std::pair{25.0, 0.0312778551167}, std::pair{100.0, 1.00108012676}}) {
    SCOPED_TRACE("bubble pressure at " + std::to_string(tc) + " C");
    const scratch::Model model = scratch::Dir::load("steam");
    scratch::Call call;
    call.func = 2;
    call.tc = tc;
    call.p = 1.0;
    ASSERT_EQ(scratch::eqcalc(model.feed({{"H2OIN", kWater}}), call).ierr, 0);
    EXPECT_NEAR(scratch::value("PT"), bubble, 1e-9 * bubble);
  }
  // A trace of salt: the vapour check of the liquid reads the renamed reaction's K too. Above
  // the bubble pressure the liquid stands; between the two pressures the liquid boils, and no
  // all-liquid answer comes back with status 0 (the vapour holds no salt: the call fails).
  struct Trace {
    double tc, p;
    bool liquid;
  };
  for (const Trace& c : {Trace{25.0, 0.031900, true}, Trace{100.0, 1.000505, false}}) {
    SCOPED_TRACE("trace of salt, " + std::to_string(c.tc) + " C, " + std::to_string(c.p) + " atm");
    const scratch::Model model = scratch::Dir::load("steam");
    scratch::Call call;
    call.func = 1;
    call.tc = c.tc;
    call.p = c.p;
    const int ierr = scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", 1e-9}}), call).ierr;
    if (c.liquid) {
      EXPECT_EQ(ierr, 0);
      EXPECT_NEAR(scratch::value("V"), 0.0, 1e-12);
      EXPECT_NEAR(scratch::value("LIQMOL"), kWater, 1e-6);
    } else {
      EXPECT_FALSE(ierr == 0 && scratch::value("V") <= 0.0) << "an all-liquid answer reported as success";
    }
  }
}

// The same model twice, its water vapour reaction named "KH2OVAP" and "KSTEAM": the name is
// no part of the chemistry, so every point gives the same answer in both, by pressure
// (function 1) and at the bubble point (function 2), for pure water, a trace of salt and brines
// up to 5 molal, 25 to 250 C. A point that fails fails in both (the states a failure leaves
// behind are not compared); pure water fails at none.
TEST(RoadWaterSaturation, TheWaterVapourReactionsNameChangesNoAnswer) {
  struct Answer {
    int ierr;
    std::vector<double> y;
  };
  std::vector<Answer> answers[2];
  for (const int named : {0, 1}) {
    scratch::Dir dir;
    tools::ChemModel m = tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR));
    if (named == 1)
      for (auto& r : m.reactions)
        if (r.name == "KH2OVAP") r.name = "KSTEAM";
    write(m, "steam");
    const scratch::Model model = scratch::Dir::load("steam");
    ASSERT_GT(model.nu, 0);
    for (const double nacl : {0.0, 1e-6, 1.0, 5.0})
      for (const double tc : {25.0, 100.0, 150.0, 250.0})
        for (const double p : {0.0, 0.02, 0.5, 1.0, 3.0, 5.0, 40.0}) {
          scratch::Call call;
          call.func = p > 0.0 ? 1 : 2;
          call.tc = tc;
          call.p = p > 0.0 ? p : 1.0;
          const scratch::Solved r = scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", nacl}}), call);
          answers[named].push_back({r.ierr, r.y});
          answers[named].back().y.push_back(scratch::value("PT"));
          answers[named].back().y.push_back(scratch::value("V"));
        }
  }
  ASSERT_EQ(answers[0].size(), answers[1].size());
  for (std::size_t i = 0; i < answers[0].size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    // Pure water (the first 28 points) is solved at every one of them.
    if (i < 28) EXPECT_EQ(answers[0][i].ierr, 0);
    EXPECT_EQ(answers[1][i].ierr, answers[0][i].ierr);
    if (answers[0][i].ierr != 0 || answers[1][i].ierr != 0) continue;
    EXPECT_LE(scratch::largest_difference(answers[0][i].y, answers[1][i].y), 1e-12);
  }
}

// The water and sodium chloride model with its water vapour reaction named "KSTEAM" and written
// so that it makes or destroys water: H2OVAP = 2 H2O, and 2 H2OVAP = H2O. Such a model is
// refused as it loads, naming the file and the line of the reaction's coefficients. It loaded
// before, and pure water then came back in the wrong phase with status 0 (all liquid at 100 C
// below the model's bubble pressure, all vapour at 25 C above it), judged by no reaction.
TEST(RoadWaterSaturation, AWaterVapourReactionThatMakesWaterIsRefused) {
  struct Case {
    double left, right;
    const char* refusal;
  };
  for (const Case c : {Case{1.0, 2.0, "steam.dbs, line 103, reaction coefficients table: reaction KSTEAM does not balance: "
                                      "material code 1, 2 on the left, 4 on the right"},
                       Case{2.0, 1.0, "steam.dbs, line 103, reaction coefficients table: reaction KSTEAM does not balance: "
                                      "material code 1, 4 on the left, 2 on the right"}}) {
    SCOPED_TRACE(std::to_string(c.left) + " H2OVAP = " + std::to_string(c.right) + " H2O");
    scratch::Dir dir;
    tools::ChemModel m = tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR));
    for (auto& r : m.reactions)
      if (r.name == "KH2OVAP") r.name = "KSTEAM";
    // The model writer refuses such a reaction: it is written balanced, then its coefficients
    // are changed in the file's tables (H2O is species 1, H2OVAP species 2).
    tools::ModelSpec spec = tools::build_model(m);
    int written = 0;
    for (auto& r : spec.reactions) {
      if (r.name != "KSTEAM") continue;
      for (auto& [species, nu] : r.participants) nu *= species == 1 ? c.right : c.left;
      ++written;
    }
    ASSERT_EQ(written, 1);
    std::ofstream("steam.dbs") << tools::write_model(spec).text();
    EXPECT_EQ(scratch::Dir::load("steam").nu, 0);
    EXPECT_EQ(modelfile::read_failure(), c.refusal);
  }
}

// The water and n-butane model without water vapour: its vapour holds butane alone and cannot
// take pure water up, which stays liquid at any pressure, with no vapour beside it.
TEST(RoadWaterSaturation, PureWaterStaysLiquidBesideAVapourWithoutWater) {
  scratch::Dir dir;
  tools::ChemModel m = tools::water_free_butane(tools::load_published(ELEC_SHARED_DATA_DIR));
  auto drop = [](auto& list, auto named) {
    const auto size = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), named), list.end());
    return size - list.size();
  };
  ASSERT_EQ(drop(m.species, [](const auto& s) { return s.name == "H2OVAP"; }), 1u);
  ASSERT_EQ(drop(m.reactions, [](const auto& r) { return r.name == "KH2OVAP"; }), 1u);
  ASSERT_EQ(drop(m.standard_state, [](const auto& e) { return e.species == "H2OVAP"; }), 1u);
  m.critical.erase(m.critical.begin());  // water's row; butane's stays
  write(m, "butane-vapour");
  expect_phases("butane-vapour",
                {{100.0, 0.5, false}, {100.0, 0.98993, false}, {100.0, 1.00993, false}, {150.0, 1.0, false}});
}

}  // namespace phases_road_water_saturation_test
