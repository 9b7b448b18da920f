// Jacobian of the reduced system at the current point (the analytic assembly with the
// numerical entries of the define quantities).
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"

namespace elec {

void SPANAL(int INUMER, int& N) { solver::analytic_jacobian(INUMER, N); }

}  // namespace elec
