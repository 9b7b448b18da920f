// Routines of this folder that are not built yet: each stops the run with its name.
#include "gibbsmin/gibbsmin.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void GMIN(int, double&, double&, int, double, int, base::ArrayRef<double, 1>, int, int, int,
                                double&, double&, double&, int&) {
  FTNSTOP("GMIN:  not built yet");
}

}  // namespace elec
