// The lattice function (function 17): ln of the activity coefficient of one member of a lattice
// phase, whose binary interaction energies grow with the size mismatch of the two members;
// the member volumes come from the phase's volume correlation (LATVOL).
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "functions/species.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr double kRcal = 1.9872;

// Parameter n (1..14) of lattice phase p; 0 outside the parameter table.
double param(int p, int n) {
  const auto& t = data::CSOL79C.LATPAR;
  if (p < 1 || !t.allocated() || p > t.extent(2) || n > t.extent(1)) return 0.0;
  return t(n, p);
}

// Entry (row, col) of the member property table; 0 outside it.
double property(int row, int col) {
  const auto& q = data::CSOL78.LATSPV;
  if (row < 1 || col < 1 || !q.allocated() || row > q.extent(1) || col > q.extent(2)) return 0.0;
  return q(row, col);
}

// Row k (1 phase, 2 property column) of species i's lattice integers; 0 outside the table.
int lattice_int(int k, int i) {
  const auto& t = data::CSOL78.ILATSP;
  if (i < 1 || !t.allocated() || i > t.extent(2) || k > t.extent(1)) return 0;
  return t(k, i);
}

}  // namespace

void LATVOL(int PH, int COL, double& V) {
  V = param(PH, 6);
  const double p8 = param(PH, 8), p12 = param(PH, 12);
  if (p8 > 0.0) V += param(PH, 7) * property(trunc_int(p8), COL);
  const double p9 = param(PH, 9);
  if (p9 == 0.0) return;
  const double q = p12 > 0.0 ? param(PH, 11) * property(trunc_int(p12), COL) : 0.0;
  const double s = p9 * (param(PH, 10) - q);
  if (s == 0.0) return;
  double r = param(PH, 13);
  if (param(PH, 14) > 0.0) r += property(trunc_int(p12 > 0.0 ? p12 : p8), COL);
  V += s * r * r * r;
}

double USER17(double T, int J) {
  const int nu = data::CSOL2A.NU;
  const int g = species::table_entry(data::CSOL78.LATLST, J);
  if (g < 1 || g > nu) return 0.0;  // no member of that index
  const int p = lattice_int(1, g);
  const auto& amount_var = data::CSETUP.LATMPT;
  const int av = (p >= 1 && p <= amount_var.size()) ? amount_var(p) : 0;
  const double A = vars::value(av);
  if (!(A > 0.0)) return 0.0;
  // Step 2: the fractions and volumes of the phase's species (in species order).
  std::vector<int> sp;
  std::vector<double> x, v;
  int gpos = -1;
  for (int i = 1; i <= nu; ++i) {
    if (lattice_int(1, i) != p) continue;
    if (i == g) gpos = static_cast<int>(sp.size());
    sp.push_back(i);
    x.push_back(species::x(i) / A);
    double vi = 0.0;
    if (const int col = lattice_int(2, i); col > 0) LATVOL(p, col, vi);
    v.push_back(vi);
  }
  const std::size_t n = sp.size();
  // Step 3: the pair energies of the species with positive fractions.
  std::vector<double> W(n * n, 0.0);
  auto w_at = [&](std::size_t i, std::size_t j) -> double& { return W[i * n + j]; };
  const double p4 = param(p, 4), p5 = param(p, 5), rt = T * kRcal;
  int pairs = 0;
  std::size_t pa = 0, pb = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      if (!(x[i] > 0.0 && x[j] > 0.0)) continue;
      const double zi = x[i] / (x[i] + x[j]), zj = x[j] / (x[i] + x[j]);
      // Two members without volume (or volumes summing to 0) have no size mismatch.
      const double vs = v[i] + v[j];
      const double mismatch = vs != 0.0 ? 2.0 * std::fabs(v[i] - v[j]) / vs : 0.0;
      const double w = rt != 0.0 ? (mismatch * p4 + p5) / rt : 0.0;
      w_at(i, j) = zj * zj * w;
      w_at(j, i) = zi * zi * w;
      ++pairs;
      pa = i;
      pb = j;
    }
  if (pairs == 0 || gpos < 0) return 0.0;
  const std::size_t m = static_cast<std::size_t>(gpos);
  if (pairs == 1) {
    if (m == pa) return w_at(pa, pb);
    if (m == pb) return w_at(pb, pa);
    return 0.0;
  }
  // Step 5: the multicomponent combination of the pair terms.
  double r = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    if (j == m) continue;
    r += (x[m] + x[j]) * w_at(m, j) + (w_at(m, j) * x[m] + w_at(j, m) * x[j]) * (1.0 - x[m] - x[j]);
  }
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t l = k + 1; l < n; ++l) {
      if (k == m || l == m) continue;
      r -= (w_at(k, l) * x[k] + w_at(l, k) * x[l]) * (x[k] + x[l]);
    }
  return r;
}

}  // namespace elec
