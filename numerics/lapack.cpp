#include "numerics/lapack.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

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

// The dense LU factorisation, the LU solve and the machine constants are the three places
// where the engine sets the floating-point mode on entry (FLPTX1) and sets it again and
// re-reads its debug switches on the way out (FLPTX).
//
// Small matrices (the Newton steps' Jacobians have about 8 to 12 rows) go to LAPACK's unblocked
// LU, DGETF2. At such orders the recursive DGETRF costs more in its calls than in the
// arithmetic: it asks ILAENV for a block size, halves the matrix down to single columns and
// joins the halves with DLASWP, DTRSM and DGEMM, each checking its character arguments with
// LSAME; DGETF2 takes one pivot search, one interchange, one scaling and one rank-one update
// per column, about 2.5 times fewer instructions at order 8. Larger matrices keep DGETRF,
// whose blocked form suits a tuned BLAS.
//
// Both subtract the updates of each entry in the same order of the pivot columns, but they
// differ where a row of U holds a zero: DGER skips that column, DGEMM adds the zero product.
// Where a multiplier is a NaN or an infinity (a NaN or an infinity in the matrix, or an
// overflow during the elimination), DGEMM's 0 x infinity makes a NaN that DGER never forms,
// and the pivots, the factors and INFO differ; the Newton loops act on INFO and on the
// factors. So the unblocked routine takes only matrices of finite entries whose magnitudes sum
// to so little that no update can overflow (partial pivoting at most doubles the largest entry
// per column eliminated); every other matrix goes to DGETRF. For the matrices it takes, the
// pivots, INFO and every factor are DGETRF's, but for the sign of a zero entry (DGEMM's
// -0 + 0 is +0 where DGER leaves the -0), so a solve with them differs at most in the sign of
// a zero.
namespace {
bool unblocked_lu_gives_the_same(int M, int N, const double* A, int LDA) {
  if (M < 0 || N < 0 || std::max(M, N) > kUnblockedLuMaxOrder || LDA < std::max(1, M)) return false;
  // The sum of the magnitudes bounds every entry; it is a NaN or an infinity where an entry
  // is one (or where the sum overflows, which sends the matrix to DGETRF as well).
  const double limit = std::ldexp(std::numeric_limits<double>::max(), -std::min(M, N));
  const int one = 1;
  if (LDA == M) {
    const int size = M * N;
    return dasum_(&size, A, &one) <= limit;
  }
  for (int c = 0; c < N; ++c)
    if (!(dasum_(&M, A + static_cast<std::ptrdiff_t>(c) * LDA, &one) <= limit)) return false;
  return true;
}
}  // namespace

void DGETRF(int M, int N, double* A, int LDA, int* IPIV, int& INFO) {
  FLPTX1();
  if (unblocked_lu_gives_the_same(M, N, A, LDA))
    dgetf2_(&M, &N, A, &LDA, IPIV, &INFO);
  else
    dgetrf_(&M, &N, A, &LDA, IPIV, &INFO);
  FLPTX();
}

void DGETRS(char TRANS, int N, int NRHS, const double* A, int LDA, const int* IPIV, double* B,
            int LDB, int& INFO) {
  FLPTX1();
  const bool notran = TRANS == 'N' || TRANS == 'n';
  const bool tran = TRANS == 'T' || TRANS == 't' || TRANS == 'C' || TRANS == 'c';
  const int ld = std::max(1, N);
  if (NRHS == 1 && (notran || tran) && N >= 0 && LDA >= ld && LDB >= ld) {
    // One right-hand side, the arguments valid: the steps of DGETRS with the matrix-vector
    // triangular solves where they subtract in the same order as DGETRS's DTRSM. The solve
    // with the transposed unit lower factor keeps DTRSM: DTRSV sums that one in the reverse
    // order.
    const int one = 1, back = -1;
    const double alpha = 1.0;
    INFO = 0;
    if (N > 0) {
      if (notran) {
        dlaswp_(&one, B, &LDB, &one, &N, IPIV, &one);
        dtrsv_("L", "N", "U", &N, A, &LDA, B, &one, 1, 1, 1);
        dtrsv_("U", "N", "N", &N, A, &LDA, B, &one, 1, 1, 1);
      } else {
        dtrsv_("U", "T", "N", &N, A, &LDA, B, &one, 1, 1, 1);
        dtrsm_("L", "L", "T", "U", &N, &one, &alpha, A, &LDA, B, &LDB, 1, 1, 1, 1);
        dlaswp_(&one, B, &LDB, &one, &N, IPIV, &back);
      }
    }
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
