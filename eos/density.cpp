// Density of the aqueous liquid of the current state: the built-in ion-interaction volume model
// (Kell's water density with Debye-Hueckel and pair volume terms), the standard-volume route
// (HKF equations and the water equation of state, or a temperature-pressure polynomial) and
// the mixed-solvent density model; the volume of the suspended species and the partial molar
// volume of water.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/state_memo.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/kernels.hpp"
#include "thermo/activity.hpp"
#include "thermo/hkf.hpp"
#include "thermo/mse_density.hpp"
#include "thermo/stdstate.hpp"
#include "thermo/stdstate_reuse.hpp"
#include "thermo/vars.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

constexpr double kCw = 55.508250191225926;

double special(int iv) { return vars::value(iv); }
double x_of(int i) { return vars::value(vars::of(data::CSOL5D.NVLOC, i)); }
double lx_of(int i) { return vars::value(vars::of(data::CSOL5D.NALOC, i)); }
bool nonzero(double v) { return NDZERO(v, 0.0); }

// Powers of t cut to 0 below their floors, and the water functions of the built-in model.
struct WaterTerms {
  double t, p[7];
  double Q, A, dA;
  explicit WaterTerms(double T) : t(T - 273.15) {
    const double floor[7] = {0, 0, 1e-26, 1e-24, 1e-22, 1e-20, 1e-18};
    p[0] = 1.0;
    p[1] = t;
    for (int k = 2; k <= 6; ++k) {
      p[k] = p[k - 1] * t;
      if (p[k] < floor[k]) p[k] = 0.0;
    }
    Q = (5.38957 + 0.012073 * p[1] + 4.71447e-4 * p[2] - 2.6451e-6 * p[3] + 4.52647e-8 * p[4] -
         2.41266e-10 * p[5] + 6.209e-13 * p[6]) * 1e-7;
    A = (1.504722 + 0.01304643 * p[1] + 5.917338e-5 * p[2] + 3.672645e-7 * p[3] + 4.65069e-9 * p[4] -
         3.110168e-11 * p[5] + 1.273735e-13 * p[6]) * 0.25;
    dA = (0.01304643 + 0.00011834676 * p[1] + 1.1017935e-6 * p[2] + 1.860276e-8 * p[3] -
          1.555084e-10 * p[4] + 7.64241e-13 * p[5]) * 0.25;
  }
};

// The ionic strength the density reads: the model's "I", or, where that is not positive, the
// strength of the composition (0 without ions). The definition pass clears every defined
// variable and evaluates the definitions in list order, so a model file that defines the
// density before "I" has every density of its solve formed while "I" is still 0: with ions
// present that was the density at zero strength (0.10 % above the converged state's at 1 mol/kg
// of NaCl at 25 C, 1.75 % at 5 mol/kg at 90 C).
double ionic_strength() {
  const double I = special(data::CSETUP.NIPTR);
  return I > 0.0 ? I : ionic_strength_of_composition();
}

// Ionic-strength functions; at I = 0 their limits (g = 1, no ion term).
struct StrengthTerms {
  double I, s, e, g, u, ion;  // ion: (1 - (1 + 2s + 2I) e) / (4 I^2)
  explicit StrengthTerms(double i) : I(std::max(i, 0.0)) {
    s = std::sqrt(I);
    e = std::exp(-2.0 * s);
    g = I > 0.0 ? (1.0 - e * (1.0 + 2.0 * s)) / (2.0 * I) : 1.0;
    u = 1.0 + 1.2 * s;
    ion = I > 0.0 ? (1.0 - (1.0 + 2.0 * s + 2.0 * I) * e) / (4.0 * I * I) : 0.0;
  }
  double dh(double A) const { return (s / u + std::log(u) / 0.6) * A; }
  double i15() const { return I * s; }
};

// Adds the terms of one pair with interaction coefficients (b0, b1) to both partners.
void add_pair(int i1, int i2, double b0, double b1, const StrengthTerms& st, const std::vector<double>& w,
              std::vector<double>& P, std::vector<double>& F, std::vector<double>* B1) {
  const int nu = data::CSOL2A.NU;
  if (i1 < 1 || i2 < 1 || i1 > nu || i2 > nu) return;
  const double bv = b0 + b1 * st.g, bf = b0 + b1 * st.e;
  const auto u1 = static_cast<std::size_t>(i1), u2 = static_cast<std::size_t>(i2);
  P[u1] += bv * w[u2];
  F[u1] += bf * w[u2];
  P[u2] += bv * w[u1];
  F[u2] += bf * w[u1];
  if (B1) {
    (*B1)[u1] += b1 * w[u2];
    (*B1)[u2] += b1 * w[u1];
  }
}

bool aqueous(int i) { return data::CSOL2E.IION(i) != 0 || data::CSOL2E.IAQ(i) != 0; }

// Whether the pair sum of a species whose log x is L enters the ion sums (x and its logarithm
// not negligible).
// A sum of at least 1.2e-17 (above exp(-39)) beside a log x of at least -30 always passes
// without the logarithm, which the density's every evaluation would otherwise take per species.
bool in_sum_at(double l, double sum) {
  if (!(sum > 1e-30)) return false;
  if (l >= -30.0 && sum >= 1.2e-17) return true;
  return l + std::log(sum) >= -69.0;
}

// A species index stored as a real, to the nearest integer (halves away from zero).
int stored_index(double r) { return static_cast<int>(r < 0.0 ? r - 0.5 : r + 0.5); }
bool in_sum(int i, double sum) { return in_sum_at(lx_of(i), sum); }

// Mass density (g/cm3) of the solution per kilogram of water: water at its partial volume vp;
// a neutral species at V0 plus its excess volume, or without V0 at the partial volume of water
// (per mole, or scaled by its molar mass over that of water); an ion with V0 at V0 plus its
// excess volume, an ion without V0 not at all.
template <class Excess, class Xof>
double solution_density(double cw, double vp, const std::vector<double>& v0, Excess excess, bool by_mass, Xof x_of) {
  const auto& e = data::CSOL2E;
  const auto& f = data::CSOL2F;
  double vol = vp * kCw, mass = 1000.0;
  for (int i = 2; i <= data::CSOL2A.NU; ++i) {
    const double m = x_of(i) * cw, v = v0[static_cast<std::size_t>(i)];
    const bool vzero = !nonzero(v);
    if (e.IION(i) == 0 && e.IAQ(i) != 0) {
      mass += m * f.AMWSPE(i);
      vol += vzero ? m * vp * (by_mass ? f.AMWSPE(i) / f.AMWSPE(1) : 1.0) : m * (v + excess(i));
    } else if (e.IION(i) != 0 && !vzero) {
      mass += m * f.AMWSPE(i);
      vol += m * (v + excess(i));
    }
  }
  return mass / vol;
}

// The built-in ion-interaction volume model at T (K, at least 273.15).
double builtin_density(double T) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& f = data::CSOL2F;
  const int nu = a.NU, np = a.NP;
  const double N = special(data::CSETUP.NLIQPT), x1 = x_of(1), cw = kCw / x1;
  const WaterTerms wt(T);
  const double t = wt.t;
  const double nk = 999.83952 + 16.945176 * t - 0.0079870401 * wt.p[2] - 4.6170461e-5 * wt.p[3] +
                    1.0556302e-7 * wt.p[4] - 2.8054253e-10 * wt.p[5];
  const double dk = 1.0 + 0.01687985 * t;
  const double vw = 18.01534 / (nk / dk / 1000.0);
  const double dvw = (0.01687985 * nk - dk * (16.945176 - 0.0159740802 * t - 1.38511383e-4 * wt.p[2] +
                                             4.2225208e-7 * wt.p[3] - 1.40271265e-9 * wt.p[4])) *
                     18015.34 / (nk * nk);
  const std::size_t n1 = static_cast<std::size_t>(nu) + 1;
  // Work vectors kept between calls, as LIQDH's: the density is evaluated with every residual
  // evaluation.
  static thread_local std::vector<double> v0, P, F, X, w;
  for (auto* b : {&v0, &P, &F, &X, &w}) b->assign(n1, 0.0);
  const auto& volaq = data::CSOL38.VOLAQN;
  for (int i = 2; i <= nu; ++i) {
    double v;
    if (e.IAQ(i) < 1) {
      const double d1 = f.DENHEL(1, i), d2 = f.DENHEL(2, i), d3 = f.DENHEL(3, i), d4 = f.DENHEL(4, i);
      const double av = d1 - d4 * wt.Q;
      v = std::fabs(T - d3) <= std::fabs(1e-4 * T) ? av : av + d2 / (T - d3);
      v *= 41.844381;
    } else {
      const int k = i - 1 - np;
      v = k >= 1 && k <= volaq.extent(2) ? volaq(1, k) + volaq(2, k) * (T - 298.15) : 0.0;
    }
    v0[static_cast<std::size_t>(i)] = v;
  }
  const StrengthTerms st(ionic_strength());
  for (int j = 1; j <= nu; ++j) w[static_cast<std::size_t>(j)] = j == 1 ? N * x1 : cw * x_of(j);
  const auto& pr = data::CSOL2B.IPITPR;
  for (int k = 1; k <= data::CSOL2A.NS; ++k) {
    const auto& c = f.DENPIT;
    const double b0 = c(1, k) + c(2, k) * t + c(3, k) * t * t, b1 = c(4, k) + c(5, k) * t + c(6, k) * t * t;
    add_pair(pr(1, k), pr(2, k), b0, b1, st, w, P, F, nullptr);
  }
  double sp = 0.0, sf = 0.0;
  for (int i = 1; i <= nu; ++i) {
    const double xi = x_of(i);
    if (e.IION(i) == 0 || xi == 0.0 || lx_of(i) <= -30.0) continue;
    const double m = xi * cw;
    if (in_sum(i, P[static_cast<std::size_t>(i)])) sp += m * P[static_cast<std::size_t>(i)];
    if (in_sum(i, F[static_cast<std::size_t>(i)])) sf += m * F[static_cast<std::size_t>(i)];
  }
  const double dh = st.dh(wt.A);
  for (int i = 2; i <= nu; ++i) {
    if (e.IION(i) == 0) continue;
    const double z = f.ZERM(i);
    X[static_cast<std::size_t>(i)] = dh * z * z + 2.0 * P[static_cast<std::size_t>(i)] - z * z * sp * st.ion;
  }
  const double dvw_i = (-2.0 * wt.A * st.i15() / st.u - sf) * 0.01802;
  const double vp = vw + dvw_i;
  data::CENGIN.DVWDT = dvw - 2.0 * wt.dA * (st.i15() / st.u) * 0.01802;
  const double d = solution_density(cw, vp, v0, [&](int i) { return X[static_cast<std::size_t>(i)]; }, false, x_of);
  double n = N * x1, W = n * f.AMWSPE(1);
  for (int i = 1; i <= nu; ++i) {
    if (!aqueous(i)) continue;
    n += N * x_of(i);
    W += N * x_of(i) * f.AMWSPE(i);
  }
  const double mm = nonzero(n) ? W / n : 0.0;
  return nonzero(mm) ? d * 1000.0 / mm : 0.0;
}

// Standard molar volumes at T (K) and pb (bar) by the water equation of state (entry 1) and
// the HKF equations (the aqueous species 2..nu) into V0. A state's volumes formed from the caches of those routines are kept (the
// species perturbations of a point ask the same state again; eos/state_memo.hpp) and taken
// again with the work record left as the species loop leaves it.
void hkf_volumes(double T, double pb, int nu, std::vector<double>& v0) {
  static thread_local state_memo::Memo memo;
  static thread_local std::vector<int> species;
  static thread_local std::vector<double> values;
  auto& rec = data::CSOL18.WHKF;
  const double tr = std::max(T, 273.15);
  species.assign(1, 1);
  for (int i = 2; i <= nu; ++i)
    if (aqueous(i)) species.push_back(i);
  const int last = species.back();
  // The reference constants set (no species asks for them again) and every result cached.
  const bool kept = rec(9) == 2600.0 && state_memo::results_cached(nu, tr, pb);
  // Kept: water's volume, then each species' volume in the order of SPECIES.
  if (const std::vector<double>* v = kept && T == tr ? memo.find(T, pb, species.data(), species.size()) : nullptr) {
    v0[1] = (*v)[0];
    for (std::size_t k = 1; k < species.size(); ++k) v0[static_cast<std::size_t>(species[k])] = (*v)[k];
    if (last >= 2) {
      stdstate::load_hkf_record(last);
      rec(11) = v0[static_cast<std::size_t>(last)];
    }
    return;
  }
  double g, h, v;
  stdstate_reuse::water(T, pb, g, h, v);
  v0[1] = v;
  for (std::size_t k = 1; k < species.size(); ++k) {
    const int i = species[k];
    stdstate::load_hkf_record(i);
    if (rec(9) != 2600.0) QOHKFX(tr, pb, 1, i);
    QOHKFX(tr, pb, 2, i);
    v0[static_cast<std::size_t>(i)] = rec(11);
  }
  if (!kept || T != tr || rec(9) != 2600.0) return;
  values.assign(1, v0[1]);
  for (std::size_t k = 1; k < species.size(); ++k) values.push_back(v0[static_cast<std::size_t>(species[k])]);
  memo.keep(T, pb, species.data(), species.size(), values);
}

}  // namespace

void SCVOL(double& V) {
  V = 0.0;
  if (modelfile::control_item(70) < 1) return;
  const auto& e = data::CSOL2E;
  double s = 0.0;
  for (int i = 2; i <= data::CSOL2A.NU; ++i)
    if (e.ICPI(i) > 0 || e.ICPM(i) > 0) s += x_of(i) * data::CSOL109.VOLSUS(i);
  V = s * special(data::CSETUP.NLIQPT) / 1000.0;
}

void LIQDH(double T, double& RHO, double* X) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& f = data::CSOL2F;
  const int nu = a.NU;
  RHO = 0.0;
  if (data::CSOL127.MSEFRAME == 1) {
    const int nmse = std::min<int>(data::PROBQO.NMSE, static_cast<int>(data::CMSE16.IMSEA.size()));
    double s = 0.0;
    for (int k = 0; k < nmse; ++k) s += X[k];
    if (s <= 1e-30) return;
    double v = 0.0;
    MSEDEN(T, special(data::CSETUP.NPTPTR), base::ArrayRef<double, 1>(X, nmse), v);
    RHO = v != 0.0 ? 1000.0 / v : 0.0;
    return;
  }
  // Without ions (pure water, or a liquid of neutral solutes) the density is the limit at zero
  // ionic strength, not 0: a density of 0 there would give a liquid without volume. It needs
  // water.
  const double x1 = x_of(1);
  if (x1 <= 0.0) return;
  const double cw = kCw / x1;
  const WaterTerms wt(T);
  const double t = wt.t;
  const double pb = special(data::CSETUP.NPTPTR) * 1.01325;
  const std::size_t n1 = static_cast<std::size_t>(nu) + 1;
  // Work vectors kept between calls: the density is evaluated with every residual evaluation.
  static thread_local std::vector<double> v0, P, F, B1, w, xs;
  for (auto* b : {&v0, &P, &F, &B1, &w}) b->assign(n1, 0.0);
  if (f.NHDIR == 1) {
    hkf_volumes(T, pb, nu, v0);
  } else {
    for (int i = 1; i <= nu; ++i) {
      if (i > 1 && !aqueous(i)) continue;
      double v = 0.0;
      for (int ka = 0; ka <= 2; ++ka)
        for (int kb = 0; kb <= 2; ++kb) v += f.THGEN(10 + 3 * ka + kb, i) * std::pow(T, ka) * std::pow(pb, kb);
      v0[static_cast<std::size_t>(i)] = v;
    }
  }
  const StrengthTerms st(ionic_strength());
  // The species' mole fractions, read once (the sums below read each several times).
  xs.resize(n1);
  for (int j = 1; j <= nu; ++j) xs[static_cast<std::size_t>(j)] = x_of(j);
  const auto x_at = [](int i) { return xs[static_cast<std::size_t>(i)]; };
  for (int j = 1; j <= nu; ++j) w[static_cast<std::size_t>(j)] = cw * x_at(j);
  const auto& pr = data::CSOL2B.IPITPR;
  for (int k = 1; k <= a.NS; ++k) {
    const auto& c = f.DENPIT;
    const double b0 = c(1, k) + c(2, k) * t + c(3, k) * t * t, b1 = c(4, k) + c(5, k) * t + c(6, k) * t * t;
    add_pair(pr(1, k), pr(2, k), b0, b1, st, w, P, F, &B1);
  }
  for (int k = 1; k <= f.NPITAQ && k <= f.DENPAQ.extent(2); ++k) {
    const auto& c = f.DENPAQ;
    const double b0 = c(3, k) + c(4, k) * t + c(5, k) * t * t, b1 = c(6, k) + c(7, k) * t + c(8, k) * t * t;
    add_pair(stored_index(c(1, k)), stored_index(c(2, k)), b0, b1, st, w,
             P, F, &B1);
  }
  double sb = 0.0, sf = 0.0;
  for (int i = 1; i <= nu; ++i) {
    const double xi = x_at(i);
    if (!aqueous(i) || xi == 0.0) continue;
    const double l = lx_of(i);
    if (l <= -30.0) continue;
    const double m = xi * cw;
    if (in_sum_at(l, P[static_cast<std::size_t>(i)])) sb += m * B1[static_cast<std::size_t>(i)];
    if (in_sum_at(l, F[static_cast<std::size_t>(i)])) sf += m * F[static_cast<std::size_t>(i)];
  }
  const double dh = st.dh(wt.A);
  for (int i = 2; i <= nu; ++i) {
    X[i - 1] = 0.0;
    if (!aqueous(i)) continue;
    const double z = f.ZERM(i);
    X[i - 1] = dh * z * z + 2.0 * P[static_cast<std::size_t>(i)] - z * z * sb * st.ion;
  }
  const double dvw_i = (-2.0 * wt.A * st.i15() / st.u - sf) * 0.01802;
  for (int i = 2; i <= nu; ++i)
    if (e.IAQ(i) + e.IION(i) > 0 && v0[static_cast<std::size_t>(i)] == 0.0) v0[static_cast<std::size_t>(i)] = f.HKF(11, i);
  const double vp = v0[1] + dvw_i;
  // This route leaves the temperature term of water's partial volume (DVWDT) as LIQDEN cleared
  // it: only the built-in model forms it. The Newton step's temperature column reads it, so it
  // shapes the iteration path only, not the converged state.
  const double d = solution_density(cw, vp, v0, [&](int i) { return X[i - 1]; }, true, x_at);
  double n = special(data::CSETUP.NLIQPT) * x1, W = n * f.AMWSPE(1);
  const double kg = W / 1000.0;
  for (int i = 1; i <= nu; ++i) {
    if (!aqueous(i)) continue;
    const double dn = x_at(i) * cw * kg;
    n += dn;
    W += dn * f.AMWSPE(i);
  }
  const double mm = nonzero(n) ? W / n : 0.0;
  RHO = nonzero(mm) ? d * 1000.0 / mm : 0.0;
}

void LIQDEN(double T, double& RHO) {
  RHO = 0.0;
  if (data::CENGIN.IDENOFF > 0) return;
  const auto& f = data::CSOL2F;
  const int nu = data::CSOL2A.NU;
  // Kept between calls, as LIQDH's work vectors. Zeroed as far as it is written and read: the
  // mixed-solvent species (at most NMSE) or the model's species (LIQDH writes 2..NU).
  static thread_local std::vector<double> X;
  X.assign(static_cast<std::size_t>(std::max({data::PROBQO.NMSE, nu, 1})) + 1, 0.0);
  if (data::CSOL127.MSEFRAME == 1) {
    const auto& msesp = data::CMSE16.IMSEA;
    const int nmse = std::min<int>(data::PROBQO.NMSE, static_cast<int>(msesp.size()));
    double s = 0.0, mass = 0.0;
    for (int k = 1; k <= nmse; ++k) {
      const int sp = msesp(k);
      if (sp < 1) continue;
      X[static_cast<std::size_t>(k - 1)] = x_of(sp);
      s += x_of(sp);
      mass += x_of(sp) * f.AMWSPE(sp);
    }
    if (s <= 1e-30) return;
    mass /= s;
    for (int k = 0; k < nmse; ++k) X[static_cast<std::size_t>(k)] /= s;
    LIQDH(T, RHO, X.data());
    if (RHO * mass / 1000.0 < 0.2) RHO = 200.0 / mass;
  } else {
    // Pure water has no ions: the density is then the limit at zero ionic strength (not 0, which
    // would give the liquid no volume).
    if (special(data::CSETUP.NH2PTR) <= 0.0 || x_of(1) <= 0.0) return;
    data::CENGIN.DVWDT = 0.0;
    data::CENGIN.DVODT = 0.0;
    const double tr = std::max(T, 273.15);
    if (f.NHELG < 1 || f.NHELG == 2) RHO = builtin_density(tr);
    else LIQDH(tr, RHO, X.data());
  }
  if (modelfile::control_item(70) > 0 && RHO != 0.0) {
    const auto& e = data::CSOL2E;
    const double N = special(data::CSETUP.NLIQPT);
    double nl = x_of(1) * N, ns = 0.0;
    for (int i = 1; i <= nu; ++i) {
      if (e.IION(i) >= 1 || e.IAQ(i) >= 1) nl += x_of(i) * N;
      else if (e.ICPI(i) > 0 || e.ICPM(i) > 0) ns += x_of(i) * N;
    }
    double v;
    SCVOL(v);
    const double denom = nl / RHO + v;
    RHO = denom != 0.0 ? (nl + ns) / denom : 0.0;
  }
}

double WPMVOL(double T) {
  const auto& c = data::CSETUP;
  const double N = special(c.NLIQPT), xw = special(c.NH2PTR), rho0 = special(c.NDLPTR);
  const double nw = xw * N;
  const double delta = 0.001 * nw;
  // Without a base density or water to perturb there is no partial volume.
  if (rho0 == 0.0 || delta == 0.0) return 0.0;
  vars::set(c.NH2PTR, (nw + delta) / (N + delta));
  vars::set(c.NLIQPT, N + delta);
  double rho1 = 0.0;
  LIQDEN(T, rho1);
  vars::set(c.NH2PTR, xw);
  vars::set(c.NLIQPT, N);
  if (rho1 == 0.0) return 0.0;
  return ((N + delta) / rho1 - N / rho0) / delta;
}

}  // namespace elec
