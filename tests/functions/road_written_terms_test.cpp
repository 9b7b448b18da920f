// Built-in function terms of a written model reached through the engine's entry points: the
// model is written into the test's scratch directory, loaded by EQINIT and solved by EQCALC
// (function 1: 25 C, 1 atm). The model: water with its ions, sodium chloride and a neutral
// solute AAQ on a material of its own, ideal activity sums, the water constant as a plain number.
//
// - Function 2 (the pair interaction coefficient of the built-in ion-interaction form) over one
//   pair, the neutral AAQ with the ion NAION: its charge product is 0, so the coefficient is
//   B + C I + D I^2 alone. The model's "BROM" holds it, and the per-ion row of NAION carries it
//   into the ion's activity through function 15: 2.302585 x coefficient x a x m(AAQ).
// - A last term of the term table that gives fewer arguments than its function reads: function
//   5 (T, 5) without the reaction index keeps the index that the K define before it left, and
//   gives that reaction's K.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/species_lookup.hpp"

namespace functions_road_written_terms_test {

using species_lookup::species_number;
using tools::Arg;
using tools::Term;
using tools::TermKind;

constexpr double kWater = 55.508250191225926;

tools::ChemModel water_nacl_solute() {
  constexpr int kH = 1, kO = 8, kNa = 11, kCl = 17, kA = 101;
  tools::ChemModel m;
  m.name = "written-terms";
  m.title = "WATER, SODIUM CHLORIDE AND A NEUTRAL SOLUTE";
  m.species = {
      {"H2O", 0, {{kH, 2.0}, {kO, 1.0}}}, {"HION", 1, {{kH, 1.0}}},  {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}},
      {"NAION", 1, {{kNa, 1.0}}},         {"CLION", -1, {{kCl, 1.0}}}, {"AAQ", 0, {{kA, 1.0}}},
  };
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}}, {"NACLIN", {{kNa, 1.0}, {kCl, 1.0}}}, {"AIN", {{kA, 1.0}}}};
  m.elements = {{kH, "H", 1.00794}, {kO, "O", 15.9994}, {kNa, "NA", 22.98977}, {kCl, "CL", 35.453}, {kA, "A", 100.0}};
  m.vapour = tools::VapourOption::None;
  m.reactions = {{"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, {-13.995, 0, 0, 0, 0, 0, 0}, tools::KSource::Fitted}};
  return m;
}

// A new variable with its define NAME = TERM, inserted before equation BEFORE (at the end when
// BEFORE is the number of equations); returns the variable's number.
int define(tools::GeneratedSystem& g, const std::string& name, Term term, std::vector<int> reads, std::size_t before) {
  g.variables.push_back(name);
  g.state.push_back(2);
  const int v = static_cast<int>(g.variables.size());
  reads.insert(reads.begin(), v);
  g.equations.insert(g.equations.begin() + static_cast<std::ptrdiff_t>(before),
                     {tools::EquationType::Define, name, {Term{TermKind::Variable, 1, static_cast<double>(v), {}, {}}, term}, reads});
  return v;
}

// Writes the model with the pair (AAQ, NAION) of coefficients B, C, D in the per-ion row of
// NAION (factor 1), "ZP1" = 0 its charge product and "BROM" = function 2 (T, ZP1, I, 1) before
// the activities; with SHORT_LAST, "KLAST" = function 5 (T, 5) ends the term table.
void write(double b, double c, double d, bool short_last) {
  tools::ChemModel m = water_nacl_solute();
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  const int T = g.variable("T");
  std::size_t first_activity = 0;
  while (first_activity < g.equations.size() && g.equations[first_activity].label.rfind("activity of ", 0) != 0)
    ++first_activity;
  ASSERT_LT(first_activity, g.equations.size());
  const int zp = define(g, "ZP1", Term{TermKind::Constant, 1, 0.0, {}, {}}, {}, first_activity);
  define(g, "BROM",
         Term{TermKind::Function, 1, 2.0, {Arg{2, static_cast<double>(T)}, Arg{2, static_cast<double>(zp)}, Arg{1, 0.0}, Arg{1, 1.0}}, {}},
         {T, zp}, first_activity + 1);
  if (short_last)
    define(g, "KLAST", Term{TermKind::Function, 1, 5.0, {Arg{2, static_cast<double>(T)}, Arg{1, 5.0}}, {}}, {T},
           g.equations.size());
  spec.equations = tools::serialise(g);
  const int na = species_number(spec, "NAION"), a = species_number(spec, "AAQ");
  ASSERT_GT(na, 0);
  ASSERT_GT(a, 0);
  tools::NsEntry pair;
  pair.i1 = a;
  pair.i2 = na;
  pair.value = 1.0;
  // Constant in temperature: the first coefficient of each parameter's quadratic form.
  pair.table[0] = b;
  pair.table[1] = c;
  pair.table[2] = d;
  spec.ns.push_back(pair);
  spec.cserow = {na};
  spec.cse.start = {1, 2};
  spec.cse.ix1 = {1};
  spec.cse.ix2 = {a};
  spec.cse.a = {1.0};
  std::ofstream(m.name + ".dbs") << tools::write_model(spec).text();
}

// 2 mol of sodium chloride and 0.5 mol of AAQ in 1 kg of water.
void solve() {
  const scratch::Model model = scratch::Dir::load("written-terms");
  ASSERT_GT(model.nu, 0);
  const scratch::Solved r =
      scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", 2.0}, {"AIN", 0.5}}), {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(r.ierr, 0);
}

TEST(RoadWrittenTerms, APairWithoutChargeProductGivesItsConcentrationTermsToTheIon) {
  scratch::Dir dir;
  write(0.05, 0.01, 0.002, false);
  solve();
  // I = 2 (the water's own ions add about 1e-7): 0.05 + 0.01 x 2 + 0.002 x 4.
  EXPECT_NEAR(scratch::value("BROM"), 0.078, 1e-8);
  EXPECT_NEAR(scratch::value("I"), 2.0, 1e-6);
  // The ion's activity variable carries 2.302585 x 0.078 x 1 x 0.5; the chloride ion, in no
  // per-ion row, carries nothing: the difference is the term.
  EXPECT_NEAR(scratch::value("ANAION") - scratch::value("ACLION"), 0.089800815, 1e-8);
}

TEST(RoadWrittenTerms, ALastTermWithFewerArgumentsKeepsTheSlotsItDoesNotGive) {
  scratch::Dir dir;
  write(0.05, 0.01, 0.002, true);
  solve();
  // The K define of KH2O, function 5 (T, 5, 1), comes just before: KLAST reads reaction 1, the
  // water constant 10^-13.995 on the mole-fraction scale of both ions:
  // -13.995 ln 10 - 2 x 4.016531661798922.
  EXPECT_NEAR(scratch::value("KLAST"), -40.257741, 1e-5);
  EXPECT_EQ(scratch::value("KLAST"), scratch::value("KH2O"));
}

}  // namespace functions_road_written_terms_test
