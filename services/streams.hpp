// The engine's output streams (message file, secondary stream, console), the line callback a
// host may install, line input/output with an end-of-file flag per unit, repositioning, and
// trace lines with elapsed time. The writers test no print switch: callers do.
#pragma once

#include <span>
#include <string_view>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace elec {

// Host line callback: stream kind (2 message file, 1 secondary stream), the caller's tag, the
// line without trailing blanks and its length, the declared line length. A result of 0 stops
// the remaining lines of the call.
using LineCallback = int (*)(int& kind, int& tag, const char* text, int len, int& declared);

// Lines 1..N to the message-file stream (unit IOUEUN) and the callback; the lines are blank
// afterwards. N below 1 does nothing.
void OUEWRITER(int& TAG, base::ArrayRef<base::C256, 1> LINES, int N);
// The same for the secondary stream (unit LCFILO of CTRA2A).
void BOUWRITER(int& TAG, base::ArrayRef<base::C256, 1> LINES, int N);
// Installs the host line callback; nullptr removes it.
void SET_FILEFCALL(LineCallback ADDR);
// Console line writer: one blank, then the text; tabs expand to stops 7, 14, ..., 70, and CR
// LF pairs split the text into several records. Only the first 300 characters count.
void WRLINE(std::string_view TEXT);
// MODE 2 writes LINE(1:N) as a record of one blank and 79 characters (to the console through
// WRLINE when IUNIT is ITTYUN and IPRTRM is on); any other MODE reads one line into LINE(1:N).
// IEOF 1 at end of file; a unit at end of file keeps reporting it until REWIND or QOBACK. A
// read from a unit outside the end-of-file table reports end of file without reading.
void IOSBUF(int MODE, int IUNIT, int N, std::span<char> LINE, int& IEOF);
// As IOSBUF, but a write to a unit other than ITTYUN goes to the message-file stream.
void IOSBUFX(int MODE, int IUNIT, int N, std::span<char> LINE, int& IEOF);
// Rewinds the unit and clears its end-of-file flag.
void REWIND(int IUNIT);
// Moves the unit back by one record and clears its end-of-file flag.
void QOBACK(int IUNIT);
// Rewinds the unit; a failure is reported on the console. The end-of-file flag stays.
void FIREW(int IUNIT);
// Trace line " **TIME** " + LABEL + seconds (F12.4): to the console when IUNIT is 6, else to
// the message-file stream (QOCPUTX) or to unit IUNIT itself (QOCPUT).
void QOCPUTX(std::string_view LABEL, int IUNIT);
void QOCPUT(std::string_view LABEL, int IUNIT);

}  // namespace elec
