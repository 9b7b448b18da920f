// The second-liquid check: the dispatcher over the four tests (ORGCK) and the test for models
// whose second liquid is the organic liquid of the equation of state (ORGCK2).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "phases/phase_vars.hpp"
#include "phases/phases.hpp"
#include "solver/solver.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

using vars::value;

constexpr int kPasses = 125;
constexpr double kInclude = static_cast<double>(1.00001f);

bool stopped() { return data::CENGIN.NERR == 54; }

// The flash branch: with a vapour present the split of the vapour's species decides.
void flash_branch(int np, double T, double P, int& IFOUND) {
  const auto& s = data::CSETUP;
  std::vector<double> feed;
  std::vector<int> list;
  phases::flash_feed(phases::vapour_var, value(s.NVPTR), feed, list);
  std::vector<double> yf(static_cast<std::size_t>(np), 0.0), xf(yf.size(), 0.0);
  double vap = 0.0, org = 0.0;
  int f1 = 0, f2 = 0, f3 = 0;
  PHASE1(0, np, T - 273.15, P, base::ArrayRef<double, 1>(feed.data(), np), 1.0, base::ArrayRef<double, 1>(yf.data(), np),
         base::ArrayRef<double, 1>(xf.data(), np), vap, org, f1, f2, f3, 1);
  double S = 0.0;
  for (int j = 0; j < np; ++j) S += feed[static_cast<std::size_t>(j)];
  if (phases::is_fixed(s.NVPTR)) {
    org = vap + org - value(s.NVPTR);
    vap = value(s.NVPTR);
  }
  if (!(S > 0.0 && org / S > 1e-8 && xf[0] < 0.25)) {
    IFOUND = 0;
    return;
  }
  IFOUND = 1;
  vars::set(s.NTOPT, org);
  for (int i = 1; i <= np; ++i)
    phases::set_fraction(phases::organic_var(phases::vapour_base(i + 1)), xf[static_cast<std::size_t>(i - 1)]);
  if (phases::is_fixed(s.NTPTR) && phases::is_fixed(s.NPTPTR)) {
    if (vap / S < 1e-8) {
      vap = 0.0;
      SVBND();
    }
    vars::set(s.NVPTR, vap);
    for (int i = 1; i <= np; ++i) phases::set_fraction(phases::y_var(i), yf[static_cast<std::size_t>(i - 1)]);
  }
}

}  // namespace

void ORGCK2(int IAPPLY, int& IFOUND) {
  IFOUND = 0;
  const auto& a = data::CSOL2A;
  const auto& s = data::CSETUP;
  const auto& e = data::CENGIN;
  const int np = a.NP;
  const bool mse = data::CSOL127.MSEFRAME == 1;
  if (value(s.NTOPT) > 0.0 || e.NOOR > 0 || (np < 1 && !mse)) return;
  if (s.NH2PTR <= 0 || value(s.NH2PTR) <= 0.0) return;
  // Without vapour-phase species there is no composition to test.
  if (np < 1) return;
  const bool trace = phases::trace_on(4);
  if (trace) {
    std::vector<std::string> lines;
    phases::add_lines(lines, "(/,1X,A,/)", {" -----------  2nd LIQUID INCLUSION ANALYSIS ---------"});
    phases::add_lines(lines, "(1X,A8,6(2X,A8,1X))", {"NAME", "XORG", "XXM", "GAMM", "FUG2", "XYKVAL", "PATM"});
    phases::write_lines(lines);
  }
  const double T = value(s.NTPTR), P = value(s.NPTPTR);
  if (!(P > 0.0)) return;
  const double lnp = std::log(P);

  const std::size_t n = static_cast<std::size_t>(np);
  std::vector<double> x(n, 0.0), lnphi(n, -std::log(5.0)), phi(n, 0.0), lng(n, 0.0), lnx(n, 0.0), lnk(n, 0.0);
  std::vector<bool> member(n, false);
  std::vector<std::string> base(n);
  lnphi[0] = std::log(30.0);
  for (int i = 1; i <= np; ++i) {
    const std::size_t u = static_cast<std::size_t>(i - 1);
    const std::string_view name = data::CSOL2J.VNAME(i + 1).view();
    member[u] = name.find("VAP ", 1) != std::string_view::npos;
    base[u] = phases::vapour_base(i + 1);
    lng[u] = value(phases::activity_var(base[u]));
    lnx[u] = value(phases::concentration_var(base[u]));
    lnk[u] = phases::vapour_ln_k(base[u]);
  }

  double omega = 1.0, sumo = 0.0, z = 0.0;
  int ierr = 0;
  // A fugacity coefficient without a logarithm in the last pass.
  bool bad_phi = false;
  bool converged = false;
  for (int count = 0; !converged;) {
    sumo = 0.0;
    std::vector<std::string> lines;
    for (std::size_t u = 0; u < n; ++u) {
      x[u] = member[u] ? std::exp(std::min(lng[u] + lnx[u] - lnphi[u] - lnp - lnk[u], 300.0)) : 0.0;
      sumo += x[u];
      if (trace && member[u]) {
        const double xx = std::exp(lnx[u]), g = std::exp(lng[u]);
        phases::add_lines(lines, "(1X,A,9G11.4)",
                          {base::fmt_A(base[u], 8), x[u], xx, g, xx * g, std::exp(lnphi[u]), std::exp(lnk[u]), P});
      }
    }
    if (trace) {
      phases::add_lines(lines, "(1X,A,G13.6)", {"SUMO= ", sumo});
      phases::write_lines(lines);
    }
    const bool cut = x[0] > 0.75 && count <= 29;
    if (cut) {
      double rest = 0.0;
      for (std::size_t u = 1; u < n; ++u) rest += x[u];
      if (rest > 0.0)
        for (std::size_t u = 1; u < n; ++u) x[u] /= rest;
      x[0] = 1e-4;
    }
    if (sumo > 0.0)
      for (std::size_t u = 0; u < n; ++u) x[u] /= sumo;
    double h = 0.0, sd = 0.0;
    SRKF(T, P, x.data(), 1, 2, phi.data(), z, h, sd, ierr);
    double change = 0.0;
    bad_phi = false;
    for (std::size_t u = 0; u < n; ++u) {
      // A coefficient without a logarithm keeps the previous value and marks the root failed.
      double lnew = lnphi[u];
      if (phi[u] > 0.0 && std::isfinite(phi[u])) lnew = std::log(phi[u]);
      else bad_phi = true;
      if (cut) {
        lnphi[u] = lnew;
      } else {
        change = std::max(change, std::abs(lnew - lnphi[u]));
        lnphi[u] += omega * (lnew - lnphi[u]);
      }
    }
    if (!cut && change <= 1e-6) {
      converged = true;
      break;
    }
    if (!cut) omega = count > 100 ? 0.1 : count > 75 ? 0.25 : count > 50 ? 0.5 : count > 25 ? 0.75 : 1.0;
    ++count;
    if (count > 124) return;
  }

  // The flash splits the vapour's own species; with the vapour amount given (a bubble or dew
  // point) all it could form beyond that amount is the vapour itself, so the implied
  // mole-fraction sum decides there as it does without a vapour.
  // The flash of the vapour alone says nothing about the liquid beside it: where it forms no
  // second liquid, the implied mole-fraction sum of the aqueous liquid decides. Taking the
  // flash's answer alone returned a vapour and one liquid whose n-hexane lay above the second
  // liquid's saturation as an equilibrium with IERR 0 (water and n-hexane at 190 C and 24 to 30
  // atm, and at 49 C and 0.62 atm, above the bubble pressures of the two liquids, where the model
  // has two liquids and no vapour). There a liquid root that the equation of state marks as too
  // compressible (status -1, near the n-hexane's critical point) counts as well: the solve's own
  // organic liquid uses the same fugacity coefficients whatever that status.
  // It counts without a vapour too. The vapour check, which runs before this one, finds no
  // vapour root for such an n-hexane-rich phase (too dense for one), and with the liquid root
  // refused as well neither phase could enter: water holding thirty times the n-hexane it
  // dissolves came back as one liquid with status 0 (water with 0.287 mol of n-hexane at
  // 221.85 C and 27 to 48 atm, below its bubble pressure of 52.3 atm), where the model has a
  // vapour beside the liquid. Taken in as the second liquid, the phase leads the solve to that
  // vapour.
  const bool vapour = value(s.NVPTR) > 0.0 && !phases::is_fixed(s.NVPTR);
  if (vapour) {
    flash_branch(np, T, P, IFOUND);
    if (IFOUND == 1) return;
  }
  // The implied mole fractions are those of a second liquid beside the aqueous liquid: without
  // that liquid (a state of vapour alone) its activity and concentration variables hold what an
  // earlier state left in them, and only the flash of the vapour can find a second liquid.
  // Judged from them, water with 1e-8 mol of n-hexane at 100 C just below its bubble pressure
  // found a liquid of n-hexane beside its vapour at every check, and the point came back with
  // all the water as the second liquid and status 0.
  if (s.NLIQPT > 0 && !(value(s.NLIQPT) > 0.0)) {
    IFOUND = 0;
    return;
  }
  const bool root_ok = !bad_phi && (ierr == 0 || ierr == -1);
  IFOUND = (sumo >= kInclude && root_ok && x[0] < 0.75 && z < 9.9) ? 1 : 0;
  if (IFOUND == 1 && IAPPLY > 0) {
    const auto& ispono = data::CSOL5N.ISPONO;
    for (int i = 1; i <= np; ++i) {
      const int iv = phases::organic_var(base[static_cast<std::size_t>(i - 1)]);
      if (iv <= 0) continue;
      phases::set_start_fraction(iv, x[static_cast<std::size_t>(i - 1)], vars::of(ispono, i + 1) < 1 && ispono.allocated());
    }
  }
  if (trace) phases::inclusion_report("SECOND LIQUID", "sumo", sumo, IFOUND == 1);
}

bool estimate_weighed_second_liquid() {
  const auto& e = data::CENGIN;
  return e.IORGSW >= 1 && e.IOINL2 >= 1;
}

void ORGCK(int IAPPLY, int& IFOUND) {
  IFOUND = 0;
  const auto& s = data::CSETUP;
  const auto& e = data::CENGIN;
  const int np = data::CSOL2A.NP;
  const bool mse = data::CSOL127.MSEFRAME == 1;
  if (!(value(s.NTOPT) <= 0.0 || value(s.NLIQPT) <= 0.0) || e.NOOR >= 1 || !(np > 0 || mse)) return;
  if (!mse) {
    ORGCK2(IAPPLY, IFOUND);
    return;
  }
  // Whether the initialisation solver weighed the mixed-solvent second liquid. Its answer on
  // the second liquid (its own run before this solve, or the full initialisation test below)
  // stands only then: a run that holds the liquids as one cannot find a second liquid, so its
  // success says nothing about one. Without this the chain ended after every successful
  // initialisation, and a water and n-hexane feed stayed one liquid (and a vapour) where the
  // model splits it into two liquids. The same holds for a run that dropped the second liquid
  // without a finding on it, or ran with it excluded (IOINL2 0): with two inflows the estimate
  // drops it as soon as it adds a vapour, and its retry runs without it. Taking such a run's
  // success for a finding left 0.01 mol of water in 2 mol of n-hexane at 65 C and 1 atm as one
  // hexane liquid beside a vapour whose water was above the pure liquid's vapour pressure,
  // where the model has two liquids and no vapour.
  if (e.IOINIT >= 1 && estimate_weighed_second_liquid()) return;
  // The mixed-solvent chain: the full initialisation first, the other tests when it fails (or
  // when it could not have found the second liquid).
  if (e.NSOLUB < 1) return;
  int ierr = 0;
  ORGCK6(IAPPLY, IFOUND, ierr);
  if (stopped() || (ierr < 1 && (estimate_weighed_second_liquid() || IFOUND > 0))) return;
  const auto& nfree = data::CSOL3H.NFREE;
  if (s.NVPTR > 0 && vars::of(data::CSOL3H.NFIX, s.NVPTR) > 0 &&
      (vars::of(nfree, s.NTPTR) >= 1 || vars::of(nfree, s.NPTPTR) >= 1) && value(s.NVPTR) > 0.0)
    data::CSETUP.VELIM = 0.0;
  if (IFOUND > 0) return;
  if (data::CSOL2A.NU < 60) {
    ORGCK4(IAPPLY, IFOUND);
    if (stopped() || IFOUND > 0) return;
  }
  // The Gibbs-minimisation test is for models of at most 75 species and calculation types of 2
  // or less.
  if (data::CSOL2A.NU > 75 || data::CTRA2A.IFLASH > 2) return;
  ORGCK3(IAPPLY, IFOUND);
}

}  // namespace elec
