// Gradient of G/RT (the chemical potentials mu/RT of the variables), the pressure and
// temperature searches of the state modes, and the step length along the search direction.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "gibbsmin/work.hpp"

namespace elec {

namespace {

// Turns the current amounts into chemical potentials and limits the step taken along them. GRAD
// totals each phase, forms mole fractions, gets log coefficients from an ideal rule or from
// phase_coefficients, and sums u0/RT, ln x and coefficient; on request it repeats this while
// searching for a pressure or temperature. LINSRH shortens the step and may call GRAD at a trial
// point. Everything passes through the shared GMIN records, so a call to GRAD replaces the
// gradient, fractions and coefficients held there.
constexpr double kLnWaterMolality = 4.016531661798922;  // ln 55.508250191225926

// Coefficients of the phases; JVAR >= 1 re-evaluates only the phase of variable JVAR.
void phase_coefficients(int JVAR, const std::vector<double>& y, const std::vector<double>& x2, double taq,
                        double tvap, double torg) {
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  const auto& q = data::GMINAQSP;
  const int ns = s.NGSOLN, nx = s.NGNUMX;
  const int jc = JVAR >= 1 ? gmin::var_class(q.GCODE(JVAR)) : 0;
  // One vector serves the phases with different layouts: first-liquid amounts or vapour fractions
  // sit at the species index, second-liquid fractions start at nx + 6. The vapour total goes to nx
  // + 3 and the second-liquid total to 2 nx + 6.
  std::vector<double> state(static_cast<std::size_t>(2 * nx + 10), 0.0);
  std::vector<double> vals(static_cast<std::size_t>(std::max(2 * nx, s.NGNU) + 10), 0.0);
  const double tc = c.GTK - 273.15;
  int n = 0, ierr = 0;
  if (JVAR < 1 || jc == 1) {
    std::fill(state.begin(), state.end(), 0.0);
    for (int i = 1; i <= ns; ++i)
      if (gmin::var_class(q.GCODE(i)) == 1) state[q.GSPIX(i) - 1] = std::max(c.GX(i), 1e-15);
    EQPROP(2, tc, c.GPATM, state.data(), n, vals.data(), ierr);
    for (int k = 1; k <= std::min(n, s.NGNU); ++k) {
      const int i = q.GVARIX(k);
      if (i <= 0 || gmin::var_class(q.GCODE(i)) != 1) continue;
      // Clamping the logarithm to 200 either way keeps the exponential finite. GACOEF is written
      // only by a full evaluation, so perturbing a variable leaves its base values intact.
      const double v = std::clamp(vals[k - 1], -200.0, 200.0);
      c.GLNGAM(i) = v;
      if (JVAR < 1) c.GACOEF(i) = std::exp(v);
    }
  }
  (void)taq;
  if (s.NGNOLQ < 1 && torg > 0.0 && (JVAR < 1 || jc == 3)) {
    std::fill(state.begin(), state.end(), 0.0);
    for (int i = 1; i <= ns; ++i)
      if (gmin::var_class(q.GCODE(i)) == 3) state[nx + 5 + q.GSPIX(i) - 1] = x2[i];
    state[2 * nx + 6 - 1] = torg;
    EQPROP(18, tc, c.GPATM, state.data(), n, vals.data(), ierr);
    for (int k = 1; k <= std::min(n, s.NGNU); ++k) {
      const int i = q.GVARIX(s.NGNU + k);
      if (i <= 0) continue;
      // With NGAMOD other than 1, ln P is added, as for the vapour below.
      c.GLNGAM(i) = s.NGAMOD == 1 ? vals[k - 1] : std::log(c.GPATM) + vals[k - 1];
      if (JVAR < 1) c.GACOEF(i) = std::exp(std::min(vals[k - 1], 650.0));
    }
  }
  if (tvap > 0.0 && (JVAR < 1 || jc == 2)) {
    std::fill(state.begin(), state.end(), 0.0);
    for (int i = 1; i <= ns; ++i)
      if (gmin::var_class(q.GCODE(i)) == 2) state[q.GSPIX(i) - 1] = y[i];
    state[nx + 3 - 1] = tvap;
    EQPROP(17, tc, c.GPATM, state.data(), n, vals.data(), ierr);
    // The vapour results start at species 2, hence the shift by one. Capping the exponent at 650
    // stays below the double limit near 709.
    for (int k = 1; k <= n && k + 1 <= s.NGNU; ++k) {
      const int i = q.GVARIX(k + 1);
      if (i <= 0) continue;
      c.GLNGAM(i) = std::log(c.GPATM) + vals[k - 1];
      if (JVAR < 1) c.GACOEF(i) = std::exp(std::min(vals[k - 1], 650.0));
    }
  }
}

}  // namespace

void GRAD(int ISRCH, int JVAR) {
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  const auto& q = data::GMINAQSP;
  auto& g = data::GMINGRHS.GGRAD;
  const int ns = s.NGSOLN;
  std::vector<double> y(static_cast<std::size_t>(ns + 1), 0.0), x2(static_cast<std::size_t>(ns + 1), 0.0);
  c.GXFRAC.fill(0.0);
  double taq = 0.0, tvap = 0.0, torg = 0.0;
  for (int i = 1; i <= ns; ++i) {
    const int k = gmin::var_class(q.GCODE(i));
    if (k == 1) taq += c.GX(i);
    else if (k == 2) tvap += c.GX(i);
    else if (k == 3) torg += c.GX(i);
  }
  for (int i = 1; i <= ns; ++i) {
    const int k = gmin::var_class(q.GCODE(i));
    if (k == 1) c.GXFRAC(i) = taq > 0.0 ? c.GX(i) / taq : 0.0;
    else if (k == 2) y[i] = tvap > 0.0 ? c.GX(i) / tvap : 0.0;
    else if (k == 3) x2[i] = torg > 0.0 ? c.GX(i) / torg : 0.0;
    else if (k == 4) c.GPATM = c.GX(i);
  }
  double w = 1.0, f = 0.5, tprev = 0.0, fprev = 0.0, pref = c.GPATM;
  int pass = 0;
  for (;;) {
    if (JVAR < 1) {
      c.GLNGAM.fill(0.0);
      c.GACOEF.fill(1.0);
    } else {
      // A perturbed evaluation starts from the coefficients saved by a call with JVAR = -1, which
      // must come first; only the phase of JVAR is then recomputed.
      c.GLNGAM = c.GLNGSV;
    }
    if (s.NGIDEAL == 1) {
      c.GLNGAM(1) = 0.0;
      for (int i = 2; i <= s.NGVAR; ++i) {
        const int k = gmin::var_class(q.GCODE(i));
        // Adding ln 55.508 turns a mole fraction into an approximate molality: x = 0.018 gives
        // about 1.0.
        if (k == 1) c.GLNGAM(i) = kLnWaterMolality;
        else if (k == 2) c.GLNGAM(i) = std::log(c.GPATM);
        else if (k == 3)
          c.GLNGAM(i) = std::string_view(q.GNAME(i)).find("XH2O") != std::string_view::npos ? 0.0 : kLnWaterMolality;
        else c.GLNGAM(i) = 0.0;
      }
    } else {
      phase_coefficients(JVAR, y, x2, taq, tvap, torg);
    }
    for (int i = 1; i <= ns; ++i) {
      const int k = gmin::var_class(q.GCODE(i));
      if (k <= 3) {
        double& x = k == 1 ? c.GXFRAC(i) : (k == 2 ? y[i] : x2[i]);
        // An empty entry becomes GXMIN / 5 so that its logarithm is finite. x is a reference, so
        // the replacement stays in the fractions for later search passes.
        if (x <= 0.0) x = c.GXMIN / 5.0;
        c.GLNA(i) = std::log(x) + c.GLNGAM(i);
        g(i) = c.GU0(i) + c.GLNA(i);
      } else if (k == 4) {
        g(i) = 0.0;
      } else {
        g(i) = c.GU0(i);
      }
    }
    if (JVAR == -1) c.GLNGSV = c.GLNGAM;
    if (ISRCH < 1) break;
    auto pair = [&](int i, int row) { return static_cast<int>(q.GPAIR(row, i)); };
    if (s.NGSTAT == 1 || s.NGSTAT == 3) {
      ++pass;
      // When paired potentials agree, each exponential equals P, so S returns P if the paired
      // fractions sum to one; that is the fixed point sought.
      double S = 0.0;
      for (int i = 1; i <= ns; ++i) {
        const int k1 = pair(i, 1), k2 = pair(i, 2);
        if (y[i] > 0.0 && k1 > 0 && k2 > 0) S += std::exp(g(k2) - g(k1) + std::log(c.GPATM)) * y[i];
      }
      // The weight on the new estimate starts at 1 and shrinks by 0.8 per pass down to 0.1. With
      // pref = 1, S = 2 and w = 0.8, P becomes 1.8.
      const double P = std::max(std::min(w * S + (1.0 - w) * pref, 250.0), 1e-6);
      c.GPATM = P;
      if (std::fabs(pref - P) / (P + pref) < 1e-5) break;
      INPUT2(c.GTK, c.GPATM, c.GU0.ref());
      pref = P;
      w = std::max(0.800000011920929 * w, 0.10000000149011612);
      if (pass >= 26) break;
    } else if (s.NGSTAT == 2 || s.NGSTAT == 4) {
      ++pass;
      double F = 0.0;
      for (int i = 1; i <= ns; ++i) {
        const int k1 = pair(i, 1), k2 = pair(i, 2);
        if (y[i] > 0.0 && k1 > 0 && k2 > 0) F += (g(k2) - g(k1)) * y[i];
      }
      const double t0 = c.GTK;
      // The first pass only moves 1 K to obtain a slope for the secant steps that follow.
      if (pass == 1) {
        c.GTK += 1.0;
        f = 0.5;
      } else {
        if (std::fabs(F) < 1e-13 || F == fprev) break;
        // Damped secant step: if F drops from 0.4 to 0.3 over 1 K with f = 0.5, dT is -1.5 and the
        // temperature rises by 1.5 K. Steps over 20 K are cut to 20 and f is quartered.
        double dT = (c.GTK - tprev) / (F - fprev) * F * f;
        if (std::fabs(dT) <= 20.0) {
          f = std::min(1.2000000476837158 * f, 1.0);
        } else {
          dT = std::copysign(20.0, dT);
          f = std::max(0.25 * f, 0.001);
        }
        c.GTK -= dT;
        if (c.GTK < 250.0 || c.GTK > 500.0) {
          c.GTK = std::clamp(c.GTK, 250.0, 500.0);
          // Reaching either temperature limit ends the search, but only after u0 is updated for
          // the clamped value.
          pass = 1000;
        }
      }
      tprev = t0;
      fprev = F;
      INPUT2(c.GTK, c.GPATM, c.GU0.ref());
      if (pass > 150) break;
    } else {
      break;
    }
  }
  if (gmin::debug(1)) {
    gmin::lines("(5X,A,9X,A,8X,A,9X,A)", {"u", "molal", "lna", "x"});
    for (int i = 1; i <= s.NGVAR; ++i) gmin::lines("(4(1X,1PE12.3))", {g(i), c.GXFRAC(i), c.GLNA(i), c.GX(i)});
  }
}

void LINSRH(double& ALPHA, double& GLIN) {
  auto& s = data::GMINSIZ;
  auto& c = data::GMINCALC;
  const auto& b = data::GMINFCT.GATBND;
  const auto& d = data::GMINCHLSKY.GSTEP;
  auto& g = data::GMINGRHS.GGRAD;
  const int nv = s.NGVAR;
  double g0 = 0.0;
  for (int i = 1; i <= nv; ++i) {
    if (b(i) >= 1) continue;
    const double n = c.GX(i);
    g0 += g(i) * n;
    // Shortens the step until no free amount turns negative: 0.2 with direction -0.5 allows 0.4.
    if (ALPHA * d(i) + n < 0.0) ALPHA = n == 0.0 ? -1.01e-13 / d(i) : -n / d(i);
  }
  double rmin = 0.01;
  int imin = 0;
  for (int i = 1; i <= nv; ++i) {
    if (b(i) >= 1 || c.GX(i) == 0.0) continue;
    const double r = std::fabs((d(i) * ALPHA + c.GX(i)) / c.GX(i));
    if (r < rmin) rmin = r, imin = i;
  }
  // The variable that would shrink most keeps 1% of its amount; in the same example the step
  // becomes 0.396.
  if (imin > 0) ALPHA = (c.GX(imin) / 100.0 - c.GX(imin)) / d(imin);
  double g2 = 0.0;
  for (int i = 1; i <= nv; ++i) g2 += (c.GX(i) + ALPHA * d(i)) * g(i);
  if (std::fabs(g0) > std::fabs(g2) && std::fabs(g0) - std::fabs(g2) >= 1e-10) {
    if (gmin::debug(0)) gmin::lines("(1X,A,2(E18.8,1X))", {"line search FREE ENERGY MAYBE NONCONVEX", g0, g2});
    double s0 = 0.0;
    for (int i = 1; i <= nv; ++i) s0 += g(i) * d(i);
    // GRAD reads GX, so the trial point is written there and undone afterwards. The gradient and
    // coefficients are not restored and remain those of the trial point.
    std::vector<double> saved(c.GX.begin(), c.GX.end());
    for (int i = 1; i <= nv; ++i) c.GX(i) += ALPHA * d(i);
    GRAD(0, 0);
    double s1 = 0.0;
    for (int i = 1; i <= nv; ++i) s1 += g(i) * d(i);
    std::copy(saved.begin(), saved.end(), c.GX.begin());
    // Places the step where the slope along the direction interpolates to zero: slopes -2 and 2
    // over 0.4 give 0.2. A zero beyond the trial point halves the step instead.
    const double a = s1 != s0 ? -s0 * ALPHA / (s1 - s0) : 0.0;
    if (ALPHA < a) ALPHA /= 2.0;
    else ALPHA = a;
  }
  if (gmin::debug(3))
    gmin::lines("(A,1PE12.3,A,1PE12.3,A,0PF7.4)", {" g0 =", g0, " g2 = ", g2, " alph = ", ALPHA});
  GLIN = g2;
}

}  // namespace elec
