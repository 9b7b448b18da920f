// A point solved without an aqueous phase: the organic-liquid fill recasts the state as a feed of
// the vapour-phase species, flashes it between a vapour and an organic liquid (coupled with the
// sublimation equilibrium of the solids where the model admits it), searches the temperature or
// pressure that the calculation type leaves free for a fixed vapour amount, liquid amount or
// enthalpy, and writes every phase variable back so that the solve goes on from a consistent
// water-free state.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/target_search.hpp"
#include "engine/engine.hpp"
#include "functions/functions.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr double kLog0 = -300.0;
constexpr double kRgas = 0.08206;  // L atm/(mol K)
constexpr double kF18 = 1.7999999523162842;  // single-precision 1.8 of the sublimation temperature

double fl(float v) { return static_cast<double>(v); }
constexpr auto has = &phases::has_var;
constexpr auto get = &phases::var_value;
constexpr auto put = &phases::set_var;
// The pressure with its logarithm: the model's "LPT" is ln "PT" wherever the pressure is
// written (the vapour reaction's equation reads "LPT", a caller may read either).
void put_pressure(double P) {
  put("PT", P);
  put("LPT", P > 0.0 ? std::log(P) : kLog0);
}
// Kind of named variable NAME (1 free, 2 fixed: its unknown mark, KV row 5); 0 when the model
// lacks it.
int kind(std::string_view name) {
  const int iv = IVQT(name);
  const auto& kv = data::CSOL3L.KV;
  return (iv >= 1 && kv.allocated() && iv <= kv.extent(2)) ? kv(5, iv) : 0;
}

// Variables of vapour-phase species j (model species j + 1): the organic-liquid fraction, the
// vapour fraction, and the logarithms of the liquid and vapour fugacity coefficients.
struct SpeciesVars {
  int x = 0, lx = 0, y = 0, ly = 0, lphil = 0, lphiv = 0;
};
SpeciesVars species_vars(int j) {
  const std::string B = phases::vapour_base(j + 1);
  SpeciesVars v;
  v.x = phases::organic_var(B);
  v.lx = v.x > 0 ? IVQT("L" + std::string(data::CSOL3B.NAMEV(v.x).trimmed())) : 0;
  v.y = phases::y_var(j);
  v.ly = vars::of(data::CSOL5D.NALOC, j + 1);
  v.lphil = v.x > 0 ? IVQT("A" + std::string(data::CSOL3B.NAMEV(v.x).trimmed()).substr(1)) : 0;
  v.lphiv = phases::fugacity_var(B);
  return v;
}

void trace(std::string_view fmt, std::initializer_list<base::Arg> args) {
  if (!(data::CSERVS.ITRACE > 2)) return;
  std::vector<std::string> lines;
  phases::add_lines(lines, fmt, args);
  phases::write_lines(lines);
}

struct Work {
  int np = 0;
  std::vector<double> feed, y, x, phiv, phil, hwork;
  std::vector<SpeciesVars> vars;
};

double vapour_molar_enthalpy(Work& w, double TF, double P) {
  double h = 0.0, dh = 0.0;
  ENTHAS(TF, P, w.np, w.y.data(), 2, h, 0, w.hwork.data(), dh, w.np, data::CSOL2A.NI);
  return h;
}
double liquid_enthalpy(Work& w, double TK, double P, double amount) {
  double h = 0.0, dh = 0.0;
  LIQ2EN(TK, P, w.x.data(), amount, h, w.hwork.data(), dh);
  return h;
}

}  // namespace

void ORGFIL(int IMODE) {
  const auto& a = data::CSOL2A;
  auto& t = data::CTRA2A;
  auto& st = data::CSETUP;
  auto& e = data::CENGIN;
  const int np = a.NP, ni = a.NI;
  Work w;
  w.np = np;
  const auto nv = static_cast<std::size_t>(std::max(np, 1));
  w.feed.assign(nv, 0.0);
  w.y.assign(nv, 0.0);
  w.x.assign(nv, 0.0);
  w.phiv.assign(nv, 0.0);
  w.phil.assign(nv, 0.0);
  w.hwork.assign(static_cast<std::size_t>(std::max({data::PROBQO.MAXSPE, a.NU, ni, np}) + 5), 0.0);
  std::vector<double> inflow(static_cast<std::size_t>(std::max(ni, 1)), 0.0);

  // 1. Start.
  const int saved_iflash = t.IFLASH;
  QOSETU();
  // "FRAC" stays as the point holds it: the inflows below are formed from the feed variables at
  // that fraction, and where a call computes the amount of one inflow (a given volume, pH or
  // species amount) the fraction is that amount, its feed the unit vector. Set to 1 here, the
  // adjusted inflow became 1 mol wherever the aqueous check filled the organic reference
  // phase: the water inflow of function 18 on water + n-hexane at 73.7 C and 0.0129 atm solved
  // every trial amount as 1 mol of water in the vapour.
  put("LIQMOL", 0.0);
  w.vars.resize(nv);
  for (int j = 1; j <= np; ++j) w.vars[static_cast<std::size_t>(j - 1)] = species_vars(j);

  // 2. Inflows; each vapour-phase species is fed by the input species of its stem.
  int iok = 0;
  VAPMOL(0, iok, base::ArrayRef<double, 1>(inflow.data(), std::max(ni, 1)));
  if (iok > 0) {
    ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    return;
  }
  for (int i = 1; i <= ni; ++i) {
    const int s = phases::input_vapour(i);
    if (s >= 2 && s - 1 <= np) w.feed[static_cast<std::size_t>(s - 2)] += inflow[static_cast<std::size_t>(i - 1)];
  }
  double F = 0.0;
  int fed = 0, sc = 0;
  for (int j = 1; j <= np; ++j) {
    const double f = w.feed[static_cast<std::size_t>(j - 1)];
    F += f;
    if (f > 0.0) {
      ++fed;
      sc = j;
    }
  }
  if (fed != 1) sc = 0;

  // 3. Start values from the module compositions and the module vapour amount.
  double TK = get("T"), P = get("PT");
  auto& yv = data::CSOL58.YVEC;
  auto& xv = data::CSOL58.XVECO;
  double S = 0.0;
  for (int j = 1; j <= np && j <= xv.size(); ++j) S += xv(j);
  for (int j = 1; j <= np; ++j) {
    w.y[static_cast<std::size_t>(j - 1)] = j <= yv.size() ? yv(j) : 0.0;
    w.x[static_cast<std::size_t>(j - 1)] = (S > 0.0 && j <= xv.size()) ? xv(j) / S : 0.0;
  }
  const double Vm = st.VAPOR;
  const double denom = S + Vm > 0.0 ? S + Vm : 1.0;
  double V = Vm * F / denom, L = S * F / denom;

  // 4. Calculation type.
  const int mode = data::CSERVS.ICMODE;
  if (mode == 1 || mode == 3 || t.IFLASH == 99) {
    t.IFLASH = 0;
    const int kv = kind("V"), kt = kind("T"), kp = kind("PT"), kh = kind("ENTHALPY"), ko = kind("TOTO");
    if (kv == 2 && kt == 1) t.IFLASH = 2;
    if (kv == 2 && kp == 1) t.IFLASH = 1;
    if (kh == 2 && kt == 1) t.IFLASH = 6;
    if (kh == 2 && kp == 1) t.IFLASH = 5;
    if (ko == 2 && kt == 1) t.IFLASH = 8;
    if (ko == 2 && kp == 1) t.IFLASH = 7;
  }
  const int iflash = t.IFLASH;

  // 5. Target, direction and compared variable.
  double G = 0.0, D = 0.0, vol_target = 0.0;
  const double enth_target = get("FENTHY") * get("FRAC") + get("FENTHX");
  switch (iflash) {
    case 1: case 2: {
      const int iv = IVQT("V");
      const double fixed = (iv >= 1 && iv <= data::CSOL3H.FIXVAL.size()) ? data::CSOL3H.FIXVAL(iv) : 0.0;
      G = std::clamp(fixed, 1e-7 * F, 0.999999 * F);
      D = iflash == 1 ? -1.0 : 1.0;
      break;
    }
    case 5: G = enth_target; D = -1.0; break;
    case 6: G = enth_target; D = 1.0; break;
    case 7: G = 0.005 * F; D = 1.0; break;
    case 8: G = 0.005 * F; D = -1.0; break;
    case 9: G = enth_target; D = 1.0; vol_target = get("VOL"); break;
    default: break;
  }
  trace("('   ORGFIL SPECIFIED DESIRED VALUE',1P,G14.7)", {G});
  const bool p_search = iflash == 1 || iflash == 5 || iflash == 7;
  const bool t_search = iflash == 2 || iflash == 6 || iflash == 8 || iflash == 9;
  // A target is reached within 1e-8 of itself; a target of 0 has no size, and is reached within
  // 1e-8 of the feed.
  const double tol = G != 0.0 ? 1e-8 * std::fabs(G) : 1e-8 * F;

  double hV = 0.0, HL = 0.0, hL_only = 0.0, hV_only = 0.0;
  // Solids sublime under activity-model type 1.
  const bool sublime = data::CSOL127.MSEFRAME == 1 && IMODE <= 1;

  // 7. One step at T and P: the flash (unless SKIP) and the phase variables.
  auto step = [&](bool skip) {
    const double TC = TK - 273.15, TF = TC * 1.8 + 32.0;
    for (int nflash = 1; nflash <= 21; ++nflash) {
      if (!skip) {
        int noliq = 0, novap = 0, noorg = 0;
        const int start = (V > 0.0 && L > 0.0) || nflash > 1 ? 1 : 0;
        PHASE1(start, np, TC, P, base::ArrayRef<double, 1>(w.feed.data(), np), 1.0,
               base::ArrayRef<double, 1>(w.y.data(), np), base::ArrayRef<double, 1>(w.x.data(), np), V, L, noliq,
               novap, noorg, 1);
        st.VAPOR = V;
        for (int j = 1; j <= np; ++j) {
          if (j <= yv.size()) yv(j) = w.y[static_cast<std::size_t>(j - 1)];
          // The organic liquid is kept as amounts x(j) L, so that the next fill's start split
          // weighs the last liquid against the last vapour amount.
          if (j <= xv.size()) xv(j) = w.x[static_cast<std::size_t>(j - 1)] * L;
        }
      }
      double z = 0.0, hd = 0.0, sd = 0.0;
      int ie = 0;
      if (L > 0.0) {
        SRKF(TK, P, w.x.data(), 1, 2, w.phil.data(), z, hd, sd, ie);
        for (int j = 1; j <= np; ++j) {
          const auto& sv = w.vars[static_cast<std::size_t>(j - 1)];
          const double xj = w.x[static_cast<std::size_t>(j - 1)], ph = w.phil[static_cast<std::size_t>(j - 1)];
          vars::set(sv.x, xj);
          if (xj > 0.0) vars::set(sv.lx, std::log(xj));
          vars::set(sv.lphil, ph > 0.0 ? std::log(ph) : 0.0);
        }
        put("TOTO", L);
        // The liquid is there: a trial of the search that was all vapour marked it absent, and
        // that mark, left standing, dropped the liquid from the answer's species vector while
        // the point held it (a vapour amount from a start below the answer's pressure).
        e.SELIM = 0.0;
        e.LQ2STA = 0.0;
        HL = liquid_enthalpy(w, TK, P, L);
        put("ENTHAL2", HL);
        if (!(V > 0.0)) hL_only = L > 0.0 ? HL / L : 0.0;
      } else {
        e.SELIM = 1.0;  // the second liquid is absent
        e.LQ2STA = -1.0;
        HL = 0.0;
        put("ENTHAL2", 0.0);
        for (int j = 1; j <= np; ++j) {
          const auto& sv = w.vars[static_cast<std::size_t>(j - 1)];
          vars::set(sv.lphil, 0.0);
          vars::set(sv.x, 0.0);
          vars::set(sv.lx, kLog0);
        }
        put("TOTO", 0.0);
      }
      if (V > 0.0) {
        st.VELIM = 0.0;
        for (int j = 1; j <= np; ++j) {
          const auto& sv = w.vars[static_cast<std::size_t>(j - 1)];
          const double yj = w.y[static_cast<std::size_t>(j - 1)];
          vars::set(sv.y, yj);
          if (yj > 0.0) vars::set(sv.ly, std::log(yj));
        }
        put("V", V);
        hV = vapour_molar_enthalpy(w, TF, P);
        put("ENTHAV", hV * V);
        if (!(L > 0.0)) hV_only = hV;
        SRKF(TK, P, w.y.data(), 2, 2, w.phiv.data(), z, hd, sd, ie);
        for (int j = 1; j <= np; ++j) {
          const double ph = w.phiv[static_cast<std::size_t>(j - 1)];
          vars::set(w.vars[static_cast<std::size_t>(j - 1)].lphiv, ph > 0.0 ? std::log(ph) : 0.0);
        }
        bool again = false;
        if (sublime && !skip) {
          const double Ts = (TF - 32.0) / kF18 + 273.15;
          std::vector<double> in(inflow);
          SUBLEQN(Ts, ni, base::ArrayRef<double, 1>(in.data(), std::max(ni, 1)));
          if (e.NSUBRX > 0) {
            SUBLKVAL(Ts, P);
            std::vector<double> yz(w.y), amounts(static_cast<std::size_t>(std::max(a.NU, 1)) + 5, 0.0);
            double Vs = V;
            int status = 0;
            SUBLSLV(Ts, P, Vs, base::ArrayRef<double, 1>(yz.data(), np),
                    base::ArrayRef<double, 1>(amounts.data(), static_cast<base::idx>(amounts.size())), status);
            if (L > 0.0) {
              // The sub-solver's vapour against the flash's: a change beyond 1e-5 relative
              // rebuilds the feed from both phases and flashes again.
              for (int j = 1; j <= np && !again; ++j) {
                const double now = vars::value(w.vars[static_cast<std::size_t>(j - 1)].y);
                const double was = w.y[static_cast<std::size_t>(j - 1)];
                if (was > 1e-6 && std::fabs(now - was) > 1e-5 * (now + was)) again = true;
              }
              if (again) {
                const double vnow = get("V");
                for (int j = 1; j <= np; ++j)
                  w.feed[static_cast<std::size_t>(j - 1)] =
                      vnow * vars::value(w.vars[static_cast<std::size_t>(j - 1)].y) + w.x[static_cast<std::size_t>(j - 1)] * L;
              }
            }
          }
        }
        if (again && nflash < 21) continue;
      } else {
        st.VELIM = 1.0;
        phases::clear_vapour_variables(np);
        hV = 0.0;
        for (const char* n : {"V", "ENTHAV", "VOLVAP"}) put(n, 0.0);
      }
      break;
    }
    for (const char* n : {"ENTHAS", "ENTHAL", "VOLLIQ"}) put(n, 0.0);
    if (has("ENTHALPY") && has("ENTHAV") && has("ENTHAL2")) put("ENTHALPY", get("ENTHAV") + get("ENTHAL2"));
  };

  auto compared = [&]() {
    switch (iflash) {
      case 1: case 2: return get("V");
      case 7: case 8: return get("TOTO");
      default: return get("ENTHALPY");
    }
  };

  double w_relax = 1.0;
  int vol_updates = 0;
  for (;;) {
    // 6. Search set-up.
    eos_search::TargetSearch search;
    // The widened temperature bracket stops at 2000 K as well as at the 150 K floor: beyond it
    // the standard-state and equation-of-state data have no meaning and the search would only
    // run on without a root.
    search.lim = {.t_floor = 150.0, .t_cap = 2000.0, .p_floor = 0.001, .p_cap = 400.0, .p_cut = 0.1,
                  .p_min = fl(1e-8f), .ends_inside = true, .halve_first = false};
    search.t_search = t_search;
    search.limit = 60;
    search.lo = t_search ? 200.0 : 0.001;
    search.hi = t_search ? 2000.0 : 400.0;
    const double& lo = search.lo;
    const double& hi = search.hi;
    const int& steps = search.steps;
    for (;;) {
      ++search.steps;
      step(false);
      if (!p_search && !t_search) break;
      const double here = t_search ? TK : P;
      const double v = compared();
      const double r = G - v;
      trace("('   ORGFIL ITERX',I3,'  TABSX',F13.7,'  ENTH',1P,G14.7,'  DIF',3G14.7)", {steps, TK, v, r});
      // A bracket of 1e-4 K (1e-6 atm) ends the search. Not so for a fixed vapour amount of a
      // mixture while the amount found misses the smaller phase's share by more than 1e-3 of
      // it: near a dew or bubble point 1e-4 K holds a liquid (vapour) of some 1e-5 of the feed,
      // so that the search stopped on a state without the small phase, or with ten times the
      // amount asked, and returned it as the point of a vapour amount it misses (a dew point
      // search asking for 1e-6 of the feed as liquid never got it). The bracket is halved on,
      // down to 1e-10 K (1e-12 atm), until the amount is met. One fed species keeps the wide
      // bracket: its vapour amount jumps at the boiling point and the lever rule below sets it.
      const bool amount_missed = (iflash == 1 || iflash == 2) && sc == 0 && eos_search::amount_missed(G, F, r);
      const double width = t_search ? (amount_missed ? 1e-10 : 1e-4) : (amount_missed ? 1e-12 : 1e-6);
      const bool converged = std::fabs(r) <= tol || hi - lo <= width;
      if (converged) {
        if (t_search) put("T", TK);
        else put_pressure(P);
        // A feed whose other species are traces (1e-6 mol of water in 1 mol of n-hexane) boils
        // like one species: the flash gives all liquid on one side of a bracket of 1e-12 atm
        // and all vapour on the other, and the search ended on one of them, a state without the
        // vapour amount asked for (no vapour for a vapour of half the feed) that the point then
        // reported as solved. Such a jump is split by the lever rule as a single species is,
        // both phases holding the feed's composition.
        const bool jumped = amount_missed && hi - lo <= width && !(V > 0.0 && L > 0.0) && F > 0.0;
        if (sc > 0 || jumped) {
          // One fed species (or a jump): the lever rule, then one more pass that rewrites the
          // variables without a flash.
          const double n = V + L;
          std::fill(w.y.begin(), w.y.end(), 0.0);
          std::fill(w.x.begin(), w.x.end(), 0.0);
          if (sc > 0) {
            w.y[static_cast<std::size_t>(sc - 1)] = w.x[static_cast<std::size_t>(sc - 1)] = 1.0;
          } else {
            for (int j = 1; j <= np; ++j)
              w.y[static_cast<std::size_t>(j - 1)] = w.x[static_cast<std::size_t>(j - 1)] = w.feed[static_cast<std::size_t>(j - 1)] / F;
          }
          if (iflash == 1 || iflash == 2) {
            V = G;
            L = n - G;
          } else if (iflash == 7 || iflash == 8) {
            L = G;
            V = n - G;
          } else if (hV_only != hL_only) {
            // Equal molar enthalpies give no split: the flash result stands.
            V = (G - hL_only * n) / (hV_only - hL_only);
            L = n - V;
          }
          step(true);
        }
        break;
      }
      if (t_search ? (std::fabs(TK - 200.0) < 0.001 || std::fabs(TK - 2000.0) < 0.001)
                   : (std::fabs(P - 0.001) < 0.001 || std::fabs(P - 400.0) < 0.001))
        break;
      double next = 0.0;
      if (!search.step(here, v, r, G, D, next)) break;
      (t_search ? TK : P) = next;
    }

    // 9. Volume loop: the pressure until the phases fill the volume target.
    if (iflash != 9 || !(vol_target > 0.0)) break;
    double zv = 0.0, zl = 0.0, hd = 0.0, sd = 0.0;
    int ie = 0;
    if (V > 0.0) SRKF(TK, P, w.y.data(), 2, 1, w.phiv.data(), zv, hd, sd, ie);
    if (L > 0.0) SRKF(TK, P, w.x.data(), 1, 1, w.phil.data(), zl, hd, sd, ie);
    const double volv = P > 0.0 ? zv * V * kRgas * TK / P : 0.0, voll = P > 0.0 ? zl * L * kRgas * TK / P : 0.0;
    put("VOLVAP", volv);
    put("VOLLIQ2", voll);
    put("VOL", volv + voll);
    double pn = (volv + voll) / vol_target * P;
    if (std::fabs(pn - P) / P < fl(1e-5f)) break;
    if (pn <= 0.0) pn = P / 2.0;
    if (std::fabs(pn - P) / P <= 0.5) {
      w_relax = std::min(1.0, fl(1.2f) * w_relax);
    } else {
      pn = pn > P ? 1.5 * P : 0.5 * P;
      w_relax = std::max(0.1, fl(0.9f) * w_relax);
    }
    if (++vol_updates > 30) break;
    P = (1.0 - w_relax) * P + w_relax * pn;
  }

  // 10. Results. "VOL" is formed below, once the liquid and vapour volumes are final.
  const auto& c = data::CSOL2E;
  for (int i = 1; i <= a.NU; ++i) {
    const bool liquid = i == 1 || vars::of(c.IAQ, i) > 0 || vars::of(c.IION, i) > 0;
    if (liquid) {
      vars::set(vars::of(data::CSOL5D.NACLOC, i), kLog0);
      if (!(L > 0.0)) put("A" + std::string(data::CSOL2J.VNAME(i).trimmed()) + "O", kLog0);
    } else if (!(V > 0.0) && vars::of(c.IVAP, i) > 0) {
      vars::set(vars::of(data::CSOL5D.NACLOC, i), kLog0);
    }
  }
  phases::clear_first_liquid_properties();
  put("T", TK);
  put_pressure(P);
  double mw_liq = 0.0, mw_vap = 0.0;
  for (int j = 1; j <= np; ++j) {
    mw_liq += w.x[static_cast<std::size_t>(j - 1)] * data::CSOL2F.AMWSPE(j + 1);
    mw_vap += w.y[static_cast<std::size_t>(j - 1)] * data::CSOL2F.AMWSPE(j + 1);
  }
  if (has("DENLIQ2") && has("VOLLIQ2")) {
    if (L > 0.0) {
      double rho = 0.0;
      organic_liquid_density(TK, P, w.x.data(), rho);
      put("DENLIQ2", rho);
      put("VOLLIQ2", rho > 0.0 ? L / rho : 0.0);
      put("DENMAS2", mw_liq * rho);
    } else {
      put("VOLLIQ2", 0.0);
      put("DENMAS2", 0.0);
    }
  }
  if (has("CP") && e.ICPOFF == 0) {
    const double mass_l = mw_liq * L;
    const double cpl = mass_l > 1e-20 ? (liquid_enthalpy(w, TK + 0.1, P, L) - liquid_enthalpy(w, TK, P, L)) / 0.1 / mass_l : 0.0;
    e.CPRES(5) = cpl;
    put("CPORG", cpl);
    put("CP", cpl);
    if (V > 0.0) {
      const double TF = (TK - 273.15) * 1.8 + 32.0, mass_v = mw_vap * V;
      const double cpv =
          mass_v > 1e-20 ? (vapour_molar_enthalpy(w, TF + 0.18, P) - vapour_molar_enthalpy(w, TF, P)) * V / 0.1 / mass_v : 0.0;
      e.CPRES(3) = cpv;
      put("CPVAP", cpv);
      if (mass_l + mass_v > 0.0) put("CP", (cpl * mass_l + cpv * mass_v) / (mass_l + mass_v));
    }
  }
  if (V > 0.0) {
    double z = 0.0, hd = 0.0, sd = 0.0;
    int ie = 0;
    SRKF(TK, P, w.y.data(), 2, 1, w.phiv.data(), z, hd, sd, ie);
    put("VOLVAP", P > 0.0 ? z * V * kRgas * TK / P : 0.0);
    // The vapour's compressibility with its volume: left alone, "ZCOMP" kept an earlier trial's
    // value (0.860519 beside a vapour of Z 0.864566 on water and n-hexane at 138.47 C).
    put("ZCOMP", z);
  }
  // The total volume as the model's volume equation sums the phases, from the volumes just
  // formed. Summed before them, as the fill's order had it, "VOL" held an earlier trial's
  // volumes (0.0657 L beside phases of 60.66 L with half the n-hexane vapour at 0.2 atm); the
  // first liquid is absent and its volume 0.
  if (has("VOL")) {
    double vol = 0.0;
    for (const char* n : {"VOLLIQ", "VOLVAP", "VOLLIQ2", "VOLSOL"})
      if (has(n)) vol += get(n);
    put("VOL", vol);
  }
  // The feed enthalpy from the enthalpy the phases hold.
  phases::feed_enthalpy_from_total();
  trace("(/,'  ** LEAVING ORGFIL')", {});
  if (has("STDVAPVOL")) put("STDVAPVOL", USER20(71));
  if (has("STDLIQ1VOL")) put("STDLIQ1VOL", USER20(69));
  if (has("STDLIQ2VOL")) put("STDLIQ2VOL", USER20(70));
  t.IFLASH = saved_iflash;
  phases::gas_transport(true);
  QOKCALC(a.NK, get("T"), get("PT"));
  const auto& akv = data::CSOL2B.AKV;
  const auto& rx = data::CSOL5P.RXNVAR;
  for (int k = 1; k <= a.NK && k <= akv.size(); ++k) vars::set(vars::of(rx, k), akv(k));
}

}  // namespace elec
