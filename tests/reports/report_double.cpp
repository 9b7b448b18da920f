// Double of the main results report printer for the stream report tests: it only counts the
// calls and keeps the argument. The tests put it in place of ECOUT1 through ECOUT_PRINTER.
#include "reports/report_double.hpp"

namespace report_double {
int calls = 0;
int last_arg = -1;
void print(int IARG) {
  ++calls;
  last_arg = IARG;
}
}  // namespace report_double
