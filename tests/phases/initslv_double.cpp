// Test double of the initialisation solver for SUBNOAQ's tests: it records its mode and
// inflows and leaves the start that the test put in place (BSTSAV and the second-liquid
// amounts are written by the test before the call), with the status the test chose.
#include "phases/initslv_double.hpp"

#include "initial/initial.hpp"

namespace phasetest {
InitslvCall& initslv_call() {
  static InitslvCall c;
  return c;
}
}  // namespace phasetest

namespace elec {
void INITSLV(int MODE, double& TC, double& PATM, base::ArrayRef<double, 1> VALI, int& IERR) {
  auto& c = phasetest::initslv_call();
  c.mode = MODE;
  c.tc = TC;
  c.patm = PATM;
  c.feed.assign(VALI.begin(), VALI.end());
  IERR = c.status;
}
}  // namespace elec
