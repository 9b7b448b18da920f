// The Newton solver of the speciation equations: its index lists and value placement.
#pragma once

namespace elec {

// Builds the index lists of the equation system for the layout just made (NEXT: the next
// free index of the ordering list NORDV), among them the value-position stretch of NDIR row
// 45; may allocate NORDV anew with a new length.
void SPN3(int NEXT, int NZTAB);

// Fills AV by variable row (the initial value of each variable for every element, in the
// order of the NORDV rows 1 to 10, then the NZTAB rows of ZTAB), sets NADIR rows 1 to 10 and
// returns in IPOS the next free position; grows AV with ALLAVEC(0) as needed.
void SPVALS(int& IPOS, int NZTAB);

}  // namespace elec
