// Readers of the experimental-data file: the standard block of a conductivity or viscosity run
// and the self-diffusivity block. Each call reads the next block into the work area.
#pragma once

#include "driver/textin.hpp"

namespace elec {

// Reads the next standard block from f: NCMP, CMPNMS and the points (TPT, CPT, YEXP, ICUPT,
// IFLGPT, NPT) in the work area. IEND = 1 when there is no further block. The caller blanks
// CMPNMS(1) first.
void RDDATB(TextFile& f, int& NCMP, int& IEND);
// The same for a self-diffusivity block (entities, DEXP).
void RDDIFB(TextFile& f, int& NCMP, int& IEND);
// The factor by which a self-diffusivity block's point takes its measured values for its
// diffusivity code: 1e-9 for code 1, 1e-5 for code 2 (both in single precision), 1 otherwise.
double diffusivity_factor(int code);

}  // namespace elec
