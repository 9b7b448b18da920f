// Routines of this folder that are not built yet: each stops the run with its name.
#include "kinetics/kinetics.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) double USER13(int I, int J, int L) { FTNSTOP("USER13:  not built yet"); }
__attribute__((weak)) void RATECHK() { FTNSTOP("RATECHK:  not built yet"); }

__attribute__((weak)) void BIOINI(base::ArrayRef<double, 1>) { FTNSTOP("BIOINI:  not built yet"); }
}  // namespace elec
