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

#include "base/format.hpp"
#include "base/fstring.hpp"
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
    // A trace line: the message file only, not the console.
    solver::log_line("");
    solver::log_line("");
    solver::log_line("   ** PERTABATIVE JACOBIAN EMPLOYED  **");
  }
  if (sv.ITRACE >= 3) {
    std::string line = "   NREMOV:";
    const auto& remov = data::CSPEV.NREMOV;
    for (int j = 1; j <= l.N(2); ++j) {
      line += base::fmt_I(remov(j), 4);
      if (j % 15 == 0 || j == l.N(2)) {
        solver::log_line(line);
        line = std::string(10, ' ');
      }
    }
  }
  const bool detail = sv.ITRACE > 6;
  static std::vector<double> base, moved, column;
  SPFNEV();
  copy_residuals(base);
  const int m = static_cast<int>(base.size());
  if (detail) {
    solver::log_line("");
    solver::log_line("");
    solver::log_line("   ** BASE **");
    solver::trace_row("  RESIDUALS:", base.data(), m, 5, 12, 5, 12);
  }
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
      column.assign(static_cast<std::size_t>(m), 0.0);
      for (int j = 1; j <= m; ++j) {
        if (alrev(j) == 0) continue;
        ++r;
        double g = (moved[static_cast<std::size_t>(j - 1)] - base[static_cast<std::size_t>(j - 1)]) / h;
        if (std::fabs(g) > kLimit) g = std::copysign(kLimit, g);
        set_entry(N, r, c, g);
        column[static_cast<std::size_t>(j - 1)] = g;
        s += std::fabs(g);
      }
      if (s >= 1.0e-30 || attempt == 10) break;
      h *= 10.0;
    }
    if (detail) {
      solver::log_line("");
      solver::log_line("");
      solver::log_line(" PERTURB KORA VARIABLE" + base::fmt_I(v, 4) + "  " +
                       std::string(data::CSOL3B.NAMEV(v).view().substr(0, 12)) + base::fmt_E(x + h, 13, 5, 1) +
                       "  DELT=" + base::fmt_E(h, 13, 5));
      solver::trace_row("  RESIDUALS:", moved.data(), m, 5, 12, 5, 12);
      solver::log_line("");
      solver::trace_row("  DERIVATIV:", column.data(), m, 5, 12, 5, 12);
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

namespace elec {

namespace {

// A name that keeps the variable out of the sensitivity columns: a solid ("PPT") or a name with
// a dot.
bool sensitivity_skipped(std::string_view name) {
  return name.find("PPT ") != std::string_view::npos || (name.size() >= 16 && name.substr(13, 3) == "PPT") ||
         name.find('.') != std::string_view::npos;
}

void newton_set(int n, int i, int j, double x) {
  auto& nm = data::CSOL3N;
  F_RMATRIXSETVALUE_1(nm.HANEWT, nm.ANEWT, data::CSOL3M.NADIR(50, 1) + (i - 1) * n + j - 1, x);
}

// The residuals with a row, then the added outputs' residuals, into `to`.
void system_values(std::vector<double>& to) {
  const auto& l = data::CSOL3L;
  const int first = data::CSOL3M.NADIR(11, 1), m = std::max(0, data::CSOL3M.NADIR(11, 2));
  to.clear();
  for (int j = 1; j <= m; ++j)
    if (solver::alg_row(j) != 0) to.push_back(l.AV(first + j - 1));
  const auto& res = data::CSOL70.ADDRES;
  for (int k = 1; k <= data::CENGIN.NADD && k <= res.size(); ++k) to.push_back(res(k));
}

}  // namespace

void SPPERD() {
  auto& l = data::CSOL3L;
  int ne = 0;
  for (int j = 1; j <= l.N(2); ++j) ne += l.KE(1, j) == 1 ? 1 : 0;
  int nu = ne;
  for (int u = 1; u <= ne; ++u) nu -= solver::unknown_column(u) == 0 ? 1 : 0;
  const int nadd = std::max(0, data::CENGIN.NADD);
  const int n = nu + nadd;
  static std::vector<double> base, moved;
  SPFNEV();
  ADDEVL();
  system_values(base);
  auto& nm = data::CSOL3N;
  const int first = data::CSOL3M.NADIR(50, 1);
  for (int k = 0; k < n * n; ++k) F_RMATRIXDELETEVALUE_1(nm.HANEWT, nm.ANEWT, first + k);
  const bool dump = data::CSERVS.ITRACE > 3;
  std::vector<std::string> names;
  int u = 0, c = 0;
  for (int v = 1; v <= l.N(1); ++v) {
    if (l.KV(5, v) != 1) continue;
    ++u;
    const std::string_view name = data::CSOL3B.NAMEV(v).view();
    if (solver::unknown_column(u) == 0 || sensitivity_skipped(name) || l.KV(8, v) < 1) continue;
    ++c;
    if (dump) names.emplace_back(name);
    const int pos = l.KV(8, v);
    const double x = l.AV(pos);
    double moved_value = 0.0, divisor = 0.0;
    if (name[0] == 'L' && !base::eq_padded(name, "LIQMOL")) {
      // A logarithmic variable: the step is taken in the amount.
      const double k = std::exp(x);
      double d = 0.001 * k;
      if (name.substr(0, 2) == "LX" && d < 1e-5) d = 1e-5;
      else if (d < 1e-15) d = 1e-15;
      moved_value = std::log(k + d);
      divisor = moved_value - x;
    } else {
      double d = 0.001 * x;
      if (std::fabs(d) < 1e-15) d = 1e-15;
      moved_value = x + d;
      divisor = d;
    }
    l.AV(pos) = moved_value;
    SPFNEV();
    ADDEVL();
    system_values(moved);
    for (std::size_t r = 0; r < moved.size() && r < base.size(); ++r)
      if (divisor != 0.0 && c <= n && static_cast<int>(r) < n) newton_set(n, static_cast<int>(r) + 1, c, (moved[r] - base[r]) / divisor);
    l.AV(pos) = x;
  }
  for (int j = nu + 1; j <= n; ++j) newton_set(n, j, j, 1.0);
  SPFNEV();
  ADDEVL();
  if (!dump) return;
  // The column names: the perturbed variables, blank up to the first output column, then the
  // outputs.
  names.resize(static_cast<std::size_t>(std::max(nu, static_cast<int>(names.size()))), std::string(16, ' '));
  for (int k = 1; k <= nadd; ++k) names.emplace_back(data::CSOL70.ADDNAM(k).view());
  solver::trace_matrix("    ****  PERTABATIVE JACOBIAN FROM SPPERD  *****", names, n,
                       [&](int i, int j) { return F_RMATRIXGETVALUE_1(nm.HANEWT, nm.ANEWT, first + (i - 1) * n + j - 1); }, 1);
}

}  // namespace elec
