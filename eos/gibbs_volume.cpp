// Gibbs energy and entropy of one phase, the standard Gibbs energies of all species, and the
// standard liquid volume of a set of species or input species from their materials.
#include <cmath>
#include <vector>

#include "base/array.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "modelfile/readdb.hpp"
#include "thermo/gibbs.hpp"
#include "thermo/hkf.hpp"

namespace elec {

namespace {
constexpr double kRcal = 1.9872;

std::vector<double> standard_gibbs(double T, double P) {
  std::vector<double> g(static_cast<std::size_t>(std::max(data::CSOL2A.NU, 1)), 0.0);
  GIBB1(T, P, base::ArrayRef<double, 1>(g.data(), static_cast<base::idx>(g.size())));
  return g;
}

// Sum over the materials of the model of coefficient x amount x the material's liquid volume,
// for one species with its material codes and coefficients. The materials and their volumes
// are the reader's table (NELTCD entries of ELTCOD and ELTVOL).
template <class Codes, class Coefs>
double material_volume(const Codes& codes, const Coefs& coefs, int i, double amount) {
  const auto& m = data::CSOL73;
  const int nmat = data::CSOLRD.NELTCD;
  double v = 0.0;
  for (int k = 1; k <= nmat && k <= m.ELTCOD.size(); ++k)
    for (int c = 1; c <= 10; ++c) {
      const int code = codes(c, i);
      if (code > 0 && code == m.ELTCOD(k)) v += coefs(c, i) * amount * m.ELTVOL(k);
    }
  return v;
}
}  // namespace

void GFREE1(int IPH, double /*A2*/, double T, double P, double /*A5*/, const double* X,
            double /*A7*/, double /*A8*/, double& G, double& S) {
  QOHGIN();
  G = S = 0.0;
  if (modelfile::control_item(23) < 1 || T <= 0.0 || P <= 0.0) return;
  const int nu = data::CSOL2A.NU, np = data::CSOL2A.NP;
  const auto& e = data::CSOL2E;
  if (IPH == 1 || IPH == 4) {
    std::vector<double> n(static_cast<std::size_t>(nu), 0.0);
    double total = 0.0;
    for (int i = 1; i <= nu; ++i) {
      const bool in = IPH == 1 ? (i == 1 || e.IION(i) > 0 || e.IAQ(i) > 0) : (e.IPPT(i) > 0 || e.IDOT(i) > 0);
      if (in) n[static_cast<std::size_t>(i - 1)] = X[i - 1];
      total += n[static_cast<std::size_t>(i - 1)];
    }
    if (total <= 0.0) return;
    const std::vector<double> g0 = standard_gibbs(T, P);
    const std::vector<double> g1 = standard_gibbs(T + 0.5, P);
    double gh = 0.0;
    for (int i = 0; i < nu; ++i) {
      G += n[static_cast<std::size_t>(i)] * g0[static_cast<std::size_t>(i)];
      gh += n[static_cast<std::size_t>(i)] * g1[static_cast<std::size_t>(i)];
    }
    S = -(gh - G) / 0.5;
    return;
  }
  if (IPH != 2 && IPH != 3) return;
  double n = 0.0;
  for (int k = 1; k <= np; ++k) n += X[k];
  if (n <= 0.0) return;
  std::vector<double> y(static_cast<std::size_t>(np)), phi(static_cast<std::size_t>(np));
  for (int k = 1; k <= np; ++k) y[static_cast<std::size_t>(k - 1)] = X[k] / n;
  double z, hdep, sdep;
  int ierr;
  SRKF(T, P, y.data(), IPH == 2 ? 2 : 1, 2, phi.data(), z, hdep, sdep, ierr);
  const std::vector<double> g0 = standard_gibbs(T, P);
  const auto& hkf = data::CSOL2F.HKF;
  double ssum = 0.0, gsum = 0.0;
  for (int k = 1; k <= np; ++k) {
    const int s = k + 1;
    const double a = hkf(3, s), b = hkf(4, s), c = hkf(5, s), ee = hkf(11, s), f = hkf(12, s);
    const double s0 = hkf(2, s) + a * (std::log(T) - 5.697596715569115) + b * (T - 298.15) -
                      ee / 2.0 * (1.0 / (T * T) - 1.1249426244107096e-05) +
                      c / 2.0 * (T * T - 88893.42249999999) + f / 3.0 * (T * T * T - 26503573.918374993) -
                      kRcal * std::log(P);
    const double yk = y[static_cast<std::size_t>(k - 1)];
    ssum += yk * s0;
    // The departure of each species is weighted by its mole fraction.
    if (yk > 0.0) gsum += yk * (g0[static_cast<std::size_t>(s - 1)] + kRcal * T * std::log(phi[static_cast<std::size_t>(k - 1)]));
  }
  S = n * (ssum + sdep);
  G = n * gsum;
}

void GFREE2(double T, double P, double* G) {
  QOHGIN();
  if (T > 0.0 && P > 0.0) GIBB1(T, P, base::ArrayRef<double, 1>(G, data::CSOL2A.NU));
}

void STDLIQVOL(int IMODE, int /*A2*/, const double* X, double& V) {
  V = 0.0;
  const auto& e = data::CSOL2E;
  const auto& a = data::CSOL2A;
  for (int i = 1; i <= a.NU; ++i) {
    if (X[i - 1] <= 0.0) continue;
    bool in;
    switch (IMODE) {
      case 1:
      case 2: in = i == 1 || e.IION(i) + e.IAQ(i) >= 1; break;
      case 3: in = e.IVAP(i) >= 1; break;
      case 4: in = e.IPPT(i) + e.IDOT(i) + e.ISUS(i) >= 1; break;
      default: in = true;
    }
    if (in) V += material_volume(a.NCOMP, a.CROMP, i, X[i - 1]);
  }
}

void STDLIQVOLIN(int /*IMODE*/, int /*A2*/, const double* X, double& V) {
  V = 0.0;
  const auto& a = data::CSOL2A;
  for (int j = 1; j <= a.NI; ++j)
    if (X[j - 1] > 0.0) V += material_volume(a.NICOMP, a.CIROMP, j, X[j - 1]);
}

}  // namespace elec
