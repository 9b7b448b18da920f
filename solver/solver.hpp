// Newton solver of the speciation equations.
#pragma once

#include "base/array.hpp"

namespace elec {

// Material totals TOTALS(1..material count) of the species amounts AMOUNTS (kind 2: one value
// per species); IERR a status.
void STRMBL(int KIND, base::ArrayRef<const double, 1> AMOUNTS, base::ArrayRef<double, 1> TOTALS,
            int& IERR);

}  // namespace elec
