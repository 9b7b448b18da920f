// Routines of this folder that are not built yet: each stops the run with its name.
#include "phases/phases.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void AQPCHK(int&, int&) { FTNSTOP("AQPCHK:  not built yet"); }

__attribute__((weak)) void GETPRESCALE(int&, base::ArrayRef<double, 1>) {
  FTNSTOP("GETPRESCALE:  not built yet");
}

__attribute__((weak)) bool CALCPRESCALE() { FTNSTOP("CALCPRESCALE:  not built yet"); }
__attribute__((weak)) void SOLPRESCALE(int, double, double, double, base::ArrayRef<double, 1>,
                                       base::ArrayRef<double, 1>, base::ArrayRef<double, 1>) {
  FTNSTOP("SOLPRESCALE:  not built yet");
}
__attribute__((weak)) void PHASEX(int, int&) { FTNSTOP("PHASEX:  not built yet"); }
__attribute__((weak)) void ACSAVE() { FTNSTOP("ACSAVE:  not built yet"); }
__attribute__((weak)) void SLDREM() { FTNSTOP("SLDREM:  not built yet"); }
__attribute__((weak)) void VAPFIL(int) { FTNSTOP("VAPFIL:  not built yet"); }
__attribute__((weak)) void SUBNOAQ(int&) { FTNSTOP("SUBNOAQ:  not built yet"); }
__attribute__((weak)) void ORGFIL(int) { FTNSTOP("ORGFIL:  not built yet"); }
__attribute__((weak)) void CKOIL(int&) { FTNSTOP("CKOIL:  not built yet"); }
__attribute__((weak)) void SOLSCA(base::ArrayRef<double, 1>) { FTNSTOP("SOLSCA:  not built yet"); }

__attribute__((weak)) void ORGCK3(int, int&) { FTNSTOP("ORGCK3:  not built yet"); }
__attribute__((weak)) void ORGCK4(int, int&) { FTNSTOP("ORGCK4:  not built yet"); }
__attribute__((weak)) void ORGCK6(int, int&, int&) { FTNSTOP("ORGCK6:  not built yet"); }
__attribute__((weak)) void SUBLEQN(double, int, base::ArrayRef<double, 1>) { FTNSTOP("SUBLEQN:  not built yet"); }
__attribute__((weak)) void SUBLKVAL(double, double) { FTNSTOP("SUBLKVAL:  not built yet"); }
__attribute__((weak)) void SUBLSLV(double, double, double, base::ArrayRef<double, 1>, base::ArrayRef<double, 1>, int&) {
  FTNSTOP("SUBLSLV:  not built yet");
}

__attribute__((weak)) void WATSAT(double, double, int&, int) { FTNSTOP("WATSAT:  not built yet"); }
__attribute__((weak)) void PHASE1(int, int, double, double, base::ArrayRef<double, 1>, double,
                                  base::ArrayRef<double, 1>, base::ArrayRef<double, 1>, double&,
                                  double&, int&, int&, int&, int) {
  FTNSTOP("PHASE1:  not built yet");
}

__attribute__((weak)) void VAPCHK(int, int&, int&) { FTNSTOP("VAPCHK:  not built yet"); }
__attribute__((weak)) void ORGCK(int, int&) { FTNSTOP("ORGCK:  not built yet"); }
__attribute__((weak)) void ORGCK1(int&) { FTNSTOP("ORGCK1:  not built yet"); }
}  // namespace elec
