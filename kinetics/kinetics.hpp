// Reaction kinetics and biological reactors.
#pragma once

#include "base/array.hpp"

namespace elec {

// Built-in function 13: the reaction-kinetics rate for the indices I, J, L.
double USER13(int I, int J, int L);
// Limits the kinetic rates so that no species amount would become negative.
void RATECHK();

// Bioreactor initialisation: adjusts the inflows VALI for the biological reactions.
void BIOINI(base::ArrayRef<double, 1> VALI);
}  // namespace elec
