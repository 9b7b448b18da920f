// The engine's fatal stop.
#pragma once

#include <string_view>

namespace elec {

// Stops the run: a routine that cannot go on passes its name in lower case followed by ":  "
// and the reason. Raises base::FatalStop, which the program's top level turns into the dump
// file, the console line and a non-zero exit status.
[[noreturn]] void FTNSTOP(std::string_view text);

}  // namespace elec
