// Helpers of the solid-slot routines (PHASEX, SLDREM, LATINC): the slots are the algebraic
// equations in equation order (the pairing rows of the solver); a slot belongs to a solid when
// its ISLDEQ entry is nonzero.
#pragma once

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"

namespace elec::phases {

// Entry i of a table, the type's zero when the table is absent or i lies outside it.
template <class A>
auto at(const A& a, int i) -> std::remove_cvref_t<decltype(a(1))> {
  return a.allocated() && i >= 1 && i <= a.size() ? a(i) : std::remove_cvref_t<decltype(a(1))>{};
}
// Sets entry i of a table when it exists.
template <class A, class T>
void put(A& a, int i, T x) {
  if (a.allocated() && i >= 1 && i <= a.size()) a(i) = x;
}

// Number of solid slots that exist in the slot tables.
inline int slot_extent() {
  const auto& g = data::CSOL3G;
  if (!g.NPWOW.allocated() || !g.A5.allocated() || !g.A6.allocated() || !g.NPEIG.allocated() ||
      !g.NPSIG.allocated())
    return 0;
  return static_cast<int>(std::min({g.NPWOW.size(), g.A5.size(), g.A6.size(), g.NPEIG.size(), g.NPSIG.size()}));
}

// The first model variable paired with equation e (its amount), 0 when none.
inline int amount_variable(int e) {
  const auto& pair = data::CENGIN.IEQVAR;
  const int n = std::min<int>(data::CSOL3L.N(1), pair.allocated() ? static_cast<int>(pair.size()) : 0);
  for (int j = 1; j <= n; ++j)
    if (pair(j) == e) return j;
  return 0;
}

// The amount variable of solid slot k (the k-th algebraic equation), 0 when none.
inline int amount_variable_of_slot(int k) {
  const auto& l = data::CSOL3L;
  int n = 0;
  for (int e = 1; e <= l.N(2); ++e) {
    if (l.KE(1, e) != 1) continue;
    if (++n == k) return amount_variable(e);
  }
  return 0;
}

// The 16-character name of model variable v (blank when v is no variable).
inline std::string_view variable_name(int v) {
  const auto& n = data::CSOL3B.NAMEV;
  static const base::C16 blank{};
  return v >= 1 && n.allocated() && v <= n.size() ? n(v).view() : blank.view();
}

inline bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

// Sets the value of the variable at value position pos to 0 in AV and in the saved copy AVSAVE.
inline void zero_value_and_saved(int pos) {
  put(data::CSOL3L.AV, pos, 0.0);
  put(data::CSOL43.AVSAVE, pos, 0.0);
}

// Switches slot k out of the solve (the solid's pairing takes over) and zeroes its amount.
inline void exclude_slot(int k) {
  auto& g = data::CSOL3G;
  g.ISLDXI(k) = g.ISLDID(k);
  g.ISLDXQ(k) = g.ISLDEQ(k);
  g.NPWOW(k) = 0;
  // Only the amount is zeroed: the slot table keeps no companion value position beside
  // LSLDAV, so there is no second value to clear.
  zero_value_and_saved(at(data::CSOL3J.LSLDAV, k));
}
// Switches slot k into the solve.
inline void include_slot(int k) {
  auto& g = data::CSOL3G;
  g.ISLDXI(k) = 0;
  g.ISLDXQ(k) = 0;
  g.NPWOW(k) = 1;
}

}  // namespace elec::phases
