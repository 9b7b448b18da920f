// Small numerical routines: the relative comparison NDZERO, the overflow-safe product MULCHK,
// the real roots of a quadratic (QUADRA) and of a quartic (QUART), the index lookup SPNT/SPN1
// and the silent error hook of the linear-algebra libraries (XERBLA).
#pragma once

#include <string_view>

namespace elec {

// True when A and B differ: relative to A (1e-12 of |A|); a B below 1e-35 in magnitude counts
// as zero, and then A differs when |A| is above 1e-35. A NaN on either side differs.
bool NDZERO(double A, double B);

// RES = the product of the first N factors (at most 6) in an overflow-safe form: 0 when a
// factor is at most 1e-35 in magnitude or the product's magnitude is at most 1e-30, 1e30 when
// it reaches 1e30. N = 0 gives 0, N < 0 gives 1. Unused factors are passed as 1.0.
void MULCHK(int N, double F1, double F2, double F3, double F4, double F5, double F6, double& RES);

// Real roots of A2 x^2 + A1 x + A0 = 0, X1 <= X2. NROOT = 2, 1 (double root, X2 = 0) or 0
// (X1 = X2 = 0). A zero A2 solves the linear equation (NROOT 1 with X1 = -A0/A1, or 0 when A1
// is 0 too); a discriminant that is not a number gives NROOT = 0.
void QUADRA(double A2, double A1, double A0, int& NROOT, double& X1, double& X2);

// Four real values for the roots of A4 x^4 + A3 x^3 + A2 x^2 + A1 x + A0 = 0 (Ferrari's method
// through the resolvent cubic), ascending. Complex pairs are not detected: square roots are
// taken of magnitudes. A zero A4 (no quartic) gives four zeros.
void QUART(double A4, double A3, double A2, double A1, double A0, double& X1, double& X2,
           double& X3, double& X4);

// IRES = entry IPOS of the equation system's index list; P1 and P2 (any of the caller's arrays)
// are not used. An IPOS outside the list is a fatal stop.
void SPN1(const void* P1, const void* P2, int& IRES, int IPOS);
void SPNT(const void* P1, const void* P2, int& IRES, int IPOS);

// Error hook of LAPACK and BLAS: returns at once and does nothing (the library routine returns
// its negative INFO).
void XERBLA(std::string_view SRNAME, int INFO);

}  // namespace elec
