// Routines of this folder that are not built yet: each stops the run with its name.
#include "initial/initial.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void INITSLV1(double&, double&, base::ArrayRef<double, 1>, int&) {
  FTNSTOP("INITSLV1:  not built yet");
}

}  // namespace elec
