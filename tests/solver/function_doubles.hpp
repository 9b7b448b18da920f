// Test doubles of the built-in functions the residual evaluation calls (USVAL, COMPEQ, USER5),
// through the independent equation evaluator of tests/tools: a term's value is what that
// evaluator gives for it at the current values of AV, with the K values of a state by name;
// a property term the evaluator does not compute gives the state's value of the variable its
// definition defines.
// Tests that pass only through these doubles say so in their names.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace solvertest {

// The state (values by name) whose K values and property values the doubles return.
std::map<std::string, double>& k_state();

// When set, the USVAL double returns this instead (for hand-made term tables).
std::function<double(int K)>& usval_hook();

}  // namespace solvertest
