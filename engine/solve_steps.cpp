// Small steps of the solver loop of a point: RESETT (no cached property value survives into a
// new solve), CONVG (one damped secant step of a one-dimensional search), REMH2O (removal of the
// species marked for removal), SCPCALC (heat-capacity variables of a converged state) and
// CONVERGE_VOLUME (one step of the fixed-volume search).
#include <algorithm>
#include <cmath>
#include <string>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/solve_memory.hpp"
#include "functions/functions.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "solver/solver.hpp"
#include "thermo/cache.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/mse_setup.hpp"
#include "thermo/vars.hpp"

namespace {

template <class A>
void zero(A& a) {
  if (a.allocated()) a.fill(0.0);
}

// The memory shortcuts' state: the switch and the marks of the used part of the two caches
// that RESETT clears (see engine/solve_memory.hpp).
struct SolveMemory {
  bool enabled = true;
  int hkf_rows = 0;        // highest species row of CSOL146 stored in since the last clear
  int hkf_slots = 0;       // highest cached-state slot (third index) of CSOL146 stored in since then
  int kcache_columns = 0;  // highest reaction column of CGEN17.KCACHE stored in since the last clear
};
SolveMemory& solve_memory_state() {
  static SolveMemory m;
  return m;
}

// Rows 1..rows of the columns of the first `slots` cached states (third index) of a standard-state
// cache whose first index runs over the species.
template <class A>
void zero_leading_rows(A& a, int rows, int slots) {
  if (!a.allocated()) return;
  const auto lead = a.extent(1);
  const auto n = std::min<decltype(lead)>(rows, lead);
  if (n <= 0 || slots <= 0) return;
  const auto end = std::min<decltype(a.size())>(a.size(), lead * a.extent(2) * slots);
  double* p = a.data();
  for (decltype(a.size()) at = 0; at < end; at += lead) std::fill(p + at, p + at + n, 0.0);
}

template <class A>
void zero_leading_columns(A& a, int columns) {
  if (!a.allocated()) return;
  const auto n = std::min<decltype(a.size())>(static_cast<decltype(a.size())>(columns) * a.extent(1), a.size());
  if (n > 0) std::fill(a.data(), a.data() + n, 0.0);
}

}  // namespace

namespace elec::solve_memory {
void set_enabled(bool on) { solve_memory_state().enabled = on; }
bool enabled() { return solve_memory_state().enabled; }
void note_hkf_row(int row, int slot) {
  auto& m = solve_memory_state();
  m.hkf_rows = std::max(m.hkf_rows, row);
  m.hkf_slots = std::max(m.hkf_slots, slot);
}
void note_kcache_column(int column) {
  auto& m = solve_memory_state();
  m.kcache_columns = std::max(m.kcache_columns, column);
}
void clear_k_cache() {
  auto& m = solve_memory_state();
  if (m.enabled)
    zero_leading_columns(data::CGEN17.KCACHE, std::max(m.kcache_columns, data::CSOL2A.NK));
  else
    zero(data::CGEN17.KCACHE);
  m.kcache_columns = 0;
  forget_window_values();
}
}  // namespace elec::solve_memory

namespace elec {

void RESETT() {
  cache::note_cleared();
  auto& om = data::CMOMCN;
  zero(om.A1), zero(om.A2), zero(om.A3), zero(om.A4), zero(om.A5), zero(om.A6);
  auto& ep = data::CMEPCN;
  zero(ep.A1), zero(ep.A2), zero(ep.A3);
  auto& hg = data::CMDHGK;
  zero(hg.A1), zero(hg.A2), zero(hg.A3), zero(hg.A4), zero(hg.A5), zero(hg.A6), zero(hg.A7),
      zero(hg.A8), zero(hg.A9), zero(hg.A10), zero(hg.A11);
  auto& st = data::CSOL146;  // the standard states cached by temperature and pressure
  auto& m = solve_memory_state();
  if (m.enabled) {
    // Only the part stored in since the last clear holds anything but zeros; the model's
    // species rows and reaction columns, and the first cached state, are cleared in any case.
    const auto& a = data::CSOL2A;
    const int rows = std::max(m.hkf_rows, a.NU);
    const int slots = std::max(m.hkf_slots, 1);
    zero_leading_rows(st.HKFCT, rows, slots), zero_leading_rows(st.HKFCP, rows, slots),
        zero_leading_rows(st.HKFCV, rows, slots);
  } else {
    zero(st.HKFCT), zero(st.HKFCP), zero(st.HKFCV);
  }
  solve_memory::clear_k_cache();
  m.hkf_rows = m.hkf_slots = 0;
  auto& u = data::CUNTHM;
  u.TKVLST = 0.0;
  u.KREFRESH = 1;
}

void CONVG(int K, double TARGET, double& X, double F, double& XOLD, double& FOLD, double DXMAX, double TOL,
           int& IGO) {
  IGO = 1;
  const double damp = K <= 15 ? 1.0 : (K <= 25 ? 0.5 : 0.1);
  const double D = TARGET - F;
  if (TOL > std::abs(D)) {
    IGO = 0;
    if (K <= 1) return;
  } else if (K <= 1) {
    XOLD = X;
    FOLD = F;
    const double step = 0.01 * X;
    X += std::abs(step) < 0.001 ? 0.001 : step;
    return;
  }
  if (std::abs(F - FOLD) < 1e-30) {
    if (IGO == 0) return;
    XOLD = X;
    FOLD = F;
    X *= 1.0001;
    return;
  }
  double S = D * (X - XOLD) / (F - FOLD) * damp;
  if (1e-7 * std::abs(X) > std::abs(S)) {
    IGO = 0;
    return;
  }
  if (std::abs(S) > std::abs(DXMAX)) S = std::copysign(std::abs(DXMAX), S);
  XOLD = X;
  FOLD = F;
  X += S;
}

namespace {

// Whether named variable IV is fixed (its unknown mark 2).
bool fixed_variable(int iv) {
  const auto& kv = data::CSOL3L.KV;
  return iv >= 1 && kv.allocated() && iv <= kv.extent(2) && kv(5, iv) == 2;
}

// The phases of the point without the set-up's trace water (and the species it marked with
// it): each phase's amount loses the marked species' share, and the fractions left are brought
// to a sum of 1 again (their logarithms by the same step). The solve held that water in its
// phases: n-hexane alone (0.2046593 mol at 15.94 C), at its bubble pressure, kept a liquid of
// "LIQMOL" 1e-6 above its n-hexane (its "VOLLIQ" 1e-6 above the liquid's volume) and a vapour
// trace whose n-hexane fraction read 0.99937 once the water's 6.3e-4 was cleared (its
// "ENTHAV" 6.3e-4 off the vapour's enthalpy). A phase amount the point gives stays; the
// aqueous liquid is a sum of mole fractions only in the mixed-solvent frame.
void trace_water_leaves_phases(int nu) {
  const auto& d = data::CSOL5D;
  const auto& cls = data::CSOL2E;
  const auto& st = data::CSETUP;
  const auto& zs = data::CSOL3L.IZERSP;
  enum Phase { liquid, vapour, liquid2 };
  const auto in_phase = [&](int s, Phase ph) {
    if (ph == vapour) return vars::of(cls.IVAP, s) > 0;
    return s == 1 || vars::of(cls.IAQ, s) > 0 || vars::of(cls.IION, s) > 0;
  };
  // The log variable of species S in phase PH (0: none).
  const auto log_var = [&](int s, Phase ph) { return ph == liquid2 ? vars::of(d.NBLOC, s) : vars::of(d.NALOC, s); };
  const auto fraction = [&](int s, Phase ph) {
    if (ph == liquid2) {
      const int b = log_var(s, ph);
      return b > 0 ? std::exp(vars::value(b)) : 0.0;
    }
    return vars::value(vars::of(d.NVLOC, s));
  };
  for (const Phase ph : {liquid, vapour, liquid2}) {
    const int amount = ph == liquid ? st.NLIQPT : ph == vapour ? st.NVPTR : st.NTOPT;
    if (amount <= 0 || !(vars::value(amount) > 0.0)) continue;
    if (ph == liquid && data::CSOL127.MSEFRAME != 1) continue;
    double keep = 0.0, gone = 0.0;
    for (int s = 1; s <= nu; ++s) {
      if (!in_phase(s, ph) || log_var(s, ph) <= 0) continue;
      const double x = fraction(s, ph);
      if (!(x > 0.0)) continue;
      (zs(s) > 0 ? gone : keep) += x;
    }
    if (!(gone > 0.0) || !(keep > 0.0)) continue;
    const double shift = -std::log(keep);
    for (int s = 1; s <= nu; ++s) {
      if (zs(s) > 0 || !in_phase(s, ph)) continue;
      const int lv = log_var(s, ph);
      if (lv <= 0 || !(fraction(s, ph) > 0.0)) continue;
      vars::set(lv, vars::value(lv) + shift);
      if (ph != liquid2) {
        const int v = vars::of(d.NVLOC, s);
        vars::set(v, vars::value(v) / keep);
      }
    }
    if (!fixed_variable(amount)) vars::set(amount, vars::value(amount) * keep / (keep + gone));
  }
}

}  // namespace

void REMH2O() {
  auto& zs = data::CSOL3L.IZERSP;
  auto& e = data::CENGIN;
  const int nu = std::min<int>(data::CSOL2A.NU, static_cast<int>(zs.size()));
  int marked = 0;
  for (int s = 1; s <= nu; ++s)
    if (zs(s) > 0) ++marked;
  if (marked > 0) {
    const auto& d = data::CSOL5D;
    if (e.IH2OAD != 0) trace_water_leaves_phases(nu);
    for (int s = 1; s <= nu; ++s) {
      if (zs(s) <= 0) continue;
      const double v = vars::of(d.NVTYP, s) < 1 ? 0.0 : -300.0;
      vars::set(vars::of(d.NALOC, s), v);
      if (const int b = vars::of(d.NBLOC, s); b > 0) vars::set(b, v);
    }
    // The trace water that the set-up added to a water-free inflow goes again.
    if (e.IH2OAD != 0) {
      vars::set(IVQT("FH2OY"), 0.0);
      if (data::CSOL3E.VALI.size() >= 1) data::CSOL3E.VALI(1) = 0.0;
    }
    SPDEFN(2);
    vars::set(data::CSETUP.NPHPT, USER20(35));
  }
  for (int s = 1; s <= zs.size(); ++s) zs(s) = 0;
  e.IH2OAD = 0;
}

void SCPCALC() {
  const auto& s = data::CSETUP;
  auto& e = data::CENGIN;
  if (s.NCPPT > 0) {
    const auto& names = data::CSOL114.PRPNAM;
    const auto& flags = data::CSOL114.PRPFLG;
    // LAP25 alone writes the names: "CP" is one entry of its fixed list and every species entry
    // starts with "D_", so the first "CP" is the only one.
    for (int k = 1; k <= names.size(); ++k)
      if (names(k) == "CP") {
        if (k <= flags.size() && flags(k) <= 1) CALCCP();
        break;
      }
    vars::set(s.NCPPT, e.CPRES(1));
  }
  vars::set(s.NCPAPT, e.CPRES(2));
  vars::set(s.NCPVPT, e.CPRES(3));
  vars::set(s.NCPSPT, e.CPRES(4));
  vars::set(s.NCPOPT, e.CPRES(5));
  if (data::CSOL127.MSESW == 1 && s.NEXYPT > 0) AMSEEXC(1, vars::value(s.NTPTR), vars::value(s.NPTPTR));
}

void CONVERGE_VOLUME(int IPRT, int& COUNT, double VTARGET, double VOL, double P, double TC, double& VAP,
                     int& IRET) {
  IRET = 0;
  ++COUNT;
  const double D = VTARGET - VOL;
  const double sum = VTARGET + VOL;
  if (sum == 0.0 || std::abs(D) / std::abs(sum) <= 1e-4) return;
  IRET = 1;
  VAP += P * D / ((TC + 273.15) * 0.082);
  if (VAP < 1e-7 && D < 0.0) {
    IRET = 66;
    if (IPRT > 0) {
      base::C256 line = "Error: Liquid Volume greater then target ";
      int tag = 0;
      OUEWRITER(tag, base::ArrayRef<base::C256, 1>(&line, 1), 1);
    }
  }
}

}  // namespace elec

namespace engine {

void build_unknown_list() {
  auto& list = data::CSOL3J.NBVAR;
  if (!list.allocated()) return;
  const auto& l = data::CSOL3L;
  const int nv = l.N.allocated() && l.KV.allocated() ? std::min(l.N(1), static_cast<int>(l.KV.extent(2))) : 0;
  const int size = static_cast<int>(list.size());
  int n = 0;
  for (int v = 1; v <= nv && n < size; ++v)
    if (l.KV(5, v) == 1) list(++n) = v;
  // Only this routine writes the list: what an earlier, longer list left is cleared, so that
  // the entries past the unknowns are 0 (a fresh model's storage is zero already).
  static int last = 0;
  for (int k = n + 1; k <= std::min(last, size); ++k) list(k) = 0;
  last = n;
}

}  // namespace engine
