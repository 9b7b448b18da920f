// Standard Gibbs energies of the species, the Gibbs energies consistent with the current
// equilibrium constants, and the oxidation-reduction potential. cal/mol, T in K, P in atm.
#pragma once

#include "base/array.hpp"

namespace elec {

// Standard Gibbs energy of species ISPEC by its class; IKIND is not used (callers pass 0).
double HGIBB(int ISPEC, int IKIND, double T, double P);
// Gibbs energies G(1..NU) of all species consistent with the current equilibrium constants.
void GIBB1(double T, double P, base::ArrayRef<double, 1> G);
// Oxidation-reduction potential (V) of the current solution from the hydrogen couple.
double ORP(double T, double P);

}  // namespace elec
