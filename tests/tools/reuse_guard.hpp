// The guard of the engine's reuse of earlier work: a shipped model runs a sequence of points as
// a regression program calls them (several compositions at one temperature, then another
// temperature, then the first again, then flashes, then points whose temperature is solved for)
// once with a reuse switched on and once, from a fresh load, with it off; every value handed back
// (status, stream, species vector, activities, scale, Gibbs energies) and every model variable
// a caller reads through KORVAL after each call must agree to 1e-10 relative. Each reuse has
// its own switch and its own test file that runs this guard over `kShippedModels`.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/call_sequence.hpp"
#include "tools/scratch_load.hpp"

namespace reuse_guard {

constexpr double kWaterPerKg = 55.508250191225926;

struct Step {
  int func;
  double tc, amount;  // C (the start temperature where the function computes it); mol of every
                      // input species but water
  double spec1 = 0.0;
  bool above_last_enthalpy = false;  // SPEC1 is the last point's enthalpy plus spec1
  double spec2 = 0.0;
  double p = 1.0;  // atm
};

// The sequence: three amounts at 25 C, two at 80 C, 25 C again, then two flashes at 25 C; then
// three functions that solve for the temperature at 1 atm: a vapour amount of 1 mol (function
// 7), the last point's enthalpy raised by 20000 cal (function 12) and pH 6.8 (function 14).
inline const std::vector<Step> kSequence = {
    {2, 25.0, 0.5}, {2, 25.0, 1.0}, {2, 25.0, 3.0}, {2, 80.0, 1.0},        {2, 80.0, 4.0},
    {2, 25.0, 1.0}, {1, 25.0, 1.0}, {1, 25.0, 2.0}, {7, 90.0, 1.0, 1.0},   {1, 25.0, 1.0},
    {12, 25.0, 1.0, 20000.0, true}, {14, 25.0, 1.0, 6.8}};

// The mixed-solvent water and n-hexane model (0.5 mol of n-hexane a kg of water) at about 150 C
// and 10 atm: calls whose temperature or pressure is computed (the enthalpy raised by 3000 cal
// and lowered again, function 12; the salt-point searches over a temperature and a pressure
// range, functions 25 and 26) between calls at fixed temperatures a few tenths of a kelvin
// apart, so that a computed point's temperature lies within the K-value window of the fixed
// ones.
inline const std::vector<Step> kHexaneSequence = {
    {.func = 1, .tc = 150.0, .amount = 1.0, .p = 10.0},
    {.func = 12, .tc = 150.0, .amount = 1.0, .spec1 = 3000.0, .above_last_enthalpy = true, .p = 10.0},
    {.func = 1, .tc = 150.3, .amount = 1.0, .p = 10.0},
    {.func = 12, .tc = 150.3, .amount = 1.0, .spec1 = -3000.0, .above_last_enthalpy = true, .p = 10.0},
    {.func = 2, .tc = 150.2, .amount = 1.0},
    {.func = 25, .tc = 150.0, .amount = 1.0, .spec1 = 140.0, .spec2 = 160.0, .p = 10.0},
    {.func = 1, .tc = 149.9, .amount = 1.0, .p = 10.0},
    {.func = 26, .tc = 150.0, .amount = 1.0, .spec1 = 5.0, .spec2 = 15.0},
    {.func = 1, .tc = 150.1, .amount = 1.0, .p = 10.0},
    {.func = 12, .tc = 150.1, .amount = 1.0, .spec1 = 500.0, .above_last_enthalpy = true, .p = 10.0}};

inline const std::vector<const char*> kShippedModels = {"h2o-nacl-pitzer", "h2o-nacl",     "h2o-kcl-nacl-pitzer",
                                                        "h2o-nacl-halite", "h2o-nacl-mse", "h2o-butane",
                                                        "h2o-hexane-mse"};

// The sequence a model runs.
inline const std::vector<Step>& sequence_of(const std::string& model) {
  return model == "h2o-hexane-mse" ? kHexaneSequence : kSequence;
}

// A test's name for a model ('-' is not allowed in it).
inline std::string test_name(const char* model) {
  std::string n = model;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
}

// The sequence's solved points with the reuse `set` to `on`; afterwards the switch is back at
// the library's default, `default_on`. With VARIABLES, what KORVAL gives for every named
// variable after each call goes there, one list a call.
inline std::vector<scratch::Solved> run(const std::string& model, const std::function<void(bool)>& set, bool on,
                                        bool default_on = true,
                                        std::vector<std::vector<call_sequence::VariableValue>>* variables = nullptr) {
  set(on);
  std::vector<scratch::Solved> out;
  {
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(model);
    EXPECT_GT(m.nu, 0) << model;
    for (const Step& s : sequence_of(model)) {
      std::vector<double> fin(scratch::kMax, 0.0);
      for (int i = 1; i <= m.ni; ++i) {
        const bool water = m.in[static_cast<std::size_t>(i - 1)].trimmed() == "H2OIN";
        fin[static_cast<std::size_t>(i - 1)] = water ? kWaterPerKg : s.amount / m.ni;
      }
      const double spec1 = s.above_last_enthalpy ? scratch::korval("ENTHALPY") + s.spec1 : s.spec1;
      out.push_back(scratch::eqcalc(fin, {.func = s.func, .tc = s.tc, .p = s.p, .spec1 = spec1, .spec2 = s.spec2}));
      if (variables != nullptr) variables->push_back(call_sequence::variable_values());
    }
  }
  set(default_on);
  return out;
}

inline void expect_same(const std::vector<double>& on, const std::vector<double>& off, const std::string& what) {
  ASSERT_EQ(on.size(), off.size()) << what;
  for (std::size_t k = 0; k < on.size(); ++k)
    EXPECT_LE(std::fabs(on[k] - off[k]), 1e-10 * std::max(std::fabs(off[k]), 1e-300))
        << what << " entry " << k + 1 << ": " << on[k] << " with reuse, " << off[k] << " without";
}

// Runs the sequence on `model` with the reuse on, then off, and compares every value.
inline void expect_same_with_and_without(const std::string& model, const std::function<void(bool)>& set,
                                         bool default_on = true) {
  std::vector<std::vector<call_sequence::VariableValue>> on_variables, off_variables;
  const auto on = run(model, set, true, default_on, &on_variables);
  const auto off = run(model, set, false, default_on, &off_variables);
  ASSERT_EQ(on.size(), off.size());
  ASSERT_EQ(on_variables.size(), off_variables.size());
  int solved = 0;
  for (std::size_t p = 0; p < on.size(); ++p) {
    const std::string at = model + " point " + std::to_string(p + 1);
    EXPECT_EQ(on[p].ierr, off[p].ierr) << at;
    solved += off[p].ierr == 0;
    expect_same({on[p].spec1, on[p].spec2}, {off[p].spec1, off[p].spec2}, at + " specifications");
    expect_same(on[p].stream, off[p].stream, at + " stream");
    expect_same(on[p].y, off[p].y, at + " species vector");
    expect_same(on[p].act, off[p].act, at + " activities");
    expect_same(on[p].scale, off[p].scale, at + " scale");
    expect_same(on[p].g, off[p].g, at + " Gibbs energies");
    // A variable near zero but for the iterations' last bits (ln y of water in a vapour of
    // nearly pure steam, 6.5e-26) is compared to 1e-16 absolute.
    EXPECT_EQ(call_sequence::difference(on_variables[p], off_variables[p], 1e-10, 1e-16), "") << at << " KORVAL";
  }
  // The comparison means something only where points were solved.
  EXPECT_GT(solved, 0) << model;
}

}  // namespace reuse_guard
