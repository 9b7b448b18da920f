// Evaluations left out where the layout shows that nothing reads their results (under the
// `temperature_step_skip` switch): the residual evaluation's first temperature derivative and
// its first evaluation of the liquid enthalpy definition, which its last step evaluates again,
// the enthalpy definition at the numerical derivatives' species steps, and the temperature
// derivative's refresh of the equilibrium constants at its stepped temperature. Models in which an
// equation does read them keep them. Each
// model is the water and sodium chloride model with the Pitzer option and the heat-capacity
// variables (so the residual evaluation takes the temperature derivative of the activity
// coefficients), written with one more definition that reads what the left-out work would
// give; its structure list names only its own variable, so the reading is seen from its terms.
// Loaded through EQINIT and solved through EQCALC with the skips allowed and with them off,
// every variable has the same value, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "solver/temperature_step.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_unread_evaluations_test {

constexpr double kWater = 55.508250191225926;

using tools::Arg;
using tools::Term;
using tools::TermKind;

// A definition "X" = <term>, the term built from the model's variable numbers.
struct Reader {
  const char* what;
  Term (*term)(const tools::GeneratedSystem& g);
};

const std::vector<Reader> kReaders = {
    // The excess enthalpy of function 20 (code 48) reads the derivative's aqueous sum itself.
    {"the derivative's sum", [](const tools::GeneratedSystem&) { return Term{TermKind::Function, 1, 20.0, {Arg{1, 48.0}}, {}}; }},
    // The liquid enthalpy, which the block pass forms from the sum, by a variable term,
    {"the liquid enthalpy by a variable term",
     [](const tools::GeneratedSystem& g) { return Term{TermKind::Variable, 1, static_cast<double>(g.variable("ENTHAL")), {}, {}}; }},
    // by a text term,
    {"the liquid enthalpy by a text term", [](const tools::GeneratedSystem&) { return Term{TermKind::Text, 1, 0.0, {}, "ENTHAL*2."}; }},
    // and through the setup pointer function 20's code 31 sums.
    {"the liquid enthalpy by pointer", [](const tools::GeneratedSystem&) { return Term{TermKind::Function, 1, 20.0, {Arg{1, 31.0}}, {}}; }},
};

// Writes the model; gives its variable names.
std::vector<std::string> write_model(const std::string& name, const Reader& r) {
  tools::ChemModel m = tools::water_nacl_pitzer(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  const Term t = r.term(g);
  g.variables.push_back("X");
  g.state.push_back(2);
  const int x = static_cast<int>(g.variables.size());
  // The enthalpy balance takes X as a third part, so that the heat capacity (the temperature
  // derivative of the residuals at the solution) reads it.
  bool balance = false;
  for (tools::Equation& e : g.equations)
    if (e.type == tools::EquationType::Algebraic && e.label == "enthalpy") {
      e.terms.push_back(Term{TermKind::Variable, 1, static_cast<double>(x), {}, {}});
      e.variables.push_back(x);
      balance = true;
    }
  EXPECT_TRUE(balance);
  // Before the last equation: a text term may not end the term table.
  g.equations.insert(g.equations.end() - 1,
                     {tools::EquationType::Define, "X", {Term{TermKind::Variable, 1, static_cast<double>(x), {}, {}}, t}, {x}});
  spec.equations = tools::serialise(g);
  std::ofstream(name + ".dbs") << tools::write_model(spec).text();
  return g.variables;
}

// Every variable's value after bubble points at 1 mol/kg at 25 C and 3 mol/kg at 80 C.
std::vector<double> solve(const std::string& name, const std::vector<std::string>& variables, bool skips) {
  elec::temperature_step_skip::set_enabled(skips);
  std::vector<double> values;
  const scratch::Model model = scratch::Dir::load(name);
  EXPECT_GT(model.nu, 0);
  for (const auto& [salt, tc] : {std::pair{1.0, 25.0}, std::pair{3.0, 80.0}}) {
    const scratch::Solved r = scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", salt}}), {.func = 2, .tc = tc});
    EXPECT_EQ(r.ierr, 0) << name << " at " << tc << " C";
    for (const std::string& v : variables) values.push_back(scratch::korval(v));
  }
  elec::temperature_step_skip::set_enabled(true);
  return values;
}

// The temperature derivative's step evaluates the K definitions at T + dT. At a fixed
// temperature it leaves the constants unrefreshed there where nothing in the step reads them,
// as in the shipped model (its K definitions are read only by the reaction equations). The
// second model reads one in the step: "AH2K" (a definition the step evaluates, named as a water
// activity term) is ln K of the first reaction, "SSEK" a millionth of it, and the water activity
// coefficient, evaluated after both, adds SSEK, so the derivative's aqueous sum reads the
// temperature slope of that ln K; it keeps the refresh.
void write_k_reader(const std::string& name) {
  tools::ChemModel m = tools::water_nacl_pitzer(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  tools::GeneratedSystem g = tools::generate(m);
  auto add = [&g](const char* v) {
    g.variables.push_back(v);
    g.state.push_back(2);
    return static_cast<int>(g.variables.size());
  };
  const int k = add("AH2K"), s = add("SSEK");
  const int t = g.variable("T");
  auto water = std::find_if(g.equations.begin(), g.equations.end(), [](const tools::Equation& e) {
    return e.type == tools::EquationType::Define && e.label == "activity of H2O";
  });
  ASSERT_NE(water, g.equations.end());
  water->terms.push_back(Term{TermKind::Variable, 1, static_cast<double>(s), {}, {}});
  water->variables.push_back(s);
  const Term lnk{TermKind::Function, 1, 5.0, {Arg{2, static_cast<double>(t)}, Arg{1, 5.0}, Arg{1, 1.0}}, {}};
  g.equations.insert(water, {{tools::EquationType::Define, "AH2K", {Term{TermKind::Variable, 1, static_cast<double>(k), {}, {}}, lnk}, {k, t}},
                             {tools::EquationType::Define, "SSEK", {Term{TermKind::Variable, 1, static_cast<double>(s), {}, {}},
                                                                  Term{TermKind::Text, 1, 0.0, {}, "AH2K*1.E-6"}}, {s, k}}});
  spec.equations = tools::serialise(g);
  std::ofstream(name + ".dbs") << tools::write_model(spec).text();
}

TEST(RoadUnreadEvaluations, TheTemperatureStepRefreshesTheConstantsWhereItReadsThem) {
  scratch::Dir dir;
  for (const bool reads : {false, true}) {
    const std::string name = reads ? "nacl-reads-k" : "h2o-nacl-pitzer";
    if (reads) write_k_reader(name);
    else dir.copy_shipped(name);
    std::vector<std::string> variables;
    {
      const scratch::Model model = scratch::Dir::load(name);
      for (int v = 1; v <= data::CSOL3L.N(1); ++v) variables.emplace_back(data::CSOL3B.NAMEV(v).trimmed());
      EXPECT_EQ(std::count(variables.begin(), variables.end(), "SSEK"), reads ? 1 : 0);
    }
    const std::vector<double> allowed = solve(name, variables, true), off = solve(name, variables, false);
    ASSERT_EQ(allowed.size(), off.size()) << name;
    for (std::size_t k = 0; k < off.size(); ++k)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(allowed[k]), std::bit_cast<std::uint64_t>(off[k]))
          << name << ": value " << k + 1 << " is " << allowed[k] << " with the skips allowed, " << off[k] << " without";
    if (reads) EXPECT_TRUE(std::isfinite(scratch::value("SSEK")) && scratch::value("SSEK") != 0.0);
  }
}

TEST(RoadUnreadEvaluations, AModelThatReadsTheFirstTemperatureDerivativeKeepsIt) {
  scratch::Dir dir;
  for (const Reader& r : kReaders) {
    const std::string name = "nacl-reads-derivative";
    const std::vector<std::string> variables = write_model(name, r);
    const std::vector<double> allowed = solve(name, variables, true), off = solve(name, variables, false);
    ASSERT_EQ(allowed.size(), off.size()) << r.what;
    for (std::size_t k = 0; k < off.size(); ++k)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(allowed[k]), std::bit_cast<std::uint64_t>(off[k]))
          << r.what << ": value " << k + 1 << " is " << allowed[k] << " with the skips allowed, " << off[k] << " without";
    // The reader reads something: its value is a number other than 0.
    EXPECT_TRUE(std::isfinite(scratch::value("X")) && scratch::value("X") != 0.0) << r.what;
  }
}

}  // namespace tools_road_unread_evaluations_test
