// Scaling tendencies of the listed solids at the end of an equilibrium point.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "phases/phases.hpp"
#include "phases/scaling_tendency.hpp"
#include "phases/solid_slots.hpp"
#include "thermo/vars.hpp"

namespace elec {

using namespace phases::scaling;

void SOLSCA(base::ArrayRef<double, 1> VALUES) {
  for (int k = 1; k <= VALUES.size(); ++k) VALUES(k) = 0.0;
  const int n = std::min<int>(data::CENGIN.NPRESC, static_cast<int>(VALUES.size()));
  if (n < 1) return;
  // Without an aqueous liquid the tendencies are the sublimation solver's saturation ratios of
  // the solids named in the table, read once; with none recorded they stay 0.
  if (!(vars::value(data::CSETUP.NLIQPT) > 0.0)) {
    auto& sat = data::CSOL139.SUBSAT;
    if (!sat.allocated() || sat.size() < 1 || !(sat(1) > 0.0)) return;
    const auto& cls = data::CSOL2E;
    for (int s = 2; s <= std::min<int>(data::CSOL2A.NU, static_cast<int>(sat.size())); ++s) {
      if (phases::at(cls.IPPT, s) < 1 && phases::at(cls.IDOT, s) < 1) continue;
      for (int k = 1; k <= n; ++k)
        if (phases::at(data::CSOL24B.PRESNM, k) == data::CSOL2J.VNAME(s)) VALUES(k) = sat(s);
    }
    sat(1) = 0.0;
    return;
  }
  if (data::CSETUP.NTPTR < 1) return;
  State st;
  st.point = true;
  init_state(st, 2, 0.0, 0.0);
  data::CTRA2A.PATM = st.P;
  for (int k = 1; k <= n; ++k) {
    const Tendency t = tendency(k, st);
    if (!t.has) continue;
    if (t.x > 80.6) VALUES(k) = 1e35;
    else if (t.x < -80.6) VALUES(k) = 1e-35;
    else VALUES(k) = std::exp(t.x);
  }
}

}  // namespace elec
