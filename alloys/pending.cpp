// Routines of this folder that are not built yet: each stops the run with its name.
#include "alloys/alloys.hpp"
#include "services/fatal.hpp"
namespace elec {
__attribute__((weak)) void DODA_FECMN(base::ArrayRef<const double, 1>, base::ArrayRef<double, 2>,
                                      base::ArrayRef<double, 2>, base::ArrayRef<double, 1>, double, double&,
                                      int, int, base::ArrayRef<C20, 1>, int) {
  FTNSTOP("DODA_FECMN:  not built yet");
}
}  // namespace elec
