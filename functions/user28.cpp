// The surface-complexation electrostatic term (function 28): the Coulombic exponent
// dz F psi / (R T) of a surface reaction under the model's electrostatic model (1 none,
// 2 constant capacitance, 3 diffuse layer, 4 triple layer), with the surface's potential,
// charge and Coulombic-factor variables written on the way; and function 32, the diffuse-layer
// potential of the last call.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "functions/species.hpp"
#include "modelfile/readdb.hpp"
#include "thermo/vars.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

constexpr double kFaraday = 96485.0;          // C/mol
constexpr double kR = 8.314;                  // J/(mol K)
constexpr double kWaterPerKg = 55.508250191225926;
constexpr double kGouy = 0.0007674;           // Gouy-Chapman charge constant
constexpr double kGouySquared = 5.889e-07;
constexpr double kTwoRTOverF = 5802.6;        // T / this = 2RT/F
constexpr double kTwoRTOverFSingle = 5802.60009765625;
constexpr double kTripleCharge = 2000.0 * 8.854e-12 * 8.314;
constexpr double kFactorCap = 300.0;          // largest exponent of a written Coulombic factor

double val(int iv) { return vars::value(iv); }

// x / d, 0 for a divisor of exactly 0.
double ratio(double x, double d) { return d != 0.0 ? x / d : 0.0; }

// Square root with the floor 1e-35 for a non-positive argument.
double root(double x) { return std::sqrt(x > 0.0 ? x : 1e-35); }

// Entry i of a table; 0 (or 0.0) outside it.
template <class T>
T entry(const base::Array<T, 1>& a, int i) {
  return (i >= 1 && a.allocated() && i <= a.size()) ? a(i) : T{};
}

// Position of surface `surf` in the surface list; 0 when it is not listed.
int surface_position(int surf) {
  const auto& sites = data::CSOL109.A12;
  const int n = std::min<int>(modelfile::control_item(70), sites.allocated() ? static_cast<int>(sites.size()) : 0);
  for (int k = 1; k <= n; ++k)
    if (sites(k) == surf) return k;
  return 0;
}

}  // namespace

double USER28(int K) {
  auto& c = data::CENGIN;
  c.PSIDIF = 0.0;
  const auto& sc = data::CSOL109;
  const auto& st = data::CSETUP;
  const int model = sc.ICPXMD;
  if (model < 1 || model > 4) return 0.0;
  const int surf = entry(sc.A11, K);
  const int pos = surface_position(surf);
  if (pos == 0) return 0.0;  // the reaction belongs to no listed surface
  const int pot = entry(st.NSCPOT, pos), chg = entry(st.NSCCHG, pos), coul = entry(st.NSCCOU, pos);
  if (model == 1) {
    vars::set(pot, 0.0);
    vars::set(chg, 0.0);
    vars::set(coul, 1.0);
    return 0.0;
  }
  const int nu = data::CSOL2A.NU;
  const auto& e = data::CSOL2E;
  const auto& z = data::CSOL2F.ZERM;
  const double h2o = val(st.NH2PTR);
  const double f = h2o > 0.0 ? kWaterPerKg / h2o : 1.0;
  const double T = val(st.NTPTR);
  const double RT = kR * T;
  const auto& prm = sc.A29;
  auto parameter = [&](int n) {
    return (prm.allocated() && n <= prm.extent(1) && pos <= prm.extent(2)) ? val(prm(n, pos)) : 0.0;
  };
  const double site = parameter(2) * parameter(1);
  auto on_surface = [&](int i) { return entry(e.ICPI, i) + entry(e.ICPM, i) > 0 && entry(sc.A2, i) == surf; };
  const double dz = entry(sc.A8, K);
  if (model == 2 || model == 3) {
    double Q = 0.0, D = 0.0;
    for (int i = 1; i <= nu; ++i) {
      if (!on_surface(i)) continue;
      const double m = species::x(i) * f;
      if (entry(e.ICPI, i) > 0) Q += z(i) * m;
      if (model == 2) D += m * site;
      else if (entry(sc.A3, i) > 0.0) D += ratio(m * site, entry(sc.A1, i));
    }
    double sigma = 0.0, psi = 0.0, y = 0.0;
    if (Q != 0.0 && D != 0.0) {
      sigma = Q * kFaraday / D;
      if (model == 2) {
        psi = ratio(sigma, parameter(3));
      } else {
        double eps = 0.0;
        H2ODIE(T, eps);
        const double g = (data::CSOL127.MSEFRAME == 1 && h2o > 0.0) ? kWaterPerKg / h2o : 1.0;
        const double u = sigma / (root(eps * T * g * val(st.NIPTR)) * kGouy);
        psi = T / kTwoRTOverF * std::asinh(u);  // ln(u + sqrt(u^2 + 1))
      }
      y = ratio(dz * kFaraday * psi, RT);
    }
    vars::set(pot, psi);
    vars::set(chg, sigma);
    if (model == 2) {
      y = std::clamp(y, -150.0, 150.0);
      vars::set(coul, std::exp(y));
    } else {
      vars::set(coul, std::exp(std::min(y, kFactorCap)));
      c.PSIDIF = psi;
    }
    return y;
  }
  // Triple layer.
  double Q0 = 0.0, Qb = 0.0, D = 0.0;
  for (int i = 1; i <= nu; ++i) {
    if (!on_surface(i)) continue;
    const double m = species::x(i) * f;
    const double zb = entry(sc.A5, i), zd = entry(sc.A6, i);
    Q0 += (z(i) - zb - zd) * m;
    Qb += zb * m;
    D += m * site;
  }
  const int vpsi0 = entry(st.NSCPTO, pos), vpsib = entry(st.NSCPTB, pos), vpsid = entry(st.NSCPTD, pos);
  const int vsig0 = entry(st.NSCCGO, pos), vsigb = entry(st.NSCCGB, pos), vsigd = entry(st.NSCCGD, pos);
  double s0 = 0.0, sb = 0.0, sd = 0.0, psi0 = 0.0, psib = 0.0, psid = 0.0, y = 0.0;
  if (nu > 0 && Q0 != 0.0 && D != 0.0) {
    s0 = Q0 * kFaraday / D;
    sb = Qb * kFaraday / D;
    sd = -(s0 + sb);
    const double old = val(vsigd);
    const double rel = old != 0.0 ? (sd - old) * 100.0 / old : 0.0;
    double eps = 0.0;
    H2ODIE(T, eps);
    const double ionic = val(st.NIPTR);
    psid = val(vpsid);
    if (psid == 0.0 || std::fabs(rel) > 25.0) {
      const double vl = val(st.NVLQPT);
      const double conc = (st.NVLQPT > 0 && vl > 0.0)
                              ? (species::x(1) * val(st.NLIQPT) / kWaterPerKg) / vl
                              : 1.0;
      const double base = eps * T * ionic * conc;
      psid = T / kTwoRTOverFSingle *
             guarded_log(-sd / (root(base) * kGouy) + std::sqrt(ratio(sd * sd, (base > 0.0 ? base : 1e-35) * kGouySquared) + 1.0));
    }
    if (sd == 0.0) {
      psid = 0.0;  // no diffuse charge: no diffuse potential
    } else {
      const double k = ratio(kFaraday, RT);
      const double k2 = T * eps * kTripleCharge;
      double prev_psi = 0.0, prev_r = 0.0;
      for (int pass = 1; pass <= 31; ++pass) {
        double s = 0.0;
        for (int i = 1; i <= nu; ++i)
          if (entry(e.IION, i) > 0)
            // The exponent is kept within the engine's exponent limits (-300..300) so that a
            // large potential iterate gives a large finite sum, not an overflow.
            s += (std::exp(std::clamp(-z(i) * k * psid, -300.0, 300.0)) - 1.0) * species::x(i) * f;
        if (s <= 0.0) {
          psid = 0.0;
          break;
        }
        const double sign = psid >= 0.0 ? 1.0 : -1.0;
        const double r = -(sign * std::sqrt(s * k2)) - sd;
        if (std::fabs(r / sd) <= 1e-5) break;
        double next;
        if (pass == 1) {
          next = r >= 0.0 ? psid * 1.005 : psid * 0.995;
        } else {
          const double slope = ratio(r - prev_r, psid - prev_psi);
          next = slope == 0.0 ? (r >= 0.0 ? psid * 1.001 : psid * 0.999) : psid - r / slope;
        }
        if (psid != 0.0) {
          const double change = (next - psid) / psid;
          if (change > 0.75) next = 1.75 * psid;
          else if (change < -0.75) next = 0.25 * psid;
        }
        prev_psi = psid;
        prev_r = r;
        psid = next;
      }
    }
    psib = psid - ratio(sd, parameter(4));
    psi0 = ratio(s0, parameter(3)) + psib;
    const double dzb = entry(sc.A9, K), dzd = entry(sc.A10, K);
    y = std::clamp(ratio(((dz - dzb - dzd) * psi0 + dzb * psib + dzd * psid) * kFaraday, RT), -75.0, 75.0);
  }
  if (vpsi0 > 0) {
    vars::set(vpsi0, psi0);
    vars::set(vpsib, psib);
    vars::set(vpsid, psid);
    vars::set(vsig0, s0);
    vars::set(vsigb, sb);
    vars::set(vsigd, sd);
  }
  return y;
}

double USER32A(int /*I*/) { return data::CSOL127.MSEFRAME < 2 ? data::CENGIN.PSIDIF : 0.0; }

}  // namespace elec
