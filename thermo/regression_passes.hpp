// The two passes of the parameter step around the temperature functions: the regression
// parameters written into the model tables their type codes name (with the parameter links and
// the emptied standard-state caches), and the reference states kept consistent,
// G = H - 298.15 (S - S0) at 298.15 K.
#pragma once

namespace elec {

// Pass 1: runs when IREGPS or IREGPV is not 0 and NPRVAR > 0. A parameter without a source
// (its variable 0, or neither switch positive) is skipped; a location outside its table is
// skipped with one message per pass, never written.
void inter1_parameter_pass();
// A regressed inflow value V of input species I at the current regression point IRPT: every
// value of the first inflow profile of that point named like the species (none when the point
// gives its profiles no values), else the species' plain inflow value RINFL(I, IRPT). A species
// or point outside the tables writes nothing and one message.
void INFLREG(int I, double V);
// Makes the cubic equation of state recompute its pure-component constants from the critical
// data at its next call (the first slope of CSOL20 set to 0).
void ZEROFW();
// Pass 2: for every reference-state entry, recomputes H (mode below 2), S (2) or G (3).
void inter1_reference_pass();

}  // namespace elec
