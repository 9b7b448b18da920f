// The central temperature-dependent property function (built-in function 5): brings the
// temperature- and pressure-dependent model data up to date, with a cache keyed on the state,
// and answers one quantity by code.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "eos/compressibility_only.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "functions/enthalpy_slopes.hpp"
#include "functions/guards.hpp"
#include "modelfile/readdb.hpp"
#include "numerics/kernels.hpp"
#include "phases/two_liquid.hpp"
#include "solver/solver.hpp"
#include "thermo/debye.hpp"
#include "thermo/hkf.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/params.hpp"
#include "thermo/solids.hpp"
#include "thermo/stdstate.hpp"
#include "thermo/vars.hpp"
#include "thermo/water.hpp"
#include "transport/water_link.hpp"

namespace elec {

namespace {

constexpr double kWaterPerKg = 55.508250191225926;

bool enthalpy_code(int c) { return c == 6 || c == 7 || c == 17 || c == 34; }

// Equilibrium constant entry I of the K-value table; 0.0 outside it.
double k_entry(int i) {
  const auto& akv = data::CSOL2B.AKV;
  if (i < 1 || !akv.allocated() || i > akv.size() || i > data::CSOL2A.NK) return 0.0;
  return akv(i);
}

// Entry (n, k) of the pair-parameter table; 0.0 outside it.
double pair_parameter(int n, int k) {
  const auto& p = data::CSOL2B.A4;
  if (n < 1 || n > 3 || k < 1 || !p.allocated() || k > p.extent(2)) return 0.0;
  return p(n, k);
}

// Ionic Born term (code 24). Every aqueous species or ion credits its molality (its value
// times 55.508/"H2O") to each of the at most two ions the species pairing lists for it
// (NSLDUP, from the standard-state base codes: a free ion lists itself, an ion pair its two
// ions); the sums are kept per ion and per sign of charge. Each ion with a non-zero sum adds
// (2.8192e-8 w - 1.1581e-6 w / eps) / (4.5765216 T) x (its sum / the sum of its sign) x "I",
// with w its Born coefficient and eps the dielectric constant of water at T and P (bar). With
// no water value, or a listed species without charge (it has no sign sum), the quotients do not
// exist: such a state or species adds nothing, so the term stays finite.
double ionic_born_term(double T, double pbar) {
  const int nu = data::CSOL2A.NU;
  const auto& pairs = data::CSOL5H.NSLDUP;
  const auto& z = data::CSOL2F.ZERM;
  const auto& cls = data::CSOL2E;
  const auto& loc = data::CSOL5D.NVLOC;
  const auto& setup = data::CSETUP;
  const double water = vars::value(setup.NH2PTR);
  if (nu < 1 || !pairs.allocated() || !loc.allocated() || !(water != 0.0)) return 0.0;
  const int listed = std::min<int>(nu, static_cast<int>(pairs.extent(2)));
  const double f = kWaterPerKg / water;
  std::vector<double> per_ion(static_cast<std::size_t>(nu) + 1, 0.0);
  double positive = 0.0, negative = 0.0;
  for (int i = 1; i <= listed; ++i) {
    if (cls.IION(i) <= 0 && cls.IAQ(i) <= 0) continue;
    const double m = vars::value(loc(i)) * f;
    for (int k = 1; k <= 2; ++k) {
      const int j = pairs(k, i);
      if (j < 1 || j > nu) continue;
      per_ion[static_cast<std::size_t>(j)] += m;
      if (z(j) > 0.0) positive += m;
      else if (z(j) < 0.0) negative += m;
    }
  }
  const double eps = QOEPS(T, pbar, 1);
  const double ionic = vars::value(setup.NIPTR);
  double sum = 0.0;
  for (int j = 1; j <= nu; ++j) {
    const double own = per_ion[static_cast<std::size_t>(j)];
    const double of_sign = z(j) > 0.0 ? positive : z(j) < 0.0 ? negative : 0.0;
    if (own == 0.0 || of_sign == 0.0) continue;
    stdstate::load_hkf_record(j);
    const double w = QOOME(T, pbar, 1);
    sum += (2.8192e-8 * w - 1.1581e-6 * w / eps) / (4.5765216 * T) * (own / of_sign) * ionic;
  }
  return sum;
}

// The K-value window (kvalue_window_id) the constants of the last refresh were read from.
unsigned refreshed_window = 0;

// The number of reactions the property function refreshes: a later case of the engine's
// regression mode also counts the reaction that a parameter declaration added past the model's
// last (IRXADD).
int refreshed_reactions() {
  const bool added = data::CENGIN.ICASE != 0 && data::CSERVS.ICMODE == 3;
  return data::CSOL2A.NK + (added ? data::CENGIN.IRXADD : 0);
}

// The equilibrium constants of reactions 1..N at T, P, and their copy that every call takes.
inline void refresh_kvalues(int n, double T, double P) {
  QOKCALC(n, T, P);
  refreshed_window = kvalue_window_id();
  auto& saved = data::CSOL31.A1;
  const auto& akv = data::CSOL2B.AKV;
  if (saved.allocated() && akv.allocated())
    for (int i = 1; i <= n && i <= saved.size() && i <= akv.size(); ++i) saved(i) = akv(i);
}

// Refresh of the temperature- and pressure-dependent data (interaction parameters, pressure
// corrections, equilibrium constants) unless the cache holds this state.
void refresh(double T, double P) {
  auto& c = data::CENGIN;
  c.U5TOTS.fill(0.0);
  const bool pressure_keyed = data::CSOL2F.NHELG == 1 || data::CSOL2F.NHELG == 3;
  if (c.U5VALD != 0 && std::fabs(T - c.U5TEMP) < 1e-8 * T &&
      (!pressure_keyed || std::fabs(P - c.U5PRES) <= 1e-8 * P)) {
    // The constants kept are those of the K-value window they were read from. Where that
    // window has been formed anew since (a solve refreshes it at its answer's state before it
    // evaluates the definitions a last time), they are read again from the window that stands:
    // kept, the K variables of the answer held the values of the window of an earlier
    // iteration (ln K of water's vapour reaction of the mixed-solvent water and n-hexane model
    // at 219.5 C off by 1.0e-10 relative), or those of its own state, depending on whether the
    // temperature derivative had last moved this cache.
    if (refreshed_window != kvalue_window_id() && !kvalue_refresh_hold::held()) [[unlikely]]
      refresh_kvalues(refreshed_reactions(), T, P);
    return;
  }
  const bool was_valid = c.U5VALD != 0;
  c.U5TEMP = T;
  c.U5PRES = P;
  c.U5VALD = 1;
  const double t = T - 273.15;
  c.U5ADH = 0.49192 + 7.1445e-4 * t + 2.1063e-6 * t * t + 1.1776e-8 * t * t * t;
  // A cleared cache runs the parameters again; a moved temperature finds them in place when
  // INTER1 last ran there (the temperature derivative runs it before the moved evaluation).
  if (was_valid) inter1_at(T);
  else INTER1(T);
  const int n = refreshed_reactions();
  auto& dv = c.U5DV;  // PRCORR writes the volume changes
  PRCORR(T, base::ArrayRef<double, 1>(dv.data(), dv.size()));
  if (kvalue_refresh_hold::held()) return;
  refresh_kvalues(n, T, P);
}

// Vapour mole fractions of the NP vapour-phase species (species 2..NP+1) as XYFRAC left them,
// in entries 0..NP-1 of Y (the entries past them are left as they are: no caller reads them).
int vapour_fractions(std::array<double, 64>& y) {
  const int np = std::min<int>(data::CSOL2A.NP, static_cast<int>(y.size()));
  const auto& yf = data::CUNTHM.YFRAC;
  for (int k = 1; k <= np; ++k)
    y[static_cast<std::size_t>(k - 1)] = (yf.allocated() && k + 1 <= yf.size()) ? yf(k + 1) : 0.0;
  return np;
}

// ln of entry e of the compact liquid mole-fraction vector (entry 1 water, entry e >= 2 the
// species e + NP); 0.0 for an entry outside the vector, the log-zero value for a zero fraction.
double ln_liquid_fraction(int e) {
  const auto& xf = data::CUNTHM.XFRAC;
  const int s = e == 1 ? 1 : e + data::CSOL2A.NP;
  if (e < 1 || !xf.allocated() || s > xf.size() || s > data::CSOL2A.NU) return 0.0;
  return guarded_log(xf(s));
}

// The phase mole-fraction vectors that XYFRAC fills, created at the species maximum when
// absent or too short.
void ensure_fraction_vectors() {
  auto& u = data::CUNTHM;
  const base::idx n = std::max<base::idx>({data::PROBQO.MAXSPE, data::CSOL2A.NU, 1});
  // (An absent vector has no extent.)
  if (u.XFRAC.extent(1) >= n && u.X2FRAC.extent(1) >= n && u.YFRAC.extent(1) >= n && u.YFRACC.extent(1) >= n)
    return;
  for (auto* a : {&u.XFRAC, &u.X2FRAC, &u.YFRAC, &u.YFRACC}) {
    if (a->allocated() && a->size() >= n) continue;
    a->reset();
    a->allocate(n);
    a->fill(0.0);
  }
}

// The organic (second) liquid's composition in the form the organic-liquid routines take it:
// packed (water, then species NP+2..NU, as the mixed-solvent route reads it) or by vapour-phase
// species (the liquid twin of vapour species k at entry k, as the equation-of-state route reads
// it); mole fractions from XYFRAC. SPECIES gets the species behind each entry (0 for none).
void organic_composition(bool packed, std::vector<double>& x, std::vector<int>& species) {
  const int np = data::CSOL2A.NP, nu = data::CSOL2A.NU;
  const auto& x2 = data::CUNTHM.X2FRAC;
  auto frac = [&](int s) { return (x2.allocated() && s >= 1 && s <= x2.size()) ? x2(s) : 0.0; };
  const int n = packed ? std::max(nu - np, 1) : std::max(np, 1);
  x.assign(static_cast<std::size_t>(n), 0.0);
  species.assign(static_cast<std::size_t>(n), 0);
  for (int e = 1; e <= n; ++e) {
    const int s = packed ? (e == 1 ? 1 : e + np) : phases::liquid_counterpart(e + 1);
    if (s < 1 || s > nu) continue;
    x[static_cast<std::size_t>(e - 1)] = frac(s);
    species[static_cast<std::size_t>(e - 1)] = s;
  }
}

}  // namespace

double pressure_correction_psat(double T) {
  return std::exp(70.6 - 7346.371 / T + 0.006676507 * T - 9.033224 * std::log(T) + 6.132634e-7 * T * T);
}

double USER5(double T, int ICODE, int I) {
  auto& c = data::CENGIN;
  if (c.NOENTH != 0 && enthalpy_code(ICODE)) return 0.0;
  if (c.NODENS != 0 && (ICODE == 18 || ICODE == 19 || ICODE == 21)) return 0.0;
  auto& work = data::CSOL31.A4;
  if (work.allocated()) work.fill(0.0);
  auto& u = data::CUNTHM;
  if (u.IRESET == 9073) {
    QOHGIN();
    u.IRESET = 0;
  }
  const auto& setup = data::CSETUP;
  const double P = vars::value(setup.NPTPTR);
  const double pbar = 1.01325 * P;
  if (c.U5SKIP > 0 && enthalpy_code(ICODE)) return 0.0;
  // A temperature that is no positive number leaves the model data as they are.
  if (!(T > 0.0) || !std::isfinite(T)) return 0.0;
  const bool skip = ICODE == 8 || ICODE == 12 || ICODE == 25 || ICODE == 33 ||
                    (ICODE == 6 && c.U5XYDN == 1);
  if (!skip) {
    c.U5XYDN = 1;
    ensure_fraction_vectors();
    XYFRAC();
    if (ICODE != 6) refresh(T, P);
  }
  // The constants of the last refresh, so that a caller that changed the table gets them back.
  {
    auto& akv = data::CSOL2B.AKV;
    const auto& saved = data::CSOL31.A1;
    if (const base::idx n = std::min<base::idx>({data::CSOL2A.NK, akv.size(), saved.size()}); n > 0)
      std::copy_n(&saved(1), n, &akv(1));
  }
  const int nu = data::CSOL2A.NU;
  const double t = T - 273.15;
  switch (ICODE) {
    case 1:
    case 2:
    case 3:
      return data::CSOL2A.NS == 0 ? 0.0 : pair_parameter(ICODE, c.KCOMP);
    case 4:
      return data::CSOL2F.NHELG > 1 ? QOAGAM(T, pbar) : c.U5ADH;
    case 5:
    case 25:
      return k_entry(I);
    case 6: {
      // Aqueous-phase enthalpy of the first liquid.
      const auto& xf = u.XFRAC;
      if (!xf.allocated() || nu < 1) return 0.0;
      const double tf = t * 1.8 + 32.0;
      double h = 0.0, dh = 0.0;
      auto& hi = data::CSOL33.A2;
      if (!hi.allocated()) return 0.0;
      const int phase = data::CSOL3L.ITER == 1 ? -1 : 1;
      const double first = hi(1);
      const double liq = vars::value(setup.NLIQPT);
      // The liquid in its phase order: water, then model species NP + 2 .. NU (the vapour
      // species NP + 1 places before them are no liquid species). Position k of the phase is
      // the position of the enthalpy tables, k + NP the model species.
      const int np = data::CSOL2A.NP, ni = data::CSOL2A.NI;
      const int n = std::max(nu - np, 1);
      // Kept between calls (the enthalpy is formed at every residual evaluation); every entry
      // read is set here.
      static thread_local std::vector<double> xp;
      xp.assign(static_cast<std::size_t>(n), 0.0);
      xp[0] = xf(1);
      for (int k = 2; k <= n && np + k <= xf.size(); ++k) xp[static_cast<std::size_t>(k - 1)] = xf(np + k);
      ENTHAS(tf, P, n, xp.data(), phase, h, 2, hi.data(), dh, np, ni);
      const double q = -1.9872 * T * T * c.TDSUM;
      const double sc = setup.NSCMPT > 0 ? vars::value(setup.NSCMPT) : 0.0;
      auto& per = data::CSOL31.A5;
      auto& jac = data::CSOL5G.A6;
      // Per model species its term h_i x_i L (0 for the vapour species).
      if (per.allocated())
        for (int i = 1; i <= nu && i <= per.size() && i <= xf.size(); ++i) {
          const int k = i == 1 ? 1 : i - np;
          per(i) = (k >= 1 && k <= n && (i == 1 || k >= 2) && k <= hi.size()) ? hi(k) * xf(i) * liq : 0.0;
          if (jac.allocated() && i <= jac.size()) jac(i) = per(i);
        }
      // The liquid enthalpy's derivatives that the Jacobian's enthalpy row reads; those by T
      // and P are formed when it reads them (enthalpy_slopes::read).
      c.DHLDL = h + q;
      c.DHLDT2 = 0.0;
      enthalpy_slopes::defer_liquid(T, P, h, liq, n, xp.data(), phase, np, ni);
      hi(1) = first;
      return (liq - sc) * (h + q);
    }
    case 31:
      return -1.9872 * T * T * c.TDSUM * vars::value(setup.NLIQPT);
    case 7: {
      const int np = data::CSOL2A.NP;
      if (np <= 0) return 0.0;
      std::array<double, 64> y;  // entries 0..n-1 set below, the only ones read
      const int n = vapour_fractions(y);
      auto& hi = data::CSOL33.A2;
      if (!hi.allocated()) return 0.0;
      double h = 0.0, dh = 0.0;
      const double first = hi(1);
      // The vapour call covers all NP vapour-phase species: their ideal-gas enthalpies and the
      // equation-of-state departure.
      const int ni = data::CSOL2A.NI;
      ENTHAS(t * 1.8 + 32.0, P, n, y.data(), 2, h, 0, hi.data(), dh, n, ni);
      const double v = vars::value(setup.NVPTR);
      // Per vapour species its term h_i y_i V, the enthalpy per amount of vapour and its
      // derivatives: what the Jacobian's enthalpy row reads (those by T and P formed when it
      // reads them).
      auto& jac = data::CSOL5G.A8;
      if (jac.allocated())
        for (int k = 1; k <= n && k <= jac.size() && k <= hi.size(); ++k) jac(k) = hi(k) * y[static_cast<std::size_t>(k - 1)] * v;
      c.HVTOT = h;
      enthalpy_slopes::defer_vapour(T, P, h, v, n, y.data(), ni);
      hi(1) = first;
      return v * h;
    }
    case 8: {
      double k = k_entry(I);
      const auto& vc = c.KVOLCD;
      const int h = (I >= 1 && vc.allocated() && I <= vc.size()) ? vc(I) : 0;
      if (h == 0 || h == 16) return k;
      const double ps = pressure_correction_psat(T);
      double v = 0.0;
      PVMOL(h, t, v);
      k -= (P - ps) * v / (82.06 * T);
      data::CSOL2B.AKV(I) = k;
      return k;
    }
    case 9: {
      const auto& am = data::CSOL10A.A10;
      const int m = (I >= 1 && am.allocated() && I <= am.size()) ? am(I) : 0;
      switch (m) {
        case 2: return (6.7079 - 0.1952 * t + 4.9634e-4 * t * t) / 100.0;
        case 1: return 12.29 / T - 0.026;
        case 3: return 61.56 / T - 0.2106;
        case 4: return 0.0275;
        case 5: return 278.86 / T - 0.8919;
        default: return 0.0;
      }
    }
    case 10:
      return pair_parameter(I, data::CSOL2A.NS + c.KCOMP);
    case 12: {
      double k = k_entry(I);
      const auto& vi = c.KVOLIX;
      const int g = (I >= 1 && vi.allocated() && I <= vi.size()) ? vi(I) : 0;
      if (g < 1 || g > c.U5DV.size()) return k;
      const double pk = c.PKVFIX != 0.0 ? c.PKVFIX : P;
      k -= (pk - 1.0) * c.U5DV(g) / (82.054 * T);
      data::CSOL2B.AKV(I) = k;
      return k;
    }
    // Code 15: ln x of model species I (water for I = 1), the species the argument names; the
    // compact liquid vector is indexed by its entry, species I - NP.
    case 15:
      return I == 1 ? ln_liquid_fraction(1) : (I >= 2 ? ln_liquid_fraction(I - data::CSOL2A.NP) : 0.0);
    case 16:
      return I == 1 ? ln_liquid_fraction(1) : 0.0;
    case 18: {
      double rho = 0.0;
      LIQDEN(T, rho);
      return rho;
    }
    case 19: {
      const auto& e = data::CSOL2E;
      bool solids = false;
      for (int i = 1; i <= nu && !solids; ++i) solids = e.IPPT(i) + e.IDOT(i) + e.ISOL(i) > 0;
      if (!solids) return 0.0;
      double rho = 0.0, v = 0.0;
      SOLDEN(0, T, rho, v);
      return v;
    }
    case 20: {
      double h = 0.0;
      ROKENT(T, h);
      return h;
    }
    case 21: {
      std::array<double, 64> y, phi;  // entries 0..n-1 set here and by the equation of state
      const int n = vapour_fractions(y);
      double z = 0.0, hdep = 0.0, sdep = 0.0;
      int ierr = 0;
      if (static_cast<int>(std::lround(data::CENGIN.VAPMOD)) == 3)
        NAKAZ(T, P, base::ArrayRef<const double, 1>(y.data(), n), base::ArrayRef<double, 1>(phi.data(), n),
              z, hdep, ierr);
      else
        SRKF(T, P, y.data(), 2, compressibility_only::enabled() ? 1 : 2, phi.data(), z, hdep, sdep, ierr);
      return z;
    }
    case 22: {
      if (data::CENGIN.SELIM == 1.0) return 0.0;
      auto& phi = data::CSOL6.A1;
      if (!phi.allocated()) return 0.0;
      const int np = std::min<int>(data::CSOL2A.NP, static_cast<int>(phi.size()));
      if (I < 2) {
        std::array<double, 64> x{};
        const auto& x2 = u.X2FRAC;
        const int n = std::min<int>(np, 64);
        // Vapour-phase species k's share of the second liquid is that of its liquid twin:
        // water for k = 1, the stem + "AQ" species for the others (species k + 1 is the
        // vapour species itself and has no second-liquid entry).
        for (int k = 1; k <= n; ++k) {
          const int s = phases::liquid_counterpart(k + 1);
          x[static_cast<std::size_t>(k - 1)] = (x2.allocated() && s >= 1 && s <= x2.size()) ? x2(s) : 0.0;
        }
        double z = 0.0, hdep = 0.0, sdep = 0.0;
        int ierr = 0;
        SRKF(T, P, x.data(), 1, 2,
             phi.data(), z, hdep, sdep, ierr);
      }
      c.U5TOTS(1) = 1.0;
      if (I < 1 || I > np) return 0.0;
      return guarded_log(phi(I));
    }
    case 23: {
      double a0 = 0.0;
      return QODHDN(T, pbar, a0);
    }
    case 26:
      return QOAH2O(T, pbar);
    case 32:
      c.IACTUP = 1;
      ACTADD(T, 1);
      return 0.0;
    case 11: {
      // Coefficient I of the first entry of the model's correlation table.
      const auto& tp = data::CSOL2B.TPCORR;
      return (I >= 1 && tp.allocated() && I <= tp.extent(1) && tp.extent(2) >= 1) ? tp(I, 1) : 0.0;
    }
    case 17: {
      // Enthalpy of the solids of the solid list: each amount is the value of the solid's
      // variable, times the amount of its exchange medium for an exchange solid.
      const auto& l = data::CSOL5L;
      const auto& so = data::CSOL5E;
      auto& amounts = data::CSOL31.A2;
      if (l.NSOL <= 0 || !amounts.allocated()) return 0.0;
      const auto& media = c.NSMVPT;
      const int n = std::min<int>(l.NSOL, static_cast<int>(amounts.size()));
      for (int k = 1; k <= n; ++k) {
        double a = vars::value(so.NSOLPT(k));
        const int m = so.NSOLTY(k);
        if (m > 0) a *= m <= media.size() ? vars::value(media(m)) : 0.0;
        amounts(k) = a;
      }
      double h = 0.0;
      SOLENT(T, base::ArrayRef<const double, 1>(amounts.data(), n), h);
      return h;
    }
    case 27:
      // Born coefficient of species I from its charge and standard-state parameters.
      if (I < 1 || I > nu) return 0.0;
      stdstate::load_hkf_record(I);
      return QOOME(T, pbar, 1);
    case 28:
    case 29: {
      // Row I of the four-value correlation table: type, a, b, c.
      const auto& t4 = data::CSOL19.SPCOF4;
      if (I < 1 || !t4.allocated() || I > t4.extent(2)) return 0.0;
      const double a = t4(2, I), b = t4(3, I), cc = t4(4, I);
      switch (static_cast<int>(std::lround(t4(1, I)))) {
        case 1: return b / T + a + cc * T;
        case 2: return b * T + a + cc * T * T;
        default: return 0.0;
      }
    }
    case 34: {
      // Organic-liquid enthalpy of the amount "TOTO", with what the Jacobian's enthalpy row
      // reads: the enthalpy per amount of organic liquid, its temperature derivative and per
      // species the derivative by the logarithm of its fraction.
      const bool packed = data::CSOL127.MSEFRAME == 1 && c.IAQABS != 1 && modelfile::control_item(123) == 0;
      // Work vectors kept between calls (the enthalpy is formed at every residual evaluation):
      // each is filled anew at every call.
      static thread_local std::vector<double> x, hw;
      static thread_local std::vector<int> sp;
      organic_composition(packed, x, sp);
      const double amount = setup.NTOPT > 0 ? vars::value(setup.NTOPT) : 0.0;
      hw.assign(static_cast<std::size_t>(std::max({nu, data::CSOL2A.NP, 1}) + 1), 0.0);
      auto enthalpy = [&](double temp) {
        double h = 0.0, dh = 0.0;
        LIQ2EN(temp, P, x.data(), amount, h, hw.data(), dh);
        return h;
      };
      const double h = enthalpy(T);
      c.HXTOT = NDZERO(amount, 0.0) ? h / amount : 0.0;
      auto& per = data::CSOL5G.A10;
      const int np = data::CSOL2A.NP;
      for (std::size_t e = 0; e < x.size(); ++e) {
        const int s = sp[e];
        const int slot = s == 1 ? 1 : s - np;
        double d = 0.0;
        if (x[e] > 1e-30) {
          const double keep = x[e];
          double step = static_cast<double>(0.001f) * std::log(keep);
          if (step == 0.0) step = 1.0;
          x[e] = keep * std::exp(step);
          d = (enthalpy(T) - h) / step;
          x[e] = keep;
        }
        if (per.allocated() && s >= 1 && slot >= 1 && slot <= per.size()) per(slot) = d;
      }
      const enthalpy_slopes::Steps st = enthalpy_slopes::steps(T);
      c.DHXDT = (enthalpy(T + st.dt) - h) / st.dt;
      return h;
    }
    case 35: {
      // Organic-liquid density (mol/L). The composition's vectors are kept between calls, as
      // the enthalpy's.
      static thread_local std::vector<double> x;
      static thread_local std::vector<int> sp;
      organic_composition(organic_density_packed(), x, sp);
      double rho = 0.0;
      RACDEN(T, P, x.data(), rho);
      return rho;
    }
    case 36: {
      // Enthalpy of the suspended species of the first liquid.
      const double liq = vars::value(setup.NLIQPT);
      const auto& loc = data::CSOL5D.NVLOC;
      std::vector<double> x(static_cast<std::size_t>(std::max(nu, 1)), 0.0), hw(x.size(), 0.0);
      for (int i = 1; i <= nu; ++i)
        x[static_cast<std::size_t>(i - 1)] = (loc.allocated() && i <= loc.size() ? vars::value(loc(i)) : 0.0) * liq;
      double h = 0.0;
      ENTHSC(T, x.data(), hw.data(), h);
      return h;
    }
    case 13:
    case 14:
    case 30:
    case 33:
      return 0.0;
    case 24:
      return ionic_born_term(T, pbar);
    default:
      // Codes the table does not list, and codes outside 1..36 (no row of the three-row pair
      // table stands for them).
      return 0.0;
  }
}

}  // namespace elec
