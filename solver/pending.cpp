// Routines of this folder that are not built yet: each stops the run with its name.
#include "services/fatal.hpp"
#include "solver/solver.hpp"

namespace elec {
__attribute__((weak)) void SPN3(int /*NEXT*/, int /*NZTAB*/) { FTNSTOP("SPN3:  not built yet"); }
__attribute__((weak)) void SPVALS(int& /*IPOS*/, int /*NZTAB*/) { FTNSTOP("SPVALS:  not built yet"); }
}  // namespace elec
