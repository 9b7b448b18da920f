// A stand-in for the equilibrium engine's entry points, for the regression program's tests.
// The model is a list of input species, each dissociating completely into given species; the
// aqueous volume is the mass of the inflows at 1 kg per litre.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fake {

struct Split {
  std::string input;                                     // input species name
  double molar_mass;                                     // g/mol
  std::vector<std::pair<std::string, double>> products;  // species and coefficients
};

struct Model {
  std::string name;  // the model name EQINIT accepts (as typed, trimmed)
  std::vector<std::string> species;
  std::vector<double> charges;
  std::vector<double> molar_masses;  // g/mol
  std::vector<Split> inputs;
};

struct Call {
  double tc, p;
  std::vector<double> fin;
};

struct Engine {
  Model model;
  // Returns the error code of a call (0 for success); by default every call succeeds.
  std::function<int(const Call&)> fail_rule;
  std::vector<Call> calls;
  int eqinit_calls = 0;
};

// The engine state the entry points use; reset() installs a fresh one with the given model.
Engine& engine();
void reset(Model m);

// Phase-type code of a species name, by its ending.
int type_of(const std::string& name);

// A model of NaCl and KCl in water.
Model nacl_kcl_model(const std::string& name);

}  // namespace fake
