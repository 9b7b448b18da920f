// Test doubles of the initial-value steps for the set-up executive's tests: TRALAP runs the
// key-variable set-up (LAP6, LAP17, LAP21) for the case's IFLASH and IVOLUM, as the initial
// values do before their estimate; CPXSET2 changes nothing these tests read.
#include "data/records.hpp"
#include "setup/setup.hpp"

namespace elec {

void TRALAP(int& NZTAB) {
  NZTAB = 0;
  LAP6();
  LAP17();
  double target = 0.0;
  LAP21(target);
}

void CPXSET2() {}

}  // namespace elec
