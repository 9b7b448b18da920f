// Heat capacity of a converged state (CALCCP): per phase and for the whole system, per gram.
// The vapour, the solids and (outside the two-pass mixed-solvent case) the organic liquid come
// from forward differences of their enthalpies over 0.1 K; the liquids come from the
// sensitivity of the converged solution to temperature: the equation system is turned into
// one in which the species, the phase amount and the enthalpy follow the temperature at fixed
// inflows, the temperature derivative of its residuals is solved with its Jacobian, and the
// derivative of "ENTHALPY" is divided by the liquid mass.
//
// Storage used (module data):
//   CENGIN   CPRES (1 system, 2 aqueous, 3 vapour, 4 solids, 5 organic), ICPOFF, IDFLIM, NAREMV,
//            NADD, U5SKIP, NFZERO (forced-zero marks by residual position), NORDPV
//   CSETUP   the special variables (NTPTR, NVPTR, NLIQPT, NTOPT, NCPPT ..), ISETU (layout stage)
//   CSOL3L   KV, AV; CSOL3M.NADIR; CSOL64.IMARK1/IMARK2 (NALREV, NUNREV); CSOL5C.NUNK, NWHA
//   CSOL5H.IELIM, CSOL5N.IELIM2, CSPEV.A1 (NELIM); CSOL70 ADDRES/ADDVAL; CSOL84.A1, CSOL87.A2
//   CSOL3N.A1 (the Newton matrix, handle HA1); CSOL3J AVLOW/AVUPP
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "functions/functions.hpp"
#include "functions/work_marks.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/lapack.hpp"
#include "numerics/matrix_store.hpp"
#include "services/names.hpp"
#include "solver/solver.hpp"
#include "solver/solver_util.hpp"
#include "thermo/kvalues.hpp"

namespace elec {

namespace {

using solver::int_at;
using solver::set_at;
using solver::table_at;

constexpr double kFiniteStep = 0.1;  // K, the finite differences of the phase enthalpies

double value(int v) { return solver::variable_value(v); }
void set_value(int v, double x) {
  auto& l = data::CSOL3L;
  if (v >= 1 && v <= l.N(1) && l.KV(8, v) >= 1 && l.KV(8, v) <= l.AV.size()) l.AV(l.KV(8, v)) = x;
}
int state(int v) { return solver::var_state(v); }
void set_state(int v, int s) {
  auto& l = data::CSOL3L;
  if (v >= 1 && v <= l.N(1)) l.KV(5, v) = s;
}
int var_named(std::string_view name) { return LOOKUPNAMEV(name); }
bool trace_on(int level) { return data::CSERVS.IPROUE != 0 && data::CSERVS.ITRACE >= level; }

bool is_solid(int i) {
  const auto& e = data::CSOL2E;
  return table_at(e.IDOT, i) > 0 || table_at(e.IPPT, i) > 0 || table_at(e.ISOL, i) > 0;
}
bool is_liquid_species(int i) {
  const auto& e = data::CSOL2E;
  return i == 1 || table_at(e.IAQ, i) > 0 || table_at(e.IION, i) > 0;
}

// Enthalpy difference of USER5 code `code` over 0.1 K at T0 (the variable "T" is not moved).
double enthalpy_slope(double T0, int code) {
  data::CENGIN.U5SKIP = 0;
  const double h1 = USER5(T0, code, 1);
  const double h2 = USER5(T0 + kFiniteStep, code, 1);
  return (h2 - h1) / kFiniteStep;
}

// Mass of a liquid: its amount (variable `total`) times the molar masses of water and the
// aqueous species at their fractions (the values of `fraction`'s variables).
double liquid_mass(int total, const base::Array<int, 1>& fraction) {
  const auto& a = data::CSOL2A;
  double sum = 0.0;
  for (int i = 1; i <= a.NU; ++i) {
    if (!is_liquid_species(i)) continue;
    const int v = int_at(fraction, i);
    if (v > 0) sum += value(v) * table_at(data::CSOL2F.AMWSPE, i);
  }
  return value(total) * sum;
}

// The state a call changes and puts back.
struct Saved {
  std::vector<double> av, newton, res_add, val_add, low, upp;
  KeptWork work;  // the built-in functions' work vectors
  std::vector<int> kv, alrev, unrev, nunk, ielim, ielim2, nelim;
  int naremv = 0, nadd = 0, idflim = 0;
  int newton_length = 0;
  KValueState kvalues;  // the equilibrium constants of the state's own temperature
};

int newton_length() {
  const auto& m = data::CSOL3M;
  const auto& n = data::CSOL3N;
  const int order = std::max({data::CENGIN.NORDPV, m.NADIR(11, 2), m.NADIR(1, 2), 0});
  const long long avail = n.HA1 < 0 ? (n.A1.allocated() ? n.A1.size() - m.NADIR(50, 1) + 1 : 0)
                                    : static_cast<long long>(order) * order;
  return static_cast<int>(std::max(0LL, std::min(static_cast<long long>(order) * order, avail)));
}

void save(Saved& s) {
  const auto& l = data::CSOL3L;
  auto& n = data::CSOL3N;
  const auto& e = data::CENGIN;
  s.av = solver::values_of(l.AV);
  s.kv = solver::values_of(l.KV);
  s.newton_length = newton_length();
  s.newton.resize(static_cast<std::size_t>(s.newton_length));
  const int first = data::CSOL3M.NADIR(50, 1);
  for (int k = 0; k < s.newton_length; ++k) s.newton[static_cast<std::size_t>(k)] = F_RMATRIXGETVALUE_1(n.HA1, n.A1, first + k);
  s.alrev = solver::values_of(data::CSOL64.IMARK1);
  s.unrev = solver::values_of(data::CSOL64.IMARK2);
  s.nunk = solver::values_of(data::CSOL5C.NUNK);
  s.naremv = e.NAREMV;
  s.ielim = solver::values_of(data::CSOL5H.IELIM);
  s.ielim2 = solver::values_of(data::CSOL5N.IELIM2);
  s.nelim = solver::values_of(data::CSPEV.A1);
  s.nadd = e.NADD;
  s.res_add = solver::values_of(data::CSOL70.ADDRES);
  s.val_add = solver::values_of(data::CSOL70.ADDVAL);
  s.work.keep();
  s.low = solver::values_of(data::CSOL3J.AVLOW);
  s.upp = solver::values_of(data::CSOL3J.AVUPP);
  s.idflim = e.IDFLIM;
}

void restore_newton(const Saved& s) {
  auto& n = data::CSOL3N;
  const int first = data::CSOL3M.NADIR(50, 1);
  // The block a pass may have written reaches as far as the block saved (the orders of both
  // systems are at most the residual count).
  for (int k = 0; k < s.newton_length; ++k) {
    const double x = s.newton[static_cast<std::size_t>(k)];
    if (x == 0.0) F_RMATRIXDELETEVALUE_1(n.HA1, n.A1, first + k);
    else F_RMATRIXSETVALUE_1(n.HA1, n.A1, first + k, x);
  }
}

// --- One liquid pass ------------------------------------------------------------------------

// The first variable named `name` whose state is `st`, 0 when none.
int first_with_state(std::string_view name, int st) {
  const auto& l = data::CSOL3L;
  for (int v = 1; v <= l.N(1); ++v)
    if (l.KV(5, v) == st && data::CSOL3B.NAMEV(v).trimmed() == name) return v;
  return 0;
}

// Steps 2 and 3: the unknowns of the heat-capacity system; false when the temperature is free
// and no held vapour amount can take its place.
bool heat_capacity_unknowns() {
  auto& l = data::CSOL3L;
  const int nv = l.N(1);
  for (int v = 1; v <= nv; ++v) l.KV(5, v) = 2;
  for (int v = 1; v <= nv; ++v) {
    const int k = solver::var_kind(v);
    if (k == 1 || k == 8 || k == 9 || k == 12 || k == 13 || k == 15 || k == 17 || k == 25 || k == 27) l.KV(5, v) = 1;
  }
  for (const char* name : {"LH2O", "LIQMOL", "ENTHALPY", "FENTHY", "VOL"}) set_state(var_named(name), 1);
  const int t = data::CSETUP.NTPTR;
  if (state(t) == 1) {
    const int v = first_with_state("V", 2);
    if (v == 0) return false;
    set_state(v, 1);
    set_state(t, 2);
  }
  for (const char* phase : {"V", "TOTO"}) {
    const int v = var_named(phase);
    if (v > 0 && state(v) == 2) {
      const int p = first_with_state("PT", 1);
      if (p > 0) {
        set_state(p, 2);
        set_state(v, 1);
      }
    }
  }
  auto& nunk = data::CSOL5C.NUNK;
  int count = 0;
  for (int v = 1; v <= nv; ++v) set_at(nunk, v, l.KV(5, v) == 1 ? ++count : 0);
  return true;
}

// Step 4: vapour, second liquid and the solids that could change amount leave the system.
void remove_other_phases() {
  const auto& a = data::CSOL2A;
  auto& ielim = data::CSOL5H.IELIM;
  if (a.NP >= 1) {
    for (int k = 2; k <= a.NP + 1; ++k) set_at(ielim, k, 0);
    set_value(data::CSETUP.NVPTR, 0.0);
    SVBND();
  }
  // The second liquid is removed only where the model carries one (its two-liquid item, MTWO);
  // the TWOLIQ case option creates no second-liquid variables to remove.
  if (data::CUNTHM.MTWO > 0) {
    for (int i = 1; i <= a.NU; ++i) set_at(data::CSOL5N.IELIM2, i, 0);
    set_value(data::CSETUP.NTOPT, 0.0);
    SSBND();
  }
  bool solid_removed = false;
  for (int i = 1; i <= a.NU; ++i) {
    const int v = int_at(data::CSOL5D.NVLOC, i);
    if (!is_solid(i) || v < 1 || state(v) != 1) continue;
    set_at(ielim, i, 0);
    set_value(v, 0.0);
    solid_removed = true;
  }
  data::CSETUP.ISETU = 0;
  if (solid_removed) SPBND();
}

// Step 5 (second pass): the organic liquid's values, as saved at entry, in the aqueous places.
void organic_into_aqueous(const std::vector<double>& av0) {
  const auto& l = data::CSOL3L;
  const auto& d = data::CSOL5D;
  auto saved_value = [&](int v) {
    if (v < 1 || v > l.N(1)) return 0.0;
    const int p = l.KV(8, v);
    return p >= 1 && static_cast<std::size_t>(p) <= av0.size() ? av0[static_cast<std::size_t>(p - 1)] : 0.0;
  };
  for (int m = 1; m <= data::CSOL2A.NU; ++m) {
    const int x = int_at(d.NVLOC, m), lx = int_at(d.NALOC, m);
    set_value(x, 0.0);
    const int x2 = int_at(d.NV2LOC, m);
    if (x2 >= 1) {
      set_value(x, saved_value(x2));
      set_value(lx, saved_value(int_at(d.NBLOC, m)));
    } else {
      set_value(lx, is_solid(m) ? 0.0 : -300.0);
    }
  }
  // A pair of which either variable is missing changes nothing.
  auto take = [&](std::string_view to, std::string_view from) {
    const int a = var_named(to), b = var_named(from);
    if (a > 0 && b > 0) set_value(a, saved_value(b));
  };
  take("LIQMOL", "TOTO");
  take("ENTHALPY", "ENTHAL2");
  take("VOL", "VOLLIQ2");
  take("PH", "PH2ND");
  set_value(data::CSETUP.NTOPT, 0.0);
}

// True when some definition has "T" as its defined (first listed) variable.
bool temperature_defined() {
  const auto& l = data::CSOL3L;
  const int t = data::CSETUP.NTPTR;
  if (t <= 0) return false;
  int pos = 0;
  for (int e = 1; e <= l.N(2); ++e) {
    if (solver::defined_variable(e, pos) == t) return true;
    pos += std::max(0, l.KE(5, e));
  }
  return false;
}

// Steps 6 to 10: the enthalpy derivative by the temperature sensitivity of the system; false
// when the fallback must be used.
bool sensitivity_derivative(double& d) {
  auto& l = data::CSOL3L;
  const auto& m = data::CSOL3M;
  auto& en = data::CENGIN;
  const auto& alrev = data::CSOL64.IMARK1;
  const auto& unrev = data::CSOL64.IMARK2;
  // 6. Layout of the heat-capacity system.
  data::CSETUP.ISETU = 1;
  QOSETU();
  ALGLIS(0);
  const int rows = std::max(0, m.NADIR(11, 2));
  int nrow = 0, ncol = 0;
  for (int k = 1; k <= rows; ++k) {
    if (int_at(alrev, k) > 0) ++nrow;
    if (int_at(unrev, k) > 0) ++ncol;
  }
  if (nrow != ncol) return false;
  // 7. Base point.
  const int n = rows - en.NAREMV;
  if (n < 1) return false;
  SPFNEV();
  const int res0 = m.NADIR(11, 1);
  std::vector<double> f0(static_cast<std::size_t>(n), 0.0);
  for (int k = 1; k <= rows; ++k) {
    const int r = int_at(alrev, k);
    if (r >= 1 && r <= n) f0[static_cast<std::size_t>(r - 1)] = l.AV(res0 + k - 1);
  }
  std::vector<double> first_values(static_cast<std::size_t>(l.N(1)), 0.0);
  for (int v = 1; v <= l.N(1); ++v) first_values[static_cast<std::size_t>(v - 1)] = value(v);
  const int s13 = m.NADIR(13, 1), n13 = std::max(0, m.NADIR(13, 2));
  std::vector<double> sect13(static_cast<std::size_t>(n13));
  for (int k = 0; k < n13; ++k) sect13[static_cast<std::size_t>(k)] = l.AV(s13 + k);
  KeptWork work;
  work.keep();
  en.NADD = 0;
  // 8. Temperature derivative of the residuals, one column per value of "T".
  const int t = data::CSETUP.NTPTR;
  const int nt = t > 0 ? std::max(1, l.KV(7, t)) : 0;
  if (nt == 0 || l.KV(8, t) < 1) return false;
  std::vector<double> b(static_cast<std::size_t>(n) * nt, 0.0);
  const bool algebraic_only = m.NADIR(12, 2) > 0 && temperature_defined();
  for (int c = 1; c <= nt; ++c) {
    const int p = l.KV(8, t) + c - 1;
    const double T0 = l.AV(p);
    int flag = 0;
    double dt = 0.0;
    TEMPERT(T0, 0.001, flag, dt);
    l.AV(p) = T0 + dt;
    if (algebraic_only) {
      SPEVFT(11, res0);
      // Every residual the last full evaluation held at zero stays zero.
      for (int k = 1; k <= rows; ++k)
        if (int_at(en.NFZERO, k) == 1) l.AV(res0 + k - 1) = 0.0;
    } else {
      SPFNEV();
    }
    for (int k = 1; k <= rows; ++k) {
      const int r = int_at(alrev, k);
      if (r < 1 || r > n) continue;
      const std::size_t at = static_cast<std::size_t>(r - 1) * nt + static_cast<std::size_t>(c - 1);
      b[at] = (l.AV(res0 + k - 1) - f0[static_cast<std::size_t>(r - 1)]) / dt;
      l.AV(res0 + k - 1) = f0[static_cast<std::size_t>(r - 1)];
    }
    l.AV(p) = T0;
  }
  for (int v = 1; v <= l.N(1); ++v) set_value(v, first_values[static_cast<std::size_t>(v - 1)]);
  for (int k = 0; k < n13; ++k) l.AV(s13 + k) = sect13[static_cast<std::size_t>(k)];
  work.put_back();
  // 9. Jacobian by perturbation and the solve; the row-major Newton matrix read column by
  // column is the transpose, hence the transposed solve.
  int order = n;
  SPPERT(order);
  auto& nm = data::CSOL3N;
  const int first = m.NADIR(50, 1);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (int k = 0; k < n * n; ++k) a[static_cast<std::size_t>(k)] = F_RMATRIXGETVALUE_1(nm.HA1, nm.A1, first + k);
  const bool tracing = trace_on(8);
  if (tracing) {
    solver::log_line("");
    solver::log_line("   CALCCP, DOUB:");
    for (int i = 1; i <= n; ++i) {
      solver::trace_row(base::fmt_I(i, 3), a.data() + static_cast<std::size_t>(i - 1) * n, n, 6, 12, 5, 3);
    }
  }
  std::vector<int> ipiv(static_cast<std::size_t>(n), 0);
  int info = 0;
  DGETRF(n, n, a.data(), n, ipiv.data(), info);
  if (info != 0 || ipiv[static_cast<std::size_t>(n - 1)] == 0) return false;
  std::vector<double> rhs(static_cast<std::size_t>(n));
  for (int c = 1; c <= nt; ++c) {
    for (int k = 0; k < n; ++k) rhs[static_cast<std::size_t>(k)] = b[static_cast<std::size_t>(k) * nt + static_cast<std::size_t>(c - 1)];
    if (tracing) {
      solver::log_line("");
      solver::log_line(" sen var= " + std::string(data::CSOL3B.NAMEV(t).view()));
      solver::log_line("");
      solver::trace_row("", rhs.data(), n, 6, 12, 5, 0);
    }
    DGETRS('T', n, 1, a.data(), n, ipiv.data(), rhs.data(), n, info);
    for (int k = 0; k < n; ++k) b[static_cast<std::size_t>(k) * nt + static_cast<std::size_t>(c - 1)] = -rhs[static_cast<std::size_t>(k)];
  }
  // 10. The rows of the solution follow the unknowns of the reduced system and their values.
  d = 0.0;
  const int enthalpy = data::CSETUP.NENPTR;
  int count = 0, row = 0;
  for (int v = 1; v <= l.N(1); ++v) {
    if (l.KV(5, v) != 1) continue;
    ++count;
    if (int_at(unrev, count) == 0 || l.KV(8, v) < 1) continue;
    for (int e = 1; e <= std::max(1, l.KV(7, v)); ++e) {
      ++row;
      if (v == enthalpy && row <= n) d = b[static_cast<std::size_t>(row - 1) * nt + static_cast<std::size_t>(nt - 1)];
    }
  }
  return true;
}

// One liquid pass (1 aqueous, 2 organic): the heat capacity and the mass of its liquid; AV is
// the saved copy again on return.
void liquid_pass(int pass, const Saved& s, double& cp, double& mass) {
  auto& l = data::CSOL3L;
  const auto& st = data::CSETUP;
  cp = 0.0;
  mass = 0.0;
  const int amount_var = pass == 1 ? st.NLIQPT : st.NTOPT;
  if (amount_var < 1 || value(amount_var) <= 1.0e-8) {
    solver::put_values_back(s.av, l.AV);
    return;
  }
  double d = 0.0;
  bool solved = heat_capacity_unknowns();
  if (solved) {
    remove_other_phases();
    if (pass == 2) organic_into_aqueous(s.av);
    solved = sensitivity_derivative(d);
  }
  if (!solved) {
    // 11. Fallback: the slope of the aqueous enthalpy function.
    d = liquid_mass(st.NLIQPT, data::CSOL5D.NVLOC) > 1.0e-20 ? enthalpy_slope(value(st.NTPTR), 6) : 0.0;
  }
  // 12. The converged state again, and the pass's liquid mass.
  solver::put_values_back(s.av, l.AV);
  mass = pass == 1 ? liquid_mass(st.NLIQPT, data::CSOL5D.NVLOC) : liquid_mass(st.NTOPT, data::CSOL5D.NV2LOC);
  cp = mass > 0.0 ? d / mass : 0.0;
  if (pass == 1 && mass <= 0.0) mass = 0.0;
}

}  // namespace

void CALCCP() {
  auto& en = data::CENGIN;
  const auto& st = data::CSETUP;
  auto& cp = en.CPRES;  // 1 system, 2 aqueous, 3 vapour, 4 solids, 5 organic
  for (int k = 1; k <= 5; ++k) cp(k) = 0.0;
  en.CPSTOR = 0.0;
  for (const int v : {st.NCPPT, st.NCPAPT, st.NCPVPT, st.NCPSPT, st.NCPOPT})
    if (v > 0) set_value(v, 0.0);
  if (data::CSOLRD.IPZMOD > 0 || data::CSOL127.MSEFRAME == 3 || st.NCPPT <= 0 || en.ICPOFF > 0) return;

  static Saved s;
  save(s);
  s.kvalues.keep();
  en.IDFLIM = 0;
  const auto& a = data::CSOL2A;
  const double T0 = value(st.NTPTR);

  // Vapour.
  double mv = 0.0;
  if (st.NVPTR >= 1 && value(st.NVPTR) > 1.0e-20) {
    const double V = value(st.NVPTR);
    const double slope = enthalpy_slope(T0, 7);
    for (int k = 2; k <= a.NP + 1; ++k)
      mv += V * value(int_at(data::CSOL5D.NVLOC, k)) * table_at(data::CSOL2F.AMWSPE, k);
    // Per gram of vapour; a vapour without mass has no heat capacity per gram (0, like every
    // phase of zero mass), not its enthalpy slope in another unit.
    cp(3) = mv > 0.0 ? slope / mv : 0.0;
  }
  // Solids.
  double ms = 0.0;
  for (int i = 1; i <= a.NU; ++i)
    if (is_solid(i)) ms += value(int_at(data::CSOL5D.NVLOC, i)) * table_at(data::CSOL2F.AMWSPE, i);
  if (ms > 1.0e-20) cp(4) = enthalpy_slope(T0, 17) / ms;
  else ms = 0.0;
  // Organic liquid by a finite difference, unless the mixed-solvent model treats it in a pass.
  const bool mse_pass = data::CSOL127.MSEFRAME == 1 && modelfile::control_item(123) == 0;
  // As above, the model's two-liquid item (MTWO) together with a second-liquid total decides
  // whether there is a second liquid to treat.
  const bool two_passes = mse_pass && data::CUNTHM.MTWO > 0 && st.NTOPT >= 1;
  double mo = 0.0;
  if (!mse_pass && data::CUNTHM.MTWO > 0 && st.NTOPT >= 1 && value(st.NTOPT) > 1.0e-8) {
    const double L2 = value(st.NTOPT);
    for (int m = 1; m <= a.NU; ++m) {
      const int v = int_at(data::CSOL5D.NV2LOC, m);
      if (v > 0) mo += value(v) * L2 * table_at(data::CSOL2F.AMWSPE, m);
    }
    if (mo > 1.0e-20) cp(5) = enthalpy_slope(T0, 34) / mo;
    else mo = 0.0;
  }
  // Liquid passes.
  double ma = 0.0, cpa = 0.0;
  liquid_pass(1, s, cpa, ma);
  cp(2) = cpa;
  if (two_passes) {
    double cpo = 0.0;
    liquid_pass(2, s, cpo, mo);
    cp(5) = cpo;
  }
  const double M = ma + mv + ms + mo;
  cp(1) = M > 1.0e-20 ? (ma * cp(2) + mv * cp(3) + ms * cp(4) + mo * cp(5)) / M : 0.0;
  // The system's heat capacity, as the built-in functions read it after the solve.
  en.CPSTOR = cp(1);
  // The result variables, before the closing residual evaluation: definitions that read them
  // then see this point's heat capacity, not the zero they were cleared to at entry.
  const int vars[5] = {st.NCPPT, st.NCPAPT, st.NCPVPT, st.NCPSPT, st.NCPOPT};
  for (int k = 0; k < 5; ++k)
    if (vars[k] > 0) set_value(vars[k], cp(k + 1));

  // Restoring.
  s.kvalues.put_back();
  s.work.put_back();
  restore_newton(s);
  en.NADD = s.nadd;
  solver::put_values_back(s.res_add, data::CSOL70.ADDRES);
  solver::put_values_back(s.val_add, data::CSOL70.ADDVAL);
  solver::put_values_back(s.kv, data::CSOL3L.KV);
  solver::put_values_back(s.alrev, data::CSOL64.IMARK1);
  solver::put_values_back(s.unrev, data::CSOL64.IMARK2);
  solver::put_values_back(s.nunk, data::CSOL5C.NUNK);
  en.NAREMV = s.naremv;
  solver::put_values_back(s.ielim, data::CSOL5H.IELIM);
  solver::put_values_back(s.ielim2, data::CSOL5N.IELIM2);
  solver::put_values_back(s.nelim, data::CSPEV.A1);
  auto clear = [](base::Array<int, 1>& t) {
    if (t.allocated()) t.fill(0);
  };
  if (value(st.NVPTR) > 0.0) {
    clear(data::CSOL3G.NVEIG);
    clear(data::CSOL3G.NVSIG);
    clear(data::CSOL3G.NVWOW);
  }
  if (value(st.NTOPT) > 0.0) {
    clear(data::CSOL36.NSEIG);
    clear(data::CSOL36.NSSIG);
    clear(data::CSOL36.NSWOW);
  }
  data::CSETUP.ISETU = 1;
  SPBND();
  QOSETU();
  // The bounds as they were (the pairing step above releases those of the paired unknowns).
  solver::put_values_back(s.low, data::CSOL3J.AVLOW);
  solver::put_values_back(s.upp, data::CSOL3J.AVUPP);
  en.IDFLIM = s.idflim;
  SPFNEV();
  en.U5SKIP = 0;
}

}  // namespace elec
