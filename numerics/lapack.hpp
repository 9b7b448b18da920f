// Typed declarations of the LAPACK and BLAS routines the engine calls (the system's reference
// libraries, double precision), and thin engine-side wrappers with the routines' own argument
// order: scalars by value, arrays by pointer (column-major, leading dimension given), status
// outputs by reference, character arguments as one char.
//
// The libraries report invalid arguments through their error hook `xerbla_`. The engine
// replaces it with a silent one (numerics/lapack.cpp): the library routine returns with its
// negative INFO and nothing is written and nothing stops. Including this header makes sure
// that replacement is linked into every program that calls the libraries.
//
// Character arguments: gfortran passes the length of every character argument as a trailing
// hidden size_t; the wrappers pass 1.
#pragma once

#include <cstddef>

extern "C" {

// ---- LAPACK ----
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetf2_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t trans_len);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
void dgerfs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const double* af, const int* ldaf, const int* ipiv, const double* b, const int* ldb,
             double* x, const int* ldx, double* ferr, double* berr, double* work, int* iwork,
             int* info, std::size_t trans_len);
void dgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau,
             double* work, const int* lwork, int* info);
void dgeqrf_(const int* m, const int* n, double* a, const int* lda, double* tau, double* work,
             const int* lwork, int* info);
void dormqr_(const char* side, const char* trans, const int* m, const int* n, const int* k,
             const double* a, const int* lda, const double* tau, double* c, const int* ldc,
             double* work, const int* lwork, int* info, std::size_t side_len,
             std::size_t trans_len);
void dorgqr_(const int* m, const int* n, const int* k, double* a, const int* lda,
             const double* tau, double* work, const int* lwork, int* info);
void dlaswp_(const int* n, double* a, const int* lda, const int* k1, const int* k2, const int* ipiv,
             const int* incx);
double dlamch_(const char* cmach, std::size_t cmach_len);
int ilaenv_(const int* ispec, const char* name, const char* opts, const int* n1, const int* n2,
            const int* n3, const int* n4, std::size_t name_len, std::size_t opts_len);

// ---- BLAS ----
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc, std::size_t transa_len,
            std::size_t transb_len);
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* x, const int* incx, const double* beta, double* y,
            const int* incy, std::size_t trans_len);
void dger_(const int* m, const int* n, const double* alpha, const double* x, const int* incx,
           const double* y, const int* incy, double* a, const int* lda);
void dtrmv_(const char* uplo, const char* trans, const char* diag, const int* n, const double* a,
            const int* lda, double* x, const int* incx, std::size_t, std::size_t, std::size_t);
void dtrmm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb, std::size_t, std::size_t, std::size_t, std::size_t);
void dtrsv_(const char* uplo, const char* trans, const char* diag, const int* n, const double* a,
            const int* lda, double* x, const int* incx, std::size_t, std::size_t, std::size_t);
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb, std::size_t, std::size_t, std::size_t, std::size_t);
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
void daxpy_(const int* n, const double* alpha, const double* x, const int* incx, double* y,
            const int* incy);
void dcopy_(const int* n, const double* x, const int* incx, double* y, const int* incy);
void dswap_(const int* n, double* x, const int* incx, double* y, const int* incy);
double dnrm2_(const int* n, const double* x, const int* incx);
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
double dasum_(const int* n, const double* x, const int* incx);
int idamax_(const int* n, const double* x, const int* incx);
int lsame_(const char* ca, const char* cb, std::size_t, std::size_t);

// The engine's error hook for both libraries: returns at once and does nothing.
void xerbla_(const char* srname, const int* info, std::size_t srname_len);
}

namespace elec {

namespace lapack_detail {
// Defined beside xerbla_; the reference below (kept by `used` even when nothing reads it)
// pulls the silent hook into every program that includes this header.
extern const int silent_xerbla;
[[maybe_unused]] __attribute__((used)) static const int* const silent_xerbla_ref = &silent_xerbla;
}  // namespace lapack_detail

// ---- Engine-side wrappers ----

// The largest order (rows or columns) that DGETRF factorises with the unblocked routine.
inline constexpr int kUnblockedLuMaxOrder = 32;

void DGETRF(int M, int N, double* A, int LDA, int* IPIV, int& INFO);
void DGETRS(char TRANS, int N, int NRHS, const double* A, int LDA, const int* IPIV, double* B,
            int LDB, int& INFO);
double DLAMCH(char CMACH);

inline void DGESV(int N, int NRHS, double* A, int LDA, int* IPIV, double* B, int LDB, int& INFO) {
  dgesv_(&N, &NRHS, A, &LDA, IPIV, B, &LDB, &INFO);
}
inline void DGERFS(char TRANS, int N, int NRHS, const double* A, int LDA, const double* AF, int LDAF,
                   const int* IPIV, const double* B, int LDB, double* X, int LDX, double* FERR,
                   double* BERR, double* WORK, int* IWORK, int& INFO) {
  dgerfs_(&TRANS, &N, &NRHS, A, &LDA, AF, &LDAF, IPIV, B, &LDB, X, &LDX, FERR, BERR, WORK, IWORK,
          &INFO, 1);
}
inline void DGEQP3(int M, int N, double* A, int LDA, int* JPVT, double* TAU, double* WORK, int LWORK,
                   int& INFO) {
  dgeqp3_(&M, &N, A, &LDA, JPVT, TAU, WORK, &LWORK, &INFO);
}
inline void DGEQRF(int M, int N, double* A, int LDA, double* TAU, double* WORK, int LWORK, int& INFO) {
  dgeqrf_(&M, &N, A, &LDA, TAU, WORK, &LWORK, &INFO);
}
inline void DORMQR(char SIDE, char TRANS, int M, int N, int K, const double* A, int LDA,
                   const double* TAU, double* C, int LDC, double* WORK, int LWORK, int& INFO) {
  dormqr_(&SIDE, &TRANS, &M, &N, &K, A, &LDA, TAU, C, &LDC, WORK, &LWORK, &INFO, 1, 1);
}
inline void DORGQR(int M, int N, int K, double* A, int LDA, const double* TAU, double* WORK, int LWORK,
                   int& INFO) {
  dorgqr_(&M, &N, &K, A, &LDA, TAU, WORK, &LWORK, &INFO);
}
inline void DGEMM(char TRANSA, char TRANSB, int M, int N, int K, double ALPHA, const double* A, int LDA,
                  const double* B, int LDB, double BETA, double* C, int LDC) {
  dgemm_(&TRANSA, &TRANSB, &M, &N, &K, &ALPHA, A, &LDA, B, &LDB, &BETA, C, &LDC, 1, 1);
}
inline void DGEMV(char TRANS, int M, int N, double ALPHA, const double* A, int LDA, const double* X,
                  int INCX, double BETA, double* Y, int INCY) {
  dgemv_(&TRANS, &M, &N, &ALPHA, A, &LDA, X, &INCX, &BETA, Y, &INCY, 1);
}
inline double DDOT(int N, const double* DX, int INCX, const double* DY, int INCY) {
  return ddot_(&N, DX, &INCX, DY, &INCY);
}
inline void DAXPY(int N, double DA, const double* DX, int INCX, double* DY, int INCY) {
  daxpy_(&N, &DA, DX, &INCX, DY, &INCY);
}
// The vector copy is the library's; the engine's own calls pass unit increments.
inline void DCOPY(int N, const double* DX, int INCX, double* DY, int INCY) {
  dcopy_(&N, DX, &INCX, DY, &INCY);
}

}  // namespace elec
