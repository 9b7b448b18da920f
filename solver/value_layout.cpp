// The value vector of a layout: the value-position index of the equations' variable lists
// (SPN3) and the starting values and bounds of the variable sections (SPVALS).
//
// Storage used (module data):
//   CSOL3M.NZPAIR   the entry table of the equations' variable lists: (k, 1) the entry type
//                   (1 a variable, 2 an equation), (k, 2) its item number
//   CSOL3M.A1       the entry-start list: per entry, its first index in the ordering list
//   CSOL3M.A2       the ordering list (grown here; its length is PROBQO.MAXNZE)
//   CSOL27.A1/A2    per entry: indexed mark, element-counter mark
//   CSOL26.NTERMA   the model's list of indexed entries (N(11) entry numbers)
//   CSOL101.A1      the index-set table (through SPNT)
//   CSOL26.ZTAB/A4  the element table (variable, element, value) and its bounds
//   CSOL3E.XVARINI  the input value of each named variable
//   CSOL3J          bound markers A5 (lower) / A4 (upper), bound values A9 / A8, AVLOW, AVUPP
#include <algorithm>
#include <string>

#include "data/records.hpp"
#include "numerics/kernels.hpp"
#include "services/fatal.hpp"
#include "services/strings.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"

namespace elec {

namespace {

// Makes position `need` of the ordering list exist: it grows to one fifth more than its size
// (a single-precision product, as the list's length parameter is kept), but never to less
// than the index needed, so a short list cannot be outgrown by the store that follows.
void ensure_ordering_capacity(int need) {
  auto& list = data::CSOL3M.A2;
  const long long have = list.allocated() ? list.size() : 0;
  if (need <= have) return;
  const long long grown = static_cast<long long>(static_cast<float>(have) * 1.2f);
  const long long size = std::max<long long>(grown, need);
  base::Array<int, 1> bigger;
  bigger.allocate(size);
  bigger.fill(0);
  for (long long i = 1; i <= have; ++i) bigger(i) = list(i);
  list = std::move(bigger);
  data::PROBQO.MAXNZE = static_cast<int>(size);
}

bool name_begins_i1(int v) {
  const auto& names = data::CSOL3B.NAMEV;
  if (v < 1 || v > names.size()) return false;
  const auto n = names(v).view();
  return n.size() >= 2 && n[0] == 'I' && n[1] == '1';
}

}  // namespace

void SPN3(int& IPOS, int& NELEM) {
  auto& l = data::CSOL3L;
  auto& m = data::CSOL3M;
  auto& marks_indexed = data::CSOL27.A1;
  auto& marks_counter = data::CSOL27.A2;
  const auto& entries = m.NZPAIR;
  auto& starts = m.A1;
  const int nvar = l.N(1), neq = l.N(2), nentries = l.N(3);

  // Every entry the equations own must exist in the entry table and its mark and start lists.
  long long owned = 0;
  for (int e = 1; e <= neq; ++e) owned += std::max(0, l.KE(5, e));
  const long long room = std::min<long long>({entries.allocated() ? entries.extent(1) : 0, starts.size(),
                                              marks_indexed.size(), marks_counter.size()});
  // The marks are read for the owned entries only: those are cleared (before the size check,
  // as far as the lists reach).
  for (auto* marks : {&marks_indexed, &marks_counter})
    std::fill_n(marks->data(), std::min<long long>(owned, marks->size()), 0);
  if (owned > room)
    FTNSTOP("spn3:  the equations' variable lists hold " + std::to_string(owned) +
            " entries, more than the entry table's " + std::to_string(room));

  if (l.N(29) == 100) {
    for (int k = 1; k <= std::min<long long>(nentries, room); ++k)
      if (entries(k, 1) == 1 && name_begins_i1(entries(k, 2))) marks_counter(k) = 1;
  }
  const auto& indexed_list = data::CSOL26.NTERMA;
  for (int i = 1; i <= l.N(11); ++i) {
    if (i > indexed_list.size()) FTNSTOP("spn3:  the list of indexed entries is shorter than N(11)");
    const int k = indexed_list(i);
    if (k < 1 || k > room)
      FTNSTOP("spn3:  indexed entry " + std::to_string(k) + " is not an entry of the equations' lists");
    marks_indexed(k) = 1;
  }

  m.NDIR(45, 1) = IPOS;
  auto& ztab = data::CSOL26.ZTAB;
  auto& zbnd = data::CSOL26.A4;
  int k = 0, s = 0;
  for (int e = 1; e <= neq; ++e) {
    if (l.KE(5, e) <= 0) continue;
    for (int t = 1; t <= l.KE(5, e); ++t) {
      ++k;
      starts(k) = IPOS;
      const int type = entries(k, 1), item = entries(k, 2);
      const bool counter = marks_counter(k) == 1;
      const int last = type == 2 ? neq : nvar;
      if (l.KE(3, e) >= 1 && (item < 1 || item > last))
        FTNSTOP("spn3:  entry " + std::to_string(k) + " of equation " + std::to_string(e) + " names " +
                (type == 2 ? "equation " : "variable ") + std::to_string(item) + ", which the model does not have");
      int J = 1;
      for (int j = 1; j <= l.KE(3, e); ++j) {
        if (marks_indexed(k) == 1) {
          if (j == 1) ++s;
          SPNT(nullptr, nullptr, J, s);
        }
        ensure_ordering_capacity(IPOS);
        auto& list = m.A2;
        if (counter) {
          list(IPOS) = l.KV(8, item) + J - 1;
          if (NELEM + 1 > std::min(ztab.extent(1), zbnd.extent(1)))
            FTNSTOP("spn3:  the element table is full (" + std::to_string(NELEM) + " rows)");
          ++NELEM;
          ztab(NELEM, 1) = item;
          ztab(NELEM, 2) = J;
          ztab(NELEM, 3) = J;
          // An appended counter row has no bounds of its own: the open range, which the value
          // copy then hands to its unknown, rather than bounds left from an earlier layout.
          zbnd(NELEM, 1) = -1.0e35;
          zbnd(NELEM, 2) = 1.0e35;
        } else {
          const int P = type == 2 ? l.KE(4, item) : l.KV(8, item);
          list(IPOS) = P + J - 1;
        }
        ++IPOS;
      }
    }
  }
  m.NDIR(45, 2) = IPOS - m.NDIR(45, 1);
}

void SPVALS(int& INEXT, int NELEM) {
  auto& l = data::CSOL3L;
  auto& m = data::CSOL3M;
  auto& b = data::CSOL3J;
  const bool full = data::CENGIN.ISETUP == 1;
  const auto& value = data::CSOL3E.XVARINI;
  int pos = full ? 1 : m.NADIR(1, 1);
  for (int j = 1; j <= 10; ++j) {
    m.NADIR(j, 1) = pos;
    for (int i = m.NDIR(j, 1); i < m.NDIR(j, 1) + m.NDIR(j, 2); ++i) {
      const int v = m.A2(i);
      for (int el = 1; el <= l.KV(7, v); ++el) {
        l.AV(pos) = value(v);
        ++pos;
        if (pos > data::PROBQO.MAXAV - 11) ALLAVEC(0);
        if (j == 1 && full) {
          const int u = pos - m.NADIR(1, 1);
          if (!NZERO(b.A5(v), 1.0)) b.AVLOW(u) = b.A9(v);
          if (!NZERO(b.A4(v), 1.0)) b.AVUPP(u) = b.A8(v);
        }
      }
    }
    m.NADIR(j, 2) = pos - m.NADIR(j, 1);
  }
  INEXT = pos;

  const auto& ztab = data::CSOL26.ZTAB;
  const auto& zbnd = data::CSOL26.A4;
  for (int r = 1; r <= NELEM; ++r) {
    const int v = solver::nearest_int(ztab(r, 1));
    const int el = solver::nearest_int(ztab(r, 2));
    // A row that names no variable, or an element outside the variable's elements, would
    // write into another variable's values: it is reported and passed over.
    if (v < 1 || v > l.N(1) || el < 1 || el > l.KV(7, v) || l.KV(8, v) < 1) {
      solver::message("SPVALS: ELEMENT-TABLE ROW " + std::to_string(r) + " IGNORED: VARIABLE " +
                     std::to_string(v) + (v >= 1 && v <= l.N(1) ? " (" + std::string(data::CSOL3B.NAMEV(v).trimmed()) + ")" : "") +
                     " HAS NO ELEMENT " + std::to_string(el));
      continue;
    }
    const int at = l.KV(8, v) + el - 1;
    l.AV(at) = ztab(r, 3);
    if (full && l.KV(5, v) == 1) {
      const int u = at - m.NADIR(1, 1) + 1;
      b.AVLOW(u) = zbnd(r, 1);
      b.AVUPP(u) = zbnd(r, 2);
    }
  }
}

}  // namespace elec
