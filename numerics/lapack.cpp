#include "numerics/lapack.hpp"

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
void DGETRF(int M, int N, double* A, int LDA, int* IPIV, int& INFO) {
  FLPTX1();
  dgetrf_(&M, &N, A, &LDA, IPIV, &INFO);
  FLPTX();
}

void DGETRS(char TRANS, int N, int NRHS, const double* A, int LDA, const int* IPIV, double* B,
            int LDB, int& INFO) {
  FLPTX1();
  dgetrs_(&TRANS, &N, &NRHS, A, &LDA, IPIV, B, &LDB, &INFO, 1);
  FLPTX();
}

double DLAMCH(char CMACH) {
  FLPTX1();
  const double v = dlamch_(&CMACH, 1);
  FLPTX();
  return v;
}

}  // namespace elec
