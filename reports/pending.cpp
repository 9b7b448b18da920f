// Routines of this folder that are not built yet: each stops the run with its name.
#include "reports/reports.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void SPPUT1(int, int) { FTNSTOP("SPPUT1:  not built yet"); }

}  // namespace elec
