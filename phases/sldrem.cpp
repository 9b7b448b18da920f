// Removal of vanishing solids (SLDREM) and the switching of a solid solution's members together
// (LATINC).
#include <string>

#include "base/format.hpp"
#include "data/records.hpp"
#include "phases/phases.hpp"
#include "phases/solid_slots.hpp"
#include "services/streams.hpp"
#include "thermo/vars.hpp"

namespace elec {

using phases::at;

namespace {

// The model variable that the solid identifier of slot k designates (the unknown's variable).
int slot_variable(int k) { return at(data::CSOL3J.NBVAR, at(data::CSOL3G.ISLDID, k)); }

// The solid-solution group of species i, 0 for none. The model keeps one group number per
// species (row 1 of ISSMEM); it serves both as the group of the removed species and as the
// group each candidate member belongs to, so the two are compared on the same record.
int group_of(int i) {
  const auto& m = data::CENGIN.ISSMEM;
  return m.allocated() && i >= 1 && i <= m.extent(2) && m.extent(1) >= 1 ? m(1, i) : 0;
}

}  // namespace

void LATINC(int MODE, int K) {
  if (MODE != 1 && MODE != 2) return;
  if (data::CENGIN.ISSGON == 0) return;
  const int nslot = phases::slot_extent();
  if (K < 1 || K > nslot) return;
  const int nu = data::CSOL2A.NU;
  const auto& ivs = data::CSOL5D.IVS;
  const int v = slot_variable(K);
  int i = 0;
  for (int s = 1; s <= nu && i == 0 && v > 0; ++s)
    if (at(ivs, s) == v) i = s;
  if (i == 0) return;
  const int g = group_of(i);
  if (g == 0) return;
  auto& g3 = data::CSOL3G;
  for (int r = 1; r <= nu; ++r) {
    if (group_of(r) != g) continue;
    const int vr = at(ivs, r);
    int j = 0;
    for (int slot = 1; slot <= nslot && j == 0; ++slot)
      if (g3.ISLDEQ(slot) != 0 && vr > 0 && slot_variable(slot) == vr) j = slot;
    if (j == 0) continue;
    if (MODE == 1) {
      phases::include_slot(j);
      phases::put(data::CSOL3L.AV, at(data::CSOL3J.LSLDAV, j), at(data::CSOL2E.ILT, r) != 0 ? 1e-9 : 1e-7);
    } else {
      phases::exclude_slot(j);
    }
  }
}

void SLDREM() {
  const auto& l = data::CSOL3L;
  const auto& g = data::CSOL3G;
  const int nslot = phases::slot_extent();
  int k = 0;
  for (int e = 1; e <= l.N(2) && k < nslot; ++e) {
    if (l.KE(1, e) != 1) continue;
    ++k;
    if (g.ISLDEQ(k) == 0) continue;
    const int j = phases::amount_variable(e);
    if (j == 0) continue;
    const std::string_view name = phases::variable_name(j);
    if (phases::contains(name, "LT ")) continue;
    const double a = vars::value(j);
    if (!(a > 0.0 && a < 1e-8)) continue;
    phases::exclude_slot(k);
    phases::zero_value_and_saved(l.KV(8, j));
    LATINC(2, k);
    auto& s = data::CSERVS;
    if (s.IPROUE != 0 && data::CSERVS.NMSUPP < 1) {
      auto& lb = data::CTRA2K.LINBUF;
      lb(1) = "**** Remove solid " + std::string(name) + " value=" + base::fmt_G(a, 13, 6);
      OUEWRITER(s.IOUTAG, lb.ref(), 1);
    }
  }
}

}  // namespace elec
