// Rate limiting of time-stepped kinetics: no kinetic reaction may consume more of a material in
// one time step than the inflows bring. For every material whose net total over the step would
// be negative, its consumers together may take 95 % of its inflow, shared in proportion to
// their unlimited consumption. A reaction limited for several materials keeps the smallest of
// its limited rates.
#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "kinetics/kinetics.hpp"
#include "phases/phase_vars.hpp"
#include "solver/solver.hpp"
#include "thermo/vars.hpp"

namespace elec {

void RATECHK() {
  const double dt = data::CENGIN.DT;
  if (!(dt > 0.0)) return;
  const auto& f = data::CSOL5F;
  const auto& mb = f.KINMBM;
  const int nk = std::min<int>(std::max(0, data::CSOLRD.NKINR), static_cast<int>(std::min(mb.extent(2), f.NRATPT.size())));
  const int nmat = std::min<int>(std::max(0, data::CSOLRD.NMATL), static_cast<int>(mb.extent(1)));
  if (nk < 1 || nmat < 1) return;

  // Material totals of the inflows.
  const int ni = std::max(0, data::CSOL2A.NI);
  base::Array<double, 1> inflow(std::max(ni, 1)), flow(std::max(nmat, 1));
  inflow.fill(0.0);
  flow.fill(0.0);
  for (int j = 1; j <= ni && j <= data::CSOL5B.NINPTR.size(); ++j) inflow(j) = vars::value(data::CSOL5B.NINPTR(j));
  int ierr = 0;
  STRMBL(1, inflow.ref(), flow.ref(), ierr);

  // Change of each material by each reaction over the step, and the net totals, from the rates
  // on entry.
  std::vector<double> d(static_cast<std::size_t>(nk) * nmat), net(static_cast<std::size_t>(nmat));
  auto D = [&](int r, int m) -> double& { return d[static_cast<std::size_t>(r - 1) * nmat + (m - 1)]; };
  for (int m = 1; m <= nmat; ++m) net[m - 1] = flow(m);
  for (int r = 1; r <= nk; ++r) {
    const double rate = vars::value(f.NRATPT(r));
    for (int m = 1; m <= nmat; ++m) {
      D(r, m) = mb(m, r) * rate * dt;
      net[m - 1] += D(r, m);
    }
  }

  const double liqmol = vars::value(data::CSETUP.NLIQPT);
  std::vector<char> limited(static_cast<std::size_t>(nk), 0);
  for (int m = 1; m <= nmat; ++m) {
    if (!(net[m - 1] < 0.0)) continue;
    double consumed = 0.0;
    for (int r = 1; r <= nk; ++r)
      if (D(r, m) < 0.0) consumed -= D(r, m);
    for (int r = 1; r <= nk; ++r) {
      if (!(D(r, m) < 0.0) || !(mb(m, r) < 0.0)) continue;
      const int rv = f.NRATPT(r);
      const double now = vars::value(rv);
      if (!(now > 0.0)) continue;
      if (phases::trace_on(4)) {
        std::vector<std::string> lines;
        phases::add_lines(lines, "(A,I4,A,1PE13.5,A,1PE13.5,A,1PE13.5)",
                          {" ** RATECHK MB", m, " FLOW=", flow(m), "  NET=", net[m - 1], " Rate=", now});
        phases::write_lines(lines);
      }
      const double share = -D(r, m) / consumed;
      double e = share * flow(m) * 0.95 / -mb(m, r);
      if (e < 1e-11 * liqmol) e = 0.0;
      double rate = e / dt;
      // With several limiting materials the smallest limited rate holds (the last one alone
      // could exceed what an earlier material allows).
      if (limited[r - 1]) rate = std::min(rate, now);
      limited[r - 1] = 1;
      vars::set(rv, rate);
      vars::set(f.NEXTPT.size() >= r ? f.NEXTPT(r) : 0, rate * dt);
    }
  }
}

}  // namespace elec
