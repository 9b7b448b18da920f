// Routines of this folder that are not built yet: each stops the run with its name.
#include "initial/initial.hpp"
#include "services/fatal.hpp"

namespace elec {
__attribute__((weak)) void LAP2A(base::Array<double, 1>& /*VALI*/, base::Array<double, 1>& /*X*/) {
  FTNSTOP("LAP2A:  not built yet");
}
}  // namespace elec
