// Numerical derivatives of the define quantities (SPNUMR): one unknown at a time is moved (the
// logarithmic amount of every species in the system, the second-liquid amounts, the
// temperature, the pressure), the define equations are evaluated again, and the difference
// quotients go into the derivative tables; their chain-rule entries are added to the Jacobian
// column by column right after.
//
// Storage used (module data): the derivative tables of CSOL85 (DERMAT in the matrix store by
// (activity-coefficient row, species); DRXTRM, DRATE, DRATE2, DRATET, DVLIQ, DVLIQ2, DX2TAB and
// the temperature-pressure table DTPTAB), the compressibility derivatives CSOL5G.DZDN, the saved
// values CSOL3P.SVALS, the built-in functions' work vectors CSOL84.A1 and CSOL87.A2, the skip
// marks NREMOV with their initial values NDEFIN and the define kinds NDEFTY, the balances'
// kinetic and biological coefficient lists of CSOL91.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "functions/work_marks.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/matrix_store.hpp"
#include "solver/pass_reads.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"
#include "solver/temperature_step.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"

namespace elec {

namespace {

using solver::column;
using solver::jac_add;
using solver::jac_set;
using solver::slot_row;
using solver::Term;

using solver::reaction_term;
using solver::table_at;
using solver::term_positions;
constexpr auto& nirup = solver::var_link;
constexpr auto& nwha = solver::var_kind;
constexpr auto& status = solver::var_state;

constexpr double kLn10Single = 2.302585;  // the pH relation's constant of these entries
constexpr double kGasLatm = 0.08206;
constexpr double kGasCal = 1.9872;

double val(int v) { return solver::variable_value(v); }
void set(int v, double x) {
  auto& l = data::CSOL3L;
  if (v >= 1 && v <= l.N(1) && l.KV(8, v) >= 1) l.AV(l.KV(8, v)) = x;
}

bool skip_idle_temperature_step = true;

void trace(int level, std::string_view label) {
  if (data::CSERVS.ITRACE > level) solver::trace_label(label);
}

// A variable whose difference quotients a pass stores: its number, kind (NWHA), link (NIRUP),
// value position in AV (0 without one) and saved value (SVALS(m), once the call has saved it).
struct Stored {
  int m, kind, link, pos;
  double before = 0.0;
};

// A variable with a value position: its number and the position.
struct Placed {
  int m, pos;
};
// The terms of the equilibrium relation of reaction `k` that take the activity derivatives:
// terms [first, last) of `Saved::terms`, in their order in the term table; `row` its row.
struct ReactionRows {
  int k, row, first, last;
};
struct ActivityTerm {
  int activity_row;
  double coef;
};
// The saved state of one call; kept between calls so that a call allocates nothing once the
// buffers have their size. The value positions, the stored variables and the reaction terms are
// read once per call from the layout, which no perturbation changes.
struct Saved {
  std::vector<int> pos;          // value position of each named variable (0 without one)
  std::vector<Placed> placed;    // the named variables with a value position, in their order
  std::vector<Stored> stored;    // the variables of kinds 2, 3, 21, 24, 29 and 36
  std::vector<ReactionRows> reactions;  // the reactions with a row in the reduced system
  std::vector<ActivityTerm> terms;
  std::vector<int> unread;       // the definitions a species step leaves out (read_unread)
  std::vector<int> candidate;    // read_unread's marks per variable and per equation
  std::vector<char> listed;
  std::vector<int> reads;        // the reads of one equation (solver::equation_reads)
  int unread_pointer = -1;       // the liquid density's variable `unread` was decided for
  std::vector<double> section13;
  KeptWork work;  // the built-in functions' work vectors
  std::vector<double> vapour, phi;
  KValueState kvalues;  // the equilibrium constants of the unstepped temperature
};
Saved& saved() {
  static Saved s;
  return s;
}

double saved_value(int m) { return table_at(data::CSOL3P.SVALS, m); }

// Reads the value positions and the stored variables of the current layout.
void read_layout(Saved& w) {
  const auto& l = data::CSOL3L;
  const int n = l.N(1);
  const long nav = l.AV.size();
  const auto& kinds = data::CSOL5C.NWHA;
  const auto& links = data::CSOL5C.NIRUP;
  const int nkind = kinds.allocated() ? static_cast<int>(std::min<long>(n, kinds.size())) : 0;
  const int nlink = links.allocated() ? static_cast<int>(std::min<long>(n, links.size())) : 0;
  w.pos.resize(static_cast<std::size_t>(n) + 1);
  int* pos = w.pos.data();
  pos[0] = 0;
  w.placed.clear();
  w.stored.clear();
  for (int m = 1; m <= n; ++m) {
    const int p = l.KV(8, m);
    const int at = p >= 1 && p <= nav ? p : 0;
    pos[m] = at;
    if (at >= 1) w.placed.push_back({m, at});
    const int kind = m <= nkind ? kinds(m) : 0;
    if (kind == 2 || kind == 3 || kind == 21 || kind == 24 || kind == 29 || kind == 36)
      w.stored.push_back({m, kind, m <= nlink ? links(m) : 0, at, 0.0});
  }
}

double value_at(int pos) { return pos >= 1 ? data::CSOL3L.AV(pos) : 0.0; }

// Every named variable back at its saved value (0 for a variable past the saved values).
void restore_all(const Saved& w) {
  double* av = data::CSOL3L.AV.data();
  const auto& S = data::CSOL3P.SVALS;
  const double* saved = S.allocated() ? S.data() : nullptr;
  const int ns = saved ? static_cast<int>(S.size()) : 0;
  for (const Placed& v : w.placed) av[v.pos - 1] = v.m <= ns ? saved[v.m - 1] : 0.0;
}


double dermat(int i, int s) {
  auto& d = data::CSOL85;
  if (i < 1 || s < 1 || i > d.DERMAT.extent(1) || s > d.DERMAT.extent(2)) return 0.0;
  return F_RMATRIXGETVALUE_2(d.HDERMAT, d.DERMAT, i, s);
}
double table2(const base::Array<double, 2>& t, int i, int j) {
  return t.allocated() && i >= 1 && j >= 1 && i <= t.extent(1) && j <= t.extent(2) ? t(i, j) : 0.0;
}
void put2(base::Array<double, 2>& t, int i, int j, double x) {
  if (t.allocated() && i >= 1 && j >= 1 && i <= t.extent(1) && j <= t.extent(2)) t(i, j) = x;
}
double tp(int s, int col) { return table2(data::CSOL85.DTPTAB, s, col); }
// Row of the activity-derivative table of species p's activity-coefficient variable.
int activity_row(int p) { return nirup(table_at(data::CSOL5D.NACLOC, p)); }
bool h3o_named() {
  const int h = data::CSOL2E.NHION;
  return h >= 1 && h <= data::CSOL2A.NU && base::eq_padded(data::CSOL2J.VNAME(h).view(), "H3OION");
}
bool mixed_type1() { return mixed_solvent_second_liquid(); }

// Slots.
int nk() { return data::CSOL2A.NK; }
int nq() { return data::CENGIN.NQBAL; }
int two_slot(int k) { return nk() + nq() + data::CENGIN.NRGDEP + 8 + k; }
int volume_row() { return slot_row(nk() + nq() + 5); }
bool volume_present() { return solver::slot_alg(nk() + nq() + 5) != 0; }

// The definitions a species step of a refresh (INUMER < 1, every definition evaluated) need not
// evaluate: those of the enthalpy (type 7), compressibility (9) and volume (12) types whose
// variable the pass does not read (of no kind it stores, not the liquid density) and which no
// other equation but the algebraic ones reads, by the variable or by the equation's number
// (solver::equation_reads: terms, arguments, text, structure list; a vector argument reads
// them all), so that the definitions and substitutions evaluated in the step compute nothing
// from them. The pass puts every variable back at its saved value when it ends, these
// included. Decided again when the layout changed.
void read_unread(Saved& w) {
  static solver::LayoutWatch layout;
  if (!layout.changed() && w.unread_pointer == data::CSETUP.NDLPTR) return;
  w.unread_pointer = data::CSETUP.NDLPTR;
  w.unread.clear();
  const auto& l = data::CSOL3L;
  const auto& c5 = data::CSOL5C;
  const int neq = l.N(2), nvar = l.N(1);
  // Per variable: the definition that may be left out (-1 when two define it, 0 none); per
  // equation: 1 a definition that may be left out, 2 one that another equation reads.
  auto& candidate = w.candidate;
  auto& mark = w.listed;
  candidate.assign(static_cast<std::size_t>(std::max(nvar, 0)) + 1, 0);
  mark.assign(static_cast<std::size_t>(std::max(neq, 0)) + 1, 0);
  bool any = false;
  for (int e = 1, first = 0; e <= neq; first += std::max(0, l.KE(5, e)), ++e) {
    const int ty = table_at(c5.NDEFTY, e);
    if (ty != 7 && ty != 9 && ty != 12) continue;
    const int v = solver::defined_variable(e, first);
    if (v < 1 || v == data::CSETUP.NDLPTR) continue;
    const int kind = nwha(v);
    if (kind == 2 || kind == 3 || kind == 21 || kind == 24 || kind == 29 || kind == 36) continue;
    int& c = candidate[static_cast<std::size_t>(v)];
    if (c != 0) {
      if (c > 0) mark[static_cast<std::size_t>(c)] = 0;
      c = -1;
      continue;
    }
    c = e;
    mark[static_cast<std::size_t>(e)] = 1;
    any = true;
  }
  if (!any) return;
  auto& reads = w.reads;
  for (int e = 1, first = 0; e <= neq; first += std::max(0, l.KE(5, e)), ++e) {
    if (l.KE(1, e) == 1) continue;
    reads.clear();
    const bool described = solver::equation_reads(e, first, reads);
    for (int j = 1; j <= neq && !described; ++j)
      if (j != e && mark[static_cast<std::size_t>(j)] != 0) mark[static_cast<std::size_t>(j)] = 2;
    for (const int it : reads) {
      if (it >= 1 && it <= nvar) {
        const int j = candidate[static_cast<std::size_t>(it)];
        if (j > 0 && j != e) mark[static_cast<std::size_t>(j)] = 2;
      } else if (it < 0 && -it <= neq && -it != e && mark[static_cast<std::size_t>(-it)] != 0) {
        mark[static_cast<std::size_t>(-it)] = 2;
      }
    }
  }
  for (int j = 1; j <= neq; ++j)
    if (mark[static_cast<std::size_t>(j)] == 1) w.unread.push_back(j);
}

// Reads the reactions with a row in the reduced system and the terms of their equilibrium
// relations that the species columns take (codes 1 to 7, up to the first empty position).
void read_reactions(Saved& w) {
  w.reactions.clear();
  w.terms.clear();
  for (int i = 1; i <= nk(); ++i) {
    const int r = slot_row(i + 1);
    if (r <= 0) continue;
    const int first = static_cast<int>(w.terms.size());
    for (int t = 1; t <= term_positions(); ++t) {
      const Term x = reaction_term(t, i);
      if (x.code < 1) break;
      if (x.code < 8) w.terms.push_back({activity_row(x.species), x.coef});
    }
    w.reactions.push_back({i, r, first, static_cast<int>(w.terms.size())});
  }
}

// The difference quotients of every variable after a species step h (stage 2, item d).
void species_quotients(const Saved& w, int s, double h) {
  auto& d = data::CSOL85;
  for (const Stored& v : w.stored) {
    const int kind = v.kind;
    if (kind != 2 && kind != 24 && kind != 21 && kind != 36 && kind != 3) continue;
    const int i = v.link;
    const double q = (value_at(v.pos) - v.before) / h;
    if (kind == 2 || kind == 24) {
      if (i >= 1 && i <= d.DERMAT.extent(1) && s <= d.DERMAT.extent(2)) F_RMATRIXSETVALUE_2(d.HDERMAT, d.DERMAT, i, s, q);
    } else if (kind == 21) {
      put2(d.DRATE, i, s, q);
    } else if (kind == 36) {
      put2(d.DRATE2, i, s, q);
    } else if (i > 0) {
      put2(d.DRXTRM, i, s, q);
    }
  }
}

// The rate terms' entries in column c of the rate derivatives d(r) (r = 1..NREAC): each material
// balance takes the pairs (a, r) of its kinetic coefficient list (CRBPTR/CRBIDX/CRBVAL), a times
// d(r); the added kinetic equations subtract their rate coefficient times d(r).
template <class D>
void rate_entries(int c, D d, bool added_equations) {
  const int R = data::CENGIN.NREAC;
  if (c <= 0 || R < 1) return;
  const auto& f = data::CSOL5F;
  const auto& k = data::CSOL91;
  for (int j = 1; j <= nq(); ++j) {
    const int r = slot_row(nk() + 1 + j);
    if (r <= 0 || j + 1 > k.CRBPTR.size()) continue;
    for (int m = std::max(1, k.CRBPTR(j)); m < k.CRBPTR(j + 1); ++m) {
      const int e = table_at(k.CRBIDX, m);
      if (e >= 1 && e <= R) jac_add(r, c, table_at(k.CRBVAL, m) * d(e));
    }
  }
  if (!added_equations) return;
  const int first = nk() + nq() + data::CENGIN.NRGDEP + data::CSETUP.NTWOL + 8;
  for (int i = 1; i <= data::CSOL2A.NKINADD; ++i) {
    const int r = slot_row(first + i);
    if (r <= 0) continue;
    for (int e = 1; e <= R; ++e) jac_add(r, c, -table2(f.KINMAT, i, e) * d(e));
  }
}

}  // namespace

namespace solver {

void species_kinetic_entries(int s, int c, bool second_list) {
  rate_entries(c, [s](int k) { return table2(data::CSOL85.DRATE, k, s); }, true);
  if (!second_list || c <= 0) return;
  // The entries (b, g, h) of each balance's second list address the second rate-derivative
  // table at (g - 1) M + h, M the entries per class of the biological extent variables.
  const auto& k = data::CSOL91;
  const auto& bext = data::CSOL54.NBEXPT;
  const int M = bext.allocated() ? static_cast<int>(bext.extent(2)) : 0;
  for (int j = 1; j <= nq(); ++j) {
    const int r = slot_row(nk() + 1 + j);
    if (r <= 0 || j + 1 > k.CRAPTR.size()) continue;
    for (int m = std::max(1, k.CRAPTR(j)); m < k.CRAPTR(j + 1); ++m) {
      const int g = table_at(k.CRAIX1, m), h = table_at(k.CRAIX2, m);
      if (g < 1 || h < 1 || h > M) continue;
      jac_add(r, c, table_at(k.CRAVAL, m) * table2(data::CSOL85.DRATE2, (g - 1) * M + h, s));
    }
  }
}

}  // namespace solver

namespace {

// Chain-rule entries of the column of species s (c its column).
void species_entries(const Saved& w, int s, int c, bool first_column) {
  const auto& st = data::CSETUP;
  const int nt = st.NTWOL;
  // 1. Reactions.
  if (c > 0)
    for (const ReactionRows& k : w.reactions) {
      jac_add(k.row, c, table2(data::CSOL85.DRXTRM, k.k, s));
      for (int t = k.first; t < k.last; ++t) {
        const ActivityTerm& x = w.terms[static_cast<std::size_t>(t)];
        jac_add(k.row, c, -x.coef * dermat(x.activity_row, s));
      }
    }
  // 3. Second-liquid distribution equations.
  if (data::CENGIN.NOAQ != 0)
    for (int k = 1; k <= nt; ++k) {
      const int r = slot_row(two_slot(k));
      if (r == 0 || c <= 0) continue;
      for (int t = 1; t <= term_positions(); ++t) {
        const Term x = reaction_term(t, nk() + k);
        if (x.code == 0 || x.code == 11) break;
        jac_add(r, c, -dermat(x.species, s));
      }
    }
  if (data::CENGIN.NXLIQ >= 1) {
    if (mixed_type1()) {
      for (int k = 1; k <= second_liquid_equilibria(); ++k) {
        const int r = slot_row(two_slot(k));
        if (r == 0 || c <= 0) continue;
        for (int t = 1; t <= 4; ++t) {
          const Term x = reaction_term(t, nk() + k);
          if (x.code == 1) jac_add(r, c, -dermat(x.species, s) * x.coef);
        }
      }
    } else {
      for (int k = 1; k <= nt; ++k) {
        const int alg = solver::slot_alg(two_slot(k));
        const int r = solver::alg_row(alg);
        const int a = reaction_term(1, nk() + k).species;
        if (r == 0 || a <= 0) continue;
        const solver::Pairing p = solver::second_liquid_pairing(alg);
        if (p.flag == 0) jac_add(r, c, c > 0 ? -dermat(a, s) : 0.0);
        else jac_set(r, solver::unknown_column(p.unknown), 1.0);
        // The distribution equation's own ln K derivatives, at its index NK + k past the
        // reactions. The equilibrium-constant step fills the reactions' entries (1..NK) only: a
        // distribution equation has no constant of its own, so its entries stay 0 and the
        // temperature entry is 0. (Reaction k's derivatives, at index k, belong to another
        // equation altogether and are not taken.)
        if (first_column && data::CENGIN.NOAQ == 0 && p.flag == 0) {
          if (status(st.NTPTR) == 1) jac_set(r, column(st.NTPTR), table_at(data::CSOL5G.DLNKDT, nk() + k));
          if (status(st.NPTPTR) == 1) jac_add(r, column(st.NPTPTR), table_at(data::CSOL5G.DLNKDP, nk() + k));
        }
      }
    }
  }
  // 4. pH.
  if (const int r = slot_row(nk() + nq() + 7); r > 0 && c > 0) {
    jac_add(r, c, dermat(activity_row(data::CSOL2E.NHION), s) / kLn10Single);
    if (h3o_named()) jac_add(r, c, -dermat(activity_row(1), s) / kLn10Single);
  }
  // 5. Volume.
  if (const int r = volume_row(); volume_present() && r > 0 && c > 0)
    jac_add(r, c, -val(st.NLIQPT) * table_at(data::CSOL85.DVLIQ, s));
  // 2, 6. Rate terms (entries add, so their place in the order does not matter).
  solver::species_kinetic_entries(s, c, true);
}

}  // namespace

namespace solver {

// The entries of the second-liquid distribution rows in column cx of the temperature (table
// columns 2 and 4) or the pressure (3 and 5): from the first term position t0 (after the position
// marker without an aqueous phase), a neutral species takes two terms, an ion four.
void second_liquid_state_entries(int cx, int aq, int org) {
  const int last = second_liquid_equilibria();
  for (int kk = 1; kk <= last; ++kk) {
    const int alg = solver::slot_alg(two_slot(kk));
    const int r = solver::alg_row(alg);
    if (r <= 0 || cx <= 0 || solver::second_liquid_pairing(alg).flag != 0) continue;
    int t0 = 1;
    if (data::CENGIN.NOAQ != 0) {
      t0 = 0;
      for (int t = 1; t <= term_positions() && t0 == 0; ++t)
        if (reaction_term(t, nk() + kk).code == 11) t0 = t + 1;
    }
    // Without a position marker there is no first term: no entry.
    if (t0 < 1) continue;
    auto p = [&](int off) { return t0 + off <= term_positions() ? reaction_term(t0 + off, nk() + kk).species : 0; };
    double dj = -tp(p(0), aq);
    if (table_at(data::CSOL2E.IION, p(0)) < 1) dj += tp(p(1), org);
    else dj += -tp(p(1), aq) + tp(p(2), org) + tp(p(3), org);
    jac_add(r, cx, dj);
  }
}

}  // namespace solver

namespace {

using solver::second_liquid_state_entries;

// Stage 4: the compressibility factor of the vapour by its component amounts.
double compressibility(Saved& w, int nvap, double T, double P) {
  double z = 0.0, hdep = 0.0, sdep = 0.0;
  int ierr = 0;
  if (static_cast<int>(std::lround(data::CENGIN.VAPMOD)) == 3) {
    base::ArrayRef<const double, 1> y(w.vapour.data(), nvap);
    base::ArrayRef<double, 1> phi(w.phi.data(), nvap);
    NAKAZ(T, P, y, phi, z, hdep, ierr);
  } else if (data::CENGIN.ISRKON == 1) {
    SRKF(T, P, w.vapour.data(), 2, 1, w.phi.data(), z, hdep, sdep, ierr);
  } else {
    z = 1.0;  // an ideal vapour: the equation of state has no critical data to work with
  }
  return std::isfinite(z) ? z : 1.0;
}

}  // namespace

namespace temperature_step_skip {
void set_enabled(bool on) { skip_idle_temperature_step = on; }
bool enabled() { return skip_idle_temperature_step; }
}  // namespace temperature_step_skip

void SPNUMR(int INUMER) {
  auto& l = data::CSOL3L;
  auto& en = data::CENGIN;
  const auto& st = data::CSETUP;
  const auto& a = data::CSOL2A;
  const auto& c5 = data::CSOL5C;
  auto& remov = data::CSPEV.NREMOV;
  auto& d = data::CSOL85;
  Saved& w = saved();
  const int nvar = l.N(1), neq = l.N(2);
  const double vapour_out = st.VELIM, organic_out = en.SELIM;

  // Stage 1.
  read_layout(w);
  read_reactions(w);
  if (INUMER < 1) read_unread(w);
  trace(4, "SPNUMR, ENTERING");
  int refresh = 0;
  if (st.NVOLPT >= 1) refresh = (l.ITER - 1) % (status(st.NVOLPT) == 2 ? 2 : 10);
  en.U5SKIP = 1;
  // The perturbations below move the amounts: the property function computes the phase mole
  // fractions anew at its next aqueous-enthalpy call.
  en.U5XYDN = 0;
  const int d0 = data::CSOL3M.NDIR(13, 2);
  const int dorg = d0 + a.NU - data::CSOL5L.NSOL - (d0 >= 1 ? 1 : 0);
  const int e0 = dorg + en.NXLIQ;
  int e_last = e0 - 1;
  while (e_last + 1 >= 1 && e_last + 1 <= neq && c5.NDEFIN(e_last + 1) != 0) ++e_last;
  for (int j = 1; j <= neq; ++j) remov(j) = c5.NDEFIN(j);
  SPDEFN(2);
  auto& S = data::CSOL3P.SVALS;
  {
    const double* av = l.AV.data();
    const int ns = static_cast<int>(std::min<long>(nvar, S.size()));
    for (int m = 1; m <= ns; ++m) {
      const int p = w.pos[static_cast<std::size_t>(m)];
      S(m) = p >= 1 ? av[p - 1] : 0.0;
    }
  }
  for (Stored& r : w.stored) r.before = saved_value(r.m);
  const int s13 = data::CSOL3M.NADIR(13, 1), n13 = std::max(0, data::CSOL3M.NADIR(13, 2));
  w.section13.assign(static_cast<std::size_t>(n13), 0.0);
  for (int i = 0; i < n13; ++i) w.section13[static_cast<std::size_t>(i)] = l.AV(s13 + i);
  w.work.keep();
  const double h0 = en.TDSUM;
  const int et = en.IENTTS >= 1 && (data::CTRA2A.IFLASH > 4 || (st.NENPTR >= 1 && status(st.NENPTR) == 2)) ? 1 : 0;
  int density_eq = 0, density2_eq = 0;
  if (volume_present()) {
    for (int j = 1; j <= neq; ++j) {
      if (density_eq == 0 && c5.NDEFTY(j) == 8) density_eq = j;
      if (density2_eq == 0 && c5.NDEFTY(j) == 10) density2_eq = j;
    }
    if (refresh == 0 && density_eq > 0) remov(density_eq) = 0;
  }

  // Stage 2: the species.
  trace(5, "SPNUMR, ACT COEF WRT L--");
  bool first_column = true;
  for (int s = 1; s <= a.NU; ++s) {
    const auto& e = data::CSOL2E;
    if (table_at(e.IPPT, s) != 0 || table_at(e.IDOT, s) != 0 || table_at(data::CSOL5H.IELIM, s) <= 0) continue;
    if (vapour_out == 1.0 && s >= 2 && s <= a.NP + 1) continue;
    const int v = table_at(data::CSOL5D.NALOC, s);
    if (v < 1 || v > nvar || l.KV(8, v) < 1) continue;
    if (status(v) != 2) {
      if (INUMER < 1) {
        for (int j = 1; j <= neq; ++j) remov(j) = 0;
        // The definitions whose values nothing in the step reads are left out (read_unread).
        for (const int j : w.unread) remov(j) = 1;
      }
      const double x = l.AV(l.KV(8, v));
      const double h = solver::species_step(x);
      l.AV(l.KV(8, v)) = x + h;
      trace(5, "SPNUMR, CALC DEFINES - BEFORE");
      SPDEFN(2);
      trace(5, "SPNUMR, CALC DEFINES - AFTER");
      species_quotients(w, s, h);
      if (s <= d.DVLIQ.size()) {
        d.DVLIQ(s) = 0.0;
        const double dl = val(st.NDLPTR), dl0 = saved_value(st.NDLPTR);
        if (st.NDLPTR >= 1 && volume_present() && dl != 0.0 && dl0 != 0.0) d.DVLIQ(s) = (1.0 / dl - 1.0 / dl0) / h;
      }
      l.AV(l.KV(8, v)) = saved_value(v);
    }
    species_entries(w, s, column(v), first_column);
    first_column = false;
    if ((s == 1 || s == 2) && d0 + 2 <= e_last)
      for (int j = std::max(1, d0 + 2); j <= e_last; ++j) remov(j) = 1;
  }
  restore_all(w);

  // Stage 3: the species of the kinetic reactions (those that precipitate or form a dot
  // species, and water), stepped again with every define evaluated, for the rate derivatives.
  if (en.NREAC > 0) {
    for (int j = 1; j <= neq; ++j) remov(j) = 0;
    const auto& e = data::CSOL2E;
    for (int s = 1; s <= a.NU; ++s) {
      const bool kinetic = (table_at(data::CSOL5H.IELIM, s) == 1 && table_at(e.IPPT, s) + table_at(e.IDOT, s) > 0) || s == 1;
      // A species whose column the species pass has made already keeps its rate entries: they
      // are not added a second time.
      const bool in_species_pass = table_at(e.IPPT, s) == 0 && table_at(e.IDOT, s) == 0 &&
                                   table_at(data::CSOL5H.IELIM, s) > 0 && !(vapour_out == 1.0 && s >= 2 && s <= a.NP + 1);
      if (in_species_pass) continue;
      const int v = table_at(data::CSOL5D.NALOC, s);
      const int c = column(v);
      if (!kinetic || c <= 0 || status(v) == 2 || l.KV(8, v) < 1) continue;
      const double x = l.AV(l.KV(8, v));
      const double h = solver::species_step(x);
      l.AV(l.KV(8, v)) = x + h;
      SPDEFN(2);
      for (const Stored& r : w.stored)
        if (r.kind == 21) put2(d.DRATE, r.link, s, (value_at(r.pos) - r.before) / h);
      l.AV(l.KV(8, v)) = saved_value(v);
      solver::species_kinetic_entries(s, c, false);
    }
    restore_all(w);
  }
  trace(5, "SPNUMR, END LOOP 270");

  // Stage 4: the vapour compressibility.
  const int nvap = data::CSOL5G.NVAP;
  if (volume_present() && volume_row() > 0 && nvap >= 1 && st.NZCPT > 0 && vapour_out != 1.0) {
    auto& dz = data::CSOL5G.DZDN;
    // The vapour composition and the fugacity-coefficient work of the compressibility evaluation.
    w.vapour.assign(static_cast<std::size_t>(std::max(1, a.NU)), 0.0);
    w.phi.assign(static_cast<std::size_t>(std::max(1, a.NU)), 0.0);
    if (INUMER < 1 && static_cast<std::size_t>(nvap) <= w.vapour.size()) {
      for (int k = 1; k <= nvap; ++k) w.vapour[static_cast<std::size_t>(k - 1)] = val(table_at(data::CSOL5G.NVAPPT, k));
      const double T = val(st.NTPTR), P = val(st.NPTPTR);
      const double z0 = compressibility(w, nvap, T, P);
      for (int k = 1; k <= nvap && k <= dz.size(); ++k) {
        double& n_k = w.vapour[static_cast<std::size_t>(k - 1)];
        const double n0 = n_k;
        double step = 2e-4 * n0;
        if (step == 0.0) step = 1e-6;
        n_k = n0 + step;
        dz(k) = (compressibility(w, nvap, T, P) - z0) / step;
        n_k = n0;
      }
    }
    const int r0 = volume_row();
    const double T = val(st.NTPTR), P = val(st.NPTPTR), V = val(st.NVPTR);
    for (int k = 1; k <= nvap; ++k) {
      const int v = table_at(data::CSOL5G.NVAPPT, k);
      if (v <= 0 || nirup(v) <= 0 || status(nirup(v)) != 1 || P == 0.0) continue;
      const int c = solver::unknown_column(table_at(data::CSOL5G.NVEPT, k));
      if (c > 0) jac_set(r0, c, -val(v) * (V * kGasLatm * T / P) * table_at(dz, k));
    }
  }

  // Stage 5: the second liquid.
  if (en.NXLIQ >= 1 && organic_out != 1.0) {
    const auto& b = data::CSOL5B;
    if (INUMER == 0)
      for (int j = 1; j <= neq; ++j) {
        const int ty = c5.NDEFTY(j);
        remov(j) = ty == 1 || ty == 2 || ty == 4 || ty == 5 ? 1 : c5.NDEFIN(j);
      }
    if (refresh == 0 && density2_eq > 0) remov(density2_eq) = 0;
    for (int j = dorg + 1; j <= dorg + en.NXLIQ; ++j)
      if (j >= 1 && j <= neq) remov(j) = 0;
    for (int k = 1; k <= en.NXLIQ; ++k) {
      const int p = table_at(b.NXVNPT, k);
      const int v = table_at(data::CSOL5D.NBLOC, p);
      if (table_at(data::CSOL5N.IELIM2, p) == 0 || v < 1 || status(v) == 2) continue;
      if (INUMER < 1) {
        const double x = val(v);
        double step = 2e-4 * x;
        if (step == 0.0) step = 2e-5;
        set(v, x + step);
        SPDEFN(2);
        for (int j = 1; j <= en.NXLIQ; ++j) {
          const int m = table_at(b.NXAPTR, j);
          put2(d.DX2TAB, j, k, (val(m) - saved_value(m)) / step);
        }
        if (k <= d.DVLIQ2.size()) {
          d.DVLIQ2(k) = 0.0;
          const double dl = val(st.NDL2PT), dl0 = saved_value(st.NDL2PT);
          if (st.NDL2PT >= 1 && volume_present() && dl != 0.0 && dl0 != 0.0) d.DVLIQ2(k) = (1.0 / dl - 1.0 / dl0) / step;
        }
        set(v, saved_value(v));
      }
      const int c = column(v);
      if (!mixed_type1())
        for (int kk = 1; kk <= st.NTWOL; ++kk) {
          const int r = slot_row(two_slot(kk));
          const int sp = reaction_term(1, nk() + kk).species;
          int pos = 0;
          for (int i = 1; i <= en.NXLIQ; ++i)
            if (table_at(b.NXVNPT, i) == sp) pos = i;
          if (r != 0 && c > 0 && pos > 0) jac_add(r, c, table2(d.DX2TAB, pos, k));
        }
      if (const int r = volume_row(); volume_present() && r > 0 && c > 0)
        jac_set(r, c, -val(st.NTOPT) * table_at(d.DVLIQ2, k));
    }
    if (mixed_type1())
      for (int k = 1; k <= en.NXLIQ; ++k) {
        const int p = table_at(b.NXVNPT, k);
        const int v = table_at(data::CSOL5D.NBLOC, p);
        if (table_at(data::CSOL5N.IELIM2, p) == 0 || status(v) == 2) continue;
        const int c = column(v);
        for (int kk = 1; kk <= second_liquid_equilibria(); ++kk) {
          const int r = slot_row(two_slot(kk));
          if (r == 0 || c <= 0) continue;
          for (int t = 1; t <= 4; ++t) {
            const Term x = reaction_term(t, nk() + kk);
            if (x.code != 8) continue;
            int pos = 0;
            for (int i = 1; i <= en.NXLIQ; ++i)
              if (table_at(b.NXVNPT, i) == x.species) pos = i;
            if (pos > 0) jac_add(r, c, -table2(d.DX2TAB, pos, k) * x.coef);
          }
        }
      }
    restore_all(w);
  }

  // Stage 6: the temperature.
  const bool t_free = st.NTPTR > 0 && status(st.NTPTR) != 2;
  // At a fixed temperature nothing the step fills is read: it is skipped (temperature_step.hpp).
  const bool t_needed = t_free || (en.IEXENT != 0 && !skip_idle_temperature_step);
  if (st.NTPTR > 0 && t_needed) {
    trace(5, "SPNUMR, TEMPERATURE");
    en.U5VALD = 0;
    w.kvalues.keep();
    const double t0 = val(st.NTPTR);
    int flag = 0;
    double dt = 0.1;
    TEMPERT(t0, 0.1, flag, dt);
    set(st.NTPTR, t0 + dt);
    for (int j = 1; j <= neq; ++j) {
      const int ty = c5.NDEFTY(j);
      remov(j) = c5.NDEFIN(j);
      if (vapour_out == 1.0 && (ty == 2 || ty == 9)) remov(j) = 1;
      if (organic_out == 1.0 && ty == 3) remov(j) = 1;
    }
    INTER1(t0 + dt);
    SPDEFN(2);
    for (const Stored& r : w.stored) {
      const double q = (value_at(r.pos) - r.before) / dt;
      if (r.kind == 2 || r.kind == 24) put2(d.DTPTAB, r.link, 2, q);
      else if (r.kind == 29) put2(d.DTPTAB, r.link, 4, q);
      else if (r.kind == 21 && en.NREAC != 0 && t_free && r.link >= 1 && r.link <= d.DRATET.size()) d.DRATET(r.link) = q;
    }
    if (et == 1) {
      DERIVT();
      en.DHSUMT = (en.TDSUM - h0) / dt;
      en.TDSUM = h0;
    }
    set(st.NTPTR, t0);
    INTER1(t0);
    w.kvalues.put_back();
    restore_all(w);
    if (t_free) {
      const int ct = column(st.NTPTR);
      for (int i = 1; i <= nk(); ++i) {
        const int r = slot_row(i + 1);
        if (r == 0 || ct <= 0) continue;
        for (int t = 1; t <= term_positions(); ++t) {
          const Term x = reaction_term(t, i);
          if (x.code < 1) break;
          if (x.code < 8) jac_add(r, ct, -x.coef * tp(x.species, 2));
        }
      }
      if (en.NXLIQ > 0) second_liquid_state_entries(ct, 2, 4);
      if (const int r = slot_row(nk() + nq() + 7); r > 0 && ct > 0) {
        jac_add(r, ct, tp(activity_row(data::CSOL2E.NHION), 2) / kLn10Single);
        if (h3o_named()) jac_add(r, ct, -tp(activity_row(1), 2) / kLn10Single);
      }
      if (const int r = volume_row(); volume_present() && r > 0 && ct > 0) {
        jac_add(r, ct, -(en.DVWDT / 1000.0) * val(st.NLIQPT));
        if (st.NTOPT > 0) jac_add(r, ct, -val(st.NTOPT) * en.DVODT);
      }
      if (const int r = slot_row(nk() + nq() + 4); et == 1 && r > 0 && ct > 0) {
        const double T = val(st.NTPTR);
        jac_add(r, ct, T * kGasCal * (2.0 * h0 + T * en.DHSUMT) * val(st.NLIQPT));
      }
      rate_entries(ct, [&d](int k) { return table_at(d.DRATET, k); }, false);
    }
  }

  // Stage 7: the pressure.
  if (st.NPTPTR > 0 && status(st.NPTPTR) != 2) {
    trace(5, "SPNUMR, PRESSURE");
    for (int j = 1; j <= neq; ++j) {
      const int ty = c5.NDEFTY(j);
      remov(j) = c5.NDEFIN(j);
      if (vapour_out == 1.0 && ty == 2) remov(j) = 1;
      if (organic_out == 1.0 && ty == 3) remov(j) = 1;
    }
    const double p0 = val(st.NPTPTR);
    double dp = 2e-4 * p0;
    if (dp == 0.0) dp = 2e-5;
    set(st.NPTPTR, p0 + dp);
    if (st.NLPTPT > 0) set(st.NLPTPT, std::log(p0 + dp));
    SPDEFN(2);
    for (const Stored& r : w.stored) {
      const double q = (value_at(r.pos) - r.before) / dp;
      if (r.kind == 2 || r.kind == 24) put2(d.DTPTAB, r.link, 3, q);
      else if (r.kind == 29) put2(d.DTPTAB, r.link, 5, q);
    }
    set(st.NPTPTR, p0);
    if (st.NLPTPT > 0 && p0 > 0.0) set(st.NLPTPT, std::log(p0));
    const int cp = column(st.NPTPTR);
    for (int i = 1; i <= nk(); ++i) {
      const int r = slot_row(i + 1);
      if (r == 0 || cp <= 0) continue;
      for (int t = 1; t <= term_positions(); ++t) {
        const Term x = reaction_term(t, i);
        if (x.code == 0) break;
        if (x.code == 2) jac_add(r, cp, -x.coef * tp(x.species, 3));
      }
    }
    if (en.NXLIQ > 0) second_liquid_state_entries(cp, 3, 5);
  }

  // Stage 8: everything back as it was.
  restore_all(w);
  for (int i = 0; i < n13; ++i) l.AV(s13 + i) = w.section13[static_cast<std::size_t>(i)];
  w.work.put_back();
  en.TDSUM = h0;
  for (int j = 1; j <= neq; ++j) remov(j) = 0;
  trace(4, "SPNUMR, LEAVING");
}

}  // namespace elec
