// Simple closed-form stand-ins for the transport models, so that the program's runs can be
// checked without the models' numerics: each result depends visibly on its inputs.
#pragma once

#include <cmath>

#include "driver/transport_link.hpp"
#include "driver/work.hpp"

namespace fake {

// The functions capture nothing and look up the solvent count, where they need it, at the time of
// the call, so a test may set NSOLV after installing them. They stay in the link until it is
// changed again.
inline void install_transport() {
  elec::TransportLink& t = elec::transport_link();
  t.slvden = [](double T, double* vol) {
    for (int s = 0; s < elec::dw().NSOLV; ++s) vol[s] = 18.0 + 0.01 * (T - 298.15) + s;
  };
  t.h2ovis = [](double T) { return 0.00089 * std::exp(-0.02 * (T - 298.15)); };
  // The second solvent takes what x[0] leaves: x[0] = 0.5 at 298.15 K gives 39.2 + 16.3 = 55.5.
  t.mixeps = [](double T, const double* x, const double*) {
    return 78.4 * x[0] + 32.6 * (1.0 - x[0]) - 0.3 * (T - 298.15);
  };
  t.mixvis = [](double, const double* x, const double*, const double* eta,
                const elec::Table<double, 3>& p, const elec::Table<double, 3>&) {
    double v = 0.0;
    for (int s = 0; s < elec::dw().NSOLV; ++s) v += x[s] * eta[s];
    // With one solvent neither x[1] nor the pair parameter is read.
    return elec::dw().NSOLV > 1 ? v * (1.0 + p(1, 2, 1) * x[0] * x[1]) : v;
  };
  t.conlim = [](double T, int n, const base::C16*, const double* z, elec::Table<double, 2>& l) {
    for (int i = 1; i <= n; ++i)
      for (int s = 1; s <= elec::dw().NSOLV; ++s)
        l(i, s) = std::fabs(z[i - 1]) > 0.01 ? (40.0 + 10.0 * i) * (1.0 + 0.02 * (T - 298.15)) / s : 0.0;
  };
  t.conion = [](double, int n, const base::C16*, const double*, const double* x, const double*,
                const elec::Table<double, 4>& p, const elec::Table<double, 4>&,
                const elec::Table<double, 2>& l, double* lam0) {
    const int ns = elec::dw().NSOLV;
    for (int i = 1; i <= n; ++i) {
      double v = 0.0;
      for (int s = 1; s <= ns; ++s) v += x[s - 1] * l(i, s);
      // Limiting values 60 and 30 at fractions of 0.5 give 45, which a parameter of 0.2 raises to
      // 54.
      if (ns > 1) v *= 1.0 + p(1, 2, i, 1);
      lam0[i - 1] = v;
    }
  };
  t.condpt = [](const elec::CondArgs& a, double& kappa) {
    double k = 0.0;
    bool cation = false;
    for (int i = 0; i < a.n; ++i) {
      if (a.z[i] > 0.01) cation = true;
      double sig = 0.0;  // mean pair size factor of species i
      // Pair (i, j) lies at i + 50 * j, so n must not exceed 50.
      for (int j = 0; j < a.n; ++j) sig += a.A1[static_cast<std::size_t>(i + 50 * j)] / a.n;
      k += std::fabs(a.z[i]) * a.conc[i] * a.L0[i] / (1.0 + 0.3 * sig * std::sqrt(a.conc[i]));
    }
    // Without a positive species, kappa keeps the caller's value.
    if (!cation) return 1;
    // Turns mol/L times S cm2/mol into S/cm: two ions at 0.1 with L0 of 60 and 50 and pair sizes
    // of 0 give 0.011.
    kappa = k / 1000.0;
    return 0;
  };
  t.visbco = [](double, int n, const base::C16*, elec::Table<double, 2>& b) {
    for (int i = 1; i <= n; ++i)
      for (int s = 1; s <= elec::dw().NSOLV; ++s) b(i, s) = 0.05 * i;
  };
  t.vismod = [](double T, int n, const base::C16*, const double* z, const double* m,
                const double*, const double*, double eps, double, const elec::Table<double, 4>&,
                const elec::Table<double, 4>&) {
    double I = 0.0;
    // Ionic strength: a 1:1 salt with m = 1 gives I = 1, hence 0.0062 at eps 78.4 and 298.15 K.
    for (int i = 0; i < n; ++i) I += 0.5 * z[i] * z[i] * m[i];
    return 0.0062 * std::sqrt(I) * 78.4 / eps * T / 298.15;
  };
  t.diflim = [](double, int n, const base::C16*, elec::Table<double, 2>& d, double* rent) {
    for (int i = 1; i <= n; ++i) {
      for (int s = 1; s <= elec::dw().NSOLV; ++s) d(i, s) = 1e-9 * (1.0 + 0.1 * i);
      rent[i - 1] = 1.5 + 0.1 * i;
    }
  };
  t.difmod = [](double, int n, const base::C16*, const double*, const double* c,
                const double* rdef, const elec::Table<double, 2>& d, const elec::Table<double, 4>&,
                const elec::Table<double, 4>&, double* dself) {
    const elec::DriverWork& w = elec::dw();
    for (int i = 1; i <= n; ++i) {
      // The parameter comes from the work area, not from the tables passed in, and rdef serves
      // when DPAR(1, i, i) is 0. With p = 1.6 and c = 1 the limiting value is divided by 1.16.
      const double p = w.DPAR(1, i, i) != 0.0 ? w.DPAR(2, i, i) : rdef[i - 1];
      dself[i - 1] = d(i, 1) / (1.0 + 0.1 * p * std::sqrt(c[i - 1]));
    }
  };
}

}  // namespace fake
