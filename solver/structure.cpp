// Structural adjustments of the equation system inside a solve: species brought in by active
// kinetic reactions or by the materials present (LAP7, LAP8), the ion-exchange reactions that
// keep their equations (IONEXEQU), the second-liquid distribution equations re-pointed to ions
// that are present (LLEQNS), and the relative material-balance error of a state (CKMASS).
//
// Storage used (module data):
//   CSOL5H   IELIM (1 = species in the system), MATPRS (per material: available when > 0)
//   CSOL3G   A7, the second per-species marker set together with IELIM on inclusion
//   CSOL3J   A2 = NFIXST (-1: released by an inclusion)
//   CSOL5D   NALOC, NBLOC, NVLOC, NV2LOC; CSOL5C.NWHA; CSOL5B.NINPTR
//   CSOL5F   the kinetic reactions: NSTOIC/CSTOIC (species and coefficients, ended by the first
//            coefficient 0), NSPCON (type switch), NEXTPT (extent variable); CSOLRD.NKINR
//   CSOL96   NEQSPA/NEQSPB/CEQSP, the type codes, species and coefficients of each reaction's
//            entries; CSPEV.A1 = NELIM per ALG number
//   CENGIN   IREFCT, IREFAN (reference ions of the two-liquid equations)
//   CSOL5H   NEQSPE, the species of each equation row (reaction + 1): LLEQNS rewrites the rows
//            of the re-pointed reactions with their type-8 species
#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/kernels.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"

namespace elec {

namespace {

using solver::int_at;
using solver::set_at;

double value(int v) { return solver::variable_value(v); }

double* value_slot(int v) {
  auto& l = data::CSOL3L;
  if (v < 1 || v > l.N(1) || l.KV(8, v) < 1) return nullptr;
  return &l.AV(l.KV(8, v));
}

bool present(int s) { return int_at(data::CSOL5H.IELIM, s) == 1; }

int material_position(int code) {
  int k = 0;
  MATLOC(code, k);
  return k;
}

// The material codes of species s, up to 10, ended by the first code below 1.
std::vector<int> codes_of(int s) {
  std::vector<int> c;
  const auto& a = data::CSOL2A;
  if (s < 1 || s > a.NCOMP.extent(2)) return c;
  for (int k = 1; k <= 10; ++k) {
    const int code = a.NCOMP(k, s);
    if (code < 1) break;
    c.push_back(code);
  }
  return c;
}

// Includes species s and makes every material of its composition available.
void include_with_materials(int s) {
  LAP8(s);
  for (const int code : codes_of(s)) {
    const int k = material_position(code);
    if (k > 0) set_at(data::CSOL5H.MATPRS, k, 1);
  }
}

bool all_materials_available(int s) {
  for (const int code : codes_of(s)) {
    const int k = material_position(code);
    if (k < 1 || int_at(data::CSOL5H.MATPRS, k) <= 0) return false;
  }
  return true;
}

// One pass over the kinetic reactions; true when it included a species (the pass restarts).
bool kinetic_pass_includes() {
  const auto& f = data::CSOL5F;
  const int nkin = std::min<int>(data::CSOLRD.NKINR, f.NSTOIC.allocated() ? static_cast<int>(f.NSTOIC.extent(2)) : 0);
  const int width = f.NSTOIC.allocated() ? static_cast<int>(f.NSTOIC.extent(1)) : 0;
  for (int k = 1; k <= nkin; ++k) {
    const int type = int_at(f.NSPCON, k);
    const int ts = data::CSETUP.NTSPTR, ext = int_at(f.NEXTPT, k);
    const bool active = type == 0 ? (ts > 0 && NDZERO(value(ts), 0.0)) : (ext > 0 && NDZERO(value(ext), 0.0));
    if (!active) continue;
    std::vector<int> consumed, formed;
    int nc = 0, nf = 0;
    for (int n = 1; n <= width; ++n) {
      const double c = f.CSTOIC(n, k);
      if (c == 0.0) break;
      const int s = f.NSTOIC(n, k);
      if (c < 0.0) {
        consumed.push_back(s);
        nc += present(s) ? 1 : 0;
      } else {
        formed.push_back(s);
        nf += present(s) ? 1 : 0;
      }
    }
    const bool all_c = nc == static_cast<int>(consumed.size()), all_f = nf == static_cast<int>(formed.size());
    const std::vector<int>* add = all_c && !all_f ? &formed : (!all_c && all_f ? &consumed : nullptr);
    if (add == nullptr) continue;
    for (const int s : *add)
      if (!present(s)) include_with_materials(s);
    return true;
  }
  return false;
}

}  // namespace

void LAP8(int ISPEC) {
  set_at(data::CSOL5H.IELIM, ISPEC, 1);
  set_at(data::CSOL3G.A7, ISPEC, 1);
  auto& fix = data::CSOL3J.A2;
  const int v = int_at(data::CSOL5D.NALOC, ISPEC);
  if (v > 0) {
    set_at(fix, v, -1);
    if (double* x = value_slot(v); x != nullptr && *x < -65.0) *x = -10.0;
  }
  const int w = int_at(data::CSOL5D.NBLOC, ISPEC);
  // The second-liquid switch is the model's own two-liquid item (MTWO): it says whether the
  // second-liquid variables exist at all. The TWOLIQ case option only steers how the start is
  // built and does not create them, so it cannot stand in for this test.
  if (data::CUNTHM.MTWO > 0 && w > 0) {
    set_at(fix, w, -1);
    if (double* x = value_slot(w); x != nullptr && *x < -65.0) *x = -15.0;
  }
  if (v > 0 && int_at(data::CSOL5C.NWHA, v) == 35)
    if (double* x = value_slot(v); x != nullptr && *x == 0.0) *x = 1.0e-7;
}

void LAP7() {
  if (data::CSOLRD.NKINR <= 0) return;
  for (;;) {
    while (kinetic_pass_includes()) {
    }
    bool included = false;
    for (int j = 2; j <= data::CSOL2A.NU; ++j) {
      if (present(j) || !all_materials_available(j)) continue;
      set_at(data::CSOL3G.A7, j, 1);
      LAP8(j);
      included = true;
    }
    if (!included) return;
  }
}

void IONEXEQU(int& NREM) {
  NREM = 0;
  const auto& a = data::CSOL2A;
  auto& ielim = data::CSOL5H.IELIM;
  const auto& isol = data::CSOL2E.ISOL;
  const auto exchanger = [&](int s) { return s >= 1 && s <= a.NU && isol(s) > 0; };
  bool any = false;
  for (int s = 1; s <= a.NU && !any; ++s) any = exchanger(s);
  if (!any) return;
  const auto& sp = data::CSOL96.NEQSPB;
  const int width = sp.allocated() ? static_cast<int>(sp.extent(1)) : 0;
  const auto entry = [&](int n, int r) { return r >= 1 && r <= sp.extent(2) && n <= width ? sp(n, r) : 0; };
  const auto contains = [&](int s, int code) {
    const auto c = codes_of(s);
    return std::find(c.begin(), c.end(), code) != c.end();
  };
  struct Reaction {
    int r, site = 0;
    bool dropped = false;
    int count = 0;
  };
  std::vector<Reaction> list;
  for (int r = 1; r <= a.NK; ++r)
    if (exchanger(entry(1, r))) list.push_back(Reaction{r});
  for (auto& x : list) {
    int A = 0, B = 0, n_ex = 0;
    for (int n = 1; n <= width; ++n) {
      const int s = entry(n, x.r);
      if (!exchanger(s)) continue;
      ++n_ex;
      A = A == 0 ? s : std::min(A, s);
      B = std::max(B, s);
    }
    if (n_ex >= 2)
      for (const int code : codes_of(A))
        if (contains(B, code)) {
          x.site = code;
          break;
        }
    if (x.site == 0) x.dropped = true;
  }
  const auto population = [&](int site) {
    int p = 0;
    for (int s = 1; s <= a.NU; ++s) p += exchanger(s) && contains(s, site) ? 1 : 0;
    return p;
  };
  for (std::size_t k = 1; k < list.size(); ++k) {
    if (list[k].dropped) continue;
    for (std::size_t j = 0; j < k; ++j)
      if (!list[j].dropped && entry(1, list[j].r) == entry(1, list[k].r)) {
        list[k].dropped = true;
        break;
      }
  }
  for (auto& x : list) {
    if (x.dropped) continue;
    for (int n = 1; n <= width; ++n) {
      const int s = entry(n, x.r);
      if (s < 1) break;
      if (int_at(ielim, s) != 1) {
        x.dropped = true;
        break;
      }
    }
  }
  for (auto& x : list) {
    if (!x.dropped)
      for (auto& y : list)
        if (y.site == x.site) ++y.count;
    if (population(x.site) <= x.count) x.dropped = true;
  }
  for (int s = 1; s <= a.NU; ++s)
    if (exchanger(s) && ielim(s) >= 0) ielim(s) = 0;
  auto& nelim = data::CSPEV.A1;
  for (const auto& x : list) {
    if (x.dropped) {
      const int alg = int_at(data::CSOL5C.NALG, x.r + 1);
      if (alg > 0) set_at(nelim, alg, 1);
      ++NREM;
    } else {
      for (int n = 1; n <= width; ++n) {
        const int s = entry(n, x.r);
        if (exchanger(s) && ielim(s) < 1) ielim(s) = 1;
      }
    }
  }
}

void LLEQNS() {
  auto& en = data::CENGIN;
  const auto& a = data::CSOL2A;
  const int kcat = en.IREFCT, kan = en.IREFAN;
  // Only a model built with a second liquid (MTWO, its two-liquid item) has these equations;
  // the TWOLIQ case option does not add second-liquid variables and is not tested here.
  if (data::CSOL127.MSEFRAME != 1 || modelfile::control_item(123) == 1 || data::CUNTHM.MTWO <= 0) return;
  if (kcat <= 0 || kan <= 0) return;
  const auto& ielim = data::CSOL5H.IELIM;
  if (int_at(ielim, kcat) == 1 && int_at(ielim, kan) == 1) return;
  const auto& zerm = data::CSOL2F.ZERM;
  auto charge = [&](int s) { return solver::table_at(zerm, s); };
  // The first ion present of the sign of `sign`; `keep` when there is none.
  auto first_present = [&](double sign, int keep) {
    for (int s = 1; s <= a.NU; ++s)
      if (int_at(data::CSOL2E.IION, s) > 0 && charge(s) * sign > 0.0 && int_at(ielim, s) > 0) return s;
    return keep;
  };
  const int newcat = int_at(ielim, kcat) == 0 ? first_present(1.0, kcat) : kcat;
  const int newan = int_at(ielim, kan) == 0 ? first_present(-1.0, kan) : kan;
  auto& x = data::CSOL96;
  const int width = static_cast<int>(x.NEQSPB.extent(1));
  const int rows = static_cast<int>(x.NEQSPB.extent(2));
  const int first = a.NK + 1, last = std::min(a.NK + data::CSETUP.NTWOL, rows);
  if (width < 4) return;
  for (int r = first; r <= last; ++r) {
    const int s = x.NEQSPB(1, r);
    if (s <= 0) continue;
    const double z = charge(s);
    if (z > 0.0) {
      x.NEQSPB(1, r) = x.NEQSPB(3, r) = newcat;
      x.CEQSP(2, r) = std::abs(charge(newcat));
      x.CEQSP(4, r) = -std::abs(charge(newcat));
    } else if (z < 0.0) {
      x.NEQSPB(1, r) = x.NEQSPB(3, r) = newan;
      x.CEQSP(2, r) = std::abs(charge(newan));
      x.CEQSP(4, r) = -std::abs(charge(newan));
      // An anion-led reaction that now pairs with the new cation turns to the former one.
      if (x.NEQSPB(2, r) == newcat) {
        x.NEQSPB(2, r) = x.NEQSPB(4, r) = kcat;
        x.CEQSP(1, r) = std::abs(charge(kcat));
        x.CEQSP(3, r) = -std::abs(charge(kcat));
      }
    }
  }
  en.IREFCT = newcat;
  en.IREFAN = newan;
  // The equation species of the re-pointed reactions (row r + 1): the k-th type-8 entry at
  // position k, the rest of the row cleared.
  auto& eqs = data::CSOL5H.NEQSPE;
  for (int r = first; r <= last && r + 1 <= eqs.extent(1); ++r) {
    const int cols = static_cast<int>(eqs.extent(2));
    int k = 0;
    for (int e = 1; e <= width && x.NEQSPA(e, r) != 0; ++e)
      if (x.NEQSPA(e, r) == 8 && k < cols) eqs(r + 1, ++k) = x.NEQSPB(e, r);
    for (int j = k + 1; j <= cols; ++j) eqs(r + 1, j) = 0;
  }
  data::CSETUP.ISETU = 0;
  QOSETU();
  SPPPT();
}

void CKMASS(double& ERR) {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& w = data::CSOL2F;
  const auto& d = data::CSOL5D;
  const auto& st = data::CSETUP;
  double in = 0.0;
  for (int i = 1; i <= a.NI; ++i) {
    const int v = int_at(data::CSOL5B.NINPTR, i);
    if (v > 0) in += value(v) * w.AMWIN(i);
  }
  const double L = value(st.NLIQPT), V = value(st.NVPTR), T2 = value(st.NTOPT);
  double out = 0.0;
  for (int j = 1; j <= a.NU; ++j) {
    const int v = int_at(d.NVLOC, j);
    if (v > 0) {
      double f = 1.0;
      if (j == 1) f = L;
      else if (e.IVAP(j) > 0) f = V;
      else if (e.IAQ(j) + e.IION(j) + e.ICPI(j) + e.ICPM(j) > 0) f = L;
      else if (e.IPPT(j) + e.IDOT(j) + e.ISUS(j) + e.ILT(j) < 1 && e.ISOL(j) > 0) f = value(st.NSMPTR);
      out += value(v) * w.AMWSPE(j) * f;
    }
    // A species may sit in the second liquid only, with no first-phase amount: its
    // second-liquid mass still leaves the system, so it is counted whatever the first location.
    const int v2 = int_at(d.NV2LOC, j);
    if (v2 > 0 && T2 > 0.0) out += value(v2) * w.AMWSPE(j) * (j == 1 || e.IAQ(j) > 0 || e.IION(j) > 0 ? T2 : 1.0);
  }
  // No inflow and no amounts: nothing is out of balance.
  ERR = out + in == 0.0 ? 0.0 : (out - in) / (out + in);
}

// The mixed-solvent model's second-liquid rows are its distribution reactions between the two
// liquids, each liquid's activity coefficients from the activity model (the second liquid's from
// its second set, function 24): that holds whatever the organic-liquid switch (control item 123)
// says, since the switch picks the second liquid's density and enthalpy only. Their Jacobian
// entries (the reaction-form rows, the second liquid's activity derivatives, the ions' companion
// terms in the balances) were taken only with the switch at 0; with 1 or 2 the rows got the
// entries of the equation-of-state distribution form (with 2 no second-liquid activity
// derivative at all), the Newton steps did not belong to the residuals, and every point with
// water and both liquids ended with IERR 3 (n-hexane left at 2e-17 in the water).
bool mixed_solvent_second_liquid() { return data::CSOL127.MSEFRAME == 1; }

int second_liquid_equilibria() {
  const int nt = data::CSETUP.NTWOL;
  if (nt <= 0 || !mixed_solvent_second_liquid()) return std::max(nt, 0);
  // The electroneutrality of the second liquid sums the charges of its ions: a second liquid
  // without ions (water and neutral solutes alone, the only second liquid the model writer
  // makes) has none to sum. Taking its last distribution equilibrium for that sum left the row
  // without a single entry and the Newton matrix singular as soon as the liquid was loaded.
  const auto& ion = data::CSOL2E.IION;
  for (int i = 1; i <= data::CSOL2A.NU; ++i)
    if (int_at(ion, i) > 0 && int_at(data::CSOL5D.NV2LOC, i) > 0) return nt - 1;
  return nt;
}

}  // namespace elec
