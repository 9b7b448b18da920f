// First share of each inflow that also exists as a neutral aqueous species in the second
// (organic) liquid, by the critical temperature of its vapour-phase counterpart.
#include <string_view>

#include "data/records.hpp"
#include "initial/initial.hpp"
#include "services/strings.hpp"

namespace elec {

// Fills VINSUB, the second-liquid amount kept for each inflow, and sums the amounts into ORGTOT.
// An inflow is matched to an aqueous species when IIN equals IAQ and the names agree before that
// position. An amount already there is kept, or cut to 0.999 of the inflow when it exceeds it.
// ORGTOT is cleared before the ORGFIX test, so a negative ORGFIX leaves it at zero.
void LAP11() {
  auto& g = data::CENGIN;
  if (data::CUNTHM.MTWO == 0) return;
  g.ORGTOT = 0.0;
  if (g.ORGFIX < 0.0) return;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& names = data::CSOL2J;
  auto& vin = data::CSOL3K.VINSUB;
  const auto& vali = data::CSOL3E.VALI;
  const auto& oil = data::CSOL36.IOILSP;
  const auto& mark = data::CSOL5B.INMARK;
  const auto& crit = data::CSOL2G.CRITSP;
  for (int j = a.NP + 1; j <= a.NU; ++j) {
    const int at = e.IAQ(j);
    if (at == 0) continue;
    for (int i = 1; i <= a.NI; ++i) {
      if (e.IIN(i) != at) continue;
      const std::size_t n = at > 0 ? static_cast<std::size_t>(at - 1) : 0;
      if (names.SPNAME(i).view().substr(0, n) != names.VNAME(j).view().substr(0, n)) continue;
      if (!NZERO(vin(i), 0.0)) {
        const bool in_split = oil.allocated() && j <= oil.size() && oil(j) > 0;
        const int m = mark.allocated() && i <= mark.size() ? mark(i) : 0;
        if (in_split && m > 1 && m - 1 <= crit.extent(2)) {
          const double p = crit(1, m - 1);
          // The quadratic joins the outer values closely: about 0.0012 at 432, 0.357 at 600 and
          // 0.948 at 756.
          const double f = p < 432.0   ? 1e-4
                           : p > 756.0 ? 0.95
                                       : 0.4242 - 0.0032087 * p + 5.1611e-6 * p * p;
          vin(i) = f * vali(i);
        }
      } else if (vin(i) > vali(i)) {
        vin(i) = 0.999 * vali(i);
      }
      g.ORGTOT += vin(i);
    }
  }
  // Comes after the loop because it needs the finished ORGTOT.
  if (!NZERO(vin(1), 0.0)) vin(1) = 1e-5 * g.ORGTOT;
  if (vin(1) > vali(1)) vin(1) = 0.5 * vali(1);
}

}  // namespace elec
