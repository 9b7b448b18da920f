#include "numerics/lapack.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>
#include <utility>

#include "numerics/kernels.hpp"
#include "services/system.hpp"

extern "C" void xerbla_(const char* srname, const int* info, std::size_t srname_len) {
  elec::XERBLA(std::string_view(srname, srname_len), *info);
}

namespace elec {

namespace lapack_detail {
const int silent_xerbla = 1;
}

void XERBLA(std::string_view SRNAME, int INFO) {}

namespace {

// Square systems up to this order are factorised and solved by the loops below instead of the
// library's routines. Below the library's block size (64) its factorisation is the recursive
// one; small_lu follows it step for step (the same halving of the columns, row interchanges,
// triangular solve and product update, each written as the library's reference loop, with the
// same skipped zeros), so the factors, pivots and status are the same to the last bit, signed
// zeros included. What it saves is the library's per-call overhead (argument checks, the block
// size query, the calls of its blocks), several times the arithmetic at the engine's few
// unknowns. A matrix with an infinity or a NaN is left to the library: the factors would hold
// the same NaNs, but not always with the same sign bit.
constexpr int kSmallOrder = 32;

// Partial-pivoting LU of the M x N block at A (leading dimension LDA) in place, by recursive
// halving of its columns; IPIV gets the pivot rows (from 1, relative to the block) and INFO the
// first step with a zero pivot (0 when none), the factorisation going on past it.
void small_lu(int M, int N, double* A, int LDA, int* IPIV, int& INFO) {
  auto a = [&](int i, int j) -> double& { return A[i + static_cast<std::ptrdiff_t>(j) * LDA]; };
  INFO = 0;
  if (M == 1) {
    IPIV[0] = 1;
    if (a(0, 0) == 0.0) INFO = 1;
    return;
  }
  if (N == 1) {
    static const double sfmin = dlamch_("S", 1);
    int p = 0;
    double big = std::fabs(a(0, 0));
    for (int i = 1; i < M; ++i)
      if (std::fabs(a(i, 0)) > big) big = std::fabs(a(i, 0)), p = i;
    IPIV[0] = p + 1;
    if (a(p, 0) != 0.0) {
      if (p != 0) std::swap(a(0, 0), a(p, 0));
      const double d = a(0, 0);
      if (std::fabs(d) >= sfmin) {
        const double r = 1.0 / d;
        for (int i = 1; i < M; ++i) a(i, 0) = r * a(i, 0);
      } else {
        for (int i = 1; i < M; ++i) a(i, 0) = a(i, 0) / d;
      }
    } else {
      INFO = 1;
    }
    return;
  }
  const int mn = std::min(M, N), n1 = mn / 2, n2 = N - n1;
  int sub = 0;
  small_lu(M, n1, A, LDA, IPIV, sub);
  if (INFO == 0 && sub > 0) INFO = sub;
  // The left half's interchanges on the right half.
  for (int i = 0; i < n1; ++i)
    if (IPIV[i] - 1 != i)
      for (int j = n1; j < N; ++j) std::swap(a(i, j), a(IPIV[i] - 1, j));
  // The top right block times the inverse of the unit lower triangle (zeros skipped).
  for (int j = n1; j < N; ++j)
    for (int k = 0; k < n1; ++k) {
      if (a(k, j) == 0.0) continue;
      for (int i = k + 1; i < n1; ++i) a(i, j) -= a(k, j) * a(i, k);
    }
  // The bottom right block less the product of the blocks beside it (no zero skipped).
  for (int j = n1; j < N; ++j)
    for (int l = 0; l < n1; ++l) {
      const double t = -1.0 * a(l, j);
      for (int i = n1; i < M; ++i) a(i, j) = a(i, j) + t * a(i, l);
    }
  small_lu(M - n1, n2, &a(n1, n1), LDA, IPIV + n1, sub);
  if (INFO == 0 && sub > 0) INFO = sub + n1;
  for (int i = n1; i < mn; ++i) IPIV[i] += n1;
  // The right half's interchanges on the left half.
  for (int i = n1; i < mn; ++i)
    if (IPIV[i] - 1 != i)
      for (int j = 0; j < n1; ++j) std::swap(a(i, j), a(IPIV[i] - 1, j));
}

// Solves with the factors of small_lu, one right-hand side after the other.
void small_lu_solve(bool transposed, int N, int NRHS, const double* A, int LDA, const int* IPIV,
                    double* B, int LDB) {
  auto a = [&](int i, int j) { return A[i + static_cast<std::ptrdiff_t>(j) * LDA]; };
  for (int c = 0; c < NRHS; ++c) {
    double* b = B + static_cast<std::ptrdiff_t>(c) * LDB;
    if (!transposed) {
      for (int i = 0; i < N; ++i)
        if (IPIV[i] - 1 != i) std::swap(b[i], b[IPIV[i] - 1]);
      for (int k = 0; k < N; ++k) {
        if (b[k] == 0.0) continue;
        for (int i = k + 1; i < N; ++i) b[i] -= b[k] * a(i, k);
      }
      for (int k = N - 1; k >= 0; --k) {
        if (b[k] == 0.0) continue;
        b[k] /= a(k, k);
        for (int i = 0; i < k; ++i) b[i] -= b[k] * a(i, k);
      }
    } else {
      for (int i = 0; i < N; ++i) {
        double t = b[i];
        for (int k = 0; k < i; ++k) t -= a(k, i) * b[k];
        b[i] = t / a(i, i);
      }
      for (int i = N - 1; i >= 0; --i) {
        double t = b[i];
        for (int k = i + 1; k < N; ++k) t -= a(k, i) * b[k];
        b[i] = t;
      }
      for (int i = N - 1; i >= 0; --i)
        if (IPIV[i] - 1 != i) std::swap(b[i], b[IPIV[i] - 1]);
    }
  }
}

// True when the N x N matrix A holds no infinity and no NaN (the test runs over every entry
// without a branch, as one pass the compiler can vectorise).
bool all_finite(int N, const double* A, int LDA) {
  bool bad = false;
  for (int j = 0; j < N; ++j) {
    const double* c = A + static_cast<std::ptrdiff_t>(j) * LDA;
    for (int i = 0; i < N; ++i) bad |= !(std::fabs(c[i]) <= std::numeric_limits<double>::max());
  }
  return !bad;
}

}  // namespace

// The dense LU factorisation, the LU solve and the machine constants are the three places
// where the engine sets the floating-point mode on entry (FLPTX1) and sets it again and
// re-reads its debug switches on the way out (FLPTX).
void DGETRF(int M, int N, double* A, int LDA, int* IPIV, int& INFO) {
  FLPTX1();
  if (M == N && N >= 1 && N <= kSmallOrder && LDA >= N && all_finite(N, A, LDA))
    small_lu(N, N, A, LDA, IPIV, INFO);
  else
    dgetrf_(&M, &N, A, &LDA, IPIV, &INFO);
  FLPTX();
}

void DGETRS(char TRANS, int N, int NRHS, const double* A, int LDA, const int* IPIV, double* B,
            int LDB, int& INFO) {
  FLPTX1();
  const bool plain = TRANS == 'N' || TRANS == 'n', transposed = TRANS == 'T' || TRANS == 't';
  if ((plain || transposed) && N >= 1 && N <= kSmallOrder && NRHS >= 0 && LDA >= N && LDB >= N) {
    small_lu_solve(transposed, N, NRHS, A, LDA, IPIV, B, LDB);
    INFO = 0;
  } else {
    dgetrs_(&TRANS, &N, &NRHS, A, &LDA, IPIV, B, &LDB, &INFO, 1);
  }
  FLPTX();
}

double DLAMCH(char CMACH) {
  FLPTX1();
  const double v = dlamch_(&CMACH, 1);
  FLPTX();
  return v;
}

}  // namespace elec
