// Second-liquid test by Gibbs-energy minimisation: the minimiser starts from the current phase
// state with a trial split of the liquid; a second liquid that survives is loaded into the
// variables when asked.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "phases/phases.hpp"
#include "phases/two_liquid.hpp"
#include "thermo/vars.hpp"

namespace elec {

void ORGCK3(int IAPPLY, int& IFOUND) {
  IFOUND = 0;
  auto& en = data::CENGIN;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& d = data::CSOL5D;
  const auto& kv = data::CSOL3L.KV;
  int itoto = 0, iv = 0, ipt = 0, iliq = 0, it = 0;
  if (vars::by_name("TOTO", itoto) > 0.0 || en.NOOR > 0 || (a.NP < 1 && data::CSOL127.IACTMOD != 1)) return;
  const double V = vars::by_name("V", iv);
  const int novap = (iv == 0 || V <= 0.0) ? 1 : 0;
  const double L = vars::by_name("LIQMOL", iliq);
  double tc = vars::by_name("T", it) - 273.15;
  double p = vars::by_name("PT", ipt);
  int state = 0;
  double spec = 0.0;
  if (iv > 0 && ipt > 0 && kv(5, iv) == 2 && kv(5, ipt) == 1) {
    state = 1;
    p *= 0.1;
    spec = V;
  }
  const int nx = data::PROBQO.MAXSPE, n = 2 * nx + 7;
  std::vector<double> X(static_cast<std::size_t>(n), 0.0);
  auto x = [&](int i) -> double& { return X[static_cast<std::size_t>(i - 1)]; };
  for (int i = 1; i <= a.NU; ++i) {
    const double v = vars::value(vars::of(d.IVS, i));
    if (e.IAQ(i) + e.IION(i) > 0 || i == 1) x(i) = v * L;
    else if (e.IVAP(i) > 0) x(i) = V > 0.0 ? v : 0.0;
    else if (e.IPPT(i) + e.IDOT(i) > 0) x(i) = v;
  }
  x(nx + 3) = V;
  base::ArrayRef<double, 1> xr(X.data(), n);
  int skip = 0;
  ORGCK3A(n, xr, skip);
  if (skip > 0) return;
  double aq = 0.0, vap = 0.0, org = 0.0;
  int ierr = 0;
  GMIN(2, tc, p, state, spec, n, xr, novap, 0, 0, aq, vap, org, ierr);
  if (en.IERRCODE == 54) return;
  IFOUND = ierr > 0 || org <= 0.0 ? 0 : 1;
  // The minimiser's second liquid takes every liquid species, the ions too: one that holds
  // species the model's second liquid cannot hold is no state of the model (loaded, its amount
  // counted them while no variable held them), so it reports no second liquid.
  if (IFOUND == 1 && phases::second_liquid_outside_model([&](int i) { return en.SPXLQ2(i); },
                                                         [&](int i) { return vars::of(d.IVS2, i) > 0; }))
    IFOUND = 0;
  // Beside a vapour at a given pressure the minimiser's split is held to the test of the
  // two-liquid analysis's: the solve's liquid must be supersaturated against it. Near the end of
  // the cubic equation's vapour root the minimiser gave up the vapour for the two liquids (water
  // with 0.5 mol of n-hexane on the mixed-solvent model at 220 C and 42.1 atm, where the liquid
  // beside 1.126 mol of vapour on its real root holds n-hexane at 9.9e-5 as mole fraction
  // against 1.62e-4 in the split's water liquid, and the vapour's n-hexane fugacity lies 39 %
  // below the hexane liquid's), and the solve, sent to the two liquids and the vapour, found no
  // state.
  if (IFOUND == 1 && V > 0.0 && iv > 0 && ipt > 0 && kv(5, iv) == 1 && kv(5, ipt) == 2) {
    std::vector<double> split(static_cast<std::size_t>(2 * a.NU), 0.0);
    for (int i = 1; i <= a.NU; ++i) {
      split[static_cast<std::size_t>(i - 1)] = en.SPXINI(i);
      split[static_cast<std::size_t>(a.NU + i - 1)] = en.SPXLQ2(i);
    }
    if (!phases::liquid_supersaturated(base::ArrayRef<double, 1>(split.data(), 2 * a.NU))) IFOUND = 0;
  }
  if (IFOUND != 1 || IAPPLY <= 0) return;
  phases::admit_second_liquid();
  vars::set(itoto, org);
  const auto& s1 = en.SPXINI;
  const auto& s2 = en.SPXLQ2;
  double A = 0.0, O = 0.0;
  for (int i = 1; i <= a.NU; ++i) {
    if (e.IAQ(i) + e.IION(i) > 0 || i == 1) A += s1(i);
    O += s2(i);
  }
  vars::set(iliq, A);
  if (iv > 0 && kv(5, iv) == 1) {
    vars::set(iv, vap);
    if (vap <= 0.0) data::CSETUP.VELIM = 1.0;
  }
  for (int i = 1; i <= a.NU; ++i) {
    if (!(e.IAQ(i) + e.IION(i) > 0 || i == 1)) continue;
    const int v2 = vars::of(d.IVS2, i), v1 = vars::of(d.IVS, i);
    if (v2 > 0 && O > 0.0) phases::load_fraction(v2, s2(i) / O, vars::of(data::CSOL5N.ISPONO, i) < 1, 1e-12);
    if (v1 > 0 && A > 0.0) phases::load_fraction(v1, s1(i) / A, vars::of(data::CSOL5H.ISPON, i) < 1, 1e-12);
  }
  if (vap > 0.0 && A > 0.0)
    for (int i = 1; i <= a.NU; ++i) {
      if (e.IVAP(i) <= 0) continue;
      std::string b(data::CSOL2J.VNAME(i).view());
      const auto pvap = b.find("VAP");
      b = pvap == std::string::npos ? std::string() : b.substr(0, pvap);
      if (b.empty()) continue;
      int yv = 0;
      vars::by_name("Y" + b, yv);
      if (yv > 0) phases::load_fraction(yv, s1(i), vars::of(data::CSOL5H.ISPON, i) < 1, 1e-12);
    }
}

}  // namespace elec
