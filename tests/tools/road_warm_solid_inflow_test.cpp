// Warm starts (INIT 1) of points that hold a solid, through EQINIT and EQCALC: the solid of the
// caller's start is no inflow. A start whose solid the solve's fresh start without the aqueous
// phase met again counted it twice: water + n-hexane + NaCl at 150 C, warm-started from the
// 25 C answer (0.3029 mol of halite), came back with IERR 0 and 1.3029 mol of halite for the
// 1 mol of NaCl fed; from the 100 C all-vapour answer (1 mol of halite), 2 mol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_warm_solid_inflow_test {

// The water + n-hexane example of the mixed-solvent model with the sodium and chloride ions,
// the input species NACLIN and the solid halite NACLPPT of the shipped halite model (their
// standard states, the solid's data and its dissolution reaction).
tools::ChemModel hexane_halite() {
  const tools::PublishedData d = tools::load_published(ELEC_SHARED_DATA_DIR);
  tools::ChemModel m = tools::water_hexane_mse(d);
  const tools::ChemModel h = tools::water_nacl_halite(d);
  m.name = "h2o-hexane-halite";
  const auto salt = [](const std::string& n) { return n == "NAION" || n == "CLION" || n == "NACLPPT"; };
  for (const auto& s : h.species)
    if (salt(s.name)) m.species.push_back(s);
  for (const auto& s : h.standard_state)
    if (salt(s.species)) m.standard_state.push_back(s);
  for (const auto& i : h.inputs)
    if (i.name == "NACLIN") m.inputs.push_back(i);
  for (const auto& e : h.elements)
    if (e.name == "NA" || e.name == "CL") m.elements.push_back(e);
  for (const auto& r : h.reactions)
    if (r.name == "KNACLPPT") m.reactions.push_back(r);
  m.solids = h.solids;
  return m;
}

// Species maximum of the species vector's layout: entry M+3 the vapour amount, M+5+i the
// amount of species i in the second liquid.
constexpr int kM = 300;

// Amount of species NAME in one answer (species vector Y), every phase: the first liquid and
// the solids as the species vector gives them, a vapour species' fraction times the vapour
// amount, plus the species' amount in the second liquid.
double amount(const scratch::Model& m, const std::vector<double>& y, const std::string& name) {
  const int i = m.species(name);
  EXPECT_GT(i, 0) << name;
  if (i <= 0) return std::nan("");
  const double v = y[static_cast<std::size_t>(i - 1)];
  const double second = y[static_cast<std::size_t>(kM + 5 + i - 1)];
  return (name.ends_with("VAP") ? v * y[kM + 3 - 1] : v) + second;
}

// The answer with the property block of its first liquid cleared (stream vector entries M+1 to
// M+20), for an answer that holds no first liquid: the block's density row then keeps what the
// last evaluation of the model left for an empty phase (41.05 after the cold start's Newton
// iterations, 0 after a fresh start without the aqueous phase), a value of no phase.
scratch::Solved without_empty_liquid(scratch::Solved s) {
  EXPECT_EQ(s.stream[kM], 0.0) << "the answer holds no first liquid";
  std::fill(s.stream.begin() + kM, s.stream.begin() + kM + 20, 0.0);
  return s;
}

class RoadWarmSolidInflow : public ::testing::Test {
 protected:
  void SetUp() override {
    const tools::ChemModel cm = hexane_halite();
    std::ofstream(dir_.path() / (cm.name + ".dbs"), std::ios::binary) << tools::write_model(tools::build_model(cm)).text();
    model_ = scratch::Dir::load(cm.name);
    ASSERT_GT(model_.nu, 0);
    feed_ = model_.feed({{"H2OIN", 1.0}, {"C6H14IN", 1.0}, {"NACLIN", 1.0}});
  }
  // Function 1 at TC and 1 atm, solids allowed; warm-started from GUESS when given.
  scratch::Solved point(double tc, const std::vector<double>* guess = nullptr) const {
    return scratch::eqcalc(feed_, {.func = 1, .init = guess != nullptr ? 1 : 0, .tc = tc, .p = 1.0, .solids = 0, .guess = guess});
  }
  // Each balance of 1 mol fed of water, n-hexane and NaCl holds within 1e-10 of it.
  void expect_balances(const scratch::Solved& s) const {
    const auto n = [&](const std::string& name) { return amount(model_, s.y, name); };
    EXPECT_NEAR(n("NAION") + n("NACLPPT"), 1.0, 1e-10) << "sodium";
    EXPECT_NEAR(n("CLION") + n("NACLPPT"), 1.0, 1e-10) << "chloride";
    EXPECT_NEAR(n("C6H14AQ") + n("C6H14VAP"), 1.0, 1e-10) << "n-hexane";
    EXPECT_NEAR(n("H2O") + n("H2OVAP") + n("OHION"), 1.0, 1e-10) << "oxygen";
  }
  scratch::Dir dir_;
  scratch::Model model_;
  std::vector<double> feed_;
};

// At 150 C and 1 atm the feed is all vapour over halite: the cold start holds 1 mol of halite
// and 2 mol of vapour. Warm starts from the 100 C answer (all vapour over 1 mol of halite) with
// a trace of liquid water put in it give the same answer; each took the start's halite on top
// of the 1 mol fed (2 mol). The 25 C and 60 C points, where the brine and the hexane liquid
// should part, end with IERR 3 since the engine looks for the two liquids of this model.
TEST_F(RoadWarmSolidInflow, WarmStartKeepsTheSolidOfTheStartOutOfTheInflows) {
  const scratch::Solved cold = point(150.0);
  ASSERT_EQ(cold.ierr, 0);
  EXPECT_NEAR(amount(model_, cold.y, "NACLPPT"), 1.0, 1e-10);
  EXPECT_NEAR(cold.y[kM + 3 - 1], 2.0, 1e-10);
  expect_balances(cold);

  std::map<std::string, std::vector<double>> starts;
  const scratch::Solved at100 = point(100.0);
  ASSERT_EQ(at100.ierr, 0);
  ASSERT_NEAR(amount(model_, at100.y, "NACLPPT"), 1.0, 1e-10) << "the 100 C answer holds halite";
  ASSERT_EQ(at100.y[0], 0.0) << "the 100 C answer holds no liquid";
  starts["100 C"] = at100.y;
  for (const double water : {1e-12, 1e-6, 1e-3}) {
    std::vector<double> y = at100.y;
    y[0] = water;
    char name[48];
    std::snprintf(name, sizeof name, "100 C, liquid water %g", water);
    starts[name] = y;
  }
  for (const auto& [name, guess] : starts) {
    SCOPED_TRACE("warm start from " + name);
    const scratch::Solved warm = point(150.0, &guess);
    EXPECT_EQ(warm.ierr, 0);
    EXPECT_NEAR(amount(model_, warm.y, "NACLPPT"), 1.0, 1e-10);
    expect_balances(warm);
    scratch::expect_same(without_empty_liquid(warm), without_empty_liquid(cold), 1e-10, name);
  }
}

}  // namespace tools_road_warm_solid_inflow_test
