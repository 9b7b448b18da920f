// Levenberg-Marquardt least squares with a finite-difference Jacobian, rank-one secant
// updates and a singular-matrix recovery, and the packed Cholesky factorisation it solves with.
#pragma once

#include <functional>
#include <iosfwd>

#include "base/array.hpp"

namespace elec {

// Residual routine: fills F(1..M) for the parameter vector X(1..N). It must not change X.
using LmResidual =
    std::function<void(base::ArrayRef<double, 1> X, int M, int N, base::ArrayRef<double, 1> F)>;

// Minimises the sum of squares of FUNC's M residuals over X(1..N).
//   nsig, EPS, DELTA: the parameter, sum-of-squares and gradient convergence criteria;
//   MAXFN: residual evaluations after which the fit stops; IOPT 0, 1 or 2 with PARM(1..4);
//   XJAC has leading dimension IXJAC; XJTJ holds N(N+1)/2 values (packed upper triangle);
//   WORK holds 5N + 2M + N(N+1)/2 values and returns the summary in WORK(1..5);
//   INFER: the criteria met (1 + 2 + 4); IER: 0 or the completion code (38, 129..133).
// Messages for IER != 0 go to unit IUNIT; the summary always goes to the console's error stream
// (error_stream(), driver/console.hpp).
void LMFIT(const LmResidual& FUNC, int M, int N, int nsig, double EPS, double DELTA, int MAXFN,
           int IOPT, base::ArrayRef<double, 1> PARM, base::ArrayRef<double, 1> X, double& SSQ,
           base::ArrayRef<double, 1> F, base::ArrayRef<double, 2> XJAC, int IXJAC,
           base::ArrayRef<double, 1> XJTJ, base::ArrayRef<double, 1> WORK, int& INFER, int& IER,
           int IUNIT);

// Cholesky factorisation of the packed symmetric positive-definite N x N matrix A (in place)
// and, on success, solution of A x = b for the NRHS columns of B (leading dimension IB).
// The determinant is D1 * 2^D2. IER = 129 when A is singular or not positive definite.
void SPDFAC(base::ArrayRef<double, 1> A, int NRHS, int N, base::ArrayRef<double, 1> B, int IB,
            double& D1, double& D2, int& IER);
// The factorisation of SPDFAC into UL, A unchanged (the fit itself calls SPDFAC).
void SPDDEC(base::ArrayRef<const double, 1> A, base::ArrayRef<double, 1> UL, int N, double& D1, double& D2,
            int& IER);
// The solution X of A x = B with the factor UL of SPDDEC (B unchanged).
void SPDSLV(base::ArrayRef<double, 1> UL, base::ArrayRef<const double, 1> B, int N, base::ArrayRef<double, 1> X);

}  // namespace elec
