// Ion-exchange restructuring of the reduced initialisation problem: the exchanger species keep
// an unknown only through a usable exchange reaction, and the materials shrink to those the
// unknowns carry.
#include <vector>

#include "data/records.hpp"
#include "initial/initial.hpp"

namespace elec {

namespace {

int max_slots() { return static_cast<int>(data::CSOL2C.IRXSP.extent(1)); }

bool carries(int s, int code) {
  for (int k = 1; k <= 10; ++k)
    if (data::CSOL2A.NCOMP(k, s) == code) return true;
  return false;
}

}  // namespace

void IONEXEQU1() {
  const auto& a = data::CSOL2A;
  const auto& isol = data::CSOL2E.ISOL;
  const auto& rx = data::CSOL2C.IRXSP;
  auto& g = data::CENGIN;
  auto& w = data::CSOL139;
  const int nslot = max_slots();

  std::vector<int> ex;  // exchanger species in species order
  std::vector<bool> is_ex(a.NU + 1, false);
  for (int j = 1; j <= a.NU; ++j)
    if (isol(j) > 0) {
      ex.push_back(j);
      is_ex[j] = true;
    }
  if (ex.empty()) return;
  auto is_exchanger = [&](int s) { return s >= 1 && s <= a.NU && is_ex[s]; };

  // Exchange reactions: led by an exchanger species; their exchanger material.
  struct Rx {
    int r, material, carriers, count;
    bool usable;
  };
  std::vector<Rx> list;
  for (int r = 1; r <= a.NK; ++r) {
    if (!is_exchanger(rx(1, r))) continue;
    int K = 0, J = 0;
    for (int s : ex)
      for (int k = 1; k <= nslot; ++k)
        if (rx(k, r) == s) {
          if (K == 0) K = s;
          else if (s != K) J = s;
          break;
        }
    int material = 0;
    if (K > 0 && J > 0)
      for (int k = 1; k <= 10 && material == 0; ++k) {
        const int c = a.NCOMP(k, K);
        if (c == 0) continue;
        for (int l = 1; l <= 10; ++l)
          if (a.NCOMP(l, J) == c) {
            material = c;
            break;
          }
      }
    int carriers = 0;
    if (material != 0)
      for (int s : ex)
        if (carries(s, material)) ++carriers;
    list.push_back({r, material, carriers, 0, material != 0});
  }
  // One reaction per leading species: the first usable one in order. This pass ends before the
  // unknowns are looked at, so a leader's first reaction holds its place even when the next pass
  // drops it.
  for (std::size_t q = 0; q < list.size(); ++q) {
    Rx& x = list[q];
    if (!x.usable) continue;
    for (std::size_t p = 0; p < q; ++p)
      if (list[p].usable && rx(1, list[p].r) == rx(1, x.r)) {
        x.usable = false;
        break;
      }
  }
  // A reaction with a participant that has no unknown is not usable.
  for (Rx& x : list) {
    if (!x.usable) continue;
    for (int k = 1; k <= nslot && rx(k, x.r) != 0; ++k) {
      const int s = rx(k, x.r);
      if (s < 1 || s > a.NU || w.ISPUN(s) < 1) {
        x.usable = false;
        break;
      }
    }
  }
  // Each material keeps at most (its exchanger species - 1) reactions, the first in order.
  for (Rx& x : list) {
    if (!x.usable) continue;
    for (Rx& y : list)
      if (y.material == x.material) ++y.count;
    if (x.count >= x.carriers) x.usable = false;
  }

  // New unknowns: the others in species order, then the exchanger species of each usable
  // reaction.
  const int old_n = g.NUNKIN;
  std::vector<int> old_list(old_n);
  for (int k = 1; k <= old_n; ++k) old_list[k - 1] = w.IUNSP(k);
  std::vector<int> fresh;
  for (int j = 1; j <= a.NU; ++j) {
    if (is_ex[j]) {
      w.ISPUN(j) = 0;
    } else if (w.ISPUN(j) > 0) {
      fresh.push_back(j);
      w.ISPUN(j) = static_cast<int>(fresh.size());
    }
  }
  for (const Rx& x : list) {
    if (!x.usable) continue;
    w.IRXUN(++g.NRXIN) = x.r;
    for (int k = 1; k <= nslot; ++k) {
      const int s = rx(k, x.r);
      if (is_exchanger(s) && w.ISPUN(s) == 0) {
        fresh.push_back(s);
        w.ISPUN(s) = static_cast<int>(fresh.size());
      }
    }
  }

  const int new_n = static_cast<int>(fresh.size());
  if (new_n < old_n && g.NSPFIX == 0 && old_n > 0) {
    std::vector<int> keep;
    for (int s : old_list)
      if (w.ISPUN(s) == 0) keep.push_back(s);
    g.ISPFIX.reset();
    g.XSPFIX.reset();
    g.ISPFIX.allocate(static_cast<int>(std::max<std::size_t>(keep.size(), 1)));
    g.XSPFIX.allocate(static_cast<int>(std::max<std::size_t>(keep.size(), 1)));
    for (int s : keep) {
      ++g.NSPFIX;
      g.ISPFIX(g.NSPFIX) = s;
      g.XSPFIX(g.NSPFIX) = w.XSPEC(s);
    }
  }
  for (int k = 1; k <= std::max(old_n, new_n); ++k) w.IUNSP(k) = k <= new_n ? fresh[k - 1] : 0;
  g.NUNKIN = new_n;

  // Materials the unknowns no longer carry leave the balances.
  int kept = 0;
  for (int e = 1; e <= g.NELEM; ++e) {
    bool used = false;
    for (int s : fresh)
      if (carries(s, w.IELEM(e))) {
        used = true;
        break;
      }
    if (!used) continue;
    ++kept;
    w.IELEM(kept) = w.IELEM(e);
    w.ELTOT(kept) = w.ELTOT(e);
    w.ELNAM(kept) = w.ELNAM(e);
  }
  for (int e = kept + 1; e <= g.NELEM; ++e) {
    w.IELEM(e) = 0;
    w.ELTOT(e) = 0.0;
    w.ELNAM(e) = "";
  }
  g.NELEM = kept;

  // The recorded species' start amounts are taken out of the totals.
  if (g.NSPFIX > 0)
    for (int e = 1; e <= g.NELEM; ++e)
      for (int f = 1; f <= g.NSPFIX; ++f) {
        const int s = g.ISPFIX(f);
        for (int k = 1; k <= 10 && a.NCOMP(k, s) != 0; ++k)
          if (a.NCOMP(k, s) == w.IELEM(e)) w.ELTOT(e) -= g.XSPFIX(f) * a.CROMP(k, s);
      }
}

}  // namespace elec
