// Molar volume of a mixed-solvent liquid: the species' standard volumes weighted by mole
// fraction plus the excess volume of the pressure terms of the middle- and short-range parts,
// less each species' own terms at infinite dilution in the first species. Arrays run over the
// mixed-solvent list 1..NMSE; T in K; P in MPa unless stated.
#pragma once

#include "base/array.hpp"

namespace elec {

// Molar volume V (cm3/mol) at T, P (atm) and mole fractions X.
void MSEDEN(double T, double P, base::ArrayRef<double, 1> X, double& V);

}  // namespace elec
