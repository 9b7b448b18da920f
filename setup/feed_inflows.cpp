// The inflows of the input species from their feed variables at the current "FRAC". Kept apart
// from the set-up executive: the solid and vapour bounds of the solve read it too.
#include "data/records.hpp"
#include "setup/case_steps.hpp"
#include "thermo/vars.hpp"

namespace elec::case_steps {

double feed_fraction() { return data::CSETUP.NFRPTR > 0 ? vars::value(data::CSETUP.NFRPTR) : 1.0; }

void inflows_from_feed_variables(base::ArrayRef<double, 1> X) {
  const double frac = feed_fraction();
  const auto& b = data::CSOL5B;
  for (int i = 1; i <= data::CSOL2A.NI; ++i) {
    const int y = vars::of(b.NFYPTR, i), x = vars::of(b.NFXPTR, i), in = vars::of(b.NINPTR, i);
    double amount = vars::value(in);
    if (y > 0 || x > 0) {
      amount = vars::value(y) * frac + vars::value(x);
      vars::set(in, amount);
    }
    if (i <= X.size()) X(i) = amount;
  }
}

void inflows_from_unknown_feeds() {
  const auto& b = data::CSOL5B;
  const auto& kv = data::CSOL3L.KV;
  const int nv = kv.allocated() ? kv.extent(2) : 0;
  for (int i = 1; i <= data::CSOL2A.NI; ++i) {
    const int y = vars::of(b.NFYPTR, i), in = vars::of(b.NINPTR, i);
    if (y < 1 || y > nv || in < 1 || kv(5, y) != 1) continue;
    vars::set(in, vars::value(y) * feed_fraction() + vars::value(vars::of(b.NFXPTR, i)));
  }
}

}  // namespace elec::case_steps
