// Two small steps of the initialisation solver: the organic key of a mixture (CHKMBG) and the
// first three-phase split of the volatile species when a vapour is added (NEWCOMP).
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "initial/initial.hpp"
#include "phases/phases.hpp"
#include "solver/solver.hpp"

namespace elec {

// Sets a flag from the make-up of a feed, and splits volatile species among a vapour and two
// liquids at fixed distribution ratios. The flag routine looks first at material codes with a
// positive total; the species test runs only when the codes decided nothing. The split nests two
// bisections: the inner one finds the vapour amount for a given second-liquid amount, and the
// outer one moves that second-liquid amount. The split works on its arguments alone and shares no
// state with the flag routine.
void CHKMBG(base::ArrayRef<double, 1> VALI) {
  auto& key = data::CENGIN.IKEYMBG;
  key = 0;
  const auto& codes = data::CSOL5H.MATYP;
  // Zero when the code table is not allocated, which leaves the code scan empty and hands the
  // decision to the species test.
  const int nmat = std::min<int>(data::CSOLRD.NMATL, codes.allocated() ? static_cast<int>(codes.size()) : 0);
  std::vector<double> totals(static_cast<std::size_t>(std::max(nmat, 1)), 0.0);
  int ierr = 0;
  STRMBL(1, base::ArrayRef<double, 1>(VALI.data(), VALI.size()),
         base::ArrayRef<double, 1>(totals.data(), static_cast<base::idx>(totals.size())), ierr);
  static constexpr int kListed[] = {1021, 1015, 630, 626, 627, 629, 1066, 1204, 1027, 1136, 1024, 1055,
                                    1053, 1160, 1167, 1123, 1168, 1013, 472,  1028, 1030, 732,  463};
  for (int h = 1; h <= nmat; ++h) {
    if (totals[static_cast<std::size_t>(h - 1)] <= 0.0) continue;
    const int c = codes(h);
    if (c >= 8501 && c <= 8899) key = 1;
    if (std::find(std::begin(kListed), std::end(kListed), c) != std::end(kListed)) {
      key = 1;
      return;
    }
  }
  if (key != 0) return;
  const auto& e = data::CSOL2E;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    if (e.IAQ(i) < 1) continue;
    int kind = 0;
    CKOIL2(i, kind);
    if (kind == 1) {
      key = 1;
      return;
    }
  }
}

// XAQ and XORG hold logarithms of fractions, where 0 marks an absent species, not a fraction of 1.
// Y and AMVAP are overwritten even when IERR comes back as 1 or 2; the liquid amounts and
// fractions change only on success.
void NEWCOMP(int NU, int NP, base::ArrayRef<double, 1> XAQ, base::ArrayRef<double, 1> XORG,
             base::ArrayRef<double, 1> Y, base::ArrayRef<double, 1> KV, base::ArrayRef<double, 1> DLN,
             double& AMLIQ, double& AMORG, double& AMVAP, int& IERR) {
  IERR = 0;
  (void)NU;
  // Species of the liquid form of vapour-phase species m: water for m = 1, else NP + m.
  auto liquid_form = [&](int m) { return m == 1 ? 1 : NP + m; };
  const std::size_t n = static_cast<std::size_t>(std::max(NP, 0)) + 1;
  std::vector<double> z(n, 0.0), x(n, 0.0), xo(n, 0.0), y(n, 0.0);
  double sl = 0.0, so = 0.0;
  for (int m = 1; m <= NP; ++m) {
    const int s = liquid_form(m);
    const double xl = XAQ(s) != 0.0 ? std::exp(XAQ(s)) : 0.0;
    const double xr = XORG(s) != 0.0 ? std::exp(XORG(s)) : 0.0;
    z[static_cast<std::size_t>(m)] = xl * AMLIQ + xr * AMORG;
    sl += xl * AMLIQ;
    so += xr * AMORG;
  }
  // The part of each liquid that is not volatile takes no share in the split and is added back at
  // the end.
  const double wl = AMLIQ - sl, wo = AMORG - so;
  const double tot = sl + so;
  const bool organic = AMORG > 0.0;
  double v = 0.001 * tot, o = so, l = 0.0, sy = 0.0, sx = 0.0;
  auto converged = [](double lo, double hi) {
    const double sum = std::abs(lo) + std::abs(hi);
    return sum <= 1e-16 ? std::abs(hi - lo) <= 1e-12 : std::abs(hi - lo) <= 1e-12 * sum;
  };
  // Inner bisection on the vapour amount at the current second-liquid amount; false when a
  // distribution ratio is out of range.
  auto inner = [&]() {
    double lo = 0.0, hi = tot;
    for (int it = 0;; ++it) {
      l = tot - v - o;
      if (l <= 0.0) l = 1e-15;
      sy = -1.0;
      sx = -1.0;
      for (int m = 1; m <= NP; ++m) {
        const std::size_t k = static_cast<std::size_t>(m);
        if (KV(m) <= 0.0) continue;
        const double d = DLN(liquid_form(m));
        if (std::abs(d) > 300.0) return false;
        const double km = std::exp(d);
        // The balance z = v*y + l*x + o*xo with y = KV*x and xo = x/km, solved for x. With z = 1,
        // v = 0.2, KV = 2, l = 0.5, o = 0.3 and km = 1, x = 1 / 1.2 = 0.833.
        x[k] = z[k] / (v * KV(m) + l + o / km);
        y[k] = KV(m) * x[k];
        xo[k] = x[k] / km;
        sy += y[k];
        sx += xo[k];
      }
      if (converged(lo, hi) || it > 100 || std::abs(sy) <= 1e-5) return true;
      // Vapour fractions summing to less than 1 mean too much vapour, so v becomes the upper
      // bound.
      if (sy < 0.0) hi = v;
      else lo = v;
      v = 0.5 * (lo + hi);
    }
  };
  bool ok = inner();
  if (ok && organic) {
    double lo = 0.0, hi = tot;
    for (int it = 0; ok; ++it) {
      if (converged(lo, hi) || it > 100 || std::abs(sx) <= 1e-5) break;
      if (sx < 0.0) hi = o;
      else lo = o;
      double next = 0.5 * (lo + hi);
      // Limits a move to a tenth of o, since the inner search starts from its last v: from o =
      // 0.10 a midpoint of 0.50 is cut to 0.11.
      if (next > 1.1 * o) next = std::min(1.1 * o, hi);
      else if (next < 0.9 * o) next = 0.9 * o;
      o = next;
      ok = inner();
    }
  }
  for (int m = 1; m <= NP; ++m) Y(m + 1) = y[static_cast<std::size_t>(m)];
  AMVAP = v;
  if (!ok || std::abs(sy) > 0.1 || std::abs(sx) > 0.1) {
    // Without a second liquid its sum plays no part.
    if (!ok || std::abs(sy) > 0.1 || organic) {
      IERR = 1;
      return;
    }
  }
  const double newl = l + wl, newo = o + wo;
  if (newl < 0.0 || newo < 0.0) {
    IERR = 2;
    return;
  }
  AMLIQ = newl;
  AMORG = newo;
  for (int m = 1; m <= NP; ++m) {
    const int s = liquid_form(m);
    const std::size_t k = static_cast<std::size_t>(m);
    if (XAQ(s) != 0.0 && x[k] > 0.0) XAQ(s) = std::log(x[k]);
    if (organic && XORG(s) != 0.0 && xo[k] > 0.0) XORG(s) = std::log(xo[k]);
  }
}

}  // namespace elec
