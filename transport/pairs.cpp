#include "transport/pairs.hpp"

#include <cmath>

#include "transport/numerics.hpp"

namespace elec {

using tr::sp;

void BIPTDP(double X, double P1, double P2, double P3, double P4, double& OUT) {
  OUT = P1 * std::exp(std::pow(X, sp(0.2f)) * (P2 + P3 * std::pow(X, sp(0.4f)) + P4 * X));
  if (OUT > 20.0) OUT = 20.0;
  if (OUT < 0.001) OUT = 0.001;
}

void BINPAR(int NSEL, VecN SELNAM, VecR CONC, VecR SELZ, int NTW, VecR XS, double T, int NREC, MatI KREC, VecR VREC,
            VecR SIZ, MatR PSZ, MatR BI) {
  double I = 0.0;
  for (int i = 1; i <= NSEL; ++i) I += SELZ(i) * SELZ(i) * CONC(i);
  I *= 0.5;
  for (int i = 1; i <= NSEL; ++i)
    for (int j = 1; j <= NSEL; ++j) {
      PSZ(i, j) = SIZ(i);
      BI(i, j) = -100.0;
    }
  // Coefficient slots: constant and linear parts of the single-solvent and of the
  // two-solvent groups, and the shared inverse parts.
  double u0s[4] = {}, u1s[4] = {}, u0m[4] = {}, u1m[4] = {}, u2[4] = {};
  double P[4] = {};
  int p = 0, q = 0, ns = 0, nm = 0;
  bool flushed = false;
  const double dt = T - sp(298.15f);
  auto xs = [&](int s) { return (s >= 1 && s <= XS.extent(1)) ? XS(s) : 0.0; };
  auto flush = [&]() {
    if (p < 1 || q < 1 || p > NSEL || q > NSEL) return;
    if (P[0] > sp(0.001f)) BIPTDP(I, P[0], P[1], P[2], P[3], PSZ(p, q));
  };
  for (int r = 1; r <= NREC; ++r) {
    const int k1 = KREC(1, r), k2 = KREC(2, r), s = KREC(3, r), t = KREC(4, r), c = KREC(5, r);
    const double v = VREC(r);
    const bool single = s == t;
    const int n = single ? ns : nm;
    if (c > 1 && c > n + 1) continue;
    if (k1 != p || k2 != q) {
      if (p > 0 && q > 0 && !flushed) flush();
      p = k1;
      q = k2;
      flushed = false;
      for (double& x : P) x = 0.0;
    }
    if (c == 1) {
      if (single) {
        ns = static_cast<int>(v);
        for (int m = 0; m < 4; ++m) u0s[m] = u1s[m] = 0.0;
      } else {
        nm = static_cast<int>(v);
        for (int m = 0; m < 4; ++m) u0m[m] = u1m[m] = 0.0;
      }
      for (double& x : u2) x = 0.0;
      continue;
    }
    double* u0 = single ? u0s : u0m;
    double* u1 = single ? u1s : u1m;
    if (n == 6) {
      if (c >= 2 && c <= 4) u0[c - 2] = v;
      if (c >= 5 && c <= 7) u1[c - 5] = v;
    } else {
      if (c >= 2 && c <= 5) u0[c - 2] = v;
      if (c >= 6 && c <= 9) u1[c - 6] = v;
      if (c >= 10 && c <= 13) u2[c - 10] = v;
    }
    if (c == n + 1) {
      const double w = single ? xs(s) : xs(s) * xs(t);
      // A six-term group has no inverse-temperature part and no fourth constant or linear
      // term: they are taken as 0 here, not from slots an interleaved group of the other kind
      // (single- or two-solvent) may have filled, so that a group's value depends on its own
      // records only.
      for (int m = 0; m < 4; ++m) {
        const double u2m = n == 6 ? 0.0 : u2[m];
        const double u0m_ = (n == 6 && m == 3) ? 0.0 : u0[m];
        const double u1m_ = (n == 6 && m == 3) ? 0.0 : u1[m];
        P[m] += (u0m_ + u1m_ * dt + u2m / T) * w;
      }
    }
  }
  flush();
}

}  // namespace elec
