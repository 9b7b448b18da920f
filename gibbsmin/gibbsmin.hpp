// Gibbs-energy minimisation: the amounts of the species of a model (aqueous, vapour, copies in
// a second liquid, pure solids) that minimise G/RT under the material and charge balances, at
// fixed temperature and pressure or with the pressure or temperature found for a given vapour
// amount. The whole state of a run lives in the records GMINSIZ .. GMINGRHS (data/modules/other.def).
// Matrices have the leading dimension NGMAX; indices are 1-based.
#pragma once

#include "base/array.hpp"

namespace elec {

// Minimiser: MODE 1 the feed is the inflow vector by input species (linear-programming start,
// ideal first pass), 2 a phase-state vector; TC (C) and PATM (atm) in/out; ISTATE 0 fixed T and
// P, 1/3 the pressure found, 2/4 the temperature found, for the vapour amount SPEC; NOVAP 1
// leaves the vapour out, NOLIQ2 >= 1 the second-liquid copies; ISPARE without effect. Results:
// SPXINI, SPXLQ2, VAPINI, BSTSAV, FLQ2SV and the totals AQMOL, VAPAMT, ORGMOL. IERR 0
// converged, 10 phase rule, 11 too many phases, 20 iterations, 21 input or not converged,
// 25 a solid without a formation reaction, 54 abort, n > 0 the multiplier solve's pivot.
void GMIN(int MODE, double& TC, double& PATM, int ISTATE, double SPEC, int NFEED, base::ArrayRef<double, 1> FEED,
          int NOVAP, int NOLIQ2, int ISPARE, double& AQMOL, double& VAPAMT, double& ORGMOL, int& IERR);
// IDX: the model index of the last solid that no reaction forms and the feed carries (0: none).
void CHECK_NON_REACTIVE_SOLIDS(int MODE, int& IDX, base::ArrayRef<const double, 1> FEED);
// IERR = 54 (and the solve's status 54) when the run-wide abort request is set.
void GMIN_ABORT(int& IERR, int ITER);

// Sizes of the next run (NOLIQ2 may be forced to 1) and the storage: MODE < 1 leaves fresh,
// zeroed storage (releasing what a previous run left), MODE >= 1 releases it.
void GMINSZ(int NOVAP, int& NOLIQ2, int ISPARE, int& NGMAX, int& NGANI, int& NGCAT, int& NGNEU);
void ALLGMIN(int MODE);

// Problem input: variables, codes, start amounts, u0/RT, constraints, bounds. IERR 0, 1 too
// many species, 4 cations, 5 anions, 6 neutrals, 21 an empty feed (nothing is set up).
void GMINPUT(int& IERR);
// The variable set and start amounts; IERR 21 for an empty feed.
void INPUT1(base::Array<int, 2>& COMPC, base::Array<double, 2>& COMPV, int& IERR);
// u0/RT of every variable at TK (K) and PATM (atm) into U(1..NGVAR).
void INPUT2(double TK, double PATM, base::ArrayRef<double, 1> U);
void INPUT3(int& FLAG);

// Feasible start of the model species from the inflows FEED (NI, scaled) into X (2 NUMAX + 6).
void LAP2B(double TK, double PATM, int ISTATE, double SPEC, base::ArrayRef<const double, 1> FEED,
           base::ArrayRef<double, 1> X);
// Vapour / second-liquid split of the cubic-equation inflows F(1..NP) (F in/out).
void LAP2C(double PATM, double TK, base::ArrayRef<double, 1> F, base::ArrayRef<double, 1> Y,
           base::ArrayRef<double, 1> XL, double& V, double& L);

// Active-constraint factorisation: fresh QR of the equalities (rank NRANK); the kernel (A is
// M by N with leading dimension NGMAX, Q the M by M factor); one bound added (false, nothing
// changed, when the active set or the constraint matrix is full); one bound dropped.
void GMINQR(int& NRANK);
void GMFACTOR(double* A, double* Q, int M, int N, int* JPVT);
bool CONADD(int J);
void CONDEL(int K, int L);

// Projected Newton step into GSTEP; the Hessian; modified Cholesky solve of A x = B (upper
// triangle of A, leading dimension LDA, overwritten by the factor; B by x).
void MINIMIZE();
void HESS();
void CHOL(int N, double* A, double* B, int LDA);

// Gradient mu/RT (JVAR 0 full, -1 full and saved, j after perturbing variable j) and, with
// ISRCH >= 1, the pressure or temperature search; the step length along GSTEP.
void GRAD(int ISRCH, int JVAR);
void LINSRH(double& ALPHA, double& GLIN);

// Multipliers of the active bounds into GLAMB (NRANK0 the rank of the last GMINQR); dense
// solve A X = B of order N (leading dimension NGMAX); the result tables.
void PHASEF(int NRANK0, int& IERR);
void AXB(int N, const double* A, const double* B, double* X, int& INFO);
void GMOUTPUT();

}  // namespace elec
