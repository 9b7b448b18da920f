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
void reset();

}  // namespace flows_doubles
