// Which host program runs the engine. No host runs it in this program: every predicate is
// false, except that IS_FLOWSHEET follows the two flowsheet flags a host would set. The
// console screen routines are empty.
#pragma once

#include <string_view>

namespace elec {

bool IS_ASPEN();
bool IS_HYSYS();
bool IS_GPROMS();
bool IS_IDEAS();
bool IS_PROII();
bool IS_UNISIM();
bool IS_MERIDOX();
bool IS_ZATRI();
// True when IFLSH1 or IFLSH2 is not 0.
bool IS_FLOWSHEET();

// Console screen routines: cursor position, text at the cursor, key wait, stop request.
inline void SCRPOS(int /*ROW*/, int /*COL*/) {}
inline void SCRTXT(std::string_view /*TEXT*/) {}
inline void SCRKEY(int /*N*/) {}
inline void SCRCLR(int /*N*/) {}

}  // namespace elec
