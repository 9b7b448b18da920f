// Routines of this folder that are not built yet: each stops the run with its name.
#include "eos/eos.hpp"
#include "services/fatal.hpp"

namespace elec {
// Weak symbols let the program link while these routines have no other body; a strong definition
// with the same signature elsewhere in the link replaces the one here without a duplicate-symbol
// error.
__attribute__((weak)) void NAKAZ(double, double, base::ArrayRef<const double, 1>,
                                 base::ArrayRef<double, 1>, double&, double&, int&) {
  FTNSTOP("NAKAZ:  not built yet");
}
__attribute__((weak)) void NONAQU(int, int&, double, double, base::ArrayRef<double, 1>, double, double, double,
                                  base::ArrayRef<double, 1>, base::ArrayRef<double, 1>, base::ArrayRef<double, 1>,
                                  base::ArrayRef<int, 1>, int&) {
  // None of the reference arguments, the int& ones included, is written before the stop call.
  FTNSTOP("NONAQU:  not built yet");
}
__attribute__((weak)) void NAKA(double, double, double&, base::ArrayRef<const double, 1>, int&) {
  FTNSTOP("NAKA:  not built yet");
}
__attribute__((weak)) void FUGCCA(double, double, base::ArrayRef<const double, 1>) {
  FTNSTOP("FUGCCA:  not built yet");
}
// Parameter types are part of the C++ linkage name, so changing one here defines a different
// overload.
__attribute__((weak)) void VAPMOL(int, int&, base::ArrayRef<double, 1>) { FTNSTOP("VAPMOL:  not built yet"); }
}  // namespace elec
