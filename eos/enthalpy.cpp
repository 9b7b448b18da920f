// Phase enthalpies: the vapour (ideal gas plus the SRK departure) and the aqueous liquid
// (standard states of the HKF equations and the water equation of state, a temperature-pressure
// polynomial, heat-capacity sets with the ionic correspondence correlation, or the amine model),
// the enthalpy of the suspended species, and the amine tables.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/ideal_gas.hpp"
#include "eos/state_memo.hpp"
#include "numerics/kernels.hpp"
#include "thermo/hkf.hpp"
#include "thermo/stdstate.hpp"
#include "thermo/stdstate_reuse.hpp"
#include "thermo/water.hpp"

namespace elec {

namespace {

// Differences of the powers of T from their values at 298.15 K.
struct TDiff {
  double t, dt, d2, dinv, d3, d4;
  explicit TDiff(double T)
      : t(T),
        dt(T - 298.15),
        d2(T * T - 88893.42249999999),
        dinv(1.0 / T - 0.0033540164346805303),
        d3(T * T * T - 26503573.918374993),
        d4(T * T * T * T - 7902040563.763504) {}
  // Enthalpy from the 298.15 K value h0 and Cp = c1 + c2 T + c3/T^2 + c4 T^2 + c5 T^3.
  double h(double h0, double c1, double c2, double c3, double c4, double c5) const {
    return h0 + c1 * dt + c2 / 2.0 * d2 - c3 * dinv + c4 / 3.0 * d3 + c5 / 4.0 * d4;
  }
  double cp(double c1, double c2, double c3, double c4, double c5) const {
    return c1 + c2 * t + c3 / (t * t) + c4 * t * t + c5 * t * t * t;
  }
};

// Ideal-gas enthalpy of the coefficient set at position i of the phase's list.
double ideal_gas_set(const TDiff& d, int i) {
  const auto& c = data::CSOL2C;
  return d.h(c.HIG0(i), c.CIG1(i), c.CIG2(i), c.CIG3(i), c.CIG4(i), c.CIG5(i));
}

bool hkf_source() { return data::CSOL2F.NHELG == 1 || data::CSOL2F.NHELG == 3; }

// Fugacity coefficients of the vapour call, kept between calls so that a call allocates
// nothing once the vector has grown to the vapour species count.
double* vapour_phi(int np) {
  static thread_local std::vector<double> phi;
  const std::size_t n = static_cast<std::size_t>(std::max(np, 1));
  if (phi.size() < n) phi.resize(n);
  return phi.data();
}

}  // namespace

void ideal_gas_enthalpy(double T, int i, double& h, double& cp) {
  const TDiff d(T);
  const auto& hkf = data::CSOL2F.HKF;
  const auto& c = data::CSOL2C;
  if (hkf_source()) {
    // The heat-capacity terms of the species' standard-state row by what each entry holds (the
    // row's own order is not the order of the terms).
    const int s = i + 1;
    h = d.h(hkf(6, s), hkf(3, s), hkf(4, s), hkf(11, s), hkf(5, s), hkf(12, s));
    cp = d.cp(hkf(3, s), hkf(4, s), hkf(11, s), hkf(5, s), hkf(12, s));
  } else {
    h = ideal_gas_set(d, i);
    cp = d.cp(c.CIG1(i), c.CIG2(i), c.CIG3(i), c.CIG4(i), c.CIG5(i));
  }
}

namespace {

// Standard enthalpy (cal/mol) of aqueous model species s at T (K) and Pb (bar) by the HKF
// equations, through the standard-state work record.
double hkf_enthalpy(double T, double Pb, int s) {
  auto& w = data::CSOL18.WHKF;
  stdstate::load_hkf_record(s);
  if (w(9) != 2600.0) QOHKFX(T, Pb, 1, s);
  QOHKFX(T, Pb, 5, s);
  return w(14);
}

// Standard enthalpies of water (entry 1) and of model species j + K1 (entry j = 2..n) at T (K)
// and Pb (bar) into E, by the water equation of state and the HKF equations. The species
// perturbations of a point ask the same states again and again: a state's enthalpies formed
// from the caches of those routines are kept (eos/state_memo.hpp), and taken again with the
// work record left as the species loop leaves it (the last species' record and result).
void hkf_enthalpies(double T, double Pb, int n, int K1, base::Array<double, 1>& E) {
  static thread_local state_memo::Memo memo;
  static thread_local std::vector<double> values;
  auto& w = data::CSOL18.WHKF;
  const int key[2] = {n, K1};  // water and species K1 + 2 .. K1 + n
  // The reference constants set (no species asks for them again) and every result cached.
  const bool kept = n >= 1 && w(9) == 2600.0 && state_memo::results_cached(n + K1, T, Pb);
  if (const std::vector<double>* v = kept ? memo.find(T, Pb, key, 2) : nullptr) {
    for (int j = 1; j <= n; ++j) E(j) = (*v)[static_cast<std::size_t>(j - 1)];
    if (n >= 2) {
      stdstate::load_hkf_record(n + K1);
      w(14) = E(n);
    }
    return;
  }
  double g, hw, v;
  stdstate_reuse::water(T, Pb, g, hw, v);
  E(1) = hw;
  for (int j = 2; j <= n; ++j) E(j) = hkf_enthalpy(T, Pb, j + K1);
  if (!kept || w(9) != 2600.0) return;
  values.resize(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; ++j) values[static_cast<std::size_t>(j - 1)] = E(j);
  memo.keep(T, Pb, key, 2, values);
}

// Mean heat capacity of the ionic correspondence correlation of subclass s, t = TC - 25.
double correspondence_cp(int s, double t, double T, double sabs) {
  double A, B;
  switch (s) {
    case 1: A = 0.12729 * t + 3.2e-5 * t * t; B = 1 - 0.00156 * t - 5.9e-7 * t * t; break;
    case 2: A = -0.1635 * t - 5.37e-5 * t * t; B = 1 - 0.0002159 * t + 7.304e-7 * t * t; break;
    case 3: A = -0.4036 * t + 1.404e-4 * t * t; B = 1 + 0.006078 * t - 1.938e-6 * t * t; break;
    default: A = -0.3994 * t - 4.504e-6 * t * t; B = 1 + 0.01159 * t - 2.519e-6 * t * t; break;
  }
  if (std::fabs(T - 298.15) <= 0.0001) return 0.0;
  return (A - sabs * (1.0 - B)) / std::log(T / 298.15);
}

// Specific heat (cal/(g K)) of an aqueous amine solution.
double amine_specific_heat(int a, double t, double w, double mp) {
  const double f = w / 100.0;
  switch (a) {
    case 2:
      return 0.88472 - 0.000403956 * t / 2.0 + 1.3796e-5 * t * t / 3.0 + 0.0003449 * t - 0.0014764 -
             0.07 * (mp - 3.5) / 1.5;
    case 3: {
      const double g = 2.201663e-5 + 2.4924e-5 * w - 1.87034e-7 * w * w;
      return g * (0.9 * t + 537.0) + 0.95966 - 0.0132648 * w + 6.1881e-5 * w * w;
    }
    case 4: return 0.0007347 * t + 0.7483 + 0.036735 - 0.05 * (mp - 4.76);
    case 5: return 0.7 * f + (1.0 - f);
    case 6: return 0.69 * f + (1.0 - f);
    default: {
      const double g = 2.105e-5 * w + 7.896e-5;
      return g * (0.9 * t + 537.0) + 0.95579 - 0.015789 * w;
    }
  }
}

}  // namespace

double GENSUM(double X, const double* XT, const double* YT, std::string_view /*NAME*/, int& IFLAG) {
  IFLAG = 0;
  int k = 0;
  while (k < 8 && XT[k] <= X) ++k;
  if (!NDZERO(X, 0.0)) return 0.0;
  double sum = 0.0;
  for (int j = 1; j <= k; ++j) {
    const double x0 = XT[j - 1];
    if (j < k) {
      const double w = XT[j] - x0;
      if (w != 0.0) sum += w * (YT[j - 1] + YT[j]) / 2.0;
    } else {
      const double w = X - x0;
      if (w == 0.0) continue;
      double y = YT[7];
      if (k < 8) {
        const double span = XT[k] - x0;
        y = span != 0.0 ? YT[k - 1] + (YT[k] - YT[k - 1]) * w / span : YT[k - 1];
      }
      sum += w * (YT[j - 1] + y) / 2.0;
    }
  }
  return sum / X;
}

void AMINE() {
  auto& m = data::CSOL6;
  const double load[8] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4};
  const double wt[6] = {61.09, 105.14, 119.7, 105.14, 133.19, 149.19};
  for (int i = 1; i <= 8; ++i) m.AMLOAD(i) = load[i - 1];
  for (int a = 1; a <= 6; ++a) m.AMWT(a) = wt[a - 1];
  const double co2[6][8] = {
      {21.2, 20.0, 15.23, 12.24, 9.32, 7.17, 5.08, 4.33},
      {17.82, 17.82, 17.82, 17.82, 17.82, 17.82, 17.82, 17.82},
      {14.33, 14.28, 13.5, 12.41, 10.76, 9.67, 6.96, 2.89},
      {18.5, 18.0, 14.49, 11.1, 6.28, 5.4, 4.62, 3.4},
      {16.7, 16.7, 15.3, 12.2, 11.2, 7.3, 6.0, 5.0},
      {13.3, 13.3, 12.93, 11.64, 10.5, 6.6, 5.0, 4.0}};
  // The second amine's CO2 heats change with the temperature band from the third band on.
  const double co2_second[4][8] = {{18.86, 16.63, 15.63, 12.22, 9.53, 7.58, 6.48, 5.6},
                                   {19.59, 17.54, 14.34, 11.0, 8.0, 6.5, 5.5, 4.5},
                                   {22.35, 17.75, 13.27, 10.0, 6.5, 5.5, 4.5, 3.5},
                                   {24.0, 17.5, 11.5, 8.0, 5.5, 4.5, 3.5, 2.5}};
  const double h2s[6][8] = {
      {11.64, 11.64, 11.35, 11.2, 10.38, 6.69, 5.23, 4.48}, {12.43, 11.4, 10.4, 9.56, 7.62, 4.76, 2.98, 2.63},
      {9.79, 9.79, 9.36, 8.86, 7.56, 5.8, 4.79, 3.79},      {10.85, 10.85, 9.05, 6.1, 4.69, 2.77, 2.1, 1.74},
      {8.2, 8.2, 7.36, 6.22, 5.28, 3.64, 2.3, 2.2},         {7.5, 7.5, 6.85, 5.78, 4.32, 2.91, 2.06, 1.57}};
  for (int a = 1; a <= 6; ++a)
    for (int band = 1; band <= 6; ++band)
      for (int i = 1; i <= 8; ++i) {
        m.AMHCO2(i, band, a) = (a == 2 && band >= 3) ? co2_second[band - 3][i - 1] : co2[a - 1][i - 1];
        m.AMHH2S(i, band, a) = h2s[a - 1][i - 1];
      }
}

void ENTHSC(double T, const double* X, double* HI, double& H) {
  const auto& e = data::CSOL2E;
  const auto& s = data::CSOL109;
  H = 0.0;
  data::CENGIN.CPSCT = 0.0;
  const int nu = data::CSOL2A.NU, np = data::CSOL2A.NP;
  for (int i = 2; i <= nu; ++i) {
    if (e.ICPI(i) > 0 || e.ICPM(i) > 0) {
      HI[i - 1] = s.HSUS(i) + s.CPSUS(i) * (T - 298.15);
      if (i - np >= 1) data::CSOL5H.HSUSX(i - np) = X[i - 1] * HI[i - 1];
      H += X[i - 1] * HI[i - 1];
      data::CENGIN.CPSCT += X[i - 1] * s.CPSUS(i);
    } else {
      HI[i - 1] = 0.0;
    }
  }
}

void ENTHAS(double TF, double P, int N, const double* X, int IPHASE, double& H, int IMODE,
            double* HI, double& DH, int K1, int K2) {
  const double TC = (TF - 32.0) / 1.8, T = TC + 273.15;
  H = DH = 0.0;
  for (int j = 0; j < N; ++j) HI[j] = 0.0;
  auto& hspec = data::CSOL35.HSPEC;
  auto& xapp = data::CSOL35.XAPP;
  const int last = static_cast<int>(hspec.size());
  hspec(last) = 0.0;
  xapp(last) = 0.0;
  const TDiff d(T);
  const auto& c = data::CSOL2C;

  if (IPHASE != -1 && IPHASE != 1) {
    for (int i = 1; i <= K1; ++i) {
      double h, cp;
      ideal_gas_enthalpy(T, i, h, cp);
      HI[i - 1] = h;
      H += X[i - 1] * h;
      DH += X[i - 1] * cp;
    }
    if (P > 0.0) {
      double z, hdep, sdep;
      int ierr;
      SRKF(T, P, X, 2, 2, vapour_phi(data::CSOL2A.NP), z, hdep, sdep, ierr);
      H += hdep;
    }
    return;
  }

  // Aqueous species enthalpies E(j), water first; position j >= 2 is model species j + K1. They
  // are formed in place in HSPEC, where the call leaves them.
  const double t = TC - 25.0;
  const int n = std::min(N, last - 1);
  for (int j = 1; j <= n; ++j) hspec(j) = 0.0;
  auto E = [&hspec](int j) -> double& { return hspec(j); };
  const auto& f = data::CSOL2F;
  if (hkf_source() && f.NHDIR == 1) {
    const double pb = 1.01325 * P;
    hkf_enthalpies(T, pb, n, K1, hspec);
  } else if (hkf_source()) {
    const double pb = 1.01325 * P;
    for (int j = 1; j <= n; ++j) {
      const int s = j == 1 ? 1 : j + K1;
      auto a = [&](int k) { return f.THGEN(k, s); };
      E(j) = (a(1) + a(2) * pb + a(3) * pb * pb) + (a(4) + a(5) * pb + a(6) * pb * pb) * T +
             (a(7) + a(8) * pb + a(9) * pb * pb) * T * T;
    }
  } else {
    E(1) = ((18.0 - 0.00095 * t) + 1.96e-5 * t * t) * t - 68315.0;
    for (int j = 2; j <= n; ++j) {
      const int cls = c.ICCCLS(j), sub = c.ICCSUB(j);
      double e = 0.0;
      if (cls == 2) {
        if (data::CENGIN.IAMINE == 0 && sub >= 1 && sub <= 4) {
          const double z = data::CSOL6.ZCORR(j + K1);
          const double sabs = c.S298(j) - 5.0 * z;
          e = c.HLQ0(j) + correspondence_cp(sub, t, T, sabs) * t;
        }
      } else {
        const double fac = cls == 3 ? 1000.0 : 1.0;
        e = fac * d.h(c.HLQ0(j), c.CLQ1(j), c.CLQ2(j), c.CLQ3(j), c.CLQ4(j), c.CLQ5(j));
      }
      E(j) = e;
    }
  }

  const int a = data::CENGIN.IAMINE;
  if (a == 0) {
    for (int j = 1; j <= n; ++j) {
      HI[j - 1] = E(j);
      H += X[j - 1] * E(j);
    }
    return;
  }

  // Amine model: apparent amounts of water, amine and the two acid gases.
  const auto& am = data::CSOL6;
  std::array<int, 13> idx{};
  std::array<bool, 13> present{};
  for (int s = 1; s <= 11; ++s) {
    const int p = am.IAMSEC(s);
    present[static_cast<std::size_t>(s)] = p >= 1 && p <= N;
    idx[static_cast<std::size_t>(s)] = present[static_cast<std::size_t>(s)] ? p : last;
  }
  auto I = [&](int s) { return idx[static_cast<std::size_t>(s)]; };
  auto S = [&](int s) { return present[static_cast<std::size_t>(s)] ? X[I(s) - 1] : 0.0; };
  for (int j = 1; j <= K2; ++j) xapp(j) = X[j - 1];
  xapp(1) += 0.5 * (S(9) + S(8) + S(5) + S(11) - S(7) - 2.0 * S(6) - S(10));
  if (NDZERO(xapp(I(1)), 0.0)) {
    xapp(I(1)) += S(10) + S(11);
    xapp(I(3)) += S(6) + S(7);
    xapp(I(2)) += S(4) + S(5) + S(10);
    const double mw = am.AMWT(a);
    const double mass = 18.01534 * xapp(1) + mw * xapp(I(1));
    const double l2 = xapp(I(2)) / xapp(I(1)), l3 = xapp(I(3)) / xapp(I(1));
    const double M = 1000.0 * xapp(I(1)) / mass, mp = M * (1.0 + 0.01 * M);
    const double w = 100.0 * mw * xapp(I(1)) / mass;
    const double cs = amine_specific_heat(a, t, w, mp);
    hspec(1) = 18.01534 * cs * t - 68315.0;
    if (present[1]) hspec(I(1)) = mw * cs * t - 110000.0;
    const double tcc = std::clamp(TC, 0.0, 125.0);
    const int k = std::min(static_cast<int>(std::floor(tcc / 25.0)) + 1, 6);
    const int k2 = std::min(k + 1, 6);
    const double r = (tcc - 25.0 * (k - 1)) / 25.0;
    int flag;
    auto heat = [&](const base::Array<double, 3>& tab, double load) {
      const double hA = GENSUM(load, &am.AMLOAD(1), &tab(1, k, a), "", flag);
      const double hB = GENSUM(load, &am.AMLOAD(1), &tab(1, k2, a), "", flag);
      return hA + (hB - hA) * r;
    };
    // Only present positions are written: the last entry stays 0 for the absent ones.
    if (present[2]) hspec(I(2)) = -1000.0 * heat(am.AMHCO2, l2) + ideal_gas_set(d, I(2));
    if (present[3]) hspec(I(3)) = -1000.0 * heat(am.AMHH2S, l3) + ideal_gas_set(d, I(3));
  }
  for (int j = 1; j <= K2; ++j) H += xapp(j) * hspec(j);
  if (IMODE != 5) return;
  for (int j = 1; j <= K2 && j <= N; ++j) HI[j - 1] = hspec(j);
  const double e1 = hspec(1), e2 = hspec(I(2)), e3 = hspec(I(3)), ea = hspec(I(1));
  const double val[12] = {0, 0, 0, 0, e2, e2 + e1 / 2.0, e3 - e1, e3 - e1 / 2.0, e1 / 2.0, e1 / 2.0,
                          e2 + ea - e1 / 2.0, ea + e1 / 2.0};
  for (int s = 4; s <= 11; ++s)
    if (present[static_cast<std::size_t>(s)]) HI[I(s) - 1] = val[s];
}

}  // namespace elec
