// Aqueous-phase test by Gibbs-energy minimisation: minimises from the inflows alone and tells
// whether a liquid survives.
#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "phases/phases.hpp"
#include "thermo/vars.hpp"

namespace elec {

// Turns the phase totals GMIN finds at the current temperature, pressure and inflows into IRES: 1
// when either liquid reaches a threshold scaled to the feed, otherwise 0, or a negative code when
// solid is present.
void AQPCHK3(double /*DUMMY*/, int& IRES, int& IERR) {
  IRES = 0;
  IERR = 0;
  auto& en = data::CENGIN;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const int noliq2 = en.SELIM > 0.0 || data::CUNTHM.MTWO < 1 ? 1 : 0;
  std::vector<double> F(static_cast<std::size_t>(std::max(a.NI, 1)), 0.0);
  double ftot = 0.0;
  for (int j = 1; j <= a.NI; ++j) {
    F[static_cast<std::size_t>(j - 1)] = vars::value(vars::of(en.INFVAR, j));
    ftot += F[static_cast<std::size_t>(j - 1)];
  }
  double tc = vars::by_name("T") - 273.15, p = vars::by_name("PT");
  double aq = 0.0, vap = 0.0, org = 0.0;
  GMIN(1, tc, p, 0, 0.0, a.NI, base::ArrayRef<double, 1>(F.data(), a.NI), 0, noliq2, 0, aq, vap, org, IERR);
  // Leaves IRES at 0; any other IERR still goes on to the phase test.
  if (en.IERRCODE == 54) return;
  IRES = 1;
  double sol = 0.0;
  for (int i = 1; i <= a.NU; ++i)
    if (e.IPPT(i) + e.IDOT(i) > 0) sol += en.SPXINI(i);
  // An inflow of 100 mol gives a limit of 5e-8 mol.
  const double lim = 5e-10 * ftot;
  if (org < lim) {
    if (aq < lim) {
      IRES = -2;
      if (vap <= lim) IRES = -1;
    }
    // Overrides -1 and -2, which therefore survive only with solid present and IAQSW other than 1.
    if (aq < lim && (en.IAQSW == 1 || sol <= 0.0)) IRES = 0;
  }
}

}  // namespace elec
