// Pre-scaling tendencies of the listed solids at a given state or at the current point.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "phases/phases.hpp"
#include "phases/scaling_tendency.hpp"
#include "thermo/vars.hpp"

namespace elec {

using namespace phases::scaling;

// Exponentiates the logarithm that tendency() gives for each listed solid into TEND, at the passed
// state for MODE 1 and otherwise at the current point, leaving 0 where there is none and holding
// results at exp(200) or exp(-200).
void SOLPRESCALE(int MODE, double TC, double P, double TOTL, base::ArrayRef<const double, 1> XLN,
                 base::ArrayRef<const double, 1> GLN, base::ArrayRef<double, 1> TEND) {
  // The early returns come before the zeroing, so TEND then keeps the caller's values; the negated
  // tests also stop on NaN.
  const int np = data::CENGIN.NPRESC;
  if (np < 1) return;
  if (MODE == 1 && !(TOTL > 0.0)) return;
  if (MODE != 1 && !(vars::value(data::CSETUP.NLIQPT) > 0.0)) return;
  const int n = std::min<int>(np, static_cast<int>(TEND.size()));
  State st;
  init_state(st, MODE == 1 ? 1 : 2, TC, P);
  st.xln = XLN;
  st.gln = GLN;
  for (int k = 1; k <= n; ++k) TEND(k) = 0.0;
  for (int k = 1; k <= n; ++k) {
    const Tendency t = tendency(k, st);
    if (!t.has) continue;
    if (std::abs(t.x) >= 200.0) TEND(k) = t.x >= 0.0 ? 7.225973768125749e86 : 1.3838965267367376e-87;
    else TEND(k) = std::exp(t.x);
  }
}

}  // namespace elec
