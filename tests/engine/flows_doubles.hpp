// Test doubles of the engine's point routines' callees (scaling tendencies, vapour refill,
// solve loop) with the hooks that the flows and point tests set.
#pragma once

#include <functional>

namespace flows_doubles {

// Value that the scaling-tendency double writes into every entry it is given.
extern double scaling_value;
// Calls of the vapour refill double and what it does to the state (nothing by default).
extern int vapfil_calls;
extern std::function<void()> vapfil;
// The sublimation sub-solver and the vapour supply: VAPMOL's IOK and the supply it gives input
// species 1; the reaction count SUBLEQN stores; what SUBLSLV does at T (K) and P (its IERR).
extern int vapmol_iok;
extern double vapmol_supply;
extern int sublim_reactions;
extern int subleqn_calls;
extern std::function<void(double, double, int&)> sublslv;
void reset();

}  // namespace flows_doubles
