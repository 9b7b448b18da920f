// Small built-in functions that read other models: the vapour compressibility with its
// ammonia correlation (function 12) and the per-species value of the mixed-solvent model
// (function 31).
#include <algorithm>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "functions/functions.hpp"

namespace elec {

double USER12(double T, double W) {
  if (W > 90.0) {
    double y = 0.0;
    int idx = 0;
    KORVAL("YNH3", y, idx);
    if (y > 0.95) {
      const double r = W / 112.98;
      return 57.803 * r * r - 11.7788 - 48.205 * r * r * r;
    }
  }
  return USER5(T, 21, 1);
}

double USER31(int I) {
  if (data::CSOL127.MSEFRAME != 1 || I == 0) return 0.0;
  // The model's index of species I among the mixed-solvent species. The value is that species'
  // entry of the per-species result AMSET fills (MSEOUT, the raw logarithm of its activity
  // coefficient): AMSET's own vectors hold only the parts of that result.
  const auto& sp = data::CMSE16.IMSEA;
  const auto& out = data::CSOL126.MSEOUT;
  const int n = std::min<int>(data::PROBQO.NMSE, sp.allocated() ? static_cast<int>(sp.size()) : 0);
  for (int m = 1; m <= n; ++m)
    if (sp(m) == I) return (out.allocated() && m <= out.size()) ? out(m) : 0.0;
  return 0.0;
}

}  // namespace elec
