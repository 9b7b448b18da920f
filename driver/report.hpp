// The report "TARVEN.OUT" (unit 2): printer control records and the report section of a block.
#pragma once

#include <string>
#include <vector>

#include "base/array.hpp"

namespace elec {

inline constexpr int kReportUnit = 2;

// Writes the printer set-up (code 1) or reset (code 2) record to IUNIT; other codes nothing.
void PRTCTL(int ICODE, int IUNIT);

// Writes the report section of the current block: composition header, entities, parameters
// X(1..N), table heading, point lines and average deviation. A point without a measured value
// says so in place of its deviation, and the average runs over the measured points only.
void write_block_report(base::ArrayRef<const double, 1> X, int N);

// True when point p of the block has a measured value (self-diffusivity: for some entity).
bool point_measured(int p);

// Writes each text as a line "Warning: <text>" to the report and to the console.
void write_warnings(const std::vector<std::string>& texts);

}  // namespace elec
