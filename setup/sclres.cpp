// Results hook of a multi-case scaling run (SCLRES). The engine keeps no results table over
// several cases and never sets a case index, so the hook returns at once.
#include "setup/setup.hpp"

namespace elec {

void SCLRES() {}

}  // namespace elec
