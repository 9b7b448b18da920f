/*
 * Gives the molar volume of a species as a liquid by two independent routes, both of which read
 * shared model tables and write none of them. One evaluates a closed density equation. The other
 * finds the matching vapour species, builds the SRK attraction and covolume from its critical
 * data, solves the cubic for volume by Laguerre iteration with deflation, and corrects the chosen
 * root. A volume of 0 means the route did not apply, so callers must test it before dividing by
 * it.
 */
#include "thermo/liqden.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "thermo/mse_setup.hpp"

namespace elec {

namespace {

using cf = std::complex<float>;

// Laguerre iteration on the polynomial a[0..m]; true when converged.
bool laguerre(const cf* a, int m, cf& x, int& its) {
  constexpr int kMaxIt = 160;
  constexpr float kEpss = 2.0000000233721948e-07f;
  static constexpr float frac[8] = {0.5f, 0.25f, 0.75f, 0.13f, 0.38f, 0.62f, 0.88f, 1.0f};
  for (int iter = 1; iter <= kMaxIt; ++iter) {
    its = iter;
    cf b = a[m];
    float err = std::abs(b);
    cf d(0.0f, 0.0f), f(0.0f, 0.0f);
    const float abx = std::abs(x);
    // Horner's scheme carries the value b, the first derivative d and half the second derivative f
    // together. The order f, d, b matters, because each update needs the next quantity as it stood
    // before this step.
    for (int j = m - 1; j >= 0; --j) {
      f = x * f + d;
      d = x * d + b;
      b = x * b + a[j];
      err = std::abs(b) + abx * err;
    }
    err *= kEpss;
    // A value within its own estimated rounding error counts as zero; this also keeps b = 0 out of
    // the divisions below.
    if (std::abs(b) <= err) return true;
    const cf g = d / b;
    const cf g2 = g * g;
    const cf h = g2 - 2.0f * f / b;
    const cf sq = std::sqrt(static_cast<float>(m - 1) * (static_cast<float>(m) * h - g2));
    cf gp = g + sq;
    const cf gm = g - sq;
    const float abp = std::abs(gp), abm = std::abs(gm);
    // The larger denominator gives the smaller step and avoids cancellation. If both are zero, a
    // step of length 1 + |x|, whose direction turns with the iteration number, moves x off the
    // stationary point.
    if (abp < abm) gp = gm;
    const cf dx = std::max(abp, abm) > 0.0f
                      ? static_cast<float>(m) / gp
                      : std::polar(1.0f + abx, static_cast<float>(iter));
    const cf x1 = x - dx;
    if (x == x1) return true;
    if (iter % 10 != 0) {
      x = x1;
    } else {
      // Every tenth step is shortened by the next fraction of the table (cycled beyond the
      // eightieth iteration) to break limit cycles.
      x = x - frac[(iter / 10 - 1) % 8] * dx;
    }
  }
  return false;
}

double volume_correction(int mode, double T, double vs, double tc, double pcb, double vc,
                         double c1, double zk, double zra, double a, double b) {
  constexpr double r2 = 83.1451;
  // Equals -(v^2/RT) dP/dv of the SRK equation. It falls to 0 where the isotherm is flat, as at
  // the critical point, and is large for a stiff liquid, which fades out the w term.
  const double dist =
      (vs / (vs - b)) * (vs / (vs - b)) - a * (2.0 * vs + b) / (r2 * T * (vs + b) * (vs + b));
  const double cpen = 33.896594770017266 * tc * (0.29440999031066895 - zra) / pcb;
  const double s = cpen - c1 * T;
  // The gap left between the SRK critical volume R Tc/(3 Pc) and vc after the cpen shift. With vs
  // at that critical volume, dist = 0 and c1 = 0, mode 1 returns vc.
  const double w = r2 * tc / (3.0 * pcb) - vc - cpen;
  if (mode == 1) return vs - s - w * zk / (zk + dist);
  if (mode == 2) return s + w * zk / (dist + zk);
  return 0.0;
}

// The SRK liquid root at pressure pw (bar); false when the root finder failed.
bool srk_root(double T, double pw, double a, double b, double& vs) {
  constexpr double r = 83.1452;
  // P = RT/(v-b) - a/(v(v+b)) multiplied out as a cubic in v, constant term first.
  cf coef[4] = {cf(static_cast<float>(-a * b), 0.0f),
                cf(static_cast<float>(a - b * b * pw - b * r * T), 0.0f),
                cf(static_cast<float>(-r * T), 0.0f), cf(static_cast<float>(pw), 0.0f)};
  cf roots[3];
  int ierr = 0;
  ZROOTS(base::ArrayRef<cf, 1>(coef, 4), 3, base::ArrayRef<cf, 1>(roots, 3), true, ierr);
  if (ierr != 0) return false;
  const double re[3] = {roots[0].real(), roots[1].real(), roots[2].real()};
  const double im[3] = {roots[0].imag(), roots[1].imag(), roots[2].imag()};
  vs = 0.0;
  // Of three real roots the smallest is the liquid: 60, 400 and 20000 give 60.
  if (std::fabs(im[0]) <= 1e-8 && std::fabs(im[1]) <= 1e-8 && std::fabs(im[2]) <= 1e-8) {
    const double lo = std::min({re[0], re[1], re[2]});
    vs = lo < 0.0 ? std::max({re[0], re[1], re[2]}) : lo;
  }
  // With one complex pair the remaining real root is taken. Imaginary parts between the two
  // tolerances can leave vs at 0 although the function returns true; LDENEQ2 rejects that value.
  const bool c1 = std::fabs(im[0]) > 0.01, c2 = std::fabs(im[1]) > 0.01,
             c3 = std::fabs(im[2]) > 0.01;
  if (c1 && c2 && !c3) vs = re[2];
  else if (c1 && c3 && !c2) vs = re[1];
  else if (c2 && c3 && !c1) vs = re[0];
  else if (c1 && c2 && c3) vs = re[0];
  return true;
}

}  // namespace

void LAGUER(base::ArrayRef<cf, 1> A, int M, cf& X, int& ITS, int& IERR) {
  IERR = laguerre(&A(1), M, X, ITS) ? 0 : 1;
}

// A failure returns at once, leaving ROOTS partly filled or unsorted.
void ZROOTS(base::ArrayRef<cf, 1> A, int M, base::ArrayRef<cf, 1> ROOTS, bool POLISH,
            int& IERR) {
  IERR = 0;
  if (M < 1) return;
  std::vector<cf> ad(static_cast<std::size_t>(M) + 1);
  for (int j = 0; j <= M; ++j) ad[static_cast<std::size_t>(j)] = A(j + 1);
  constexpr float kEps2 = 2.0f * 1e-6f * 1e-6f;
  for (int j = M; j >= 1; --j) {
    cf x(0.0f, 0.0f);
    int its = 0;
    if (!laguerre(ad.data(), j, x, its)) {
      IERR = 1;
      return;
    }
    if (std::fabs(x.imag()) <= kEps2 * std::fabs(x.real())) x = cf(x.real(), 0.0f);
    ROOTS(j) = x;
    // Synthetic division by the root just found: 2, -3, 1 with root 1 becomes -2, 1, that is x -
    // 2. The remainder left in b is dropped.
    cf b = ad[static_cast<std::size_t>(j)];
    for (int jj = j - 1; jj >= 0; --jj) {
      const cf c = ad[static_cast<std::size_t>(jj)];
      ad[static_cast<std::size_t>(jj)] = b;
      b = x * b + c;
    }
  }
  // Polishing iterates on the original coefficients, which removes the error that deflation has
  // accumulated.
  if (POLISH) {
    for (int j = 1; j <= M; ++j) {
      int its = 0;
      if (!laguerre(&A(1), M, ROOTS(j), its)) {
        IERR = 1;
        return;
      }
    }
  }
  for (int j = 2; j <= M; ++j) {
    const cf x = ROOTS(j);
    int i = j - 1;
    for (; i >= 1; --i) {
      if (ROOTS(i).real() <= x.real()) break;
      ROOTS(i + 1) = ROOTS(i);
    }
    ROOTS(i + 1) = x;
  }
}

void VTRANS(int MODE, double T, double V, double TC, double PC, double VC, double /*X7*/,
            double C1, double ZK, double ZRA, double A, double B, double& RESULT) {
  // Other modes leave RESULT as the caller set it.
  if (MODE != 1 && MODE != 2) return;
  RESULT = volume_correction(MODE, T, V, TC, PC, VC, C1, ZK, ZRA, A, B);
}

void LDENEQ(double T, int ISPEC, double& V) {
  V = 0.0;
  const int j = data::CUNTHM.IMSELS == 1 ? ISPEC : mse_column(ISPEC);
  const auto& c = data::CSOL147.LDENC;
  if (j < 1 || !c.allocated() || j > c.extent(2)) return;
  const double a1 = c(1, j), a2 = c(2, j), a3 = c(3, j), a4 = c(4, j);
  if (!(std::fabs(a1) > 1e-20)) return;
  double tau = 1e-8;
  // T is capped at 0.98 a3, so for a3 = 600 any T above 588 K gives tau = 0.02 and the power below
  // stays defined.
  if (std::fabs(a3) > 1e-20) tau = 1.0 - std::min(T, 0.9800000190734863 * a3) / a3;
  if (!(tau > 0.0)) tau = 1e-8;
  // Dividing by 1000 turns kmol/m3 into mol/cm3: 55.5 becomes 0.0555, hence V of about 18 cm3/mol.
  const double rho = a1 / std::pow(a2, 1.0 + std::pow(tau, a4)) / 1000.0;
  if (std::fabs(rho) > 1e-20) V = 1.0 / rho;
}

void LDENEQ2(int MODE, double T, double P, int ISPEC, double& V) {
  V = 0.0;
  if (data::CUNTHM.IMODTYP != 1) return;
  const int np = data::CSOL2A.NP;
  const bool second = data::CUNTHM.IMSELS >= 1;
  const auto& names = second ? data::CUNTHM.MSENAM : data::CSOL2J.VNAME;
  if (!names.allocated() || ISPEC < 1 || ISPEC > names.size()) return;
  const std::string_view name = names(ISPEC).view();
  const std::size_t at = name.find("AQ ");
  base::C16 partner;
  partner = std::string(at == std::string_view::npos ? "" : name.substr(0, at)) + "VAP";
  int n = 0;
  // Vapour names start at position 2 while their property tables start at column 1, hence k = n -
  // 1.
  for (int i = 2; i <= np + 1 && i <= names.size(); ++i) {
    if (names(i) == partner) {
      n = i;
      break;
    }
  }
  if (n == 0) return;
  const int k = n - 1;
  const int m = mse_column(ISPEC);
  const auto& crit = data::CSOL2G.CRITSP;
  const auto& vpc = data::CSOL2G.VPCOEF;
  // The critical volume is row 1 of the Rackett table, as the model file stores it per vapour
  // species; the liquid-name density table (one row per liquid name) holds no critical
  // volumes, so reading it there gave every model a critical volume of 0.
  const auto& vcp = data::CSOL37.VPRACK;
  const auto& vtr = data::CSOL147.VTRPAR;
  if (m < 1 || !crit.allocated() || !vpc.allocated() || !vcp.allocated() || !vtr.allocated() ||
      k > crit.extent(2) || k > vpc.extent(2) || k > vcp.extent(2) || m > vtr.extent(2))
    return;
  const double tc = crit(1, k), pcb = crit(2, k) * 1.01325, om = crit(3, k);
  const double vc = vcp(1, k);
  const double c1 = vtr(1, m), zk = vtr(2, m), zra = vtr(3, m), tr4 = vtr(4, m),
               pr5 = vtr(5, m);
  const double tmax = tr4 * tc;
  const double px = pr5 * pcb;
  const double b = 7.2037001279999995 * tc / pcb;
  const double ac = 0.42747 * (83.1452 * tc) * (83.1452 * tc) / pcb;
  const double mw = 0.48 + 1.574 * om - 0.176 * om * om;
  const double sq = 1.0 + mw * (1.0 - std::sqrt(T / tc));
  const double a = ac * sq * sq;
  double pw = P * 1.01325;
  double vs = 0.0;
  if (!(T > tmax)) {
    bool all0 = true;
    for (int i = 1; i <= 5; ++i) all0 = all0 && vpc(i, k) == 0.0;
    // All-zero coefficients would otherwise pass as a vapour pressure of exp(0) = 1 Pa.
    if (all0) return;
    const double ps = std::exp(vpc(1, k) + vpc(2, k) / T + vpc(3, k) * std::log(T) +
                               vpc(4, k) * std::pow(T, vpc(5, k))) /
                      101325.0;
    if (ps < 1e-8) return;
    // Below saturation the cubic is solved slightly above it, to stay on the liquid branch: ps = 2
    // atm with P = 1 atm gives 2.04 atm, converted to bar.
    if (ps > P) pw = 1.02 * ps * 1.01325;
    if (!srk_root(T, pw, a, b, vs)) return;
  } else if (px <= P) {
    if (!srk_root(T, pw, a, b, vs)) return;
  } else {
    // Below px the volume is extended linearly from px, with the slope taken over the last 1
    // percent. For px = 200, v2 = 50, v1 = 50.1 and P = 180 the slope is -0.05 and vs is 51.
    double v1 = 0.0, v2 = 0.0;
    if (!srk_root(T, (px - 0.01 * px) * 1.01325, a, b, v1)) return;
    if (!srk_root(T, px * 1.01325, a, b, v2)) return;
    vs = v2 + (v1 - v2) / (-0.01 * px) * (P - px);
  }
  if (!(vs > 0.0)) return;
  V = volume_correction(MODE, T, vs, tc, pcb, vc, c1, zk, zra, a, b);
}

}  // namespace elec
