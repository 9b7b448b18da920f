// Routines of this folder that are not built yet: each stops the run with its name.
#include "reports/reports.hpp"
#include "services/fatal.hpp"

namespace elec {


__attribute__((weak)) void DYPROF(int, base::ArrayRef<double, 1>) { FTNSTOP("DYPROF:  not built yet"); }
__attribute__((weak)) void DYPROF1(int, base::ArrayRef<double, 1>, base::ArrayRef<double, 1>) {
  FTNSTOP("DYPROF1:  not built yet");
}
__attribute__((weak)) void DYHIST() { FTNSTOP("DYHIST:  not built yet"); }



}  // namespace elec
