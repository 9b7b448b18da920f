// Routines of this folder that are not built yet: each stops the run with its name.
#include "phases/phases.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void AQPCHK(int&, int&) { FTNSTOP("AQPCHK:  not built yet"); }

__attribute__((weak)) void VAPFIL(int) { FTNSTOP("VAPFIL:  not built yet"); }
__attribute__((weak)) void ORGFIL(int) { FTNSTOP("ORGFIL:  not built yet"); }

// Called by the solver loop of a point.
__attribute__((weak)) void VAPEQ(int&, double&, double&, base::ArrayRef<double, 1>, double&) {
  FTNSTOP("VAPEQ:  not built yet");
}

}  // namespace elec
