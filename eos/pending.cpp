// Routines of this folder that are not built yet: each stops the run with its name.
#include "eos/eos.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void SRKF(double, double, base::ArrayRef<const double, 1>, int, int,
                                base::ArrayRef<double, 1>, double&, double&, double&, int&) {
  FTNSTOP("SRKF:  not built yet");
}
__attribute__((weak)) void NAKAZ(double, double, base::ArrayRef<const double, 1>,
                                 base::ArrayRef<double, 1>, double&, double&, int&) {
  FTNSTOP("NAKAZ:  not built yet");
}
__attribute__((weak)) void ENTHAS(double, double, int, base::ArrayRef<const double, 1>, int,
                                  double&, int, base::ArrayRef<double, 1>, double&, int, int) {
  FTNSTOP("ENTHAS:  not built yet");
}
__attribute__((weak)) void LIQ2EN(double, double, base::ArrayRef<const double, 1>, double,
                                  double&, base::ArrayRef<double, 1>, double&) {
  FTNSTOP("LIQ2EN:  not built yet");
}
__attribute__((weak)) void RACDEN(double, double, base::ArrayRef<const double, 1>, double&) {
  FTNSTOP("RACDEN:  not built yet");
}
__attribute__((weak)) void LIQDEN(double, double&) { FTNSTOP("LIQDEN:  not built yet"); }
__attribute__((weak)) void ENTHSC(double, base::ArrayRef<const double, 1>, double, double&) {
  FTNSTOP("ENTHSC:  not built yet");
}
__attribute__((weak)) void MSESRKDEN(int, double, double, base::ArrayRef<const double, 1>, double&) {
  FTNSTOP("MSESRKDEN:  not built yet");
}
__attribute__((weak)) double WPMVOL(double) { FTNSTOP("WPMVOL:  not built yet"); }
__attribute__((weak)) void STDLIQVOL(int, int, base::ArrayRef<const double, 1>, double&) {
  FTNSTOP("STDLIQVOL:  not built yet");
}
__attribute__((weak)) void SCVOL(double&) { FTNSTOP("SCVOL:  not built yet"); }

}  // namespace elec
