// Populations of the steady-state biological reactor as a continuously stirred tank of
// residence time TAU: the heterotrophs over all their substrates (BIORM2), the one-step
// nitrifiers without and with autotrophs in the inflow (BIORC7, BIORC5), the autotroph washout
// (BIORC4).
//
// BIORM2 nests three fixed-point iterations: the active biomass XHV (outer, secant; on failure
// a scan from 1 upward and a final secant), the acetic acid made by fermentation RACET (middle)
// and the substrate shares of the inflow COD BETAM (inner); inside, each substrate balance is a
// quadratic (Monod) or a cubic (Haldane). Denominators the formulas leave open are guarded: a
// rate over a zero denominator is 0, a secant over a zero step falls back to the mean.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/format.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "kinetics/bio_shared.hpp"
#include "kinetics/kinetics.hpp"
#include "kinetics/table_access.hpp"
#include "numerics/kernels.hpp"
#include "phases/phase_vars.hpp"
#include "services/streams.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

double ratio(double a, double b) { return b != 0.0 ? a / b : 0.0; }

using kinetics::at;

// The trace of the population solution: written at trace level 4 or more (the steady-state
// reactor sets that level under its debug switch).
bool tracing() { return phases::trace_on(4); }
// The level is tested before the lines are built, but callers still evaluate their arguments, so
// an argument must be valid to compute with tracing off too.
void trace(std::string_view fmt, std::initializer_list<base::Arg> args) {
  if (!tracing()) return;
  std::vector<std::string> lines;
  phases::add_lines(lines, fmt, args);
  phases::write_lines(lines);
}
// N must not exceed the length of V, because the copy is not checked against it; a negative N
// writes an empty list.
void trace_values(std::string_view head, base::ArrayRef<double, 1> v, int n) {
  if (!tracing()) return;
  kinetics::trace_list(head, std::vector<double>(v.begin(), v.begin() + std::max(0, n)), 5, "(1PE12.5)");
}
void trace_label(std::string_view label) {
  if (tracing()) QOCPUTX(label, data::CSERVS.IOUEUN);
}

// The first positive of the N reported roots, in order; false when there is none.
bool first_positive(int n, std::initializer_list<double> roots, double& x) {
  // Roots past N are leftovers of the solver and must not be read as solutions. The result is the
  // first positive root in the reported order, not the smallest, and X stays untouched on false,
  // so the caller needs its own fallback.
  int i = 0;
  for (double r : roots) {
    if (i++ >= n) break;
    if (r > 0.0) {
      x = r;
      return true;
    }
  }
  return false;
}

// Real roots of A x^2 + B x + C with A = 0 allowed (then the linear root, when there is one).
void quadratic(double A, double B, double C, int& n, double& x1, double& x2) {
  // With A = 0 the equation B x + C = 0 is solved directly: B = 2 and C = -6 give x = 3. With B =
  // 0 as well no root is reported, and the caller takes its fallback value.
  if (A != 0.0) {
    QUADRA(A, B, C, n, x1, x2);
    return;
  }
  x2 = 0.0;
  n = B != 0.0 ? 1 : 0;
  x1 = B != 0.0 ? -C / B : 0.0;
}

// The terms of the one-step nitrifiers of autotrophic reaction J (first entries of the
// per-autotroph arrays): growth mu and decay b under the oxygen switch, the half-saturation K
// under inhibition, the washout rate o and the biomass factor L.
struct Nitrifiers {
  double mu, b, K, o, L;
  Nitrifiers(int J, base::ArrayRef<double, 1> RNUA, base::ArrayRef<double, 1> RKNH, base::ArrayRef<double, 1> AAM,
             base::ArrayRef<double, 1> BA, base::ArrayRef<double, 1> YA, base::ArrayRef<double, 1> EPS22, double AMN,
             base::ArrayRef<double, 1> AMWSPE, base::ArrayRef<int, 1> IXAVM, base::ArrayRef<double, 2> FINHI,
             double TAU) {
    // Only FINHI is indexed by J; the other arrays are read at entry 1, so the caller must pass
    // them starting at the reaction. A reaction beyond the inhibition table gets factors of 1,
    // meaning no inhibition.
    const bool fin = J >= 1 && J <= FINHI.extent(2);
    mu = RNUA(1) * (fin ? FINHI(1, J) : 1.0) * AAM(1);
    b = BA(1) * AAM(1);
    K = RKNH(1) * (fin ? FINHI(2, J) : 1.0);
    // Biomass leaves by outflow (1/TAU) and by decay, so TAU = 10 and b = 0.05 give o = 0.15.
    // Steady growth has to match this sum.
    o = ratio(1.0, TAU) + b;
    const int ix = IXAVM(1);
    const double mx = ix >= 1 && ix <= AMWSPE.size() ? AMWSPE(ix) : 0.0;
    // L is the divisor that turns used nitrogen into biomass in BIORC7 and BIORC5. An index
    // outside AMWSPE leaves mx at 0, which drops the second term instead of dividing by zero.
    L = ratio(1.0 + TAU * b, YA(1)) - ratio(TAU * b * EPS22(1) * AMN, mx);
  }
};

}  // namespace

// Solves biomass and substrate balances that depend on each other: for an assumed XHV the
// substrate concentrations follow, these give growth and decay, and the biomass balance then
// returns a value to compare with XHV. A nonzero ISTRT1 keeps the caller's SUBSTR as the start and
// a nonzero ISTRT2 keeps its XHV. THMIN and SUBMIN are derived only after the biomass loop has
// ended.
void BIORM2(int ISTRT1, int ISTRT2, int NSUB, int IACET, base::ArrayRef<double, 1> RNUH, base::ArrayRef<double, 1> RKS,
            base::ArrayRef<double, 1> RKINH, base::ArrayRef<double, 1> AHM, base::ArrayRef<double, 1> BETA,
            base::ArrayRef<double, 1> AHMD, base::ArrayRef<double, 1> BH, base::ArrayRef<double, 1> SUBSIN,
            base::ArrayRef<double, 1> SUBCOD, base::ArrayRef<int, 1> ISUBSP, base::ArrayRef<double, 1> CODSUB,
            double TAU, double DRATIO, base::ArrayRef<double, 2> FINHI, double XHVIN, base::ArrayRef<double, 1> CH,
            double SUMAC, int IXHVIN, base::ArrayRef<int, 1> ISUBIN, base::ArrayRef<double, 1> A3M,
            base::ArrayRef<double, 1> EPS1, base::ArrayRef<double, 1> EPS3, base::ArrayRef<double, 1> EPS8,
            base::ArrayRef<double, 1> EPS23, base::ArrayRef<double, 1> RHG, base::ArrayRef<double, 1> RHD,
            base::ArrayRef<double, 1> SUBSTR, double& XHV, double& THMIN, base::ArrayRef<double, 1> SUBMIN) {
  const int n = std::max(0, NSUB);
  const auto& amwspe = data::CSOL2F.AMWSPE;
  const auto& amwin = data::CSOL2F.AMWIN;
  // A substrate without inflow is skipped and keeps rates of 0. Acetic acid is the exception,
  // since fermentation can form it inside the reactor.
  auto treated = [&](int k) { return SUBSIN(k) > 0.0 || k == IACET; };
  auto f1 = [&](int k) { return k <= FINHI.extent(2) ? FINHI(1, k) : 1.0; };
  auto K = [&](int k) { return RKS(k) * (k <= FINHI.extent(2) ? FINHI(2, k) : 1.0); };
  // Denominator of the growth rate S / Q. RKINH of 0 or less means plain Monod kinetics; otherwise
  // the S^2 / RKINH term slows growth at high concentration.
  auto Q = [&](int k, double S) { return K(k) + S + (RKINH(k) > 0.0 ? S * S / RKINH(k) : 0.0); };
  // The COD is taken from the inflow SUBSIN, not from SUBSTR, so the shares do not move with the
  // concentrations being solved.
  auto cod = [&](int k) { return ratio(SUBSIN(k) * CODSUB(k), at(amwspe, ISUBSP(k))); };

  // 1. Entry.
  std::vector<double> rhgfac(n + 1), rhdfac(n + 1), sub1(n + 1), sub2(n + 1), sub3(n + 1), sub4(n + 1), sub5(n + 1),
      prevb(n + 1), prevd(n + 1);
  double codsum = 0.0;
  for (int k = 1; k <= n; ++k) {
    RHG(k) = RHD(k) = SUBMIN(k) = 0.0;
    // The guess stays at or below half the inflow, so a substrate is never assumed to exceed what
    // enters: RKS = 20 with an inflow of 30 starts at 15.
    if (ISTRT1 == 0) SUBSTR(k) = std::min(RKS(k), 0.5 * SUBSIN(k));
    SUBCOD(k) = cod(k);
    codsum += SUBCOD(k);
  }
  for (int k = 1; k <= n; ++k) BETA(k) = codsum > 0.0 ? SUBCOD(k) / codsum : 0.0;

  // 2. Start value of the biomass.
  if (ISTRT2 == 0) {
    if (XHVIN <= 0.0) {
      double x = 0.0;
      for (int k = 1; k <= n; ++k) {
        if (!treated(k)) continue;
        const double S = SUBSTR(k);
        // Without biomass in the inflow, the start value is each substrate balance solved for XHV,
        // averaged with the shares as weights. The factor a0 is 0 for a substrate with no share,
        // growth or concentration, which then adds nothing.
        const double a0 = RNUH(k) * f1(k) * AHM(k) * BETA(k) * TAU * DRATIO * S;
        if (a0 != 0.0) x += BETA(k) * CH(k) * (SUBSIN(k) - DRATIO * S) * Q(k, S) / a0;
      }
      XHV = x;
    } else {
      double sum = 0.0;
      for (int k = 1; k <= n; ++k)
        if (treated(k)) {
          const double S = SUBSTR(k);
          sum += (ratio(RNUH(k) * f1(k) * S * AHM(k), Q(k, S)) - BH(k) * AHMD(k)) * BETA(k);
        }
      // Solves X = XHVIN/DRATIO + TAU sum X for X, where sum is the net growth rate at the guessed
      // concentrations. With XHVIN/DRATIO = 100, TAU = 2 and sum = 0.3 this is 100 / 0.4 = 250.
      // When TAU sum exceeds 1 the result is negative and the next test replaces it.
      XHV = ratio(ratio(XHVIN, DRATIO), 1.0 - TAU * sum);
    }
    if (!(XHV > 0.0)) XHV = XHVIN;
  }
  const double x0 = XHV;
  // M sets the step (M/100) and the upper end (2 M) of the scan. The floor of 4000 keeps the scan
  // wide when the start value is small: steps of 40 up to 8000.
  const double M = std::max(4000.0, x0);
  trace_label("BIORM2, ENTERING                ");
  trace("(A,1PE12.5)", {"   - BIORM2:  INITIAL GUESSES: XHV=", x0});
  trace_values("       SUBSTRM:", SUBSTR, n);
  trace("(A,1PE12.5)", {"       CODSUM: ", codsum});
  trace_values("       BETAM:  ", BETA, n);
  trace_label("BIORM2, BEGIN CONCENTRATION LOOP");

  // 3. Biomass loop.
  enum class Mode { secant, scan, final } mode = Mode::secant;
  double racet = 0.0, raccal = 0.0;
  double prevx = 0.0, prevdif = 0.0;
  int p = 0;
  int scan_passes = 0;
  double lastdif = 0.0;  // the biomass DIF of the previous pass, for the trace
  for (;;) {
    ++p;
    trace("(A,I4,A,1PE12.5)", {" **** XHV ITERATION", p, "   XHV=", XHV});
    double rhgsum = 0.0, rhdsum = 0.0;
    double prevrac = 0.0, prevdifr = 0.0;
    for (int i = 1;; ++i) {
      trace("(A,I4)", {"  *** RACET ITERATION", i});
      // Share loop.
      for (int j = 1;; ++j) {
        trace("(A,I4)", {"   ** BETAM ITERATION", j});
        for (int k = 1; k <= n; ++k) {
          if (!treated(k)) continue;
          // Growth and decay are weighted by the share BETA, so the one biomass XHV is divided
          // over the substrates instead of acting in full on each.
          rhgfac[k] = RNUH(k) * f1(k) * AHM(k) * BETA(k);
          rhdfac[k] = BH(k) * AHMD(k) * BETA(k);
          sub1[k] = SUBSIN(k) - DRATIO * K(k);
          // These factors come from (SUBSIN - DRATIO S + R) Q(S) = sub2 XHV S, inflow plus
          // production less outflow equal to uptake, multiplied out in powers of S. They hold the
          // parts that depend on neither XHV nor R.
          sub2[k] = ratio(rhgfac[k] * TAU * DRATIO, CH(k));
          sub3[k] = K(k) * SUBSIN(k);
          sub4[k] = RKINH(k) > 0.0 ? -DRATIO / RKINH(k) : 0.0;
          sub5[k] = RKINH(k) > 0.0 ? SUBSIN(k) / RKINH(k) - DRATIO : 0.0;
        }
        trace("(A,A)", {"  I   BETAM     RHGFAC    RHDFAC    SUB1      SUB2", "      SUB3     SUB4      SUB5"});
        for (int k = 1; k <= n; ++k)
          trace("(I3,1P,5E10.3,3E9.2)",
                {k, BETA(k), rhgfac[k], rhdfac[k], sub1[k], sub2[k], sub3[k], sub4[k], sub5[k]});
        for (int k = 1; k <= n; ++k) {
          if (!treated(k)) continue;
          // Acetic acid produced over the residence time, scaled by DRATIO to the basis of the
          // inflow, so that it can be added to SUBSIN in the balance.
          const double R = k == IACET ? racet * TAU * DRATIO : 0.0;
          int nroot = 0;
          double x1 = 0.0, x2 = 0.0, x3 = 0.0, s = 0.0;
          bool found;
          if (RKINH(k) <= 0.0) {
            // With positive DRATIO, K and SUBSIN the product of the two roots is negative, so
            // exactly one is positive and the order in which they are reported does not matter.
            quadratic(-DRATIO, sub1[k] - sub2[k] * XHV + R, sub3[k] + R * K(k), nroot, x1, x2);
            found = first_positive(nroot, {x1, x2}, s);
          } else {
            const double A = sub4[k], B = sub5[k] + R / RKINH(k), C = sub1[k] - sub2[k] * XHV + R, D = sub3[k] + R * K(k);
            QOECBC(A, B, C, D, nroot, x1, x2, x3);
            found = first_positive(nroot, {x1, x2, x3}, s);
            trace("(A,I4,A)", {"      SUBSTRATE", k, "  --  CUBIC SOLUTION"});
            trace("(A,1PE12.5,A,E12.5,A,E12.5,A,E12.5)", {"       A=", A, "  B=", B, "  C=", C, "  D=", D});
            trace("(A,I4,A,1PE12.5,A,E12.5,A,E12.5)",
                  {"       NROOT=", nroot, " ROOT1=", x1, " ROOT2=", x2, " ROOT3=", x3});
          }
          // Without a positive root the substrate counts as unconverted and takes its inflow
          // value. The cap that follows leaves out acetic acid, which may exceed its own inflow
          // because other substrates ferment to it.
          if (!found) s = SUBSIN(k) + (k == IACET ? SUMAC : 0.0);
          if (k != IACET) s = std::min(s, SUBSIN(k));
          SUBSTR(k) = s;
          if (RKINH(k) > 0.0)
            trace("(A,I3,A,1PE12.5)", {"       SUBST", k, " - CUBIC SOLN - SUBSTRM = ", s});
          else
            trace("(A,I3,A,1PE12.5)", {"       SUBSTRATE", k, " - QUADR SOLN - SUBSTRM = ", s});
        }
        codsum = 0.0;
        for (int k = 1; k <= n; ++k) {
          SUBCOD(k) = cod(k);
          codsum += SUBCOD(k);
        }
        int ibetax = 0;
        double bsum = 0.0;
        trace("(A,1PE12.5)", {"       CODSUM =", codsum});
        trace("(A)", {"       I     BETAM         BETAX       IBETAX"});
        for (int k = 1; k <= n; ++k) {
          const double betax = codsum > 0.0 ? SUBCOD(k) / codsum : 0.0;
          const double d = BETA(k) - betax;
          // The test is relative for a positive share and absolute otherwise, which avoids
          // dividing by a zero share.
          if (BETA(k) > 0.0 ? std::abs(d) / BETA(k) > 1e-8 : std::abs(d) > 1e-8) ibetax = 1;
          trace("(I8,1P,2E14.5,I7)", {k, BETA(k), betax, ibetax});
          const double b = BETA(k);
          double next = (b + betax) / 2.0;
          if (j > 1 && b != prevb[k] && d != prevd[k]) {
            const double slope = (d - prevd[k]) / (b - prevb[k]);
            // Zero of the line through the last two pairs of share and difference: (0.2, -0.1) and
            // (0.4, 0.1) have slope 1 and give 0.3. The first pass has no earlier pair and takes
            // the mean.
            if (slope != 0.0) next = -(d - b * slope) / slope;
          }
          prevb[k] = b;
          prevd[k] = d;
          BETA(k) = next;
          bsum += next;
        }
        // Shares are updated one by one, so their sum can drift from 1; dividing by it restores
        // the sum that the weighting of the biomass relies on.
        if (bsum != 0.0)
          for (int k = 1; k <= n; ++k) BETA(k) /= bsum;
        if (ibetax == 0)
          trace("(A)", {"   ** BETAM Converged **"});
        else
          trace("(A,I4)", {"   ** BETAM NOT Converged, IBETAX =", ibetax});
        if (ibetax == 0 || j >= 101) break;
      }
      // Rates.
      rhgsum = rhdsum = 0.0;
      for (int k = 1; k <= n; ++k) {
        if (!treated(k)) continue;
        const double S = SUBSTR(k);
        // rhgfac and rhdfac still hold the shares with which SUBSTR was just solved, not the
        // updated BETA, so these rates belong to the same balance as the concentrations.
        RHG(k) = ratio(rhgfac[k] * XHV * S, Q(k, S));
        RHD(k) = rhdfac[k] * XHV;
        rhgsum += RHG(k);
        rhdsum += RHD(k);
      }
      raccal = 0.0;
      if (IACET >= 1 && IACET <= n) {
        const double mh = at(amwin, IXHVIN), ma = at(amwin, ISUBIN(IACET));
        for (int k = 1; k <= n; ++k) {
          // Acetic acid is left out of its own production, and so is a substrate without inflow or
          // without the switch AHM, which has no growth to derive a production from.
          if (k == IACET || !(SUBSIN(k) > 0.0) || !(AHM(k) > 0.0)) continue;
          const double mk = at(amwin, ISUBIN(k));
          const double f = ratio(A3M(k), AHM(k)) * ratio(EPS23(k) * ma, EPS8(k) * mk);
          raccal += (ratio(RHG(k), CH(k)) - ratio(RHG(k) * mk * EPS1(k), EPS3(k) * mh)) * f;
        }
      }
      const double difr = racet - raccal;
      // The test for zero production comes first because the relative test divides by raccal; it
      // also ends the loop at once when nothing ferments. Pass 41 is the limit, and the values
      // reached by then are used.
      if (raccal <= 0.0 || std::abs(difr) / raccal <= 1e-8 || i >= 41) {
        trace("(A,/,A,1PE12.5,A,E12.5,A,E12.5)",
              {"  *** RACET Converged", "            RACET=", racet, "  RACCAL=", raccal, "  DIFR=", difr});
        break;
      }
      trace("(A,/,A,1PE12.5,A,E12.5,A,E12.5)",
            {"  *** RACET NOT Converged", "            RACET=", racet, "  RACCAL=", raccal, "  DIF=", lastdif});
      double next = (racet + raccal) / 2.0;
      if (i > 1 && racet != prevrac && difr != prevdifr) {
        const double slope = (difr - prevdifr) / (racet - prevrac);
        if (slope != 0.0) next = -(difr - racet * slope) / slope;
      }
      prevrac = racet;
      prevdifr = difr;
      racet = next;
    }
    // The next biomass pass starts from this production rate instead of 0, which saves passes
    // because XHV changes little between them near the solution.
    racet = raccal;
    // Biomass balance of the tank: XHVIN = 120, DRATIO = 1.2, a net growth of 15 and TAU = 4 give
    // 100 + 60 = 160. The outer loop looks for the XHV at which dif is 0.
    const double xhvcal = ratio(XHVIN, DRATIO) + (rhgsum - rhdsum) * TAU;
    const double dif = XHV - xhvcal;
    lastdif = dif;
    if (tracing()) {
      trace("(A)", {"       I      RHGM          RHDM"});
      for (int k = 1; k <= n; ++k)
        if (treated(k)) trace("(I8,1P,2E14.5)", {k, RHG(k), RHD(k)});
      trace("(A,1PE12.5,A,E12.5)", {"       RHGSUM=", rhgsum, "  RHDSUM=", rhdsum});
      trace_values("       SUBSTRM:", SUBSTR, n);
      trace("(A,1PE12.5,A,E12.5)", {"       XHVCAL=", xhvcal, "  DIF   =", dif});
    }

    // Scan passes do not test dif. The first one is evaluated at x0, later ones at 1, 1 + M/100
    // and so on; the first value above 2 M becomes the start of the final secant, which is 8001
    // for M = 4000. Setting p to 0 gives that secant its full number of passes.
    if (mode == Mode::scan) {
      XHV = ++scan_passes == 1 ? 1.0 : XHV + M / 100.0;
      if (XHV > 2.0 * M) {
        mode = Mode::final;
        p = 0;
      }
      trace("(A)", {" **** XHV Not Converged"});
      continue;
    }
    // Moves XHV by one percent to obtain the second point that a secant needs.
    auto step = [&] {
      prevx = XHV;
      prevdif = dif;
      XHV *= 1.01;
      trace("(A,1PE12.5)", {"       XHVNEW=", XHV});
    };
    bool restart = false, done = false;
    // While fermentation is active the first pass is not accepted even with a small dif, so the
    // balance is evaluated at a second biomass value before convergence can be declared.
    if (p == 1 && raccal > 0.0) {
      step();
    } else if (XHV <= 0.0 || std::abs(dif) / XHV <= 1e-8) {
      // XHV of 0 or less is caught before the division in the relative test. A biomass below 1e-20
      // meets the tolerance only because there is almost nothing left, so it leads to a restart
      // and not to acceptance.
      if (XHV >= 1e-20 && p <= 100) done = true;
      else restart = true;
    } else if (p > 100) {
      restart = true;
    } else if (std::abs(dif) <= 1e-9) {
      // Reached only for a biomass below 0.1, where an absolute dif of 1e-9 still fails the
      // relative test. In the final mode the 0 set here stays, and THMIN then reports washout.
      XHV = 0.0;
      restart = true;
    } else if (p == 1) {
      step();
    } else {
      double slope = XHV != prevx ? (dif - prevdif) / (XHV - prevx) : 1.0;
      // A slope of 1 turns the step into plain substitution, since XHV - dif is xhvcal. It
      // replaces a slope too flat to divide by.
      if (std::abs(slope) < 1e-20) slope = 1.0;
      prevx = XHV;
      prevdif = dif;
      const double bfac = dif - XHV * slope;
      const double xnew = -bfac / slope;
      // A proposal of 0 or less has no physical meaning, so the biomass is halved instead: 40
      // becomes 20.
      XHV = xnew > 0.0 ? xnew : 0.5 * prevx;
      trace("(A,1PE12.5,A,E12.5,/,A,E12.5)", {"       SLOPE=", slope, "  BFAC=", bfac, "       XHVNEW=", XHV});
      // The step has become smaller than the precision of the number, so further passes could not
      // change XHV. It is accepted unless the biomass has practically vanished.
      if (XHV == prevx) {
        if (XHV < 1e-20) {
          restart = true;
        } else {
          done = true;
          trace("(A,A,/,A,A,1PE12.5)", {"       TOLERANCE IN CHANGE TO XHV HAS", " BEEN REACHED (XHVNEW=XHV).",
                                          "       THE CURRENT VALUE OF XHV", " WILL BE ACCEPTED.  XHV=", XHV});
        }
      }
    }
    if (done || (restart && mode == Mode::final)) break;
    if (restart) {
      mode = Mode::scan;
      // The scan begins again from the start value, because the failed secant may have left XHV at
      // 0 or far from a solution.
      XHV = x0;
      p = 0;
      scan_passes = 0;
    }
    trace("(A)", {" **** XHV Not Converged"});
  }
  trace("(A)", {" **** XHV Converged"});
  trace_label("BIORM2, END CONCENTRATION LOOP  ");

  // 4. Washout indicator.
  if (XHV <= 0.0) {
    // -1 marks that no biomass survives, so no residence time can be given; callers must test for
    // it before using THMIN as a time.
    THMIN = -1.0;
  } else {
    double sum = 0.0;
    for (int k = 1; k <= n; ++k)
      if (treated(k)) sum += ratio(rhgfac[k] * SUBSIN(k), Q(k, SUBSIN(k))) - rhdfac[k];
    // Residence time at which net growth at the inflow concentrations just replaces the biomass
    // that leaves. Without inflow biomass it is 1 / sum, so a net rate of 0.5 gives 2; inflow
    // biomass shortens it. A negative quotient becomes 0.
    THMIN = std::max(0.0, ratio(1.0 - ratio(XHVIN, XHV * DRATIO), sum));
  }
  // 5. Minimum concentrations.
  for (int k = 1; k <= n; ++k) {
    if (!treated(k)) continue;
    const double g = RNUH(k) * f1(k) * AHM(k), d = BH(k) * AHMD(k);
    if (RKINH(k) <= 0.0) {
      // Concentration at which growth equals decay, from g S / (K + S) = d: K = 20, g = 6 and d =
      // 1 give 4. Equal rates have no such point and return 0.
      SUBMIN(k) = g != d ? K(k) * d / (g - d) : 0.0;
    } else {
      int nroot = 0;
      double x1 = 0.0, x2 = 0.0, s = 0.0;
      quadratic(-d / RKINH(k), g - d, K(k) * d, nroot, x1, x2);
      SUBMIN(k) = first_positive(nroot, {x1, x2}, s) ? s : 0.0;
    }
  }
  trace_label("BIORM2, LEAVING                 ");
}

// Without autotrophs in the inflow, growth mu S / (K + S) must equal o, which fixes SNH
// independently of the biomass; XAVM then follows from the nitrogen used. TAMIN doubles as a
// status: 0 while undecided, -1 when the nitrifiers cannot hold.
void BIORC7(int J, base::ArrayRef<double, 1> RNUA, base::ArrayRef<double, 1> RKNH, base::ArrayRef<double, 1> AAM,
            base::ArrayRef<double, 1> BA, base::ArrayRef<double, 1> YA, double SNHIN, double SNHAV, double DRATIO,
            base::ArrayRef<double, 1> EPS22, double AMN, base::ArrayRef<double, 1> AMWSPE,
            base::ArrayRef<int, 1> IXAVM, base::ArrayRef<double, 2> FINHI, double CA1, double TAU, double& TAMIN,
            base::ArrayRef<double, 1> XAVM, double& SNH, int& IFLAG) {
  const Nitrifiers n(J, RNUA, RKNH, AAM, BA, YA, EPS22, AMN, AMWSPE, IXAVM, FINHI, TAU);
  const double mu = n.mu, b = n.b, K = n.K, o = n.o, L = n.L;
  TAMIN = 0.0;
  if (AAM(1) != 0.0) {
    // mu = 0.5, o = 0.15 and K = 1 give SNH = 0.15 / 0.35 = 0.43. With mu at or below o no
    // concentration lets growth match the losses, so SNH is not set here.
    if (mu - o > 0.0) SNH = o * K / (mu - o);
    else TAMIN = -1.0;
  } else {
    double amt = 0.0;
    BIOCON(1, amt, SNH);
    // BIORC4 tests this flag and skips its own BIOCON call when the flag is set.
    IFLAG = 1;
  }
  if (TAMIN == 0.0) {
    const double D = (mu - b) * SNHAV - b * K;
    // Solves 1/TAU = mu S / (K + S) - b at S = SNHAV. With mu = 1, b = 0.1, K = 1 and S = 9, D is
    // 8 and TAMIN is 10 / 8 = 1.25.
    TAMIN = D > 0.0 && SNHAV > 0.0 ? (K + SNHAV) / D : -1.0;
  }
  XAVM(1) = ratio(CA1 * TAU * DRATIO + SNHIN, DRATIO * L) - ratio(SNH, L);
  trace("(A,1PE13.5,A,E13.5,/,A,E13.5,A,E13.5)",
        {"  In BIORC7,  SNHAV=", SNHAV, "   TAMIN=", TAMIN, "       SNH=", SNH, "   XAVM(1)=", XAVM(1)});
}

// Inflow autotrophs add the supply P / XAVM to growth, so SNH and XAVM depend on each other.
// Putting XAVM = U - V SNH into the balance mu S / (K + S) = o - P / XAVM leaves one quadratic in
// SNH.
void BIORC5(int J, base::ArrayRef<double, 1> RNUA, base::ArrayRef<double, 1> RKNH, base::ArrayRef<double, 1> AAM,
            base::ArrayRef<double, 1> BA, base::ArrayRef<double, 1> YA, double SNHIN, double SNHAV, double DRATIO,
            double XAVINM, base::ArrayRef<double, 1> EPS22, double AMN, base::ArrayRef<double, 1> AMWSPE,
            base::ArrayRef<int, 1> IXAVM, base::ArrayRef<double, 2> FINHI, double CA1, double TAU, double& TAMIN,
            base::ArrayRef<double, 1> XAVM, double& SNH, int& IFLAG) {
  const Nitrifiers n(J, RNUA, RKNH, AAM, BA, YA, EPS22, AMN, AMWSPE, IXAVM, FINHI, TAU);
  const double mu = n.mu, b = n.b, K = n.K, o = n.o, L = n.L;
  const double P = ratio(XAVINM, TAU * DRATIO);
  const double U = ratio(CA1 * TAU * DRATIO + SNHIN + ratio(XAVINM, YA(1)), DRATIO * L);
  const double V = ratio(1.0, L);
  if (AAM(1) != 0.0) {
    // Decay outweighs growth even at SNHAV, so no residence time is long enough. The return leaves
    // SNH, XAVM and IFLAG as the caller passed them.
    if ((mu - b) * SNHAV - b * K <= 0.0 || SNHAV <= 0.0) {
      TAMIN = -1.0;
      return;
    }
    int nroot = 0;
    double x1 = 0.0, x2 = 0.0, s = 0.0;
    const double A = -(mu - o) * V, B = (mu - o) * U + P + V * o * K, C = (P - U * o) * K;
    quadratic(A, B, C, nroot, x1, x2);
    trace("(A,1PE12.5,A,E12.5,A,E12.5,/,A,I4,A,E12.5,A,E12.5)",
          {"     BIORC5, A=", A, "  B=", B, "  C=", C, "       NROOT=", nroot, " ROOT1=", x1, " ROOT2=", x2});
    SNH = first_positive(nroot, {x1, x2}, s) ? s : SNHIN;
    SNH = std::min(SNH, SNHIN);
    XAVM(1) = U - V * SNH;
    // The zero test must come first, as the second one divides by XAVM(1). If mu does not exceed
    // the losses less the inflow supply, the balance has no positive concentration.
    if (XAVM(1) == 0.0 || mu - (o - P / XAVM(1)) <= 0.0) {
      double amt = 0.0;
      BIOCON(1, amt, SNH);
      IFLAG = 1;
    }
  }
  const double ddif = (mu - b) * SNHAV - b * K;
  if (ddif > 0.0 && SNHAV > 0.0) {
    // Same time as in BIORC7, shortened by the part of the biomass that the inflow supplies: a
    // part of 0.2 lowers 1.25 to 1. With AAM(1) = 0 both mu and b are 0, so ddif is 0 and TAMIN
    // becomes -1.
    TAMIN = std::max(0.0, (K + SNHAV) * (1.0 - ratio(XAVINM, DRATIO * XAVM(1))) / ddif);
  } else {
    TAMIN = -1.0;
  }
  trace("(A,1PE11.5,A,E11.5,/,A,E12.5,A,E11.4,A,E12.5)",
        {"  In BIORC5    XAVM(1)=", XAVM(1), "  SNHAV=", SNHAV, "      DDIF=", ddif, "  TAMIN=", TAMIN, "  SNH=", SNH});
}

// Sets biomass, debris and rates to zero when the autotrophs wash out. Only entry 1 of each array
// is cleared, so the caller passes them starting at the reaction concerned.
void BIORC4(base::ArrayRef<double, 1> XAVM, base::ArrayRef<double, 1> XADM, base::ArrayRef<double, 1> RAGM,
            double& RATE1, base::ArrayRef<double, 1> RADM, double& RATE5, base::ArrayRef<double, 1> RNEM,
            double& RATE2, int IFLAG, double& SNH, double& SNHAV, double SNO3IN, double SNO3AD) {
  XAVM(1) = XADM(1) = RAGM(1) = RADM(1) = RNEM(1) = 0.0;
  RATE1 = RATE5 = RATE2 = 0.0;
  if (IFLAG == 0) {
    double amt = 0.0;
    BIOCON(1, amt, SNH);
    SNHAV = 0.0;
  }
  const int s = at(data::CSOL53.NBIOPT, 11, 1);
  // Only when no nitrate enters and the species of component row 11 has been eliminated is SNO3AD
  // written to the input variable of "HNO3IN"; a nitrate inflow given by the user is left alone.
  if (SNO3IN == 0.0 && s >= 1 && at(data::CSOL5H.IELIM, s) == 1) {
    const auto& names = data::CSOL2J.SPNAME;
    for (int j = 1; j <= data::CSOL2A.NI && j <= names.size(); ++j) {
      std::string_view nm = names(j).view();
      // Names are padded with blanks. For a blank name the search returns npos, and adding 1 wraps
      // to 0, which gives an empty name that matches nothing.
      nm = nm.substr(0, nm.find_last_not_of(' ') + 1);
      if (nm == "HNO3IN") {
        vars::set(at(data::CSOL5B.NINPTR, j), SNO3AD);
        break;
      }
    }
  }
}

}  // namespace elec
