// The run input of the stand-alone modes before a retry: back to the start of the current case.
// In a file of its own: the solver loop calls it, and tests that put a double in place of the
// set-up executive link the solver loop without the executive.
#include <string>

#include "base/units.hpp"
#include "data/records.hpp"
#include "services/streams.hpp"
#include "setup/case_steps.hpp"

namespace elec::case_steps {

void rewind_run_input() {
  auto& u = base::units();
  if (u.is_open(8)) FIREW(8);
  const int unit = data::CENGIN.IRUNUN;
  if (!u.is_open(unit)) return;
  REWIND(unit);
  for (int k = 1; k <= data::CENGIN.NRUNLN; ++k) {
    std::string line(80, ' ');
    int eof = 0;
    IOSBUF(1, unit, 80, line, eof);
    if (eof != 0) break;
  }
}

}  // namespace elec::case_steps
