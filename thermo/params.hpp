// Temperature-dependent model parameters: the parameter sets of the model equations, the
// general entries (with the amine-model entries) and, for the Pitzer model, the
// Debye-Hueckel slope A_phi and the Pitzer interaction tables.
#pragma once

namespace elec {

// Evaluates every temperature-dependent parameter at T (K).
void INTER1(double T);

// Brings the parameters to T: runs INTER1 unless its last run was at exactly T for the current
// layout, with nothing written over its tables since and no regression pass in force.
void inter1_at(double T);

}  // namespace elec
