// Phase existence checks: inclusion and exclusion of solids, vapour and a second liquid,
// the two-liquid analysis and the scaling tendencies.
#pragma once

#include "base/array.hpp"

namespace elec {

// Kind of species I for the organic-liquid treatment: IFLAG 1 a hydrocarbon (a neutral
// aqueous species of formula CnHm, or named with "_"), 2 "CO2AQ", 3 "H2SAQ", 0 otherwise
// (always 0 for a species that is not neutral aqueous).
void CKOIL2(int I, int& IFLAG);

// Aqueous-phase check when the aqueous amount collapses: IRES > 0 keep the aqueous phase,
// 0 drop it, < 0 the check failed.
void AQPCHK(int& IRES, int& IAUX);

// The number N of pre-scaling tendencies and, unless the count-only switch is on, the
// tendencies in TEND(1..N).
void GETPRESCALE(int& N, base::ArrayRef<double, 1> TEND);

}  // namespace elec
