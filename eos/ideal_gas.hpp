// Ideal-gas enthalpy of the cubic-equation species, shared by the phase enthalpy routines.
#pragma once

namespace elec {

// Ideal-gas enthalpy h (cal/mol, relative to the formation value at 298.15 K) and heat
// capacity cp (cal/(mol K)) of vapour-phase species i at T (K): the HKF table's heat-capacity
// coefficients of model species i + 1 when the model's enthalpy source is the HKF data (NHELG 1
// or 3), else the species' ideal-gas coefficient set.
void ideal_gas_enthalpy(double T, int i, double& h, double& cp);

}  // namespace elec
