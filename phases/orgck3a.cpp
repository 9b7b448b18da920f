// Trial split of a liquid into a water-rich part and an excess part by the model's
// mutual-solubility table (the start of the second-liquid test by minimisation).
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "phases/phases.hpp"

namespace elec {

void ORGCK3A(int /*N*/, base::ArrayRef<double, 1> X, int& ISKIP) {
  const auto& e = data::CSOL2E;
  auto& en = data::CENGIN;
  auto& sol = en.SOLUB;
  const auto& idx = en.MSEIDX;
  const int nu = data::CSOL2A.NU, nx = data::PROBQO.MAXSPE;
  const int nmse = std::max(data::PROBQO.NMSE, 1);
  const int ns = en.NSOLUB;
  ISKIP = 1;
  auto mse_of = [&](int i) { return idx.allocated() && i >= 1 && i <= idx.size() ? idx(i) : 0; };
  auto liquid = [&](int i) { return e.IAQ(i) + e.IION(i) > 0 || i == 1; };
  std::vector<double> z(static_cast<std::size_t>(nmse + 1), 0.0);
  double T = 0.0;
  for (int i = 1; i <= nu; ++i) {
    const int m = mse_of(i);
    if (!liquid(i) || m < 1 || m > nmse) continue;
    z[m] += X(i);
  }
  for (int m = 1; m <= nmse; ++m) T += z[m];
  if (T <= 0.0 || ns < 1) return;
  for (int m = 1; m <= nmse; ++m) z[m] /= T;
  const double zw = z[1];
  // The table is changed below for this call only: a copy restores it on every return.
  std::vector<double> saved;
  for (int k = 1; k <= ns; ++k)
    for (int r = 1; r <= 3; ++r) saved.push_back(sol(r, k));
  struct Restore {
    base::Array<double, 2>& t;
    const std::vector<double>& v;
    int n;
    ~Restore() {
      std::size_t p = 0;
      for (int k = 1; k <= n; ++k)
        for (int r = 1; r <= 3; ++r) t(r, k) = v[p++];
    }
  } restore{sol, saved, ns};
  auto m_of = [&](int k) {
    const int m = mse_of(static_cast<int>(std::lround(sol(1, k))));
    return m >= 1 && m <= nmse ? m : 0;
  };
  auto zm = [&](int k) { return m_of(k) > 0 ? z[m_of(k)] : 0.0; };
  if (zw <= 1e-15) return;
  bool any = false;
  for (int k = 1; k <= ns; ++k) any = any || zm(k) > 1e-30;
  if (!any) return;
  int b = 0;
  double db = -1e35;
  for (int k = 1; k <= ns; ++k) {
    const double d = zm(k) - sol(2, k) * zw;
    if (d > db) db = d, b = k;
  }
  if (db < 0.0) {
    const double sp = (zm(b) - 0.0001) / zw;
    if (10.0 * sp < sol(2, b)) return;
    sol(2, b) = sp;
  }
  if (ns >= 2)
    for (int k = 1; k <= ns; ++k)
      if (k != b && zm(k) - sol(2, k) * zw <= 0.0) sol(2, k) = 0.0;
  std::vector<double> rich(static_cast<std::size_t>(nmse + 1), 0.0), excess(static_cast<std::size_t>(nmse + 1), 0.0);
  double W2 = zw, W1 = 0.0;
  for (int it = 1; it <= 20; ++it) {
    W1 = 0.0;
    for (int k = 1; k <= ns; ++k) {
      if (!(sol(2, k) > 0.0) || m_of(k) == 0) continue;
      const double x2 = std::min(sol(2, k) * W2, 0.999999999 * zm(k));
      const double x1 = zm(k) - x2;
      rich[m_of(k)] = x2;
      excess[m_of(k)] = x1;
      W1 = std::min(W1 + x1 * sol(3, k), 0.999999999 * zw);
    }
    const double w2new = std::max(zw - W1, 1e-6 * zw);
    W2 = 0.25 * W2 + 0.75 * w2new;
    if (W2 == 0.0 || std::fabs(W2 - w2new) / W2 <= 0.01) break;
  }
  // The water of the two parts: W1 in the excess part and the rest in the water-rich part
  // (not the damped W2, which would make or lose water by up to its stop tolerance).
  rich[1] = zw - W1;
  excess[1] = W1;
  double S2 = 0.0, S1 = 0.0;
  for (int m = 1; m <= nmse; ++m) S2 += rich[m], S1 += excess[m];
  if (!(S1 + S2 > 0.0)) return;
  const double f = S2 / (S2 + S1);
  if (f <= 1e-8 || S1 / (S1 + S2) <= 1e-8) return;
  if (rich[1] < 0.0 && zw > 0.0) {
    rich[1] = 1e-6 * zw;
    excess[1] = zw - 1e-6 * zw;
  }
  for (int m = 2; m <= nmse; ++m) {
    bool named = false;
    for (int k = 1; k <= ns && !named; ++k) named = sol(2, k) > 0.0 && m_of(k) == m;
    if (!named) {
      rich[m] = f * z[m];
      excess[m] = (1.0 - f) * z[m];
    }
  }
  ISKIP = 0;
  for (int i = 1; i <= nu; ++i) {
    const int m = mse_of(i);
    if (!liquid(i) || m < 1 || m > nmse) continue;
    X(i) = T * rich[m];
    X(nx + 5 + i) = excess[m] / S1;
  }
  X(2 * nx + 6) = S1 * T;
}

}  // namespace elec
