// The transport-parameter regression program: console dialogue, run set-up, the data-block
// loop with per-point speciation and precomputation, the fit or evaluation of each block and
// its report "TARVEN.OUT".
#pragma once

#include <string>

namespace elec {

// Runs the program with the console on units 5 and 6 and the files in directory `dir`.
// Returns the process exit status: 0 at the normal end of the data, non-zero after bad input
// or a failure that stopped the run.
int TARVEN(const std::string& dir = ".");

}  // namespace elec
