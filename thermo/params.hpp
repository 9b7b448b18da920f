// Temperature-dependent model parameters: the parameter sets of the model equations, the
// general entries (with the amine-model entries) and, for the Pitzer model, the
// Debye-Hueckel slope A_phi and the Pitzer interaction tables.
#pragma once

namespace elec {

// Evaluates every temperature-dependent parameter at T (K).
void INTER1(double T);

}  // namespace elec
