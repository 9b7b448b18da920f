// Routines of this folder that are not built yet: each stops the run with its name.
#include "engine/engine.hpp"
#include "services/fatal.hpp"

namespace elec {

__attribute__((weak)) void SALTPT1(int, double, double&, double&, base::ArrayRef<double, 1>,
                                    base::ArrayRef<double, 1>, base::ArrayRef<double, 1>, double, double,
                                    double, double, double&, double&, double&, base::ArrayRef<double, 1>,
                                    base::ArrayRef<double, 1>, int, int, base::ArrayRef<double, 1>, int,
                                    base::ArrayRef<double, 1>) {
  FTNSTOP("SALTPT1:  not built yet");
}

}  // namespace elec
