// The end of the program's process.
#pragma once

namespace elec {

// A program that has finished its run ends its process here. The engine's storage is some
// thousand arrays in the module records and the work area; handing each back to the system
// one by one at exit (the records' destructors) costs as much as a point's solve, and the
// system takes the whole process's memory back at once anyway. So the process ends without
// the destructors, once everything it wrote has reached its files: every unit closed (a
// scratch file removed), the console streams and the C streams flushed. The exit status is
// the one given. `set_enabled(false)` turns the shortcut off: end_process then returns the
// status, and the caller's return from main runs the destructors as without it.
namespace process_end {
void set_enabled(bool on);
bool enabled();
}  // namespace process_end

// Ends the process with STATUS (see above); returns STATUS only when the shortcut is off.
int end_process(int status);

}  // namespace elec
