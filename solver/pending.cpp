// Routines of this folder that are not built yet: each stops the run with its name.
#include "services/fatal.hpp"
#include "solver/solver.hpp"

namespace elec {
__attribute__((weak)) void SPANAL(int, int&) { FTNSTOP("SPANAL:  not built yet"); }
__attribute__((weak)) void STRMBL(int, base::ArrayRef<const double, 1>, base::ArrayRef<double, 1>,
                                  int&) {
  FTNSTOP("STRMBL:  not built yet");
}
__attribute__((weak)) void CALCCP() { FTNSTOP("CALCCP:  not built yet"); }
__attribute__((weak)) void SPEXC2(int&, double&, int, int, int) { FTNSTOP("SPEXC2:  not built yet"); }
__attribute__((weak)) void SPEXC3(int, int, double&, double&, int&) { FTNSTOP("SPEXC3:  not built yet"); }
__attribute__((weak)) void SPBND() { FTNSTOP("SPBND:  not built yet"); }
__attribute__((weak)) void SVBND() { FTNSTOP("SVBND:  not built yet"); }
__attribute__((weak)) void SSBND() { FTNSTOP("SSBND:  not built yet"); }
__attribute__((weak)) void LAP7() { FTNSTOP("LAP7:  not built yet"); }
__attribute__((weak)) void REDEQN() { FTNSTOP("REDEQN:  not built yet"); }
__attribute__((weak)) void SPPPT() { FTNSTOP("SPPPT:  not built yet"); }
}  // namespace elec
