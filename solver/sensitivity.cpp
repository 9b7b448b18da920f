// Sensitivity of a converged point to requested inputs: the Jacobian of the sensitivity system
// (SPPSIM), the residual derivatives by forward differences and their solve with the Newton
// matrix of the point, the gains (SPSEN2), and the feed shortcut of call mode 5 (SPSEN5).
//
// Storage used (module data):
//   CSOL4A.NSEN   the requests (variable numbers, ended by the first 0)
//   CENGIN        NERR (status 26 on failure), NAREMV, NADD, ISENJ, IPERTJ, NREAC, ISENFL,
//                 IREDEQ, U5VALD (the property function's refresh flag), NFZERO
//   CSOL3L KV/AV, CSOL3M.NADIR, CSOL64.IMARK1/IMARK2 (NALREV, NUNREV), CSOL5C NWHA/NIRUP/NALG
//   CSOL70.ADDRES the added outputs' residuals; CSOL84.A1, CSOL87.A2 the functions' work vectors
//   CSOL66 the balance lists MATPTR/MATIDX/MATVAL (SPSEN5); CSOL3N.A1 the Newton matrix
#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "functions/work_marks.hpp"
#include "numerics/dense_solvers.hpp"
#include "numerics/kernels.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/matrix_store.hpp"
#include "services/messages.hpp"
#include "services/streams.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"
#include "thermo/params.hpp"

namespace elec {

namespace {

using solver::int_at;
using solver::table_at;

constexpr int kAddedRowsMax = 102;  // added output rows beyond the Newton dimension

void set_newton(int k, double x) {
  auto& n = data::CSOL3N;
  F_RMATRIXSETVALUE_1(n.HA1, n.A1, data::CSOL3M.NADIR(50, 1) + k - 1, x);
}
double get_newton(int k) {
  auto& n = data::CSOL3N;
  return F_RMATRIXGETVALUE_1(n.HA1, n.A1, data::CSOL3M.NADIR(50, 1) + k - 1);
}

// The requests up to the first empty slot: their variable numbers.
std::vector<int> requests() {
  std::vector<int> v;
  const auto& nsen = data::CSOL4A.NSEN;
  for (int j = 1; j <= nsen.size() && nsen(j) != 0; ++j) v.push_back(nsen(j));
  return v;
}

int elements(int v) {
  const auto& l = data::CSOL3L;
  return v >= 1 && v <= l.N(1) ? std::max(0, l.KV(7, v)) : 0;
}

// True when v is the defined (first listed) variable of some definition.
bool defined_by_definition(int v) {
  const auto& l = data::CSOL3L;
  if (v < 1) return false;
  int pos = 0;
  for (int e = 1; e <= l.N(2); ++e) {
    if (solver::defined_variable(e, pos) == v) return true;
    pos += std::max(0, l.KE(5, e));
  }
  return false;
}

void fail(int code) {
  ERRPRS(code, 0, 0, 0.0, 0.0, "", "");
  data::CENGIN.NERR = 26;
}

}  // namespace

void SPPSIM() {
  auto& en = data::CENGIN;
  if (data::CSOLRD.NKINR > 0 || en.IPERTJ > 0) {
    SPPERD();
    return;
  }
  en.ISENJ = 1;
  int n = 0;
  SPANAL(0, n);
  en.ISENJ = 0;
  const int b = n + en.NADD;
  for (int i = 1; i <= b; ++i)
    for (int j = 1; j <= b; ++j) set_newton((i - 1) * b + j, solver::jac_get(i, j));
  const auto& sv = data::CSERVS;
  if (sv.ITRACE >= 4 && sv.IPROUE != 0)
    solver::trace_matrix("    ****  ANALYTICAL JACOBIAN FROM SPANAL/SPNUMR  *****", {}, b,
                         [&](int i, int j) { return get_newton((i - 1) * b + j); }, 1);
}

void SPSEN5(int J, int NC, base::ArrayRef<double, 1> S) {
  const auto& a = data::CSOL2A;
  const auto& en = data::CENGIN;
  auto& m = data::CSOL66;
  const auto req = requests();
  if (J < 1 || J > static_cast<int>(req.size())) return;
  const int v = req[static_cast<std::size_t>(J - 1)];
  const int kind = solver::var_kind(v);
  if (kind != 5 && kind != 32 && kind != 33) return;
  int col = 1;
  for (int i = 1; i < J; ++i) col += elements(req[static_cast<std::size_t>(i - 1)]);
  if (col > NC) return;
  // The balance lists: per balance its entries; a coefficient of 0 or below names an input
  // species, whose feed variable is NINPTR.
  const int stored = std::max(0, modelfile::control_item(31));
  const double total = solver::variable_value(data::CSETUP.NFRPTR);
  for (int i = 1; i <= en.NQBAL && i <= stored && i + 1 <= m.MATPTR.size(); ++i) {
    const int r = solver::slot_row(a.NK + 1 + i);
    if (r <= 0) continue;
    const long long at = static_cast<long long>(r - 1) * NC + col;
    if (at > S.size()) continue;
    for (int k = std::max(1, m.MATPTR(i)); k < m.MATPTR(i + 1); ++k) {
      const double coef = F_RMATRIXGETVALUE_1(m.HMATVAL, m.MATVAL, k);
      if (coef > 0.0) continue;
      const int w = int_at(data::CSOL5B.NINPTR, F_IMATRIXGETVALUE_1(m.HMATIDX, m.MATIDX, k));
      if (solver::var_kind(w) != 5) continue;
      if (kind == 5 && w == v) S(static_cast<int>(at)) = coef;
      if ((kind == 32 || kind == 33) && w == int_at(data::CSOL5C.NIRUP, v)) S(static_cast<int>(at)) = coef * total;
    }
  }
}

namespace {

// A matrix of the added-equation mode on the message file: the column names after " RES ",
// five to a line, then each row's values five to a line.
void residual_matrix(const std::vector<std::string>& names, int rows, int cols, const std::function<double(int, int)>& at) {
  std::string line = " RES ";
  for (std::size_t k = 0; k < names.size(); ++k) {
    line += "  " + base::fmt_A(std::string_view(names[k]).substr(0, 12), 12);
    if (k % 5 == 4 || k + 1 == names.size()) {
      solver::log_line(line);
      line = "     ";
    }
  }
  std::vector<double> row(static_cast<std::size_t>(cols));
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) row[static_cast<std::size_t>(c - 1)] = at(r, c);
    solver::trace_row(" " + base::fmt_I(r, 2) + "  ", row.data(), cols, 5, 14, 6, 5);
  }
}

}  // namespace

void SPSEN2() {
  auto& en = data::CENGIN;
  auto& l = data::CSOL3L;
  const auto& m = data::CSOL3M;
  const auto& sv = data::CSERVS;
  const int mode = sv.ICMODE;
  const auto req = requests();
  // The added-equation mode traces its request, its residual derivatives and its matrix.
  const bool mode5_trace = mode == 5 && sv.ITRACE > 3;
  if (mode == 5 && sv.ITRACE > 2) solver::trace_label("SPSEN2, ENTERING");
  if (mode5_trace) {
    solver::log_line(" ** SPSEN2   NSEN      NAME");
    for (std::size_t j = 0; j < req.size(); ++j)
      solver::log_line(std::string(6, ' ') + base::fmt_I(static_cast<int>(j) + 1, 5) + base::fmt_I(req[j], 5) + "   " +
                       std::string(data::CSOL3B.NAMEV(req[j]).view()));
  }
  // 1. Columns, checked against the sizes the reports hold.
  long long nc_long = 0;
  for (const int v : req) nc_long += elements(v);
  if (nc_long == 0) {
    fail(28);
    return;
  }
  const int maxsen = data::PROBQO.MAXSEN;
  if (nc_long > maxsen) {
    solver::message(" *** ERROR:  THE SENSITIVITY REQUEST HAS " + std::to_string(nc_long) + " COLUMNS, MORE THAN THE " +
                    std::to_string(maxsen) + " (MAXSEN) THAT THE REPORTS HOLD;");
    solver::message("             SENSITIVITIES WILL NOT BE COMPUTED.");
    en.NERR = 26;
    return;
  }
  const int NC = static_cast<int>(nc_long);
  // 2, 3. Base point.
  const int rows = std::max(0, m.NADIR(11, 2));
  const int NREG = rows - en.NAREMV;
  const auto& alrev = data::CSOL64.IMARK1;
  const int res0 = m.NADIR(11, 1);
  en.U5VALD = 0;
  SPFNEV();
  const auto av0 = solver::values_of(l.AV);
  // 4. Added outputs (call mode 5).
  if (mode == 5) {
    ADDALG();
    ADDEVL();
  } else {
    en.NADD = 0;
  }
  const int n = NREG + en.NADD;
  if (NREG < 1 || NREG > data::PROBQO.MAXUNK || en.NADD > kAddedRowsMax) {
    solver::message(" *** ERROR:  THE SENSITIVITY SYSTEM OF ORDER " + std::to_string(n) +
                    " IS OUTSIDE THE SIZES THE ANALYSIS HOLDS;");
    solver::message("             SENSITIVITIES WILL NOT BE COMPUTED.");
    en.NERR = 26;
    return;
  }
  std::vector<double> f0(static_cast<std::size_t>(n), 0.0);
  for (int i = 1; i <= rows; ++i) {
    const int r = int_at(alrev, i);
    if (r >= 1 && r <= NREG) f0[static_cast<std::size_t>(r - 1)] = l.AV(res0 + i - 1);
  }
  for (int k = 1; k <= en.NADD; ++k) f0[static_cast<std::size_t>(NREG + k - 1)] = table_at(data::CSOL70.ADDRES, k);
  std::vector<double> first_values(static_cast<std::size_t>(l.N(1)));
  for (int v = 1; v <= l.N(1); ++v) first_values[static_cast<std::size_t>(v - 1)] = solver::variable_value(v);
  auto restore_first_values = [&] {
    for (int v = 1; v <= l.N(1); ++v)
      if (l.KV(8, v) >= 1 && l.KV(8, v) <= l.AV.size()) l.AV(l.KV(8, v)) = first_values[static_cast<std::size_t>(v - 1)];
  };
  const int s13 = m.NADIR(13, 1), n13 = std::max(0, m.NADIR(13, 2));
  std::vector<double> sect13(static_cast<std::size_t>(n13));
  for (int k = 0; k < n13; ++k) sect13[static_cast<std::size_t>(k)] = l.AV(s13 + k);
  KeptWork work;
  work.keep();
  // 5. The matrix of residual derivatives, by rows.
  std::vector<double> S(static_cast<std::size_t>(n) * NC, 0.0);
  std::vector<double> inval(static_cast<std::size_t>(NC), 0.0);
  auto at = [&](int r, int c) -> double& { return S[static_cast<std::size_t>(r - 1) * NC + static_cast<std::size_t>(c - 1)]; };
  const bool definitions = m.NADIR(12, 2) != 0;
  // 6. Columns.
  int c = 0;
  for (std::size_t j = 0; j < req.size(); ++j) {
    const int v = req[j];
    en.U5VALD = 0;
    for (int e = 1; e <= elements(v); ++e) {
      ++c;
      const int kind = solver::var_kind(v);
      if (mode == 5 && en.IREDEQ <= 0 && data::CSOLRD.NKINR <= 0 && (kind == 5 || kind == 32 || kind == 33)) {
        SPSEN5(static_cast<int>(j) + 1, NC, base::ArrayRef<double, 1>(S.data(), static_cast<int>(S.size())));
        continue;
      }
      const int p = l.KV(8, v) + e - 1;
      const double x = l.AV(p);
      inval[static_cast<std::size_t>(c - 1)] = x;
      double h = 0.0;
      if (mode == 5) {
        h = std::fabs(x) < 1e-9 ? 1e-3 : std::fabs(1e-3 * x);
        h = std::max(h, 1e-5);
      } else if (mode == 3) {
        data::CUNTHM.KREFRESH = 1;
        const double h3 = std::fabs(x) < 1e-12 ? 1e-12 : std::fabs(1e-4 * x);
        // No part of the engine sets a per-request step scale: it is taken as 1.
        h = 1e-4;
        if (h <= h3) h = h3;
      } else {
        h = std::max(std::fabs(1e-4 * x), 1e-9);
      }
      if (data::CSOL3B.NAMEV(v).trimmed() == "T") {
        int flag = 0;
        TEMPERT(x, 0.01, flag, h);
      }
      l.AV(p) = x + h;
      if (mode != 5 && definitions && defined_by_definition(v)) {
        SPEVFT(11, res0);
        // Every residual the last full evaluation held at zero stays zero; the marks cover the
        // rows of the evaluation that set them (NADIR(11,2)), which are the rows read here.
        for (int i = 1; i <= rows; ++i)
          if (int_at(en.NFZERO, i) == 1) l.AV(res0 + i - 1) = 0.0;
      } else {
        SPFNEV();
        if (mode == 5) ADDEVL();
      }
      for (int i = 1; i <= rows; ++i) {
        const int r = int_at(alrev, i);
        if (r < 1 || r > NREG) continue;
        const double f1 = l.AV(res0 + i - 1);
        l.AV(res0 + i - 1) = f0[static_cast<std::size_t>(r - 1)];
        at(r, c) = (f1 - f0[static_cast<std::size_t>(r - 1)]) / h;
      }
      if (mode == 5)
        for (int k = 1; k <= en.NADD; ++k) {
          const double f1 = table_at(data::CSOL70.ADDRES, k);
          data::CSOL70.ADDRES(k) = f0[static_cast<std::size_t>(NREG + k - 1)];
          at(NREG + k, c) = (f1 - f0[static_cast<std::size_t>(NREG + k - 1)]) / h;
        }
      l.AV(p) = x;
    }
    restore_first_values();
  }
  // 7. The converged point again.
  restore_first_values();
  for (int k = 0; k < n13; ++k) l.AV(s13 + k) = sect13[static_cast<std::size_t>(k)];
  work.put_back();
  data::CUNTHM.KREFRESH = 1;
  INTER1(solver::variable_value(data::CSETUP.NTPTR));
  solver::put_values_back(av0, l.AV);
  if (mode5_trace) {
    solver::log_line("");
    solver::log_line("");
    solver::log_line("   REGULAR RESIDUALS" + base::fmt_I(NREG, 3) + "  ADDED RESIDUALS" + base::fmt_I(en.NADD, 3));
    solver::log_line("");
    solver::log_line("                    SENSITIVITY VARIABLE");
    solver::log_line("");
    std::vector<std::string> names;
    for (const int v : req)
      for (int e = 1; e <= elements(v); ++e) names.emplace_back(data::CSOL3B.NAMEV(v).view());
    residual_matrix(names, n, NC, at);
  }
  // 8. The Newton matrix of the point.
  if (mode == 5) {
    SPPSIM();
  } else {
    int order = NREG;
    SPPERT(order);
  }
  std::vector<double> A(static_cast<std::size_t>(n) * n);
  for (int k = 1; k <= n * n; ++k) A[static_cast<std::size_t>(k - 1)] = get_newton(k);
  if (mode5_trace) {
    solver::log_line("");
    solver::log_line("");
    solver::log_line("                    UNKOWNS");
    solver::log_line("");
    std::vector<std::string> names = solver::unknown_names();
    for (int k = 1; k <= en.NADD; ++k) names.emplace_back(data::CSOL70.ADDNAM(k).view());
    residual_matrix(names, n, n, [&](int r, int c) { return A[static_cast<std::size_t>(r - 1) * n + static_cast<std::size_t>(c - 1)]; });
  }
  const bool tracing = sv.ITRACE > 7 && sv.IPROUE != 0;
  if (tracing) {
    solver::log_line("");
    solver::log_line("   SPSEN2, DOUB:");
    for (int i = 1; i <= n; ++i) solver::trace_row(base::fmt_I(i, 3), A.data() + static_cast<std::size_t>(i - 1) * n, n, 6, 12, 5, 3);
  }
  // 9. Factorisation.
  std::vector<int> ipvt(static_cast<std::size_t>(n), 0);
  DECOMP(n, base::ArrayRef<double, 1>(A.data(), n * n), base::ArrayRef<int, 1>(ipvt.data(), n));
  if (ipvt[static_cast<std::size_t>(n - 1)] == 0) {
    fail(27);
    return;
  }
  // 10. Responses of the unknowns.
  std::vector<double> b(static_cast<std::size_t>(n));
  for (int col = 1; col <= NC; ++col) {
    for (int r = 1; r <= n; ++r) b[static_cast<std::size_t>(r - 1)] = at(r, col);
    if (tracing) {
      // The column's variable by counting the requests' elements.
      int k = 0, var = 0;
      for (const int v : req)
        if (var == 0 && (k += elements(v)) >= col) var = v;
      solver::log_line(" sen var= " + std::string(data::CSOL3B.NAMEV(var).view()));
      solver::trace_row("", b.data(), n, 6, 12, 5, 0);
    }
    SOLVE(n, base::ArrayRef<double, 1>(A.data(), n * n), base::ArrayRef<double, 1>(b.data(), n),
          base::ArrayRef<int, 1>(ipvt.data(), n));
    for (int r = 1; r <= n; ++r) at(r, col) = -b[static_cast<std::size_t>(r - 1)];
    if (tracing) {
      solver::log_line(" after solve sen var= " + base::fmt_I(col, 3));
      std::vector<double> column(static_cast<std::size_t>(n));
      for (int r = 1; r <= n; ++r) column[static_cast<std::size_t>(r - 1)] = at(r, col);
      solver::trace_row("", column.data(), n, 6, 12, 5, 0);
    }
  }
  // 11. Reports and gains.
  const int W = 7 * ((NC + 6) / 7) + 3;
  base::ArrayRef<double, 1> sref(S.data(), static_cast<int>(S.size()));
  if (mode == 5) {
    en.ISENFL = 1;
    SPSEN4(NC, sref, W, 1);
    return;
  }
  if (en.ISENFL == 1) {
    SPSEN3(1);
    SPSEN4(NC, sref, W, 1);
  }
  SPSEN3(2);
  const auto& unrev = data::CSOL64.IMARK2;
  for (int col = 1; col <= NC; ++col)
    for (int k = 1; k <= m.NADIR(1, 2); ++k) {
      const int r = int_at(unrev, k);
      if (r <= 0 || r > n) continue;
      const double u = l.AV(m.NADIR(1, 1) + k - 1);
      if (!NDZERO(u, 0.0)) continue;
      at(r, col) = at(r, col) * inval[static_cast<std::size_t>(col - 1)] / u;
    }
  SPSEN4(NC, sref, W, 2);
}

}  // namespace elec
