// Routines of this folder that are not built yet: each stops the run with its name.
#include "reports/reports.hpp"
#include "services/fatal.hpp"

namespace elec {}  // namespace elec
