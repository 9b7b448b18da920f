// The regression program's console: answers read in free form from unit 5, records written to
// unit 6 with a leading carriage-control character, and the error stream for complaints and
// the fit's summary.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace elec {

// The console's error stream (standard error unless replaced, e.g. by a test).
std::ostream& error_stream();
void set_error_stream(std::ostream* s);

// What a "+" record after another "+" record starts with: cursor up one line, clear the line.
inline constexpr std::string_view kOverwrite = "\x1b[1A\x1b[2K";

// Writes one console record. Before carriage control is switched on the record is written as
// it stands; afterwards its first character is taken as the control character (blank: new
// line; "+": the line replaces the previous "+" line, by kOverwrite) and is not shown.
void con_write(std::string_view record);
// Writes a record to the plain console output (no control character interpretation).
void con_plain(std::string_view record);
void set_carriage_control(bool on);

// Free-form console answers. `what` names the question for the error message. End of input or
// an answer that is not a number stops the run with a clear message (InputError).
int con_read_int(std::string_view what);
// Reads a whole answer line (end of input stops the run).
std::string con_read_line(std::string_view what);

}  // namespace elec
