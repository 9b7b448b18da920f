// The report line store: 80-character report lines kept per block for the whole run (CENGIN
// RPTLIN, NRPTLN, MAXRPL, IRPBLK; 2000 lines per block unless a host sets the capacity), filled
// by the kinetics report and the activity tables. A line written at the capacity overwrites the
// last line; the store never grows.
#pragma once

#include <string_view>

namespace report {

// Creates the store (capacity 2000 when none is set, one block) when it does not exist yet.
void store_create();
// The block the writers use: the current block (0 counts as 1), at most the last block.
int store_block();
// The next line to write in the current block.
int& store_count();
// Line K of the current block (80 characters, blank padded).
std::string_view store_line(int k);
// Writes TEXT (cut at 80) at line K of the current block.
void store_set(int k, std::string_view text);
// Writes TEXT at the current line and raises the count, never above the capacity.
void store_put(std::string_view text);

}  // namespace report
