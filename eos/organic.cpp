// Vapour / organic-liquid equilibrium of a feed made only of the vapour-phase species: one
// flash at T and P, or T or P searched (secant with a bracket, bisection when the slope
// vanishes) until a vapour amount, a liquid amount, an enthalpy, or an enthalpy and a volume
// are met. A single fed species is split by the lever rule. The result goes into the model's
// named variables as if the regular solve had run.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "eos/target_search.hpp"
#include "functions/functions.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "services/host.hpp"
#include "services/names.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr double kRgas = 0.08206;  // L atm/(mol K)
constexpr double kLog0 = -300.0;   // logarithm written for an absent amount

double fl(float v) { return static_cast<double>(v); }

int slot_of(int v) {
  const auto& kv = data::CSOL3L.KV;
  return (v >= 1 && kv.allocated() && v <= kv.extent(2)) ? kv(8, v) : 0;
}
void put(std::string_view name, double value) { vars::set(IVQT(name), value); }
bool has(std::string_view name) { return slot_of(IVQT(name)) > 0; }
int table(const base::Array<int, 1>& t, int i) { return vars::of(t, i); }

// Stem of vapour-phase species j (model species j + 1): its name before "VAP".
std::string stem_of(int j) {
  const std::string_view n = data::CSOL2J.VNAME(j + 1).view();
  const std::size_t p = n.find("VAP");
  return std::string(base::trim_right(p == std::string_view::npos ? n : n.substr(0, p)));
}

// The model's variable layout is missing when "T" is absent, "V" is absent while the model has
// vapour-phase species, "TOTO" is absent under the second-liquid switch, or one of these has no
// value slot.
bool layout_missing(int np) {
  const int t = IVQT("T"), v = IVQT("V"), o = IVQT("TOTO");
  const bool two = data::CUNTHM.MTWO != 0;
  if (t == 0 || (np > 0 && v == 0) || (two && o == 0)) return true;
  if ((t && slot_of(t) <= 0) || (v && slot_of(v) <= 0) || (o && slot_of(o) <= 0)) return true;
  return IS_MERIDOX() && t > data::CSOL3L.N(1);
}

// The settings and the status of the call that the set-up solve below sets aside. Exchanged
// with the modules before the solve (the modules then hold 0 until the plain settings are made)
// and again after it, which puts the call's back.
struct CallSettings {
  int nerr = 0, nova = 0, noor = 0, noaq = 0, ivonly = 0, nalsld = 0, idewfl = 0, ivapsv = 0, igmreq = 0;
  int nsppt = 0, ivolum = 0, ninit = 0, iflash = 0;
  double velim = 0.0, selim = 0.0, vapsta = 0.0, lq2sta = 0.0, addamt = 0.0, temk = 0.0, patm = 0.0, volval = 0.0,
         fracvl = 0.0;
  std::vector<double> vali, finx, finy, finz;
  engine::VapourOnlyRequest vapour_only;  // function 24's request to the solver loop

  void exchange() {
    auto& e = data::CENGIN;
    auto& t = data::CTRA2A;
    std::swap(vapour_only, engine::vapour_only_request);
    for (auto [kept, module] : {std::pair{&nerr, &e.NERR}, {&nova, &e.NOVA}, {&noor, &e.NOOR}, {&noaq, &e.NOAQ},
                                {&ivonly, &e.IVONLY}, {&nalsld, &e.NALSLD}, {&idewfl, &e.IDEWFL}, {&ivapsv, &e.IVAPSV},
                                {&igmreq, &e.IGMREQ}, {&nsppt, &t.NSPPT}, {&ivolum, &t.IVOLUM}, {&ninit, &t.NINIT},
                                {&iflash, &t.IFLASH}})
      std::swap(*kept, *module);
    for (auto [kept, module] : {std::pair{&velim, &data::CSETUP.VELIM}, {&selim, &e.SELIM}, {&vapsta, &e.VAPSTA},
                                {&lq2sta, &e.LQ2STA}, {&addamt, &e.ADDAMT}, {&temk, &t.TEMK}, {&patm, &t.PATM},
                                {&volval, &t.VOLVAL}, {&fracvl, &t.FRACVL}})
      std::swap(*kept, *module);
    for (auto [kept, module] : {std::pair{&vali, &data::CSOL3E.VALI}, {&finx, &t.FINXVL}, {&finy, &t.FINYVL},
                                {&finz, &t.FINZVL}}) {
      if (!module->allocated()) continue;
      std::vector<double> now(module->data(), module->data() + module->size());
      if (kept->size() == now.size()) std::copy(kept->begin(), kept->end(), module->data());
      *kept = std::move(now);
    }
  }
};

// One solve of a mole of water at 25 C and 1 atm, so that the variables get laid out. It is a
// plain point whatever the call that brought the first water-free point asked for: the call's
// phase exclusions, vapour-only switch, volume target, start and status are set aside for it and
// come back afterwards. Solved under the call's settings (function 18's volume target, function
// 24's vapour only) the set-up failed, and its status stayed behind the flash's answer: the first
// water-free call after a load failed where the same call made again answered.
void setup_solve() {
  auto& t = data::CTRA2A;
  auto& s = data::CSERVS;
  CallSettings call;
  call.exchange();
  FRESET();
  t.IVOLUM = 1;
  data::CSOL3E.VALI.fill(0.0);
  data::CSOL3E.VALI(1) = 1.0;
  t.FINYVL.fill(0.0);
  t.FINYVL(1) = 1.0;
  t.FINXVL.fill(0.0);
  t.FINZVL.fill(0.0);
  const int file = s.IPROUE, console = s.IPRTRM;
  s.IPROUE = 0;
  s.IPRTRM = 0;
  t.TEMK = fl(298.15f);
  t.PATM = 1.0;
  t.IFLASH = 0;
  QOSOLV();
  s.IPROUE = file;
  s.IPRTRM = console;
  data::CSOL3L.AV.fill(0.0);
  call.exchange();
}

struct Flash {
  int np = 0;
  std::vector<double> x, y, phi, work;  // by vapour-phase species (x, y, phi), work by species
};

// Molar enthalpy (cal/mol) of the vapour of fractions y at TF (degrees Fahrenheit), P (atm).
double vapour_molar_enthalpy(Flash& f, double TF, double P, const double* y) {
  double h = 0.0, dh = 0.0;
  ENTHAS(TF, P, f.np, y, 2, h, 0, f.work.data(), dh, f.np, data::CSOL2A.NI);
  return h;
}
// Enthalpy (cal) of amt moles of organic liquid of fractions x at TK (K), P (atm).
double liquid_enthalpy(Flash& f, double TK, double P, const double* x, double amt) {
  double h = 0.0, dh = 0.0;
  LIQ2EN(TK, P, x, amt, h, f.work.data(), dh);
  return h;
}

double molar_mass(int j) { return data::CSOL2F.AMWSPE(j + 1); }

}  // namespace

void ORGANIC(int FLAG, double TIN, double PIN, int MODE, int N, base::ArrayRef<const double, 1> FEED,
             base::ArrayRef<const double, 1> R, double& V, double& L, double& TOUT, double& POUT, double& HV,
             double& HL, base::ArrayRef<double, 1> X, base::ArrayRef<double, 1> Y, int& IERR, double& CPT,
             double& CPV, double& CPL) {
  HV = HL = CPT = CPV = CPL = 0.0;
  const int np = std::min<int>({N, static_cast<int>(FEED.size()), static_cast<int>(X.size()), static_cast<int>(Y.size())});
  Flash f;
  f.np = np;
  const auto nv = static_cast<std::size_t>(std::max(np, 1));
  f.x.assign(nv, 0.0);
  f.y.assign(nv, 0.0);
  f.phi.assign(nv, 0.0);
  f.work.assign(static_cast<std::size_t>(std::max(data::PROBQO.MAXSPE, np) + 5), 0.0);
  auto& e = data::CENGIN;
  auto& st = data::CSETUP;
  auto& feed = data::CSOL3E.VALI;

  if (FLAG < 1 && layout_missing(np)) setup_solve();

  // Set-up of the flash.
  IERR = 0;
  e.ISRKON = 1;
  V = L = 0.0;
  double F = 0.0;
  int fed = 0, sc = 0;
  for (int j = 1; j <= np; ++j) {
    X(j) = Y(j) = 0.0;
    feed(j) = FEED(j);
    F += FEED(j);
    if (FEED(j) > 0.0) {
      ++fed;
      sc = j;
    }
  }
  if (fed != 1) sc = 0;
  e.WATFRC = np >= 1 ? FEED(1) / (F > 0.0 ? F : 1.0) : 0.0;
  const double r1 = R.size() >= 1 ? R(1) : 0.0, r2 = R.size() >= 2 ? R(2) : 0.0, r3 = R.size() >= 3 ? R(3) : 0.0;
  TOUT = TIN;
  POUT = PIN;
  double TK = TIN + 273.15, P = PIN;
  double G = 0.0, D = 0.0, vol_target = 0.0;
  switch (MODE) {
    case 1: case 2:
      G = std::clamp(r1 * F, 1e-8 * F, 0.99999999 * F);
      D = MODE == 1 ? -1.0 : 1.0;
      break;
    case 6: G = r1; D = 1.0; break;
    case 7: G = r1; D = 1.0; break;
    case 8: G = r1; D = -1.0; break;
    case 9: G = r2; D = 1.0; vol_target = r1; break;
    default: break;
  }
  // The phases the call excludes. The call's switches stay as the call set them: the flash is a
  // point of the call, not a call of its own. Reset here, they were lost for the flash, and for
  // the regular solve of a point that the branch hands back. The vapour is excluded by the third
  // target (-1 or -3, as a caller's third specification excludes it) or by the call's no-vapour
  // switch; the liquid by "no organic liquid" where the model holds this liquid as its second
  // liquid (a model without one holds it as its only liquid). Vapour only is the state where no
  // liquid forms, and the call's check fails the point where one does.
  const bool no_vapour = e.NOVA != 0 || std::fabs(r3 + 1.0) <= 0.01 || std::fabs(r3 + 3.0) <= 0.01;
  const bool no_liquid = e.NOOR != 0 && data::CUNTHM.MTWO != 0;
  st.VELIM = no_vapour ? 1.0 : 0.0;

  const bool t_search = MODE == 2 || MODE == 6 || MODE == 8 || MODE == 9;
  const bool p_search = MODE == 1 || MODE == 7;
  // A target is reached within 1e-8 of itself; a target of 0 has no size, and is reached within
  // 1e-8 of the feed.
  const double tol = G != 0.0 ? 1e-8 * std::fabs(G) : 1e-8 * F;
  double w = 1.0;
  int vol_updates = 0;

  for (;;) {  // the search, restarted by the volume loop of mode 9
    eos_search::TargetSearch search;
    search.lim.p_cut = fl(0.1f);
    search.t_search = t_search;
    search.limit = 75;
    search.lo = t_search ? 200.0 : 1e-20;
    search.hi = t_search ? 2000.0 : 1000.0;
    const double& lo = search.lo;
    const double& hi = search.hi;
    for (;;) {
      ++search.steps;
      TOUT = TK - 273.15;
      const double TF = TOUT * 1.8 + 32.0;
      POUT = P;
      int noliq = 0, novap = 0, trivial = 0;
      PHASE1(0, np, TOUT, POUT, base::ArrayRef<double, 1>(&feed(1), np), 1.0,
             base::ArrayRef<double, 1>(f.y.data(), np), base::ArrayRef<double, 1>(f.x.data(), np), V, L, noliq, novap,
             trivial, 1);
      st.VAPOR = V;
      if (L > 0.0) {
        for (int j = 1; j <= np; ++j) X(j) = f.x[static_cast<std::size_t>(j - 1)];
        HL = liquid_enthalpy(f, TK, P, &X(1), L);
      } else {
        L = HL = 0.0;
        for (int j = 1; j <= np; ++j) X(j) = 0.0;
        if (trivial != 0 && e.WATFRC > 1e-6) IERR = 1;
      }
      if (V > 0.0) {
        for (int j = 1; j <= np; ++j) Y(j) = f.y[static_cast<std::size_t>(j - 1)];
        HV = V * vapour_molar_enthalpy(f, TF, P, &Y(1));
      } else {
        V = HV = 0.0;
        for (int j = 1; j <= np; ++j) Y(j) = 0.0;
      }
      if (!t_search && !p_search) break;

      const double here = t_search ? TK : P;
      const double v = (MODE == 6 || MODE == 9) ? HV + HL : (MODE == 7 || MODE == 8) ? L : V;
      const double r = G - v;
      // A bracket of 1e-4 K (1e-6 of the pressure) ends the search, but not for a fixed vapour
      // amount of a mixture while the amount found misses it (eos_search::amount_missed): the
      // bracket is halved on, down to 1e-10 K (1e-12 of the pressure). Stopped at the wide
      // bracket, a bubble point of a mixture came back with no vapour and a vapour of 1e-4 of
      // the feed 0.75 % short, each with status 0. One fed species keeps the wide bracket: its
      // vapour amount jumps at the boiling point and the lever rule below sets it.
      const bool missed = (MODE == 1 || MODE == 2) && sc == 0 && eos_search::amount_missed(G, F, r);
      bool converged = std::fabs(r) <= tol;
      if (t_search) converged = converged || hi - lo <= (missed ? 1e-10 : 1e-4);
      else converged = converged || std::fabs(lo - hi) / lo <= (missed ? 1e-12 : 1e-6);
      if (converged) {
        TOUT = TK - 273.15;
        POUT = P;
        if (sc > 0) {
          // One species: both phases are the pure component; the amounts follow the target.
          const double n = V + L;
          for (int j = 1; j <= np; ++j) X(j) = Y(j) = 0.0;
          X(sc) = Y(sc) = 1.0;
          if (MODE == 1 || MODE == 2) {
            V = G;
            L = n - G;
          } else if (MODE == 7 || MODE == 8) {
            L = G;
            V = n - G;
          } else {
            const double hl = liquid_enthalpy(f, TK, P, &X(1), 1.0);
            const double hv = vapour_molar_enthalpy(f, TOUT * 1.8 + 32.0, P, &Y(1));
            // Equal molar enthalpies give no split: the flash result stands.
            if (hv != hl) {
              // V is capped at the amount n: a target above the all-vapour enthalpy would
              // otherwise give V > n with a negative liquid amount L = n - V.
              V = std::min(n, (G - hl * n) / (hv - hl));
              if (V <= 1e-12 * n) V = 0.0;
              L = n - V;
              if (L <= 1e-12 * n) L = 0.0;
            }
          }
        }
        break;
      }
      if (t_search ? (std::fabs(TK - 200.0) < 0.001 || std::fabs(TK - 2000.0) < 0.001)
                   : (P < 1e-100 || P > 1e100)) {
        IERR = 1;
        break;
      }
      double next = 0.0;
      if (!search.step(here, v, r, G, D, next)) {
        IERR = 1;
        break;
      }
      (t_search ? TK : P) = next;
    }

    // Mode 9: the pressure is adjusted until the phases fill the target volume.
    if (MODE != 9 || !(vol_target > 0.0)) break;
    double zv = 0.0, zl = 0.0, h = 0.0, s = 0.0;
    int ie = 0;
    if (V > 0.0) SRKF(TK, P, &Y(1), 2, 1, f.phi.data(), zv, h, s, ie);
    if (L > 0.0) SRKF(TK, P, &X(1), 1, 1, f.phi.data(), zl, h, s, ie);
    const double vol = (zv * V + zl * L) * kRgas * TK / P;
    double pn = P * vol / vol_target;
    if (std::fabs(pn - P) < fl(1e-5f) * P) break;
    if (pn <= 0.0) pn = P / 2.0;
    if (std::fabs(pn - P) / P <= 0.5) {
      w = std::min(1.0, fl(1.2f) * w);
    } else {
      pn = pn > P ? 1.5 * P : 0.5 * P;
      w = std::max(0.1, fl(0.9f) * w);
    }
    if (++vol_updates > 30) break;
    P = (1.0 - w) * P + w * pn;
  }

  // At a given temperature and pressure a call without vapour holds the feed as liquid, below
  // the feed's vapour pressure too, as the regular solve holds such a feed with a trace of water
  // (1 mol of n-hexane with 0.001 mol of water at 25 C and 0.1 atm: 1.00047 mol of organic
  // liquid). Where the liquid is excluded as well the flash's state stays, and the point fails
  // on it (CELLEQ).
  if (MODE == 0 && no_vapour && !no_liquid && V > 0.0 && F > 0.0) {
    for (int j = 1; j <= np; ++j) {
      X(j) = FEED(j) / F;
      Y(j) = 0.0;
    }
    V = HV = 0.0;
    L = F;  // its enthalpy and properties are evaluated with the results below
    st.VAPOR = 0.0;
  }

  // Results into the model's variables.
  TOUT = TK - 273.15;
  const auto& a = data::CSOL2A;
  const auto& cls = data::CSOL2E;
  const auto& d = data::CSOL5D;
  if (std::fabs(TOUT - 1.0000000409184788e35) > 0.1) {
    std::vector<double> state{TOUT, POUT}, k(static_cast<std::size_t>(std::max(a.NKA, 1) + data::PROBQO.MAXRXN + 1), 0.0);
    int nk = 0, ie = 0;
    EQPROPD(1, state.data(), nk, k.data(), ie);
    const auto& rx = data::CSOL5P.RXNVAR;
    for (int r = 1; r <= nk && r <= static_cast<int>(k.size()); ++r) vars::set(table(rx, r), k[static_cast<std::size_t>(r - 1)]);
  }
  const bool two = data::CUNTHM.MTWO != 0;
  // Without a vapour its variables are those of an absent vapour, as the regular solve's
  // water-free fill writes them; before, they kept what the last call with a vapour left (the
  // n-hexane liquid at 1 atm read the mole fraction 1 and ln phi of a vapour solved earlier).
  if (!(V > 0.0)) phases::clear_vapour_variables(np);
  for (int i = 1; i <= a.NU; ++i) {
    const bool liquid = i == 1 || table(cls.IAQ, i) > 0 || table(cls.IION, i) > 0;
    if (liquid) {
      vars::set(table(d.NACLOC, i), kLog0);
      if (!(L > 0.0)) put("A" + std::string(data::CSOL2J.VNAME(i).trimmed()) + "O", kLog0);
    } else if (!(V > 0.0) && table(cls.IVAP, i) > 0) {
      vars::set(table(d.NACLOC, i), kLog0);
    }
  }
  phases::clear_first_liquid_properties();
  // Nor the aqueous liquid's enthalpy, as in the organic-liquid fill: n-butane alone on
  // h2o-butane at 15.94 C and 2.439 atm read the "ENTHAL" -51.6 of the call before.
  put("ENTHAL", 0.0);

  const bool cp_on = has("CP") && data::CENGIN.ICPOFF == 0;
  double rho = 0.0, vol_liq = 0.0, rho_mass = 0.0, vol_vap = 0.0;
  if (L > 0.0) {
    double mass = 0.0, mw = 0.0;
    for (int j = 1; j <= np; ++j) {
      mass += X(j) * L * molar_mass(j);
      mw += X(j) * molar_mass(j);
    }
    HL = liquid_enthalpy(f, TK, POUT, &X(1), L);
    if (cp_on) {
      const double h1 = liquid_enthalpy(f, TK + 0.1, POUT, &X(1), L);
      CPL = mass > 1e-20 ? (h1 - HL) / 0.1 / mass : 0.0;
      put("CPORG", CPL);
      put("CP", CPL);
    }
    organic_liquid_density(TK, POUT, &X(1), rho);
    vol_liq = rho > 0.0 ? L / rho : 0.0;
    rho_mass = mw * rho;
    double z = 0.0, h = 0.0, s = 0.0;
    int ie = 0;
    SRKF(TK, POUT, &X(1), 1, 2, f.phi.data(), z, h, s, ie);
    for (int j = 1; j <= np; ++j) {
      const std::string stem = stem_of(j);
      const bool water = stem == "H2O";
      const std::string base = water ? "H2O" : stem + "AQ";
      const std::string xn = two ? "X" + base + "O" : base;
      const std::string an = two ? "A" + base + "O" : "A" + base;
      const double xj = X(j);
      const double phi = f.phi[static_cast<std::size_t>(j - 1)];
      put(xn, xj > 0.0 ? xj : 0.0);
      put("L" + xn, xj > 0.0 ? std::log(xj) : kLog0);
      put(an, xj > 0.0 && phi > 0.0 ? std::log(phi) : kLog0);
    }
    put("LIQMOL", two ? 0.0 : L);
  }
  if (V > 0.0) {
    double mass = 0.0;
    for (int j = 1; j <= np; ++j) mass += Y(j) * V * molar_mass(j);
    const double TF = TOUT * 1.8 + 32.0;
    const double h0 = vapour_molar_enthalpy(f, TF, POUT, &Y(1));
    if (cp_on) {
      const double h1 = vapour_molar_enthalpy(f, TF + 0.18, POUT, &Y(1));
      CPV = mass > 1e-20 ? (h1 - h0) * V / 0.1 / mass : 0.0;
    }
    HV = V * h0;
    double z = 0.0, h = 0.0, s = 0.0;
    int ie = 0;
    SRKF(TK, POUT, &Y(1), 2, 2, f.phi.data(), z, h, s, ie);
    vol_vap = POUT > 0.0 ? z * V * kRgas * TK / POUT : 0.0;
    for (int j = 1; j <= np; ++j) {
      const std::string stem = stem_of(j);
      const double yj = Y(j);
      const double phi = f.phi[static_cast<std::size_t>(j - 1)];
      put("Y" + stem, yj);
      put("LY" + stem, yj > 0.0 ? std::log(yj) : kLog0);
      vars::set(phases::fugacity_var(stem), phi > 0.0 ? std::log(phi) : kLog0);
    }
  }
  put("ENTHAV", HV);
  put("VOLVAP", vol_vap);
  put("V", V);
  put("ENTHAL2", HL);
  put("DENLIQ2", rho);
  put("VOLLIQ2", vol_liq);
  put("DENMAS2", rho_mass);
  put("TOTO", L);
  put("T", TK);
  put("PT", POUT);
  // "LPT" is ln "PT" at every answer (the vapour reaction's equation reads it); it kept the
  // pressure of the call before (n-hexane alone at 2.439 atm read the log of 21.9 atm).
  put("LPT", POUT > 0.0 ? std::log(POUT) : kLog0);
  put("ENTHALPY", HV + HL);
  // The feed's enthalpy follows the total, as in the other fills ("ENTHALPY" = "FENTHX" +
  // "FENTHZ" + "FRAC" "FENTHY" + "QTFR"): it kept the enthalpy of the call before.
  phases::feed_enthalpy_from_total();
  put("VOL", vol_vap + vol_liq);
  // Gas transport properties as the model's request switches ask for them.
  phases::gas_transport(false);
}

}  // namespace elec
