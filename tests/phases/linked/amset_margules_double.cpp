#include "amset_margules_double.hpp"

#include "data/records.hpp"
#include "thermo/mse.hpp"

namespace amset_double {

State& state() {
  static State s;
  return s;
}
void reset(double A) { state() = State{A, {}, false, 0.0, 0}; }

}  // namespace amset_double

namespace elec {

void AMSET(double, double, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> LNG, base::ArrayRef<double, 1> LNGRAW) {
  auto& s = amset_double::state();
  ++s.calls;
  const int n = data::PROBQO.NMSE;
  auto group = [&](int k) {
    const std::size_t u = static_cast<std::size_t>(k - 1);
    return u < s.group.size() ? s.group[u] : (k == 1 ? 0 : 1);
  };
  double x1 = 0.0;  // mole fraction of group 1
  for (int k = 1; k <= n; ++k)
    if (group(k) == 1) x1 += X(k);
  for (int k = 1; k <= n; ++k) {
    const double other = group(k) == 1 ? 1.0 - x1 : x1;
    LNG(k) = s.fixed ? s.fixed_value : s.A * other * other;
    LNGRAW(k) = LNG(k);
  }
}

}  // namespace elec
