// Reaction kinetics and biological reactors.
#pragma once

namespace elec {

// Built-in function 13: the reaction-kinetics rate for the indices I, J, L.
double USER13(int I, int J, int L);
// Limits the kinetic rates so that no species amount would become negative.
void RATECHK();

}  // namespace elec
