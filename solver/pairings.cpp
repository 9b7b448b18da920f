// Pairings of the unknowns that exist only while a phase or a solid is present with the
// equation that holds only then: the three pairing lists (SPPPT) and their row data (SPBND for
// the solids, SVBND for the vapour, SSBND for the second liquid).
//
// Storage used (module data):
//   per named variable: CSOL3G.NEPTS (solid pairing), NVEPTS (vapour), CSOL36.NSEPTS (second
//     liquid): the number of the paired equation, 0 when none; CSOL3K.A3 the solid mark
//   per row (the ALG number of the paired equation):
//     solids        CSOL3G.A6 marker, A5 paired unknown, CSOL3J.A3 value position (shared by
//                   the three kinds), NPEIG in force, NPSIG unknown in force, NPWOW not in force
//     vapour        CSOL3G.NVEIG marker, NVSIG paired unknown, NVWOW solid mark
//     second liquid CSOL36.NSEIG marker, NSSIG paired unknown, NSWOW solid mark
//   CSOL3J.AVLOW/AVUPP the bounds of the unknowns; CSETUP.ISETU the layout stage
//   CSOL127.MLTRX2 (2,k) = 2.0 marks a reaction of the multicomponent model whose vapour species
//     are paired with it
#include <algorithm>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "numerics/kept_storage.hpp"
#include "services/names_generation.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"

namespace elec {

namespace {

using solver::int_at;
using solver::set_at;

// Equation number of the slot's ALG equation, 0 when the slot is absent.
int slot_equation(int slot) {
  const int alg = int_at(data::CSOL5C.NALG, slot);
  return alg > 0 ? int_at(data::CSOL97.NEQALG, alg) : 0;
}

// ALG number of equation e: e less the equations before it that are not algebraic.
int alg_of_equation(int e) {
  const auto& l = data::CSOL3L;
  int row = e;
  for (int k = 1; k < e; ++k)
    if (l.KE(1, k) != 1) --row;
  return row;
}

struct Paired {
  int v, i, row;
};

// Calls f(v, i, row) for every variable v with a pairing in `list`, i its unknown number and
// row the ALG number of its equation, after releasing the bounds of unknown i. A paired
// variable that is not an unknown is passed over.
template <typename F>
void for_pairings(const base::Array<int, 1>& list, F&& f) {
  const auto& l = data::CSOL3L;
  auto& j = data::CSOL3J;
  int i = 0;
  for (int v = 1; v <= l.N(1); ++v) {
    const bool unknown = l.KV(5, v) == 1;
    if (unknown) ++i;
    const int e = int_at(list, v);
    if (e == 0 || !unknown) continue;
    j.AVLOW(i) = -1.0e35;
    j.AVUPP(i) = 1.0e35;
    f(Paired{v, i, alg_of_equation(e)});
  }
}

void phase_rows(const base::Array<int, 1>& list, base::Array<int, 1>& marker, base::Array<int, 1>& unknown,
                base::Array<int, 1>& solid) {
  for_pairings(list, [&](const Paired& p) {
    set_at(unknown, p.row, p.i);
    set_at(marker, p.row, 1);
    set_at(data::CSOL3J.LSLDAV, p.row, data::CSOL3L.KV(8, p.v));
    set_at(solid, p.row, int_at(data::CSOL3K.A3, p.v));
  });
}

}  // namespace

void SPPPT() {
  const auto& l = data::CSOL3L;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& st = data::CSETUP;
  auto& en = data::CENGIN;
  auto& g = data::CSOL3G;
  auto& s36 = data::CSOL36;
  auto& ictrl = data::CSOL3N.ICTRL;
  for (int v = 1; v <= l.N(1); ++v) {
    set_at(g.NEPTS, v, 0);
    set_at(g.NVEPTS, v, 0);
    set_at(s36.NSEPTS, v, 0);
  }
  const int base_slot = a.NK + en.NQBAL;
  if (st.NVPTR > 0) set_at(g.NVEPTS, st.NVPTR, slot_equation(base_slot + 6));
  if (st.NTOPT > 0) set_at(s36.NSEPTS, st.NTOPT, slot_equation(base_slot + 8));
  const int type = data::CSOL127.MSEFRAME;
  if (a.NKA <= 0) {
    ictrl(77) = 0;
  } else {
    bool species = false;
    for (int k = 1; k <= a.NKA; ++k) {
      const int s = int_at(data::CSOL5P.NKLOC, k);
      if (s < 1 || s > a.NU) continue;
      const int v = int_at(data::CSOL5D.NALOC, s);
      if (e.ILT(s) > 0 || e.IDOT(s) > 0 || e.IPPT(s) > 0) {
        set_at(g.NEPTS, v, slot_equation(k + 1));
        species = true;
      } else if (e.IVAP(s) > 0 && type != 3) {
        ictrl(78) = 1;
        set_at(g.NVEPTS, v, slot_equation(k + 1));
      }
    }
    ictrl(77) = species ? 1 : 0;
  }
  // The multicomponent activity model writes a vapour species through its dissolved counterpart:
  // a reaction marked 2.0 in its per-reaction table pairs each of its vapour species.
  if (type == 3 && data::CSOL127.MLTRX2.allocated()) {
    const auto& mark = data::CSOL127.MLTRX2;
    const auto& sp = data::CSOL96.NEQSPB;
    for (int k = 1; k <= std::min<int>(a.NK, mark.extent(2)); ++k) {
      if (mark(2, k) != 2.0 || k > sp.extent(2)) continue;
      for (int n = 1; n <= sp.extent(1); ++n) {
        const int s = sp(n, k);
        if (s < 1 || s > a.NU || e.IVAP(s) <= 0) continue;
        ictrl(78) = 1;
        set_at(g.NVEPTS, int_at(data::CSOL5D.NALOC, s), slot_equation(k + 1));
      }
    }
  }
  const int ntwol = st.NTWOL;
  if (ntwol <= 0) return;
  ictrl(78) = 1;
  const auto& sp = data::CSOL96.NEQSPB;
  const auto entry = [&](int n, int k) {
    const int r = a.NK + k;
    return sp.allocated() && n <= sp.extent(1) && r >= 1 && r <= sp.extent(2) ? sp(n, r) : 0;
  };
  const int first_dist = base_slot + en.NRGDEP + 8;
  const int nx = en.NXLIQ;
  bool by_entry1 = false;
  for (int i = 1; i <= nx; ++i) {
    const int c = int_at(data::CSOL5B.NXVNPT, i);
    const int v = int_at(data::CSOL5C.NIRUP, int_at(data::CSOL5B.NXLIPT, i));
    int slot = 0;
    if (type != 1) {
      for (int k = 1; k <= ntwol && slot == 0; ++k)
        if (entry(1, k) == c) slot = first_dist + k;
    } else {
      for (int k = 1; k <= ntwol && slot == 0; ++k)
        if (entry(2, k) == c) slot = first_dist + k;
      if (slot == 0) {
        for (int k = 1; k <= ntwol && slot == 0; ++k)
          if (entry(1, k) == c) {
            slot = first_dist + nx;
            by_entry1 = true;
          }
      }
    }
    if (slot > 0) set_at(s36.NSEPTS, v, slot_equation(slot));
  }
  if (type == 1 && !by_entry1) {
    for (int i = 1; i <= nx; ++i) {
      const int v = int_at(data::CSOL5C.NIRUP, int_at(data::CSOL5B.NXLIPT, i));
      if (v >= 1 && int_at(s36.NSEPTS, v) == 0) {
        set_at(s36.NSEPTS, v, slot_equation(first_dist + nx));
        break;
      }
    }
  }
}

void SPBND() {
  auto& g = data::CSOL3G;
  const int rows = data::PROBQO.MAXUNK;
  for (auto* a : {&g.NPEIG, &g.NPSIG, &g.NPWOW})
    if (a->allocated() && rows >= 1) std::fill_n(a->data(), std::min<base::idx>(rows, a->size()), 0);
  pairing_bounds_on_clear_rows();
}

void pairing_bounds_on_clear_rows() {
  auto& g = data::CSOL3G;
  auto& l = data::CSOL3L;
  const int stage = data::CSETUP.ISETU;
  for_pairings(g.NEPTS, [&](const Paired& p) {
    const int pos = l.KV(8, p.v);
    set_at(data::CSOL3J.LSLDAV, p.row, pos);
    set_at(g.A5, p.row, p.i);
    set_at(g.A6, p.row, 1);
    const bool positive = pos > 0 && l.AV(pos) > 0.0;
    if ((stage == 1 && positive) || int_at(data::CSOL3K.A3, p.v) != 0) {
      set_at(g.NPEIG, p.row, 0);
      set_at(g.NPSIG, p.row, 0);
      set_at(g.NPWOW, p.row, 1);
    } else {
      set_at(g.NPEIG, p.row, 1);
      set_at(g.NPSIG, p.row, p.i);
      if (pos > 0) l.AV(pos) = 0.0;
    }
  });
}

void SVBND() {
  auto& g = data::CSOL3G;
  phase_rows(g.NVEPTS, g.NVEIG, g.NVSIG, g.NVWOW);
}

void release_vapour_pairings() {
  auto& g = data::CSOL3G;
  if (!g.NVEIG.allocated()) return;
  const auto& l = data::CSOL3L;
  const auto& a = data::CSOL2A;
  // The rows kept: those of the vapour log-fractions (kind 15) of species left out of the solve.
  std::vector<std::pair<int, int>> held;
  for (int s = 2; s <= a.NP + 1 && s <= a.NU; ++s) {
    if (int_at(data::CSOL5H.IELIM, s) != 0) continue;
    const int v = int_at(data::CSOL5D.NALOC, s);
    if (v < 1 || v > l.N(1) || solver::var_kind(v) != 15) continue;
    const int e = int_at(data::CSOL3G.NVEPTS, v);
    if (e < 1) continue;
    const int row = alg_of_equation(e);
    if (row >= 1 && row <= g.NVEIG.size() && g.NVEIG(row) != 0) held.emplace_back(row, g.NVEIG(row));
  }
  kept::clear_used(g.NVEIG, l.N(2), names_generation());
  for (const auto& [row, mark] : held) g.NVEIG(row) = mark;
}

void SSBND() {
  auto& s = data::CSOL36;
  phase_rows(s.NSEPTS, s.NSEIG, s.NSSIG, s.NSWOW);
}

}  // namespace elec
