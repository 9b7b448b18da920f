// Test double of BIORM1 and BIOTM1 (see bioreactor_double.hpp).
#include "bioreactor_double.hpp"

#include "kinetics/kinetics.hpp"

namespace bioreactor_double {
// Outer index is the reaction, inner the rate row, both from 0: rates[1][0] is returned as R(1,
// 2).
std::vector<std::vector<double>> rates;
std::vector<Call> calls;

namespace {
void run(int model, int ityp, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> R) {
  Call c{model, ityp, {}};
  // Copied by value, so the record keeps the inflow as passed even when the caller changes X
  // afterwards.
  for (long long i = 1; i <= X.size(); ++i) c.x.push_back(X(i));
  calls.push_back(c);
  for (long long k = 1; k <= R.extent(2); ++k)
    for (long long j = 1; j <= R.extent(1); ++j) {
      const auto ku = static_cast<std::size_t>(k - 1), ju = static_cast<std::size_t>(j - 1);
      // Every element is written, so a short table leaves no stale rates: {{1.0}} gives R(1, 1) =
      // 1 and 0 elsewhere.
      R(j, k) = ku < rates.size() && ju < rates[ku].size() ? rates[ku][ju] : 0.0;
    }
}
}  // namespace
}  // namespace bioreactor_double

namespace elec {
void BIORM1(int ITYP, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> RATES) {
  bioreactor_double::run(1, ITYP, X, RATES);
}
void BIOTM1(int ITYP, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> RATES) {
  bioreactor_double::run(2, ITYP, X, RATES);
}
}  // namespace elec
