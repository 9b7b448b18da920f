// Result reports of the engine.
#pragma once

namespace elec {

// Intermediate print of the solver's state at iteration ITER (selection ISEL).
void SPPUT1(int ITER, int ISEL);

}  // namespace elec
