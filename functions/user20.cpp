// Derived solution quantities (function 20): sums and combinations of the current variable
// values, and the volumetric and transport quantities of the property routines.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "functions/guards.hpp"
#include "modelfile/readdb.hpp"
#include "functions/species.hpp"
#include "kinetics/kinetics.hpp"
#include "numerics/kernels.hpp"
#include "services/names.hpp"
#include "setup/case_steps.hpp"
#include "thermo/debye.hpp"
#include "thermo/gibbs.hpp"
#include "transport/diffusivity.hpp"
#include "transport/conductivity.hpp"
#include "transport/driver.hpp"
#include "transport/gas.hpp"
#include "transport/viscosity.hpp"

namespace elec {

namespace {

constexpr double kWaterPerKg = 55.508250191225926;
constexpr double kLnWaterSingle = 4.016540050506592;  // ln 55.50825 in single precision
constexpr double kLn10 = 2.302585;

double val(int iv) { return vars::value(iv); }
bool present(int iv) { return species::present(iv); }

// The vapour mole fractions y(k) = x(k + 1), k = 1..NP, into y; returns NP (bounded by y).
int vapour_composition(std::array<double, 64>& y) {
  const int np = std::min<int>(std::max(0, data::CSOL2A.NP), static_cast<int>(y.size()));
  for (int k = 1; k <= np; ++k) y[static_cast<std::size_t>(k - 1)] = species::x(k + 1);
  return np;
}

// The per-term value table entry of the evaluator's current term, when there is one.
void store_current_term(int iv) {
  auto& c = data::CENGIN;
  if (c.ICURTM < 1 || iv < 1 || !present(iv)) return;
  if (!c.TRMVAL.allocated() || c.ICURTM > c.TRMVAL.size()) return;
  c.TRMVAL(c.ICURTM) = val(iv);
}

double ph_rule(double v, double g, double vw, double gw, bool h3o) {
  if (data::CSOL127.MSEFRAME == 1) {
    if (v <= -299.0) return 0.0;
    if (h3o) return -(v + g - vw - gw + kLnWaterSingle) / kLn10;
  }
  return -(v + g + kLnWaterSingle) / kLn10;
}

// A transport property; with AUX its second result goes to the auxiliary slot that code 50 reads.
double transport(int prop, int phase, bool aux, bool read_a3) {
  double a3 = 0.0, a4 = 0.0, a5 = 0.0, res[1] = {0.0};
  double& second = aux ? data::CENGIN.U20AUX : a5;
  TRANCALC(prop, phase, a3, a4, second, base::ArrayRef<double, 1>(res, 1));
  return read_a3 ? a3 : a4;
}

// Standard liquid volume of the amounts that `amount(i)` gives for every species with a value
// variable.
template <class F>
double standard_volume(int mode, F amount) {
  const int nu = data::CSOL2A.NU;
  std::vector<double> w(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
  for (int i = 1; i <= nu; ++i)
    if (species::value_var(i) > 0) w[static_cast<std::size_t>(i - 1)] = amount(i);
  double v = 0.0;
  STDLIQVOL(mode, nu, w.data(), v);
  return v;
}

// Volumetric and transport codes.
double volumetric(int code) {
  const auto& st = data::CSETUP;
  const double T = val(st.NTPTR), P = val(st.NPTPTR);
  const int imod = data::CSOL127.MSEFRAME;
  const int np = data::CSOL2A.NP;
  const double h2o = val(st.NH2PTR), liq = val(st.NLIQPT);
  switch (code) {
    case 36: {
      if (imod != 1 || modelfile::control_item(123) != 1) {
        if (P == 0.0) return 0.0;
        return val(st.NZCPT) * val(st.NVPTR) * 0.08206 * T / P;
      }
      const double v = val(st.NVPTR);
      if (np < 1 || v <= 0.0) return 0.0;
      std::array<double, 64> y{};
      vapour_composition(y);
      double rho = 0.0;
      MSESRKDEN(2, T, P, y.data(), rho);
      return rho > 0.0 ? v / rho : 0.0;
    }
    case 37: {
      const double d = val(st.NDLPTR);
      if (!NDZERO(d, 0.0)) return 0.0;
      return (st.NSCMPT > 0 && present(st.NSCMPT) ? liq + val(st.NSCMPT) : liq) / d;
    }
    case 38: {
      const double d = val(st.NDL2PT);
      return NDZERO(d, 0.0) ? val(st.NTOPT) / d : 0.0;
    }
    case 39:
      return NDZERO(liq, 0.0) ? val(st.NLMSPT) * val(st.NDLPTR) / liq : 0.0;
    case 40: {
      const double toto = val(st.NTOPT);
      return NDZERO(toto, 0.0) ? val(st.NLM2PT) * val(st.NDL2PT) / toto : 0.0;
    }
    case 41: {
      double s = 0.0;
      for (const int iv : {st.NVVPTR, st.NVLQPT, st.NVSLPT, st.NVL2PT})
        if (iv > 0) s += val(iv);
      store_current_term(st.NVOLPT);
      return s;
    }
    case 42: {
      const auto& iy = data::CUNTHM.IYVAR;
      double s = 0.0;
      for (int k = 1; iy.allocated() && k <= iy.size() && k <= np; ++k) s += val(iy(k));
      return s;
    }
    case 43: {
      if (!(val(st.NVLQPT) > 0.0 && h2o > 0.001)) return 0.0;
      const double vw = WPMVOL(T);
      if (!(std::fabs(vw) > 1e-25)) return 0.0;
      return -(species::lng(1) + species::lnx(1)) * 0.08206 * T / vw;
    }
    case 44: {
      // Sum over the species with a second-liquid value (IVS2 > 0), as for code 13 of
      // the solution quantities; species without one add 0.
      double s = 0.0;
      for (int i = 1; i <= data::CSOL2A.NU; ++i) s += species::x2(i);
      return s;
    }
    case 45:
      return ORP(T, P);
    case 46:
      if (imod == 1) return transport(1, 1, true, true);
      if (h2o < 0.3 || liq < 1e-20) return 0.0;
      {
        double k = 0.0;
        CONCALA(0, T, k);
        return k;
      }
    case 47: {
      if (imod == 1 || h2o < 0.3) return 0.0;
      const auto& inf = data::CSOL5B.NINPTR;
      double s = 0.0;
      for (int j = 2; j <= data::CSOL2A.NI; ++j) s += val(species::table_entry(inf, j));
      const double vl = val(st.NVLQPT);
      if (!(s > 0.0) || vl == 0.0) return 0.0;
      return val(st.NECNPT) * 1000.0 / (s / vl);
    }
    case 49:
      if (imod == 1) return transport(2, 1, true, false);
      if (liq <= 0.0 || h2o < 0.3) return 0.0;
      {
        double eta = 0.0;
        VISCOS(T, eta, data::CENGIN.U20AUX);
        return eta;
      }
    case 50:
      if (imod == 1 || liq <= 0.0 || h2o < 0.3) return 0.0;
      return data::CENGIN.U20AUX;
    case 52: {
      double v = 0.0;
      SCVOL(v);
      return v;
    }
    case 62:
      if (imod != 1) return 0.0;
      return val(st.NTOPT) > 0.0 ? transport(1, 2, true, true) : 0.0;
    case 64:
      if (imod != 1) return 0.0;
      return val(st.NTOPT) > 0.0 ? transport(2, 2, true, false) : 0.0;
    case 67:
    case 68: {
      const double v = val(st.NVPTR);
      if (np < 1 || v <= 0.0) return 0.0;
      std::array<double, 64> y{};
      const int n = vapour_composition(y);
      base::ArrayRef<double, 1> yr(y.data(), n);
      double eta = 0.0;
      if (code == 67) {
        MIX_VISCOSITY(T, P * 1.01325, n, yr, eta);
        return eta;
      }
      if (P == 0.0) return 0.0;
      double vm = T * 0.08206 / P;
      if (st.NVVPTR > 0 && present(st.NVVPTR)) vm = val(st.NVVPTR) / v;
      MIX_VISCOSITY(T, 1.01325, n, yr, eta);
      double lambda = 0.0;
      THERMCOND_CHUNG(T, vm * 1000.0, n, yr, eta, lambda);
      return lambda;
    }
    case 69: {
      if (!present(st.NLIQPT) || liq <= 0.0) return 0.0;
      return standard_volume(1, [&](int i) { return species::x(i) * liq; });
    }
    case 70: {
      const double l2 = val(st.NTOPT);
      if (!present(st.NTOPT) || l2 <= 0.0) return 0.0;
      const int nu = data::CSOL2A.NU;
      std::vector<double> w(static_cast<std::size_t>(std::max(nu, 1)), 0.0);
      for (int i = 1; i <= nu; ++i)
        if (species::value2_var(i) > 0) w[static_cast<std::size_t>(i - 1)] = species::x2(i) * l2;
      double v = 0.0;
      STDLIQVOL(2, nu, w.data(), v);
      return v;
    }
    case 71: {
      const double v = val(st.NVPTR);
      if (!present(st.NVPTR) || v <= 0.0) return 0.0;
      return standard_volume(3, [&](int i) { return species::x(i) * v; });
    }
    case 72:
      return standard_volume(4, [](int i) { return species::x(i); });
    case 73:
    case 74:
    case 75:
    case 76:
    case 78: {
      if (imod != 1 || data::CENGIN.TRPRSW <= 0) return 0.0;
      const int prop = code == 73 || code == 75 ? 4 : code == 78 ? 6 : 5;
      const int phase = code == 75 || code == 76 ? 2 : 1;
      return transport(prop, phase, false, false);
    }
    default:
      return 0.0;
  }
}

// Heat capacities of the solid-solution members (code 56): for each member of the layout's
// member table, Cp / M at the value of "T" from the six coefficients of its species' row of the
// solid-species table (c1, the enthalpy term, is not used), stored in the variable "CP" + its
// name (cut to 16 characters); the last value computed is the result, 0.0 without members.
double member_heat_capacities() {
  const auto& l = data::CSOL5L;
  const double T = val(data::CSETUP.NTPTR);
  double r = 0.0;
  for (int k = 1; k <= l.NSOL; ++k) {
    if (species::member_phase(k) < 1) continue;  // a pure solid, not a member
    const std::string name(l.SOLNAM(k).view());
    const int iv = IVQT(("CP" + name).substr(0, 16));
    if (iv == 0) continue;
    const int s = LOOKUPVNAME(name);
    const double m = s >= 1 ? data::CSOL2F.AMWSPE(s) : 1.0;
    const std::array<double, 7> c = solid_coefficients(s);
    r = m != 0.0 ? solid_heat_capacity(c, T) / m : 0.0;
    vars::set(iv, r);
  }
  return r;
}

// Equilibrium constants of the kinetic reactions (code 66). Reaction k's entries j are the
// species KINSPC(j, k) with the coefficients KINCOF(j, k); the rate-law orders KINPAR(j + 6, k)
// scale ln K by the largest order per coefficient (when above 1e-5), so that K matches the
// orders of the rate law. K = exp(-S / RT), its exponent capped at 600, is stored into "KEQ"k
// when the model has it; K of reaction 1 is the result, 0.0 without kinetic reactions.
double kinetic_constants() {
  const int nk = data::CSOLRD.NKINR;
  const auto& f = data::CSOL5F;
  if (nk < 1 || !f.KINSPC.allocated()) return 0.0;
  const double T = val(data::CSETUP.NTPTR), P = val(data::CSETUP.NPTPTR);
  std::vector<double> G(static_cast<std::size_t>(std::max({data::PROBQO.MAXSPE, data::CSOL2A.NU, 1})), 0.0);
  GFREE2(T, P, G.data());
  const int nsp = std::min(20, static_cast<int>(f.KINSPC.extent(1)));
  const int nu = std::min(data::CSOL2A.NU, static_cast<int>(G.size()));
  double first = 0.0;
  for (int k = 1; k <= std::min(nk, static_cast<int>(f.KINSPC.extent(2))); ++k) {
    double S = 0.0, c = 0.0;
    for (int j = 1; j <= nsp; ++j) {
      const int sp = f.KINSPC(j, k);
      if (sp < 1 || sp > nu) continue;
      const double nu_j = f.KINCOF(j, k);
      S += G[static_cast<std::size_t>(sp - 1)] * nu_j;
      // A zero coefficient has no order per unit of it.
      if (nu_j != 0.0 && j + 6 <= f.KINPAR.extent(1)) c = std::max(c, std::fabs(f.KINPAR(j + 6, k) / nu_j));
    }
    if (c > 1e-5) S *= c;
    const double x = T > 0.0 ? std::min(-S / (T * 1.9872), 600.0) : 600.0;
    const double K = std::exp(x);
    const int iv = IVQT("KEQ" + std::to_string(k));
    if (iv > 0) vars::set(iv, K);
    if (k == 1) first = K;
  }
  return first;
}

// The binary-interaction sum (code 26) over the model's correlation entries (control item 10):
// the entries of kind 1 whose form is not 8, each the value that function 7 last left for it
// times the molalities of its two species, counted twice for two different species.
double binary_interaction_sum(double f) {
  const auto& b = data::CSOL2B;
  const auto& store = data::CSOL93.A2;
  const int n = std::min({std::abs(modelfile::control_item(10)),
                          b.TPCORR.allocated() ? static_cast<int>(b.TPCORR.extent(2)) : 0,
                          b.TPCKEY.allocated() ? static_cast<int>(b.TPCKEY.extent(2)) : 0,
                          store.allocated() ? static_cast<int>(store.size()) : 0});
  const int nu = data::CSOL2A.NU;
  double s = 0.0;
  for (int e = 1; e <= n; ++e) {
    if (b.TPCORR(1, e) != 1.0 || b.TPCORR(2, e) == 8.0) continue;
    const int a = b.TPCKEY(1, e), c = b.TPCKEY(2, e);
    if (a < 1 || a > nu || c < 1 || c > nu) continue;
    s += (a == c ? 1.0 : 2.0) * f * species::x(a) * f * species::x(c) * store(e);
  }
  return s;
}

}  // namespace

double USER20(int CODE) {
  const auto& c = data::CENGIN;
  if (c.NOVOLP > 0 && ((CODE >= 36 && CODE <= 40) || (CODE >= 69 && CODE <= 72))) return 0.0;
  int code = CODE;
  if (code < 1 || code > 80) code = 1;
  switch (code) {
    case 8: case 9: case 10: case 16: case 17: case 18: case 19: case 27: case 28: case 29:
    case 30: case 51: case 63: case 65: case 79: case 80:
      return 0.0;
    case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 44: case 45:
    case 46: case 47: case 49: case 50: case 52: case 62: case 64: case 67: case 68: case 69:
    case 70: case 71: case 72: case 73: case 74: case 75: case 76: case 78:
      return volumetric(code);
    default:
      break;
  }
  const auto& st = data::CSETUP;
  const auto& e = data::CSOL2E;
  const auto& z = data::CSOL2F.ZERM;
  const int nu = data::CSOL2A.NU;
  const double h2o = val(st.NH2PTR);
  const double f = h2o != 0.0 ? kWaterPerKg / h2o : 0.0;
  const bool low_water = h2o < 0.01;
  auto x = [](int i) { return species::x(i); };
  auto solid = [&](int i) { return e.IPPT(i) > 0 || e.IDOT(i) > 0 || e.ISUS(i) > 0 || e.ILT(i) > 0; };
  double s = 0.0;
  switch (code) {
    case 1:
    case 2:
      if (low_water) return 0.0;
      for (int i = 1; i <= nu; ++i)
        if ((code == 1 ? e.IAQ(i) : e.IION(i)) > 0) s += f * x(i);
      return s;
    case 3:
      // A species that is both solid-type and a "SOL" member counts once, as solid-type:
      // it has one amount, and adding it again through its phase would count it twice.
      for (int i = 1; i <= nu; ++i) {
        if (solid(i)) s += x(i);
        else if (e.ISOL(i) > 0) s += x(i) * species::solid_phase_amount(i);
      }
      return s;
    case 4:
      return val(st.NAQSPT) + val(st.NISMPT) + (st.NSCSPT > 0 ? val(st.NSCSPT) : 0.0);
    case 5:
      return (val(st.NLSMPT) / kWaterPerKg + 1.0) * h2o;
    case 6: {
      const double x1 = x(1);
      if (x1 == 0.0) return 0.0;  // no water: no molality
      for (int i = 1; i <= nu; ++i)
        if (e.ICPI(i) > 0 || e.ICPM(i) > 0) s += x(i) / x1 * kWaterPerKg;
      return s;
    }
    case 7:
      return h2o * val(st.NLIQPT) * val(st.NSCSPT) / kWaterPerKg;
    case 11:
      for (int i = 1; i <= nu; ++i)
        if (i == 1 || e.IAQ(i) > 0 || e.IION(i) > 0 || e.ICPI(i) > 0 || e.ICPM(i) > 0)
          s += x(i) * data::CSOL2F.AMWSPE(i) * val(st.NLIQPT);
      return s;
    case 12:
      // As for code 3, a species both solid-type and "SOL" contributes its mass once.
      for (int i = 1; i <= nu; ++i) {
        if (solid(i)) s += x(i) * data::CSOL2F.AMWSPE(i);
        else if (e.ISOL(i) > 0) s += x(i) * val(st.NSMPTR) * data::CSOL2F.AMWSPE(i);
      }
      return s;
    case 13:
      // The second liquid's species are found by their second-liquid value variable (IVS2 > 0),
      // the same species the second-liquid list names, read per species so that each value
      // comes with its species' molar mass.
      for (int i = 1; i <= nu; ++i)
        if (species::value2_var(i) > 0) s += species::x2(i) * data::CSOL2F.AMWSPE(i);
      return s * val(st.NTOPT);
    case 14:
      for (int p = 1; p <= data::CENGIN.NXMED; ++p) s += val(species::phase_amount_var(p));
      return s;
    case 15:
      for (int i = 2; i <= nu; ++i)
        if (e.ICPI(i) > 0 || e.ICPM(i) > 0) s += x(i) * data::CSOL2F.AMWSPE(i) * val(st.NLIQPT);
      return s;
    case 20:
      for (int i = 1; i <= nu; ++i)
        if (e.IION(i) > 0) s += x(i);
      return s;
    case 21:
    case 22:
      for (int i = 1; i <= nu; ++i) {
        if (e.IION(i) <= 0 && e.ICPI(i) <= 0) continue;
        if (code == 21 && z(i) > 0.0) s += x(i) * z(i);
        if (code == 22 && z(i) < 0.0) s += -z(i) * x(i);
      }
      return s;
    case 23:
    case 24: {
      const bool mse = data::CSOL127.MSEFRAME == 1;
      if (!mse && low_water) return 0.0;
      for (int i = 1; i <= nu; ++i) {
        if (e.IION(i) <= 0 || (code == 23 ? z(i) <= 0.0 : z(i) >= 0.0)) continue;
        s += (mse ? 1.0 : f) * x(i) * z(i) * z(i);
      }
      return s;
    }
    case 25:
      if (low_water) return 0.0;
      for (int i = 1; i <= nu; ++i)
        if (e.IION(i) > 0) s += f * x(i) * data::CSOL2F.BINTER(i);
      return s;
    case 26:
      return low_water ? 0.0 : binary_interaction_sum(f);
    case 31:
      for (const int iv : {st.NELPTR, st.NEVPTR, st.NESPT, st.NEL2PT, st.NEIPT})
        if (iv > 0) s += val(iv);
      store_current_term(st.NENPTR);
      return s;
    case 32:
      if (st.NFEXPT > 0) s += val(st.NFEXPT);
      if (st.NFEZPT > 0) s += val(st.NFEZPT);
      // The "Y" feed's enthalpy counts with the fraction its inflows take: all of it when the
      // model has no "FRAC" (left out, it would leave "FENTHY", which the set-up frees for this
      // equation, in no equation at all, and no point of such a model would solve).
      if (st.NFEPTR > 0) s += case_steps::feed_fraction() * val(st.NFEPTR);
      if (st.NQTPTR > 0) s += val(st.NQTPTR);
      return s;
    case 33:
      return (val(st.NSE3PT) + val(st.NSE4PT)) * 0.5;
    case 34:
      return guarded_log(val(st.NPTPTR));
    case 35: {
      const int h = e.NHION;
      if (h < 1 || h > nu) return 0.0;
      const bool h3o = data::CSOL2J.VNAME(h) == "H3OION";
      double ph = ph_rule(species::lnx(h), species::lng(h), species::lnx(1), species::lng(1), h3o);
      if (st.NAQIPT > 0 && present(st.NAQIPT)) ph *= val(st.NAQIPT);
      return ph;
    }
    case 48:
    case 55: {
      const double T = val(st.NTPTR);
      const double d = -(T * 1.9872 * T * c.TDSUM);
      return code == 48 ? d : d - val(st.NEXYPT);
    }
    case 53:
      s = x(1);
      for (int i = 2; i <= nu; ++i)
        if (e.IAQ(i) + e.IION(i) > 0) s += x(i);
      return s;
    case 54:
      return c.CPSTOR;
    case 56:
      return member_heat_capacities();
    case 57:
      RATECHK();
      return 0.0;
    case 58:
    case 59:
      for (int i = 1; i <= nu; ++i) {
        if (e.IION(i) <= 0 || species::value2_var(i) <= 0) continue;
        if (code == 58 && z(i) > 0.0) s += species::x2(i) * z(i);
        if (code == 59 && z(i) < 0.0) s += species::x2(i) * -z(i);
      }
      return s;
    case 60: {
      const int h = e.NHION;
      if (!present(st.NTOPT) || data::CSOL127.MSEFRAME != 1 || !(val(st.NTOPT) > 0.0) || h < 1 || h > nu)
        return 0.0;
      const int lv = species::log2_var(h), gv = species::activity2_var(h);
      if (!present(lv) || !present(gv)) return 0.0;
      const double v = val(lv);
      if (!(v > -299.0)) return 0.0;
      const bool h3o = data::CSOL2J.VNAME(h) == "H3OION";
      return ph_rule(v, val(gv), species::lnx2(1), species::lng2(1), h3o);
    }
    case 61:
      if (data::CSOL127.MSEFRAME != 1 || !(val(st.NTOPT) > 0.0) || modelfile::control_item(123) != 0) return 0.0;
      for (int i = 1; i <= nu; ++i)
        if (e.IION(i) > 0 && species::value2_var(i) > 0) s += species::x2(i) * z(i) * z(i);
      return 0.5 * s;
    case 66:
      return kinetic_constants();
    case 77: {
      const int oh = e.NOHION;
      if (oh < 1 || oh > nu) return 0.0;
      double p = -(species::lnx(oh) + species::lng(oh) + kLnWaterSingle) / kLn10;
      if (st.NAQIPT > 0 && present(st.NAQIPT)) p *= val(st.NAQIPT);
      return p;
    }
    default:
      return 0.0;
  }
}

}  // namespace elec
