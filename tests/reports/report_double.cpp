// Double of the main results report printer for the stream report tests: it only counts the
// calls and keeps the argument.
#include "reports/report_double.hpp"

#include "reports/reports.hpp"

namespace report_double {
int calls = 0;
int last_arg = -1;
}  // namespace report_double

namespace elec {
void ECOUT1(int IARG) {
  ++report_double::calls;
  report_double::last_arg = IARG;
}
}  // namespace elec
