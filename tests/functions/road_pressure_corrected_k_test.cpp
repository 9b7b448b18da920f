// The pressure corrections of the equilibrium constants (built-in function 5, codes 8 and 12) on
// a solved point, reached as a model reaches them: the water and sodium chloride model with the
// Pitzer option, written with four extra definitions that call function 5 for the water-vapour
// and the water-dissociation reaction, loaded through EQINIT and solved through EQCALC.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/species_lookup.hpp"

namespace functions_road_pressure_corrected_k_test {

constexpr double kWater = 55.508250191225926;

using species_lookup::reaction_number;

// The model with "KV8", "KW8", "KV12", "KW12" (function 5 with code 8 or 12 for KH2OVAP or KH2O)
// and "KV5", "KW5" (the same reactions' K without correction, code 5).
void write_model(const std::string& name) {
  tools::ChemModel m = tools::water_nacl_pitzer(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  const int vap = reaction_number(spec, "KH2OVAP"), kw = reaction_number(spec, "KH2O");
  ASSERT_GT(vap, 0);
  ASSERT_GT(kw, 0);
  const int T = g.variable("T");
  using tools::Arg;
  using tools::Term;
  using tools::TermKind;
  auto define = [&g, T](const std::string& var, int code, int reaction) {
    g.variables.push_back(var);
    g.state.push_back(2);
    const int v = static_cast<int>(g.variables.size());
    const Term f{TermKind::Function, 1, 5.0,
                 {Arg{2, static_cast<double>(T)}, Arg{1, static_cast<double>(code)}, Arg{1, static_cast<double>(reaction)}},
                 {}};
    g.equations.push_back({tools::EquationType::Define, var, {Term{TermKind::Variable, 1, static_cast<double>(v), {}, {}}, f}, {v, T}});
  };
  define("KV8", 8, vap);
  define("KW8", 8, kw);
  define("KV12", 12, vap);
  define("KW12", 12, kw);
  define("KV5", 5, vap);
  define("KW5", 5, kw);
  spec.equations = tools::serialise(g);
  std::ofstream(name + ".dbs") << tools::write_model(spec).text();
}

// One molal sodium chloride at 25 C and the pressure P (atm).
void solve(const scratch::Model& model, double P) {
  scratch::Call call;
  call.func = 1;
  call.tc = 25.0;
  call.p = P;
  const scratch::Solved r = scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}}), call);
  ASSERT_EQ(r.ierr, 0) << "at " << P << " atm";
}

TEST(RoadPressureCorrectedK, CodesEightAndTwelveCorrectOnlyTheReactionsTheyKnow) {
  scratch::Dir dir;
  write_model("nacl-pressure-k");
  const scratch::Model model = scratch::Dir::load("nacl-pressure-k");
  ASSERT_GT(model.nu, 0);
  // Each row: the variable, the pressure (atm), and either the published value of the corrected
  // ln K or, where the reaction has no correction of that kind (or no pressure to correct for),
  // the uncorrected ln K of the same reaction.
  struct Row {
    const char* var;
    double P;
    double value;          // the corrected ln K; NaN: equal to `same_as`
    const char* same_as;
  };
  const double same = std::nan("");
  const std::vector<Row> rows = {
      {"KV8", 100.0, 3.3910, nullptr},    // the water-vapour reaction: the molar volume of water
      {"KW12", 100.0, -40.0781, nullptr},  // the dissociation of water: its reaction volume
      {"KW8", 100.0, same, "KW5"},         // no vapour reaction
      {"KV12", 100.0, same, "KV5"},        // no named reaction
      {"KW12", 1.0, same, "KW5"},          // 1 atm: nothing to correct
  };
  for (const Row& r : rows) {
    solve(model, r.P);
    const double v = scratch::value(r.var);
    if (r.same_as == nullptr) {
      EXPECT_NEAR(v, r.value, 5e-4) << r.var << " at " << r.P << " atm";
      // The correction is a real one: the uncorrected constant differs by more than the tolerance.
      EXPECT_GT(std::fabs(v - scratch::value(r.var[1] == 'V' ? "KV5" : "KW5")), 0.05) << r.var;
    } else {
      EXPECT_DOUBLE_EQ(v, scratch::value(r.same_as)) << r.var << " at " << r.P << " atm";
    }
  }
}

}  // namespace functions_road_pressure_corrected_k_test
