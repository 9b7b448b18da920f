// Rate-constant helpers of the biological reactor: the Arrhenius temperature correction with
// an upper temperature limit, the trapezoidal pH factor and the cubic-spline value of a
// temperature table.
#include <algorithm>
#include <cmath>

#include "kinetics/kinetics.hpp"

namespace elec {

void ARRHEN(double T, const double* P, double& F, int& IERR) {
  constexpr double R = 1.9872;  // cal/(mol K)
  const double E = P[0];
  IERR = 0;
  if (E == 0.0) {
    IERR = 1;
    return;
  }
  if (P[1] == 0.0) {
    F = 0.0;
    return;
  }
  const double tref = P[2] + 273.15;
  const double tc = std::min(T, P[3] + 273.15);
  // P(2) / exp(-E / (R Tref)) * exp(-E / (R Tc)), formed as one exponential.
  F = P[1] * std::exp(-E / R * (1.0 / tc - 1.0 / tref));
}

void PHFUNC(double PH, const double* L, double& F) {
  F = 1.0;
  if ((L[0] == 0.0 && L[1] == 0.0 && L[2] == 0.0 && L[3] == 0.0) || L[1] < L[0] || L[2] < L[1] || L[2] > L[3]) return;
  if (PH <= L[0] || PH >= L[3]) F = 0.0;
  else if (PH < L[1]) F = (PH - L[0]) / (L[1] - L[0]);
  else if (PH <= L[2]) F = 1.0;
  else F = (L[3] - PH) / (L[3] - L[2]);
}

void BIOSPLIT(const double* XA, const double* YA, const double* Y2A, int N, double X, double& Y) {
  if (N < 1) {
    Y = 0.0;
    return;
  }
  int klo = 1, khi = N;
  while (khi - klo > 1) {
    const int k = (khi + klo) / 2;
    if (X < XA[k - 1]) khi = k;
    else klo = k;
  }
  const double h = XA[khi - 1] - XA[klo - 1];
  if (h == 0.0) {
    Y = YA[klo - 1];
    return;
  }
  const double a = (XA[khi - 1] - X) / h, b = (X - XA[klo - 1]) / h;
  Y = a * YA[klo - 1] + b * YA[khi - 1] + ((a * a * a - a) * Y2A[klo - 1] + (b * b * b - b) * Y2A[khi - 1]) * h * h / 6.0;
}

}  // namespace elec
