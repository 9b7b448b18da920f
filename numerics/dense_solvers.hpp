// Small dense elimination routines. Each fixes its own pivot rule, acceptance threshold,
// treatment of small results and way of reporting rank or singularity; callers depend on
// those details, so the routines are not interchangeable.
//
// Matrices are column-major with leading dimension LDA (the caller's declared row count):
// the view A is read as A(LDA, *) whatever extents it carries. Pivot searches scan candidates
// in ascending order and replace the current choice only by a strictly larger magnitude.
// Every routine here takes each elimination factor before the row it applies to changes (a
// factor read after its own row was updated would be 0 and leave the row uneliminated).
#pragma once

#include "base/array.hpp"

namespace elec {

// Gauss-Jordan solve of the N x N system whose right-hand side is column N+1 of A. Singular
// (a pivot below 1e-150): A(1,1) = 1e35 and X unchanged.
void SIMEQ1(int LDA, int N, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> A);

// Reduces the NROW x M matrix (column M the right-hand side), columns taken from ORDER(M-1)
// back to ORDER(1), pivots above 1e-6 (single precision), pivot rows scaled to 1. NDEP and
// IDEP(1..NDEP) list, ascending, the columns 1..M-1 that received no pivot.
void SIMEQ5(int LDA, int NPIV, int NROW, int M, base::ArrayRef<int, 1> ORDER,
            base::ArrayRef<double, 2> A, int& NDEP, base::ArrayRef<int, 1> IDEP);

// Reduces the NROW x (M+1) matrix (column M+1 the right-hand side), columns ORDER(1..M) in
// order, pivots above 1e-10 (single precision). ORDER(1..M) returns the pivot row of each
// column (0 = none). IERR is always 0.
void SIMEQ9(int LDA, int NPIV, int NROW, int M, base::ArrayRef<int, 1> ORDER,
            base::ArrayRef<double, 2> A, int& IERR);

// Reduces the NROW x M matrix, columns ORDER(1..M) in order, pivots above 1e-20 (single
// precision), results below 1e-10 set to 0 and the pivot column cleared outside its row.
// A column without pivot stops the elimination with IERR = 1 when ICONT is below 1.
void SIMEQ8(int LDA, int NPIV, int NROW, int M, base::ArrayRef<int, 1> ORDER, int ICONT,
            base::ArrayRef<double, 2> A, int& IERR);

// Pivot-by-pivot elimination of the NROW x NC matrix continuing the state in USED(1..NROW)
// (1 = pivot row) and PIV(1..NPIV) (pivot row of each column); MODE above 0 clears them
// first. MODE 0: ORDER lists columns, the pivot is the last free row above 1e-5; other modes:
// ORDER lists rows, the pivot column the first unpivoted one of at least 1e-5. Results below
// 1e-5 are set to 0.
void SIMEQ6(int LDA, int MODE, base::ArrayRef<int, 1> ORDER, int NROW, int NPIV, int NC,
            base::ArrayRef<int, 1> USED, base::ArrayRef<int, 1> PIV, base::ArrayRef<double, 2> A);

// Row-by-row elimination of the N x NC matrix: each row pivots on its unused column of highest
// index above 0.001. N returns the number of pivots.
void SIMEQA(int LDA, int& N, int NC, base::ArrayRef<double, 2> A);

// Full-pivoting solve of the N x N system whose right-hand side is column N+1 of A: pivots not
// below 1e-16, X(c) = 0 for a column without pivot. Returns the number of columns without
// pivot.
int simeqt_missing(int LDA, int N, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> A);
// The same solve; IERR = 1 when two or more columns have no pivot, else 0 (a single dependent
// column leaves its unknown at 0).
void SIMEQT(int LDA, int N, base::ArrayRef<double, 1> X, base::ArrayRef<double, 2> A, int& IERR);

// Solves J x = b for the N x N matrix J whose transpose A holds (column-major, leading
// dimension N; the Newton matrix stored row by row), through the solve of SIMEQT. B holds b on
// entry; it receives the solution when at most `accepted` unknowns have no pivot (those are 0)
// and is left as it was otherwise. Returns the number of unknowns without pivot.
int cksing_missing(int N, base::ArrayRef<double, 1> A, base::ArrayRef<double, 1> B, int accepted);
// The same solve with one unknown without pivot accepted: IERR = 1, B left as it was, when two
// or more have none.
void CKSING(int N, base::ArrayRef<double, 1> A, base::ArrayRef<double, 1> B, int& IERR);

// LU factorisation with partial pivoting of M x = b where the N x N array A (leading dimension
// N) holds M transposed: M(i, j) = A(j, i). IPVT(1..N-1) the pivot rows, IPVT(N) the sign of
// the permutation, or 0 when a pivot is exactly 0.
void DECOMP(int N, base::ArrayRef<double, 1> A, base::ArrayRef<int, 1> IPVT);
// Solves with the factors of DECOMP; B is overwritten with the solution. Unknowns of zero
// diagonals other than the first come out 0.
void SOLVE(int N, base::ArrayRef<double, 1> A, base::ArrayRef<double, 1> B,
           base::ArrayRef<int, 1> IPVT);

}  // namespace elec
