// Routines of this folder that are not built yet: each stops the run with its name.
#include "eos/eos.hpp"
#include "services/fatal.hpp"

namespace elec {
__attribute__((weak)) void LIQDEN(double, double&) { FTNSTOP("LIQDEN:  not built yet"); }
__attribute__((weak)) void LIQDH(double, double&, double*) { FTNSTOP("LIQDH:  not built yet"); }
__attribute__((weak)) void SCVOL(double&) { FTNSTOP("SCVOL:  not built yet"); }
__attribute__((weak)) double WPMVOL(double) { FTNSTOP("WPMVOL:  not built yet"); }
__attribute__((weak)) void MSESRKDEN(int, double, double, const double*, double&) { FTNSTOP("MSESRKDEN:  not built yet"); }
__attribute__((weak)) void LIQ2EN(double, double, const double*, double, double&, double*, double&) { FTNSTOP("LIQ2EN:  not built yet"); }
__attribute__((weak)) void DERIVT2(double) { FTNSTOP("DERIVT2:  not built yet"); }
__attribute__((weak)) void EQPSET1(double, double, double, double*) { FTNSTOP("EQPSET1:  not built yet"); }
__attribute__((weak)) void EQPSET2(double, double) { FTNSTOP("EQPSET2:  not built yet"); }
__attribute__((weak)) void EQPSET3(int&) { FTNSTOP("EQPSET3:  not built yet"); }
__attribute__((weak)) void EQPSET4(int, const double*) { FTNSTOP("EQPSET4:  not built yet"); }
__attribute__((weak)) void EQPROP(int, double, double, const double*, int&, double*, int&) { FTNSTOP("EQPROP:  not built yet"); }
__attribute__((weak)) void EQPROPD(int, const double*, int&, double*, int&) { FTNSTOP("EQPROPD:  not built yet"); }
}  // namespace elec
