// Density and enthalpy of the organic (second) liquid: the Rackett equation with the
// Chueh-Prausnitz mixing rule, or for a mixed-solvent model the aqueous density route or the
// SRK volume with per-species volume shifts; the ideal-gas enthalpies with the SRK liquid
// departure, or for the mixed-solvent model the aqueous enthalpy with the excess term from the
// temperature derivative of the second liquid's activity coefficients.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/ideal_gas.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/kernels.hpp"
#include "phases/two_liquid.hpp"
#include "thermo/activity.hpp"
#include "thermo/liqden.hpp"
#include "thermo/mse_setup.hpp"
#include "thermo/vars.hpp"

namespace elec {

bool organic_density_packed() { return data::CSOL127.MSEFRAME == 1 && modelfile::control_item(123) == 0; }

void organic_liquid_density(double T, double P, const double* X, double& RHO) {
  if (!organic_density_packed()) {
    RACDEN(T, P, X, RHO);
    return;
  }
  // The density route reads the liquid by model species (position s - NP, water at 1) as far
  // as the last species; handed the NP-long list of the equation's species it read past it.
  const int np = data::CSOL2A.NP;
  const int n = std::max(data::CSOL2A.NU - np, 1);
  std::vector<double> packed(static_cast<std::size_t>(n), 0.0);
  for (int k = 1; k <= np; ++k) {
    const int s = phases::liquid_counterpart(k + 1);
    const int at = s == 1 ? 1 : s - np;
    if (s < 1 || (s != 1 && at < 2) || at > n) continue;
    packed[static_cast<std::size_t>(at - 1)] += X[k - 1];
  }
  RACDEN(T, P, packed.data(), RHO);
}

void RACDEN(double T, double P, const double* X, double& RHO) {
  const int np = data::CSOL2A.NP;
  const int organic = modelfile::control_item(123);
  if (organic_density_packed()) {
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
  // An absent second liquid keeps its mole fractions at exp(-300) each: it has no density, as on
  // the other two routes. Taken as a liquid, the stream vector's block of the absent liquid held
  // the Rackett density of an equal mixture of its species (water and n-hexane at 90 C and 1 atm,
  // all n-hexane in the vapour: 45.62 mol/L).
  if (s <= 1e-30) return;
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

void MSESRKDEN(int ICODE, double T, double P, const double* X, double& RHO) {
  if (data::CSOL127.MSEFRAME != 1 || modelfile::control_item(123) != 1) return;
  RHO = 0.0;
  const int np = data::CSOL2A.NP, nu = data::CSOL2A.NU;
  double s = 0.0;
  for (int k = 1; k <= np; ++k) s += X[k - 1];
  if (s <= 1e-30 || !(P > 0.0)) return;
  std::vector<double> x(static_cast<std::size_t>(np));
  for (int k = 1; k <= np; ++k) x[static_cast<std::size_t>(k - 1)] = X[k - 1] / s;
  std::vector<double> phi(static_cast<std::size_t>(np), 1.0);
  double z = 0.0, hdep = 0.0, sdep = 0.0;
  int ierr = 0;
  SRKF(T, P, x.data(), ICODE, 1, phi.data(), z, hdep, sdep, ierr);
  double v = z * 0.08206 * T * 1000.0 / P;
  const auto& vn = data::CSOL2J.VNAME;
  const auto& vtr = data::CSOL147.VTRPAR;
  for (int i = 1; i <= nu; ++i) {
    if (i != 1 && data::CSOL2E.IAQ(i) <= 0) continue;
    const std::string n17 = std::string(vn(i).view()) + " ";
    const std::size_t at = i == 1 ? 3 : n17.find("AQ ");
    if (at == std::string::npos) continue;
    const std::string partner = n17.substr(0, at) + "VAP";
    int k = 0;
    for (int j = 1; j <= np; ++j)
      if (vn(j + 1).trimmed() == partner) {
        k = j;
        break;
      }
    if (k == 0) continue;
    double c = 0.0;
    const int m = mse_column(i);
    if (m >= 1 && vtr.allocated() && m <= vtr.extent(2) && NDZERO(vtr(1, m), 0.0)) LDENEQ2(2, T, P, i, c);
    v -= x[static_cast<std::size_t>(k - 1)] * c;
  }
  if (v != 0.0) RHO = 1000.0 / v;
}

void DERIVT2(double T) {
  auto& q = data::CENGIN.HORGSM;
  q = 0.0;
  if (data::CENGIN.IENTSW == 0) return;
  const int nu = data::CSOL2A.NU;
  std::vector<double> y(static_cast<std::size_t>(nu) + 1, 0.0);
  const auto& msesp = data::CMSE16.IMSESP;
  double sum = 0.0;
  const int nmse = data::PROBQO.NMSE;
  for (int k = 1; k <= nmse && msesp.allocated() && k <= msesp.size(); ++k) {
    const int s = msesp(k);
    if (s < 1 || s > nu) continue;
    const int v = vars::of(data::CSOL5D.NV2LOC, s);
    if (v <= 0) continue;
    y[static_cast<std::size_t>(s)] = vars::value(v);
    sum += y[static_cast<std::size_t>(s)];
  }
  if (sum <= 0.0) return;
  const auto& g = data::CSOL102.LNGAM;
  ACTADD(T + 0.1, 2);
  std::vector<double> g1(static_cast<std::size_t>(nu) + 1, 0.0);
  for (int i = 1; i <= nu; ++i) g1[static_cast<std::size_t>(i)] = g(nu + i);
  ACTADD(T, 2);
  double r = 0.0;
  for (int i = 1; i <= nu; ++i) r += (g1[static_cast<std::size_t>(i)] - g(nu + i)) * y[static_cast<std::size_t>(i)] / 0.1;
  q = r;
}

void LIQ2EN(double T, double P, const double* X, double AMT, double& H, double* HI, double& DH) {
  const int np = data::CSOL2A.NP, nu = data::CSOL2A.NU;
  if (data::CSOL127.MSEFRAME == 1 && data::CENGIN.IAQABS != 1 && modelfile::control_item(123) == 0) {
    const int n = nu - np;
    for (int k = 0; k < n; ++k) HI[k] = 0.0;
    H = 0.0;
    DH = 0.0;
    if (AMT <= 0.0) return;
    ENTHAS((T - 273.15) * 1.8 + 32.0, P, n, X, 1, H, 5, HI, DH, np, data::CSOL2A.NI);
    DERIVT2(T);
    H = (H - 1.9872 * T * T * data::CENGIN.HORGSM) * AMT;
    return;
  }
  double s = 0.0;
  for (int k = 1; k <= np; ++k) s += X[k - 1];
  std::vector<double> x(static_cast<std::size_t>(std::max(np, 1)), 0.0);
  if (s > 0.0)
    for (int k = 1; k <= np; ++k) x[static_cast<std::size_t>(k - 1)] = X[k - 1] / s;
  DH = 0.0;
  double hmix = 0.0;
  for (int k = 1; k <= np; ++k) {
    double h = 0.0, cp = 0.0;
    ideal_gas_enthalpy(T, k, h, cp);
    HI[k - 1] = h;
    DH += x[static_cast<std::size_t>(k - 1)] * cp;
    hmix += x[static_cast<std::size_t>(k - 1)] * h;
  }
  double z = 0.0, hd = 0.0, sd = 0.0;
  int ierr = 0;
  auto& phi = data::CSOL6.A1;
  SRKF(T, P, x.data(), 1, 2, phi.data(), z, hd, sd, ierr);
  H = (hmix + hd) * AMT;
}

}  // namespace elec
