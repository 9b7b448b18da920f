// Temperature-dependent model parameters: the parameter sets of the model equations, the
// general entries (with the amine-model entries) and, for the Pitzer model, the
// Debye-Hueckel slope A_phi and the Pitzer interaction tables.
#pragma once

#include <string>
#include <utility>

#include "base/runtime.hpp"

namespace elec {

// The stop of a temperature at which a temperature function of the model has no value (a pole
// of the Pitzer temperature functions, 1/(T - 680) and the like). It is a fatal stop where
// nothing handles it; a point solved at such a temperature fails instead (CELLEQ), and the call
// that asked for it ends with its error code and this message.
class SingularTemperature : public base::FatalStop {
 public:
  SingularTemperature(double T, std::string text) : base::FatalStop(std::move(text)), T_(T) {}
  // The temperature (K).
  double temperature() const { return T_; }

 private:
  double T_;
};

// Whether the Pitzer model's Debye-Hueckel slope A-phi is positive at T (K); true for a model
// without the Pitzer terms. A-phi is positive by its nature (a constant times the square root
// of the water's density over (epsilon T)^1.5); its correlation, with the term 1/(680 - T),
// falls below zero from the pole at 680 K up to 734.39 K (and just below its pole at 263 K),
// where the ionic terms turn over and no state of an aqueous liquid has a meaning.
bool pitzer_slope_positive(double T);

// Evaluates every temperature-dependent parameter at T (K).
void INTER1(double T);

// Brings the parameters to T: runs INTER1 unless its last run was at exactly T for the current
// layout, with nothing written over its tables since and no regression pass in force.
void inter1_at(double T);

}  // namespace elec
