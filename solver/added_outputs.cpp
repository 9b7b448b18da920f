// Added output equations of the sensitivity system: their definition (ADDALG), residuals
// (ADDEVL) and Jacobian rows and columns (SPANAD).
//
// Storage used (module data): the added-output store CSOL70 (ADDNAM, ADDVAR, ADDKEQ, ADDACT,
// ADDAYV, ADDLGV, ADDVAL, ADDRES) with its count CENGIN.NADD; the Jacobian CSOL5C.AJAC and the
// activity-derivative table CSOL85.DERMAT of the numerical derivatives.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "numerics/matrix_store.hpp"
#include "services/names.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"

namespace elec {

namespace {

double val(int v) { return solver::variable_value(v); }

// ln of the pressure; a pressure that is not positive counts as the log floor of the built-in
// functions (-300), so that no reference value is NaN.
double log_pressure() {
  const double p = val(data::CSETUP.NPTPTR);
  return p > 0.0 ? std::log(p) : -300.0;
}

std::string name_of(int v) { return std::string(data::CSOL3B.NAMEV(v).view()); }  // 16 characters

int capacity() {
  const auto& s = data::CSOL70;
  return static_cast<int>(std::min({s.ADDNAM.size(), s.ADDVAR.size(), s.ADDKEQ.size(), s.ADDACT.size(),
                                    s.ADDVAL.size(), s.ADDRES.size(), s.ADDAYV.size(), s.ADDLGV.size()}));
}

// One more output; false (with one warning per call) when the store is full.
bool next_output(bool& warned) {
  auto& n = data::CENGIN.NADD;
  if (n < capacity()) {
    ++n;
    return true;
  }
  if (!warned) {
    solver::message(" ***  WARNING:  MORE ADDED OUTPUTS THAN THE " + std::to_string(capacity()) +
                    " THE STORE HOLDS; THE REST ARE LEFT OUT.");
    warned = true;
  }
  return false;
}

// The Jacobian with its added rows and columns, headed by the names of its columns: the
// unknowns still in the system, then the added outputs.
void dump_added_jacobian(int n, int m) {
  std::vector<std::string> names = solver::unknown_names();
  for (int k = 1; k <= m - n; ++k) names.emplace_back(data::CSOL70.ADDNAM(k).view());
  solver::trace_matrix("    ****  ANALYTICAL JACOBIAN FROM SPANAL & SPANAD *****", names, m, solver::jac_get, 2);
}

}  // namespace

void ADDALG() {
  auto& s = data::CSOL70;
  auto& n = data::CENGIN.NADD;
  for (auto* a : {&s.ADDLGV, &s.ADDAYV, &s.ADDACT, &s.ADDKEQ, &s.ADDVAR}) a->fill(0);
  s.ADDRES.fill(0.0);
  s.ADDVAL.fill(0.0);
  const double lnp = log_pressure();
  bool warned = false;
  n = 0;
  const int h2o = data::CSETUP.NH2PTR;
  if (!next_output(warned)) return;
  s.ADDVAL(1) = val(h2o);
  s.ADDNAM(1) = "XXWAT";
  s.ADDVAR(1) = h2o;
  const int nvar = data::CSOL3L.N(1);
  const auto& kind = data::CSOL5C.NWHA;
  // Dissolved species named with "AQ".
  for (int i = 1; i <= nvar; ++i) {
    if (kind(i) != 4) continue;
    const std::string nm = name_of(i);
    if (nm.compare(0, 2, "D_") == 0 || base::eq_padded(nm, "CPAQ")) continue;
    if (nm.find("AQ ") == std::string::npos && nm.compare(14, 2, "AQ") != 0) continue;
    if (!next_output(warned)) break;
    s.ADDVAR(n) = i;
    s.ADDVAL(n) = val(i);
    s.ADDNAM(n) = "XX" + nm.substr(0, 14);
  }
  // Volatile species: the vapour-equilibrium quantity of each "K...VAP" constant.
  for (int i = 1; i <= nvar; ++i) {
    if (kind(i) != 3) continue;
    const std::string nm = name_of(i);
    int L = 0;
    if (nm.compare(13, 3, "VAP") == 0) L = 13;
    else if (const auto p = nm.find("VAP "); p != std::string::npos) L = static_cast<int>(p);
    else continue;
    const bool water = base::eq_padded(nm, "KH2OVAP");
    const std::string stem = L >= 2 ? nm.substr(1, static_cast<std::size_t>(L - 1)) : std::string();
    const int act = IVQT("A" + stem + (water ? "" : "AQ"));
    if (act == 0) continue;
    if (!next_output(warned)) break;
    s.ADDKEQ(n) = i;
    s.ADDACT(n) = act;
    s.ADDAYV(n) = IVQT("AY" + stem);
    s.ADDLGV(n) = IVQT("L" + stem + (water ? "" : "AQ"));
    s.ADDVAL(n) = std::exp(std::min(650.0, val(act) - lnp - val(i)));
    s.ADDNAM(n) = water ? std::string("FKWAT") : "F" + nm.substr(0, static_cast<std::size_t>(L));
  }
  // Rates.
  for (int j = 1; j <= data::CENGIN.NREAC; ++j) {
    if (!next_output(warned)) break;
    const std::string rate = "RATE" + std::to_string(j);
    s.ADDVAL(n) = val(IVQT(rate));
    s.ADDNAM(n) = "R" + rate;
  }
}

void ADDEVL() {
  auto& s = data::CSOL70;
  const double lnp = log_pressure();
  const int n = std::min(data::CENGIN.NADD, capacity());
  for (int k = 1; k <= n; ++k) {
    const std::string nm(s.ADDNAM(k).view());
    if (base::eq_padded(nm, "XXWAT")) {
      s.ADDRES(k) = s.ADDVAL(k) - val(data::CSETUP.NH2PTR);
    } else if (nm.compare(0, 2, "XX") == 0) {
      s.ADDRES(k) = s.ADDVAL(k) - val(s.ADDVAR(k));
    } else if (nm.compare(0, 2, "FK") == 0) {
      s.ADDRES(k) = s.ADDVAL(k) - std::exp(std::min(650.0, val(s.ADDACT(k)) - lnp - val(s.ADDKEQ(k))));
    } else if (nm.compare(0, 5, "RRATE") == 0) {
      s.ADDRES(k) = s.ADDVAL(k) - val(IVQT(nm.substr(1)));
    }
  }
}

void SPANAD(int N) {
  auto& en = data::CENGIN;
  auto& j = data::CSOL5C;
  auto& s = data::CSOL70;
  if (data::CSERVS.ITRACE >= 2) solver::trace_label("SPANAD, ENTERING");
  const int n = N, nadd = std::min(en.NADD, capacity());
  const int m = n + nadd;
  // The order line goes to the message file, with the other traces of its level, and not to
  // the debug unit 15: nothing in this program opens that unit, so a write to it would create
  // a file of a fixed name in the working directory beside the message file.
  if (data::CSERVS.ITRACE >= 4) {
    solver::log_line("");
    solver::log_line("  ** IN SPANAD, NTOT=" + base::fmt_I(n, 4) + "  NADD=" + base::fmt_I(nadd, 4));
  }
  // The added rows and columns anew, with 1 on their diagonal.
  for (int i = 1; i <= m; ++i)
    for (int c = n + 1; c <= m; ++c) solver::jac_delete(i, c);
  for (int i = n + 1; i <= m; ++i)
    for (int c = 1; c <= n; ++c) solver::jac_delete(i, c);
  for (int i = n + 1; i <= m; ++i) solver::jac_set(i, i, 1.0);
  const int h = LOOKUPNAMEV("LH2O");
  const auto& unvar = j.NUNVAR;
  const auto& kind = j.NWHA;
  // The unknown list ends at its first 0 or at its capacity.
  const int nslot = std::min<int>(data::PROBQO.MAXUNK, unvar.size());
  auto unknown = [&](int u) { return u <= nslot ? unvar(u) : 0; };
  // First group: the "XX" outputs.
  int k = 1;
  for (; k <= nadd && s.ADDVAR(k) != 0; ++k) {
    const int x = s.ADDVAR(k);
    const int t = x == h ? 1 : j.NIRUP(x);
    for (int u = 1; unknown(u) != 0; ++u) {
      const int v = unknown(u);
      if (solver::unknown_column(u) != 0 && (kind(v) == 1 || v == h) && t == v) {
        solver::jac_set(n + k, solver::unknown_column(u), -val(x));
        break;
      }
    }
  }
  // Second group: the "FK" outputs.
  const double p = val(data::CSETUP.NPTPTR);
  auto& d = data::CSOL85;
  for (; k <= nadd && s.ADDLGV(k) != 0; ++k) {
    const int lk = s.ADDLGV(k);
    const int i = lk == h ? 1 : j.NIRUP(lk);
    const double e = std::exp(std::min(650.0, val(s.ADDACT(k)) - val(s.ADDKEQ(k))));
    for (int u = 1; unknown(u) != 0; ++u) {
      const int v = unknown(u);
      if (solver::unknown_column(u) == 0) continue;
      int sp = 0;
      if (kind(v) == 1) sp = v == h ? 1 : j.NIRUP(v);
      else if (v == h) sp = 1;
      else continue;
      if (sp < 1 || sp > data::CSOL5H.IELIM.size() || data::CSOL5H.IELIM(sp) != 1 || p == 0.0) continue;
      if (i < 1 || i > d.DERMAT.extent(1) || sp > d.DERMAT.extent(2)) continue;
      const double dd = F_RMATRIXGETVALUE_2(d.HDERMAT, d.DERMAT, i, sp);
      solver::jac_set(n + k, solver::unknown_column(u), -e * dd / p);
    }
  }
  if (data::CSERVS.ITRACE > 4) dump_added_jacobian(n, m);
}

}  // namespace elec
