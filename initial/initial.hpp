// The initial-estimate builder.
#pragma once

#include "base/array.hpp"

namespace elec {

// Species amounts X (one per species) that satisfy the material balances of the inflows VALI,
// by a linear program; species the program does not form get 0.
void LAP2A(base::Array<double, 1>& VALI, base::Array<double, 1>& X);

}  // namespace elec
