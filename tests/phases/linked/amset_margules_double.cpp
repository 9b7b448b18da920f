/*
 * Supplies ln gamma from a closed formula, so that tests can compare with known results. A test
 * sets the shared state through reset or state, and AMSET then reads it, ignoring its first two
 * arguments and counting its calls.
 */
#include "amset_margules_double.hpp"

#include "data/records.hpp"
#include "thermo/mse.hpp"

namespace amset_double {

State& state() {
  static State s;
  return s;
}
// Also clears the groups, the fixed answer and the call count, so set those after it.
void reset(double A) { state() = State{A, {}, false, 0.0, 0, A}; }
void reset(double A, double B) { state() = State{A, {}, false, 0.0, 0, B}; }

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
    const double x0 = 1.0 - x1;
    const double lng = group(k) == 1 ? x0 * x0 * (s.B + 2.0 * (s.A - s.B) * x1) : x1 * x1 * (s.A + 2.0 * (s.B - s.A) * x0);
    LNG(k) = s.fixed ? s.fixed_value : lng;
    LNGRAW(k) = LNG(k);
  }
}

}  // namespace elec
