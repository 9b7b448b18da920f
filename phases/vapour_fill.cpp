// A point found all vapour: the vapour fill recasts the current state as a vapour-only state
// (composition from the vapour each input species can form, liquids cleared), searches the free
// temperature or pressure for a specified enthalpy (with the solids in sublimation equilibrium),
// and writes the vapour properties; the vapour-only state writes the same from given amounts,
// temperature and pressure without a search.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "engine/engine.hpp"
#include "functions/functions.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "reports/reports.hpp"
#include "services/host.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "solver/solver.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

constexpr double kLog0 = -300.0;
constexpr double kRgas = 0.08206;  // L atm/(mol K)
// The single-precision 1.8 of the Fahrenheit conversion back to kelvin before the sublimation.
constexpr double kF18 = 1.7999999523162842;

constexpr auto has = &phases::has_var;
constexpr auto get = &phases::var_value;
constexpr auto put = &phases::set_var;
int flag(const base::Array<int, 1>& t, int iv) { return vars::of(t, iv); }

// Molar vapour enthalpy (cal/mol) of composition Z at TF (F) and P (atm).
double vapour_enthalpy(double TF, double P, std::vector<double>& Z, std::vector<double>& work) {
  double h = 0.0, dh = 0.0;
  const auto& a = data::CSOL2A;
  ENTHAS(TF, P, a.NP, Z.data(), 2, h, 0, work.data(), dh, a.NP, a.NI);
  return h;
}

// The liquid-phase quantities of a vapour-only state: log activity-coefficient variables of water,
// the neutral aqueous species and the ions (and their second-liquid counterparts) at the floor.
void clear_liquid_activities() {
  const auto& a = data::CSOL2A;
  const auto& c = data::CSOL2E;
  for (int i = 1; i <= a.NU; ++i) {
    if (!(i == 1 || vars::of(c.IAQ, i) > 0 || vars::of(c.IION, i) > 0)) continue;
    const std::string name(data::CSOL2J.VNAME(i).trimmed());
    put("A" + name, kLog0);
    put("A" + name + "O", kLog0);
  }
}

// K values at "T" and "PT" into the reactions' K-value variables.
void k_values() {
  const auto& a = data::CSOL2A;
  QOKCALC(a.NK, get("T"), get("PT"));
  const auto& akv = data::CSOL2B.AKV;
  const auto& rx = data::CSOL5P.RXNVAR;
  for (int k = 1; k <= a.NK && k <= akv.size(); ++k) vars::set(vars::of(rx, k), akv(k));
}

// Runaway estimate of a search: pass number, slope, value before the step, previous value.
void runaway_line(int pass, double m, double now, double before) {
  for (const std::string& r : base::format_records("(I3,1P,3G13.5)", {pass, m, now, before})) WRLINE(r);
}

// Sublimation equilibrium of the solids with the vapour at TF (F) and P: may replace L and Z and
// fills AMOUNTS; the print switch of the message file is off while it runs when QUIET. False on
// failure of the sub-solver.
bool sublimation(double TF, double& P, double& L, std::vector<double>& Z, std::vector<double>& amounts,
                 std::vector<double>& feed, bool quiet) {
  auto& s = data::CSERVS;
  const int keep = s.IPROUE;
  if (quiet) s.IPROUE = 0;
  const double T = (TF - 32.0) / kF18 + 273.15;
  const int ni = data::CSOL2A.NI;
  SUBLEQN(T, ni, base::ArrayRef<double, 1>(feed.data(), std::max(ni, 1)));
  int status = 0;
  if (data::CENGIN.NSUBRX > 0) {
    SUBLKVAL(T, P);
    SUBLSLV(T, P, L, base::ArrayRef<double, 1>(Z.data(), static_cast<base::idx>(Z.size())),
            base::ArrayRef<double, 1>(amounts.data(), static_cast<base::idx>(amounts.size())), status);
  }
  s.IPROUE = keep;
  return status <= 0;
}

// Secant proposal inside the bracket [lo, hi] after a pass that met H at X (previous Xp, Hp),
// residual r of the target HT; the bracket end moves as the slope says.
double secant(double X, double H, double Xp, double Hp, double r, double HT, double& lo, double& hi, double& m) {
  m = (Xp != X) ? (Hp - H) / (Xp - X) : 0.0;
  if (m >= 0.0) {
    (r >= 0.0 ? lo : hi) = X;
  } else {
    (r >= 0.0 ? hi : lo) = X;
  }
  double next = m != 0.0 ? X + (HT - H) / m : 0.5 * (lo + hi);
  if (next < lo) next = 0.75 * lo + 0.25 * hi;
  if (next > hi) next = 0.25 * lo + 0.75 * hi;
  return next;
}

}  // namespace

void VAPFIL(int IMODE) {
  auto& e = data::CENGIN;
  auto& st = data::CSETUP;
  const auto& a = data::CSOL2A;
  const int np = a.NP, ni = a.NI;
  const std::size_t ns = static_cast<std::size_t>(std::max({data::PROBQO.MAXSPE, a.NU, ni, 1}) + 5);
  std::vector<double> vap(ns, 0.0), z(static_cast<std::size_t>(std::max(np, 1)), 0.0),
      phi(static_cast<std::size_t>(std::max(np, 1)), 0.0), amounts(ns, 0.0), work(ns, 0.0);

  // Set-up.
  e.IVONLY = 1;
  QOSETU();
  put("TOTO", 0.0);
  put("LIQMOL", 0.0);
  double T = get("T");
  double P = get("PT");
  double TF = (T - 273.15) * 1.8 + 32.0;

  auto closing = [&]() {
    st.VELIM = 0.0;
    // The fugacity-model code of the engine (the vapour-model code, 4 by default).
    if (has("NFUGA") && get("NFUGA") == 0.0) put("NFUGA", e.VAPMOD);
    SPFNEV();
  };

  int iok = 0;
  VAPMOL(0, iok, base::ArrayRef<double, 1>(vap.data(), std::max(ni, 1)));
  double l = 0.0;
  for (int i = 1; i <= ni; ++i) l += vap[static_cast<std::size_t>(i - 1)];
  if (iok >= 1) {
    ERRPRS(8, 0, 0, 0.0, 0.0, " ", " ");
    e.NERR = 1;
    closing();
    return;
  }
  if (l > 0.0) {
    for (int i = 1; i <= np; ++i) {
      double y = 0.0;
      for (int j = 1; j <= ni; ++j)
        if (phases::input_vapour(j) == i + 1) y = vap[static_cast<std::size_t>(j - 1)] / l;
      vars::set(phases::y_var(i), y);
      vars::set(vars::of(data::CSOL5D.NALOC, i + 1), y > 0.0 ? std::log(y) : kLog0);
      z[static_cast<std::size_t>(i - 1)] = y;
    }
  }

  const int ient = IVQT("ENTHALPY");
  // The enthalpy is given by a fixed "ENTHALPY", by equilibrium function 12 (IFLASH 6: the
  // temperature computed) and by function 19 (IFLASH 5: the pressure computed), whose target is
  // the inflows' enthalpy as for function 12. The pressure search below is there for such a
  // point; with function 19 left out, an all-vapour point of that function kept the caller's
  // start pressure and met its enthalpy only by chance (from starts of 0.5 and 2 atm, water and
  // n-butane at 100 C and 1 atm ended at 0.5 and 2 atm).
  const int flash = data::CTRA2A.IFLASH;
  const bool specified = flag(data::CSOL3H.NFIX, ient) == 1 || flash == 6 || flash == 5;
  const bool t_free = flag(data::CSOL3H.NFREE, IVQT("T")) == 1;
  const bool p_free = flag(data::CSOL3H.NFREE, IVQT("PT")) == 1;
  double target = get("FENTHY") * get("FRAC") + get("FENTHX");
  if (flag(data::CSOL3H.NFIX, ient) == 1 && data::CTRA2A.IFLASH != 6 && ient <= data::CSOL3H.FIXVAL.size())
    target = data::CSOL3H.FIXVAL(ient);
  put("V", l);
  double tlo = -300.0, thi = 5000.0, plo = 0.01, phi_p = 3000.0;
  const bool sublime_allowed = data::CSOL127.MSEFRAME == 1 && IMODE < 2;

  double H = 0.0, Hs = 0.0, Hprev = 0.0, Xprev = 0.0;
  bool done = false;
  for (int pass = 1; pass <= 100 && !done; ++pass) {
    Hs = 0.0;
    if (specified && sublime_allowed) {
      std::vector<double> feed(vap);
      if (!sublimation(TF, P, l, z, amounts, feed, true)) {
        e.NERR = 1;
        closing();
        return;
      }
      put("PT", P);
      Hs = has("ENTHAS") ? get("ENTHAS") : 0.0;
    }
    H = l * vapour_enthalpy(TF, P, z, work);
    if (!specified) {
      done = true;
      break;
    }
    const double r = target - H - Hs;
    double scale = l;
    if (specified && sublime_allowed)
      for (const double x : amounts) scale += x;
    // The residual is compared with a tolerance scaled by the amounts, so that a zero amount
    // never divides.
    const double rel = std::fabs(r);
    const double tol = 1e-6 * std::fabs(scale);
    if (t_free) {
      if (rel <= tol || thi - tlo <= 1e-4) {
        put("T", (TF - 32.0) / 1.8 + 273.15);
        done = true;
        break;
      }
      double next, m = 0.0;
      if (pass == 1) {
        next = r >= 0.0 ? TF + 1.0 : TF - 1.0;
      } else {
        // The vapour enthalpy H is driven to the target less the solids' sublimation enthalpy
        // Hs, the same split of the target as the residual r = target - H - Hs; without
        // sublimation Hs is 0 and the two forms agree.
        next = secant(TF, H, Xprev, Hprev, r, target - Hs, tlo, thi, m);
        next = r >= 0.0 ? std::min(next, TF + 20.0) : std::max(next, TF - 20.0);
      }
      if (next > 1e35) runaway_line(pass, m, TF, Xprev);
      Xprev = TF;
      Hprev = H;
      TF = next;
      continue;
    }
    if (p_free) {
      if (rel > 100.0 * std::fabs(scale) && phi_p - plo <= 0.001) {
        e.NERR = 1;
        put("PT", P);
        closing();
        return;
      }
      if (rel > tol && phi_p - plo > 1e-4) {
        double next, m = 0.0;
        if (pass == 1) {
          next = r >= 0.0 ? P + 0.1 : P - 0.1;
        } else {
          next = secant(P, H, Xprev, Hprev, r, target - Hs, plo, phi_p, m);
        }
        next = std::max(next, plo);
        if (next > 1e5) runaway_line(pass, m, P, Xprev);
        Xprev = P;
        Hprev = H;
        P = next;
        continue;
      }
      put("PT", P);
    }
    done = true;
  }
  if (!done) {
    e.NERR = 1;
    closing();
    return;
  }
  T = get("T");
  TF = (T - 273.15) * 1.8 + 32.0;

  // Vapour properties.
  put("ENTHAV", H);
  put("ENTHALPY", H + Hs);
  put("ENTHAL", 0.0);
  put("ENTHAS", Hs);
  put("ENTHAL2", 0.0);
  double Z = 0.0, hdep = 0.0, sdep = 0.0;
  int ierr = 0;
  SRKF(T, P, z.data(), 2, 2, phi.data(), Z, hdep, sdep, ierr);
  for (int i = 1; i <= np; ++i) {
    const double f = phi[static_cast<std::size_t>(i - 1)];
    vars::set(phases::fugacity_var(phases::vapour_base(i + 1)), f > 0.0 ? std::log(f) : 0.0);
  }
  put("ZCOMP", Z);
  const double vol = P > 0.0 ? Z * l * kRgas * T / P : 0.0;
  put("VOLVAP", vol);
  put("VOL", vol);
  if (has("CP") && e.ICPOFF == 0) {
    const double h1 = vapour_enthalpy(TF, P, z, work), h2 = vapour_enthalpy(TF + 0.18, P, z, work);
    double M = 0.0;
    for (int i = 1; i <= np; ++i) M += z[static_cast<std::size_t>(i - 1)] * data::CSOL2F.AMWSPE(i + 1);
    const double cp = M > 1e-20 ? (h2 - h1) / 0.1 / M : 0.0;
    e.CPRES(3) = cp;
    put("CPVAP", cp);
    put("CP", cp);
  }
  if (data::CSERVS.ITRACE > 2) VARPRI(16);
  if (sublime_allowed) {
    std::vector<double> feed(vap);
    if (!sublimation(TF, P, l, z, amounts, feed, IMODE > 0)) {
      e.NERR = 1;
      closing();
      return;
    }
    put("PT", P);
  }

  // Gas properties; the liquid cleared.
  put("STDVAPVOL", USER20(71));
  phases::gas_transport(false);
  clear_liquid_activities();
  phases::clear_first_liquid_properties();
  k_values();
  phases::feed_enthalpy_from_total();
  closing();
}

void VAPEQ(int& IOP, double& TC, double& PA, base::ArrayRef<double, 1> X, double& ENTH) {
  const auto& a = data::CSOL2A;
  const int ni = std::min<int>(a.NI, static_cast<int>(X.size())), np = a.NP;
  auto& t = data::CTRA2A;
  if (data::CSERVS.ITRACE > 3) {
    std::vector<base::Arg> args{IOP, TC, PA, ENTH};
    std::string fmt = "(/,/,'  VAPEQ, IOP=',I4,'  TC=',F10.4,'  PA=',F10.4,'  ENTH=',E12.5,/,'     FLOW:'";
    for (int i = 1; i <= ni; ++i) {
      fmt += (i > 1 && (i - 1) % 5 == 0) ? ",/,10X,1P,E12.5" : ",1P,E12.5";
      args.emplace_back(X(i));
    }
    fmt += ")";
    std::vector<std::string> recs = base::format_records(fmt, args);
    const std::size_t n = std::min<std::size_t>(recs.size(), std::min(ni / 5 + 4, 614));
    auto& lb = data::CTRA2K.LINBUF;
    for (std::size_t k = 0; k < n && k < static_cast<std::size_t>(lb.size()); ++k) lb(static_cast<int>(k) + 1) = recs[k];
    BOUWRITER(data::CSERVS.IBOTAG, lb.ref(), static_cast<int>(std::min<std::size_t>(n, lb.size())));
  }
  QOSETU();

  double A = 0.0;
  for (int i = 1; i <= ni; ++i) A += X(i);
  // The enthalpy is taken from a local vector holding only the vapour species this inflow
  // forms, so fractions that YVEC keeps from an earlier point for species absent here cannot
  // enter it; YVEC itself is written only for the species formed now.
  std::vector<double> y(static_cast<std::size_t>(std::max(np, 1)), 0.0);
  auto& yvec = data::CSOL58.YVEC;
  for (int i = 1; i <= ni; ++i) {
    const int s = phases::input_vapour(i);
    if (s < 2 || s - 1 > np) continue;
    // Amounts summing to zero: mole fraction 0, no division.
    const double yi = A > 0.0 ? X(i) / A : 0.0;
    y[static_cast<std::size_t>(s - 2)] = yi;
    if (yvec.allocated() && s - 1 <= yvec.size()) yvec(s - 1) = yi;
    const int iv = phases::y_var(s - 1);
    vars::set(iv, yi);
    vars::set(vars::of(data::CSOL5D.NALOC, s), yi > 0.0 ? std::log(yi) : kLog0);
  }
  const double TF = 1.8 * TC + 32.0, TK = TC + 273.15;
  std::vector<double> work(static_cast<std::size_t>(std::max({data::PROBQO.MAXSPE, a.NU, ni, 1}) + 5), 0.0);
  ENTH = vapour_enthalpy(TF, PA, y, work);
  put("T", TK);
  put("PT", PA);
  put("LPT", PA > 0.0 ? std::log(PA) : kLog0);
  const double Z = USER5(TK, 21, 1);
  put("ZCOMP", Z);
  double vol = 0.0;
  if (t.IVOLUM != 0) {
    vol = PA > 0.0 ? Z * A * kRgas * TK / PA : 0.0;
  } else {
    vol = t.VOLVAL;
    const double molar = PA > 0.0 ? Z * kRgas * TK / PA : 0.0;
    const double B = molar > 0.0 ? t.VOLVAL / molar : 0.0;
    if (A > 0.0)
      for (int i = 1; i <= ni; ++i) X(i) *= B / A;
    A = B;
  }
  for (int i = 1; i <= ni; ++i) vars::set(vars::of(data::CENGIN.INFVAR, i), X(i));
  put("ENTHAV", A * ENTH);
  put("ENTHALPY", A * ENTH);
  for (const char* n : {"ENTHAL", "ENTHAS", "ENTHAL2"}) put(n, 0.0);
  put("V", A);
  put("VOLVAP", vol);
  put("VOL", vol);
  for (const char* n : {"I", "LIQSUM", "LIQMOL", "LIQMOL2", "LIQMAS", "LIQMAS2", "H2O", "TOTO", "VOLLIQ", "VOLSOL",
                        "VOLLIQ2"})
    put(n, 0.0);
  put("STDVAPVOL", USER20(71));
  const auto& c = data::CENGIN;
  for (int k = 1; k <= c.NSMEMB && k <= c.ISMVAR.size(); ++k) vars::set(c.ISMVAR(k), 0.0);
  phases::gas_transport(true);
  if (data::CSERVS.ITRACE > 3) {
    int unit = data::CTRA2A.LCFILO;
    VARPRIBOU(unit);
  }
}

}  // namespace elec
