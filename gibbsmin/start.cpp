// Feasible start of the minimiser from the inflows: a linear program that spreads the
// materials of the inflows over the model species (water first, then neutral aqueous species,
// ions, vapour species and solids), after a vapour / second-liquid flash of the inflows of the
// cubic-equation species under an activity model other than the mixed-solvent one.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "initial/initial.hpp"
#include "phases/phases.hpp"

namespace elec {

// Flashes the feed F into a vapour (V, fractions Y) and a second liquid (L, fractions XL). F is
// working storage: its water is cut and reset, and an inflow may be raised, so the caller takes
// its balances from its own feed. Returns before the first flash leave V and L zero.
void LAP2C(double PATM, double TK, base::ArrayRef<double, 1> F, base::ArrayRef<double, 1> Y,
           base::ArrayRef<double, 1> XL, double& V, double& L) {
  V = L = 0.0;
  if (data::CUNTHM.MTWO == 0 || data::CENGIN.SELIM != 0.0) return;
  const auto& a = data::CSOL2A;
  const auto& h = data::CSOL3H;
  const int ni = a.NI, np = a.NP;
  if (np < 1 || ni < 1) return;
  // A model without "TOTO" or "T" has nothing fixed or free there.
  const int ivt = data::CSETUP.NTPTR, ivtoto = data::CENGIN.IVTOTO;
  const bool toto_fixed = ivtoto > 0 && h.IFIXV(ivtoto) == 1;
  const bool t_free = ivt > 0 && h.IFREEV(ivt) == 1;
  double tc = TK - 273.15;
  const double w0 = F(1);
  // Water is cut to 1% of the sum of the other inflows, or to a thousandth of itself when it is
  // below that 1% or stands alone. With others of 10, water of 55 becomes 0.1, while water of 0.05
  // becomes 0.00005.
  double s = 0.0;
  for (int j = 2; j <= ni; ++j) s += F(j);
  s *= 0.01;
  if (w0 < s) s = 0.001 * w0;
  F(1) = s > 0.0 ? s : 0.001 * w0;
  if (t_free) tc = std::max(tc, 0.0);
  int noliq = 0, novap = 0, noorg = 0;
  for (int pass = 1; pass <= 100; ++pass) {
    double z = 0.0;
    for (int j = 1; j <= np; ++j) z += F(j);
    if (!(z > 0.0)) {  // no feed of the cubic-equation species: nothing to flash
      V = L = 0.0;
      return;
    }
    // The feed fraction loses 1e-4 mole per kilogram (55.508 moles) of withheld water: z = 10 with
    // 55.508 withheld gives 0.99999. It never goes below 0.99, and a value above 1, possible once
    // F(1) exceeds w0, becomes 0.9999.
    const double r = (z - (w0 - F(1)) * 9.999999747378752e-05 / 55.508250191225926) / z;
    double frac = std::max(r, 0.99);
    if (frac > 1.0) frac = 0.9999;
    PHASE1(0, np, tc, PATM, F, frac, Y, XL, V, L, noliq, novap, noorg, 0);
    if (XL(1) > 0.02199999988079071) {
      for (int t = 0; t < 3 && L > 1e-20; ++t) {
        // Resets the water so that the second liquid would hold 2% of it, plus what the vapour
        // carries. L = 1 with XL(1) = 0.1 has 0.9 of other species, hence 0.9 / 0.98 * 0.02 =
        // 0.0184 of water.
        F(1) = ((L - XL(1) * L) / 0.98 * 0.02 + V * Y(1)) / frac;
        if (F(1) <= 1e-15) break;
        PHASE1(0, np, tc, PATM, F, frac, Y, XL, V, L, noliq, novap, noorg, 0);
        if (XL(1) <= 0.02199999988079071) break;
      }
    }
    double total = w0;
    for (int j = 2; j <= ni; ++j) total += F(j);
    // Another pass is made only if the flash reports no second liquid (noorg 1) although its total
    // is fixed. The first free inflow with at most 90% of the total is then raised tenfold.
    if (noorg != 1 || !toto_fixed || ni < 1) break;
    int pick = 0;
    const auto& inf = data::CENGIN.INFVAR;
    for (int i = 1; i <= ni && pick == 0; ++i) {
      const int iv = inf(i);
      if (iv > 0 && h.IFREEV(iv) >= 1 && total > 0.0 && F(i) / total <= 0.9) pick = i;
    }
    if (pick == 0) break;
    F(pick) *= 10.0;
    if (pass == 100) return;
  }
  // A fixed second-liquid total replaces the flashed amount, while the fractions XL stay those of
  // the flash.
  if (L > 0.0 && toto_fixed) L = h.FIXVAL(ivtoto);
}

// Builds the start in X: the flash takes its share of FEED, a linear program spreads the remaining
// materials over species 1..NU, and the flashed amounts are added back, second-liquid ones at NU +
// i. X is partly added to and partly left alone, so its entry values count.
void LAP2B(double TK, double PATM, int ISTATE, double SPEC, base::ArrayRef<const double, 1> FEED,
           base::ArrayRef<double, 1> X) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& z = data::CSOL2F.ZERM;
  const auto& vn = data::CSOL2J.VNAME;
  const int ni = a.NI, nu = a.NU, np = a.NP;
  std::vector<double> F(static_cast<std::size_t>(std::max(ni, np) + 1), 0.0);
  for (int i = 1; i <= ni; ++i) F[i] = FEED(i);
  std::vector<double> Y(static_cast<std::size_t>(np + 1), 0.0), XL(static_cast<std::size_t>(np + 1), 0.0);
  double V = 0.0, L = 0.0;
  if (data::CSOL127.IACTMOD != 1 && np > 0) {
    LAP2C(PATM, TK, base::ArrayRef<double, 1>(F.data() + 1, std::max(ni, np)), base::ArrayRef<double, 1>(Y.data() + 1, np),
          base::ArrayRef<double, 1>(XL.data() + 1, np), V, L);
    for (int j = 1; j <= std::min(np, ni); ++j) {
      // An inflow that the flash takes up whole keeps 1e-8, so its materials retain positive
      // totals and their species are not zeroed after the program.
      F[j] = FEED(j) - Y[j] * V - XL[j] * L;
      if (FEED(j) > 0.0 && F[j] <= 1e-8) F[j] = 1e-8;
    }
  }
  std::vector<int> codes;
  std::vector<double> B;
  // Gives the 0-based row of a material code, or -1; the matrix rows are this index plus 1.
  auto col = [&](int c) {
    for (std::size_t i = 0; i < codes.size(); ++i)
      if (codes[i] == c) return static_cast<int>(i);
    return -1;
  };
  for (int i = 1; i <= ni; ++i)
    for (int m = 1; m <= 10; ++m) {
      const int c = a.NICUMP(m, i);
      if (c <= 0) continue;
      int p = col(c);
      if (p < 0) {
        codes.push_back(c);
        B.push_back(0.0);
        p = static_cast<int>(codes.size()) - 1;
      }
      B[static_cast<std::size_t>(p)] += F[i] * a.CIROMP(m, i);
    }
  const int nc = static_cast<int>(codes.size());
  double bmin = 1e35;
  for (double b : B)
    if (b > 0.0) bmin = std::min(bmin, b);
  // The floor of each species is 1e-4 of the smallest positive material total, held within 2e-14
  // and 1e-7: a smallest total of 1e-5 gives 1e-9.
  const double eps = std::max(2e-14, std::min(1e-7, 1e-4 * bmin));
  auto solid = [&](int k) { return e.IPPT(k) + e.IDOT(k) + e.ISOL(k) >= 1; };
  // Later tests override earlier ones, so the order matters: a solid gets 1 even if it is also
  // marked aqueous, and the first listed species ends at 160 whatever its class. Here s is the
  // position in the list, not the species number.
  auto weight_of = [&](int k, int s) {
    const std::string n = std::string(vn(k).view());
    auto named = [&](const char* t) { return vn(k) == t; };
    double w = e.IVAP(k) < 1 ? 1.0 : ((named("H2VAP") || named("O2VAP")) ? 5.0 : 10.0);
    if (e.IAQ(k) > 0 || s == 1) w = (named("H2AQ") || named("O2AQ")) ? 5.0 : 50.0;
    if (e.IION(k) > 0) w = 25.0;
    if (e.IPPT(k) > 0 || e.IDOT(k) > 0 || e.ISOL(k) > 0) w = 1.0;
    if (s == 1) w = 160.0;
    return w;
  };
  std::vector<int> list;
  std::vector<double> xs;
  // The first attempt leaves the solids out and stands only if it passes the balance and charge
  // tests. The second admits them and is taken without these tests.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    list.clear();
    for (int k = 1; k <= nu; ++k)
      if (attempt == 2 || !solid(k)) list.push_back(k);
    const int n = static_cast<int>(list.size());
    const bool state = ISTATE > 0 && SPEC > 0.0;
    // Rows in order: one per material, the charge, the optional state row, then one floor per
    // species.
    const int m = nc + 1 + (state ? 1 : 0) + n;
    base::Array<double, 2> A(std::max(m, 1), std::max(n, 1));
    base::Array<double, 1> rhs(std::max(m, 1)), W(std::max(n, 1)), xv(std::max(n, 1));
    base::Array<int, 1> type(std::max(m, 1));
    A.fill(0.0), rhs.fill(0.0), W.fill(0.0), xv.fill(0.0), type.fill(0);
    for (int s = 1; s <= n; ++s) {
      const int k = list[static_cast<std::size_t>(s - 1)];
      for (int sl = 1; sl <= 10; ++sl) {
        const int p = a.NCUMP(sl, k) > 0 ? col(a.NCUMP(sl, k)) : -1;
        if (p >= 0) A(p + 1, s) += a.CROMP(sl, k);
      }
      if (e.ISOL(k) < 1) A(nc + 1, s) = z(k);
      W(s) = weight_of(k, s);
    }
    for (int c = 1; c <= nc; ++c) rhs(c) = B[static_cast<std::size_t>(c - 1)];
    int row = nc + 1;
    if (state) {
      ++row;
      int count = 0;
      for (int s = 1; s <= n; ++s) {
        const int k = list[static_cast<std::size_t>(s - 1)];
        const bool in = ISTATE <= 2 ? e.IVAP(k) > 0 : (e.IAQ(k) + e.IION(k) > 0 || k == 1);
        if (in) A(row, s) = 1.0, ++count;
      }
      // The fixed sum is raised to at least the sum of the floors of its species, since a smaller
      // one would contradict the floor rows: 20 species at 1e-7 need 2e-6.
      rhs(row) = ISTATE <= 2 ? std::max(SPEC, np * eps) : std::max(SPEC, count * eps);
    }
    // A vapour species of a run without vapour gets no floor: the problem input leaves it out,
    // and a floored amount would take its share of the feed out of the balances with it.
    const bool no_vapour = data::GMINSIZ.NGNOVP == 1;
    for (int s = 1; s <= n; ++s) {
      A(row + s, s) = 1.0;
      rhs(row + s) = no_vapour && e.IVAP(list[static_cast<std::size_t>(s - 1)]) > 0 ? 0.0 : eps;
      type(row + s) = -1;
    }
    int status = 0;
    LPSUBI(m, n, type.ref(), W.ref(), A.ref(), rhs.ref(), xv.ref(), status);
    // The floors give an amount even to species of a material whose total is zero; these are
    // cleared before the balances are tested.
    for (int c = 1; c <= nc; ++c)
      if (B[static_cast<std::size_t>(c - 1)] <= 0.0)
        for (int s = 1; s <= n; ++s)
          if (A(c, s) > 0.0) xv(s) = 0.0;
    xs.assign(xv.begin(), xv.begin() + n);
    if (attempt == 2) break;
    bool balanced = true;
    for (int c = 1; c <= nc && balanced; ++c) {
      double bp = 0.0;
      for (int s = 1; s <= n; ++s)
        if (xv(s) > 0.0) bp += xv(s) * A(c, s);
      const double b = B[static_cast<std::size_t>(c - 1)];
      // The difference is relative to the sum of both sides: totals 1 and 1.000003 give 1.5e-6 and
      // fail. The test for a nonzero difference avoids 0/0 when both are zero.
      if (bp - b != 0.0 && std::fabs(bp - b) / (bp + b) > 1e-6) balanced = false;
    }
    if (!balanced) continue;
    double Q = 0.0;
    for (int s = 1; s <= n; ++s)
      if (e.ISOL(list[static_cast<std::size_t>(s - 1)]) < 1) Q += xv(s) * z(list[static_cast<std::size_t>(s - 1)]);
    if (Q <= 1e-8) break;
  }
  for (std::size_t s = 0; s < list.size(); ++s) X(list[s]) = xs[s];
  if (V > 0.0 || L > 0.0) {
    for (int j = 1; j <= np; ++j) {
      X(j + 1) += Y[j] * V;
      // Pairs vapour and aqueous species by the name before the suffix, as "CO2" in "CO2VAP " and
      // "CO2AQ "; the suffix must start at the same position.
      const std::string nj(vn(j + 1).view());
      const auto p = nj.find("VAP ");
      if (p == std::string::npos || p == 0) continue;
      for (int i = 1; i <= nu; ++i) {
        const std::string ni_(vn(i).view());
        const auto q = ni_.find("AQ ");
        if (q != std::string::npos && q > 0 && q == p && ni_.compare(0, q, nj, 0, p) == 0) X(nu + i) += XL[j] * L;
      }
    }
    X(nu + 1) += XL[1] * L;
  }
  // Zeros remain only for species containing a material of zero total. Other species without an
  // amount, such as solids left out of the accepted first attempt, get a trace just under the
  // lowest floor.
  for (int k = 1; k <= nu; ++k) {
    if (X(k) > 0.0) continue;
    bool absent = false;
    for (int sl = 1; sl <= 10 && !absent; ++sl) {
      const int p = a.NCUMP(sl, k) > 0 ? col(a.NCUMP(sl, k)) : -1;
      absent = p >= 0 && B[static_cast<std::size_t>(p)] <= 0.0;
    }
    if (!absent) X(k) = 1.99999996490334e-14;
  }
}

}  // namespace elec
