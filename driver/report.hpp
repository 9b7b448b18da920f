// The report "TARVEN.OUT" (unit 2): printer control records and the report section of a block.
#pragma once

#include <string>
#include <vector>

#include "base/array.hpp"

namespace elec {

inline constexpr int kReportUnit = 2;

// Writes the printer set-up (code 1) or reset (code 2) record to IUNIT; other codes nothing.
void PRTCTL(int ICODE, int IUNIT);

// What of a block's report section is not a finite number: such a field is filled with
// asterisks, and the caller's warnings name the parameters or points.
struct NotFinite {
  bool parameters = false;  // some fitted parameter
  std::vector<int> points;  // points with a calculated value or deviation not finite
};

// Writes the report section of the current block: composition header, entities, parameters
// X(1..N), table heading, point lines and average deviation. A point without a measured value
// has deviation 0 and counts in the average's divisor, NPT.
NotFinite write_block_report(base::ArrayRef<const double, 1> X, int N);

// True when point p of the block has a measured value (self-diffusivity: for some entity).
bool point_measured(int p);

// Writes each text as a line "Warning: <text>" to the report and to the console.
void write_warnings(const std::vector<std::string>& texts);

}  // namespace elec
