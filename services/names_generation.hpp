// The number of builds of the sorted index of the model variable names (INITIALIZENAMEV) so
// far: whatever keeps the results of name lookups compares it with the number it saw.
#pragma once

namespace elec {

int names_generation();

}  // namespace elec
