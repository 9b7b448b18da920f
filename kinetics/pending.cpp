// Routines of this folder that are not built yet: each stops the run with its name.
#include "kinetics/kinetics.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void BIORM1(int, base::ArrayRef<double, 1>, base::ArrayRef<double, 2>) {
  FTNSTOP("BIORM1:  not built yet");
}
__attribute__((weak)) void BIOTM1(int, base::ArrayRef<double, 1>, base::ArrayRef<double, 2>) {
  FTNSTOP("BIOTM1:  not built yet");
}
}  // namespace elec
