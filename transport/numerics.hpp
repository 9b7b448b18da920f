// Numerical routines of the transport models: a bracketing root finder (Brent), Romberg
// integration over [A, infinity) by midpoint stages, Neville interpolation and the exponent
// clamp.
#pragma once

#include <cmath>
#include <string_view>

#include "base/array.hpp"

namespace elec {

namespace tr {
// Constants that the models hold in single precision, widened to double.
constexpr double sp(float x) { return static_cast<double>(x); }

// Shows a fixed text on the console and waits until the user presses Enter.
void console_pause(std::string_view text);

// Brent's method on [a, b] whose end values fa, fb bracket a root. tol1(b) is the convergence
// half-width at the iterate b; at most `maxeval` further evaluations are made. `converged` is
// false when they ran out; the latest iterate is returned either way.
template <class F, class Tol>
double brent(F&& f, double a, double b, double fa, double fb, Tol&& tol1_of, int maxeval,
             bool& converged) {
  double c = b, fc = fb, d = 0.0, e = 0.0;
  int k = 1;
  converged = true;
  for (;;) {
    if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
      c = a;
      fc = fa;
      d = b - a;
      e = d;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol1 = tol1_of(b);
    const double xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const double s = fb / fa;
      double p, q;
      if (a == c) {
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        q = fa / fc;
        const double r = fb / fc;
        p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      if (2.0 * p < std::fmin(3.0 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    if (std::fabs(d) > tol1) {
      b += d;
    } else {
      b += (xm >= 0.0 ? tol1 : -tol1);
    }
    fb = f(b);
    ++k;
    if (k > maxeval) {
      converged = false;
      return b;
    }
  }
}
}  // namespace tr

// Root of FUNC between X1 and X2 to the absolute tolerance TOL. The caller's pass-through
// arguments travel inside the callable. IERR = 1 (and X2 returned) when FUNC has the same
// strict sign at both ends; running out of iterations returns the latest iterate with IERR 0.
template <class F>
double ZROOT(F&& FUNC, double X1, double X2, double TOL, int& IERR) {
  IERR = 0;
  const double fa = FUNC(X1);
  const double fb = FUNC(X2);
  if ((fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0)) {
    IERR = 1;
    return X2;
  }
  bool converged = true;
  return tr::brent(FUNC, X1, X2, fa, fb,
                   [TOL](double b) { return 0.5 * TOL + tr::sp(6.0e-8f) * std::fabs(b); }, 100,
                   converged);
}

// An integrand f(x, p) and a stage routine of the open-interval Romberg scheme.
using Integrand = double (*)(double X, double P);
using StageRule = void (*)(Integrand FUNK, double AA, double P, double& S, int N);

// Stage N of the extended midpoint rule for the integral of FUNK(x, P) from AA (> 0) to
// infinity, by the change of variable x = 1/t. S holds stage N-1 on entry.
void TRAPRF(Integrand FUNK, double AA, double P, double& S, int N);

// Romberg integration of FUNC(x, P) from A to the upper end that CHOOSE implies.
void ROMBRG(Integrand FUNC, double A, double P, double& SS, StageRule CHOOSE);

// Neville interpolation of the N (1..12) points (XA, YA) at X; DY is the last correction.
void PLINTP(base::ArrayRef<double, 1> XA, base::ArrayRef<double, 1> YA, int N, double X, double& Y,
            double& DY);

// Clamps an exponent argument into [-80, 80]; NaN is left unchanged.
inline void IMPLIM(double& X) {
  if (X > 80.0) {
    X = 80.0;
  } else if (X < -80.0) {
    X = -80.0;
  }
}
// The clamp as a value.
inline double clip80(double x) {
  IMPLIM(x);
  return x;
}

}  // namespace elec
