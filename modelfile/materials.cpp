// Materials, kinetics balances and merged material codes.
#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "modelfile/derived.hpp"

namespace elec {

namespace {
// Position of the code in MATLST(1..n), 0 when absent.
int find_material(int code, int n) {
  const auto& l = data::CSOL5H.MATLST;
  for (int t = 1; t <= n; ++t)
    if (l(t) == code) return t;
  return 0;
}
}  // namespace

// Builds the material list from the element codes, which keep positions 1..NELTCD, followed by new
// codes from NICOMP in order of first appearance. The list must be complete before the index
// tables below are filled from it.
void MATSET() {
  auto& h = data::CSOL5H;
  const auto& a = data::CSOL2A;
  const auto& eltcod = data::CSOL73.ELTCOD;
  int n = std::max(data::CSOLRD.NELTCD, 0);
  for (int t = 1; t <= n; ++t) h.MATLST(t) = eltcod(t);
  for (int r = 1; r <= a.NI; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const int code = a.NICOMP(c, r);
      if (code == 0) continue;
      int t = find_material(code, n);
      if (t == 0) {
        t = ++n;
        h.MATLST(t) = code;
      }
      h.MATAMT(t, r) = a.CIROMP(c, r);
    }
  }
  data::CSOLRD.NMATL = n;
  auto& l = data::CSOL2L;
  for (int s = 1; s <= a.NU; ++s) {
    for (int c = 1; c <= 10; ++c) {
      const int code = a.NCOMP(c, s);
      if (code <= 0) break;
      // A code that is not in the list leaves its MATSPX entry as it was.
      if (const int t = find_material(code, n); t != 0) l.MATSPX(c, s) = t;
    }
  }
  for (int r = 1; r <= a.NI; ++r) {
    for (int c = 1; c <= 10; ++c) {
      const int code = a.NICOMP(c, r);
      if (code <= 0) break;
      if (const int t = find_material(code, n); t != 0) l.MATINX(c, r) = t;
    }
  }
}

// Sums, for each kinetic reaction, the amount of each material its species carry times their
// coefficients. It reads the positions in MATSPX, so MATSET has to run first.
void KINMB() {
  const int nr = data::CSOLRD.NKINR;
  if (nr <= 0) return;
  auto& f = data::CSOL5F;
  const auto& a = data::CSOL2A;
  const auto& spx = data::CSOL2L.MATSPX;
  f.KINMBM.fill(0.0);
  const long long reactions = std::min<long long>(nr, std::min(f.KINSPC.extent(2), f.KINMBM.extent(2)));
  for (long long r = 1; r <= reactions; ++r) {
    for (long long k = 1; k <= f.KINSPC.extent(1); ++k) {
      const int s = f.KINSPC(k, r);
      if (s <= 0) break;
      if (s > a.NCOMP.extent(2)) continue;  // not a species: nothing to balance
      const double x = f.KINCOF(k, r);
      for (int c = 1; c <= 10 && a.NCOMP(c, s) > 0; ++c) {
        // A material missing from the material list has no row of the balance.
        const int t = spx(c, s);
        if (t < 1 || t > f.KINMBM.extent(1)) continue;
        // Species sharing a material add up: amounts 2 and 1 with coefficients -1 and 2 give -2 +
        // 2 = 0.
        f.KINMBM(t, r) += a.CROMP(c, s) * x;
      }
    }
  }
}

// Merging works on fresh copies, so NCOMP and NICOMP keep the unmerged codes.
void REDMATC() {
  auto& a = data::CSOL2A;
  for (int s = 1; s <= a.NU; ++s)
    for (int c = 1; c <= 10; ++c) a.NCUMP(c, s) = a.NCOMP(c, s);
  for (int r = 1; r <= a.NI; ++r)
    for (int c = 1; c <= 10; ++c) a.NICUMP(c, r) = a.NICOMP(c, r);
  const auto& ml = data::CSOL5I.MRGLST;
  const int n = std::min<long long>(data::CSOL5I.NMRGL, ml.size());
  if (n <= 0) return;
  // MRGLST holds runs of positive codes, each closed by a nonpositive entry. In 5 7 0 9 11 0 0,
  // code 7 becomes 5 and 11 becomes 9, then the second 0 in a row ends the work.
  int p = 1;
  for (;;) {
    int q = p;
    while (q <= n && ml(q) > 0) ++q;
    // A run without a closing entry is not merged, and a run of fewer than two codes ends the
    // whole pass.
    if (q > n) return;
    if (q - p <= 1) return;
    // The first code stands for the run unless MBCH or MBCO is in it; if both are, the later one
    // wins.
    int rep = ml(p);
    for (int m = p; m < q; ++m) {
      if (ml(m) == a.MBCH) rep = a.MBCH;
      if (ml(m) == a.MBCO) rep = a.MBCO;
    }
    auto merge = [&](int& code) {
      for (int m = p; m < q; ++m)
        if (code == ml(m)) {
          code = rep;
          return;
        }
    };
    for (int s = 1; s <= a.NU; ++s)
      for (int c = 1; c <= 10; ++c) merge(a.NCUMP(c, s));
    for (int r = 1; r <= a.NI; ++r)
      for (int c = 1; c <= 10; ++c) merge(a.NICUMP(c, r));
    if (q + 1 > n || ml(q + 1) <= 0) return;
    p = q + 1;
  }
}

}  // namespace elec

namespace modelfile {

// Counts what MATSET would list without writing to the shared tables, so both must select codes by
// the same rules. Element codes 3 and 8 with inflow codes 8 and 12 give 3.
int material_count() {
  const auto& a = data::CSOL2A;
  const auto& eltcod = data::CSOL73.ELTCOD;
  std::vector<int> list;
  const int ne = std::max(data::CSOLRD.NELTCD, 0);
  for (int t = 1; t <= ne; ++t) list.push_back(eltcod(t));
  for (int r = 1; r <= a.NI; ++r)
    for (int c = 1; c <= 10; ++c) {
      const int code = a.NICOMP(c, r);
      if (code != 0 && std::find(list.begin(), list.end(), code) == list.end()) list.push_back(code);
    }
  return static_cast<int>(list.size());
}

}  // namespace modelfile
