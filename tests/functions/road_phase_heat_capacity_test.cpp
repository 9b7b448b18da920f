// The heat capacity of the solids through the engine's entry points: a generated model with
// the heat-capacity variables, loaded through EQINIT, the heat capacity requested through
// PROPCAL and the point solved through EQCALC; the heat-capacity step takes the enthalpy slope
// of the solids from the central property function.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "modelfile/fixture.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace functions_road_phase_heat_capacity_test {

constexpr double kWater = 55.508250191225926;
constexpr int S = scratch::kMax;

class RoadPhaseHeatCapacity : public ::testing::Test {
 protected:
  // Writes the model SPEC as NAME.dbs into the scratch directory and loads it through EQINIT.
  void load(const tools::ModelSpec& spec, const std::string& name) {
    fixture::allocate_model_storage();
    const std::string text = tools::write_model(spec).text();
    data::fresh_state();
    fixture::allocate_engine_storage();
    std::ofstream(dir_.path() / (name + ".dbs"), std::ios::binary) << text;
    model_ = scratch::Dir::load(name);
    ASSERT_GT(model_.nu, 0) << name;
  }
  // Function 1 at TC (C) and 1 atm with the feed AMOUNTS, every solid allowed; the error code.
  int solve(double tc, const std::map<std::string, double>& amounts) {
    std::vector<double> fin = model_.feed(amounts);
    std::vector<double> stream(elec::kStreamLen, 0.0), y(elec::kSpecVecLen, 0.0), act(S), scale(S), g(S);
    std::vector<int> isol(S, 0);
    double s1 = 0.0, s2 = 0.0;
    int ierr = -1;
    elec::EQCALC(1, 0, tc, 1.0, {fin.data(), S}, s1, s2, 0.0, {isol.data(), S}, {stream.data(), elec::kStreamLen},
                 {y.data(), elec::kSpecVecLen}, {act.data(), S}, {scale.data(), S}, {g.data(), S}, ierr);
    return ierr;
  }

  scratch::Dir dir_;
  scratch::Model model_;
};

TEST_F(RoadPhaseHeatCapacity, HaliteTakesItsHeatCapacityFromItsSolidRow) {
  // Water, sodium chloride and halite with the ideal activity option and the heat-capacity
  // variables; the solid's row carries the Maier-Kelley heat capacity of halite.
  const tools::PublishedData d = tools::load_published(std::string(ELEC_SOURCE_DIR) + "/data/published");
  tools::ChemModel m = tools::water_nacl_halite(d);
  m.name = "halite-cp";
  m.activity = tools::ActivityOption::Ideal;
  m.pitzer.clear();
  m.pitzer_mixing.clear();
  m.heat_capacity = true;
  tools::ModelSpec spec = tools::build_model(m);
  ASSERT_EQ(spec.solids.size(), 1u);
  const auto& h = d.solids.at("Halite");  // Gf, Hf, S, V, a, b, c, Tmax
  spec.solids[0].par = {0.0, h[4], h[5], h[6], 0.0, 0.0};
  load(spec, m.name);
  // The caller asks for the heat capacity (property 4) with the point.
  const int heat_capacity = 4;
  int rows = 0;
  elec::PROPCAL(1, &heat_capacity, rows);
  // 10 mol NaCl per kg of water lies above halite's saturation under ideal activities.
  ASSERT_EQ(solve(25.0, {{"H2OIN", kWater}, {"NACLIN", 10.0}}), 0);
  ASSERT_GT(scratch::value("NACLPPT"), 0.1);
  // Cp = a + b T per gram of NaCl (58.443 g/mol), T the middle of the 0.1 K slope.
  const double T = 298.15 + 0.05;
  const double expected = (h[4] + h[5] * T + h[6] / (T * T)) / 58.443;
  EXPECT_NEAR(data::CENGIN.CPRES(4), expected, 1e-3 * expected);
  // The system's heat capacity weighs it in with the liquid's.
  EXPECT_GT(scratch::value("CP"), 0.0);
}

TEST_F(RoadPhaseHeatCapacity, FunctionTwentyCodeFiftyFourGivesTheSolvedPointsHeatCapacity) {
  // Water and sodium chloride with the heat-capacity variables and one more definition,
  // "CPSTORED" = function 20 with code 54: the heat capacity of the converged state.
  const tools::PublishedData d = tools::load_published(std::string(ELEC_SOURCE_DIR) + "/data/published");
  tools::ChemModel m = tools::water_nacl_ideal(d);
  m.name = "nacl-cp-code54";
  m.heat_capacity = true;
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  g.variables.push_back("CPSTORED");
  g.state.push_back(2);
  const int v = static_cast<int>(g.variables.size());
  using tools::Arg;
  using tools::Term;
  using tools::TermKind;
  g.equations.push_back({tools::EquationType::Define,
                         "stored heat capacity",
                         {Term{TermKind::Variable, 1, static_cast<double>(v), {}, {}},
                          Term{TermKind::Function, 1, 20.0, {Arg{1, 54.0}}, {}}},
                         {v}});
  spec.equations = tools::serialise(g);
  load(spec, m.name);
  const int heat_capacity = 4;
  int rows = 0;
  elec::PROPCAL(1, &heat_capacity, rows);
  // Two points: the second must not report the first one's heat capacity.
  for (const double molal : {1.0, 4.0}) {
    ASSERT_EQ(solve(25.0, {{"H2OIN", kWater}, {"NACLIN", molal}}), 0) << molal;
    const double cp = scratch::value("CP");
    ASSERT_GT(cp, 0.0) << molal;
    EXPECT_DOUBLE_EQ(scratch::value("CPSTORED"), cp) << molal << " mol/kg";
  }
}

TEST_F(RoadPhaseHeatCapacity, DefinitionsReadingTheHeatCapacitySeeThePointsValue) {
  // A definition "CPCOPY" = "CP": the residual evaluation that closes the heat-capacity step
  // must already see the computed heat capacity, not the zero the step starts from.
  const tools::PublishedData d = tools::load_published(std::string(ELEC_SOURCE_DIR) + "/data/published");
  tools::ChemModel m = tools::water_nacl_ideal(d);
  m.name = "nacl-cp-copy";
  m.heat_capacity = true;
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  const int cp = g.variable("CP");
  ASSERT_GT(cp, 0);
  g.variables.push_back("CPCOPY");
  g.state.push_back(2);
  const int v = static_cast<int>(g.variables.size());
  using tools::Term;
  using tools::TermKind;
  g.equations.push_back({tools::EquationType::Define,
                         "copy of the heat capacity",
                         {Term{TermKind::Variable, 1, static_cast<double>(v), {}, {}},
                          Term{TermKind::Variable, 1, static_cast<double>(cp), {}, {}}},
                         {v, cp}});
  spec.equations = tools::serialise(g);
  load(spec, m.name);
  const int heat_capacity = 4;
  int rows = 0;
  elec::PROPCAL(1, &heat_capacity, rows);
  ASSERT_EQ(solve(25.0, {{"H2OIN", kWater}, {"NACLIN", 2.0}}), 0);
  ASSERT_GT(scratch::value("CP"), 0.0);
  EXPECT_DOUBLE_EQ(scratch::value("CPCOPY"), scratch::value("CP"));
}

}  // namespace functions_road_phase_heat_capacity_test
