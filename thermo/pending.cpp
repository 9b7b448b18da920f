// Routines of this folder that are not built yet: each stops the run with its name.
#include "services/fatal.hpp"
#include "thermo/mse_density.hpp"

namespace elec {
__attribute__((weak)) void MSEDEN(double, double, base::ArrayRef<double, 1>, double&) { FTNSTOP("MSEDEN:  not built yet"); }
}  // namespace elec
