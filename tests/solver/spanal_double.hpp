// Test double of the Jacobian formation SPANAL (not built yet): the whole reduced system kept
// (every row and every unknown, nothing removed) and its Newton matrix by perturbation
// (SPPERT). Tests that pass only through it say so in their names.
#pragma once

#include <functional>
#include <vector>

namespace solvertest {

// INUMER of every SPANAL call since the last clear.
std::vector<int>& spanal_calls();

// When set, replaces what the double does after recording the call.
std::function<void(int INUMER, int& N)>& spanal_hook();

}  // namespace solvertest
