// Process-level services: clock, time of day and date, build identification, the debug
// switches read from "DEBUGNUM", the floating-point mode around the dense linear algebra, and
// the keyboard break check.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace elec {

// Seconds of wall-clock time since the first call (0 on the first call, and always 0 under a
// host).
void SECOND(double& T);
// Local time of day: hours, minutes, seconds, hundredths.
void GETTIMEC(std::int16_t& IH, std::int16_t& IM, std::int16_t& IS, std::int16_t& IHS);
// Current date as MM/DD/YYYY.
void QODATE(std::span<char> S);
// Current time as HH:MM:SS, zero-padded; the rest of S blank.
void QOTIME(std::span<char> S);
// The forms of QODATE and QOTIME for a given date and time.
void format_date(std::span<char> S, int year, int month, int day);
void format_time(std::span<char> S, int hour, int minute, int second);
// Build date, databank version, product version, product build and build time.
void DATEVERS(std::span<char> BDATE, std::span<char> DBVER, std::span<char> PVER, std::span<char> PBUILD,
              std::span<char> BTIME);
// Initial trace and debug levels: both 0.
void DEBGET(int& ITR, int& IDB);
// Reads "DEBUGNUM" and applies it (GETDBG); within an engine call, the value read first in
// that call (environment_per_call).
void GETDBGNOS();
// Applies the switch list S to the debug switches: a bare number turns that switch on; a run
// of signed numbers turns switches on (+) and off (-). Only switches 1 to 101 exist; other
// numbers are skipped. Then switch 15 sets ITRACE to 5 and switch 101 follows switch 18.
void GETDBG(std::string_view S);
// The floating-point mode of the dense linear algebra (exceptions masked, 53-bit precision,
// round to nearest) is the default of the SSE unit, so nothing is loaded; FLPTX and SAVE_FLPTX
// still read "DEBUGNUM" each time.
void FLPTX1();
void FLPTX();
void SAVE_FLPTX(std::int16_t& OLD);
// Break check on the key ring that a host's keyboard handler fills.
void XDBRK();
// Console screen clear: not available to a console program; does nothing.
void CLS();

}  // namespace elec
