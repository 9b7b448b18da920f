// Routines of this folder that are not built yet: each stops the run with its name.
#include "services/fatal.hpp"
#include "solver/solver.hpp"

namespace elec {
__attribute__((weak)) void CALCCP() { FTNSTOP("CALCCP:  not built yet"); }
}  // namespace elec
