#include "solver/solver_util.hpp"

#include "base/format.hpp"
#include "data/records.hpp"
#include "numerics/matrix_store.hpp"
#include "services/streams.hpp"

namespace elec::solver {

void message(std::string_view text) {
  auto& s = data::CSERVS;
  if (s.IPROUE != 0) {
    auto& lb = data::CTRA2K.LINBUF;
    lb(1) = " " + std::string(text);
    OUEWRITER(s.IOUTAG, lb.ref(), 1);
  }
  if (s.IPRTRM != 0) WRLINE(text);
}

}  // namespace elec::solver

namespace elec::solver {

namespace {

template <class A>
int entry(const A& a, int i) {
  return a.allocated() && i >= 1 && i <= a.size() ? a(i) : 0;
}

}  // namespace

// The trace lines of the numerical derivatives, the perturbation Jacobians and the
// sensitivity Jacobian stop here while the message-file switch is off. Those routines' own
// descriptions write them at their trace levels whatever the switch; the solver's rule for
// every trace it writes (only while the message-file switch is on) is followed instead, so
// that an engine call with printing off writes nothing, as callers rely on.
void log_line(std::string_view text) {
  auto& s = data::CSERVS;
  if (s.IPROUE == 0) return;
  auto& lb = data::CTRA2K.LINBUF;
  lb(1) = std::string(text);
  OUEWRITER(s.IOUTAG, lb.ref(), 1);
}

void trace_row(const std::string& lead, const double* x, int n, int per_line, int width, int decimals, int indent) {
  std::string line = lead;
  for (int k = 0; k < n; ++k) {
    line += base::fmt_E(x[k], width, decimals, 1);
    if ((k + 1) % per_line == 0 || k + 1 == n) {
      log_line(line);
      line = std::string(static_cast<std::size_t>(indent), ' ');
    }
  }
  if (n == 0) log_line(line);
}

void trace_names(const std::vector<std::string>& names) {
  std::string line;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i % 5 == 0) line = "     ";
    line += base::fmt_A(std::string_view(names[i]).substr(0, 14), 14);
    if (i % 5 == 4 || i + 1 == names.size()) log_line(line);
  }
}

std::vector<std::string> unknown_names() {
  std::vector<std::string> names;
  const auto& unvar = data::CSOL5C.NUNVAR;
  const int nslot = std::min<int>(data::PROBQO.MAXUNK, unvar.allocated() ? static_cast<int>(unvar.size()) : 0);
  for (int u = 1; u <= nslot && unvar(u) != 0; ++u)
    if (unvar(u) > 0 && unknown_column(u) > 0) names.emplace_back(data::CSOL3B.NAMEV(unvar(u)).view());
  return names;
}

void trace_matrix(std::string_view title, const std::vector<std::string>& names, int n,
                  const std::function<double(int, int)>& at, int gap) {
  log_line("");
  log_line("");
  log_line(title);
  log_line("");
  if (!names.empty()) {
    trace_names(names);
    for (int k = 0; k < gap; ++k) log_line("");
  }
  std::vector<double> row(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) row[static_cast<std::size_t>(j - 1)] = at(i, j);
    trace_row(base::fmt_I(i, 3) + "  ", row.data(), n, 5, 14, 6, 5);
  }
  for (int k = 0; k < gap; ++k) log_line("");
}

// The 32-character labels likewise only while the message-file switch is on (see log_line).
void trace_label(std::string_view label) {
  if (data::CSERVS.IPROUE != 0) QOCPUTX(label, 0);
}

int var_link(int v) { return v >= 1 && v <= data::CSOL3L.N(1) ? table_at(data::CSOL5C.NIRUP, v) : 0; }
int var_state(int v) { return v >= 1 && v <= data::CSOL3L.N(1) ? data::CSOL3L.KV(5, v) : 0; }

int defined_variable(int e) {
  const auto& l = data::CSOL3L;
  if (e < 1 || e > l.N(2) || l.KE(1, e) != 2) return 0;
  int pos = 0;
  for (int f = 1; f < e; ++f) pos += std::max(0, l.KE(5, f));
  return defined_variable(e, pos);
}


int unknown_column(int u) { return entry(data::CSOL64.NUNREV, u); }

int column(int v) {
  if (v < 1 || v > data::CSOL3L.N(1)) return 0;
  const int u = entry(data::CSOL5C.NUNK, v);
  return u > 0 ? unknown_column(u) : 0;
}

int free_column(int v) {
  if (v < 1 || v > data::CSOL3L.N(1) || data::CSOL3L.KV(5, v) != 1) return 0;
  return column(v);
}

void jac_delete(int r, int c) {
  if (r < 1 || c < 1) return;
  auto& j = data::CSOL5C;
  if (j.HAJAC >= 0) C_MATRIXDELETEVALUE(j.HAJAC, r, c, 1);
  else if (r <= j.AJAC.extent(1) && c <= j.AJAC.extent(2)) j.AJAC(r, c) = 0.0;
}

// The species pairing in force is NPEIG with its unknown in NPSIG, the vapour pairing NVEIG
// with NVSIG, the second-liquid pairing NSEIG with NSSIG (the rows the bound routines write).
Pairing species_pairing(int a) { return {entry(data::CSOL3G.NPEIG, a), entry(data::CSOL3G.NPSIG, a)}; }
Pairing vapour_pairing(int a) { return {entry(data::CSOL3G.NVEIG, a), entry(data::CSOL3G.NVSIG, a)}; }
Pairing second_liquid_pairing(int a) { return {entry(data::CSOL36.NSEIG, a), entry(data::CSOL36.NSSIG, a)}; }

}  // namespace elec::solver
