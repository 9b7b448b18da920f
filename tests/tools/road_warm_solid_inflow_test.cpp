// Warm starts (INIT 1) of points that hold a solid, through EQINIT and EQCALC: the solid of the
// caller's start is no inflow. A start whose solid the solve's fresh start without the aqueous
// phase met again counted it twice: water + n-hexane + NaCl at 150 C, warm-started from the
// 25 C answer (0.3029 mol of halite), came back with IERR 0 and 1.3029 mol of halite for the
// 1 mol of NaCl fed; from the 100 C all-vapour answer (1 mol of halite), 2 mol.
//
// The same feed at 25 C and 60 C: one liquid over halite in this model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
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
// and 2 mol of vapour. Warm starts from the 25 C and 60 C answers (one liquid over 0.3029 and
// 0.2764 mol of halite) and from the 100 C answer (all vapour over 1 mol of halite) with a
// trace of liquid water put in it give the same answer; each took the start's halite on top of
// the 1 mol fed (1.3029, 1.2764 and 2 mol).
TEST_F(RoadWarmSolidInflow, WarmStartKeepsTheSolidOfTheStartOutOfTheInflows) {
  const scratch::Solved cold = point(150.0);
  ASSERT_EQ(cold.ierr, 0);
  EXPECT_NEAR(amount(model_, cold.y, "NACLPPT"), 1.0, 1e-10);
  EXPECT_NEAR(cold.y[kM + 3 - 1], 2.0, 1e-10);
  expect_balances(cold);
  // No first liquid: its property block of the stream vector (entries M+1 to M+20, the density
  // at M+5) and its property variables read 0, as after a fresh start without the aqueous
  // phase (the Newton iterations had left a density of 41.05 mol/L, a pH of 7 and an ionic
  // strength of 0.36 of the empty liquid).
  EXPECT_EQ(cold.stream[kM], 0.0);
  for (int k = kM; k < kM + 20; ++k)
    if (k != kM + 1 && k != kM + 2) EXPECT_EQ(cold.stream[static_cast<std::size_t>(k)], 0.0) << "stream entry " << k + 1;
  EXPECT_NEAR(cold.stream[kM + 1], 150.0, 1e-9);  // the temperature, C
  EXPECT_NEAR(cold.stream[kM + 2], 1.0, 1e-12);   // the pressure, atm
  for (const char* v : {"DENLIQ", "PH", "I"}) EXPECT_EQ(scratch::value(v), 0.0) << v;

  std::map<std::string, std::vector<double>> starts;
  for (const auto& [tc, halite] : {std::pair{25.0, 0.3028558980}, std::pair{60.0, 0.2764188305}}) {
    const scratch::Solved s = point(tc);
    ASSERT_EQ(s.ierr, 0) << tc << " C";
    ASSERT_NEAR(amount(model_, s.y, "NACLPPT"), halite, 1e-8) << tc << " C";
    starts[std::to_string(static_cast<int>(tc)) + " C"] = s.y;
  }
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
    for (const char* v : {"DENLIQ", "PH", "I"}) EXPECT_EQ(scratch::value(v), 0.0) << v;
    scratch::expect_same(warm, cold, 1e-10, name);
  }
}

// 1 mol each of water, n-hexane and NaCl at 25 C and 60 C, 1 atm, from a cold start: in this
// model one liquid over halite, no vapour. Its ions carry no short-range energies with n-hexane,
// so the salt mixes water and n-hexane (in nature a brine and a hexane liquid part). The model
// lists only water and n-hexane in its second liquid; the two-liquid analysis and the
// Gibbs-energy test both put about half the salt into their second liquid, and the split loaded
// into the solve counted it in the hexane liquid's amount with no variable to hold it: the
// point ended with IERR 3 at every retry. Their splits are now no second liquid. The liquid is
// stable: n-hexane's activity in it is below that of the model's own hexane liquid at the same
// T (ln a -13.980 against -13.130 at 25 C, -12.858 against -11.970 at 60 C) and water's below
// that of pure water, so neither a hexane liquid nor an ion-free water liquid can form beside
// it. (The brine beside a hexane liquid, which the solve also reaches at 25 C when the ions
// are kept out of the second liquid, lies 0.705 RT above it: ln a of water -0.3306, of
// n-hexane -13.1303 there.)
TEST_F(RoadWarmSolidInflow, SaltMixesWaterAndHexaneIntoOneLiquidOverHalite) {
  struct Case {
    double tc, halite, liquid, ln_a_hexane, ln_a_water, ln_a_hexane_liquid;
  };
  for (const Case c : {Case{25.0, 0.3028558980, 3.3942882144, -13.979953, -0.186276, -13.130032},
                       Case{60.0, 0.2764188305, 3.4471623490, -12.858374, -0.229757, -11.969623}}) {
    SCOPED_TRACE(c.tc);
    const scratch::Solved s = point(c.tc);
    ASSERT_EQ(s.ierr, 0);
    expect_balances(s);
    EXPECT_EQ(s.y[kM + 3 - 1], 0.0) << "no vapour";
    EXPECT_EQ(scratch::value("TOTO"), 0.0) << "no second liquid";
    EXPECT_NEAR(amount(model_, s.y, "NACLPPT"), c.halite, 1e-8);
    EXPECT_NEAR(scratch::value("LIQMOL"), c.liquid, 1e-7);
    const double hexane = scratch::value("LC6H14AQ") + scratch::value("AC6H14AQ");
    EXPECT_NEAR(hexane, c.ln_a_hexane, 1e-5);
    EXPECT_NEAR(scratch::value("LH2O") + scratch::value("AH2O"), c.ln_a_water, 1e-5);
    // Halite saturates the liquid: the ion activity product is K (mole-fraction scale).
    EXPECT_NEAR(scratch::value("LNAION") + scratch::value("ANAION") + scratch::value("LCLION") + scratch::value("ACLION"),
                scratch::value("KNACLPPT"), 1e-6);
    // The model's hexane liquid (1 mol of n-hexane alone, a liquid at 1 atm at both T).
    const scratch::Solved own = scratch::eqcalc(model_.feed({{"C6H14IN", 1.0}}), {.func = 1, .tc = c.tc, .p = 1.0});
    ASSERT_EQ(own.ierr, 0);
    ASSERT_EQ(own.y[kM + 3 - 1], 0.0) << "the hexane liquid has no vapour";
    const double own_hexane = scratch::value("LC6H14AQ") + scratch::value("AC6H14AQ");
    EXPECT_NEAR(own_hexane, c.ln_a_hexane_liquid, 1e-5);
    EXPECT_LT(hexane, own_hexane - 0.5);
  }
}

}  // namespace tools_road_warm_solid_inflow_test
