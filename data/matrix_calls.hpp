// The matrix-store operations the allocation routines use to create and delete the module
// arrays that live in the matrix store. When the numerics area's store is part of the build,
// its operations serve; otherwise a dense-only stand-in with the same calls does (every matrix
// is held in its module array, handle -1).
#pragma once

#include "base/array.hpp"

#if __has_include("numerics/matrix_store.hpp")
#include "numerics/matrix_store.hpp"
#else
#include <cstddef>

namespace elec {

namespace dense_store {
template <class T, int R, class... N>
int create(base::Array<T, R>& a, N... n) {
  // The module's array holds the matrix; a present array is a second creation, which would
  // leave two matrices behind: a run-time fatal error rather than a silent second matrix.
  a.allocate(n...);
  return -1;
}
template <class T, int R>
void remove(int& handle, base::Array<T, R>& a) {
  a.deallocate();
  handle = -1;
}
}  // namespace dense_store

inline int F_RMATRIXCREATE_1(base::Array<double, 1>& A, int N) { return dense_store::create(A, N); }
inline int F_RMATRIXCREATE_2(base::Array<double, 2>& A, int N1, int N2) {
  return dense_store::create(A, N1, N2);
}
inline int F_RMATRIXCREATE_3(base::Array<double, 3>& A, int N1, int N2, int N3) {
  return dense_store::create(A, N1, N2, N3);
}
inline int F_IMATRIXCREATE_1(base::Array<int, 1>& A, int N) { return dense_store::create(A, N); }
inline int F_IMATRIXCREATE_2(base::Array<int, 2>& A, int N1, int N2) {
  return dense_store::create(A, N1, N2);
}
inline int F_IMATRIXCREATE_3(base::Array<int, 3>& A, int N1, int N2, int N3) {
  return dense_store::create(A, N1, N2, N3);
}
inline void F_RMATRIXDELETE_1(int& HANDLE, base::Array<double, 1>& A) { dense_store::remove(HANDLE, A); }
inline void F_RMATRIXDELETE_2(int& HANDLE, base::Array<double, 2>& A) { dense_store::remove(HANDLE, A); }
inline void F_RMATRIXDELETE_3(int& HANDLE, base::Array<double, 3>& A) { dense_store::remove(HANDLE, A); }
inline void F_IMATRIXDELETE_1(int& HANDLE, base::Array<int, 1>& A) { dense_store::remove(HANDLE, A); }
inline void F_IMATRIXDELETE_2(int& HANDLE, base::Array<int, 2>& A) { dense_store::remove(HANDLE, A); }
inline void F_IMATRIXDELETE_3(int& HANDLE, base::Array<int, 3>& A) { dense_store::remove(HANDLE, A); }

}  // namespace elec
#endif
