// Rate-constant helpers of the biological reactor: the Arrhenius temperature correction with
// an upper temperature limit, the trapezoidal pH factor and the cubic-spline value of a
// temperature table.
#include <algorithm>
#include <cmath>

#include "data/records.hpp"
#include "kinetics/kinetics.hpp"
#include "kinetics/table_access.hpp"

namespace elec {

// Computes temperature- and pH-corrected rate constants and loads the reactor's per-reaction
// parameter arrays. rate_constant multiplies the results of ARRHEN and PHFUNC, and BIOVALM calls
// it for each reaction while copying the other parameters from the CSOL52 and CSOL53 tables into
// CBLK40 and CENGIN. Reactions 1 to NSUB fill the heterotroph arrays; the rest, up to NTOT, fill
// autotroph arrays whose index starts again at 1. BioRates::modules bundles references to the
// CBLK40 and CBLK41 arrays for the balance kernels, so BIOVALM has to load CBLK40 before those
// read it.
void ARRHEN(double T, const double* P, double& F, int& IERR) {
  constexpr double R = 1.9872;  // cal/(mol K)
  const double E = P[0];
  IERR = 0;
  // A zero activation energy means there is no Arrhenius form: F is left untouched and IERR = 1
  // tells rate_constant to take the plain constant.
  if (E == 0.0) {
    IERR = 1;
    return;
  }
  // IERR stays 0 here, so a zero reference rate really gives a zero constant and no fallback.
  if (P[1] == 0.0) {
    F = 0.0;
    return;
  }
  const double tref = P[2] + 273.15;
  // The limits in P are in degrees Celsius, T in kelvin. With P[3] = 35, T = 313.15 is cut to
  // 308.15, so the rate stays flat above the limit.
  const double tc = std::min(T, P[3] + 273.15);
  // P(2) / exp(-E / (R Tref)) * exp(-E / (R Tc)), formed as one exponential.
  F = P[1] * std::exp(-E / R * (1.0 / tc - 1.0 / tref));
}

void PHFUNC(double PH, const double* L, double& F) {
  F = 1.0;
  // Four zero limits, or limits out of ascending order, switch the pH correction off and leave the
  // factor at 1.
  if ((L[0] == 0.0 && L[1] == 0.0 && L[2] == 0.0 && L[3] == 0.0) || L[1] < L[0] || L[2] < L[1] || L[2] > L[3]) return;
  // With limits 5, 6, 8, 9, pH 5.5 gives 0.5, pH 7 gives 1 and pH 8.75 gives 0.25. Testing the
  // outer limits first keeps equal neighbouring limits from causing a division by zero.
  if (PH <= L[0] || PH >= L[3]) F = 0.0;
  else if (PH < L[1]) F = (PH - L[0]) / (L[1] - L[0]);
  else if (PH <= L[2]) F = 1.0;
  else F = (L[3] - PH) / (L[3] - L[2]);
}

// XA must ascend. An X outside the table is extrapolated with the cubic of the end interval.
void BIOSPLIT(const double* XA, const double* YA, const double* Y2A, int N, double X, double& Y) {
  if (N < 1) {
    Y = 0.0;
    return;
  }
  int klo = 1, khi = N;
  // Bisection on 1-based indices: for XA = 10, 20, 30, 40 and X = 25, klo becomes 2, then khi
  // becomes 3.
  while (khi - klo > 1) {
    const int k = (khi + klo) / 2;
    if (X < XA[k - 1]) khi = k;
    else klo = k;
  }
  // The width is zero for a one-entry table, where klo = khi = 1, and the table value is returned
  // directly.
  const double h = XA[khi - 1] - XA[klo - 1];
  if (h == 0.0) {
    Y = YA[klo - 1];
    return;
  }
  const double a = (XA[khi - 1] - X) / h, b = (X - XA[klo - 1]) / h;
  Y = a * YA[klo - 1] + b * YA[khi - 1] + ((a * a * a - a) * Y2A[klo - 1] + (b * b * b - b) * Y2A[khi - 1]) * h * h / 6.0;
}

namespace {

using kinetics::at;

double par(int row, int k) { return at(data::CSOL52.BIOPAR, row, k); }

template <class T>
void put(base::Array<T, 1>& a, int i, T v) {
  // Writes to an unallocated array or past its end are dropped, so BIOVALM need not check sizes.
  if (a.allocated() && i >= 1 && i <= a.size()) a(i) = v;
}

// Rate constant of biological reaction k: the Arrhenius form with the four parameter rows from
// ROW (the plain constant PLAIN without an activation energy), times the pH factor with the
// four limits from PHROW. The temperature tables have no model-file section: never present.
double rate_constant(int k, int row, int plain, int phrow, double T, double PH) {
  const double p[4] = {par(row, k), par(row + 1, k), par(row + 2, k), par(row + 3, k)};
  double f = 0.0;
  int ierr = 0;
  ARRHEN(T, p, f, ierr);
  if (ierr == 1) f = par(plain, k);
  const double l[4] = {par(phrow, k), par(phrow + 1, k), par(phrow + 2, k), par(phrow + 3, k)};
  double ph = 1.0;
  PHFUNC(PH, l, ph);
  return f * ph;
}

// The stoichiometric tables are read as magnitudes; BIORM1D puts the signs back in its sums.
double str(int c, int k) { return std::abs(at(data::CSOL53.BIOTBA, c, 1, k)); }
double stg(int c, int s, int k) { return std::abs(at(data::CSOL53.BIOTBB, c, s, k)); }
double std_(int c, int s, int k) { return std::abs(at(data::CSOL53.BIOTBC, c, s, k)); }
int pt(int c, int k) { return at(data::CSOL53.NBIOPT, c, k); }
int input_of(int s) { return at(data::CSOL5H.NSPIN, s); }

}  // namespace

BioRates BioRates::modules() {
  auto& b = data::CBLK40;
  auto& w = data::CBLK41;
  return BioRates{b.YGM.ref(),    b.CODSUBM.ref(), b.EPS1M.ref(),  b.EPS2M.ref(),  b.EPS3M.ref(),
                  b.EPS4M.ref(),  b.EPS5M.ref(),   b.EPS6M.ref(),  b.EPS7M.ref(),  b.EPS8M.ref(),
                  b.EPS9M.ref(),  b.EPS13M.ref(),  b.EPS15M.ref(), b.EPS20M.ref(), b.EPS21M.ref(),
                  b.EPS23M.ref(), b.EPS24M.ref(),  b.EPS25M.ref(), b.EPS27M.ref(), w.A1M.ref(),
                  w.A2M.ref(),    w.A3M.ref(),     w.A4M.ref(),    w.AHM.ref(),    w.AHMD.ref()};
}

void BIOVALM(int& NSUB, int& NTOT, double T, double PH) {
  auto& b = data::CBLK40;
  auto& e = data::CENGIN;
  const auto& a = data::CSOL2A;
  e.IACET = 0;
  for (int i = 1; i <= NSUB; ++i) {
    const int k = i;
    put(b.YGM, i, par(3, k));
    put(b.RNUHM, i, rate_constant(k, 21, 5, 29, T, PH));
    put(b.BHM, i, rate_constant(k, 25, 6, 33, T, PH));
    put(b.CODSUBM, i, par(7, k));
    put(b.A5, i, par(2, k));
    const double sin = par(8, k);
    // The bounds keep the conversion to int defined; 0 stands for no input species and makes the
    // material scan below skip the reaction.
    put(b.A37, i, sin >= 1.0 && sin < 2.0e9 ? static_cast<int>(sin) : 0);
    put(b.RNGM, i, par(9, k));
    put(b.RKSM, i, par(10, k));
    put(b.RKOHM, i, par(11, k));
    put(b.RKNOM, i, par(12, k));
    put(b.RNFERMM, i, par(14, k));
    put(b.RKINHM, i, par(15, k));
    put(b.RKCO2M, i, par(16, k));
    put(b.RKNO2M, i, par(17, k));
    put(b.RNHM, i, par(18, k));
    put(b.A38, i, pt(1, k));
    put(b.EPS1M, i, str(1, k));
    put(b.EPS2M, i, str(8, k));
    put(b.EPS3M, i, str(2, k));
    put(b.EPS4M, i, stg(1, 1, k));
    put(b.EPS5M, i, stg(8, 1, k));
    put(b.EPS6M, i, stg(1, 2, k));
    put(b.EPS7M, i, stg(8, 2, k));
    put(b.EPS8M, i, stg(1, 3, k));
    put(b.EPS9M, i, stg(8, 3, k));
    put(b.EPS13M, i, stg(9, 1, k));
    put(b.EPS23M, i, stg(21, 3, k));
    put(b.EPS24M, i, stg(1, 4, k));
    put(b.EPS25M, i, stg(8, 4, k));
    put(b.EPS28M, i, stg(22, 4, k));
    put(b.EPS15M, i, std_(9, 1, k));
    put(b.EPS17M, i, std_(3, 1, k));
    put(b.EPS20M, i, std_(16, 1, k));
    put(b.EPS18M, i, std_(3, 2, k));
    put(b.EPS21M, i, std_(16, 2, k));
    put(b.EPS26M, i, std_(3, 3, k));
    put(b.EPS27M, i, std_(16, 3, k));
    put(b.EPS29M, i, std_(22, 3, k));
    // The acetic-acid substrate: the first whose input species holds material 605.
    if (e.IACET == 0) {
      const int s = at(b.A37, i);
      for (int c = 1; c <= 10 && s >= 1; ++c) {
        const int code = at(a.NICOMP, c, s);
        if (code == 0) break;
        if (code == 605) {
          e.IACET = i;
          break;
        }
      }
    }
  }
  for (int m = 1; m <= NTOT - NSUB; ++m) {
    // k is the column in the shared tables, m the autotroph's own index: with NSUB = 3, m = 1
    // reads column 4.
    const int k = NSUB + m;
    put(b.YAM, m, par(3, k));
    put(b.RNUAM, m, rate_constant(k, 21, 5, 29, T, PH));
    put(b.BAM, m, rate_constant(k, 25, 6, 33, T, PH));
    put(b.RKOAM, m, par(11, k));
    if (m == 1) put(b.RKNHM, m, par(13, k));
    else if (m == 2) put(b.RKNHM, m, par(17, k));
    // The autotroph's second parameter goes beside its own reaction, never over the first
    // heterotrophic reactions' entries.
    put(b.A5, k, par(2, k));
    put(b.IXAVM, m, pt(2, k));
    put(b.A49, m, pt(3, k));
    put(b.IXAVINM, m, input_of(pt(2, k)));
    put(b.IXADINM, m, input_of(pt(3, k)));
    put(b.EPS10M, m, str(16, k));
    put(b.EPS11M, m, str(2, k));
    put(b.EPS30M, m, str(22, k));
    put(b.EPS12M, m, stg(16, 1, k));
    put(b.EPS14M, m, stg(9, 1, k));
    put(b.EPS31M, m, stg(22, 1, k));
    put(b.EPS16M, m, std_(9, 1, k));
    put(b.EPS19M, m, std_(3, 1, k));
    put(b.EPS22M, m, std_(16, 1, k));
  }
  e.IXHVSP = pt(2, 1);
  e.IXHDSP = pt(3, 1);
  e.IXHVIN = input_of(e.IXHVSP);
  e.IXHDIN = input_of(e.IXHDSP);
  e.IOX = pt(9, 1);
  e.IOXVAP = pt(20, 1);
}

}  // namespace elec
