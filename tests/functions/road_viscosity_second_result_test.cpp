// The second viscosity result of built-in function 20 (code 50) reached from model files: it is
// what the last viscosity call of the engine left, and a fresh engine starts without one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace functions_road_viscosity_second_result_test {

constexpr double kWater = 55.508250191225926;

// Writes NAME.dbs: the ideal water and sodium chloride model with one definition per code of
// CODES, "F20C" + the code = function 20 with that code, in that order.
void write_model(const std::string& name, const std::vector<int>& codes) {
  tools::ChemModel m = tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  using tools::Arg;
  using tools::Term;
  using tools::TermKind;
  for (const int code : codes) {
    const std::string var = "F20C" + std::to_string(code);
    g.variables.push_back(var);
    g.state.push_back(2);
    const int v = static_cast<int>(g.variables.size());
    g.equations.push_back({tools::EquationType::Define,
                           var,
                           {Term{TermKind::Variable, 1, static_cast<double>(v), {}, {}},
                            Term{TermKind::Function, 1, 20.0, {Arg{1, static_cast<double>(code)}}, {}}},
                           {v}});
  }
  spec.equations = tools::serialise(g);
  std::ofstream(name + ".dbs") << tools::write_model(spec).text();
}

void solve(const std::string& name) {
  const scratch::Model model = scratch::Dir::load(name);
  ASSERT_GT(model.nu, 0) << name;
  scratch::Call call;
  call.func = 1;
  ASSERT_EQ(scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", 2.0}}), call).ierr, 0) << name;
}

TEST(RoadViscositySecondResult, CodeFiftyReadsTheLastViscosityCallAndAFreshEngineHasNone) {
  {
    scratch::Dir dir;
    write_model("nacl-viscosity", {49, 50});
    solve("nacl-viscosity");
    EXPECT_GT(scratch::value("F20C49"), 0.0);
    EXPECT_GT(scratch::value("F20C50"), 0.0) << "the viscosity call leaves its second result";
  }
  // A new engine (the scratch directory leaves a fresh state) with a model that asks for the
  // second result without a viscosity call: nothing of the earlier engine shows.
  scratch::Dir dir;
  write_model("nacl-second-only", {50});
  solve("nacl-second-only");
  EXPECT_EQ(scratch::value("F20C50"), 0.0);
}

}  // namespace functions_road_viscosity_second_result_test
