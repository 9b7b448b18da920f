// Test doubles of the set-up executive, the Newton step and the bound and pointer routines
// for the solver-loop tests, with the hooks that tests set.
#pragma once

#include <functional>
#include <vector>

namespace doubles {

struct TryStart {
  double velim, selim;
  int solve_marker, gibbs_request, ninit;
};
// What the set-up executive SPEXC1 does (after recording the phase set of the try).
extern std::function<void()> setup;
// Status that the Newton step SPEXC2 leaves (a failing try); 0 lets SPEXC3 run.
extern int newton_status;
// The Jacobian refresh period that the last SPEXC2 call received.
extern int refresh_period;
// Code that the damped step SPEXC3 returns (1, the iteration limit, by default).
extern int step_code;
extern std::vector<TryStart> tries;
// The aqueous check AQPCHK: its IRES (1 keeps the aqueous phase, 0 drops it) and its calls.
extern int aqueous_kept;
extern int aqpchk_calls;
// The vapour-only state VAPEQ: its calls and the temperature (C) and pressure (atm) it got.
extern int vapeq_calls;
extern double vapeq_tc, vapeq_pa;
void reset();

}  // namespace doubles
