/*
 * Computes viscosities, densities, molar volumes and dielectric constants of pure solvents, then
 * combines them into mixture values. The pure-solvent loops fall back to water correlations when a
 * solvent is flagged as water or has a zero leading coefficient. Petroleum fractions take their
 * own path, where a kinematic viscosity is multiplied by a density corrected for pressure. The
 * mixing rules take the molar volumes and pure viscosities as input, so those must be filled
 * first, while the dielectric rule evaluates its pure values itself.
 */
#include "transport/solvent.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "services/fatal.hpp"
#include "transport/numerics.hpp"
#include "transport/water_link.hpp"

namespace elec {

using tr::sp;

void H2OVIS(double T, double& ETA) {
  if (T > 646.996) T = 636.996;
  if (T >= 273.15) {
    double e = 646.996 / T - 1.0;
    double x = 1.5064 * std::pow(e, 1.0 / 3.0) - 0.1189 * e + 1.7604 * e * e -
               0.53367 * std::pow(e, 7.0 / 3.0) + 0.0049643 * std::pow(e, 10);
    // The term is zero at e = 0.0027 (about 645.25 K), so the curve stays continuous where it
    // switches on.
    if (e >= 0.0 && e <= 0.0027) {
      // The logarithmic term diverges at 646.996 K itself; it is taken at a reduced distance
      // of at least 1e-12 so that a finite value comes back.
      x += 0.0319 * std::log(0.0027 / std::max(e, 1.0e-12));
    }
    ETA = 3.9639e-5 * std::exp(x);
  } else if (T >= 50.0) {
    ETA = std::exp(2454.1045 / T - 15.308211);
  } else {
    // This is the expression above evaluated at 50 K, exp(49.0821 - 15.3082), so viscosity is held
    // constant below that point without a jump.
    ETA = 4.654e14;
  }
}

// Same form as H2OVIS but with single-precision constants, so the two differ in the later digits.
// T is not capped here: it must not exceed 646.996 K, or the fractional powers get a negative
// base.
void H2OETA(double T, double& ETA) {
  if (T >= 273.15) {
    const double e = sp(646.996f) / T - 1.0;
    double x = sp(1.5064f) * std::pow(e, sp(1.0f / 3.0f)) - sp(0.1189f) * e + sp(1.7604f) * e * e -
               sp(0.53367f) * std::pow(e, sp(7.0f / 3.0f)) + sp(0.0049643f) * std::pow(e, 10);
    if (e > 0.0 && e <= sp(0.0027f)) x += sp(0.0319f) * std::log(sp(0.0027f) / e);
    ETA = sp(3.9639e-5f) * std::exp(x);
  } else if (T >= 50.0) {
    ETA = std::exp(sp(2454.1045f) / T - sp(15.308211f));
  } else {
    ETA = sp(4.654e14f);
  }
}

void PSEUDO_DENS(double T, double P, double SG, double TB, double& RHO) {
  const double tbr = 1.8 * TB, tr = 1.8 * T;
  // Far above the fraction's range the square root's argument turns negative; the density
  // is then taken as 0 rather than not a number.
  const double arg = SG * SG - (1.2655 * SG - 0.5098 + 8.011e-5 * tbr) * (tr - 519.67) / tbr;
  // At 519.67 R (60 F) the temperature term vanishes and the density is 0.99896 SG.
  RHO = std::sqrt(std::max(arg, 0.0)) * 62.3636 * 0.01601838;
  if (P > 1.0) {
    // Excess pressure in psi; the correction tends to 1 as P falls to 1 atm, so skipping it below
    // that leaves no step.
    const double pg = (P - 1.0) * 14.6959;
    const double w = std::pow(10.0, 4.9547 - 0.00061 * (tr - 459.67) + 0.71333 * RHO);
    const double a = (w - 100000.0) / 23170.0;
    const double d = (21646.0 + 0.0734 * pg + 1.4463e-7 * pg * pg) * a +
                     (15200.0 + sp(4.704f) * pg - 2.5807e-5 * pg * pg + 1.0611e-10 * pg * pg * pg);
    RHO = RHO / (1.0 - pg / d);
  }
}

// Estimates kinematic viscosity at 100 F and 210 F from boiling point and gravity, interpolates to
// T on a double-logarithmic scale, and multiplies by density.
void PSEUDO_VISC(double T, double P, double C1, double TB, double SG, double& VIS) {
  const double tbr = 1.8 * TB;
  const double k = std::cbrt(tbr) / SG;
  const double a1 = 34.931 - 0.0884387 * tbr + 6.73513e-5 * tbr * tbr - 1.01394e-8 * tbr * tbr * tbr;
  const double a2 =
      -2.92649 + 0.00698405 * tbr - 5.09947e-6 * tbr * tbr + 7.49378e-10 * tbr * tbr * tbr;
  const double nu100 =
      std::pow(10.0, -1.35579 + 8.16059e-4 * tbr + 8.38505e-7 * tbr * tbr) + std::pow(10.0, a1 + a2 * k);
  const double nu210 = std::pow(10.0, -1.92353 + 2.41071e-4 * tbr + 0.5113 * std::log10(tbr * nu100));
  auto lval = [](double nu) {
    const double z = nu + 0.7 + std::exp(-1.47 - 1.84 * nu - 0.51 * nu * nu);
    // The floor keeps the argument of the second logarithm positive.
    return std::max(1e-15, std::log10(z));
  };
  const double l100 = lval(nu100), l210 = lval(nu210);
  // Slope of the line through the two reference points, 559.67 R (100 F) and 669.67 R (210 F).
  const double b = (std::log10(l100) - std::log10(l210)) / (std::log10(559.67) - std::log10(669.67));
  const double trk = 1.8 * T;
  const double z = std::pow(10.0, std::pow(10.0, std::log10(l100) + b * (std::log10(trk) - std::log10(559.67))));
  double nu = z - 0.7;
  nu = nu - std::exp(-0.7487 - 3.295 * nu + 0.6119 * nu * nu - 0.3193 * nu * nu * nu);
  double rho = 0.0;
  PSEUDO_DENS(T, P, SG, TB, rho);
  double mu = nu * rho;
  // Uses the viscosity before correction, in mPa s, and pressure in thousands of psi; the density
  // in it already includes its own pressure effect.
  if (P > 1.0) mu *= std::pow(10.0, (P - 1.0) * 0.0146959 * (0.04042 * std::pow(mu, 0.181) - 0.0102));
  VIS = mu * 0.001;
}

void LQVIS0(double T, double P, int N, VecI IWAT, MatR COEF, VecI ITYPE, VecR VIS) {
  for (int i = 1; i <= N; ++i) {
    double eta = 0.0;
    // This test precedes the type switch, so a type 3 solvent also needs a nonzero first
    // coefficient to avoid being treated as water.
    if (IWAT(i) == 1 || std::fabs(COEF(i, 1)) < 1e-20) {
      H2OVIS(T, eta);
    } else {
      const double c1 = COEF(i, 1), c2 = COEF(i, 2), c3 = COEF(i, 3), c4 = COEF(i, 4), c5 = COEF(i, 5);
      switch (ITYPE(i)) {
        case 1:
          // Capping the exponent at 300 keeps the result finite, even after the factor of 1000
          // below.
          eta = std::exp(std::min(300.0, c1 + c2 / T + c3 * std::log(T) + c4 * std::pow(T, c5)));
          break;
        case 2:
          eta = std::exp(c1 / (T * T) + c2 / T + c3 + c4 * T);
          break;
        case 3:
          PSEUDO_VISC(T, P, c1, c2, c3, eta);
          break;
        default:
          FTNSTOP("lqvis0:  viscosity correlation type " + std::to_string(ITYPE(i)) + " of solvent " +
                  std::to_string(i) + " is not 1, 2 or 3");
      }
    }
    VIS(i) = eta * 1000.0;
  }
}

void SLVDEN(double T, int N, VecI IWAT, VecR D1, VecR D2, VecR D3, VecR D4, VecR V) {
  for (int i = 1; i <= N; ++i) {
    double rho;
    if (IWAT(i) == 1 || std::fabs(D1(i)) < 1e-20) {
      double rw = 0.0;
      H2ODEN(T, rw);
      // From kg/m3 to mol/cm3: 997 gives 0.05534, hence a molar volume of 18.07.
      rho = rw / 18.0152 / 1000.0;
    } else {
      double t = 1.0 - T / D3(i);
      // At or above D3 the base would be zero or negative; the small positive value keeps the
      // power real.
      if (t <= 0.0) t = 1e-8;
      rho = D1(i) / std::pow(D2(i), 1.0 + std::pow(t, D4(i))) / 1000.0;
    }
    V(i) = 1.0 / rho;
  }
}

void EPSPUR(double A, double B, double T, double& EPS) {
  if (std::fabs(A) < 1e-20 && std::fabs(B) < 1e-20) {
    H2ODIE(T, EPS);
  } else {
    EPS = A + B / T;
  }
}

void MIXVIS(int N, VecN NAMES, Tab3 P, Tab3 G, double T, VecR X, VecR V, VecR ETA, double& ETAMIX) {
  ETAMIX = 0.0;
  if (N <= 0) return;
  // Entries past n may be left from a larger earlier mixture and are not read. Calls share this
  // storage, so they must not overlap.
  static std::vector<double> w;  // scratch, reused by every call
  const int n = N;
  if (static_cast<int>(w.size()) < n) w.resize(n);
  double s = 0.0;
  for (int j = 1; j <= n; ++j) {
    double wj = V(j);
    for (int k = 1; k <= n; ++k) {
      if (k == j) continue;
      wj += std::pow(X(k), 0.25) * V(k) * (G(j, k, 1) + G(j, k, 2) / T + G(j, k, 3) * T);
    }
    w[j - 1] = wj;
    s += X(j) * wj;
  }
  // A mixture without any positive weight has no viscosity to give.
  if (!(s > 0.0)) return;
  double sum = 0.0;
  for (int l = 1; l <= n; ++l) {
    const double fl = X(l) * w[l - 1] / s;
    for (int m = 1; m <= n; ++m) {
      const double fm = X(m) * w[m - 1] / s;
      // Both orders of a pair are summed, so P need not be symmetric. With P zero this reduces to
      // the weighted mean: fractions 0.25 and 0.75 with viscosities 1 and 2 give 1.75.
      sum += fl * fm * 0.5 * (ETA(l) + ETA(m)) * (1.0 + P(l, m, 1) + P(l, m, 2) / T + P(l, m, 3) * T);
    }
  }
  ETAMIX = sum;
}

void MIXEPS(int N, VecN NAMES, double T, VecR X, VecR V, MatR EPSTAB, double& RHOM, double& EPSM) {
  double s = 0.0, f = 0.0;
  for (int i = 1; i <= N; ++i) {
    double e = 0.0;
    EPSPUR(EPSTAB(i, 1), EPSTAB(i, 2), T, e);
    s += X(i) * V(i);
    // Polarisation per unit volume is what mixes linearly, weighted by volume, not the dielectric
    // constant itself.
    f += X(i) * V(i) * (e - 1.0) * (2.0 * e + 1.0) / (9.0 * e);
  }
  // An empty mixture (no volume) has neither a density nor a dielectric constant.
  if (!(s > 0.0)) {
    RHOM = 0.0;
    EPSM = 0.0;
    return;
  }
  RHOM = 1.0 / s;
  f /= s;
  const double d = -9.0 * f - 1.0;
  // Positive root of 2 e^2 - (9 f + 1) e - 1 = 0, which inverts the polarisation formula. For a
  // pure solvent with e = 4, f = 0.75 and d = -7.75, giving (8.25 + 7.75) / 4 = 4.
  EPSM = (std::sqrt(d * d + 8.0) - d) / 4.0;
}

void H2ORHO(double T, double& RHO) {
  // The cap keeps t at 0.001 or more, so density is constant above about 646.48 K.
  const double x = std::min(T / 647.13, 0.999);
  const double t = 1.0 - x;
  RHO = sp(327.76108f) + 598.6092593 * std::cbrt(t) + 450.3074721 * std::pow(t, 2.0 / 3.0) -
        212.3226214 * std::pow(t, 4.0 / 3.0) - 1187.9323353 * std::pow(t, 6.3552388);
}

void H2OEPS(double T, double& EPS) {
  double rw = 0.0;
  H2ODEN(T, rw);
  const double r = rw / 1000.0;
  const double tau = T / sp(298.15f);
  // Polynomial in density relative to 1000 kg/m3; it tends to 1 as density goes to zero.
  EPS = 1.0 + sp(7.62571f) / tau * r + (sp(244.003f) / tau - sp(140.569f) + sp(27.7841f) * tau) * r * r +
        (sp(-96.2805f) / tau + sp(41.7909f) * tau - sp(10.2099f) * tau * tau) * r * r * r +
        (sp(-45.2059f) / (tau * tau) + sp(84.6395f) / tau - sp(35.8644f)) * r * r * r * r;
}

// Returns the base-10 logarithm: the divisor is ln 10.
double NLOG(double X) { return std::log(X) / 2.302585092994046; }

}  // namespace elec
