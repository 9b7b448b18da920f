// The routines of the standard-state and activity models that the transport models call.
#pragma once

#include "thermo/water.hpp"

namespace elec {
// Activity coefficients of the current composition at T (IMODE 1: first liquid phase,
// 2: second), left as logarithms per species in CSOL102.
void ACTADD(double T, int IMODE);
}  // namespace elec
