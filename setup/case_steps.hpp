// Steps of the stand-alone case set-up (LAPPL) that stand on their own.
#pragma once

#include "base/array.hpp"

namespace elec::case_steps {

// Reads the later case sections of the run input (unit IRUNUN, from the line after the first
// case's "END" up to the end of the input or a "REGRESSION" line, which is consumed) and writes
// each case's records to unit 7, closed by its "END" record and followed by the case's
// generated increment cases. A case that fixes more variables than it frees (or the reverse)
// stops the run ("lappl:  ").
void translate_later_cases();

// The run input copy after the case set-up: the run input's unit (CENGIN.IRUNIN, 8) rewound,
// the records of unit 7 up to and including the first one that begins with "END" (or all of
// them) written to it (opened as a scratch unit when it is not open, so that no record is
// lost), unit 7 rewound.
void copy_generated_input();

// Before a retry of the stand-alone modes: the copy on unit 8 rewound (FIREW), the run input
// (unit IRUNUN) rewound and its first NRUNLN lines read again, so that the retry's set-up reads
// the same case. A unit that is not open is left alone.
void rewind_run_input();

// The multiplier of the "F" + stem + "Y" feeds and of their enthalpy "FENTHY": the value of
// "FRAC", 1 when the model has no "FRAC" (the whole of each such feed enters). The inflows
// below, the flow enthalpy, the Newton Jacobian's feed and flow-enthalpy entries and function
// 21's total inflow all take it from here, so that they agree.
double feed_fraction();

// The inflow of each input species as the model's balances read it, from its feed variables:
// the "F" + stem + "Y" part times "FRAC" (1 when the model has no "FRAC") plus the "F" + stem +
// "X" part, a missing feed variable counting 0. Each amount is written into the input species'
// inflow variable and, for the first X.size() input species, into X. An input species with
// neither feed variable keeps the amount of its inflow variable.
void inflows_from_feed_variables(base::ArrayRef<double, 1> X);
// The inflow of each input species whose feed variable is an unknown of the solve, formed
// again from that feed at the current "FRAC" (the balances read the inflow variable).
void inflows_from_unknown_feeds();

// |PHASEV(i)|, the value of element i of the vector variables "Y" and "Z": 0 past the values
// held (the table keeps one per species, the vectors run over the NS interaction entries).
double phase_value(int i);

}  // namespace elec::case_steps
