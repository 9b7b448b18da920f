// The species-pair term of the extended Debye-Hueckel water activity (built-in function 5, code
// 26) reached from a model file: the water and sodium chloride model written with one entry of
// the correlation table for the sodium-chloride pair, and a definition that calls function 5
// with code 26; loaded through EQINIT and solved through EQCALC.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>

#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/species_lookup.hpp"

namespace thermo_road_water_activity_pair_term_test {

constexpr double kWater = 55.508250191225926;

using species_lookup::species_number;

// Writes NAME.dbs: the ideal water and sodium chloride model with "AWDH" = function 5 code 26,
// and one correlation-table entry of kind KIND with the value B for the pair NAION, CLION
// (none when KIND is 0).
void write_model(const std::string& name, double kind, double b) {
  tools::ChemModel m = tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  const int T = g.variable("T");
  using tools::Arg;
  using tools::Term;
  using tools::TermKind;
  // The model quantities the water activity reads besides the species: its two excess sums
  // (none here) and the liquid sum.
  for (const auto& [var, value] : {std::pair<const char*, double>{"SSE8", 0.0}, {"LIQSUM", 1.0}, {"SSE9", 0.0}}) {
    g.variables.push_back(var);
    g.state.push_back(2);
    const int c = static_cast<int>(g.variables.size());
    g.equations.push_back({tools::EquationType::Define,
                           var,
                           {Term{TermKind::Variable, 1, static_cast<double>(c), {}, {}}, Term{TermKind::Constant, 1, value, {}, {}}},
                           {c}});
  }
  g.variables.push_back("AWDH");
  g.state.push_back(2);
  const int v = static_cast<int>(g.variables.size());
  g.equations.push_back(
      {tools::EquationType::Define,
       "water activity",
       {Term{TermKind::Variable, 1, static_cast<double>(v), {}, {}},
        Term{TermKind::Function, 1, 5.0, {Arg{2, static_cast<double>(T)}, Arg{1, 26.0}, Arg{1, 0.0}}, {}}},
       {v, T}});
  spec.equations = tools::serialise(g);
  if (kind != 0.0) {
    const int na = species_number(spec, "NAION"), cl = species_number(spec, "CLION");
    ASSERT_GT(na, 0);
    ASSERT_GT(cl, 0);
    std::array<double, 16> row{};
    row[0] = kind;
    row[2] = b;
    spec.tpcorr.push_back(row);
    spec.tpckey.push_back({na, cl});
  }
  std::ofstream(name + ".dbs") << tools::write_model(spec).text();
}

struct Point {
  double aw = 0.0, na = 0.0, cl = 0.0, h2o = 0.0;
};

// Two molal sodium chloride at 25 C and 1 atm in the model NAME.
Point solve(const std::string& name) {
  const scratch::Model model = scratch::Dir::load(name);
  EXPECT_GT(model.nu, 0) << name;
  scratch::Call call;
  call.func = 1;
  const scratch::Solved r = scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", 2.0}}), call);
  EXPECT_EQ(r.ierr, 0) << name;
  return {scratch::value("AWDH"), scratch::value("NAION"), scratch::value("CLION"), scratch::value("H2O")};
}

TEST(RoadWaterActivityPairTerm, ThePairEntryOfTheModelEntersTheWaterActivity) {
  scratch::Dir dir;
  write_model("nacl-no-pair", 0.0, 0.0);
  const Point base = solve("nacl-no-pair");
  // Kinds 5 and 6 are the pair terms; a kind-7 entry is another correlation and adds nothing.
  struct Row {
    double kind, b;
    bool counts;
  };
  for (const Row& row : {Row{5.0, 0.3, true}, Row{6.0, -0.2, true}, Row{7.0, 0.3, false}}) {
    const std::string name = "nacl-pair-" + std::to_string(static_cast<int>(row.kind));
    write_model(name, row.kind, row.b);
    const Point p = solve(name);
    // The pair entry does not change the solved state, only the water activity.
    EXPECT_NEAR(p.na, base.na, 1e-12 * base.na) << name;
    EXPECT_NEAR(p.h2o, base.h2o, 1e-12) << name;
    // Each ion of the pair sees the other one: Sb = b m(other), and its term loses m Sb / 2;
    // the two halves make b m(Na) m(Cl), on the scale 2.303 / 55.508.
    const double f = kWater / p.h2o;
    const double expected = row.counts ? -2.303 * row.b * (p.na * f) * (p.cl * f) / kWater : 0.0;
    EXPECT_NEAR(p.aw - base.aw, expected, 1e-9 + 1e-6 * std::fabs(expected)) << name;
    if (row.counts) EXPECT_GT(std::fabs(expected), 1e-3) << name;
  }
}

}  // namespace thermo_road_water_activity_pair_term_test
