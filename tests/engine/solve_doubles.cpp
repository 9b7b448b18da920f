// Test doubles for the solver-loop tests: the set-up executive records the phase set each try
// starts with; the Newton step leaves the status the test asks for; the bound and pointer
// helpers of the Newton system do nothing; the aqueous check and the vapour-only state record
// their calls.
#include "engine/solve_doubles.hpp"

#include "data/records.hpp"
#include "phases/phases.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"

namespace doubles {

std::function<void()> setup;
int newton_status = 1;
int refresh_period = 0;
int step_code = 1;
std::vector<TryStart> tries;
int aqueous_kept = 1;
int aqpchk_calls = 0;
int vapeq_calls = 0;
double vapeq_tc = 0.0, vapeq_pa = 0.0;

void reset() {
  aqueous_kept = 1;
  aqpchk_calls = 0;
  vapeq_calls = 0;
  vapeq_tc = vapeq_pa = 0.0;
  setup = nullptr;
  newton_status = 1;
  refresh_period = 0;
  step_code = 1;
  tries.clear();
}

}  // namespace doubles

namespace elec {

void SPEXC1(int& /*IFLAG*/) {
  doubles::tries.push_back({data::CSETUP.VELIM, data::CENGIN.SELIM, data::CENGIN.ISOLMK, data::CENGIN.IGMREQ,
                            data::CTRA2A.NINIT});
  // A retry ignores a supplied guess, as the initial values do.
  if (data::CENGIN.IVAPSV == 1) data::CTRA2A.NINIT = 0;
  if (doubles::setup) doubles::setup();
}
void SPEXC2(int&, double& RNORM, int, int& NFREQ, int&) {
  doubles::refresh_period = NFREQ;
  RNORM = 1.0;
  data::CENGIN.NERR = doubles::newton_status;
}
void SPEXC3(int&, int&, double&, double&, int& IRES) { IRES = doubles::step_code; }
// The stand-in steps never leave the unknowns as an evaluation saw them.
bool converged_at_evaluated_point() { return false; }
void SPBND() {}
void pairing_bounds_on_clear_rows() {}
void SVBND() {}
void SSBND() {}
// The fixtures leave no vapour species out of the solve: every vapour pairing row is released.
void release_vapour_pairings() {
  if (data::CSOL3G.NVEIG.allocated()) data::CSOL3G.NVEIG.fill(0);
}
void SPPPT() {}
void AQPCHK(int& IRES, int& IAUX) {
  ++doubles::aqpchk_calls;
  IRES = doubles::aqueous_kept;
  IAUX = 0;
}
void VAPEQ(int&, double& TC, double& PA, base::ArrayRef<double, 1>, double& H) {
  ++doubles::vapeq_calls;
  doubles::vapeq_tc = TC;
  doubles::vapeq_pa = PA;
  H = 0.0;
}
// The phase check changes nothing.
void PHASEX(int, int& NCHG) { NCHG = 0; }

}  // namespace elec
