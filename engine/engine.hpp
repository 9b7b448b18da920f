// Engine entry and the equilibrium driver. (KORVAL, the engine's read of a variable by name,
// is declared with the other entry points in driver/engine_api.hpp.)
#pragma once

namespace elec {

// H = enthalpy of the inert solids at T (K).
void ROKENT(double T, double& H);

}  // namespace elec
