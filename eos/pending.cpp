// Routines of this folder that are not built yet: each stops the run with its name.
#include "eos/eos.hpp"
#include "services/fatal.hpp"

namespace elec {
__attribute__((weak)) void MSESRKDEN(int, double, double, const double*, double&) { FTNSTOP("MSESRKDEN:  not built yet"); }
__attribute__((weak)) void LIQ2EN(double, double, const double*, double, double&, double*, double&) { FTNSTOP("LIQ2EN:  not built yet"); }
__attribute__((weak)) void DERIVT2(double) { FTNSTOP("DERIVT2:  not built yet"); }
__attribute__((weak)) void EQPSET1(double, double, double, double*) { FTNSTOP("EQPSET1:  not built yet"); }
__attribute__((weak)) void EQPSET2(double, double) { FTNSTOP("EQPSET2:  not built yet"); }
__attribute__((weak)) void EQPSET4(int, const double*) { FTNSTOP("EQPSET4:  not built yet"); }
__attribute__((weak)) void EQPROP(int, double, double, const double*, int&, double*, int&) { FTNSTOP("EQPROP:  not built yet"); }
__attribute__((weak)) void EQPROPD(int, const double*, int&, double*, int&) { FTNSTOP("EQPROPD:  not built yet"); }
__attribute__((weak)) void NAKAZ(double, double, base::ArrayRef<const double, 1>,
                                 base::ArrayRef<double, 1>, double&, double&, int&) {
  FTNSTOP("NAKAZ:  not built yet");
}
}  // namespace elec
