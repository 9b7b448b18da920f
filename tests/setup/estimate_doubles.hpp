// Test doubles of the estimators and trial-precipitate routines that the initial values call
// (UPPER, LAP11, TRPPT1, TRPPT2), with the hooks that tests set.
#pragma once

#include <functional>

namespace doubles {

// What UPPER(P, T, BRES) does; the default leaves everything as it is and BRES 0.
extern std::function<void(double& P, double& T, double& BRES)> upper;
// What TRPPT2 does (the default nothing); counts of the calls of TRPPT1 and TRPPT2.
extern std::function<void()> trppt2;
extern int trppt1_calls;
extern int trppt2_calls;
extern int upper_calls;
void reset();

}  // namespace doubles
