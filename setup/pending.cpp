// Routines of this folder that are not built yet: each stops the run with its name.
#include "services/fatal.hpp"
#include "setup/setup.hpp"

namespace elec {
__attribute__((weak)) void FLLAP(int& /*NZTAB*/) { FTNSTOP("FLLAP:  not built yet"); }
}  // namespace elec
