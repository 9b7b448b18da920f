// Routines of this folder that are not built yet: each stops the run with its name.
#include "phases/phases.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void CKOIL2(int, int&) { FTNSTOP("CKOIL2:  not built yet"); }
__attribute__((weak)) void AQPCHK(int&, int&) { FTNSTOP("AQPCHK:  not built yet"); }

__attribute__((weak)) void WATSAT(double, double, int&, int) { FTNSTOP("WATSAT:  not built yet"); }
__attribute__((weak)) void PHASE1(int, int, double, double, base::ArrayRef<double, 1>, double,
                                  base::ArrayRef<double, 1>, base::ArrayRef<double, 1>, double&,
                                  double&, int&, int&, int&, int) {
  FTNSTOP("PHASE1:  not built yet");
}

__attribute__((weak)) void VAPFIL(int) { FTNSTOP("VAPFIL:  not built yet"); }
__attribute__((weak)) void VAPCHK(int, int&, int&) { FTNSTOP("VAPCHK:  not built yet"); }
__attribute__((weak)) void ORGCK(int, int&) { FTNSTOP("ORGCK:  not built yet"); }
__attribute__((weak)) void ORGFIL(int) { FTNSTOP("ORGFIL:  not built yet"); }
__attribute__((weak)) void CKOIL(int&) { FTNSTOP("CKOIL:  not built yet"); }
__attribute__((weak)) void ORGCK1(int&) { FTNSTOP("ORGCK1:  not built yet"); }
}  // namespace elec
