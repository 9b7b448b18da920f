// Residuals and Jacobian of the reduced initialisation problem, and the quantities held fixed
// between its Newton steps: the vapour estimate, the scaling tendencies of the solids and the
// activity coefficients of the liquids and the vapour.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/solve_memory.hpp"
#include "eos/eos.hpp"
#include "initial/estimate_shortcuts.hpp"
#include "initial/initial.hpp"
#include "initial/initres_impl.hpp"
#include "numerics/kept_storage.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "services/names_generation.hpp"
#include "thermo/water.hpp"

namespace elec::initres {

extern bool setup_complex_flag;

double activity_weight(int NACT, int key) {
  if (NACT > 2) return NACT % 10 == 0 ? 0.5 : 1.0 / NACT;
  return key < 1 ? 0.5 : 0.95;
}

double mode5_weight(int NACT, int key, bool first_column) {
  const bool k1 = key >= 1 && !first_column;
  if (NACT <= 2) return k1 ? 0.95 : static_cast<double>(0.1f);
  if (NACT <= 4) return static_cast<double>(0.1f);
  if (NACT <= 9) return static_cast<double>(0.2f);
  if (NACT <= 14) return static_cast<double>(0.3f);
  if (NACT <= 19) return static_cast<double>(0.4f);
  if (NACT <= 29) return 0.5;
  return k1 ? static_cast<double>(0.6f) : static_cast<double>(0.7f);
}

namespace {

auto& G() { return data::CENGIN; }
auto& W() { return data::CSOL139; }

bool distribution_form() { return G().I2LIQ > 0 && data::CUNTHM.IMODSW == 0; }
bool second_liquid() { return G().I2LIQ > 0 || G().I2LIQB > 0; }

// Step 1: species amounts from the unknowns. With SPECIES false the amounts are not written;
// only the second liquid's least amount is decided.
void amounts(bool species = true) {
  auto& g = G();
  auto& w = W();
  const auto& e = data::CSOL2E;
  double sum2 = 0.0;
  const bool distribution = distribution_form(), paired = paired_form();
  // The second liquid's sum decides only a second liquid at or below 1e-8.
  const bool least = second_liquid() && g.AMORG <= 1e-8;
  if (!species && !(least && (distribution || paired))) return;
  for (int k = 1; k <= g.NUNKIN; ++k) {
    const int s = w.IUNSP(k);
    const double u = w.UNKIN(k);
    if (species) w.XSPEC(s) = (liquid(s) || vapour(s) || exchanger(s)) ? clipped_exp(u) : u;
    if (!distribution && !paired) continue;
    const bool cls = distribution ? s == 1 || e.IAQ(s) > 0 || e.IION(s) > 0
                                  : s == 1 || data::CSOL150.IUNPR(k) > 0;
    if (!species && !cls) continue;
    const double x2 = cls ? std::exp(std::max(w.UNKL2(k), -300.0)) : w.UNKL2(k);
    if (species) w.XLIQ2(s) = x2;
    if (cls) sum2 += x2;
  }
  if (least && sum2 > 1.0) g.AMORG = 2e-8;
}

// The most equations an assembly has reached since the Jacobian was last zeroed: the Jacobian's
// rows are written only up to the equation count (AJACIN is made with zeros).
int& jacobian_rows() {
  static int n = 0;
  return n;
}

// Likewise the most columns an assembly (or the difference Jacobian) can have written since
// the Jacobian was last zeroed: past them the columns still hold zeros.
int& jacobian_columns() {
  static int n = 0;
  return n;
}

// Notes the columns the assembly of the current unknowns can write: the unknowns, the phase
// totals and the second-liquid unknowns with their total.
void note_assembly_columns() {
  auto& g = G();
  auto& w = W();
  int last = std::max(g.NUNKIN + 2, g.NCOLPH + g.NUNK2 + 1);
  const bool first_form = g.I2LIQ > 0, paired = paired_form();
  for (int k = 1; (first_form || paired) && k <= g.NUNKIN; ++k) {
    if (first_form) last = std::max(last, g.NCOLPH + w.IUNL2(k));
    if (paired) last = std::max(last, g.NCOLPH + data::CSOL150.IUNPR(k));
  }
  jacobian_columns() = std::max(jacobian_columns(), last);
}

[[noreturn, gnu::cold, gnu::noinline]] void too_many_rows() {
  FTNSTOP("INITRES:  more equations than the reduced problem holds");
}

// Row N would pass the end of the residual vector: the equation count and the Jacobian's rows
// reached are left as counting row by row leaves them, and the run stops.
[[noreturn, gnu::cold, gnu::noinline]] void row_overflow(int n) {
  G().NEQIN = n;
  jacobian_rows() = std::max(jacobian_rows(), n - 1);
  too_many_rows();
}

// Which unknowns carry each material in the material balances, and by how much: per material
// row, the (unknown, coefficient) of every slot of the unknown's species that holds the
// material's code, in the order of the unknowns and of their slots. It depends only on the
// unknowns' species, the materials and the model's composition table, so it is made once per
// set-up (the set-up forgets it) and again whenever the unknowns or the materials differ from
// those it was made for.
// It also keeps the class of each unknown's species (vapour, solid, exchanger), which the
// model's species names fix.
struct MaterialIncidence {
  bool valid = false;
  std::vector<int> species, codes;        // IUNSP(1..NUNKIN), IELEM(1..NELEM) it was made for
  std::vector<int> first;                 // entries of material k: first[k-1] .. first[k]-1
  std::vector<std::pair<int, double>> entry;
  std::vector<unsigned char> vap, sol, exch;  // per unknown
};
MaterialIncidence& material_incidence() {
  static MaterialIncidence m;
  return m;
}

const MaterialIncidence& carriers_of_materials() {
  const auto& a = data::CSOL2A;
  const auto& w = W();
  const int nunk = std::max(G().NUNKIN, 0), ne = std::max(G().NELEM, 0);
  MaterialIncidence& m = material_incidence();
  const bool same = m.valid && m.species.size() == static_cast<std::size_t>(nunk) &&
                    m.codes.size() == static_cast<std::size_t>(ne) &&
                    std::equal(m.species.begin(), m.species.end(), w.IUNSP.data()) &&
                    std::equal(m.codes.begin(), m.codes.end(), w.IELEM.data());
  if (same) return m;
  m.species.resize(static_cast<std::size_t>(nunk));
  m.codes.resize(static_cast<std::size_t>(ne));
  for (int W = 1; W <= nunk; ++W) m.species[static_cast<std::size_t>(W - 1)] = w.IUNSP(W);
  for (int k = 1; k <= ne; ++k) m.codes[static_cast<std::size_t>(k - 1)] = w.IELEM(k);
  m.vap.resize(static_cast<std::size_t>(nunk));
  m.sol.resize(static_cast<std::size_t>(nunk));
  m.exch.resize(static_cast<std::size_t>(nunk));
  for (int W = 1; W <= nunk; ++W) {
    const int s = w.IUNSP(W);
    const auto i = static_cast<std::size_t>(W - 1);
    m.vap[i] = vapour(s);
    m.sol[i] = solid(s);
    m.exch[i] = exchanger(s);
  }
  m.first.assign(1, 0);
  m.entry.clear();
  for (int k = 1; k <= ne; ++k) {
    const int code = w.IELEM(k);
    for (int W = 1; W <= nunk; ++W) {
      const int s = w.IUNSP(W);
      for (int sl = 1; sl <= 10 && a.NCUMP(sl, s) != 0; ++sl)
        if (a.NCUMP(sl, s) == code) m.entry.emplace_back(W, a.CROMP(sl, s));
    }
    m.first.push_back(static_cast<int>(m.entry.size()));
  }
  m.valid = true;
  return m;
}

// The participants of each reaction as the equilibrium rows read them: the occupied slots in
// slot order, each with its species, whether it is a solid, its side and its coefficient, and
// whether the first participant is a vapour species. It depends only on the model's reaction
// table and species classes, so a reaction's list is made at its first use after a set-up (the
// set-up forgets them, as does a new model).
struct ReactionTerm {
  int p;
  bool solid, right;
  double n;
};
struct ReactionTerms {
  unsigned setup = 1;  // set-ups since the table was sized; a list made in an earlier one is stale
  int generation = -1;
  std::vector<unsigned> made;  // per reaction: the set-up its list was made in (0: never)
  std::vector<unsigned char> vapour_first;
  std::vector<std::vector<ReactionTerm>> terms;
};
ReactionTerms& reaction_terms() {
  static ReactionTerms t;
  return t;
}

const std::vector<ReactionTerm>& terms_of_reaction(int rr, bool& vapour_first) {
  ReactionTerms& t = reaction_terms();
  const auto& rx = data::CSOL2C.IRXSP;
  const auto& cf = data::CSOL2C.RXCOF;
  const auto nr = static_cast<std::size_t>(std::max<long>(rx.extent(2), 0));
  if (t.generation != names_generation() || t.made.size() != nr) {
    t.made.assign(nr, 0);
    t.vapour_first.assign(nr, 0);
    t.terms.resize(nr);
    t.generation = names_generation();
    t.setup = 1;
  }
  const auto i = static_cast<std::size_t>(rr - 1);
  if (t.made.at(i) != t.setup) {
    auto& list = t.terms[i];
    list.clear();
    for (int j = 1; j <= slots(); ++j) {
      const int p = rx(j, rr);
      if (p <= 0) continue;
      list.push_back(ReactionTerm{p, numbered_solid(p) || solid(p), j > data::CSOL2F.NLEFT(rr), cf(j, rr)});
    }
    t.vapour_first[i] = rx(1, rr) > 0 && vapour(rx(1, rr));
    t.made[i] = t.setup;
  }
  vapour_first = t.vapour_first[i] != 0;
  return t.terms[i];
}

void assemble(double P, base::ArrayRef<double, 1> XIN) {
  auto& g = G();
  auto& w = W();
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  w.RESIN.fill(0.0);
  // The residuals and the Jacobian through local views: their storage stays where it is for the
  // whole assembly, and the views keep its address and leading extent out of memory.
  double* const res = w.RESIN.data();
  double* const jac = w.AJACIN.data();
  const long ld = w.AJACIN.extent(1);
  const auto R = [res](int r) -> double& { return res[r - 1]; };
  const auto J = [jac, ld](int r, int c) -> double& { return jac[(r - 1) + ld * (c - 1)]; };
  const int nunk = g.NUNKIN;
  const double NL = g.AMLIQ, NV = g.AMVAP, N2 = g.AMORG;
  g.NCOLPH = nunk + 1;
  if (a.NP >= 1 && nunk >= 1) {
    const int s1 = w.IUNSP(1);
    const bool two_is_2 = nunk >= 2 && w.IUNSP(2) == 2;
    if (NV > 0.0 || two_is_2 || (s1 != 1 && s1 >= 2 && s1 <= a.NP + 1)) g.NCOLPH = nunk + 2;
  }
  const int cN2 = g.NCOLPH + g.NUNK2 + 1;
  const int cL = nunk + 1, cV = nunk + 2;
  g.NEQIN = 0;
  note_assembly_columns();
  // The equations are counted in a local and the count left in NEQIN (and in the Jacobian's
  // rows reached) at the end; nothing in between reads it.
  int neq = 0;
  const long cap = w.RESIN.size();
  const auto new_row = [&neq, cap]() {
    if (++neq > cap) row_overflow(neq);
    return neq;
  };

  // Material balances. What each unknown brings to them does not depend on the material: its
  // species, second-liquid unknown, amount factor, amounts and kind are found once.
  struct Carrier {
    int s, k2, kind;  // kind: 0 fluid, 1 solid, 2 exchanger
    bool phase_column;
    int c;
    double m, x, x2;
  };
  KeptVector<Carrier> carriers(static_cast<std::size_t>(std::max(nunk, 0)), Carrier{});
  const MaterialIncidence& inc = carriers_of_materials();
  // The second-liquid form, the phase-amount columns and the amount arrays are the same for
  // every unknown.
  const bool dist_form = distribution_form(), pair_form = !dist_form && paired_form();
  const bool liq_column = g.AQFIX <= 0.0, vap_column = g.VPFIX <= 0.0;
  const double solvkg = g.SOLVKG;
  const double* const xspec = w.XSPEC.data();
  const double* const xliq2 = w.XLIQ2.data();
  for (int W = 1; W <= nunk; ++W) {
    const auto i = static_cast<std::size_t>(W - 1);
    Carrier& u = carriers[i];
    u.s = w.IUNSP(W);
    u.k2 = dist_form ? w.IUNL2(W) : (pair_form ? data::CSOL150.IUNPR(W) : 0);
    const bool vap = inc.vap[i], sol = inc.sol[i], exch = inc.exch[i];
    u.m = NL;
    u.c = cL;
    if (vap) {
      u.m = NV;
      u.c = cV;
    }
    if (sol) u.m = 1.0;
    if (exch) u.m = solvkg;
    u.kind = sol ? 1 : (exch ? 2 : 0);
    u.phase_column = vap ? vap_column : liq_column;
    u.x = xspec[u.s - 1];
    u.x2 = xliq2[u.s - 1];
  }
  for (int k = 1; k <= g.NELEM; ++k) {
    const int r = new_row();
    // The row's residual summed in a local in the same order as in place.
    double rk = -w.ELTOT(k);
    for (int q = inc.first[static_cast<std::size_t>(k - 1)]; q < inc.first[static_cast<std::size_t>(k)]; ++q) {
      const auto [W, ac] = inc.entry[static_cast<std::size_t>(q)];
      const Carrier& u = carriers[static_cast<std::size_t>(W - 1)];
      const int k2 = u.k2, c = u.c;
      const double m = u.m, x = u.x, x2 = u.x2;
      rk += k2 > 0 ? ac * (x * m + x2 * N2) : ac * x * m;
      if (u.kind == 1) {
        J(r, W) += ac;
      } else if (u.kind == 2) {
        J(r, W) += ac * m * x;
      } else {
        J(r, W) += ac * m * x;
        if (u.phase_column) J(r, c) += ac * x;
        if (k2 > 0) {
          J(r, g.NCOLPH + k2) += ac * N2 * x2;
          J(r, cN2) += ac * x2;
        }
      }
    }
    R(r) = rk;
  }
  for (int i = 1; i <= g.NELEM; ++i)
    if (J(i, i) != 0.0) J(i, i) *= 1.0 + 1e-7;

  // Phase closures.
  const int rl = new_row();
  R(rl) = -1.0;
  int r2 = 0;
  const bool two = second_liquid();
  if (two) {
    r2 = rl + 1;
    R(r2) = -1.0;
  }
  const int rv = (r2 > 0 ? r2 : rl) + 1;
  bool seen_vap = false, seen_2 = false;
  const bool toto_fixed = fixed_var(data::CSETUP.NTOPT);
  for (int W = 1; W <= nunk; ++W) {
    const Carrier& u = carriers[static_cast<std::size_t>(W - 1)];
    if (u.kind != 0) continue;  // solids and exchangers
    const double x = u.x;
    if (u.c == cV) {  // a vapour species
      seen_vap = true;
      R(rv) += x;
      J(rv, W) = x;
      continue;
    }
    R(rl) += x;
    J(rl, W) = x;
    if (two) {
      seen_2 = true;
      if (toto_fixed && N2 < 1e-8) {
        R(r2) = N2 - 1e-9;
        J(r2, cN2) = 1.0;
      } else if (u.k2 > 0) {
        R(r2) += u.x2;
        J(r2, g.NCOLPH + u.k2) = u.x2;
      }
    }
  }
  // The second-liquid closure keeps its row even before a species of it was seen.
  if (two) new_row();
  (void)seen_2;
  if (seen_vap) {
    R(rv) -= 1.0;
    new_row();
  }

  // Equilibrium relations.
  for (int q = 1; q <= g.NRXIN; ++q) {
    const int rr = w.IRXUN(q);
    const int r = new_row();
    int ws = 0;
    bool vapour_first = false;
    // The row's residual summed in a local from the zero of the cleared vector, in the same
    // order as in place.
    double rq = R(r);
    for (const ReactionTerm& t : terms_of_reaction(rr, vapour_first)) {
      const int p = t.p;
      if (t.solid) {
        ws = w.ISPUN(p);
        continue;
      }
      const int wp = w.ISPUN(p);
      if (wp < 1) continue;
      const double n = t.n;
      const double term = n * (w.UNKIN(wp) + w.GAMLN1(p));
      if (t.right) {
        rq += term;
        J(r, wp) = n;
      } else {
        rq -= term;
        J(r, wp) = -n;
      }
    }
    rq -= w.ALNKIN(rr);
    if (vapour_first) {
      // The pressure term carries the vapour's coefficient, as its fraction's term does:
      // 2 H2OVAP = 2 H2O holds 2 ln P. With ln P once, the estimate of such a model's point
      // solved another equilibrium, and bubble points of 84 and 122 atm failed from it.
      const double nv = data::CSOL2C.RXCOF(1, rr);
      rq -= nv * std::log(P);
      if (g.VPFIX > 0.0) {
        rq -= g.ALNFIX;
        J(r, cV) = -1.0;
      }
      if (g.AQFIX > 0.0) {
        rq -= g.ALNFIX;
        J(r, cL) = -1.0;
      }
    }
    R(r) = rq;
    if (ws > 0) {
      J(r, ws) = -0.1;
      if (w.UNKIN(ws) < 1e-8 && R(r) < 0.0) {
        R(r) = w.UNKIN(ws);
        for (int c = 1; c <= nunk; ++c) J(r, c) = 0.0;
        J(r, ws) = 1.0;
      }
    }
  }

  // Specification equations: one row per group.
  if (g.NSPECQ > 0 && g.IGRPSP.allocated()) {
    for (int grp = 1; grp <= g.NSPECQ && grp + 1 <= g.IGRPSP.size(); ++grp) {
      const int r = new_row();
      for (int t = g.IGRPSP(grp) + 1; t <= g.IGRPSP(grp + 1) - 1; ++t) {
        if (t < 1 || t > g.SPCIDX.size() || t > g.SPCCF1.size() || t > g.SPCCF2.size()) continue;
        const int s = g.SPCIDX(t);
        const double c = g.SPCCF1(t) * g.SPCCF2(t);
        if (g.SPCCF1(t) > 0.0) {
          if (s < 1 || s > a.NU) continue;
          const int Wn = w.ISPUN(s);
          if (Wn < 1) continue;
          const double x = w.XSPEC(s);
          if (vapour(s)) {
            R(r) += x * NV * c;
            J(r, Wn) = x * NV * c;
            if (g.VPFIX <= 0.0) J(r, cV) += x * c;
          } else if (solid(s)) {
            R(r) += x * c;
            J(r, Wn) = c;
          } else {
            R(r) += x * c * NL;
            J(r, Wn) = x * NL * c;
            if (g.AQFIX <= 0.0) J(r, cL) += x * c;
            if (g.I2LIQ > 0 && N2 > 0.0 && w.IUNL2(Wn) > 0 &&
                (data::CSOL127.MSEFRAME == 1 || e.IAQ(s) > 0)) {
              R(r) += w.XLIQ2(s) * c * N2;
              J(r, g.NCOLPH + w.IUNL2(Wn)) = w.XLIQ2(s) * N2 * c;
              J(r, cN2) += w.XLIQ2(s) * c;
            }
          }
        } else if (s >= 1 && s <= XIN.size()) {
          R(r) += c * XIN(s);
        }
      }
    }
  }

  // Second liquid, distribution form.
  if (distribution_form()) {
    const int r = new_row();
    int cat = 0, an = 0;
    for (int Wn = 1; Wn <= nunk; ++Wn) {
      const int s = w.IUNSP(Wn), k2 = w.IUNL2(Wn);
      const double z = data::CSOL2F.ZERM(s);
      if (k2 > 0 && z != 0.0) {
        R(r) += z * w.XLIQ2(s);
        J(r, g.NCOLPH + k2) = z * w.XLIQ2(s);
      }
      if (z > 0.0 && k2 > 0) cat = Wn;
      if (z < 0.0 && k2 > 0) an = Wn;
    }
    auto ion_row = [&](int c, int an_) {
      const int sc = w.IUNSP(c), sa = w.IUNSP(an_);
      const double zc = std::fabs(data::CSOL2F.ZERM(sc)), za = std::fabs(data::CSOL2F.ZERM(sa));
      const int rr = new_row();
      R(rr) = za * (w.UNKL2(c) + w.GAMLN2(sc)) + zc * (w.UNKL2(an_) + w.GAMLN2(sa)) -
              za * (w.UNKIN(c) + w.GAMLN1(sc)) - zc * (w.UNKIN(an_) + w.GAMLN1(sa));
      J(rr, g.NCOLPH + w.IUNL2(c)) = za;
      J(rr, g.NCOLPH + w.IUNL2(an_)) = zc;
      J(rr, c) = -za;
      J(rr, an_) = -zc;
    };
    if (cat > 0 && an > 0) {
      ion_row(cat, an);
      for (int Wn = 1; Wn <= nunk; ++Wn) {
        if (w.IUNL2(Wn) <= 0) continue;
        const double z = data::CSOL2F.ZERM(w.IUNSP(Wn));
        if (z < 0.0 && Wn != an) ion_row(cat, Wn);
      }
      for (int Wn = 1; Wn <= nunk; ++Wn) {
        if (w.IUNL2(Wn) <= 0) continue;
        const double z = data::CSOL2F.ZERM(w.IUNSP(Wn));
        if (z > 0.0 && Wn != cat) ion_row(Wn, an);
      }
    }
    for (int Wn = 1; Wn <= nunk; ++Wn) {
      const int s = w.IUNSP(Wn), k2 = w.IUNL2(Wn);
      if (!(Wn == 1 || e.IAQ(s) > 0) || k2 <= 0) continue;
      const int rr = new_row();
      R(rr) = w.UNKIN(Wn) - w.UNKL2(Wn) - w.DISTLN(s);
      J(rr, Wn) = 1.0;
      J(rr, g.NCOLPH + k2) = -1.0;
    }
  } else if (paired_form()) {
    for (int Wn = 1; Wn <= nunk; ++Wn) {
      const int p = data::CSOL150.IUNPR(Wn);
      if (p <= 0) continue;
      const int rr = new_row();
      R(rr) = w.UNKIN(Wn) - w.UNKL2(Wn) - w.DISTLN(w.IUNSP(Wn));
      J(rr, Wn) = 1.0;
      J(rr, g.NCOLPH + p) = -1.0;
    }
  }
  g.NEQIN = neq;
  jacobian_rows() = std::max(jacobian_rows(), neq);
}

// Amount list of a liquid (mode 4 from the first-liquid unknowns, mode 5 from the second).
void liquid_amounts(bool second, std::vector<double>& n, int& cat, int& an, double& sp, double& sm) {
  auto& g = G();
  auto& w = W();
  cat = an = 0;
  sp = sm = 0.0;
  double big_c = -1.0, big_a = -1.0;
  const double tot = second ? g.AMORG : g.AMLIQ;
  for (int k = 1; k <= g.NUNKIN; ++k) {
    const int s = w.IUNSP(k);
    const double u = second ? w.UNKL2(k) : w.UNKIN(k);
    double v;
    if (liquid(s)) v = std::exp(std::max(u, -300.0)) * tot;
    else if (vapour(s)) v = clipped_exp(u) * g.AMVAP;
    else if (exchanger(s) && !second) v = clipped_exp(u);
    else v = u;
    n[static_cast<std::size_t>(s)] = v;
    const double z = data::CSOL2F.ZERM(s);
    if (z > 0.0 && liquid(s)) {
      sp += z * v;
      if (v > big_c) big_c = v, cat = s;
    } else if (z < 0.0 && liquid(s)) {
      sm += z * v;
      if (v > big_a) big_a = v, an = s;
    }
  }
}

void water_floor(std::vector<double>& n, std::size_t at, double tot) {
  const double wm = G().WATMIN;
  if (tot > 0.0 && n[at] / tot < wm) n[at] = (tot - n[at]) * wm / (1.0 - wm);
}

void charge_repair(std::vector<double>& n, int cat, int an, double sp, double sm) {
  if (cat <= 0 || an <= 0) return;
  const double t = std::fabs(sp) + std::fabs(sm);
  if (t <= 0.0 || std::fabs(sp + sm) / t <= 0.25) return;
  const int ion = std::fabs(sp) > std::fabs(sm) ? an : cat;
  n[static_cast<std::size_t>(ion)] += std::fabs(sp + sm) / std::fabs(data::CSOL2F.ZERM(ion));
}

// The property state of the activity update kept zero between calls (see
// initial/estimate_shortcuts.hpp): IN_USE while a call holds it.
struct ZeroState {
  std::vector<double> v;
  bool in_use = false;
};
ZeroState& zero_state() {
  static ZeroState z;
  return z;
}
// Sets the first N entries of the kept state back to zero and frees it, however the call ends.
struct ZeroStateHold {
  ZeroState* z = nullptr;
  int n = 0;
  ~ZeroStateHold() {
    if (!z) return;
    std::fill(z->v.data(), z->v.data() + n, 0.0);
    z->in_use = false;
  }
};

// The last liquid activity update of the running initialisation solver (with the estimate's
// shortcuts on): what it was given and what it gave. A pass whose Newton iteration ends without
// moving the unknowns hands the update the same amounts at the same temperature and pressure as
// the pass before; the coefficients are then those of that call. Only the activities of code 2
// without the exchanger's are kept (code 33 also writes the exchanger's variables).
struct LastActivity {
  int runs = 0;  // runs of the initialisation solver in progress
  bool valid = false;
  int code = 0, regression = 0;
  double tc = 0.0, p = 0.0;
  std::vector<double> amounts;  // n(1..NU)
  std::vector<double> g;
  int krefresh = 0, lagsw = 0;  // what EQPROP left in these
};
LastActivity& last_activity() {
  static LastActivity l;
  return l;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// True when the last update was given exactly these inputs: G then gets its result and the
// flags EQPROP sets are set as that call left them.
bool repeated_activity(int code, double TC, double P, const std::vector<double>& n, std::vector<double>& g) {
  const LastActivity& l = last_activity();
  const auto nu = static_cast<std::size_t>(data::CSOL2A.NU);
  if (!l.valid || l.runs < 1 || l.code != code || l.regression != data::CUNTHM.IREGPS || !same_bits(l.tc, TC) ||
      !same_bits(l.p, P) || l.amounts.size() != nu || n.size() < nu + 1 ||
      std::memcmp(l.amounts.data(), n.data() + 1, nu * sizeof(double)) != 0)
    return false;
  g.assign(l.g.begin(), l.g.end());
  data::CUNTHM.KREFRESH = l.krefresh;
  G().LAGSW = l.lagsw;
  return true;
}

void keep_activity(int code, double TC, double P, int regression, const std::vector<double>& n,
                   const std::vector<double>& g) {
  LastActivity& l = last_activity();
  const auto nu = static_cast<std::size_t>(data::CSOL2A.NU);
  l.valid = false;
  if (l.runs < 1 || n.size() < nu + 1) return;
  l.code = code;
  l.regression = regression;
  l.tc = TC;
  l.p = P;
  l.amounts.assign(n.begin() + 1, n.begin() + 1 + static_cast<std::ptrdiff_t>(nu));
  l.g.assign(g.begin(), g.end());
  l.krefresh = data::CUNTHM.KREFRESH;
  l.lagsw = G().LAGSW;
  l.valid = true;
}

// ln activity coefficients of the liquid whose amounts are n (species 1..NU).
// G gets NU + 1 entries, entry 0 unused. EXCHANGER adds the exchanger's activities (code 33)
// after code 2 when the model has an exchanger: only for the first liquid, since code 33 also
// writes the amounts it is given into the exchanger's variables.
void activity(int code, double TC, double P, const std::vector<double>& n, std::vector<double>& g,
              bool exchanger = false) {
  const int S = data::PROBQO.MAXSPE, nu = data::CSOL2A.NU;
  const bool with_exchanger = exchanger && code == 2 && G().ISOLON > 0;
  const bool reusable = estimate_shortcuts::enabled() && !with_exchanger;
  if (reusable && repeated_activity(code, TC, P, n, g)) return;
  const auto len = static_cast<std::size_t>(2 * std::max(S, nu) + 10);
  ZeroState& z = zero_state();
  const bool kept = estimate_shortcuts::enabled() && !z.in_use;
  KeptVector<double> fresh(kept ? 0 : len, 0.0);
  if (kept && z.v.size() != len) z.v.assign(len, 0.0);
  double* state = kept ? z.v.data() : fresh.data();
  if (kept) z.in_use = true;
  const ZeroStateHold hold{kept ? &z : nullptr, nu};
  for (int i = 1; i <= nu; ++i) state[i - 1] = n[static_cast<std::size_t>(i)];
  // EQPROP's liquid activities (code 2) and exchanger activities (code 33) write entries 1..NU
  // only (PROP[0 .. NU-1]); the result needs no more room than that.
  KeptVector<double> gam(static_cast<std::size_t>(nu) + 2, 0.0);
  int cnt = 0, ierr = 0;
  const int keep = data::CUNTHM.IREGPS;
  EQPROP(code, TC, P, state, cnt, gam.data(), ierr);
  if (with_exchanger) EQPROP(33, TC, P, state, cnt, gam.data(), ierr);
  data::CUNTHM.IREGPS = keep;
  g.assign(static_cast<std::size_t>(nu) + 1, 0.0);
  for (int i = 1; i <= nu; ++i) g[static_cast<std::size_t>(i)] = gam[static_cast<std::size_t>(i - 1)];
  if (reusable) keep_activity(code, TC, P, keep, n, g);
  else last_activity().valid = false;
}

// Fugacity coefficients of the vapour y (NP entries); LIMIT bounds them to 0.3 .. 30. Returns
// the status of the equation of state.
int fugacities(double TK, double P, const std::vector<double>& y, bool limit) {
  const int np = data::CSOL2A.NP;
  if (np < 1) return 0;
  KeptVector<double> phi(static_cast<std::size_t>(np), 0.0);
  double z = 0.0, h = 0.0, sd = 0.0;
  int ierr = 0;
  SRKF(TK, P, y.data(), 2, 2, phi.data(), z, h, sd, ierr);
  // Without a vapour root at P (a status below 0: the search ended away from P, as for a
  // vapour that would be liquid at P) the coefficients describe no vapour at all; the
  // unlimited update then takes the vapour as ideal rather than scale its fugacities by them.
  // Taking them as the update's own rule has it fails real points: water with 0.5 mol of
  // n-butane (h2o-butane, bubble point at 25 C, about 416 atm) then starts from 37.6 atm and
  // its solve gives up (IERR 3) at 372 atm.
  const bool no_root = ierr < 0 && !limit;
  for (int j = 1; j <= np; ++j) {
    double f = phi[static_cast<std::size_t>(j - 1)];
    if (f > 0.0 && !no_root) {
      if (limit) f = std::clamp(f, 0.3, 30.0);
      W().GAMLN1(j + 1) = std::log(f);
    } else {
      W().GAMLN1(j + 1) = 0.0;
    }
  }
  return ierr;
}

void fixed_phase_amounts(base::ArrayRef<double, 1> XIN) {
  auto& g = G();
  const auto& a = data::CSOL2A;
  const auto& h = data::CSOL3H;
  g.AQFIX = g.VPFIX = 0.0;
  double sin = 0.0, snp = 0.0;
  for (int i = 1; i <= a.NI; ++i) {
    sin += XIN(i);
    if (i <= a.NP) snp += XIN(i);
  }
  const int il = data::CSETUP.IVLIQM, iv = data::CSETUP.IVVAP;
  if (fixed_var(il) && p_or_t_computed()) {
    g.AQFIX = std::min(std::max(h.FIXVAL(il) * g.SCALIN, 1e-6), 0.9999 * sin);
    g.AMLIQ = g.AQFIX;
    g.AMVAP = std::max(snp - g.AQFIX, 0.0);
  }
  if (fixed_var(iv) && p_or_t_computed()) {
    g.VPFIX = std::min(std::max(h.FIXVAL(iv) * g.SCALIN, 1e-6), 0.9999 * snp);
    g.AMVAP = g.VPFIX;
  }
}

// Sum over the participants in slots 2 and on of n (ln x + ln gamma), each with the sign of its
// side when SIDED (products +, reactants -), else all +; MISSING when one has no unknown.
double participant_sum(int r, bool sided, bool& missing) {
  const auto& w = W();
  const auto& rx = data::CSOL2C.IRXSP;
  const auto& cf = data::CSOL2C.RXCOF;
  double v = 0.0;
  missing = false;
  for (int j = 2; j <= slots(); ++j) {
    const int p = rx(j, r);
    if (p <= 0) continue;
    if (w.ISPUN(p) < 1) {
      missing = true;
      continue;
    }
    const double term = cf(j, r) * (w.UNKIN(w.ISPUN(p)) + w.GAMLN1(p));
    v += (!sided || j > data::CSOL2F.NLEFT(r)) ? term : -term;
  }
  return v;
}

void vapour_estimate(double TK, double P, base::ArrayRef<double, 1> XIN, int& ISTAT) {
  auto& g = G();
  auto& w = W();
  const auto& a = data::CSOL2A;
  const auto& rx = data::CSOL2C.IRXSP;
  const int np = a.NP;
  int status = 0;
  for (int cycle = 1; cycle <= 15; ++cycle) {
    for (int pass = 1; pass <= 3; ++pass) {
      zero_species(w.XVAPIN);
      g.NVAPRX = 0;
      for (int r = 1; r <= a.NK; ++r) {
        const int v = rx(1, r);
        if (v < 1 || !vapour(v)) continue;
        ++g.NVAPRX;
        bool missing = false;
        double val = participant_sum(r, false, missing);
        val -= w.GAMLN1(v) + std::log(P) + w.ALNKIN(r);
        if (val >= 300.0) {
          ISTAT = 7;
          return;
        }
        w.XVAPIN(v) = missing ? 0.0 : std::exp(val);
      }
      KeptVector<double> y(static_cast<std::size_t>(std::max(np, 1)), 0.0);
      for (int j = 1; j <= np; ++j) y[static_cast<std::size_t>(j - 1)] = w.XVAPIN(j + 1);
      status = fugacities(TK, P, y.vec(), true);
    }
    if (status != -2) break;
  }
  if (status == -2)
    for (int j = 2; j <= np + 1; ++j) w.XVAPIN(j) = 0.0;
  fixed_phase_amounts(XIN);
}

void scaling_tendencies(double TC, double P, int PRESCL) {
  auto& g = G();
  auto& w = W();
  const auto& a = data::CSOL2A;
  zero_species(w.SCTIN);
  for (int s = 1; s <= a.NU; ++s)
    if (numbered_solid(s) && fixed_var(IVQT(data::CSOL2J.VNAME(s).view()))) return;
  const bool bit0 = (PRESCL & 1) != 0;
  double ssol = 0.0;
  if (bit0)
    for (int k = 1; k <= g.NUNKIN; ++k)
      if (numbered_solid(w.IUNSP(k))) ssol += w.UNKIN(k);
  const bool pres = bit0 && ssol <= 0.0;
  if (pres) {
    std::vector<double> lnx(static_cast<std::size_t>(a.NU) + 1, 0.0);
    for (int j = 1; j <= a.NU; ++j)
      lnx[static_cast<std::size_t>(j)] = w.XSPEC(j) > 0.0 ? std::log(w.XSPEC(j)) : 0.0;
    SOLPRESCALE(1, TC, P, g.AMLIQ, base::ArrayRef<const double, 1>(lnx.data() + 1, a.NU),
                base::ArrayRef<const double, 1>(w.GAMLN1.ref().data(), w.GAMLN1.ref().size()),
                data::CMSCLE.PRESCM.ref());
    g.TPRESC = TC + 273.15;
    g.PPRESC = P;
  }
  const auto& rx = data::CSOL2C.IRXSP;
  const auto& cf = data::CSOL2C.RXCOF;
  const auto& tr = data::CSOL2G.SLDTR;
  const double tk = TC + 273.15;
  for (int r = 1; r <= a.NK; ++r) {
    const int s = rx(1, r);
    if (s < 1 || s > a.NU || w.ISLDIX(s) <= 0) continue;
    // The range is the species' own column of the model's solid tables, which number every
    // solid-type species; ISLDIX counts only the precipitates and dotted species.
    const int t = phases::solid_table_column(s);
    if (t >= 1 && t <= tr.extent(2)) {
      const double lo = tr(1, t), hi = tr(2, t);
      if (hi - lo > 0.5) {
        if (tk < lo || tk > hi) continue;
      } else if (hi > 10.0) {
        continue;
      }
    }
    if (!numbered_solid(s)) continue;
    bool missing = false;
    double v = participant_sum(r, true, missing) - w.ALNKIN(r);
    if (missing) w.SCTIN(s) = 0.0;
    else if (v > 300.0) w.SCTIN(s) = 1.9424263952412558e130;
    else if (v < -300.0) w.SCTIN(s) = 5.148200222412013e-131;
    else w.SCTIN(s) = std::exp(v / cf(1, r));
    if (pres && s <= data::CMSCLE.SCTSAV.size()) data::CMSCLE.SCTSAV(s) = w.SCTIN(s);
    if (g.NSOLLS >= 1) {
      bool listed = false;
      for (int k = 1; k <= g.NSOLLS && k <= data::CSOL11B.SOLSEL.size(); ++k)
        listed = listed || data::CSOL11B.SOLSEL(k) == data::CSOL2J.VNAME(s).view();
      if (!listed) w.SCTIN(s) = 0.0;
    }
  }
}

void first_liquid(double TC, double P, int NACT) {
  auto& g = G();
  auto& w = W();
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const int nu = a.NU;
  KeptVector<double> n(static_cast<std::size_t>(nu) + 3, 0.0);
  int cat, an;
  double sp, sm;
  liquid_amounts(false, n.vec(), cat, an, sp, sm);
  if (data::CSOL127.MSEFRAME < 1) water_floor(n.vec(), 1, g.AMLIQ);
  charge_repair(n.vec(), cat, an, sp, sm);
  KeptVector<double> gl(0, 0.0);
  activity(2, TC, P, n.vec(), gl.vec(), true);

  if (setup_complex_flag) {
    std::vector<double> nx(static_cast<std::size_t>(nu) + 1, 0.0);
    for (int s = 1; s <= nu; ++s)
      if (liquid(s)) nx[static_cast<std::size_t>(s)] = w.XSPEC(s);
    const auto& rx = data::CSOL2C.IRXSP;
    for (int s = 1; s <= nu; ++s) {
      if (!complex_species(s)) continue;
      const int K = w.ISITE(s);
      if (K < 1 || K > a.NK) continue;
      double gc = 0.0;
      CMPLXCOLU(K, TC + 273.15, base::ArrayRef<double, 1>(nx.data() + 1, nu), gc);
      int sign = 0;
      for (int j = 1; j <= slots(); ++j)
        if (rx(j, K) == s) sign = j > data::CSOL2F.NLEFT(K) ? 1 : -1;
      // A complex that does not stand in its own reaction gets no Coulombic term.
      gl[static_cast<std::size_t>(s)] = sign * gc;
    }
  }

  for (int j = 1; j <= nu; ++j) {
    const double gj = gl[static_cast<std::size_t>(j)];
    if (j == 1 || e.IAQ(j) > 0 || e.IION(j) > 0 || e.ISOL(j) > 0) {
      if (NACT < 0) {
        w.GAMLN1(j) = gj;
      } else {
        const double wt = activity_weight(NACT, g.IKEYMBG);
        if (gj > 150.0) w.GAMLN1(j) = 0.1 * 150.0 + 0.9 * w.GAMLN1(j);
        else w.GAMLN1(j) = wt * gj + (1.0 - wt) * w.GAMLN1(j);
      }
      w.GAMLN1(j) = std::max(w.GAMLN1(j), -250.0);
    } else if (complex_species(j)) {
      const double wt = NACT > 2 ? 0.25 / NACT : 0.3;
      w.GAMLN1(j) = wt * gj + (1.0 - wt) * w.GAMLN1(j);
    }
  }
  if (data::CSOL127.MSEFRAME == 0 && w.GAMLN1(1) > static_cast<double>(0.7f))
    w.GAMLN1(1) = static_cast<double>(0.7f);

  if (g.AMVAP > 0.0) {
    KeptVector<double> y(static_cast<std::size_t>(std::max(a.NP, 1)), 0.0);
    for (int k = 1; k <= g.NUNKIN; ++k) {
      const int s = w.IUNSP(k);
      if (vapour(s) && s >= 2 && s <= a.NP + 1) y[static_cast<std::size_t>(s - 2)] = clipped_exp(w.UNKIN(k));
    }
    fugacities(TC + 273.15, P, y.vec(), false);
  }
}


void second_liquid_update(double TC, double P, int PRESCL, int NACT) {
  auto& g = G();
  auto& w = W();
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const int nu = a.NU;
  if (!second_liquid()) return;
  const bool floor = (PRESCL & 1) == 0 && data::CSOL127.MSEFRAME < 1;
  if (distribution_form()) {
    KeptVector<double> m(static_cast<std::size_t>(nu) + 3, 0.0);
    int cat, an;
    double sp, sm;
    liquid_amounts(true, m.vec(), cat, an, sp, sm);
    if (floor) water_floor(m.vec(), 1, g.AMORG);
    charge_repair(m.vec(), cat, an, sp, sm);
    KeptVector<double> g2(0, 0.0);
    activity(2, TC, P, m.vec(), g2.vec());
    for (int j = 1; j <= nu; ++j)
      if (j == 1 || e.IAQ(j) > 0 || e.IION(j) > 0 || complex_species(j)) w.GAMLN2(j) = g2[static_cast<std::size_t>(j)];
    const double wt = mode5_weight(NACT, g.IKEYMBG, false);
    for (int k = 1; k <= g.NUNKIN; ++k) {
      const int s = w.IUNSP(k);
      const bool cls = data::CSOL127.MSEFRAME > 0 ? (e.IAQ(s) > 0 || e.IION(s) > 0) : e.IAQ(s) > 0;
      if (s == 1 || cls) w.DISTLN(s) = (1.0 - wt) * w.DISTLN(s) + wt * (w.GAMLN2(s) - w.GAMLN1(s));
    }
    return;
  }
  // Paired form: the second-liquid block of the property state.
  const int S = data::PROBQO.MAXSPE;
  KeptVector<double> state(static_cast<std::size_t>(2 * S + 10), 0.0);
  auto at = [&](int k) -> double& { return state[static_cast<std::size_t>(k - 1)]; };
  at(2 * S + 6) = g.AMORG;
  for (int k = 1; k <= g.NUNKIN; ++k) {
    const int s = w.IUNSP(k);
    if (s == 1 || data::CSOL150.IUNPR(k) > 0) at(s + S + 5) = std::exp(std::max(w.UNKL2(k), -300.0)) * g.AMORG;
  }
  if (floor && g.AMORG > 0.0 && at(1) / g.AMORG < g.WATMIN)
    at(1) = (g.AMORG - at(1)) * g.WATMIN / (1.0 - g.WATMIN);
  KeptVector<double> g2(static_cast<std::size_t>(std::max(S, nu) + 2), 0.0);
  int cnt = 0, ierr = 0;
  const int keep = data::CUNTHM.IREGPS;
  EQPROP(18, TC, P, state.data(), cnt, g2.data(), ierr);
  data::CUNTHM.IREGPS = keep;
  for (int j = 1; j <= nu; ++j) w.GAMLN2(j) = g2[static_cast<std::size_t>(j - 1)];
  const double wt = mode5_weight(NACT, g.IKEYMBG, true);
  for (int k = 1; k <= g.NUNKIN; ++k) {
    const int s = w.IUNSP(k);
    const int p = data::CSOL150.IUNPR(k);
    if (s != 1 && p <= 0) continue;
    // Without a pair (or without its linking reaction) the ratio is left as it is.
    const int r = p > 0 ? data::CSOL150.IPRRX(p) : 0;
    if (r < 1) continue;
    w.DISTLN(s) = (1.0 - wt) * w.DISTLN(s) + wt * (w.GAMLN2(s) + std::log(P) + w.ALNKIN(r) - w.GAMLN1(s));
  }
}

}  // namespace

void forget_material_incidence() {
  material_incidence().valid = false;
  ReactionTerms& t = reaction_terms();
  if (++t.setup == 0) {  // the count wrapped: no list may look current
    std::fill(t.made.begin(), t.made.end(), 0U);
    t.setup = 1;
  }
}

RunScope::RunScope() {
  LastActivity& l = last_activity();
  ++l.runs;
  l.valid = false;
  forget_material_incidence();
}

RunScope::~RunScope() {
  LastActivity& l = last_activity();
  --l.runs;
  l.valid = false;
  forget_material_incidence();
}

bool run_in_progress() { return last_activity().runs > 0; }

void forget_jacobian_rows() {
  jacobian_rows() = 0;
  jacobian_columns() = 0;
}

void note_jacobian_columns(int n) { jacobian_columns() = std::max(jacobian_columns(), n); }

void clear_jacobian() {
  auto& J = W().AJACIN;
  if (!solve_memory::enabled()) {
    J.fill(0.0);
    forget_jacobian_rows();
    return;
  }
  const long rows = std::min<long>(jacobian_rows(), J.extent(1));
  const long cols = std::min<long>(jacobian_columns(), J.extent(2));
  if (rows > 0)
    for (long c = 0; c < cols; ++c) {
      double* const col = J.data() + c * J.extent(1);
      std::fill(col, col + rows, 0.0);
    }
  forget_jacobian_rows();
}

void run(int MODE, double TC, double P, base::ArrayRef<double, 1> XIN, int PRESCL, int NACT,
         int& ISTAT) {
  ISTAT = 0;
  if (MODE <= 0) {
    setup(TC, P, XIN, ISTAT);
    return;
  }
  // Only the Newton step (mode 1) reads the residuals and the Jacobian; the other modes leave
  // them unread (see initial/estimate_shortcuts.hpp).
  const bool update = MODE == 4 || MODE == 5;
  const bool skip = MODE != 1 && estimate_shortcuts::enabled();
  // The activity updates and the scaling tendencies without the pre-scaling read the unknowns,
  // not the species amounts, but for the complex species' Coulombic term; their callers write
  // the unknowns over those amounts before anything else reads them (see
  // initial/estimate_shortcuts.hpp).
  const bool unread_amounts =
      skip && !setup_complex_flag && (update || (MODE == 3 && (PRESCL & 1) == 0));
  amounts(!unread_amounts);
  if (!(update && NACT < 0) && !skip) assemble(P, XIN);
  switch (MODE) {
    case 2: vapour_estimate(TC + 273.15, P, XIN, ISTAT); break;
    case 3: scaling_tendencies(TC, P, PRESCL); break;
    case 4: first_liquid(TC, P, NACT); break;
    case 5: second_liquid_update(TC, P, PRESCL, NACT); break;
    default: break;
  }
}

}  // namespace elec::initres

namespace elec::estimate_shortcuts {
namespace {
bool& enabled_flag() {
  static bool on = true;
  return on;
}
}  // namespace
void set_enabled(bool on) { enabled_flag() = on; }
bool enabled() { return enabled_flag(); }
}  // namespace elec::estimate_shortcuts

namespace elec {

void CMPLXCOLU(int K, double TK, base::ArrayRef<double, 1> N, double& G) {
  G = 0.0;
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& c = data::CSOL109;
  const int nu = std::min<int>(a.NU, static_cast<int>(N.size()));
  if (K < 1 || K > c.ISITRX.size() || nu < 1) return;
  const double f = N(1) > 0.0 ? 55.508250191225926 / N(1) : 1.0;
  const int code = c.ISITRX(K);
  int row = 0;
  for (int i = 1; i <= c.NSITES && i <= c.ISITCD.size(); ++i)
    if (c.ISITCD(i) == code) {
      row = i;
      break;
    }
  // A site code missing from the site table carries no surface.
  if (row == 0) return;
  double q = 0.0, area = 0.0, ionic = 0.0;
  for (int i = 1; i <= nu; ++i) {
    if (e.IION(i) > 0) ionic += 0.5 * data::CSOL2F.ZERM(i) * data::CSOL2F.ZERM(i) * f * N(i);
    if (!(e.ICPI(i) + e.ICPM(i) > 0) || c.ISITSP(i) != code) continue;
    if (e.ICPI(i) > 0) q += data::CSOL2F.ZERM(i) * f * N(i);
    // The surface counts each group's representative species (its mark in the third per-species
    // table, which the model reader sets to 1 for one species of each complexation group) with
    // the species' own surface value of the model file (the first table, SCPVA) as divisor: the
    // roles the Coulombic term of the built-in function 28 gives them, so that the initial
    // estimate and the equations see one site density. (The table names SITWT, SITDIV, given
    // the other way round, would divide by that 0/1 mark.)
    const double mark = c.A3(i), divisor = c.A1(i);
    if (mark > 0.0 && divisor != 0.0)
      area += f * N(i) * c.SITDAT(3, row) * c.SITDAT(4, row) / divisor;
  }
  if (q == 0.0 || area == 0.0 || ionic <= 0.0) return;
  const double sigma = 96485.0 * q / area;
  double eps = 0.0;
  H2ODIE(TK, eps);
  if (!(eps > 0.0)) return;
  const double x = sigma / (7.674e-4 * std::sqrt(eps * TK * ionic));
  const double psi = TK / 5802.6 * std::log(x + std::sqrt(x * x + 1.0));
  G = c.DZSITE(K) * 96485.0 * psi / (8.314 * TK);
  if (!std::isfinite(G)) G = 0.0;
}

}  // namespace elec
