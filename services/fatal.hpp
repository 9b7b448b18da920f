// The engine's fatal stop.
#pragma once

#include <string>
#include <string_view>

namespace base {
class FatalStop;
}

namespace elec {

// Stops the run: a routine that cannot go on passes its name in lower case followed by ":  "
// and the reason. Raises base::FatalStop, which the program's top level turns into the dump
// file, the console line and a non-zero exit status.
[[noreturn]] void FTNSTOP(std::string_view text);

// The line that the dump file and the console receive for a stop with the text `where`.
std::string fatal_stop_line(std::string_view where);
// The dump file's path: the directory named by "TEMP" (or /tmp when "TEMP" is unset or blank)
// followed by "/FTNdump.txt".
std::string fatal_dump_path();
// The program's top-level handling of a fatal stop: writes the one-line dump "FTNdump.txt",
// the same line on standard output and the stop message on standard error, and returns the
// process exit status (1; also 1 when the dump cannot be written, which standard error names).
int report_fatal_stop(const base::FatalStop& stop);

}  // namespace elec
