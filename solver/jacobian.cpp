// The analytic Jacobian of the speciation equations (SPANAL): the row and column maps of the
// reduced system, the entries whose form follows from the structure of the equations
// (electroneutrality, equilibrium relations, material and ratio balances, enthalpy, volume,
// sums, two-liquid, definition and pH rows), then the numerical derivatives of the define
// quantities (SPNUMR) and the copy into the Newton matrix.
//
// Storage used (module data): the Jacobian CSOL5C.AJAC (matrix store, entry (row, column)), the
// Newton matrix CSOL3N.ANEWT (row by row from NADIR(50,1)), the slot list NALG, the maps NALREV
// and NUNREV; the reaction term tables NEQSPA (type), NEQSPB (species), CEQSP (coefficient);
// the material-balance lists MATPTR/MATIDX/MATVAL (CSOL66) and the ratio-balance lists of
// CSOL106 with the sums USR27P/USR27N that USER27 leaves.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "functions/enthalpy_slopes.hpp"
#include "functions/functions.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/matrix_store.hpp"
#include "setup/case_steps.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"
#include "solver/temperature_step.hpp"

namespace elec {

namespace {

using modelfile::control_item;
using solver::column;
using solver::free_column;
using solver::jac_add;
using solver::jac_get;
using solver::jac_set;
using solver::slot_row;
using solver::Term;

using solver::reaction_term;
using solver::table_at;
using solver::term_positions;
constexpr auto& nirup = solver::var_link;
constexpr auto& nwha = solver::var_kind;
constexpr auto& status = solver::var_state;

constexpr double kInvLn10 = 0.4342944994430173;
constexpr double kGasLatm = 0.08206;  // litre atmosphere per mole and kelvin

double val(int v) { return solver::variable_value(v); }

void trace(int level, std::string_view label) {
  if (data::CSERVS.ITRACE > level) solver::trace_label(label);
}


// 7. Electroneutrality.
void neutrality_row() {
  const int r = slot_row(1);
  if (r <= 0) return;
  const auto& e = data::CSOL2E;
  for (int i = 1; i <= data::CSOL2A.NU; ++i) {
    if (table_at(e.IION, i) == 0 && table_at(e.ICPI, i) == 0) continue;
    const int x = table_at(data::CSOL5D.NVLOC, i);
    const int v = nirup(x);
    if (v > 0) jac_set(r, free_column(v), table_at(data::CSOL2F.ZERM, i) * val(x));
  }
}

// 8. Equilibrium relations.
void equilibrium_rows() {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const auto& st = data::CSETUP;
  for (int k = 1; k <= a.NK; ++k) {
    const int r = slot_row(1 + k);
    if (r <= 0) continue;
    const auto& rs = data::CSOL2C.KRSPEC;
    const int s = rs.allocated() && k <= rs.extent(2) ? rs(1, k) : 0;
    if (data::CENGIN.LRGSTP >= 1 && data::CSOL3L.ITER <= 40 && s >= 1 && table_at(e.IPPT, s) + table_at(e.IDOT, s) >= 1) {
      const int x = table_at(data::CSOL5D.NVLOC, s);
      const int c = column(x);
      if (c > 0) {
        jac_set(r, c, 0.01);
        if (x >= 1 && data::CSOL3L.KV(8, x) >= 1) {
          double& xv = data::CSOL3L.AV(data::CSOL3L.KV(8, x));
          xv = std::max(0.0, xv);
        }
      }
    }
    for (int t = 1; t <= term_positions(); ++t) {
      const Term term = reaction_term(t, k);
      if (term.code < 1 || term.code > 9) break;
      if (term.code == 9) {
        if (st.NPTPTR > 0) jac_set(r, free_column(st.NPTPTR), -term.coef / val(st.NPTPTR));
      } else if (term.code <= 3 || term.code == 5) {
        jac_set(r, free_column(table_at(data::CSOL5D.NALOC, term.species)), -term.coef);
      } else if (term.code == 4 || term.code == 6) {
        const int v = table_at(data::CSOL5D.NALOC, term.species);
        if (val(v) > 0.0) jac_set(r, free_column(v), -term.coef / val(v));
      }
    }
    jac_set(r, free_column(st.NTPTR), table_at(data::CSOL5G.DLNKDT, k));
    jac_add(r, free_column(st.NPTPTR), table_at(data::CSOL5G.DLNKDP, k));
  }
}

// Per balance the running sums of c * value: negative and positive parts.
struct Sum {
  double neg = 0.0, pos = 0.0;
  double total() const { return neg + pos; }
  void add(double c, double x) {
    if (c < 0.0) neg += c * x;
    else pos += c * x;
  }
};

// 11. Material balances; false when a ratio balance has no negative terms (the caller then
// takes the perturbation Jacobian).
bool balance_rows(int n, double W) {
  const auto& a = data::CSOL2A;
  const auto& st = data::CSETUP;
  const int nq = data::CENGIN.NQBAL;
  const int nratio = std::max(0, control_item(43));
  const int nlists = std::max(0, control_item(31));
  const double L = val(st.NLIQPT);
  const bool companion_ions = mixed_solvent_second_liquid();
  auto& m = data::CSOL66;
  auto& t = data::CSOL106;
  for (int j = 1; j <= nq; ++j) {
    const int r = slot_row(a.NK + 1 + j);
    if (r <= 0) continue;
    if (st.NFRPTR > 0) jac_set(r, column(st.NFRPTR), 0.0);
    bool ratio = false;
    int first = 0, last = -1;
    double P = 0.0, Q = 0.0;
    if (j > nq - nratio) {
      const int tb = j - (nq - nratio);
      USER27(tb);
      P = data::CENGIN.USR27P;
      Q = data::CENGIN.USR27N;
      if (Q < 1e-80) {
        SPPERT(n);
        return false;
      }
      ratio = true;
      if (tb + 1 <= t.TRMPTR.size()) {
        first = std::max(1, t.TRMPTR(tb));
        last = t.TRMPTR(tb + 1) - 1;
      }
    } else if (j > nlists) {
      continue;
    } else if (j + 1 <= m.MATPTR.size()) {
      first = std::max(1, m.MATPTR(j));
      last = m.MATPTR(j + 1) - 1;
    }
    auto transform = [&](double T, double c) {
      if (!ratio) return T;
      return c >= 0.0 ? -T / Q : -(T * P / Q) / Q;
    };
    Sum sl, sv, so, ss;
    // The plain sums; the vapour and second-liquid ones are moved to their columns at a marker.
    double sl_plain = 0.0, sv_plain = 0.0, so_plain = 0.0;
    auto species_term = [&](double c, int v, auto& sum, double& plain, double factor) {
      const int u = nirup(v);
      if (u > 0) jac_add(r, free_column(u), transform(c * val(v) * factor, c));
      sum.add(c, val(v));
      plain += c * val(v);
    };
    for (int k = first; k <= last; ++k) {
      int p = 0;
      double c = 0.0;
      bool inflow = false;
      if (ratio) {
        // Coefficient a times factor f; a negative a marks an inflow term.
        p = F_IMATRIXGETVALUE_1(t.HTRMIDX, t.TRMIDX, k);
        const double ca = F_RMATRIXGETVALUE_1(t.HTRMCFA, t.TRMCFA, k);
        c = F_RMATRIXGETVALUE_1(t.HTRMCFB, t.TRMCFB, k) * ca;
        inflow = ca < 0.0;
      } else {
        p = F_IMATRIXGETVALUE_1(m.HMATIDX, m.MATIDX, k);
        c = F_RMATRIXGETVALUE_1(m.HMATVAL, m.MATVAL, k);
        inflow = c < 0.0;
      }
      const int v = inflow ? table_at(data::CSOL5B.NINPTR, p) : table_at(data::CSOL5D.NVLOC, p);
      if (v < 1) continue;
      const int kind = nwha(v);
      if (kind == 4 || kind == 6 || kind > 40) {
        species_term(c, v, sl, sl_plain, L);
        // A sum that cancels is held at an exact zero (its parts stay as they are).
        if (std::fabs(sl_plain) < 1e-30) sl_plain = 0.0;
        int mark = table_at(data::CSOL2E.IAQ, p);
        if (companion_ions) mark += table_at(data::CSOL2E.IION, p);
        const int w = table_at(data::CSOL5D.NV2LOC, p);
        if ((mark > 0 || p == 1) && data::CSETUP.NTWOL > 0 && w > 0)
          species_term(c, w, so, so_plain, val(st.NTOPT));
      } else if (kind == 5) {
        const int w = nirup(v);
        const int fy = table_at(data::CSOL5B.NFYPTR, w);
        if (st.NFRPTR > 0) jac_add(r, column(st.NFRPTR), transform(c * val(fy), c));
        jac_add(r, free_column(v), c);
        // The feed's column takes the fraction the inflows are formed with: the whole feed
        // when the model has no "FRAC", as the balance's inflow counts it.
        if (w > 0 && fy > 0) jac_add(r, free_column(fy), transform(c * case_steps::feed_fraction(), c));
      } else if (kind == 8 || kind == 9 || kind == 35 || kind == 38) {
        if (table_at(data::CSOL5H.IELIM, nirup(v)) == 1) jac_add(r, free_column(v), transform(c, c));
      } else if (kind == 14) {
        const int u = nirup(v);
        const int solid = nirup(u);
        const int type = table_at(data::CSOL5E.NSOLTY, solid);
        const double mass = type >= 1 && type <= data::CENGIN.NSMVPT.size() ? val(data::CENGIN.NSMVPT(type)) : 0.0;
        if (u > 0) jac_add(r, free_column(u), transform(c * mass * val(v), c));
        ss.add(c, val(v));
      } else if (kind == 16) {
        species_term(c, v, sv, sv_plain, val(st.NVPTR));
      } else if (kind == 17) {
        jac_add(r, free_column(st.NVPTR), sv_plain);
        sv_plain = 0.0;
      } else if (kind == 26) {
        species_term(c, v, so, so_plain, val(st.NTOPT));
      } else if (kind == 27) {
        jac_add(r, free_column(st.NTOPT), so_plain);
        so_plain = 0.0;
      }
    }
    // Phase totals and the feed fraction.
    auto total = [&](const Sum& s, double plain, double w) {
      if (!ratio) return plain * w;
      return -(s.pos * w / Q + (s.neg * w * P / Q) / Q);
    };
    jac_add(r, free_column(st.NLIQPT), total(sl, sl_plain, 1.0));
    if (st.NVPTR > 0) jac_add(r, free_column(st.NVPTR), total(sv, sv_plain, 1.0));
    if (st.NTOPT > 0) jac_add(r, free_column(st.NTOPT), total(so, so_plain, 1.0));
    if (st.NFRPTR > 0) jac_add(r, column(st.NFRPTR), total(ss, ss.total(), W));
  }
  return true;
}

// 12. Added kinetic equations: the column of the logarithmic amount of each equation's species.
void kinetic_rows() {
  const auto& a = data::CSOL2A;
  const auto& e = data::CSOL2E;
  const int first = a.NK + data::CENGIN.NQBAL + data::CENGIN.NRGDEP + data::CSETUP.NTWOL + 8;
  const double L = val(data::CSETUP.NLIQPT);
  for (int j = 1; j <= a.NKINADD; ++j) {
    const int r = slot_row(first + j);
    const int s = table_at(data::CSOL5F.KINADL, j);
    if (r <= 0 || s < 1 || s > a.NU) continue;
    const int c = column(table_at(data::CSOL5D.NALOC, s));
    if (c <= 0) continue;
    if (table_at(e.IPPT, s) + table_at(e.IDOT, s) >= 1) jac_set(r, c, -1.0);
    else if (table_at(e.IAQ, s) + table_at(e.IION, s) >= 1) jac_set(r, c, -val(table_at(data::CSOL5D.NVLOC, s)) * L);
  }
}

// 13. Enthalpy, volume, sums, two-liquid, definition and pH rows.
void special_rows() {
  const auto& a = data::CSOL2A;
  const auto& st = data::CSETUP;
  const auto& en = data::CENGIN;
  const auto& b = data::CSOL5B;
  const auto& g = data::CSOL5G;
  const auto& so = data::CSOL5E;
  const int nk = a.NK, nq = en.NQBAL, nr = en.NRGDEP, nt = st.NTWOL;
  const int nsol = data::CSOL5L.NSOL;
  auto component_column = [&](int v, int u) {
    const int w = nirup(v);
    if (v <= 0 || w <= 0 || status(w) != 1 || u <= 0) return 0;
    return solver::unknown_column(u);
  };
  auto solid_in = [&](int i) {
    const int type = table_at(so.NSOLTY, i);
    const int v = table_at(so.NSOLPT, i);
    if (type == 0) return status(v) != 2;
    if (type > 0) return status(nirup(v)) != 2;
    return true;
  };
  auto solid_factor = [&](int i) { return val(table_at(so.NSOLPT, i)) * val(st.NSMPTR); };

  // 1. Enthalpy-flow relation.
  if (int r = slot_row(nk + nq + 3); r > 0) {
    jac_set(r, column(st.NENPTR), 1.0);
    if (st.NFEPTR > 0) {
      // The "Y" feed's enthalpy times the fraction its inflows take (1 without "FRAC").
      if (st.NFRPTR > 0) jac_set(r, column(st.NFRPTR), -val(st.NFEPTR));
      jac_set(r, free_column(st.NFEPTR), -case_steps::feed_fraction());
    }
    // The residual (function 32) subtracts "FENTHX" and "FENTHZ" whether or not a "FENTHY"
    // feed is present, so each free one gets its -1 here as well; with the "FENTHY" branch
    // alone the analytic row would miss the column that the residual depends on.
    if (st.NFEXPT > 0) jac_set(r, free_column(st.NFEXPT), -1.0);
    if (st.NFEZPT > 0) jac_set(r, free_column(st.NFEZPT), -1.0);
    if (st.NQTPTR > 0) jac_set(r, column(st.NQTPTR), -1.0);
  }
  // 2. Enthalpy.
  if (int r = slot_row(nk + nq + 4); r > 0) {
    jac_set(r, free_column(st.NENPTR), 1.0);
    // The property routine leaves the terms per species: component 1 is water, the others
    // reach their species through their logarithm's link.
    for (int i = 1; i <= en.NCOMS; ++i) {
      const int v = table_at(b.NCOMPT, i);
      const int s = i == 1 ? 1 : nirup(nirup(v));
      if (s >= 1) jac_set(r, component_column(v, table_at(b.NLEPT, i)), -table_at(g.A6, s));
    }
    // The vapour's temperature derivative enters only a free temperature's column: without one
    // its step is left out (temperature_step.hpp).
    const bool dt_read = free_column(st.NTPTR) > 0 || !temperature_step_skip::enabled();
    const enthalpy_slopes::Slopes h = enthalpy_slopes::read(g.NVAP > 0, dt_read);
    jac_set(r, free_column(st.NTPTR), -(h.DHLDT1 + h.DHLDT2));
    jac_set(r, free_column(st.NPTPTR), -h.DHLDP);
    jac_set(r, free_column(st.NLIQPT), -h.DHLDL);
    if (g.NVAP > 0) {
      for (int i = 1; i <= g.NVAP; ++i) jac_set(r, component_column(table_at(g.NVAPPT, i), table_at(g.NVEPT, i)), -table_at(g.A8, i));
      jac_set(r, free_column(st.NVPTR), -h.HVTOT);
      jac_add(r, free_column(st.NTPTR), -h.DHVDT);
      jac_add(r, free_column(st.NPTPTR), -h.DHVDP);
    }
    if (en.NXLIQ > 0) {
      jac_set(r, column(table_at(data::CSOL5D.NBLOC, 1)), -table_at(g.A10, 1));
      for (int i = a.NP + 2; i <= a.NU; ++i)
        jac_set(r, free_column(table_at(data::CSOL5D.NBLOC, i)), -table_at(g.A10, i - a.NP));
      jac_set(r, free_column(st.NTOPT), -en.HXTOT);
      jac_add(r, free_column(st.NTPTR), -en.DHXDT);
    }
    if (nsol >= 1) {
      for (int i = 1; i <= nsol; ++i) {
        if (!solid_in(i)) continue;
        const int c = solver::unknown_column(table_at(so.NSEPT, i));
        if (c <= 0) continue;
        jac_set(r, c, -table_at(g.A7, i));
        if (table_at(so.NSOLTY, i) > 0) jac_set(r, c, jac_get(r, c) * solid_factor(i));
      }
      jac_add(r, free_column(st.NTPTR), -en.DHSDT);
    }
    jac_add(r, free_column(st.NTPTR), -en.DHEDT);
  }
  // 3. Volume.
  if (int r = slot_row(nk + nq + 5); r > 0) {
    if (st.NVOLPT > 0) jac_set(r, column(st.NVOLPT), 1.0);
    const double dl = val(st.NDLPTR);
    if (val(st.NLIQPT) != 0.0 && dl != 0.0) jac_set(r, free_column(st.NLIQPT), -1.0 / dl);
    for (int i = 1; i <= nsol; ++i) {
      const int c = solver::unknown_column(table_at(so.NSEPT, i));
      if (!solid_in(i) || c <= 0) continue;
      jac_set(r, c, 0.0);
      const double rho = table_at(so.RHOSOL, i);
      if (std::fabs(rho) > 1e-35) jac_set(r, c, -1.0 / rho);
      if (table_at(so.NSOLTY, i) > 0) jac_set(r, c, jac_get(r, c) * solid_factor(i));
    }
    const double d2 = val(st.NDL2PT), to = val(st.NTOPT);
    if (nt > 0 && std::fabs(to) > 1e-35 && std::fabs(d2) > 1e-35) {
      jac_set(r, column(st.NTOPT), -1.0 / d2);
      for (int i = 1; i <= a.NU; ++i) {
        const int v = table_at(data::CSOL5D.NBLOC, i);
        if (v > 0) jac_set(r, column(v), -to * val(table_at(data::CSOL5D.NV2LOC, i)) / d2);
      }
    }
    if (g.NVAP > 0) {
      const double Z = val(st.NZCPT), T = val(st.NTPTR), P = val(st.NPTPTR), V = val(st.NVPTR);
      if (P != 0.0) {
        jac_set(r, free_column(st.NVPTR), -Z * T * kGasLatm / P);
        jac_set(r, free_column(st.NTPTR), -V * Z * kGasLatm / P);
        jac_set(r, free_column(st.NPTPTR), V * T * kGasLatm * Z / (P * P));
      }
    }
  }
  // 4. Aqueous sum.
  if (int r = slot_row(nk + nq + nr + nt + a.NKINADD + 9); r > 0) {
    for (int i = 1; i <= a.NU; ++i) {
      const int v = table_at(data::CSOL5D.NALOC, i);
      if (nwha(v) == 1 || i == 1) jac_set(r, column(v), -val(table_at(data::CSOL5D.NVLOC, i)));
    }
  }
  // 5. Vapour sum.
  if (int r = slot_row(nk + nq + 6); r > 0 && g.NVAP > 0) {
    for (int i = 1; i <= g.NVAP; ++i) {
      const int v = table_at(g.NVAPPT, i);
      jac_set(r, component_column(v, table_at(g.NVEPT, i)), -val(v));
    }
  }
  // 6, 7. Second-liquid sum and the two-liquid equations.
  const int r2 = slot_row(nk + nq + 8);
  if (en.NXLIQ > 0 && r2 > 0) {
    for (int i = 1; i <= en.NXLIQ; ++i) {
      const int v = table_at(b.NXLIPT, i);
      jac_set(r2, component_column(v, table_at(b.NXEPT, i)), -val(v));
    }
    const int first = nk + nq + nr + 8;
    if (mixed_solvent_second_liquid()) {
      const int ndist = second_liquid_equilibria();
      for (int j = 1; j <= ndist; ++j) {
        const int r = slot_row(first + j);
        if (r <= 0) continue;
        for (int t = 1; t <= 4; ++t) {
          const Term term = reaction_term(t, nk + j);
          int v = 0;
          if (term.code == 1) v = table_at(data::CSOL5D.NALOC, term.species);
          else if (term.code == 8) v = table_at(data::CSOL5D.NBLOC, term.species);
          if (v > 0) jac_set(r, free_column(v), -term.coef);
        }
      }
      if (int r = slot_row(first + nt); r > 0 && nt > ndist) {
        for (int i = 1; i <= a.NU; ++i) {
          if (table_at(data::CSOL2E.IION, i) <= 0) continue;
          const int x = table_at(data::CSOL5D.NV2LOC, i);
          const int w = nirup(x);
          if (w > 0) jac_set(r, free_column(w), table_at(data::CSOL2F.ZERM, i) * val(x));
        }
      }
    } else if (control_item(18) != 0 && st.NPTPTR > 0) {
      if (status(st.NPTPTR) == 1)
        for (int j = 1; j <= nt; ++j)
          if (int r = slot_row(first + j); r > 0) jac_add(r, column(st.NPTPTR), 1.0 / val(st.NPTPTR));
      for (int j = 1; j <= nt; ++j) {
        const int r = slot_row(first + j);
        if (r <= 0) continue;
        const int s = reaction_term(1, nk + j).species;
        if (s <= 0) continue;
        jac_set(r, free_column(table_at(data::CSOL5D.NALOC, s)), -1.0);
        jac_set(r, free_column(table_at(data::CSOL5D.NBLOC, s)), 1.0);
      }
    }
  }
  // 8. The regression-dependent definition rows (call mode 3): 1.0 in the column of the variable
  // that the slot's definition defines.
  for (int j = 1; j <= nr; ++j)
    if (int r = slot_row(nk + nq + 8 + j); r > 0)
      jac_set(r, column(solver::defined_variable(table_at(en.NRGDEF, j))), 1.0);
  // 9. pH: the pH variable carries the row. It is taken as the variable named "PH" (NPHPT): the
  // layout gives the pH slot an algebraic entry of the model (an ALG number), not a definition,
  // so no definition table names the slot's variable, and the residual side (the equation list,
  // the perturbation Jacobian) pairs this row with NPHPT as well.
  if (int r = slot_row(nk + nq + 7); r > 0) {
    const int v = st.NPHPT;
    if (v > 0) jac_set(r, free_column(v), 1.0);
    if (data::CENGIN.NOAQ == 0) {
      const int h = data::CSOL2E.NHION;
      jac_set(r, column(table_at(data::CSOL5D.NALOC, h)), kInvLn10);
      if (h >= 1 && h <= a.NU && base::eq_padded(data::CSOL2J.VNAME(h).view(), "H3OION"))
        jac_set(r, column(table_at(data::CSOL5D.NALOC, 1)), -kInvLn10);
    }
  }
}

}  // namespace

void solver::analytic_jacobian(int INUMER, int& N) {
  auto& en = data::CENGIN;
  const auto& sv = data::CSERVS;
  trace(2, "SPANAL, ENTERING");
  if (sv.ITRACE > 3) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "    INUMER = %4d(ITER=%3d, NFREQ=%2d)", INUMER, data::CSOL3L.ITER, en.NFREQ);
    solver::log_line(buf);
  }
  ALGLIS(1);
  const auto& a = data::CSOL2A;
  const int ntot = a.NK + en.NQBAL + en.NRGDEP + data::CSETUP.NTWOL + a.NKINADD + 9;
  int absent = 0;
  for (int s = 1; s <= ntot; ++s) absent += solver::slot_alg(s) <= 0 ? 1 : 0;
  N = ntot - en.NAREMV - absent + std::max(0, control_item(21));
  const int n = N;
  if (en.IPERTJ > 0) {
    trace(2, "SPANAL, CALLING SPPERT");
    SPPERT(N);
    trace(2, "SPANAL, RETURN FROM SPPERT");
    trace(2, "SPANAL, LEAVING");
    return;
  }
  // 5. Only the n x n block in use is cleared.
  auto& jac = data::CSOL5C;
  if (jac.HAJAC >= 0) {
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c) solver::jac_delete(r, c);
  } else {
    // The dense matrix: the same entries cleared column by column.
    const int rows = std::min<int>(n, static_cast<int>(jac.AJAC.extent(1)));
    for (int c = 1; c <= std::min<int>(n, static_cast<int>(jac.AJAC.extent(2))); ++c)
      for (int r = 1; r <= rows; ++r) jac.AJAC(r, c) = 0.0;
  }
  // 6. Solid feed mass, kilograms.
  double W = 0.0;
  const auto& so = data::CSOL5E;
  for (int i = 1; i <= data::CSOL5L.NSOL; ++i)
    if (table_at(so.NSOLTY, i) != 0)
      W += val(table_at(so.NSFYPT, i)) * table_at(data::CSOL2F.AMWIN, table_at(so.NINSOL, i)) / 1000.0;
  neutrality_row();
  equilibrium_rows();
  // 9. Second-liquid rows without an aqueous phase.
  if (en.NOAQ != 0)
    for (int j = 1; j <= data::CSETUP.NTWOL; ++j) {
      const int r = slot_row(a.NK + en.NQBAL + en.NRGDEP + 8 + j);
      if (r > 0) jac_add(r, column(table_at(data::CSOL5D.NALOC, j + 1)), -1.0);
    }
  data::CSETUP.ISETU = 2;
  if (!balance_rows(N, W)) {
    trace(2, "SPANAL, LEAVING");
    return;
  }
  kinetic_rows();
  special_rows();
  trace(4, "SPANAL, AFTER ANALYTICAL DERIVS");
  SPNUMR(INUMER);
  trace(4, "SPANAL, AFTER NUMERICAL DERIVS");
  // 15. Back to the saved values, and the residuals there.
  en.U5SKIP = 0;
  auto& l = data::CSOL3L;
  const auto& saved = data::CSOL3P.SVALS;
  for (int v = 1; v <= l.N(1) && v <= saved.size(); ++v)
    if (l.KV(8, v) >= 1) l.AV(l.KV(8, v)) = saved(v);
  SPFNEV();
  // 16. Hand-over.
  if (en.ISENJ == 1 && sv.ICMODE == 5) {
    SPANAD(N);
  } else {
    auto& nm = data::CSOL3N;
    const int base = data::CSOL3M.NADIR(50, 1);
    const auto& aj = jac.AJAC;
    const bool dense = nm.HANEWT < 0 && jac.HAJAC < 0 && nm.ANEWT.allocated() && aj.allocated() && n >= 1 &&
                       base >= 1 && n <= aj.extent(1) && n <= aj.extent(2) &&
                       static_cast<long long>(base) - 1 + static_cast<long long>(n) * n <= nm.ANEWT.size();
    if (dense) {
      // Both in their dense form and the block inside both: the same copy by plain indexing.
      const double* from = aj.data();
      const long long ld = aj.extent(1);
      double* to = nm.ANEWT.data() + (base - 1);
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) to[static_cast<long long>(r) * n + c] = from[r + ld * c];
    } else {
      for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) F_RMATRIXSETVALUE_1(nm.HANEWT, nm.ANEWT, base + (r - 1) * n + c - 1, jac_get(r, c));
    }
  }
  trace(2, "SPANAL, LEAVING");
}

}  // namespace elec
