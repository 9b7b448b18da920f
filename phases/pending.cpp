// Routines of this folder that are not built yet: each stops the run with its name.
#include "phases/phases.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void AQPCHK(int&, int&) { FTNSTOP("AQPCHK:  not built yet"); }


__attribute__((weak)) void VAPFIL(int) { FTNSTOP("VAPFIL:  not built yet"); }
__attribute__((weak)) void ORGFIL(int) { FTNSTOP("ORGFIL:  not built yet"); }

__attribute__((weak)) void ORGCK3(int, int&) { FTNSTOP("ORGCK3:  not built yet"); }
__attribute__((weak)) void ORGCK4(int, int&) { FTNSTOP("ORGCK4:  not built yet"); }
__attribute__((weak)) void ORGCK6(int, int&, int&) { FTNSTOP("ORGCK6:  not built yet"); }


}  // namespace elec
