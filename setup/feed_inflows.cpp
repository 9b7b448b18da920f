// The inflows of the input species from their feed variables at the current "FRAC". Kept apart
// from the set-up executive: the solid and vapour bounds of the solve read it too.
#include "data/records.hpp"
#include "setup/case_steps.hpp"
#include "thermo/vars.hpp"

namespace elec::case_steps {

namespace {

// Whether variable V is an unknown of the current solve.
bool unknown(int v) {
  const auto& kv = data::CSOL3L.KV;
  return kv.allocated() && v >= 1 && v <= kv.extent(2) && kv(5, v) == 1;
}

// The part of input species I's inflow that does not scale with "FRAC": its "F" + stem + "X"
// and "F" + stem + "Z" feeds. A stream the model has no feed variable for enters as the point
// loaded it. Counted as 0, such a stream was lost wherever the solve formed the inflows again:
// with halite allowed, water 55.508 and NaCl 10 mol at 25 C and 1 atm, the water inflow of
// function 18 adjusted (the NaCl in the fixed stream, the model with "FNACLY" alone), the
// solid step set the NaCl inflow to 0 and the point came back with IERR 0 as 67.67 mol of pure
// water.
double unscaled_inflow(int i) {
  const auto& b = data::CSOL5B;
  const auto& t = data::CTRA2A;
  auto part = [i](const base::Array<int, 1>& feed, const base::Array<double, 1>& stream) {
    if (const int v = vars::of(feed, i); v > 0) return vars::value(v);
    return stream.allocated() && i >= 1 && i <= stream.size() ? stream(i) : 0.0;
  };
  return part(b.NFXPTR, t.FINXVL) + part(b.NFZPTR, t.FINZVL);
}

}  // namespace

double feed_fraction() { return data::CSETUP.NFRPTR > 0 ? vars::value(data::CSETUP.NFRPTR) : 1.0; }

void inflows_from_feed_variables(base::ArrayRef<double, 1> X) {
  const double frac = feed_fraction();
  const auto& b = data::CSOL5B;
  for (int i = 1; i <= data::CSOL2A.NI; ++i) {
    const int y = vars::of(b.NFYPTR, i), x = vars::of(b.NFXPTR, i), in = vars::of(b.NINPTR, i);
    double amount = vars::value(in);
    // An inflow that the solve computes (the adjusted inflow of a given volume, pH or species
    // amount) is its own unknown: formed from its feeds at the fraction held at its start, it
    // went back to that start at every solid step.
    if ((y > 0 || x > 0) && !unknown(in)) {
      amount = vars::value(y) * frac + unscaled_inflow(i);
      vars::set(in, amount);
    }
    if (i <= X.size()) X(i) = amount;
  }
}

void inflows_from_unknown_feeds() {
  const auto& b = data::CSOL5B;
  for (int i = 1; i <= data::CSOL2A.NI; ++i) {
    const int y = vars::of(b.NFYPTR, i), in = vars::of(b.NINPTR, i);
    if (in < 1 || !unknown(y)) continue;
    vars::set(in, vars::value(y) * feed_fraction() + unscaled_inflow(i));
  }
}

}  // namespace elec::case_steps
