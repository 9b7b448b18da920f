// Routines of this folder that are not built yet: each stops the run with its name.
#include "phases/phases.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void CKOIL2(int, int&) { FTNSTOP("CKOIL2:  not built yet"); }
__attribute__((weak)) void AQPCHK(int&, int&) { FTNSTOP("AQPCHK:  not built yet"); }

__attribute__((weak)) void GETPRESCALE(int&, base::ArrayRef<double, 1>) {
  FTNSTOP("GETPRESCALE:  not built yet");
}

}  // namespace elec
