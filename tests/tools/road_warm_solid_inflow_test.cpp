// Warm starts (INIT 1) of points that hold a solid, through EQINIT and EQCALC: the solid of the
// caller's start is no inflow. A start whose solid the solve's fresh start without the aqueous
// phase met again counted it twice: water + n-hexane + NaCl at 150 C, warm-started from the
// 25 C answer (0.3029 mol of halite), came back with IERR 0 and 1.3029 mol of halite for the
// 1 mol of NaCl fed; from the 100 C all-vapour answer (1 mol of halite), 2 mol.
//
// The same feed at 25 C and 1 atm: a brine saturated with halite beside a liquid of n-hexane.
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
// mole fraction of species i in the second liquid, 2M+6 the second liquid's amount.
constexpr int kM = 300;

// Amount of species NAME in one answer (species vector Y), every phase: the first liquid and
// the solids as the species vector gives them, a vapour species' fraction times the vapour
// amount, plus the species' fraction in the second liquid (entry M+5+i) times that liquid's
// amount (entry 2M+6).
double amount(const scratch::Model& m, const std::vector<double>& y, const std::string& name) {
  const int i = m.species(name);
  EXPECT_GT(i, 0) << name;
  if (i <= 0) return std::nan("");
  const double v = y[static_cast<std::size_t>(i - 1)];
  const double second = y[static_cast<std::size_t>(kM + 5 + i - 1)] * y[static_cast<std::size_t>(2 * kM + 6 - 1)];
  return (name.ends_with("VAP") ? v * y[kM + 3 - 1] : v) + second;
}

// The answer with the property blocks of its two liquids cleared (stream vector entries M+1 to
// M+20 of the first liquid's block and of the second liquid's, the fourth), for an answer that
// holds neither: a block's density row then keeps what the last evaluation of the model left
// for an empty phase (41.05 after the cold start's Newton iterations, 0 after a fresh start
// without the aqueous phase; 10.67 for the second liquid after a start that held one), a value
// of no phase.
scratch::Solved without_empty_liquid(scratch::Solved s) {
  EXPECT_EQ(s.stream[kM], 0.0) << "the answer holds no first liquid";
  for (const int block : {0, 3}) {
    const auto first = s.stream.begin() + block * (kM + 20) + kM;
    std::fill(first, first + 20, 0.0);
  }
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
// and 2 mol of vapour. Warm starts from the 25 C answer (brine, hexane liquid and halite) and
// from the 100 C answer (all vapour over 1 mol of halite) with a trace of liquid water put in
// it give the same answer; each took the start's halite on top of the 1 mol fed (1.8154 and
// 2 mol). The 60 C point still ends with IERR 3 (the brine's n-hexane grows with T in this
// model, 0.0078 mol at 25 C and 0.0206 mol at 58 C, and the Newton iteration cycles there).
TEST_F(RoadWarmSolidInflow, WarmStartKeepsTheSolidOfTheStartOutOfTheInflows) {
  const scratch::Solved cold = point(150.0);
  ASSERT_EQ(cold.ierr, 0);
  EXPECT_NEAR(amount(model_, cold.y, "NACLPPT"), 1.0, 1e-10);
  EXPECT_NEAR(cold.y[kM + 3 - 1], 2.0, 1e-10);
  expect_balances(cold);

  std::map<std::string, std::vector<double>> starts;
  const scratch::Solved at25 = point(25.0);
  ASSERT_EQ(at25.ierr, 0);
  ASSERT_NEAR(amount(model_, at25.y, "NACLPPT"), 0.8154442788, 1e-8) << "the 25 C answer holds halite";
  starts["25 C"] = at25.y;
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

// 1 mol each of water, n-hexane and NaCl at 25 C and 1 atm from a cold start: a brine saturated
// with halite, a liquid of n-hexane and 0.815 mol of halite, no vapour (the two liquids' vapour
// pressures sum to about 0.4 atm). Before, the point ended with IERR 3: the two-liquid analysis
// shared the ions out to its second liquid, the split loaded into the solve counted them in the
// hexane liquid's total (2.65 mol for 1 mol of n-hexane) while no variable of that liquid holds
// an ion, and the Newton iteration stalled with the brine bounded down to 2.6e-5 mol. The
// brine's numbers are the model's own: its ions carry no short-range energies with n-hexane, so
// the brine dissolves n-hexane at x = 0.0057 (ln gamma -7.96 against -13.13 in the hexane
// liquid) and halite at 10.25 mol/kg, above the 9.47 mol/kg of the model's brine alone (the
// published solubility is 6.15 mol/kg: the model's ions have no interaction parameters).
TEST_F(RoadWarmSolidInflow, BrineBesideAHexaneLiquidOverHalite) {
  const scratch::Solved s = point(25.0);
  ASSERT_EQ(s.ierr, 0);
  expect_balances(s);
  EXPECT_EQ(s.y[kM + 3 - 1], 0.0) << "no vapour";
  EXPECT_NEAR(amount(model_, s.y, "NACLPPT"), 0.8154442788, 1e-8);
  // The brine: 0.99974 mol of water holding 0.18456 mol of NaCl and 0.00783 mol of n-hexane.
  EXPECT_NEAR(scratch::value("LIQMOL"), 1.3766745886, 1e-8);
  EXPECT_NEAR(scratch::value("H2O"), 0.7261971012, 1e-8);
  EXPECT_NEAR(scratch::value("NAION"), 0.1340590745, 1e-8);
  EXPECT_NEAR(scratch::value("C6H14AQ"), 0.0056847462, 1e-8);
  EXPECT_NEAR(scratch::value("NAION") / (scratch::value("H2O") * 0.0180153), 10.2470, 1e-3) << "mol/kg";
  // The hexane liquid holds water at x = 2.649e-4 and no ion.
  EXPECT_NEAR(scratch::value("TOTO"), 0.9924368563, 1e-8);
  EXPECT_NEAR(scratch::value("XH2OO"), 2.649055e-4, 1e-9);
  EXPECT_NEAR(scratch::value("XH2OO") + scratch::value("XC6H14AQO"), 1.0, 1e-12);
  // Phase equilibrium: equal activities of water and of n-hexane in the two liquids, and the
  // brine saturated with halite (the ion activity product equals K, -4.3823388 on the
  // mole-fraction scale). The activity-coefficient variables are those of the last evaluation
  // before the converged step, so the equalities hold to that step's size only.
  const double water1 = scratch::value("LH2O") + scratch::value("AH2O");
  const double water2 = scratch::value("LXH2OO") + scratch::value("AH2OO");
  EXPECT_NEAR(water1, -0.330634, 1e-6);
  EXPECT_NEAR(water2, water1, 1e-7);
  const double hexane1 = scratch::value("LC6H14AQ") + scratch::value("AC6H14AQ");
  const double hexane2 = scratch::value("LXC6H14AQO") + scratch::value("AC6H14AQO");
  EXPECT_NEAR(hexane1, -13.13025, 1e-5);
  EXPECT_NEAR(hexane2, hexane1, 1e-5);
  EXPECT_NEAR(scratch::value("LNAION") + scratch::value("ANAION") + scratch::value("LCLION") + scratch::value("ACLION"),
              -4.3823388, 1e-6);
}

}  // namespace tools_road_warm_solid_inflow_test
