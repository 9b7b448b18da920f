// Routines of this folder that are not built yet: each stops the run with its name.
#include "phases/phases.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void AQPCHK(int&, int&) { FTNSTOP("AQPCHK:  not built yet"); }

__attribute__((weak)) void VAPFIL(int) { FTNSTOP("VAPFIL:  not built yet"); }
__attribute__((weak)) void ORGFIL(int) { FTNSTOP("ORGFIL:  not built yet"); }

}  // namespace elec
