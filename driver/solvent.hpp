// Pure-solvent viscosities of the run's solvents.
#pragma once

namespace elec {

// Viscosities (mPa s) of the run's solvents at T (K) from their correlation coefficients;
// water, or a solvent without coefficients, by the water correlation.
void SOLVIS(double T, double* VIS);

}  // namespace elec
