// Set-up steps of the property evaluation: the critical-data check of the vapour-phase species.
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "services/strings.hpp"

namespace elec {

void EQPSET3(int& IERR) {
  IERR = 0;
  auto& on = data::CENGIN.ISRKON;
  const int np = data::CSOL2A.NP;
  if (np == 0) {
    IERR = 1;
    on = 0;
    return;
  }
  on = 1;
  const auto& crit = data::CSOL2G.CRITSP;
  for (int j = 1; j <= np; ++j) {
    if (!NZERO(crit(1, j), 0.0) || !NZERO(crit(2, j), 0.0)) {
      on = 0;
      IERR = 1;
      return;
    }
  }
}

}  // namespace elec
