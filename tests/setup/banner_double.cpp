// Test double of the report banner, which is not built yet: it writes nothing.
#include "reports/reports.hpp"

namespace elec {
void ELHEAD() {}
}  // namespace elec
