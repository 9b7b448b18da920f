// Vapour association model: a hard-sphere repulsion of the Carnahan-Starling form with a
// temperature-dependent co-volume and an attraction with a third parameter. Z and the
// fugacity coefficients (into CSOL2D.A14) of the vapour of mole fractions Y at T (K), P (atm).
//
// Per-species parameters in CSOL2D (one entry per vapour-phase species): A9, A10 the co-volume
// b = 10^-(A9 + A10 T) (L/mol); A11 the attraction energy e with its default A12 (taken into
// A11 where A11 is 0); A13 g; A16 h; A17 the diagonal w used where the pair matrix A8 holds 0;
// A18 the third parameter c (L/mol).
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/vapour_association.hpp"

namespace elec {

namespace {

struct Solve {
  double v = 0.0;
  int ierr = 0;
};

Solve volume_at(double p) {
  data::CENGIN.VMPW = p;
  Solve s;
  VSOLVE(s.v, s.ierr);
  return s;
}

// Isothermal compressibility (1/atm) at Pc from the volumes at Pc and 0.998 Pc; the volume at
// Pc in v. A failed solve marks the state as not vapour-like.
double compressibility(double pc, Solve& at_pc) {
  at_pc = volume_at(pc);
  const Solve lower = volume_at(0.998 * pc);
  if (at_pc.ierr != 0 || lower.ierr != 0 || !(at_pc.v > 0.0)) return -1.0;
  return -((lower.v - at_pc.v) / (0.998 * pc - pc)) / at_pc.v;
}

}  // namespace

void NAKA(double T, double P, double& Z, base::ArrayRef<const double, 1> Y, int& IERR) {
  using vapour_association::kR;
  auto& d = data::CSOL2D;
  auto& e = data::CENGIN;
  const int n = std::min<int>({data::CSOL2A.NNV, static_cast<int>(Y.size()), static_cast<int>(d.A14.size())});
  IERR = 0;
  auto& phi = d.A14;
  for (int k = 1; k <= phi.size(); ++k) phi(k) = 1.0;
  double sum = 0.0;
  for (int k = 1; k <= n; ++k) sum += Y(k);
  if (n < 1 || !(sum > 0.0)) return;
  // No pressure: the ideal-gas limit (the volume solve needs a positive pressure).
  if (!(P > 0.0) || !(T > 0.0)) {
    Z = 1.0;
    return;
  }
  std::vector<double> y(static_cast<std::size_t>(n + 1), 0.0), b(y), c(y);
  for (int k = 1; k <= n; ++k) {
    const double v = Y(k) / sum;
    y[static_cast<std::size_t>(k)] = v > 1e-20 ? v : 0.0;
    b[static_cast<std::size_t>(k)] = std::pow(10.0, -(d.A9(k) + d.A10(k) * T));
    c[static_cast<std::size_t>(k)] = d.A18(k);
  }
  // Pair attraction a(i, j).
  std::vector<double> a(static_cast<std::size_t>((n + 1) * (n + 1)), 0.0);
  auto A = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(i * (n + 1) + j)]; };
  for (int k = 1; k <= n; ++k)
    if (d.A11(k) == 0.0) d.A11(k) = d.A12(k);
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      const double eij = (d.A11(i) + d.A11(j)) / 2.0;
      const double gij = d.A13(i) != 0.0 && d.A13(j) != 0.0 ? std::sqrt(d.A13(i) * d.A13(j)) : 0.0;
      const double hij = d.A16(i) != 0.0 && d.A16(j) != 0.0 ? std::sqrt(d.A16(i) * d.A16(j)) : 0.0;
      const double wij = (i == j && d.A8(i, i) == 0.0) ? d.A17(i) : d.A8(i, j) + hij;
      A(i, j) = A(j, i) = (eij + gij) / T + wij;
    }
  }
  double am = 0.0, bm = 0.0, cm = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double yi = y[static_cast<std::size_t>(i)];
    for (int j = 1; j <= n; ++j) am += yi * y[static_cast<std::size_t>(j)] * A(i, j);
    bm += yi * b[static_cast<std::size_t>(i)];
    cm += yi * c[static_cast<std::size_t>(i)];
  }
  e.VMAM = am;
  e.VMBM = bm;
  e.VMCM = cm;
  e.VMTW = T;

  // Volume, moved to a lower pressure when the first root is not vapour-like.
  Solve s;
  double kappa = compressibility(P, s);
  double V = s.v;
  int final_ierr = s.ierr;
  Z = P * V / (kR * T);
  if (!(kappa >= 0.9 / P && kappa <= 3.0 / P)) {
    IERR = -1;
    double lo = 1e-10, hi = P, pc = (P + 1e-10) / 2.0;
    bool done = false;
    int pass = 2;
    while (!done) {
      kappa = compressibility(pc, s);
      const double target = 0.9 / pc;
      if (std::fabs(kappa - target) <= 0.01 * target) {
        const Solve f = volume_at(0.998 * pc);
        V = f.v;
        final_ierr = f.ierr;
        Z = e.VMPW * V / (kR * T);
        break;
      }
      if (kappa >= target)
        lo = pc;
      else
        hi = pc;
      if (pass == 41) {
        const Solve f = volume_at(0.998 * (lo + hi) / 2.0);
        V = f.v;
        final_ierr = f.ierr;
        Z = e.VMPW * V / (kR * T);
        done = true;
        break;
      }
      if (pass == 17) lo *= 0.98;
      if ((pass >= 2 && pass <= 39 && std::fabs(hi - lo) < 1e-6) || pass == 40) {
        pc = lo;
        pass = 41;
      } else {
        pc = (lo + hi) / 2.0;
        ++pass;
      }
    }
  }
  // A volume the solve could not give as a vapour (condensed or unconverged) is reported like
  // a moved vapour root; the properties are those of the volume it ended at.
  if (final_ierr != 0) IERR = -1;
  if (!(V > 0.0) || !(Z > 0.0) || !std::isfinite(Z)) {
    Z = 1.0;
    IERR = -1;
    return;
  }

  // Fugacity coefficients.
  const double eta = bm / (4.0 * V);
  const double x = cm / V;
  const double s1 = 1.0 - x / 2.0 + x * x / 3.0 - x * x * x / 4.0 + std::pow(x, 4) / 5.0 - std::pow(x, 5) / 6.0;
  const double s2 = 0.5 - 2.0 * x / 3.0 + 3.0 * x * x / 4.0 - 4.0 * x * x * x / 5.0 + 5.0 * std::pow(x, 4) / 6.0;
  const double om = 1.0 - eta;
  const double rt = kR * T;
  const double lnz = std::log(Z);
  for (int k = 1; k <= n; ++k) {
    if (d.A9(k) == 0.0 && d.A10(k) == 0.0) continue;
    double sa = 0.0;
    for (int j = 1; j <= n; ++j) sa += y[static_cast<std::size_t>(j)] * A(j, k);
    const double bk = b[static_cast<std::size_t>(k)];
    const double lnphi = (bm > 0.0 ? (bk / bm) * (4.0 * eta - 2.0 * eta * eta) / (om * om * om) : 0.0) +
                         (4.0 * eta - 3.0 * eta * eta) / (om * om) - (2.0 / (rt * V)) * sa * s1 +
                         (am * c[static_cast<std::size_t>(k)] / (rt * V * V)) * s2 - lnz;
    phi(k) = std::exp(std::clamp(lnphi, -700.0, 700.0));
  }
}

}  // namespace elec
