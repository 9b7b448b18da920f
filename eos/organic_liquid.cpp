// Density of the organic (second) liquid: the Rackett equation with the Chueh-Prausnitz mixing
// rule, or for a mixed-solvent model the aqueous density route or the shifted SRK volume.
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "modelfile/readdb.hpp"

namespace elec {

void RACDEN(double T, double P, const double* X, double& RHO) {
  const int np = data::CSOL2A.NP;
  const int organic = modelfile::control_item(123);
  if (data::CSOL127.MSEFRAME == 1 && organic == 0) {
    // The packed liquid list: water first, model species s at position s - NP.
    const auto& msesp = data::CMSE16.IMSEA;  // model species of each mixed-solvent position
    const int nmse = data::PROBQO.NMSE;
    std::vector<double> y(static_cast<std::size_t>(std::max(data::PROBQO.MAXSPE, nmse)) + 1, 0.0);
    y[1] = X[0];
    double s = 0.0;
    for (int k = 1; k <= nmse && k <= msesp.size(); ++k) {
      const int sp = msesp(k);
      if (sp <= 0) continue;
      const double v = sp == 1 ? X[0] : X[sp - np - 1];
      y[static_cast<std::size_t>(k)] = v;
      s += v;
    }
    if (s <= 1e-30) {
      RHO = 0.0;
      return;
    }
    for (double& v : y) v /= s;
    LIQDH(T, RHO, y.data() + 1);
    return;
  }
  if (data::CSOL127.MSEFRAME == 1 && organic == 1) {
    MSESRKDEN(1, T, P, X, RHO);
    return;
  }
  RHO = 0.0;
  data::CENGIN.DVODT = 0.0;
  double s = 0.0;
  for (int k = 1; k <= np; ++k) s += X[k - 1];
  if (s <= 0.0) return;
  const auto& crit = data::CSOL2G.CRITSP;
  const auto& rack = data::CSOL37.VPRACK;
  const auto& tcij = data::CSOL37.RACKTC;
  auto& phi = data::CSOL37.A3;
  double zra = 0.0, a = 0.0, vsum = 0.0;
  for (int k = 1; k <= np; ++k) {
    const double x = X[k - 1] / s;
    if (x == 0.0) continue;
    // A species without a critical pressure has no Rackett volume: no density, as on the
    // other routes, instead of a division by zero.
    if (crit(2, k) <= 0.0) return;
    zra += x * rack(2, k);
    a += x * crit(1, k) / crit(2, k);
    vsum += x * rack(1, k);
  }
  if (vsum <= 0.0) return;
  for (int k = 1; k <= np; ++k) phi(k) = X[k - 1] / s * rack(1, k) / vsum;
  double tcm = 0.0;
  for (int i = 1; i <= np; ++i)
    for (int j = 1; j <= np; ++j) tcm += phi(i) * phi(j) * tcij(i, j);
  if (tcm <= 0.0 || zra <= 0.0) return;
  const double tr = T / tcm;
  const double n = tr < 1.0 ? 1.0 + std::pow(1.0 - tr, 2.0 / 7.0) : 1.0;
  const double v = 0.08206 * a * std::pow(zra, n);
  data::CENGIN.DVODT =
      tr < 1.0 ? v * std::log(zra) * (-2.0 / (7.0 * tcm)) / std::pow(1.0 - tr, 5.0 / 7.0) : 0.0;
  RHO = v != 0.0 ? 1.0 / v : 0.0;
}

}  // namespace elec
