/*
 * Logs the state each call finds, then writes that mode's preset result into the shared records.
 */
#include "initslv_passes_double.hpp"

#include "data/records.hpp"
#include "initial/initial.hpp"

namespace twoliq {
InitslvPasses& initslv_passes() {
  // Lives for the whole program, so each test must reset it.
  static InitslvPasses p;
  return p;
}
}  // namespace twoliq

namespace elec {
void INITSLV(int MODE, double&, double&, base::ArrayRef<double, 1>, int& IERR) {
  auto& p = twoliq::initslv_passes();
  p.modes.push_back(MODE);
  p.iflash.push_back(data::CTRA2A.IFLASH);
  double solids = 0.0;
  for (int i = 1; i <= data::CTRA2A.PPTVAL.size(); ++i) solids += data::CTRA2A.PPTVAL(i);
  p.start_solids.push_back(solids);
  const auto& r = MODE == 1 ? p.mode1 : p.mode2;
  auto& bst = data::CTRA2A.BSTSAV;
  auto& lq2 = data::CENGIN.SPXLQ2;
  // Cleared first, so species beyond the preset vectors read zero; first[3] lands in BSTSAV(4).
  bst.fill(0.0);
  lq2.fill(0.0);
  for (std::size_t i = 0; i < r.first.size(); ++i) bst(static_cast<int>(i) + 1) = r.first[i];
  for (std::size_t i = 0; i < r.second.size(); ++i) lq2(static_cast<int>(i) + 1) = r.second[i];
  bst(data::PROBQO.MAXSPE + 3) = r.vapour;
  // Also done with a nonzero status, so a failed pass needs its values restored too.
  data::CSOL3L.AV.fill(-7.0);
  IERR = r.status;
}
}  // namespace elec
