// Routines of this folder that are not built yet: each stops the run with its name.
#include "services/fatal.hpp"
#include "thermo/ionic.hpp"

namespace elec {

__attribute__((weak)) void ISTREN(double& XI) { FTNSTOP("ISTREN:  not built yet"); }

}  // namespace elec
