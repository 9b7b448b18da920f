// Residual routine of the initialisation solver (the body is initres::run).
#include "initial/initial.hpp"
#include "initial/initres_impl.hpp"

namespace elec {

void INITRES(int MODE, double TC, double P, base::ArrayRef<double, 1> XIN, int PRESCL, int NACT,
             int& ISTAT) {
  initres::run(MODE, TC, P, XIN, PRESCL, NACT, ISTAT);
}

}  // namespace elec
