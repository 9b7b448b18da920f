// Routines of this folder that are not built yet: each stops the run with its name.
#include "services/fatal.hpp"
#include "solver/solver.hpp"

namespace elec {
__attribute__((weak)) void STRMBL(int, base::ArrayRef<const double, 1>, base::ArrayRef<double, 1>,
                                  int&) {
  FTNSTOP("STRMBL:  not built yet");
}
}  // namespace elec
