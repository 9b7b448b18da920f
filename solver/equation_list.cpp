// The list of active equations and unknowns of the reduced Newton system (ALGLIS), the
// linear-dependence check of the material balances (CHKEQN), the printable equation names
// (NAMEALG) and the removal of the last balance when equations outnumber unknowns (REDEQN).
//
// Storage used (module data): the slot list CSOL5C.NALG, NELIM (CSPEV), the maps NALREV and
// NUNREV (CSOL64), NAREMV (CENGIN), the equation names CSOL5C.A13 with their count NALGNM, the
// balance material codes MBCODE (CSOL66), the merge groups MRGLST (CSOL5I), the reaction tables
// NEQSPA/NEQSPB (CSOL96) and KRSPEC/CREACT with NLEFT, the ratio-balance lists TRMPTR, TRMIDX
// and TRMCFA (CSOL106).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/array.hpp"
#include "base/fstring.hpp"
#include "data/records.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/dense_solvers.hpp"
#include "numerics/matrix_store.hpp"
#include "services/names.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"

namespace elec {

namespace {

using modelfile::control_item;

template <class A>
int at(const A& a, int i) {
  return a.allocated() && i >= 1 && i <= a.size() ? a(i) : 0;
}

int slot_count() {
  return data::CSOL2A.NK + data::CENGIN.NQBAL + data::CENGIN.NRGDEP + data::CSETUP.NTWOL +
         data::CSOL2A.NKINADD + 9;
}

// Rows of the layout: the slots less the four that never carry a row of their own, plus the
// electroneutrality, second-liquid sum and vapour sum rows that the model has.
int row_count(bool neutral) {
  const auto& a = data::CSOL2A;
  return a.NK + data::CENGIN.NQBAL + data::CENGIN.NRGDEP + data::CSETUP.NTWOL + a.NKINADD + 5 +
         (neutral ? 1 : 0) + (data::CSETUP.NTWOL > 0 ? 1 : 0) + (a.NP > 0 ? 1 : 0);
}

int extra_rows() { return std::max(0, control_item(21)); }

// The 12-character label of slot s (see NAMEALG).
std::string slot_label(int s) {
  const auto& a = data::CSOL2A;
  const int nk = a.NK, nq = data::CENGIN.NQBAL, nr = data::CENGIN.NRGDEP, nt = data::CSETUP.NTWOL;
  const int ntot = slot_count();
  if (s == 1) return "Neutral";
  if (s >= 2 && s <= nk + 1) return (s <= a.NP + 1 ? "VLE K" : "Chem K") + std::to_string(s - 1);
  if (s >= nk + 2 && s <= nk + 1 + nq) {
    const int b = s - nk - 1;
    std::string label = "Mat bal " + std::to_string(at(data::CSOL66.MBCODE, b));
    if (b == 1 && control_item(77) == 1) label = "Oval bal";
    if (b == nq && control_item(28) >= 1) label = "Redox bal";
    return label;
  }
  const int k = s - nk - nq;
  switch (k) {
    case 2: return "Ion str";
    case 3: return "Fenth";
    case 4: return "Enthalpy";
    case 5: return "Volume";
    case 6: return "Sum Y";
    case 7: return "pH";
    case 8: return "Sum 2nd X";
    default: break;
  }
  if (s == ntot) return "sum aq X";
  if (k > 8 && k <= 8 + nr) return "Reg Ec";
  if (k > 8 + nr && k <= 8 + nr + nt) return "2nd liq K";
  return "kinetic";
}

bool is_named(int v, std::string_view name) {
  return v >= 1 && v <= data::CSOL3L.N(1) && base::eq_padded(data::CSOL3B.NAMEV(v).view(), name);
}

// Work flags of ALGLIS, kept between calls so that a call allocates nothing once they have their
// size: per ALG number 1 = removed, per unknown 1 = removed. Only ALGLIS (and the dependence
// check it hands the equation flags to) writes them; each call notes the highest entry it may
// have set, and the next call clears the flags up to there only (the entries past it still hold
// the zeros of their creation or of an earlier clear).
base::Array<int, 1>& removed_equations() {
  static base::Array<int, 1> a;
  return a;
}
std::vector<int>& removed_unknowns() {
  static std::vector<int> u;
  return u;
}
int removed_equations_reach = 0, removed_unknowns_reach = 0;

}  // namespace

void NAMEALG() {
  auto& c = data::CSOL5C;
  if (c.NALGNM >= 1) return;
  const int ntot = slot_count();
  int named = 0;
  for (int s = 1; s <= ntot; ++s) {
    const int a = solver::slot_alg(s);
    if (a <= 0 || a > c.A13.size()) continue;
    c.A13(a) = slot_label(s);
    ++named;
  }
  c.NALGNM = named;
}

void CHKEQN(int NUREMV, int& NAREMV, base::ArrayRef<int, 1> NALGRM) {
  const auto& a = data::CSOL2A;
  const int nk = a.NK, nq = data::CENGIN.NQBAL, nu = a.NU;
  const int neut = control_item(77);
  auto flagged = [&](int alg) { return alg >= 1 && alg <= NALGRM.size() && NALGRM(alg) != 0; };

  // 1. The species in the system and their columns.
  std::vector<int> species, column_of(static_cast<std::size_t>(nu) + 1, 0);
  for (int j = 1; j <= nu; ++j)
    if (at(data::CSOL5H.IELIM, j) == 1) {
      species.push_back(j);
      column_of[static_cast<std::size_t>(j)] = static_cast<int>(species.size());
    }
  const int ns = static_cast<int>(species.size());

  // 2. The balances: the model's own and MBCH after them.
  auto& code = data::CSOL66.MBCODE;
  const int nb = std::max(0, control_item(31)) + 1;
  if (code.allocated() && nb <= code.size()) code(nb) = a.MBCH;
  auto balance_code = [&](int b) { return b == nb ? a.MBCH : at(code, b); };

  // 3. Reactions present whose K value is a reaction name.
  const auto& ta = data::CSOL96.NEQSPA;
  std::vector<int> reactions;
  for (int k = 1; k <= nk; ++k) {
    const int alg = solver::slot_alg(k + 1);
    if (alg <= 0 || flagged(alg) || k > ta.extent(2)) continue;
    for (int t = 1; t <= ta.extent(1); ++t) {
      if (ta(t, k) != 10) continue;
      const int kv = at(data::CSOL5P.NKVLOC, k);
      if (kv >= 1 && kv <= data::CSOL3L.N(1) && LOOKUPAKNAME(data::CSOL3B.NAMEV(kv).view()) > 0)
        reactions.push_back(k);
    }
  }
  const int nr = static_cast<int>(reactions.size());

  // 4. Groups of balances whose materials merge; the first member leads its group.
  std::vector<std::vector<int>> groups(1);
  const auto& merge = data::CSOL5I.MRGLST;
  for (int i = 1; merge.allocated() && i <= merge.size() && merge(i) != 0; ++i) {
    if (merge(i) < 0) {
      if (groups.size() < 50) groups.emplace_back();
      continue;
    }
    for (int b = 1; b <= nb; ++b)
      if (balance_code(b) == merge(i)) {
        if (groups.back().size() < 20) groups.back().push_back(b);
        break;
      }
  }
  if (groups.size() == 1) groups.clear();
  for (auto& g : groups) {
    const bool drop = std::any_of(g.begin(), g.end(), [&](int b) {
      return balance_code(b) == a.MBCH || (neut == 1 && balance_code(b) == a.MBCO);
    });
    if ((neut == 0 || neut == 1) && drop) g.clear();
  }
  auto leader = [&](int b) {
    for (const auto& g : groups)
      if (std::find(g.begin(), g.end(), b) != g.end()) return g.front();
    return b;
  };
  auto balance_of = [&](int material) {
    int found = 0;
    for (int b = 1; b <= nb; ++b)
      if (balance_code(b) == material) found = b;
    return found > 0 ? leader(found) : 0;
  };

  // 5. The matrix: reaction rows, then species rows; species, balance, overall and charge
  // columns.
  const int nrow = nr + ns, ncol = ns + nb + 2;
  if (nrow < 1) return;
  base::Array<double, 2> m;
  m.allocate(nrow, ncol);
  m.fill(0.0);
  const auto& ncomp = data::CSOL2A.NCOMP;
  const auto& cromp = data::CSOL2A.CROMP;
  auto materials = [&](int s, auto&& f) {
    for (int l = 1; l <= 10 && l <= ncomp.extent(1); ++l) {
      if (ncomp(l, s) < 1) break;
      f(ncomp(l, s), cromp(l, s));
    }
  };
  for (int j = 1; j <= ns; ++j) {
    const int s = species[static_cast<std::size_t>(j - 1)];
    const int r = nr + j;
    m(r, j) = -1.0;
    materials(s, [&](int material, double coef) {
      const int b = balance_of(material);
      if (b > 0) m(r, ns + b) -= coef;
      if (neut == 1) m(r, ns + nb + 1) += coef;
    });
    if (neut < 2) m(r, ns + nb + 2) = at(data::CSOL2F.ZERM, s);
  }
  const auto& sp = data::CSOL2C.KRSPEC;
  const auto& cf = data::CSOL2C.CREACT;
  for (int i = 1; i <= nr; ++i) {
    const int k = reactions[static_cast<std::size_t>(i - 1)];
    for (int t = 1; t <= sp.extent(1); ++t) {
      const int s = sp(t, k);
      if (s == 0) break;
      if (s < 1 || s > nu || column_of[static_cast<std::size_t>(s)] == 0) continue;
      m(i, column_of[static_cast<std::size_t>(s)]) = t <= at(data::CSOL2F.NLEFT, k) ? -cf(t, k) : cf(t, k);
    }
    for (int j = 1; j <= ns; ++j) {
      const double e = m(i, j);
      if (e == 0.0) continue;
      materials(species[static_cast<std::size_t>(j - 1)], [&](int material, double coef) {
        const int b = balance_of(material);
        if (b > 0) m(i, ns + b) += e * coef;
      });
    }
  }

  // 6. Column order: species (H2AQ, O2AQ last), then the balances that stand for themselves,
  // then the overall and charge columns. A column left out of the order is never pivoted and
  // so always reads as dependent: the hydrogen balance (electroneutrality stands for it) and,
  // under the overall balance, the oxygen balance (the overall column stands for it). Without
  // the overall balance the oxygen balance is a model balance like any other and is tested;
  // leaving it out there would drop it whenever the check runs, one equation short of square.
  std::vector<int> order;
  int h2 = 0, o2 = 0;
  for (int j = 1; j <= ns; ++j) {
    const auto name = data::CSOL2J.VNAME(species[static_cast<std::size_t>(j - 1)]).view();
    if (base::eq_padded(name, "H2AQ")) h2 = j;
    else if (base::eq_padded(name, "O2AQ")) o2 = j;
    else order.push_back(j);
  }
  if (h2 > 0) order.push_back(h2);
  if (o2 > 0) order.push_back(o2);
  for (int b = 1; b <= nb; ++b) {
    const int mat = balance_code(b);
    bool grouped = false;
    for (const auto& g : groups)
      if (std::find(g.begin(), g.end(), b) != g.end()) grouped = true;
    const bool leads = grouped && leader(b) == b;
    bool in_list = false;
    for (int i = 1; merge.allocated() && i <= merge.size() && merge(i) != 0; ++i)
      if (merge(i) == mat) in_list = true;
    if (!leads && (mat == a.MBCH || (neut == 1 && mat == a.MBCO) || in_list)) continue;
    order.push_back(ns + b);
  }
  order.push_back(ns + nb + 1);
  order.push_back(ns + nb + 2);

  // 7. Two elimination passes: the reaction rows with every column, then all rows with the
  // species columns left out. A column never pivoted depends on the others.
  base::Array<int, 1> ord, used, piv;
  ord.allocate(ncol);
  used.allocate(nrow);
  piv.allocate(ncol);
  ord.fill(0);
  used.fill(0);
  piv.fill(0);
  for (std::size_t i = 0; i < order.size(); ++i) ord(static_cast<int>(i) + 1) = order[i];
  if (nr > 0) SIMEQ6(nrow, 0, ord.ref(), nr, ncol, ncol, used.ref(), piv.ref(), m.ref());
  for (int i = 1; i <= ncol; ++i)
    if (ord(i) >= 1 && ord(i) <= ns) ord(i) = 0;
  SIMEQ6(nrow, 0, ord.ref(), nrow, ncol, ncol, used.ref(), piv.ref(), m.ref());
  auto dependent = [&](int col) { return piv(col) == 0; };

  // 8. Electroneutrality.
  const int a1 = solver::slot_alg(1);
  if (dependent(ns + nb + 2) && a1 > 0 && a1 <= NALGRM.size() && NALGRM(a1) == 0) {
    NALGRM(a1) = 1;
    ++NAREMV;
  }
  // 9. Balances, when unknowns were removed beyond the equations.
  if (NUREMV > NAREMV) {
    for (int b = neut == 1 ? 2 : 1; b <= nq && b <= nb; ++b) {
      const int alg = solver::slot_alg(nk + 1 + b);
      if (alg < 1 || alg > NALGRM.size()) continue;
      if (dependent(ns + b) && NALGRM(alg) == 0) {
        NALGRM(alg) = 1;
        ++NAREMV;
      } else if (!dependent(ns + b) && NALGRM(alg) != 0) {
        NALGRM(alg) = 0;
        --NAREMV;
      }
    }
  }
}

void ALGLIS(int IPRINT) {
  const auto& a = data::CSOL2A;
  auto& en = data::CENGIN;
  const int nk = a.NK, nq = en.NQBAL, nt = data::CSETUP.NTWOL;
  const int ntot = slot_count();
  const int neut = control_item(77), redox = control_item(28);
  const int nslot = data::PROBQO.MAXUNK;

  // 1. Removal flags.
  auto& removed = removed_equations();
  auto& gone = removed_unknowns();
  if (!removed.allocated() || removed.size() < nslot) {
    if (removed.allocated()) removed.deallocate();
    removed.allocate(nslot);
    removed.fill(0);
  } else {
    std::fill_n(removed.data(), std::min<int>(removed_equations_reach, static_cast<int>(removed.size())), 0);
  }
  if (gone.size() != static_cast<std::size_t>(nslot) + 1) {
    gone.assign(static_cast<std::size_t>(nslot) + 1, 0);
  } else {
    std::fill_n(gone.begin(), std::min<int>(removed_unknowns_reach, nslot) + 1, 0);
  }
  int& naremv = en.NAREMV;
  naremv = 0;
  int nuremv = 0;
  int& eq_reach = removed_equations_reach;
  int& unknown_reach = removed_unknowns_reach;
  eq_reach = 0;
  unknown_reach = 0;
  auto mark_eq = [&](int alg, int flag) {
    removed(alg) = flag;
    eq_reach = std::max(eq_reach, alg);
  };
  auto mark_unknown = [&](int u) {
    gone[static_cast<std::size_t>(u)] = 1;
    unknown_reach = std::max(unknown_reach, u);
  };
  auto eq_flagged = [&](int alg) { return alg >= 1 && alg <= nslot && removed(alg) != 0; };
  auto flag_eq = [&](int alg) {
    if (alg < 1 || alg > nslot || removed(alg) != 0) return;
    mark_eq(alg, 1);
    ++naremv;
  };
  auto unknown_of = [&](int v) { return v >= 1 && v <= data::CSOL3L.N(1) ? at(data::CSOL5C.NUNK, v) : 0; };
  auto flag_unknown = [&](int u, bool count_again) {
    if (u < 1 || u > nslot) return;
    if (gone[static_cast<std::size_t>(u)] != 0 && !count_again) return;
    mark_unknown(u);
    ++nuremv;
  };

  // 2. Rows of the layout.
  const int nrows = row_count(neut == 0 || neut == 1);

  // 3. Equations taken out before the Newton steps.
  const auto& nelim = data::CSPEV.NELIM;
  for (int s = 1; s <= ntot; ++s) {
    const int alg = solver::slot_alg(s);
    if (alg < 1 || alg > nslot) continue;
    mark_eq(alg, at(nelim, alg));
    if (at(nelim, alg) == 1) ++naremv;
  }
  // 4. Without its equation the pH has no unknown either.
  if (eq_flagged(solver::slot_alg(nk + nq + 7))) {
    const int u = unknown_of(data::CSETUP.NPHPT);
    if (u >= 1 && u <= nslot) {
      mark_unknown(u);
      nuremv = 1;
    }
  }
  // 5. Species out of the system (an unknown flagged twice counts twice).
  for (int j = 1; j <= a.NU; ++j) {
    if (at(data::CSOL5H.IELIM, j) != 0) continue;
    flag_unknown(unknown_of(at(data::CSOL5D.NALOC, j)), true);
    const int b = at(data::CSOL5D.NBLOC, j);
    if (at(data::CSOL5N.IELIM2, j) == 0 && b > 0) flag_unknown(unknown_of(b), true);
  }
  // 6. Pairings in force, reactions beyond the active ones, second-liquid equations without a
  // species.
  const int two_first = nk + nq + en.NRGDEP + 9;
  // The mixed-solvent model's electroneutrality slot of the second liquid names no species.
  const bool mixed_exempt = second_liquid_equilibria() < nt;
  for (int w = 1; w <= ntot; ++w) {
    const int alg = solver::slot_alg(w);
    if (alg < 1 || alg > nslot) continue;
    for (const solver::Pairing p : {solver::species_pairing(alg), solver::vapour_pairing(alg),
                                    solver::second_liquid_pairing(alg)}) {
      if (p.flag <= 0) continue;
      flag_eq(alg);
      flag_unknown(p.unknown, false);
    }
    if (w > 1 && w <= nk + 1 && w - 1 > a.NKA) flag_eq(alg);
    if (nt > 0 && w >= two_first && w < two_first + nt) {
      const int m = w - two_first + 1;
      // The distribution reactions follow the model's NK reactions in the reaction term table
      // (the reaction species list of the model file holds the NK reactions only).
      const auto& sp = data::CSOL96.NEQSPB;
      const int k = nk + m;
      const int first = sp.allocated() && k <= sp.extent(2) ? sp(1, k) : 0;
      if (first <= 0 && !(mixed_exempt && m == nt)) flag_eq(alg);
    }
  }
  // 8. Enthalpy equations out of the solve: both special rows and both unknowns leave.
  if (en.IENOFF > 0) {
    int u = 0, ue = 0, uf = 0;
    for (int v = 1; v <= data::CSOL3L.N(1); ++v) {
      if (data::CSOL3L.KV(5, v) != 1) continue;
      ++u;
      if (is_named(v, "ENTHALPY")) ue = u;
      if (is_named(v, "FENTHY")) uf = u;
    }
    if (ue > 0 && uf > 0) {
      for (const int s : {nk + nq + 3, nk + nq + 4}) {
        const int alg = solver::slot_alg(s);
        if (alg >= 1 && alg <= nslot) mark_eq(alg, 1);
      }
      naremv += 2;
      for (const int x : {ue, uf})
        if (x <= nslot) mark_unknown(x);
      nuremv += 2;
    }
  }
  // 9. The ratio balances follow the model's own balances, each a list of species (coefficient
  // at least 0) and input species (below 0). When unknowns were removed beyond the equations and
  // no species of positive coefficient in those lists takes part, the last balance has nothing
  // left to hold and goes.
  if (const int k = std::max(0, control_item(43)); nuremv > naremv && k > 0) {
    const int last_alg = solver::slot_alg(nk + 1 + nq);
    auto& t = data::CSOL106;
    if (last_alg >= 1 && !eq_flagged(last_alg) && t.TRMPTR.allocated() && k + 1 <= t.TRMPTR.size()) {
      int last = t.TRMPTR(k + 1) - 1;
      // In the dense form the entries must lie in the stored vectors.
      if (t.HTRMIDX < 0) last = std::min<int>(last, t.TRMIDX.allocated() ? static_cast<int>(t.TRMIDX.size()) : 0);
      if (t.HTRMCFA < 0) last = std::min<int>(last, t.TRMCFA.allocated() ? static_cast<int>(t.TRMCFA.size()) : 0);
      bool held = false;
      for (int m = 1; m <= last && !held; ++m)
        held = F_RMATRIXGETVALUE_1(t.HTRMCFA, t.TRMCFA, m) > 0.0 &&
               at(data::CSOL5H.IELIM, F_IMATRIXGETVALUE_1(t.HTRMIDX, t.TRMIDX, m)) == 1;
      if (!held) flag_eq(last_alg);
    }
  }
  // 10. One unknown too many: a preferred balance (those the model reader found water in) or
  // electroneutrality goes.
  if (neut < 1 && redox < 1 && nuremv - naremv == 1) {
    int chosen = 0;
    for (const int idx : {data::CSOLRD.MATROW1, data::CSOLRD.MATROW2}) {
      if (chosen != 0 || idx < 1 || idx > nq) continue;
      const int alg = solver::slot_alg(nk + 1 + idx);
      if (alg >= 1 && !eq_flagged(alg)) chosen = alg;
    }
    if (chosen == 0) {
      const int alg = solver::slot_alg(1);
      if (alg >= 1 && !eq_flagged(alg)) chosen = alg;
    }
    flag_eq(chosen);
  }
  // 11. Surplus exchange reactions do not count as a mismatch.
  int effective = naremv;
  if (en.NXSPEC > 0 && en.NXREAC > en.NXCORR) effective -= en.NXREAC - en.NXCORR;
  // 12. The dependence check.
  if (effective != nuremv) {
    CHKEQN(nuremv, naremv, removed.ref());
    eq_reach = static_cast<int>(removed.size());  // the check may flag any equation
  }
  // 13, 14. Count messages and the status.
  const bool print = IPRINT > 0 && data::CSERVS.IPROUE != 0;
  char buf[128];
  if (print && effective != nuremv) {
    solver::log_line("");
    std::snprintf(buf, sizeof buf, "  ERROR IN ALGLIS, NAREMV=%4d  NUREMV=%4d", effective, nuremv);
    solver::log_line(buf);
  }
  if (nuremv < effective) {
    if (print) {
      solver::log_line("");
      std::snprintf(buf, sizeof buf, "  NUMBER OF EQUATIONS REMOVED (NAREMV=%4d) IS MORE  ", effective);
      solver::log_line(buf);
      std::snprintf(buf, sizeof buf, "  THAN THE NUMBER OF UNKNOWNS REMOVED (NUREMV=%4d)", nuremv);
      solver::log_line(buf);
    }
    en.NERR = 1;
  }
  // 15-17. Renumbering: kept equations, kept unknowns (with exchangers no more than the
  // equations), then the extra rows.
  auto& alrev = data::CSOL64.NALREV;
  auto& unrev = data::CSOL64.NUNREV;
  const int extra = extra_rows();
  int kept = 0;
  for (int g = 1; g <= nrows && g <= alrev.size(); ++g) alrev(g) = eq_flagged(g) ? 0 : ++kept;
  int given = 0;
  for (int u = 1; u <= nrows + extra && u <= unrev.size(); ++u) {
    const bool out = u <= nslot && gone[static_cast<std::size_t>(u)] != 0;
    unrev(u) = !out && (en.NXSPEC <= 0 || given < kept) ? ++given : 0;
  }
  for (int g = nrows + 1; g <= nrows + extra && g <= alrev.size(); ++g) alrev(g) = ++kept;
  // 18.
  NAMEALG();
  // 19. Trace.
  if (data::CSERVS.ITRACE >= 5) {
    std::snprintf(buf, sizeof buf, "  ALGLIS:  NAREMV =%4d  NTOT=%4d", naremv, nrows + extra);
    solver::log_line(buf);
    solver::log_line("         I NALREV(I) NALGRM  NALG(I) ALG TYPE     NUNREV(I)");
    std::vector<int> unknown_vars;
    for (int v = 1; v <= data::CSOL3L.N(1) && static_cast<int>(unknown_vars.size()) < ntot; ++v)
      if (data::CSOL3L.KV(5, v) == 1) unknown_vars.push_back(v);
    int k = 0;
    for (int s = 1; s <= ntot; ++s) {
      const int alg = solver::slot_alg(s);
      if (alg <= 0) continue;
      ++k;
      const int v = k <= static_cast<int>(unknown_vars.size()) ? unknown_vars[static_cast<std::size_t>(k - 1)] : 0;
      const std::string label = (slot_label(s) + std::string(12, ' ')).substr(0, 12);
      const std::string name = v > 0 ? std::string(data::CSOL3B.NAMEV(v).view()) : std::string();
      std::snprintf(buf, sizeof buf, "%10d%10d%6d%10d %s%10d %s", s, solver::alg_row(alg),
                    alg <= nslot ? removed(alg) : 0, alg, label.c_str(), solver::unknown_column(k), name.c_str());
      solver::log_line(buf);
    }
  }
}

void REDEQN() {
  const auto& en = data::CENGIN;
  if (en.IREDEQ == 0) return;
  const int nk = data::CSOL2A.NK, nq = en.NQBAL;
  // A redox-marked reaction that stays in the system keeps every balance.
  const auto& redox = data::CSOL92.IRDXFL;
  for (int k = 1; k <= nk; ++k) {
    const int alg = solver::slot_alg(k + 1);
    if (at(redox, k) == 1 && alg > 0 && at(data::CSPEV.NELIM, alg) == 0) return;
  }
  ALGLIS(0);
  const int nrows = row_count(control_item(77) <= 1);
  int equations = 0, unknowns = 0;
  for (int g = 1; g <= nrows; ++g) equations += solver::alg_row(g) > 0 ? 1 : 0;
  for (int u = 1; u <= nrows + extra_rows(); ++u) unknowns += solver::unknown_column(u) > 0 ? 1 : 0;
  if (unknowns < equations) {
    const int alg = solver::slot_alg(nk + nq + 1);
    auto& nelim = data::CSPEV.NELIM;
    if (alg >= 1 && alg <= nelim.size()) nelim(alg) = 1;
  }
}

}  // namespace elec
