// Results of a solved point: the caller's stream vector (amounts by input species and a
// property block per phase, from the flow table), the species vector (amounts by species, from
// the value vector), the scaling of a fixed-volume point, the inert solids, and the start of
// the next time step of a kinetic run.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/array.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "phases/phases.hpp"
#include "reports/reports.hpp"
#include "services/fatal.hpp"
#include "services/strings.hpp"
#include "thermo/vars.hpp"

namespace vars = elec::vars;

namespace {

// Section offsets of the stream vector: amounts and property block of each phase in the order
// first liquid, solids, vapour, second liquid, with the FLOWS column of the phase.
struct Phase {
  int amounts, block, column;
};

int igc(int k) { return data::CTRA2A.IGC(k); }

std::array<Phase, 4> phases() {
  return {{{igc(1), igc(2), 1}, {igc(3), igc(4), 4}, {igc(5), igc(6), 2}, {igc(7), igc(8), 3}}};
}

// Value of the special variable of slot `slot`, and whether it exists.
double special(int slot) { return vars::value(slot); }

// Length of the species vector: two blocks of the species maximum plus 5.
int species_vector_length() { return 2 * (data::PROBQO.MAXSPE + 5); }

// Amount of a species from its log variable v: exp(v) above the log floor, else 0.
double from_log(double v, double floor) { return v >= floor ? std::exp(v) : 0.0; }

}  // namespace

namespace elec {

void STRFAC(base::ArrayRef<double, 1> S, double F) {
  const int m = data::PROBQO.MAXINP;
  for (const Phase& p : phases()) {
    for (int i = 1; i <= m; ++i) S(p.amounts + i) *= F;
    for (int r : {1, 4, 8, 10, 18}) S(p.block + r) *= F;
  }
  for (int r : {2, 3, 5, 6, 18}) S(igc(10) + r) *= F;
}

void STRFACT(base::ArrayRef<double, 1> V, double F) {
  const int m = data::PROBQO.MAXSPE;
  const int nu = data::CSOL2A.NU;
  for (int i = 1; i <= nu; ++i)
    if (vars::of(data::CSOL2E.IVAP, i) < 1) V(i) *= F;
  V(m + 3) *= F;
  V(m + 4) *= F;
  V(2 * m + 6) *= F;
}

void ROKENT(double T, double& H) {
  auto& c = data::CENGIN;
  auto& s = data::CSOL8A;
  H = 0.0;
  c.INRQTO = c.INRMTO = c.INRCTO = 0.0;
  const int n = std::min(c.NINRT, static_cast<int>(s.INRAMT.size()));
  for (int i = 1; i <= n; ++i) {
    const double q = s.INRAMT(i);
    if (!NZERO(q, 0.0)) continue;
    auto C = [&](int k) { return s.INRCOF(k, i); };
    c.INRQTO += q;
    const double m = q * (C(1) + C(2) / T + C(3) * T);
    s.INRHCP(i) = m;
    c.INRMTO += m;
    H += m * (C(4) + C(5) * T + C(6) * T * T + C(7) * T * T * T);
    c.INRCTO += m * (C(5) + 2.0 * C(6) * T + 3.0 * C(7) * T * T);
  }
}

}  // namespace elec

namespace engine {

const double* zeroed_species_vector = nullptr;

namespace {

// Fills the species vector from the value vector (clears entries 1 to 2M + 7 first, unless they
// still hold the zeros of the call's start).
void fill_species(double frac, base::ArrayRef<double, 1> Y) {
  const auto& c = data::CENGIN;
  const auto& d = data::CSOL5D;
  const auto& st = data::CSETUP;
  const int m = data::PROBQO.MAXSPE;
  const int nu = data::CSOL2A.NU;
  const int np = data::CSOL2A.NP;
  if (Y.data() != zeroed_species_vector)
    for (int k = 1; k <= 2 * m + 7; ++k) Y(k) = 0.0;
  zeroed_species_vector = nullptr;
  const double liqmol = special(st.NLIQPT);
  Y(m + 4) = liqmol;
  const bool kinetic_later = c.NKSTEP >= 2 && c.KSTEP > 1;
  // A phase absent from the solved point (eliminated, excluded by the function, or of no
  // amount) has no composition: its variables hold whatever an earlier call or the load left,
  // so its species report 0 rather than those values.
  const bool no_vapour = st.VELIM != 0.0 || st.NVPTR < 1 || special(st.NVPTR) <= 0.0;
  const bool no_second = c.SELIM != 0.0 || c.NOOR != 0 || st.NTOPT < 1 || special(st.NTOPT) <= 0.0;
  const auto& ivap = data::CSOL2E.IVAP;
  for (int i = 1; i <= nu; ++i) {
    const double v = vars::value(vars::of(d.NALOC, i));
    const int type = vars::of(d.NVTYP, i);
    const bool zeroed = c.NERR == 14 && (i == 1 || i > np + 1);
    const bool vapour = ivap.allocated() && i <= ivap.size() && ivap(i) > 0;
    if (zeroed) {
      Y(i) = 0.0;
    } else if (type == 2 && vapour && no_vapour) {
      Y(i) = 0.0;
    } else if (type > 0) {
      Y(i) = from_log(v, -299.326) * (type == 2 ? 1.0 : liqmol);
      if (kinetic_later && frac != 0.0) Y(i) /= frac;
    } else {
      Y(i) = v;
    }
    if ((zeroed || type > 0) && c.TWOLIQ != 0 && !no_second) {
      const int v2 = vars::of(d.NBLOC, i);
      if (v2 > 0) {
        const double l2 = vars::value(v2);
        Y(m + 5 + i) = l2 > -299.336 ? std::exp(l2) : 0.0;
      }
    }
  }
}

}  // namespace

void current_species_vector(base::ArrayRef<double, 1> Y) {
  const auto& st = data::CSETUP;
  const int m = data::PROBQO.MAXSPE;
  fill_species(1.0, Y);
  Y(m + 1) = special(st.NTPTR);
  Y(m + 2) = special(st.NPTPTR);
  Y(m + 3) = st.NVPTR > 0 ? special(st.NVPTR) : 0.0;
  Y(m + 5) = st.NSMPTR > 0 ? special(st.NSMPTR) : 0.0;
}

bool result_step(double FRAC, base::ArrayRef<double, 1> STREAM, base::ArrayRef<double, 1> SPVEC, int IPROF,
                 base::ArrayRef<double, 1> PROF, base::ArrayRef<double, 1> SCALE) {
  auto& c = data::CENGIN;
  auto& t = data::CTRA2A;
  const auto& st = data::CSETUP;
  auto& f = t.FLOWS;
  const int off = t.IOFF;
  const int ni = data::CSOL2A.NI;
  const int mode = data::CSERVS.ICMODE;
  if (STREAM.size() < igc(12))
    elec::FTNSTOP("celleq:  the stream vector holds " + std::to_string(STREAM.size()) + " values, " +
                  std::to_string(igc(12)) + " needed");
  if (SPVEC.size() < species_vector_length())
    elec::FTNSTOP("celleq:  the species vector holds " + std::to_string(SPVEC.size()) + " values, " +
                  std::to_string(species_vector_length()) + " needed");
  auto& S = STREAM;

  // 1. All vapour: no liquid or solid amounts.
  if (c.NERR == 14) {
    for (int col : {1, 4, 5, 3}) {
      if (col == 3 && c.TWOLIQ != 0) continue;
      for (int i = 1; i <= ni; ++i) f(i, col) = 0.0;
      f(off + 1, col) = 0.0;
    }
  }
  // 2. Later kinetic steps report per unit of the fraction used.
  if (c.NKSTEP > 1 && c.KSTEP > 1 && FRAC != 0.0) {
    for (int col = 1; col <= 5; ++col) {
      for (int i = 1; i <= ni; ++i) f(i, col) /= FRAC;
      for (int r : {1, 4, 8}) f(off + r, col) /= FRAC;
    }
  }

  // 3. The stream vector: amounts and rows 1.
  const auto ph = phases();
  const Phase &liq = ph[0], &sld = ph[1], &vap = ph[2], &liq2 = ph[3];
  for (int i = 1; i <= ni; ++i) {
    S(liq.amounts + i) = f(i, 1);
    S(sld.amounts + i) = f(i, 4) + f(i, 5);
    S(vap.amounts + i) = f(i, 2);
    S(liq2.amounts + i) = f(i, 3);
  }
  S(liq.block + 1) = f(off + 1, 1);
  S(sld.block + 1) = f(off + 1, 4) + f(off + 1, 5);
  S(vap.block + 1) = f(off + 1, 2);
  S(liq2.block + 1) = f(off + 1, 3);
  // Trace amounts of the liquids and solids (relative to the first-liquid total) become 0.
  const double total1 = S(liq.block + 1);
  if (total1 > 0.0) {
    bool any = false;
    for (const Phase* p : {&liq, &sld, &liq2})
      for (int i = 1; i <= ni; ++i)
        if (std::abs(S(p->amounts + i) / total1) < 1e-15) {
          S(p->amounts + i) = 0.0;
          any = true;
        }
    if (any)
      for (const Phase* p : {&liq, &sld, &liq2}) {
        double sum = 0.0;
        for (int i = 1; i <= ni; ++i) sum += S(p->amounts + i);
        S(p->block + 1) = sum;
      }
  }
  for (const Phase& p : ph) {
    for (int r = 2; r <= 7; ++r) S(p.block + r) = f(off + r, p.column);
    S(p.block + 11) = f(off + 15, p.column);
    S(p.block + 18) = f(off + 17, p.column);
  }
  for (const Phase* p : {&liq, &liq2}) {
    for (int r = 12; r <= 16; ++r) S(p->block + r) = f(off + r - 2, p->column);
    S(p->block + 17) = f(off + 16, p->column);
    S(p->block + 19) = f(off + 18, p->column);
    S(p->block + 20) = f(off + 19, p->column);
  }
  S(vap.block + 15) = f(off + 13, 2);
  S(vap.block + 17) = f(off + 16, 2);
  const int tot = igc(10);
  S(tot + 18) = f(off + 17, 1) + f(off + 17, 4) + f(off + 17, 2) + f(off + 17, 3);
  for (const Phase* p : {&liq, &sld, &liq2})
    if (S(p->block + 1) <= 0.0) {
      S(p->block + 4) = 0.0;
      S(p->block + 18) = 0.0;
    }
  if (st.NCPPT > 0) S(tot + 11) = special(st.NCPPT);
  for (const Phase* p : {&liq, &liq2})
    if (S(p->block + 1) <= 0.0) S(p->block + 6) = S(p->block + 7) = 0.0;
  S(liq.block + 9) = S(liq.block + 1) <= 0.0 ? 0.0 : f(off + 9, 1);
  for (const Phase& p : ph)
    if (S(p.block + 1) > 0.0) S(p.block + 8) = f(off + 8, p.column);
  if (S(vap.block + 1) > 0.0) S(igc(11) + 6) = f(off + 9, 2);
  for (const Phase& p : ph) S(p.block + 8) /= 1000.0;
  for (const Phase& p : ph)
    if (S(p.block + 3) <= 0.0) S(p.block + 3) = t.PATM;

  // 4. Call mode 2: the inert solids in the totals block.
  if (mode == 2) {
    double h = 0.0;
    int idx = 0;
    elec::KORVAL("ENTHAI", h, idx);
    S(tot + 3) = h;
    S(tot + 1) = S(tot + 2) = 0.0;
    if (c.NINRT > 0) {
      elec::ROKENT(S(liq.block + 2) + 273.15, h);
      S(tot + 1) = c.INRQTO;
      S(tot + 2) = c.INRMTO;
    }
  }
  // 5. The fraction used.
  if (c.NKSTEP < 2 || c.KSTEP == 1) S(sld.block + 9) = FRAC;
  // 6. Masses, then the totals.
  const auto& mw = data::CSOL2F.AMWIN;
  for (const Phase& p : ph) {
    double mass = 0.0;
    for (int i = 1; i <= ni; ++i) mass += S(p.amounts + i) * mw(i);
    S(p.block + 10) = mass;
  }
  if (mode != 2) {
    auto sum_row = [&](int r) {
      double v = 0.0;
      for (const Phase& p : ph) v += S(p.block + r);
      return v;
    };
    S(tot + 2) = sum_row(1);
    S(tot + 3) = sum_row(8);
    S(tot + 5) = sum_row(10);
    S(tot + 6) = sum_row(4);
    S(tot + 9) = st.NQTPTR > 0 ? special(st.NQTPTR) : 0.0;
    const auto& kv = data::CSOL3L.KV;
    if ((t.IFLASH == 5 || t.IFLASH == 6) && st.NENPTR > 0 && st.NENPTR <= kv.extent(2) && kv(8, st.NENPTR) > 0)
      S(tot + 6) = special(st.NENPTR);
  }
  // 7. Fixed volume without an aqueous phase: scale to the target volume.
  if (t.IVOLUM == 0 && c.NOAQ == 1 && S(tot + 3) > 0.0) elec::STRFAC(S, (t.VOLVAL / 1000.0) / S(tot + 3));
  // 8. Kinetic accumulators.
  const auto& acc_var = data::CSOL5F.A8;
  auto& acc = data::CSOL117.A1;
  const int nreac = std::min({data::CSOLRD.NKINR, acc.allocated() ? static_cast<int>(acc.size()) : 0,
                              acc_var.allocated() ? static_cast<int>(acc_var.size()) : 0});
  for (int k = 1; k <= nreac; ++k) acc(k) += vars::value(acc_var(k));

  // 9. The last step: species vector and scaling tendencies.
  if (c.NKSTEP < 2 || c.KSTEP >= c.NKSTEP) {
    fill_species(FRAC, SPVEC);
    const int m = data::PROBQO.MAXSPE;
    SPVEC(m + 1) = S(liq.block + 2) + 273.15;
    SPVEC(m + 2) = S(liq.block + 3);
    SPVEC(m + 3) = S(vap.block + 1);
    SPVEC(m + 5) = st.NSMPTR > 0 ? special(st.NSMPTR) : 0.0;
    if (c.TWOLIQ != 0 && c.SELIM == 0.0) {
      SPVEC(2 * m + 6) = special(st.NTOPT);
      SPVEC(2 * m + 7) = c.SELIM;
    }
    elec::SOLSCA(SCALE);
    if (mode == 6) elec::DYPROF1(IPROF, PROF, SCALE);
    return true;
  }

  // 10. Start of the next kinetic step from this step's outflow.
  t.FENXVL = t.FENZVL = 0.0;
  double h = 0.0;
  for (int col = 1; col <= 5; ++col) h += f(off + 4, col);
  t.FENYVL = h;
  t.PATM = special(st.NPTPTR);
  t.TEMK = special(st.NTPTR);
  t.FRACVL = 1.0;
  auto& vali = data::CSOL3E.VALI;
  for (int i = 1; i <= ni; ++i) {
    double sum = 0.0;
    for (int col = 1; col <= 5; ++col) sum += f(i, col);
    t.FINXVL(i) = t.FINZVL(i) = 0.0;
    t.FINYVL(i) = sum;
    if (vali.allocated() && i <= vali.size()) vali(i) = sum;
  }
  t.NINIT = 1;
  const auto& d = data::CSOL5D;
  const int nu = data::CSOL2A.NU;
  const int m = data::PROBQO.MAXSPE;
  auto start_of = [&](int var, int type) {
    const double v = vars::value(var);
    if (type <= 0) return v;
    return v > -299.336 ? std::exp(v) : 0.0;
  };
  auto& org = c.BSTORG;
  for (int i = 1; i <= nu; ++i) {
    t.BSTSAV(i) = start_of(vars::of(d.NALOC, i), vars::of(d.NVTYP, i));
    if (c.TWOLIQ != 0 && org.allocated() && i <= org.size())
      org(i) = start_of(vars::of(d.NBLOC, i), vars::of(d.NVTYP, i));
  }
  t.BSTSAV(m + 1) = S(liq.block + 2);
  t.BSTSAV(m + 2) = S(liq.block + 3);
  t.BSTSAV(m + 3) = S(vap.block + 1);
  t.BSTSAV(m + 4) = data::CSETUP.VELIM;
  t.BSTSAV(m + 5) = st.NSMPTR > 0 ? special(st.NSMPTR) : 0.0;
  if (c.TWOLIQ != 0 && org.allocated() && org.size() >= m + 5) {
    org(m + 1) = S(liq2.block + 1);
    org(m + 2) = c.SELIM;
    org(m + 3) = org(m + 4) = org(m + 5) = 0.0;
  }
  // Each added kinetic entry starts the next step from the current value of its species: its
  // flag (CSOL5F array 13) is cleared and the amount kept as its start value (array 15).
  auto& kin = data::CSOL5F;
  for (int k = 1; k <= data::CSOL2A.NKINADD; ++k) {
    if (k > kin.A13.size() || k > kin.A15.size()) break;
    kin.A13(k) = 0;
    const int sp = vars::of(kin.KINADL, k);
    double v = 0.0;
    int idx = 0;
    if (sp >= 1 && sp <= nu) elec::KORVAL(data::CSOL2J.VNAME(sp).view(), v, idx);
    kin.A15(k) = v;
  }
  data::CENGIN.KINSTD = 1;
  c.IAGAIN = 0;
  return false;
}

}  // namespace engine
