// Helpers shared by the solver's routines (not part of the solver's interface).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>
#include <string>
#include <string_view>

#include "base/array.hpp"
#include "data/records.hpp"
#include "numerics/matrix_store.hpp"

namespace elec::solver {

// Nearest integer of a real that names an index; 0 for a value no index can have (NaN,
// beyond the int range), which every caller refuses as an index.
inline int nearest_int(double x) {
  if (!(std::abs(x) < 2.0e9)) return 0;
  return static_cast<int>(std::lround(x));
}

// Entry i of an integer table, 0 when the table is not created or i is outside it.
inline int int_at(const base::Array<int, 1>& a, int i) {
  return a.allocated() && i >= 1 && i <= a.size() ? a(i) : 0;
}
// Sets entry i of an integer table when it exists.
inline void set_at(base::Array<int, 1>& a, int i, int x) {
  if (a.allocated() && i >= 1 && i <= a.size()) a(i) = x;
}

// Value of named variable v in AV; 0 when v is no variable or has no value position.
inline double variable_value(int v) {
  const auto& l = data::CSOL3L;
  if (v < 1 || v > l.N(1)) return 0.0;
  const int p = l.KV(8, v);
  return p >= 1 && p <= l.AV.size() ? l.AV(p) : 0.0;
}

// The perturbation step of SPPERT for an unknown of value x, kind code `kind` and name `name`,
// with the first residual of the base point.
double perturbation_step(double x, int kind, std::string_view name, double first_residual);

// Entry i of a one-dimensional table; 0 outside it or when it is not allocated.
template <class A>
auto table_at(const A& a, int i) -> std::remove_cvref_t<decltype(a(1))> {
  return a.allocated() && i >= 1 && i <= a.size() ? a(i) : std::remove_cvref_t<decltype(a(1))>{};
}

// A copy of a table's values (empty when the table is not created), and the copy put back into
// the table when it still has the copy's size.
template <class A>
auto values_of(const A& a) -> std::vector<std::remove_cvref_t<decltype(*a.begin())>> {
  if (!a.allocated()) return {};
  return {a.begin(), a.end()};
}
template <class A, class V>
void put_values_back(const V& saved, A& a) {
  if (a.allocated() && static_cast<std::size_t>(a.size()) == saved.size()) std::copy(saved.begin(), saved.end(), a.begin());
}

// A copy of a table's first values only, for a table whose writers write nothing past them
// between the keep and the put-back: the entries past them are still what they were, so putting
// back the leading values leaves the table as a whole copy would. The copy goes back while the
// table still has the size it had at the keep.
template <class T>
class LeadingValues {
 public:
  // Keeps the first n values of A (all of them when n is past its end; none when A is not created).
  template <class A>
  void keep(const A& a, long long n) {
    if (!a.allocated()) {
      values_.clear();
      size_ = -1;
      return;
    }
    size_ = a.size();
    values_.assign(a.begin(), a.begin() + std::clamp<long long>(n, 0, size_));
  }
  template <class A>
  void put_back(A& a) const {
    if (a.allocated() && static_cast<long long>(a.size()) == size_) std::copy(values_.begin(), values_.end(), a.begin());
  }

 private:
  std::vector<T> values_;
  long long size_ = -1;
};

// Per named variable v (0 for a number that is no variable): its link NIRUP, its kind NWHA and
// its state KV(5, v).
int var_link(int v);
inline int var_kind(int v) { return v >= 1 && v <= data::CSOL3L.N(1) ? table_at(data::CSOL5C.NWHA, v) : 0; }
int var_state(int v);

// The variable that equation e defines: the first listed variable of a definition (class 2);
// 0 when e is no definition, has no variable list, or lies outside the equation table.
int defined_variable(int e);
// The same for a walk over the equations that counts the list entries itself: `first` is the
// number of entries the equations before e own (the sum of their KE(5, .) that are positive).
inline int defined_variable(int e, int first) {
  const auto& l = data::CSOL3L;
  if (e < 1 || e > l.N(2) || l.KE(1, e) != 2 || l.KE(5, e) <= 0 || first < 0) return 0;
  const auto& pairs = data::CSOL3M.NZPAIR;
  const int v = first + 1 <= pairs.extent(1) ? pairs(first + 1, 2) : 0;
  return v >= 1 && v <= l.N(1) ? v : 0;
}

// Term t of the equilibrium relation of reaction (or equation index) k in the reaction term
// tables: its code (type), species and coefficient; code 0 outside the tables.
struct Term {
  int code = 0, species = 0;
  double coef = 0.0;
};
inline Term reaction_term(int t, int k) {
  const auto& x = data::CSOL96;
  if (k < 1 || t < 1 || k > x.NEQSPA.extent(2) || t > x.NEQSPA.extent(1)) return {};
  return {x.NEQSPA(t, k), x.NEQSPB(t, k), x.CEQSP(t, k)};
}
// Term positions of a reaction (12 at the default sizes).
inline int term_positions() { return static_cast<int>(std::min<long long>(12, data::CSOL96.NEQSPA.extent(1))); }

// The step of a logarithmic species amount x in the numerical derivatives: -0.001 x, or +1e-4
// when that is no larger than 1e-4 in magnitude.
inline double species_step(double x) { return std::abs(0.001 * x) <= 1e-4 ? 1e-4 : -0.001 * x; }

// A message of the solver: one line to the message file while its print switch is on, and
// to the console while the console echo is on.
void message(std::string_view text);
// One line to the message file only, while its print switch is on.
void log_line(std::string_view text);
// Values on the message file in the trace layout (1P Ew.d): a lead text, then `per_line`
// values to a line, continuation lines indented by `indent` blanks.
void trace_row(const std::string& lead, const double* x, int n, int per_line, int width, int decimals, int indent);
// Column names of a traced matrix: five to a line in fields of 14 characters after 5 blanks.
void trace_names(const std::vector<std::string>& names);
// Names of the unknowns of the reduced system in order (those with a column), 16 characters each.
std::vector<std::string> unknown_names();
// A titled square matrix of order n on the message file: two empty lines, the title and an empty
// line; the column names (when given) followed by `gap` empty lines; each row as its number
// (I3), two blanks and its values five to a line in 1P E14.6; then `gap` empty lines.
void trace_matrix(std::string_view title, const std::vector<std::string>& names, int n,
                  const std::function<double(int, int)>& at, int gap);
// A trace label of a solver routine (QOCPUTX) while the print switch is on.
void trace_label(std::string_view label);

// --- The reduced Newton system

// ALG number of equation slot s (NALG), 0 when the slot is absent or outside the table.
inline int slot_alg(int s) { return table_at(data::CSOL5C.NALG, s); }
// Row of ALG number a in the reduced system (NALREV), 0 when removed.
inline int alg_row(int a) { return table_at(data::CSOL64.NALREV, a); }
// Row of equation slot s: NALREV(NALG(s)) when the slot is present, else 0.
inline int slot_row(int s) {
  const int a = slot_alg(s);
  return a > 0 ? alg_row(a) : 0;
}
// Column of unknown u (NUNREV), 0 when removed.
int unknown_column(int u);
// Column of named variable v: NUNREV(NUNK(v)), 0 when v is no unknown or its column is removed.
int column(int v);
// The same, only for a free unknown (KV(5,v) = 1).
int free_column(int v);

// Entries (r, c) of the Jacobian of the reduced system (the matrix store's two-dimensional
// matrix). Entries with a row or column below 1 are never touched: get gives 0, set and add
// do nothing.
// Defined here so that the Jacobian's assembly loops take them inline.
inline double jac_get(int r, int c) {
  if (r < 1 || c < 1) return 0.0;
  auto& j = data::CSOL5C;
  return F_RMATRIXGETVALUE_2(j.HAJAC, j.AJAC, r, c);
}
inline void jac_set(int r, int c, double x) {
  if (r < 1 || c < 1) return;
  auto& j = data::CSOL5C;
  F_RMATRIXSETVALUE_2(j.HAJAC, j.AJAC, r, c, x);
}
inline void jac_add(int r, int c, double x) {
  if (r < 1 || c < 1) return;
  jac_set(r, c, jac_get(r, c) + x);
}
// Removes entry (r, c) (the store then reads it as 0).
void jac_delete(int r, int c);

// Pairing row data of ALG number a: the species pairing in force (flag and its unknown), the
// vapour pairing (marker and paired unknown); 0 when the row has none.
struct Pairing {
  int flag = 0;
  int unknown = 0;
};
Pairing species_pairing(int a);
Pairing vapour_pairing(int a);
Pairing second_liquid_pairing(int a);

// The numerical derivatives' entries of the second-liquid distribution rows in the column cx of
// the temperature (table columns aq = 2, org = 4 of the temperature-pressure table) or of the
// pressure (3 and 5). Without an aqueous phase the terms start after the position marker
// (code 11); a row without that marker gets no entry, nor does a row or column 0.
void second_liquid_state_entries(int cx, int aq, int org);
// The numerical derivatives' rate entries in the column c of species s: each material balance
// takes the pairs (a, r) of its kinetic coefficient list times the rate derivative of r, and
// with SECOND_LIST the entries (b, g, h) of its biological list times the second rate derivative;
// the added kinetic equations subtract their rate coefficients times the rate derivatives.
void species_kinetic_entries(int s, int c, bool second_list);

// The refresh code of the numerical Jacobian entries at iteration iter: 0 refreshes them, any
// other value reuses those of the previous evaluation. nfreq the refresh period (positive),
// nkinr the rate-controlled reactions, ionic_strength the value of "I" (negative when none).
int refresh_code(int iter, int nfreq, int nkinr, double ionic_strength);

// Constant j (0..19) of the step limits.
double step_constant(int j);

// Admissible fraction of the step of unknown i by the rules of its variable's kind (the rules
// may change its step or value); Q is the total inflow. give_up is set when the solve is given
// up (status 1).
double step_fraction(int i, double Q, bool& give_up);

// The body of SPANAL. SPANAL itself lives in a file of its own, so that a program can put its own
// SPANAL in its place and still reach the analytic assembly under this name.
void analytic_jacobian(int INUMER, int& N);

}  // namespace elec::solver
