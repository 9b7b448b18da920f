// Vapour inclusion test of a converged liquid (VAPCHK), the water saturation test of a
// pure-water feed (WATSAT) and the liquid-root test of the second liquid (ORGCK1).
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "functions/usval_forms.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "solver/solver.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

using vars::value;

constexpr double kLogZero = -300.0;
constexpr double kLogClip = 300.0;
constexpr int kPasses = 500;

// The inclusion thresholds are single-precision constants.
constexpr double kNear = static_cast<double>(1.00002f);
constexpr double kNearLater = static_cast<double>(1.05f);
constexpr double kNear2 = static_cast<double>(1.00005f);
constexpr double kNear2Later = static_cast<double>(1.1f);

// Work storage of the vapour check, kept between calls so that a check allocates nothing once
// the vectors have grown to the vapour-species count.
struct VapourWork {
  std::vector<double> y, lnyraw, lnphi, lnphiold, lnphinew, phi, lng, lnx, lnk, own_lnphi;
  std::vector<std::string> base;
  std::vector<int> ay;
  std::unique_ptr<bool[]> own;  // own_n entries
  std::size_t own_n = 0;
  void size(int np) {
    const std::size_t n = static_cast<std::size_t>(np);
    for (auto* v : {&y, &lnyraw, &lnphi, &lnphiold, &lnphinew, &phi, &lng, &lnx, &lnk, &own_lnphi}) v->assign(n, 0.0);
    base.resize(n);
    ay.assign(n, 0);
    if (own_n < n) {
      own = std::make_unique<bool[]>(n);
      own_n = n;
    }
  }
};

VapourWork& work() {
  static thread_local VapourWork w;
  return w;
}

// Rule B of the decision: a model with a second liquid that the flash branch does not serve.
bool rule_b(int ierr, double sumy, int ncall) {
  if (sumy > 50.0) return true;
  return ierr == 0 && sumy > (ncall > 1 ? kNear2Later : kNear2);
}

// ln of water's fugacity coefficient by the vapour function with the vapour-model code CODE
// in a vapour of water alone, IW its number among the vapour species. The function reads the
// vapour composition from the model's vapour mole-fraction variables and answers 0 while the
// vapour is held out: both are set for the call and restored after it.
double vapour_function_of_water_alone(int iw, double T, double P, double code) {
  const int np = data::CSOL2A.NP;
  std::vector<std::pair<double, double>> kept(static_cast<std::size_t>(np));
  for (int i = 1; i <= np; ++i) {
    const int iv = phases::y_var(i);
    kept[static_cast<std::size_t>(i - 1)] = {value(iv), value(iv > 0 ? iv + 1 : 0)};
    if (iv > 0) {
      vars::set(iv, i == iw ? 1.0 : 0.0);
      vars::set(iv + 1, i == iw ? 0.0 : kLogZero);
    }
  }
  const double velim = data::CSETUP.VELIM;
  data::CSETUP.VELIM = 0.0;
  double lnphi = 0.0;
  for (int i = 1; i <= iw; ++i) {
    auto& opt = data::CSOL3N.IOPTN;
    if (opt.allocated() && opt.size() >= 90) opt(90) = 0;
    lnphi = USER3(T, P, code, i);
  }
  data::CSETUP.VELIM = velim;
  for (int i = 1; i <= np; ++i) {
    const int iv = phases::y_var(i);
    if (iv <= 0) continue;
    vars::set(iv, kept[static_cast<std::size_t>(i - 1)].first);
    vars::set(iv + 1, kept[static_cast<std::size_t>(i - 1)].second);
  }
  return std::isfinite(lnphi) ? lnphi : 0.0;
}

// The vapour-model code that the model's own definition of variable AY passes to the vapour
// function, where the last definition of AY is that function alone (AY = F3(T, PT, code, i)):
// its third argument, a constant or the current value of a variable (such as "NFUGA", which
// holds the run's vapour model). Empty where the model defines AY otherwise or not at all.
std::optional<double> definition_vapour_code(int ay) {
  const auto& l = data::CSOL3L;
  const auto& x = data::CSOL99;
  if (ay <= 0 || !l.KE.allocated() || !x.EXEQPT.allocated()) return std::nullopt;
  const int neq = std::min<int>({l.N(2), static_cast<int>(l.KE.extent(2)), static_cast<int>(x.EXEQPT.size()) - 1});
  std::optional<double> code;
  for (int e = 1; e <= neq; ++e) {
    if (l.KE(1, e) != 2) continue;
    const int first = x.EXEQPT(e);
    if (first < 1 || first > x.EXTRM1.size() || x.EXTRM1(first) != 2 || std::lround(x.EXTRMC(first)) != ay) continue;
    code.reset();  // a later definition of AY replaces an earlier one
    const int t = first + 1;
    if (x.EXEQPT(e + 1) != t + 1 || t > x.EXTRM1.size() || t > x.EXTRM2.size() || t > x.EXTRM3.size()) continue;
    if (x.EXTRM1(t) != 1 || x.EXTRM2(t) != 1 || usval_forms::function_of(t) != 3) continue;
    const int j = x.EXTRM3(t) + 2;
    if (j < 3 || j > x.EXARGI.size() || j > x.EXARGV.size() || j > data::CSOL100.A2.size() ||
        j > data::CSOLRD.NEXARG)
      continue;
    if (x.EXARGI(j) == 1) code = x.EXARGV(j);
    else if (x.EXARGI(j) == 2) code = value(data::CSOL100.A2(j));
  }
  return code;
}

// The vapour model (1 ideal, 2 the vapour function's second-virial model, 3 the NAKA model, 4
// the cubic equation) and the code to call the vapour function with, for the coefficients of
// the variables AYS (ln of vapour species' fugacity coefficients the model computes): the code
// that the model's own definitions of them all pass to the vapour function, where they pass one
// (codes other than 1, 3 and 4 are the function's second-virial model), else the run's switch
// VAPMOD as the vapour check takes it.
struct VapourModel {
  int model;
  double code;
};
VapourModel vapour_model_of(const std::vector<int>& ays) {
  const double vapmod = data::CENGIN.VAPMOD;
  const VapourModel by_switch{static_cast<int>(std::lround(vapmod)), vapmod};
  std::optional<double> code;
  for (const int ay : ays) {
    const std::optional<double> c = definition_vapour_code(ay);
    if (!c || (code && std::trunc(*c) != std::trunc(*code))) return by_switch;
    code = c;
  }
  if (!code) return by_switch;
  const int model = static_cast<int>(std::trunc(*code));
  return {model == 1 || model == 3 || model == 4 ? model : 2, *code};
}

// The activity of liquid water that pure water vapour at T (K) and P (atm) holds by the model's
// own equations: phi P K (K of water's vapour reaction, phi pure water vapour's fugacity
// coefficient as the model's equations give it for a vapour of water alone). Above 1 the vapour
// condenses, below it the liquid boils. Where the model defines the logarithm of water's
// coefficient by a constant (the ideal vapours of the salt models: 0), phi is that constant, as
// the solve with the vapour in takes it; otherwise the engine's vapour model gives it. 0 where
// the model gives no such activity: no water vapour species or reaction, or no proper vapour
// root of the equation of state (an extrapolated root says nothing of a vapour that cannot
// stand there). IW: water's number among the vapour species, 0 when the vapour holds none.
double pure_water_vapour_activity(int iw, double T, double P) {
  const int np = data::CSOL2A.NP;
  if (iw == 0 || !(P > 0.0)) return 0.0;
  const std::size_t u = static_cast<std::size_t>(iw - 1);
  const auto own = std::make_unique<bool[]>(static_cast<std::size_t>(np));
  std::vector<double> lnphis(static_cast<std::size_t>(np), 0.0);
  phases::model_vapour_coefficients(np, own.get(), lnphis.data());
  if (own[u]) return engine::water_activity_of_vapour(iw, T, P, 1.0, lnphis[u]);
  // The coefficient by the vapour model the vapour check itself takes for the same switch:
  // below 3 the vapour function (1 ideal: 0), 4 the cubic equation, 3 and above 4 the NAKA
  // model. The cubic equation taken under every switch but 1 and 3 judged the water by another
  // vapour than the check's under the switches 2 and 5 and above.
  // Where the model's own definition of the coefficient is the vapour function with a code of
  // its own, that code names the vapour model instead, as in the model's equations (codes other
  // than 1, 3 and 4 are the vapour function's second-virial model). Judged by the switch's model
  // instead, pure water at 100 C on a model whose water coefficient is the second-virial model's
  // (code 2, a boiling pressure of 1.01524 atm) came back all liquid with status 0 at 1.014 atm
  // under the cubic-equation switch, which puts its boiling pressure at 1.0096 atm.
  double lnphi = 0.0;
  const auto [model, code] = vapour_model_of({phases::fugacity_var("H2O")});
  if (model < 3) {
    if (model != 1) lnphi = vapour_function_of_water_alone(iw, T, P, code);
  } else {
    std::vector<double> y(static_cast<std::size_t>(np), 0.0), phi(y.size(), 0.0);
    y[u] = 1.0;
    double z = 0.0, h = 0.0, sd = 0.0;
    int ierr = 0;
    if (model == 4)
      SRKF(T, P, y.data(), 2, 2, phi.data(), z, h, sd, ierr);
    else
      NAKAZ(T, P, base::ArrayRef<const double, 1>(y.data(), np), base::ArrayRef<double, 1>(phi.data(), np), z, h,
            ierr);
    if (ierr != 0 || !(phi[u] > 0.0) || !std::isfinite(phi[u])) return 0.0;
    lnphi = std::log(phi[u]);
  }
  return engine::water_activity_of_vapour(iw, T, P, 1.0, lnphi);
}

// Number of water among the vapour-phase species (1..NP); 0 when the vapour holds no water.
int water_vapour_species() {
  for (int i = 1; i <= data::CSOL2A.NP; ++i)
    if (phases::vapour_base(i + 1) == "H2O") return i;
  return 0;
}

// Whether a vapour on a root of the cubic equation forms from the liquid that the check reads
// (d_i = LNYRAW_i, ln of the fugacity over P that the liquid gives species i), starting from the
// implied vapour Y of the check: a vapour so found replaces Y and its coefficients LNPHINEW, from
// which the vapour starts.
bool real_vapour_forms(double T, double P, double threshold, VapourWork& w) {
  return vapour_below_plane(T, P, w.y, w.lnyraw, threshold, w.y, w.lnphinew);
}

// ln(fugacity / P) that the liquid gives the vapour species of base name B at ln P = LNP:
// ln gamma + ln x - ln P - ln K of its vapour reaction (LNG, LNX and LNK set to those terms),
// kLogZero where the liquid holds none of it. The liquid read is the second liquid where
// SECOND_ALONE (the mixed-solvent frame's second liquid standing without the first), else the
// aqueous one.
double liquid_ln_fugacity(const std::string& B, bool second_alone, double lnp, double& lng, double& lnx,
                          double& lnk) {
  const int io = second_alone ? phases::organic_var(B) : 0;
  const int ia = second_alone ? phases::organic_activity_var(B) : phases::activity_var(B);
  const int il = second_alone ? (io > 0 ? io + 1 : 0) : phases::concentration_var(B);
  lng = value(ia);
  lnx = value(il);
  lnk = phases::vapour_ln_k(B);
  return (il > 0 && lnx >= -190.0) ? lng + lnx - lnp - lnk : kLogZero;
}

}  // namespace

bool vapour_below_liquids(double T, double P, double threshold) {
  const int np = data::CSOL2A.NP;
  if (np < 1 || !(P > 0.0) || !(T > 0.0)) return false;
  const std::size_t n = static_cast<std::size_t>(np);
  const double lnp = std::log(P);
  std::vector<double> d(n), from(n, 0.0), y(n), lnphi(n);
  for (int i = 1; i <= np; ++i) {
    const std::size_t u = static_cast<std::size_t>(i - 1);
    double lng = 0.0, lnx = 0.0, lnk = 0.0;
    d[u] = liquid_ln_fugacity(phases::vapour_base(i + 1), false, lnp, lng, lnx, lnk);
    if (d[u] > kLogZero) from[u] = std::exp(std::min(d[u], kLogClip));
  }
  // The vapours that split the liquids can lie in a narrow band at the end of the vapour's
  // real root (0.0007 wide in n-hexane on the water and n-hexane model at 185 C): 1000 steps.
  return vapour_below_plane(T, P, from, d, threshold, y, lnphi, 1000);
}

namespace {

// The compositions from FROM (normalised) to vapour species K alone, in STEPS steps, each on the
// vapour root of the cubic equation: VISIT(y, phi, z, tm) for each step whose root search meets
// the pressure and whose distance tm = sum y_i (ln y_i + ln phi_i - D_i) can be taken (NaN when
// it cannot), until VISIT returns true (then true).
template <class Visit>
bool scan_towards(double T, double P, const std::vector<double>& from, const std::vector<double>& d, std::size_t k,
                  int steps, Visit&& visit) {
  double S = 0.0;
  for (const double v : from) S += v;
  if (!(S > 0.0) || !(d[k] > kLogZero)) return false;
  std::vector<double> y(from.size()), phi(from.size());
  for (int s = 1; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    for (std::size_t u = 0; u < y.size(); ++u) y[u] = (1.0 - t) * from[u] / S + (u == k ? t : 0.0);
    double z = 0.0, h = 0.0, sd = 0.0;
    int ierr = 0;
    SRKF(T, P, y.data(), 2, 2, phi.data(), z, h, sd, ierr);
    if (ierr != 0) continue;
    double tm = 0.0;
    bool usable = true;
    for (std::size_t u = 0; u < y.size() && usable; ++u) {
      if (!(y[u] > 0.0)) continue;
      usable = phi[u] > 0.0 && std::isfinite(phi[u]) && d[u] > kLogZero;
      if (usable) tm += y[u] * (std::log(y[u]) + std::log(phi[u]) - d[u]);
    }
    if (visit(y, phi, z, usable ? tm : std::nan(""))) return true;
  }
  return false;
}

}  // namespace

bool vapour_below_plane(double T, double P, const std::vector<double>& from, const std::vector<double>& d,
                        double threshold, std::vector<double>& y_out, std::vector<double>& lnphi, int steps) {
  for (std::size_t k = 0; k < from.size(); ++k) {
    const bool found = scan_towards(T, P, from, d, k, steps, [&](const auto& y, const auto& phi, double, double tm) {
      if (!(tm < -std::log(threshold))) return false;
      for (std::size_t u = 0; u < y.size(); ++u) {
        y_out[u] = y[u];
        lnphi[u] = phi[u] > 0.0 && std::isfinite(phi[u]) ? std::log(phi[u]) : 0.0;
      }
      return true;
    });
    if (found) return true;
  }
  return false;
}

bool lighter_fluid_beside(double T, double P, const std::vector<double>& from, const std::vector<double>& d,
                          double z_from) {
  for (std::size_t k = 0; k < from.size(); ++k) {
    // The distance rises from 0 at FROM; a fall after its rise ends in a minimum of its own.
    double last = 0.0, last_z = 0.0;
    bool falling = false;
    const bool found = scan_towards(T, P, from, d, k, 100, [&](const auto&, const auto&, double z, double tm) {
      if (!std::isfinite(tm)) return false;
      const bool minimum = falling && tm > last && last_z > z_from;
      falling = tm < last;
      last = tm;
      last_z = z;
      return minimum;
    });
    if (found) return true;
  }
  return false;
}

namespace {

// Whether the fluid Y on the cubic equation (fugacity coefficients PHI, compressibility factor
// Z) is the denser of two fluids on one root (lighter_fluid_beside).
bool denser_of_two(double T, double P, const std::vector<double>& y, const std::vector<double>& phi, double z) {
  std::vector<double> d(y.size(), kLogZero);
  for (std::size_t u = 0; u < y.size() && u < phi.size(); ++u)
    if (y[u] > 0.0 && phi[u] > 0.0 && std::isfinite(phi[u])) d[u] = std::log(y[u]) + std::log(phi[u]);
  return lighter_fluid_beside(T, P, y, d, z);
}

}  // namespace

void WATSAT(double P, double T, int& ISTAT, int IMODE) {
  ISTAT = 0;
  if (data::CSOL2A.NP < 1) return;
  const auto& s = data::CSETUP;
  for (const int iv : {s.NTPTR, s.NPTPTR}) {
    if (iv <= 0) continue;
    if (IMODE >= 1 ? phases::is_unknown(iv) : vars::of(data::CSOL3H.NFREE, iv) == 1) return;
  }
  const auto& vali = data::CSOL3E.VALI;
  for (int j = 2; j <= data::CSOL2A.NI && j <= vali.size(); ++j)
    if (vali(j) > 0.0) return;
  // Pure water boils where the model's own equations say: below the pressure at which its
  // vapour holds liquid water's activity of 1 by the model's K and vapour coefficient. This
  // departs from the saturation test's own rule, which decides pure water by the vapour-pressure
  // correlation below whatever the model: the correlation is not the model's water, and it
  // reported the wrong phase with status 0 up to 0.9 % away from the model's bubble pressure
  // (function 2). On the water and n-hexane model, whose cubic vapour coefficient the
  // correlation leaves out (0.88 at 250 C), pure water came back all vapour at 1.005 times its
  // bubble pressure at 250 C and liquid at 0.995 times it at 300 C; on the salt models, with
  // their ideal vapour, all vapour at 15.33 atm and 200 C, above the model's 15.286 atm, and
  // liquid at 25 C below the model's 0.031278 atm (3.1692 kPa).
  // A vapour that holds no water (a model whose only vapour species are gases) cannot take pure
  // water up: there is nothing to decide, and the phase analysis judges the feed as any other.
  // Decided by the correlation, pure water below its vapour pressure came back as a liquid
  // beside a vapour of 1e-4 mol holding no species, with status 0.
  const int iw = water_vapour_species();
  if (iw == 0) return;
  // Water's vapour reaction is found by its species where the model names it otherwise than
  // "KH2OVAP" ("KSTEAM"). Decided by the correlation instead, pure water between the
  // correlation's pressure and the model's bubble pressure (0.99993 and 1.00108 atm at 100 C on
  // the ideal salt model) came back liquid with status 0. A model without such a reaction has
  // no water equilibrium of its own to judge by: no decision, the phase analysis judges.
  if (phases::vapour_reaction("H2O") == 0) return;
  if (const double activity = pure_water_vapour_activity(iw, T, P); activity > 0.0) {
    ISTAT = activity < 1.0 ? 2 : 1;
    return;
  }
  // Where the vapour model has no proper vapour root for water alone the correlation decides
  // (mmHg; its pole at 46.13 K: no decision at or below it).
  if (!(T > 46.13)) return;
  const double psat = std::exp(18.3036 - 3816.44 / (T - 46.13)) / 760.0;
  ISTAT = psat > P ? 2 : 1;
}

void ORGCK1(int& IRES) {
  IRES = 0;
  const auto& a = data::CSOL2A;
  const auto& s = data::CSETUP;
  const auto& e = data::CENGIN;
  if (e.NOOR > 0 || a.NP < 1 || e.SELIM > 0.0 || data::CUNTHM.MTWO < 1) return;
  if (s.NTOPT > 0 && vars::of(data::CSOL3H.NFIX, s.NTOPT) > 0) return;
  std::vector<double> x(static_cast<std::size_t>(a.NP), 0.0), phi(x.size(), 0.0);
  for (int i = 1; i <= a.NP; ++i) {
    if (data::CSOL2J.VNAME(i + 1).trimmed().find("VAP") == std::string_view::npos) continue;
    x[static_cast<std::size_t>(i - 1)] = value(phases::organic_var(phases::vapour_base(i + 1)));
  }
  double z = 0.0, h = 0.0, sd = 0.0;
  int ierr = 0;
  SRKF(value(s.NTPTR), value(s.NPTPTR), x.data(), 1, 2, phi.data(), z, h, sd, ierr);
  IRES = ierr >= 1 ? 1 : 0;
}

// The later-call margin of the check (a vapour sum up to 1.05, 1.1 with a second liquid, passes as
// "no vapour" once more than one check has been made in the solve) is there so that the vapour is
// not added and dropped again and again within one point: a check may judge the liquid with
// coefficients that differ from those of the solve with the vapour in (the cubic equation of state
// for a model whose vapour coefficients are not constants), and then the solve drops a vapour that
// the check let in. The margin applies only once the phase analysis has removed the vapour in this
// solve: the solve with the vapour in, which holds the model's own equations, has then brought the
// vapour amount below 0, so the liquid is the model's answer, and a check that still calls for a
// vapour differs from that solve by its own coefficients, within the margin. Before a removal the
// count says nothing about the vapour: a try whose solve with the vapour fails ends without a
// removal, and the next try starts from the liquid again with the checks counting on. With the
// margin in force there, a liquid below its own bubble pressure stood as the answer with status 0
// (7 mol of NaCl per kg of water at 110 C and 1 atm, vapour sum 1.035, where the brine boils off
// and leaves steam over halite; 1 mol of NaCl in the ideal salt model 1 % below its bubble
// pressure). Without a removal every check of a converged liquid uses the first-call threshold: the
// vapour is tried again, and a point whose solve with the vapour never converges ends with an error
// status rather than with a liquid that would boil. The checks within the iterations (a liquid
// heated past its boiling point on its way to a liquid answer) pass their own count.
int converged_vapour_check_count() {
  const auto& e = data::CENGIN;
  return e.IVDROP != 0 ? e.IVCHK : std::min(e.IVCHK, 1);
}

void VAPCHK(int INIT, int& NCALL, int& INCL) {
  INCL = 0;
  const auto& a = data::CSOL2A;
  const auto& s = data::CSETUP;
  auto& e = data::CENGIN;
  const int np = a.NP;
  if (np < 1 || e.NOVA > 0 || s.NVPTR <= 0 || value(s.NVPTR) > 0.0) return;
  // The initialisation solver's finding that no vapour forms (IVINIT) does not hold a converged
  // liquid out of this check, at a temperature and pressure the solve keeps or moves alike: that
  // finding is the estimate's (its first vapour check adds a vapour only for an estimated sum of
  // 50 or more), not the model's at the converged state. Taken as final, it let a liquid holding
  // twice the gas it can dissolve stand as the answer with status 0, while a warm start found
  // the vapour at the same temperature and pressure (water with 0.0717 mol of n-butane at
  // 54.73 C, 30 to 59 atm, below its bubble pressure of 59.79 atm; 4 mol of NaCl per kg of water
  // in the ideal salt model just below its bubble pressure).

  const bool trace = phases::trace_on(4);
  if (trace) {
    std::vector<std::string> lines;
    phases::add_lines(lines, "(A,G13.5)", {" vapor moles=", value(s.NVPTR)});
    phases::add_lines(lines, "(/,1X,A,/)", {" -----------  VAPOR INCLUSION ANALYSIS ---------"});
    phases::add_lines(lines, "(1X,A8,6(2X,A8,1X))", {"NAME", "YI", "XXM", "GAMM", "VFUG", "XYKVAL", "PATM"});
    phases::write_lines(lines);
  }

  const double P = value(s.NPTPTR), T = value(s.NTPTR);
  int iflag = 0;
  WATSAT(P, T, iflag, 1);
  if (iflag == 2) {
    INCL = 1;
    return;
  }
  if (iflag == 1) return;
  // A pressure that is not positive has no logarithm: no vapour can be judged.
  if (!(P > 0.0)) return;
  const double lnp = std::log(P);

  VapourWork& w = work();
  w.size(np);
  for (int i = 1; i <= np; ++i) {
    const std::size_t u = static_cast<std::size_t>(i - 1);
    w.base[u] = phases::vapour_base(i + 1);
    w.ay[u] = phases::fugacity_var(w.base[u]);
  }
  // The fugacity coefficients of the vapour as the model's own equations give them. A model
  // that defines the logarithm of a species' coefficient ("AY" + B) by constants alone (an
  // ideal vapour: 0) solves its vapour with that coefficient, whatever the engine's vapour
  // model: the check takes the same constant for that species rather than the coefficient of
  // the vapour model that the switch VAPMOD names (the cubic equation of state by default), as
  // the check's own rule would. With the cubic equation's coefficients the
  // check calls for a vapour between the two bubble pressures that the model's equations do not
  // hold: the solve with the vapour in brings it back at a negative amount, the liquid without
  // it is checked again and the point fails (water + n-butane at 95 C and 5 atm, above the
  // ideal vapour's bubble pressure of 4.994 atm). Coefficients the model gives otherwise (the
  // vapour function, an expression) depend on a vapour the solve holds out, and come from the
  // engine's vapour model as before.
  const bool all_own = phases::model_vapour_coefficients(np, w.own.get(), w.own_lnphi.data());
  // The coefficients the model computes are taken by the vapour model its own definitions name
  // where they all name one (the vapour function with a code of its own), as the model's
  // equations take them, else by the run's switch. Judged by the switch's model instead, a
  // trace of salt in water at 100 C on a model whose water coefficient is the second-virial
  // model's (a boiling pressure of 1.01524 atm) came back all liquid with status 0 at 1.014 atm
  // under the cubic-equation switch, which lets the liquid stand down to 1.0096 atm.
  std::vector<int> computed;
  for (int i = 0; i < np; ++i)
    if (!w.own[static_cast<std::size_t>(i)]) computed.push_back(w.ay[static_cast<std::size_t>(i)]);
  const auto [model, code] = vapour_model_of(computed);
  double sumy = 0.0;
  int ierr = 0;
  bool missed = false;  // the last pass's vapour root search missed the pressure
  bool converged = false;
  double last_change = 0.0;

  // In the mixed-solvent frame the two liquids share one activity model and standard state, so
  // a second liquid standing without the first holds each species at the activity the vapour
  // check needs. Read from the absent first liquid instead (its concentrations at the floor),
  // the check found no vapour over the n-hexane liquid of 0.5 mol of water and 1 mol of
  // n-hexane at 100 C just below the three-phase pressure, and that single liquid, a third of
  // it water, came back with status 0 where the vapour forms.
  const bool second_alone =
      data::CSOL127.MSEFRAME != 0 && s.NTOPT > 0 && value(s.NTOPT) > 0.0 && s.NLIQPT > 0 && !(value(s.NLIQPT) > 0.0);
  for (int k = 0; k < kPasses && !converged; ++k) {
    const double weight = std::exp(-k * std::log(10.0) / 100.0);
    sumy = 0.0;
    std::vector<std::string> lines;
    for (int i = 0; i < np; ++i) {
      const std::size_t u = static_cast<std::size_t>(i);
      if (k == 0) {
        w.lnyraw[u] = liquid_ln_fugacity(w.base[u], second_alone, lnp, w.lng[u], w.lnx[u], w.lnk[u]);
      }
      const double lny = std::min(w.lnyraw[u] - w.lnphi[u], kLogClip);
      w.y[u] = lny > kLogZero ? std::exp(lny) : 0.0;
      sumy += w.y[u];
      if (trace) {
        const std::string name = base::fmt_A(w.base[u], 8);
        if (k == 0)
          phases::add_lines(lines, "(1X,A,6G11.4)", {name, w.y[u], std::exp(w.lnx[u]), std::exp(w.lng[u]),
                                                     std::exp(w.lnphi[u]), std::exp(w.lnk[u]), P});
        else
          phases::add_lines(lines, "(1X,A,G11.4,22X,G11.4,11X,G11.4)", {name, w.y[u], std::exp(w.lnphi[u]), P});
      }
    }
    if (trace) {
      phases::add_lines(lines, "(1X,A,G13.6)", {"SUMY= ", sumy});
      phases::write_lines(lines);
    }
    w.lnphiold = w.lnphi;
    std::fill(w.lnphi.begin(), w.lnphi.end(), 0.0);

    if (all_own) {
      ierr = 0;  // no vapour model runs: every coefficient is the model's own (below)
    } else if (model < 3) {
      ierr = 0;
      double S = 0.0;
      for (int i = 0; i < np; ++i) S += w.y[static_cast<std::size_t>(i)];
      for (int i = 1; i <= np; ++i) {
        const double yi = w.y[static_cast<std::size_t>(i - 1)];
        const int iv = phases::y_var(i);
        if (yi > 1e-30) {
          const double l = std::log(yi / S);
          vars::set(iv, yi / S);
          vars::set(iv + 1, l < -50.0 ? kLogZero : l);
        } else if (iv > 0) {
          vars::set(iv, 0.0);
          vars::set(iv + 1, kLogZero);
        }
      }
      if (S > 0.0) {
        const double velim = s.VELIM;
        data::CSETUP.VELIM = 0.0;
        for (int i = 1; i <= np; ++i) {
          auto& opt = data::CSOL3N.IOPTN;
          if (opt.allocated() && opt.size() >= 90) opt(90) = 0;
          const double r = USER3(T, P, code, i);
          const std::size_t u = static_cast<std::size_t>(i - 1);
          w.lnphinew[u] = r;
          w.lnphi[u] = (1.0 - weight) * w.lnphiold[u] + weight * r;
        }
        data::CSETUP.VELIM = velim;
      }
    } else {
      double z = 0.0, h = 0.0, sd = 0.0;
      if (model == 4) {
        SRKF(T, P, w.y.data(), 2, 2, w.phi.data(), z, h, sd, ierr);
      } else {
        NAKAZ(T, P, base::ArrayRef<const double, 1>(w.y.data(), np), base::ArrayRef<double, 1>(w.phi.data(), np), z,
              h, ierr);
      }
      VAPOR_FUGACITY(w.y.data());
      missed = ierr < 0;
      if (z > 0.5) ierr = 0;
      for (int i = 0; i < np; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        const double phi = w.phi[u];
        // A failed root can leave a coefficient that has no logarithm: the status reports the
        // failure and the coefficient keeps its previous value.
        if (!(phi > 0.0) || !std::isfinite(phi)) {
          if (ierr == 0) ierr = -1;
          w.lnphinew[u] = w.lnphiold[u];
        } else {
          w.lnphinew[u] = std::log(phi);
        }
        w.lnphi[u] = (1.0 - weight) * w.lnphiold[u] + weight * w.lnphinew[u];
      }
    }
    for (int i = 0; i < np; ++i) {
      const std::size_t u = static_cast<std::size_t>(i);
      if (!w.own[u]) continue;
      w.lnphinew[u] = w.own_lnphi[u];
      w.lnphi[u] = (1.0 - weight) * w.lnphiold[u] + weight * w.lnphinew[u];
    }
    last_change = 0.0;
    for (int i = 0; i < np; ++i) {
      const std::size_t u = static_cast<std::size_t>(i);
      last_change = std::max(last_change, std::abs(w.lnphiold[u] - w.lnphinew[u]));
    }
    converged = last_change <= 1e-5;
  }
  if (!converged && last_change > 0.01) return;

  // Decision.
  const int mtwo = data::CUNTHM.MTWO;
  const double toto = value(s.NTOPT);
  bool report = true;
  if (mtwo < 1) {
    INCL = (ierr == 0 && sumy > (NCALL > 1 ? kNearLater : kNear)) ? 1 : 0;
  } else if (model == 4 && missed && data::CSOL127.MSEFRAME != 0) {
    // In the mixed-solvent frame the implied vapour's root search missed the pressure: the
    // cubic equation has no vapour root of that composition, and its coefficients, which the
    // model's own vapour equations would take, belong to no vapour. The liquid is judged
    // against the vapours that have a root instead (real_vapour_forms), which start the vapour
    // where one is found. Judged by the missed root (as a real one, or declining as the check's
    // own rule does), the check let the two liquids of water and 0.5 mol of n-hexane stand at
    // 220 C and 41.959 atm with status 0, beside a vapour of 1.136 mol on a real root that
    // makes them unstable; with the missed root taken as real, the vapour it let in came back
    // on that missed root.
    INCL = (sumy > 50.0 || real_vapour_forms(T, P, NCALL > 1 ? kNear2Later : kNear2, w)) ? 1 : 0;
  } else if (data::CSOL127.MSEFRAME != 0 || toto <= 0.0) {
    INCL = rule_b(ierr, sumy, NCALL) ? 1 : 0;
  } else {
    // The second liquid is present: flash it and install the vapour the flash finds.
    std::vector<double> feed;
    std::vector<int> list;
    phases::flash_feed(phases::organic_var, toto, feed, list);
    std::vector<double> yf(static_cast<std::size_t>(np), 0.0), xf(yf.size(), 0.0);
    double vap = 0.0, org = 0.0;
    int f1 = 0, f2 = 0, f3 = 0;
    PHASE1(0, np, T - 273.15, P, base::ArrayRef<double, 1>(feed.data(), np), 1.0,
           base::ArrayRef<double, 1>(yf.data(), np), base::ArrayRef<double, 1>(xf.data(), np), vap, org, f1, f2, f3, 1);
    double S = 0.0;
    for (int j = 0; j < np; ++j) S += feed[static_cast<std::size_t>(j)];
    if (S > 0.0 && vap / S > 1e-8) {
      double zf = 0.0;
      if (model == 4) {
        double h = 0.0, sd = 0.0;
        SRKF(T, P, yf.data(), 2, 2, w.phi.data(), zf, h, sd, ierr);
      }
      if (ierr >= 0) {
        INCL = 1;
        vars::set(s.NVPTR, vap);
        for (int i = 1; i <= np; ++i) phases::set_fraction(phases::y_var(i), yf[static_cast<std::size_t>(i - 1)]);
        if (org / S < 1e-8) {
          org = 0.0;
          SSBND();
          // The whole second liquid flashes to vapour and the flash gives it no composition:
          // the fluid is one phase, now under the vapour's name, and the second liquid goes out
          // of the solve (the second-liquid check of the finished point tests it again). Kept in
          // at no amount with no composition, its fractions' sum row and its amount's column
          // were empty, every try's first Newton matrix singular: water with 0.1 mol of
          // n-hexane at 226 C failed from 64 to 66 atm, between pressures that hold the same
          // fluid as vapour and as second liquid. A fluid that is the denser of two on its root
          // is no vapour: there the second liquid stays in, and the try's failure leads to the
          // lighter fluid (water with 0.4978 mol of n-hexane at 212.80 C just below its
          // three-phase pressure of 44.759 atm, where the vapour holds 0.738 mol).
          if (!(std::accumulate(xf.begin(), xf.end(), 0.0) > 0.0) && !(model == 4 && denser_of_two(T, P, yf, w.phi, zf))) {
            data::CENGIN.SELIM = 1.0;
            data::CENGIN.LQ2STA = -1.0;
          }
        }
        vars::set(s.NTOPT, org);
        for (int j = 1; j <= np; ++j) phases::set_fraction(list[static_cast<std::size_t>(j - 1)], xf[static_cast<std::size_t>(j - 1)]);
        return;
      }
      INCL = rule_b(ierr, sumy, NCALL) ? 1 : 0;
    } else {
      if (!(sumy > 1.1 && ierr == 0)) return;
      INCL = 1;
      report = false;
    }
  }

  if (report && trace) phases::inclusion_report("VAPOR", "sumy", sumy, INCL == 1);
  if (INCL != 1 || INIT <= 0) return;

  // Starting values of the vapour variables.
  double S = 0.0;
  for (int i = 0; i < np; ++i) S += w.y[static_cast<std::size_t>(i)];
  const auto& ispon = data::CSOL5H.ISPON;
  for (int i = 1; i <= np; ++i) {
    const std::size_t u = static_cast<std::size_t>(i - 1);
    const double z = S > 0.0 ? w.y[u] / S : 0.0;
    const bool off = i + 1 <= ispon.size() && ispon(i + 1) < 1;
    phases::set_start_fraction(phases::y_var(i), z, off);
    if (w.ay[u] > 0) vars::set(w.ay[u], w.lnphinew[u]);
  }
}

}  // namespace elec
