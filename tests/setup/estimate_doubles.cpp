// Test doubles of the initial estimate's neighbours for the set-up tests: the phase-amount
// estimator UPPER and the trial precipitates TRPPT2 do what the test installs; the
// second-liquid start LAP11 (which acts only with a second liquid) does nothing; the
// mixed-solvent estimator INITSLV stops the run, as a stop inside the estimate would.
#include "setup/estimate_doubles.hpp"

#include "base/array.hpp"
#include "initial/initial.hpp"
#include "services/fatal.hpp"
#include "setup/setup.hpp"

namespace doubles {

std::function<void(double&, double&, double&)> upper;
std::function<void()> trppt2;
int trppt1_calls = 0;
int trppt2_calls = 0;
int upper_calls = 0;

void reset() {
  upper = nullptr;
  trppt2 = nullptr;
  trppt1_calls = trppt2_calls = upper_calls = 0;
}

}  // namespace doubles

namespace elec {

void UPPER(double& P, double& T, double& BRES) {
  ++doubles::upper_calls;
  BRES = 0.0;
  if (doubles::upper) doubles::upper(P, T, BRES);
}
void LAP11() {}
void INITSLV(int, double&, double&, base::ArrayRef<double, 1>, int&) { FTNSTOP("INITSLV double:  stop"); }
void TRPPT1() { ++doubles::trppt1_calls; }
void TRPPT2() {
  ++doubles::trppt2_calls;
  if (doubles::trppt2) doubles::trppt2();
}

}  // namespace elec
