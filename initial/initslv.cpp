// Initialisation solver of a point (the body is initres::solver_run).
#include "initial/initial.hpp"
#include "initial/initres_impl.hpp"

namespace elec {

void INITSLV(int MODE, double& TC, double& PATM, base::ArrayRef<double, 1> VALI, int& IERR) {
  initres::solver_run(MODE, TC, PATM, VALI, IERR);
}

}  // namespace elec
