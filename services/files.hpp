// Opening and closing the engine's files on numbered units, existence tests, the host's work
// directory, and the environment lookup with its two directory pseudo-variables.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace elec {

// Opens NAME on IUNIT. MODE counts by its first three letters in any case: "INP" opens an
// existing file, "APP" appends (creating the file), any other mode opens or creates it. IFORM
// 0 opens unformatted. IERR 0 on success, -1 on failure or for a blank name.
void FIOPEN(int IUNIT, std::string_view NAME, std::string_view MODE, int IFORM, int& IERR);
// Closes the unit and keeps the file; a unit that is not open is left alone.
void FICLOS(int IUNIT);
// Record layout of an unformatted file: 0 the standard layout (4-byte record lengths around
// every record), 1 the second layout, -1 when the file cannot be probed (missing or shorter
// than the probe needs).
int unformatted_layout(std::string_view path);
// Unformatted open of an existing file after probing its layout: IERR 999 when the file does
// not exist, 0 on success, positive when the open or the probe fails.
void OPENUNFORMAT(int IUNIT, std::string_view NAME, std::string_view STATUS, int& IERR);
// The unformatted open of a file of the second layout.
void OPENUNFPS(int IUNIT, std::string_view NAME, std::string_view STATUS, int& IERR);
// True when the file named by the first 300 characters of NAME (trailing blanks ignored) exists.
bool FEXIST(std::string_view NAME);
// IERR 0 when the file exists (with the host's work directory in front where that applies),
// else -1; names of one character are never found.
void FISTAT(std::string_view NAME, int& IERR);
// Puts the host's work directory and "\" in front of a bare NAME when a host asks for it.
void PREPENDWORKDIR(std::span<char> NAME);
// The value of the environment variable NAME (looked up in upper case) or of the directory
// pseudo-variables "SYSNUV" and "SYSPRO"; blanks when there is none.
void GETENVX(std::string_view NAME, std::span<char> VALUE);
// Plain environment lookup of NAME without its trailing blanks.
void GETENVC(std::string_view NAME, std::span<char> VALUE);

// Between begin and end (an engine call: EQCALC) a CallVariable searches the environment only
// the first time it is read, and serves that value for the rest of the call; calls may nest.
// Within one engine call nothing sets the environment; between calls a run may, and the next
// call reads the new value.
namespace environment_per_call {
void begin();
void end();
}  // namespace environment_per_call

// An environment variable of a fixed upper-case name that the engine reads again and again.
// Outside an engine call every read searches the environment.
class CallVariable {
 public:
  explicit CallVariable(const char* name) : name_(name) {}
  // The value (empty when unset).
  std::string_view value();
  // The value as GETENVX gives it for the same name (not "SYSNUV" or "SYSPRO").
  void get(std::span<char> VALUE);
  // True when the value begins with "Y" (a switch turned on).
  bool yes() { return value().starts_with('Y'); }

 private:
  const char* name_;
  std::string value_;
  unsigned long call_ = 0;  // the engine call the value was read in; 0 never
};
// The short form of the path IN; there is no short form here, so IN left-adjusted (at most
// 259 characters).
void DOSPATH(std::string_view IN, std::span<char> OUT);

// The program's own path.
std::string program_path();

}  // namespace elec
