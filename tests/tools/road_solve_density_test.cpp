// The liquid density of a solve is the density of its converged state: on every shipped
// electrolyte model the model's "DENLIQ" after a point of function 1 equals the property
// calculator's liquid density (EQPROP 6) at the species vector handed back, and the liquid
// volume "VOLLIQ" is the liquid's moles over it. The definition pass clears the defined variables
// and evaluates them in list order; with "I" defined after the density, every density of a
// solve read I = 0 and came out at zero ionic strength (56.2253 against 56.1688 mol/L for 1 mol
// of NaCl per 55.508 mol of water at 25 C, 1.75 % high for 5 mol at 90 C beside halite). A
// model file that still defines the density before "I" (as the shipped files did) gets the
// same density. Published: 1 mol/kg NaCl at 25 C is 1.0363 g/cm3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace tools_road_solve_density_test {

constexpr double kWater = 55.508;

// The liquid density (mol/L) and mass density (g/L) that EQPROP 6 gives for the first liquid
// of the species vector Y at TC (C) and P (atm).
std::pair<double, double> eqprop_density(const std::vector<double>& y, double tc, double p) {
  std::vector<double> prop(elec::kSpecVecLen, 0.0);
  int n = 2, ierr = -1;
  elec::EQPROP(6, tc, p, y.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 0);
  return {prop[0], prop[1]};
}

struct Row {
  const char* model;
  double tc;
  std::map<std::string, double> salt;
  double density;  // mol/L at the converged state
};

// The four electrolyte models; the densities are those of the converged states (with the ions'
// volumetric pair terms, which the files shipped before lacked: 56.1688, 57.0542, 60.4980,
// 56.1529 and 57.4157 mol/L then).
const Row kRows[] = {
    {"h2o-nacl", 25.0, {{"NACLIN", 1.0}}, 56.1926},
    {"h2o-nacl-pitzer", 60.0, {{"NACLIN", 3.0}}, 56.7738},
    {"h2o-nacl-pitzer", 25.0, {{"NACLIN", 6.0}}, 59.5694},
    {"h2o-kcl-nacl-pitzer", 25.0, {{"KCLIN", 2.0}}, 56.0007},
    {"h2o-nacl-halite", 90.0, {{"NACLIN", 5.0}}, 56.7846},
};

// Solves the row's point on the model loaded last and checks the density against EQPROP 6.
void check_row(const scratch::Model& m, const Row& r) {
  std::map<std::string, double> feed = r.salt;
  feed["H2OIN"] = kWater;
  const scratch::Solved s = scratch::eqcalc(m.feed(feed), {.func = 1, .tc = r.tc, .p = 1.0});
  ASSERT_EQ(s.ierr, 0);
  const double den = scratch::value("DENLIQ");
  const double at_state = eqprop_density(s.y, r.tc, 1.0).first;
  EXPECT_NEAR(den / at_state, 1.0, 1e-9) << den << " against " << at_state;
  EXPECT_NEAR(den, r.density, 1e-4);
  EXPECT_NEAR(scratch::value("VOLLIQ") / (scratch::value("LIQMOL") / at_state), 1.0, 1e-9);
}

class RoadSolveDensity : public ::testing::TestWithParam<Row> {};

TEST_P(RoadSolveDensity, DensityOfTheSolveIsThatOfItsState) {
  const Row& r = GetParam();
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped(r.model);
  ASSERT_GT(m.nu, 0);
  check_row(m, r);
}

INSTANTIATE_TEST_SUITE_P(Shipped, RoadSolveDensity, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& p) {
                           std::string n = p.param.model;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n + "_" + std::to_string(static_cast<int>(p.param.tc)) + "C_" +
                                  std::to_string(p.index);
                         });

// 1 mol/kg of NaCl at 25 C and 1 atm on the Pitzer model: 1.0363 g/cm3 published (within 0.1 %).
TEST(RoadSolveDensityPublished, SodiumChlorideOneMolalAtTwentyFiveCelsius) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", 55.508250191225926}, {"NACLIN", 1.0}}), {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(s.ierr, 0);
  const auto [molar, mass] = eqprop_density(s.y, 25.0, 1.0);
  EXPECT_NEAR(scratch::value("DENLIQ") / molar, 1.0, 1e-9);
  EXPECT_NEAR(mass / 1000.0, 1.03595, 1e-4);
  EXPECT_NEAR(mass / 1000.0 / 1.0363, 1.0, 1e-3);
}

// A model file written with the density defined before the ionic strength (the order of the
// files shipped before): its solve has the density of its converged state as well.
TEST(RoadSolveDensityOldOrder, DensityDefinedBeforeTheIonicStrength) {
  for (const Row& r : {kRows[1], kRows[4]}) {
    SCOPED_TRACE(std::string(r.model) + " at " + std::to_string(r.tc) + " C");
    tools::ChemModel chem;
    for (const tools::ChemModel& c : tools::shipped_models(shipped::published()))
      if (c.name == r.model) chem = c;
    ASSERT_EQ(chem.name, r.model);
    tools::ModelSpec spec = tools::build_model(chem);
    tools::GeneratedSystem g = tools::generate(chem);
    auto at = [&](const std::string& label) {
      return std::find_if(g.equations.begin(), g.equations.end(),
                          [&](const tools::Equation& e) { return e.label == label; });
    };
    // "I" moved to stand right after the last material balance.
    auto ionic = at("ionic strength");
    ASSERT_NE(ionic, g.equations.end());
    const tools::Equation moved = *ionic;
    g.equations.erase(ionic);
    auto last = std::find_if(g.equations.rbegin(), g.equations.rend(),
                             [](const tools::Equation& e) { return e.label.starts_with("balance of "); });
    ASSERT_NE(last, g.equations.rend());
    g.equations.insert(last.base(), moved);
    ASSERT_LT(at("liquid density"), at("ionic strength"));
    spec.equations = tools::serialise(g);
    scratch::Dir dir;
    {
      std::ofstream out(dir.path() / (std::string(r.model) + ".dbs"), std::ios::binary);
      out << tools::write_model(spec).text();
    }
    const scratch::Model m = scratch::Dir::load(r.model);
    ASSERT_GT(m.nu, 0);
    check_row(m, r);
  }
}

}  // namespace tools_road_solve_density_test
