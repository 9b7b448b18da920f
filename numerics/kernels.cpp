/*
 * Compares doubles with a tolerance, multiplies factors through logarithms, solves quadratics and
 * reads a shared index list. MULCHK uses NDZERO to spot zero factors; it and QUADRA clear their
 * outputs first, so early returns leave defined values.
 */
#include "numerics/kernels.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "data/records.hpp"
#include "services/fatal.hpp"

namespace elec {

bool NDZERO(double A, double B) {
  if (std::isnan(A) || std::isnan(B)) return true;
  // Against B = 0 the relative test would call even A = 1e-40 different, hence this absolute
  // floor.
  if (std::fabs(B) < 1e-35) return std::fabs(A) > 1e-35;
  return std::fabs(A - B) > std::fabs(A * 1e-12);
}

void MULCHK(int N, double F1, double F2, double F3, double F4, double F5, double F6, double& RES) {
  RES = 0.0;
  const int k = N < 6 ? N : 6;
  if (k == 0) return;
  const double f[6] = {F1, F2, F3, F4, F5, F6};
  int negative = 0;
  double l = 0.0;
  for (int i = 0; i < k; ++i) {
    if (!NDZERO(std::fabs(f[i]), 0.0)) return;
    if (f[i] < 0.0) ++negative;
    // Only the final sum is limited: 1e20, 1e20 and 1e-30 give 20 + 20 - 30 = 10, so 1e10.
    l += std::log10(std::fabs(f[i]));
  }
  if (l <= -30.0) RES = 0.0;
  else if (l < 30.0) RES = std::pow(10.0, l);
  else RES = 1e30;
  if (negative % 2 == 1) RES = -RES;
}

void QUADRA(double A2, double A1, double A0, int& NROOT, double& X1, double& X2) {
  NROOT = 0;
  X1 = 0.0;
  X2 = 0.0;
  if (A2 == 0.0) {
    // Not a quadratic: the linear root when there is one.
    if (A1 != 0.0 && std::isfinite(-A0 / A1)) {
      NROOT = 1;
      X1 = -A0 / A1;
    }
    return;
  }
  const double disc = A1 * A1 - 4.0 * A2 * A0;
  if (std::isnan(disc) || disc < 0.0) return;
  if (disc == 0.0) {
    NROOT = 1;
    X1 = -A1 / (2.0 * A2);
    return;
  }
  NROOT = 2;
  X1 = (std::sqrt(disc) - A1) / (2.0 * A2);
  X2 = (-A1 - std::sqrt(disc)) / (2.0 * A2);
  // A positive A2 puts the larger root first: x^2 - 3x + 2 gives 2, then 1.
  if (X2 < X1) std::swap(X1, X2);
}

void SPN1(const void* P1, const void* P2, int& IRES, int IPOS) {
  const auto& list = data::CSOL101.A1;
  // Positions count from 1, so 0 is rejected too.
  if (IPOS < 1 || IPOS > list.size())
    FTNSTOP("spn1:  entry " + std::to_string(IPOS) + " of the index list does not exist");
  IRES = list(IPOS);
}

void SPNT(const void* P1, const void* P2, int& IRES, int IPOS) { SPN1(P1, P2, IRES, IPOS); }

}  // namespace elec
