// The mixed-solvent electrolyte activity model: entry (with the reference values cached per
// temperature and pressure) and the assembly of its three terms.
#pragma once

#include "base/array.hpp"

namespace elec {

// ln gamma of the mixed-solvent species (list order) at T (K), P (MPa) and mole fractions X
// (sum 1): LNG referred to the model's reference state (the reference solvent pure, every
// other species at infinite dilution in it), LNGRAW unreferenced. A composition without
// solvent leaves both as they are.
void AMSET(double T, double P, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> LNG,
           base::ArrayRef<double, 1> LNGRAW);
// LNG = LR + MR + SR at T (K), P (bar), X: the long-, middle- and short-range terms.
void AMSEGMTT(double T, double P, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> LNG,
              base::ArrayRef<double, 1> LR, base::ArrayRef<double, 1> MR, base::ArrayRef<double, 1> SR);

}  // namespace elec
