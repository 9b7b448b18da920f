// The Newton matrix by perturbation (SPPERT): every column of a free unknown from a one-sided
// difference of the complete residual evaluation.
//
// Storage used (module data): the reduced-system maps CSOL64.IMARK1 (per ALG number its row,
// 0 = removed) and CSOL64.IMARK2 (per unknown its column, 0 = removed); NUNK and NWHA of
// CSOL5C; the Newton matrix CSOL3N.A1 in the matrix store (handle CSOL3N.HA1), whose entry
// (r, c) of an order-N system is element NADIR(50,1) + (r - 1) N + c - 1.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "numerics/kernels.hpp"
#include "numerics/matrix_store.hpp"
#include "services/streams.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"

namespace elec {

namespace {

constexpr double kLimit = 1.0e35;

void set_entry(int N, int r, int c, double g) {
  auto& n = data::CSOL3N;
  F_RMATRIXSETVALUE_1(n.HA1, n.A1, data::CSOL3M.NADIR(50, 1) + (r - 1) * N + c - 1, g);
}

bool log_like_kind(int kind) { return kind == 1 || kind == 13 || kind == 15 || kind == 25; }

// The residual section now, into `to`.
void copy_residuals(std::vector<double>& to) {
  const auto& l = data::CSOL3L;
  const int first = data::CSOL3M.NADIR(11, 1), m = std::max(0, data::CSOL3M.NADIR(11, 2));
  to.resize(static_cast<std::size_t>(m));
  for (int j = 0; j < m; ++j) to[static_cast<std::size_t>(j)] = l.AV(first + j);
}

}  // namespace

namespace solver {

double perturbation_step(double x, int kind, std::string_view name, double first_residual) {
  double h = -0.001 * x;
  if (!NDZERO(h, 0.0)) h = 1.0e-4;
  if ((name == "ENTHALPY" || name == "FENTHY") && 1.0e-4 * std::fabs(first_residual) > std::fabs(h))
    h = 0.001 * first_residual;
  if (log_like_kind(kind) || name == "LH2O") {
    if (std::fabs(h) < 1.0e-4) h = -1.0e-4;
    if (h > 0.0 && x + h > 0.0) h = -h;
  } else if (h < 0.0 && x + h < 0.0) {
    h = -h;
  }
  return h;
}

}  // namespace solver

void SPPERT(int& N) {
  auto& l = data::CSOL3L;
  const auto& sv = data::CSERVS;
  if (sv.ITRACE > 3 && sv.IPROUE != 0) {
    solver::message("");
    solver::message("");
    solver::message("  ** PERTABATIVE JACOBIAN EMPLOYED  **");
  }
  static std::vector<double> base, moved;
  SPFNEV();
  copy_residuals(base);
  const int m = static_cast<int>(base.size());
  const auto& alrev = data::CSOL64.IMARK1;
  const auto& unrev = data::CSOL64.IMARK2;
  const auto& c5 = data::CSOL5C;
  for (int v = 1; v <= l.N(1); ++v) {
    if (l.KV(5, v) != 1 || l.KV(8, v) < 1) continue;
    const int u = c5.NUNK(v);
    const int c = u >= 1 && u <= unrev.size() ? unrev(u) : 0;
    if (c == 0) continue;
    const int pos = l.KV(8, v);
    const double x = l.AV(pos);
    double h = solver::perturbation_step(x, c5.NWHA(v), data::CSOL3B.NAMEV(v).trimmed(), m > 0 ? base[0] : 0.0);
    // A column that stays empty is tried again with a step ten times larger, ten tries in all.
    for (int attempt = 1; attempt <= 10; ++attempt) {
      l.AV(pos) = x + h;
      SPFNEV();
      copy_residuals(moved);
      double s = 0.0;
      int r = 0;
      for (int j = 1; j <= m; ++j) {
        if (alrev(j) == 0) continue;
        ++r;
        double g = (moved[static_cast<std::size_t>(j - 1)] - base[static_cast<std::size_t>(j - 1)]) / h;
        if (std::fabs(g) > kLimit) g = std::copysign(kLimit, g);
        set_entry(N, r, c, g);
        s += std::fabs(g);
      }
      if (s >= 1.0e-30) break;
      h *= 10.0;
    }
    l.AV(pos) = x;
  }
  SPFNEV();
  // Without an aqueous phase the pH equation only fixes the PH unknown.
  if (data::CENGIN.NOAQ != 0) {
    const int slot = data::CSOL2A.NK + data::CENGIN.NQBAL + 7;
    const int alg = slot >= 1 && slot <= data::CSOL5C.NALG.size() ? data::CSOL5C.NALG(slot) : 0;
    const int r = alg >= 1 && alg <= alrev.size() ? alrev(alg) : 0;
    const int ph = data::CSETUP.NPHPT;
    const int uph = ph >= 1 ? c5.NUNK(ph) : 0;
    const int col = uph >= 1 && uph <= unrev.size() ? unrev(uph) : 0;
    if (r > 0) {
      auto& n = data::CSOL3N;
      const int first = data::CSOL3M.NADIR(50, 1) + (r - 1) * N;
      for (int k = 0; k < N; ++k) F_RMATRIXDELETEVALUE_1(n.HA1, n.A1, first + k);
      if (col > 0) set_entry(N, r, col, 1.0);
    }
  }
}

}  // namespace elec
