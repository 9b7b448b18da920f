// Test double of the alternative vapour model (not built yet): it reports a failed root the way
// a broken evaluation can, with coefficients that are not positive, so that the vapour check's
// handling of such coefficients can be seen. Tests that rely on it say so in their names.
#include "eos/eos.hpp"

namespace elec {

void NAKAZ(double, double, base::ArrayRef<const double, 1> Y, base::ArrayRef<double, 1> PHI, double& Z, double& HDEP,
           int& IERR) {
  for (base::idx i = 1; i <= PHI.size() && i <= Y.size(); ++i) PHI(i) = 0.0;
  Z = 0.9;
  HDEP = 0.0;
  IERR = 0;
}

}  // namespace elec
