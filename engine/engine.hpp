// Engine entry and equilibrium calculation driver.
#pragma once

#include "base/array.hpp"

namespace elec {

// Gibbs energies G(1..NU) of all species at TC (degrees Celsius) and P (atm); nothing is
// written when NU is below 1.
void STRGIB(double TC, double P, base::ArrayRef<double, 1> G);

}  // namespace elec
