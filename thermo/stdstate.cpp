#include "thermo/stdstate.hpp"

#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "thermo/hkf.hpp"
#include "thermo/solids.hpp"

namespace elec::stdstate {

double vapour_g(double T, double Gf, double S, double a, double b, double c, double d, double e) {
  constexpr double tr = 298.15;
  const double dt = T - tr;
  return Gf - S * dt + (a - T * b) * dt + (b - T * c) * (T * T - tr * tr) / 2.0 +
         (c - T * d) * (T * T * T - tr * tr * tr) / 3.0 + d * (T * T * T * T - tr * tr * tr * tr) / 4.0 -
         a * T * std::log(T / tr) - T * e * (1.0 / (tr * tr) - 1.0 / (T * T)) / 2.0 +
         e * (1.0 / tr - 1.0 / T);
}

double correlated_g(double h1, double h2, double h3, double h4, double h5, double h6) {
  const double w = 166027.0 * h6 * h6 / (0.94 * h6 + h5) - 53870.0 * h6;
  return (h4 + 0.9872562762839302 * w) * h1 + h2 + h3 * h5;
}

void load_hkf_record(int i) {
  auto& w = data::CSOL18.WHKF;
  const auto& hkf = data::CSOL2F.HKF;
  w(1) = data::CSOL2F.ZERM(i);
  // Entries 1..7 of the species' column lie one after another, as do entries 2..8 of the work
  // vector: one copy.
  std::copy_n(&hkf(1, i), 7, &w(2));
  w(16) = hkf(8, i);
  w(17) = hkf(10, i);
  w(18) = hkf(9, i);
}

double aqueous_g(int i, double T, double P) {
  // The reference constants of the work vector are set by the first K-value evaluation of a
  // solve; a Gibbs energy asked for before any solve (a refused call right after the model
  // load) sets them here, so that it does not depend on whether a solve came first.
  if (data::CSOL18.WHKF(9) != 2600.0) QOHKFX(T, P, 1, 1);
  load_hkf_record(i);
  QOHKFX(T, P, 6, i);
  return data::CSOL18.WHKF(13);
}

double solid_g(int i, double T, double P) {
  const auto& h = data::CSOL2F.HKF;
  double rho = 0.0, v = 0.0;
  SOLDEN(i, T, rho, v);
  double vol = 1000.0 * v;
  if (!(vol > 0.0)) vol = h(6, i);
  const double cp[5] = {h(3, i), h(4, i), h(5, i), h(11, i), h(12, i)};
  double g = 0.0;
  SLDPROP(T, P, h(1, i), h(2, i), vol, base::ArrayRef<const double, 1>(cp, 5), g);
  return g;
}

}  // namespace elec::stdstate
