// The report "TARVEN.OUT" (unit 2): printer control records and the report section of a block.
#pragma once

#include "base/array.hpp"

namespace elec {

inline constexpr int kReportUnit = 2;

// Writes the printer set-up (code 1) or reset (code 2) record to IUNIT; other codes nothing.
void PRTCTL(int ICODE, int IUNIT);

// Writes the report section of the current block: composition header, entities, parameters
// X(1..N), table heading, point lines and average deviation.
void write_block_report(base::ArrayRef<const double, 1> X, int N);

}  // namespace elec
