// Start temperatures of a dew-point calculation from the pressure and the inflows alone: the
// corresponding-states estimate over the model's vapour species (Lee-Kesler vapour pressures
// with the SRK fugacity coefficients) and the table of vapour-pressure correlations of common
// gases and water.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "thermo/vars.hpp"

namespace {

// Text of NAME before the first occurrence of MARK (the whole name, trailing blanks dropped,
// is not a stem: a name without the mark has an empty stem).
std::string_view stem(std::string_view name, std::string_view mark) {
  const std::size_t p = name.find(mark);
  return p == std::string_view::npos ? std::string_view{} : base::trim_right(name.substr(0, p));
}

// Lee-Kesler reduced vapour pressure ln(Ps/Pc) at reduced temperature tr.
double lee_kesler(double tr, double omega) {
  const double t6 = std::pow(tr, 6);
  const double f0 = 5.92714 - 6.09648 / tr - 1.28862 * std::log(tr) + 0.169347 * t6;
  const double f1 = 15.2518 - 15.6875 / tr - 13.4721 * std::log(tr) + 0.43577 * t6;
  return f0 + omega * f1;
}

// The first input species whose stem (before "IN") equals s, 0 when none.
int inflow_with_stem(std::string_view s) {
  const auto& sp = data::CSOL2J.SPNAME;
  for (int j = 1; j <= data::CSOL2A.NI; ++j)
    if (stem(sp(j).view(), "IN") == s) return j;
  return 0;
}

struct Gas {
  const char* name;
  double k[5];
};
// ln Ps (psia) = k1 + k2/T + k3 ln T + k4 T^2 + k5/T^2, T in degrees Rankine.
constexpr std::array<Gas, 13> kGases = {{
    {"CH4", {33.827, -2479.5, -3.644, 9.5742e-06, 5573.6}},
    {"O2", {39.762, -2226.2, -4.7268, 1.7521e-05, 6194.1}},
    {"H2", {-5.4119, -65.123, 2.9071, 2.8894e-05, -858.98}},
    {"NH3", {36.274, -5320.4, -3.3757, 2.0131e-06, -214040.0}},
    {"CO2", {329.3, -27968.0, -44.992, 2.1351e-05, 1812100.0}},
    {"H2S", {-47.322, 2404.3, 8.1971, -2.0271e-06, -693800.0}},
    {"C2H6", {46.348, -4677.3, -5.1827, 4.7093e-06, -1045.9}},
    {"", {0.0, 0.0, 0.0, 0.0, 0.0}},
    {"C3H8", {59.242, -6625.0, -6.8654, 3.8803e-06, 18418.0}},
    {"C4H10", {61.014, -7797.8, -6.9583, 2.8913e-06, -4675.5}},
    {"C5H12", {70.115, -8980.2, -8.1965, 2.9533e-06, -120870.0}},
    {"C6H12", {-21.375, 424.44, 4.2014, -4.2319e-08, -1363900.0}},
    {"H2O", {78.294, -14309.0, -8.5005, 1.4311e-06, 175260.0}},
}};

double gas_pressure(const Gas& g, double t) {
  const double* k = g.k;
  return std::exp(k[0] + k[1] / t + k[2] * std::log(t) + k[3] * t * t + k[4] / (t * t));
}

}  // namespace

namespace elec {

void FOUND_IN_INFLOW_GENERAL(base::C16& NAME, int& FOUND) {
  NAME = std::string(stem(NAME.view(), "IN"));
  FOUND = 0;
  const auto& vn = data::CSOL2J.VNAME;
  for (int i = 1; i <= data::CSOL2A.NU; ++i)
    if (stem(vn(i).view(), "VAP") == NAME.trimmed()) {
      FOUND = 1;
      return;
    }
}

void FOUND_IN_INFLOW_VAP(base::C16& NAME, int& IDX, int& FOUND) {
  NAME = std::string(stem(NAME.view(), "VAP"));
  FOUND = 0;
  if (const int j = inflow_with_stem(NAME.trimmed()); j != 0) {
    IDX = j;
    FOUND = 1;
  }
}

void EXTRAPOLATE(double TC, double PC, double T, double& PS, double OMEGA) {
  // Reference point 50 K below the critical temperature, moved up while it is not positive.
  double tref = TC - 50.0;
  for (int k = 0; k < 20 && tref <= 0.0; ++k) tref += 1.0 + 5.0 * k;
  const double lref = lee_kesler(tref / TC, OMEGA);
  const double lcrit = lee_kesler(1.0, OMEGA);
  const double ln = lref + (1.0 / T - 1.0 / tref) / (1.0 / TC - 1.0 / tref) * (lcrit - lref);
  PS = PC * std::exp(ln);
}

void DEWPOINT_ESTIMATE(double P, base::ArrayRef<double, 1> FIN, double& T, int& IERR) {
  IERR = 0;
  // The equation-of-state switch goes on whatever the estimate gives: the solve of the point
  // reads it, also after the refusals below.
  data::CENGIN.ISRKON = 1;
  const int ni = data::CSOL2A.NI;
  const int nu = data::CSOL2A.NU;
  const auto& sp = data::CSOL2J.SPNAME;
  const auto& vn = data::CSOL2J.VNAME;
  std::vector<double> f(static_cast<std::size_t>(std::max(ni, 0)) + 1, 0.0);
  for (int i = 1; i <= ni; ++i) f[i] = FIN(i);

  // Inflows without a vapour form give their amount to those with one.
  double pool = 0.0;
  for (int i = 1; i <= ni; ++i) {
    base::C16 name = sp(i);
    int found = 0;
    FOUND_IN_INFLOW_GENERAL(name, found);
    if (found == 0) {
      pool += f[i];
      f[i] = 0.0;
    }
  }
  int count = 0;
  double sum = 0.0;
  for (int i = 1; i <= ni; ++i)
    if (f[i] > 0.0) ++count;
  if (count == 0) {
    IERR = 1;
    return;
  }
  for (int i = 1; i <= ni; ++i) {
    if (f[i] > 0.0) f[i] += pool / count;
    sum += f[i];
  }
  if (!(sum > 0.0)) {
    IERR = 1;
    return;
  }
  std::vector<double> y(f.size(), 0.0);
  for (int i = 1; i <= ni; ++i) y[i] = f[i] / sum;

  // The vapour species in species order with their inflow and equation-of-state composition.
  struct Vap {
    int species, inflow;
  };
  std::vector<Vap> vaps;
  for (int i = 2; i <= nu; ++i) {
    if (vars::of(data::CSOL2E.IVAP, i) <= 0) continue;
    base::C16 name = vn(i);
    int j = 0, found = 0;
    FOUND_IN_INFLOW_VAP(name, j, found);
    vaps.push_back({i, found != 0 ? j : 0});
  }
  const int nv = static_cast<int>(vaps.size());
  std::vector<double> x(static_cast<std::size_t>(std::max(nv, 1)), 0.0), phi(x.size(), 0.0);
  for (int v = 0; v < nv; ++v) x[static_cast<std::size_t>(v)] = vaps[v].inflow > 0 ? y[vaps[v].inflow] : 0.0;

  const auto& crit = data::CSOL2G.NCRIT;
  double lo = 73.0, hi = 773.0;
  for (int step = 1; step <= 200; ++step) {
    const double mid = 0.5 * (lo + hi);
    double s = 0.0;
    if (nu >= 2) {
      for (int v = 0; v < nv && v < crit.extent(2); ++v) {
        const int j = vaps[v].inflow;
        if (j == 0 || !(y[j] > 0.0)) continue;
        const double tc = crit(1, v + 1), pc = crit(2, v + 1), omega = crit(3, v + 1);
        if (tc == 0.0 || pc == 0.0) continue;  // no critical constants: no vapour pressure
        double z = 0.0, hdep = 0.0, sdep = 0.0;
        int ierr = 0;
        SRKF(mid, P, x.data(), 2, 2, phi.data(), z, hdep, sdep, ierr);
        const double q = ierr == 0 ? P * phi[static_cast<std::size_t>(v)] : P;
        const double tr = mid / tc;
        double ps = 0.0;
        if (tr <= 1.0) ps = pc * std::exp(lee_kesler(tr, omega));
        else EXTRAPOLATE(tc, pc, mid, ps, omega);
        s += q * y[j] / ps;
      }
    }
    if (std::abs(1.0 - s) <= 0.001) {
      T = mid - 273.0;
      return;
    }
    if (s < 1.0) hi = mid;
    else lo = mid;
  }
  IERR = 1;
}

void ESTDEWT(double P, base::ArrayRef<double, 1> FIN, double& T, double& COVER, int& IERR) {
  const int ni = data::CSOL2A.NI;
  const double pp = P * 14.69595;
  // The water estimate; without a usable pressure the caller's temperature stands.
  const double den = P > 0.0 ? 13.17 - std::log(P) : 0.0;
  const double tw = den > 0.0 ? 4956.74 / den - 273.15 + 50.0 : T;
  double total = 0.0;
  for (int i = 1; i <= ni; ++i) total += FIN(i);
  if (!(P > 0.0) || !(total != 0.0)) {
    COVER = 0.0;
    IERR = 1;
    T = tw;
    return;
  }
  std::vector<double> z(static_cast<std::size_t>(std::max(ni, 0)) + 1, 0.0);
  std::vector<int> cand;
  for (int i = 1; i <= ni; ++i) {
    z[i] = FIN(i) / total;
    if (z[i] >= 0.3) cand.push_back(i);
  }
  if (cand.empty() || z[1] >= 0.3) {
    COVER = 0.0;
    T = tw;
    return;
  }
  // The table row of each candidate (by its stem), -1 for none.
  std::vector<int> row(cand.size(), -1);
  for (std::size_t c = 0; c < cand.size(); ++c) {
    const std::string_view s = stem(data::CSOL2J.SPNAME(cand[c]).view(), "IN");
    for (int r = 0; r < 13; ++r)
      if (s == kGases[static_cast<std::size_t>(r)].name) row[c] = r;
  }
  IERR = 0;
  double lo = 221.67, hi = 1031.67, t = 599.67;
  for (int step = 1; step <= 100; ++step) {
    const double w = z[1];
    double s = 0.0;
    COVER = 0.0;
    if (w > 0.0 && w < 0.3) {
      COVER = w;
      s = w * gas_pressure(kGases[12], t);
    }
    for (std::size_t c = 0; c < cand.size(); ++c) {
      if (row[c] < 0) continue;
      COVER += z[cand[c]];
      s += z[cand[c]] * gas_pressure(kGases[static_cast<std::size_t>(row[c])], t);
    }
    if (s == 0.0) {
      IERR = 1;
      T = tw;
      return;
    }
    if (std::abs(pp - s) / pp <= 0.05) {
      T = t / 1.8 - 273.15;
      return;
    }
    if (s >= pp) {
      hi = t;
      t = 0.5 * (t + lo);
    } else {
      lo = t;
      t = 0.5 * (t + hi);
    }
  }
  IERR = 2;
  T = tw;
}

}  // namespace elec
