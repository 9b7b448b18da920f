// Observables of a regression point: the calculated value of each named measured quantity and
// its weighted residual (REGOBJ), the standard-state properties of a species (STDPROP1), the
// mean-activity product of an electrolyte (REGMACT), and the value vector kept per point
// (REGSV).
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.hpp"
#include "phases/phases.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "setup/case_io.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"
#include "thermo/hkf.hpp"
#include "thermo/vars.hpp"
#include "thermo/water.hpp"

namespace {

using elec::vars::by_name;

// Strips trailing blanks only, so leading blanks still count in comparisons. An all-blank name
// becomes the empty string, which callers test with empty().
std::string trimmed(std::string_view s) {
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}
// A name shorter than the prefix compares unequal; substr cuts at the end of the text and does not
// throw.
bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// NAME cut or blank-padded to 16 characters.
std::string name16(std::string_view s) {
  std::string n(s.substr(0, 16));
  n.resize(16, ' ');
  return n;
}

void warn(const std::string& upper, const std::string& console) {
  elec::caseio::message_lines({"", upper, ""});
  elec::caseio::console_text("\r\n" + console);
}

// Pads the name to 16 characters before the lookup. Callers treat a result below 1 as "no such
// species".
int species_of(std::string_view name) { return elec::LOOKUPVNAME(name16(name)); }
int at(const base::Array<int, 1>& t, int i) { return elec::vars::of(t, i); }
// Index 0, an index past the table and an unallocated table give charge 0, so an unresolved
// species passes for neutral.
double charge(int s) {
  const auto& z = data::CSOL2F.ZERM;
  return (s >= 1 && z.allocated() && s <= z.size()) ? z(s) : 0.0;
}

// Residual of a calculated value CV against the measured MV in the form IRGRES.
double residual(double cv, double mv) {
  const double tiny = data::CENGIN.RGTINY;
  switch (data::CENGIN.IRGRES) {
    case 2:
      if (std::fabs(mv) < tiny) return cv - mv;
      // Inverts the ratio when the calculated value is the smaller one, so over- and
      // underestimates weigh alike: for a measured 2, a calculated 4 gives 4/2 - 1 = 1 and a
      // calculated 1 gives -(2/1 - 1) = -1. A calculated value below RGTINY takes the plain ratio
      // instead, which avoids dividing by it.
      if (std::fabs(cv) < std::fabs(mv) && std::fabs(cv) >= tiny) return -(mv / cv - 1.0);
      return cv / mv - 1.0;
    case 4:
      // The result stays between -1 and 1 however far apart the values are: calculated 3 against
      // measured 1 gives 2/4 = 0.5.
      return std::fabs(mv) >= tiny ? (cv - mv) / (std::fabs(cv) + std::fabs(mv)) : cv - mv;
    case 3:
      return cv - mv;
    default:
      // Codes of 1 or less use the relative deviation, with the plain difference where the
      // measured value is too small to divide by. Codes above 4 always use the plain difference.
      if (data::CENGIN.IRGRES <= 1) return std::fabs(mv) >= tiny ? cv / mv - 1.0 : cv - mv;
      return cv - mv;
  }
}

// Residual of a scaling tendency E against the measured value: ln E - ln measured, 10 when E
// is (nearly) zero or the measured value is not positive (which has no logarithm).
double scaling_residual(double E, double mv, std::string_view name) {
  // Written as a negated comparison so that a NaN also ends here instead of reaching the
  // logarithm.
  if (!(E > data::CENGIN.RGTINY)) return 10.0;
  if (!(mv > 0.0)) {
    warn(" *** WARNING: THE MEASURED VALUE OF " + trimmed(name) + " IS NOT POSITIVE; RESIDUAL 10 USED.",
         "*** WARNING: The measured value of " + trimmed(name) + " is not positive; residual 10 used.");
    return 10.0;
  }
  return std::log(E) - std::log(mv);
}

// The value of a plain observable variable, 0 for a quantity of an absent phase.
double plain_value(std::string_view name) {
  int iv = 0;
  double v = by_name(name16(name), iv);
  if (iv < 1) return 0.0;
  const auto& su = data::CSETUP;
  const int kind = at(data::CSOL5C.NWHA, iv);
  // A pointer of 0 does not count as an absent phase; only an existing variable with a value of
  // zero or less does.
  const auto absent = [](int ptr) { return ptr > 0 && elec::vars::value(ptr) <= 0.0; };
  if ((kind == 16 && absent(su.NVPTR)) || (kind == 26 && absent(su.NTOPT)) ||
      ((kind == 4 || kind == 6) && absent(su.NLIQPT)))
    v = 0.0;
  // The model holds T in kelvin while this observable is compared in degrees Celsius: 298.15
  // becomes 25.
  if (trimmed(name) == "T") v -= 273.15;
  return v;
}

}  // namespace

namespace elec {

// Results go through the work array HKFWRK, where slots 11 to 15 hold the five properties in the
// order of ICODE. VALUE is zeroed first, so each early return reports 0.
void STDPROP1(int ICODE, std::string_view NAME, int LEN, double& VALUE) {
  VALUE = 0.0;
  if (ICODE < 1 || ICODE > 5) return;
  // A negative LEN is taken as 0; the text is then empty, has no underscore, and the call returns
  // 0.
  const std::string_view text = NAME.substr(0, static_cast<std::size_t>(std::max(0, LEN)));
  const std::size_t u = text.find('_');
  if (u == std::string_view::npos) return;
  const int k = species_of(text.substr(u + 1));
  if (k < 1) return;
  const double T = vars::value(data::CSETUP.NTPTR);
  // Converts the pressure from atmospheres to bar (1 atm = 1.01325 bar) for the property routines.
  const double P = vars::value(data::CSETUP.NPTPTR) * 1.01325;
  auto& w = data::CENGIN.HKFWRK;
  if (!w.allocated() || w.size() < 18) return;
  if (k == 1) {
    w.fill(0.0);
    double G = 0.0, H = 0.0, V = 0.0;
    QOHGKWX(T, P, G, H, V);
    w(11) = V;
    w(12) = 0.0;
    w(13) = G;
    w(14) = H;
    // Entropy follows from G = H - T S, so it needs no call of its own; the test on T avoids a
    // division by zero.
    w(15) = T > 0.0 ? (H - G) / T : 0.0;
    // Heat capacity is the slope of the enthalpy over a small temperature step. TEMPERT returns
    // the step to use, -0.1 being only the request. The second property evaluation is made for
    // this code alone, and a step of 0 leaves the slot at 0.
    if (ICODE == 2) {
      int iflag = 0;
      double dT = 0.0;
      TEMPERT(T, -0.1, iflag, dT);
      double G2 = 0.0, H2 = 0.0, V2 = 0.0;
      QOHGKWX(T + dT, P, G2, H2, V2);
      if (dT != 0.0) w(12) = (H2 - H) / dT;
    }
  } else {
    const auto& e = data::CSOL2E;
    // Species that are neither aqueous nor ionic have no value here; the call returns 0 before the
    // work array is touched.
    if (at(e.IAQ, k) + at(e.IION, k) < 1) return;
    const auto& hkf = data::CSOL2F.HKF;
    if (!hkf.allocated() || k > hkf.extent(2)) return;
    w.fill(0.0);
    w(1) = charge(k);
    // Table rows 1 to 7 go to slots 2 to 8, because slot 1 holds the charge. Rows 8, 10 and 9 go
    // to slots 16, 17 and 18: the last two are swapped, so this cannot be folded into one loop.
    for (int p = 1; p <= 7; ++p) w(p + 1) = hkf(p, k);
    w(16) = hkf(8, k);
    w(17) = hkf(10, k);
    w(18) = hkf(9, k);
    // Translates ICODE to the property code of QOHKFX, whose order differs: enthalpy is 4 here and
    // 5 there, entropy 5 here and 4 there. Entry 0 is a filler, since ICODE starts at 1.
    static constexpr int kCode[] = {0, 2, 3, 6, 5, 4};
    QOHKFX(T, P, 1, 2);
    QOHKFX(T, P, kCode[ICODE], k);
  }
  VALUE = w(ICODE + 10);
}

// Besides VALUE, the call leaves the chosen reference cation and anion in IREFCT and IREFAN, even
// when the named ion is then not found.
void REGMACT(std::string_view NAME, int LEN, double& VALUE) {
  VALUE = 0.0;
  if (data::CSOL127.MSESW != 1) return;
  auto& e = data::CENGIN;
  e.IREFAN = 0;
  const int hion = species_of("HION");
  int cat = hion > 0 ? hion : species_of("H3OION");
  int an = species_of("OHION");
  const auto& el = data::CSOL5H.IELIM;
  const auto& ion = data::CSOL2E.IION;
  // A missing reference ion counts as unmarked, so that the search for a stand-in runs.
  const auto first_ion = [&](int sign) {
    // Takes the lowest-numbered ion of the wanted sign that has a positive IELIM mark.
    for (int s = 1; s <= data::CSOL2A.NU; ++s)
      if (at(ion, s) > 0 && charge(s) * sign > 0.0 && at(el, s) > 0) return s;
    return 0;
  };
  if (at(el, cat) == 0) {
    const int s = first_ion(+1);
    if (s > 0) cat = s;
  }
  if (at(el, an) == 0) {
    const int s = first_ion(-1);
    if (s > 0) an = s;
  }
  e.IREFCT = cat;
  e.IREFAN = an;
  const std::string_view name = NAME.substr(0, static_cast<std::size_t>(std::max(0, LEN)));
  const int k = species_of(name);
  if (k < 1) return;
  const int z = static_cast<int>(charge(k));
  const double m = by_name(name16(name));
  const double g = by_name(name16("A" + trimmed(name)));
  if (!(m > 0.0)) return;
  // A cation is paired with the reference anion; anything else, a neutral species included, is
  // paired with the reference cation.
  const int c = z > 0 ? an : cat;
  if (c < 1) return;
  const std::string cname = trimmed(data::CSOL2J.VNAME(c).view());
  const double m2 = by_name(name16(cname));
  const double g2 = by_name(name16("A" + cname));
  const int z2 = static_cast<int>(charge(c));
  // Each activity is exp(A value) times the amount, raised to the charge number of the other ion,
  // which gives the neutral salt. For a 2+ ion with a 1- counter-ion the product is a(cation)^1 x
  // a(anion)^2.
  VALUE = std::pow(std::exp(g) * m, std::abs(z2)) * std::pow(std::exp(g2) * m2, std::abs(z));
}

// Observables are told apart by name prefix. Scaling, standard-state and plain ones go on to the
// penalties and weights at the end of the loop; LLE_, HDILUT and DHMIX return the calculated value
// itself as the residual, without either.
void REGOBJ(int& NOBS, base::ArrayRef<double, 1> RES, base::ArrayRef<double, 1> CALC) {
  auto& e = data::CENGIN;
  const int pt = e.IRGPT;
  NOBS = at(e.NOBSPT, pt);
  if (NOBS < 1) return;
  // A point may carry no more observables than the caller's arrays hold.
  const int room = static_cast<int>(std::min(RES.size(), CALC.size()));
  if (NOBS > room) {
    warn(" *** WARNING: REGRESSION POINT " + std::to_string(pt) + " HAS " + std::to_string(NOBS) +
             " OBSERVABLES; ONLY THE FIRST " + std::to_string(room) + " ARE USED.",
         "*** WARNING: Regression point " + std::to_string(pt) + " has " + std::to_string(NOBS) +
             " observables; only the first " + std::to_string(room) + " are used.");
    NOBS = room;
  }
  const auto obs = [&](int s) { return std::string(e.OBSNAM(s, pt).view()); };
  const auto measured = [&](int s) { return (e.OBSMEA.allocated() && s <= e.OBSMEA.size()) ? e.OBSMEA(s) : 0.0; };
  std::vector<double> W;
  bool have_w = false;
  const int nscale = std::max(0, static_cast<int>(e.NSCALE));
  const auto listed = [&](int j) { return trimmed(e.SCLNPT(j, pt).view()); };
  const int nlisted = at(e.NSCLPT, pt);
  const auto scaling_name = [&](int k) { return trimmed(e.SCANAM(k).view()); };

  for (int s = 1; s <= NOBS; ++s) {
    const std::string name = obs(s);
    const std::string tname = trimmed(name);
    if (starts(name, "SC_")) {
      // Scaling tendencies are computed once per call, at the first SC_ observable, and shared by
      // the later ones. W counts from 0 while the solid names count from 1, hence W[k - 1].
      if (!have_w) {
        W.assign(static_cast<std::size_t>(std::max(nscale, 1)), 0.0);
        SOLSCA(base::ArrayRef<double, 1>(W.data(), nscale));
        have_w = true;
      }
      const double lim = (e.SCLLIM.allocated() && pt <= e.SCLLIM.size()) ? e.SCLLIM(pt) : 0.0;
      if (tname == "SC_MIN") {
        // Both results are sums over the listed solids, so they must start from zero.
        CALC(s) = RES(s) = 0.0;
        for (int j = 1; j <= nlisted; ++j) {
          const std::string sn = listed(j);
          if (sn.empty()) continue;
          bool own = false;
          // A solid with its own SC_ observable at this point is left out, so it is not counted
          // twice.
          for (int o = 1; o <= NOBS && !own; ++o) own = trimmed(obs(o)) == "SC_" + sn;
          if (own) continue;
          for (int k = 1; k <= nscale; ++k)
            if (scaling_name(k) == sn && W[k - 1] >= lim) {
              // Only solids at or above the limit contribute: a tendency of 1.2 against a limit of
              // 1 adds 2 to the residual and 1.2 to the calculated value.
              RES(s) += 10.0 * std::fabs(W[k - 1] - lim);
              CALC(s) += W[k - 1];
            }
        }
      } else {
        double E = 0.0;
        // SC_MAX reports the largest tendency among the point's listed solids; with none matching,
        // E stays 0.
        if (tname == "SC_MAX") {
          for (int k = 1; k <= nscale; ++k)
            for (int j = 1; j <= nlisted; ++j)
              if (!listed(j).empty() && scaling_name(k) == listed(j)) E = std::max(E, W[k - 1]);
        } else {
          const std::string solid = trimmed(std::string_view(name).substr(3));
          for (int k = 1; k <= nscale; ++k)
            if (scaling_name(k) == solid) {
              E = W[k - 1];
              break;
            }
        }
        CALC(s) = E;
        RES(s) = scaling_residual(E, measured(s), name);
      }
    } else if (starts(name, "HDILUT")) {
      const double H = by_name(name16("ENTHAL"));
      const double n = by_name(name16("H2OIN"));
      double S = 0.0;
      for (int k = 1; k <= e.NCIN; ++k) S += vars::value(at(data::CSOL5B.NINPTR, k));
      const double d = S - n;
      const auto& hs = e.ENTSPE;
      const double h1 = (hs.allocated() && hs.size() >= 1) ? hs(1) : 0.0;
      // Enthalpy less the water's share, per amount of the other inflows. With H = -100, 10 of
      // water at -5 and a total inflow of 12, this is (-100 + 50) / 2 = -25. Without other inflow
      // the result is 0.
      CALC(s) = RES(s) = std::fabs(d) > 1e-10 ? (H - n * h1) / d : 0.0;
      return;
    } else if (starts(name, "DHMIX")) {
      const double v = by_name(name16("ENTHAL"));
      CALC(s) = RES(s) = std::fabs(v) > 1e-10 ? v : 0.0;
      return;
    } else if (starts(name, "LLE_")) {
      const std::string sp = name16(std::string_view(name).substr(4));
      // The added blank lets an ion name that fills all 16 characters still match "ION ".
      if ((sp + " ").find("ION ") == std::string::npos)
        CALC(s) = by_name(sp) * std::exp(by_name(name16("A" + sp)));
      else
        REGMACT(sp, 16, CALC(s));
      RES(s) = CALC(s);
      continue;
    } else {
      int code = 0;
      if (starts(name, "V_")) code = 1;
      else if (starts(name, "CP_")) code = 2;
      else if (starts(name, "G_")) code = 3;
      else if (starts(name, "H_")) code = 4;
      else if (starts(name, "S_")) code = 5;
      if (code > 0)
        STDPROP1(code, name, static_cast<int>(name.size()), CALC(s));
      else
        CALC(s) = plain_value(name);
      RES(s) = residual(CALC(s), measured(s));
    }
    // Penalties of the parameters and the weights of the point and its data set.
    for (int i = 1; i <= e.NRGPEN; ++i) {
      const int k = at(e.IRGPEN, i);
      if (k > 0 && k <= e.RGPVAL.size() && i <= e.RGPTGT.size() && i <= e.RGPWGT.size())
        RES(s) += std::fabs(e.RGPVAL(k) - e.RGPTGT(i)) * e.RGPWGT(i);
    }
    // A point or data set without a stored weight counts with weight 1.
    const double pw = (e.PTWGT.allocated() && pt <= e.PTWGT.size()) ? e.PTWGT(pt) : 1.0;
    const auto& sw = e.SETWGT;
    const double dw = (sw.allocated() && e.IRGSET >= 1 && e.IRGSET <= sw.extent(1) && pt <= sw.extent(2))
                          ? sw(e.IRGSET, pt)
                          : 1.0;
    RES(s) *= pw * dw;
  }
}

void REGSV(int IMODE, int IPOINT, int N) {
  auto& t = data::CENGIN.AVSREG;
  auto& mark = data::CENGIN.IAVSAV;
  auto& av = data::CSOL3L.AV;
  if (N < 1) return;
  // Checked before either direction, so a copy never runs past the table or the value vector.
  if (!t.allocated() || IPOINT < 1 || IPOINT > t.extent(2) || N > t.extent(1) || N > av.size())
    FTNSTOP("regsv:  point " + std::to_string(IPOINT) + " with " + std::to_string(N) +
            " values does not fit the saved-value table (" + std::to_string(t.allocated() ? t.extent(1) : 0) +
            " values, " + std::to_string(t.allocated() ? t.extent(2) : 0) + " points)");
  if (IMODE == 2) {
    // A failed solve keeps the point's earlier saved values.
    if (data::CENGIN.NERR > 0) return;
    for (int i = 1; i <= N; ++i) t(i, IPOINT) = av(i);
    return;
  }
  // Saving does not set this mark; a point with mark 0 leaves the value vector as it is.
  if (at(mark, IPOINT) == 0) return;
  for (int i = 1; i <= N; ++i) av(i) = t(i, IPOINT);
}

}  // namespace elec
