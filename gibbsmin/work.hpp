// Helpers of the minimiser's parts: its debug lines and the two square work matrices that a
// run makes once (instead of one per call and iteration).
#pragma once

#include <initializer_list>
#include <string_view>

#include "base/array.hpp"
#include "base/format.hpp"

namespace elec::gmin {

// True while the debug lines of the given detail level are written: the debug level NGDBG
// above 0 and the detail level NGDBGD at least LEVEL (LEVEL 0: every debug line).
bool debug(int LEVEL);
// Writes the records of the values formatted by FMT to the message file.
void lines(std::string_view FMT, std::initializer_list<base::Arg> ARGS);
// True when the debug detail level is exactly LEVEL (and the debug level above 0).
bool detail(int LEVEL);
// Writes rows 1..ROWS of M over columns 1..COLS, PER values to a line in fixed form F7.4 (each
// value followed by a blank when BLANK_AFTER), a row going on over as many lines as it needs.
void matrix_lines(const base::Array<double, 2>& M, int ROWS, int COLS, int PER, bool BLANK_AFTER = false);
// Work matrix K (1 or 2), at least N by N; its leading dimension is its first extent.
base::Array<double, 2>& work_matrix(int K, int N);
// Class of a variable by its code: 1 aqueous, 2 vapour, 3 second liquid, 4 pressure, 5 pure.
int var_class(int CODE);

}  // namespace elec::gmin
