// The matrix store: real and integer matrices of rank 1 to 3 that live either in a dense
// array or in the global sparse store.
//
// Every matrix is a pair kept side by side by its owner: the dense array `A` (a member of a
// module record) and an integer handle. A negative handle (create returns -1) means the dense
// array holds the values; a handle of 0 or more names a slot of the sparse store, which keeps
// only the entries that were set, ordered by their linear index, and the dense array is then
// not allocated. Creation chooses the sparse form when debug switch 101 is on or when the
// dense allocation is refused.
//
// The procedures F_{R,I}MATRIX<operation>_<rank> route each operation to the form that the
// handle selects. The element operations (get, set, delete value, exists) are inline: on the
// dense form they are a plain indexed access plus one test that the array is present. A
// dense-form call on an array that is not allocated (after a delete, or after a copy from an
// invalid sparse source left the handle at -1) is a fatal stop naming the procedure, never an
// access to released memory.
//
// The C_MATRIX* entry points are the sparse store itself; they take plain values and ignore
// an invalid handle (set, delete value, zero and delete do nothing, get returns 0.0, exists 0,
// copy -1).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/array.hpp"

namespace elec {

// ---- Sparse store entry points ------------------------------------------------------------

// Handle of a new empty sparse matrix with extents N1, N2, N3: the first empty slot, else a
// slot appended to the table.
int C_MATRIXCREATE(int N1, int N2, int N3);
void C_MATRIXDELETE(int HANDLE);
void C_MATRIXSETVALUE(int HANDLE, int I, int J, int K, double VALUE);
double C_MATRIXGETVALUE(int HANDLE, int I, int J, int K);
int C_MATRIXDOESVALUEEXIST(int HANDLE, int I, int J, int K);
void C_MATRIXDELETEVALUE(int HANDLE, int I, int J, int K);
void C_MATRIXZERO(int HANDLE);
// Handle of a new matrix with the extents and every entry of HANDLE; -1 for an invalid handle.
int C_MATRIXCOPY(int HANDLE);

namespace matrix_store {

// One stored entry as a walk over a sparse matrix meets it (ascending linear index).
struct Entry {
  int i, j, k;
  std::int64_t linear;
  double value;
};
// The entries of a sparse matrix in ascending key order (empty for an invalid handle).
std::vector<Entry> entries(int handle);
// Number of slots of the store table (empty ones included).
int slot_count();

[[noreturn]] void absent_array(const char* routine);

// Dense element of a present array; a fatal stop naming `routine` when the array is absent.
template <class T, int R, class... I>
inline T& dense(base::Array<T, R>& A, const char* routine, I... idx) {
  if (!A.allocated()) [[unlikely]]
    absent_array(routine);
  return A(idx...);
}

// Integer matrices in the sparse form hold reals: get rounds, halves away from zero.
inline int to_int(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace matrix_store

// ---- Create and delete --------------------------------------------------------------------

int F_RMATRIXCREATE_1(base::Array<double, 1>& A, int N);
int F_RMATRIXCREATE_2(base::Array<double, 2>& A, int N1, int N2);
int F_RMATRIXCREATE_3(base::Array<double, 3>& A, int N1, int N2, int N3);
int F_IMATRIXCREATE_1(base::Array<int, 1>& A, int N);
int F_IMATRIXCREATE_2(base::Array<int, 2>& A, int N1, int N2);
int F_IMATRIXCREATE_3(base::Array<int, 3>& A, int N1, int N2, int N3);

void F_RMATRIXDELETE_1(int& HANDLE, base::Array<double, 1>& A);
void F_RMATRIXDELETE_2(int& HANDLE, base::Array<double, 2>& A);
void F_RMATRIXDELETE_3(int& HANDLE, base::Array<double, 3>& A);
void F_IMATRIXDELETE_1(int& HANDLE, base::Array<int, 1>& A);
void F_IMATRIXDELETE_2(int& HANDLE, base::Array<int, 2>& A);
void F_IMATRIXDELETE_3(int& HANDLE, base::Array<int, 3>& A);

// ---- Zero and copy ------------------------------------------------------------------------

void F_RMATRIXZERO_1(int HANDLE, base::Array<double, 1>& A);
void F_RMATRIXZERO_2(int HANDLE, base::Array<double, 2>& A);
void F_RMATRIXZERO_3(int HANDLE, base::Array<double, 3>& A);
void F_IMATRIXZERO_1(int HANDLE, base::Array<int, 1>& A);
void F_IMATRIXZERO_2(int HANDLE, base::Array<int, 2>& A);
void F_IMATRIXZERO_3(int HANDLE, base::Array<int, 3>& A);

// Copies matrix (HSRC, A) into matrix (HDST, B). Both sparse: HDST becomes the handle of a
// new copy of HSRC (-1 when HSRC is invalid). Sparse into dense: every element of B takes the
// source's value (0 where absent). Dense into dense: A's elements go to the same indices of B,
// which must have at least A's extents. Dense into sparse: every element of A is set in the
// destination, zeros included.
void F_RMATRIXCOPY_1(int HSRC, base::Array<double, 1>& A, int& HDST, base::Array<double, 1>& B);
void F_RMATRIXCOPY_2(int HSRC, base::Array<double, 2>& A, int& HDST, base::Array<double, 2>& B);
void F_RMATRIXCOPY_3(int HSRC, base::Array<double, 3>& A, int& HDST, base::Array<double, 3>& B);
void F_IMATRIXCOPY_1(int HSRC, base::Array<int, 1>& A, int& HDST, base::Array<int, 1>& B);
void F_IMATRIXCOPY_2(int HSRC, base::Array<int, 2>& A, int& HDST, base::Array<int, 2>& B);
void F_IMATRIXCOPY_3(int HSRC, base::Array<int, 3>& A, int& HDST, base::Array<int, 3>& B);

// ---- Element operations (inline) ----------------------------------------------------------

// Get: the element; in the sparse form the stored value, 0 when absent.
inline double F_RMATRIXGETVALUE_1(int HANDLE, base::Array<double, 1>& A, int I) {
  if (HANDLE < 0) return matrix_store::dense(A, "f_rmatrixgetvalue_1", I);
  return C_MATRIXGETVALUE(HANDLE, I, 1, 1);
}
inline double F_RMATRIXGETVALUE_2(int HANDLE, base::Array<double, 2>& A, int I, int J) {
  if (HANDLE < 0) return matrix_store::dense(A, "f_rmatrixgetvalue_2", I, J);
  return C_MATRIXGETVALUE(HANDLE, I, J, 1);
}
inline double F_RMATRIXGETVALUE_3(int HANDLE, base::Array<double, 3>& A, int I, int J, int K) {
  if (HANDLE < 0) return matrix_store::dense(A, "f_rmatrixgetvalue_3", I, J, K);
  return C_MATRIXGETVALUE(HANDLE, I, J, K);
}
inline int F_IMATRIXGETVALUE_1(int HANDLE, base::Array<int, 1>& A, int I) {
  if (HANDLE < 0) return matrix_store::dense(A, "f_imatrixgetvalue_1", I);
  return matrix_store::to_int(C_MATRIXGETVALUE(HANDLE, I, 1, 1));
}
inline int F_IMATRIXGETVALUE_2(int HANDLE, base::Array<int, 2>& A, int I, int J) {
  if (HANDLE < 0) return matrix_store::dense(A, "f_imatrixgetvalue_2", I, J);
  return matrix_store::to_int(C_MATRIXGETVALUE(HANDLE, I, J, 1));
}
inline int F_IMATRIXGETVALUE_3(int HANDLE, base::Array<int, 3>& A, int I, int J, int K) {
  if (HANDLE < 0) return matrix_store::dense(A, "f_imatrixgetvalue_3", I, J, K);
  return matrix_store::to_int(C_MATRIXGETVALUE(HANDLE, I, J, K));
}

// Set: the element; in the sparse form the entry is inserted or overwritten (0 included).
inline void F_RMATRIXSETVALUE_1(int HANDLE, base::Array<double, 1>& A, int I, double V) {
  if (HANDLE < 0) matrix_store::dense(A, "f_rmatrixsetvalue_1", I) = V;
  else C_MATRIXSETVALUE(HANDLE, I, 1, 1, V);
}
inline void F_RMATRIXSETVALUE_2(int HANDLE, base::Array<double, 2>& A, int I, int J, double V) {
  if (HANDLE < 0) matrix_store::dense(A, "f_rmatrixsetvalue_2", I, J) = V;
  else C_MATRIXSETVALUE(HANDLE, I, J, 1, V);
}
inline void F_RMATRIXSETVALUE_3(int HANDLE, base::Array<double, 3>& A, int I, int J, int K,
                                double V) {
  if (HANDLE < 0) matrix_store::dense(A, "f_rmatrixsetvalue_3", I, J, K) = V;
  else C_MATRIXSETVALUE(HANDLE, I, J, K, V);
}
inline void F_IMATRIXSETVALUE_1(int HANDLE, base::Array<int, 1>& A, int I, int V) {
  if (HANDLE < 0) matrix_store::dense(A, "f_imatrixsetvalue_1", I) = V;
  else C_MATRIXSETVALUE(HANDLE, I, 1, 1, V);
}
inline void F_IMATRIXSETVALUE_2(int HANDLE, base::Array<int, 2>& A, int I, int J, int V) {
  if (HANDLE < 0) matrix_store::dense(A, "f_imatrixsetvalue_2", I, J) = V;
  else C_MATRIXSETVALUE(HANDLE, I, J, 1, V);
}
inline void F_IMATRIXSETVALUE_3(int HANDLE, base::Array<int, 3>& A, int I, int J, int K, int V) {
  if (HANDLE < 0) matrix_store::dense(A, "f_imatrixsetvalue_3", I, J, K) = V;
  else C_MATRIXSETVALUE(HANDLE, I, J, K, V);
}

// Delete value: the dense element becomes 0; a sparse entry is removed.
inline void F_RMATRIXDELETEVALUE_1(int HANDLE, base::Array<double, 1>& A, int I) {
  if (HANDLE < 0) matrix_store::dense(A, "f_rmatrixdeletevalue_1", I) = 0.0;
  else C_MATRIXDELETEVALUE(HANDLE, I, 1, 1);
}
inline void F_RMATRIXDELETEVALUE_2(int HANDLE, base::Array<double, 2>& A, int I, int J) {
  if (HANDLE < 0) matrix_store::dense(A, "f_rmatrixdeletevalue_2", I, J) = 0.0;
  else C_MATRIXDELETEVALUE(HANDLE, I, J, 1);
}
inline void F_RMATRIXDELETEVALUE_3(int HANDLE, base::Array<double, 3>& A, int I, int J, int K) {
  if (HANDLE < 0) matrix_store::dense(A, "f_rmatrixdeletevalue_3", I, J, K) = 0.0;
  else C_MATRIXDELETEVALUE(HANDLE, I, J, K);
}
inline void F_IMATRIXDELETEVALUE_1(int HANDLE, base::Array<int, 1>& A, int I) {
  if (HANDLE < 0) matrix_store::dense(A, "f_imatrixdeletevalue_1", I) = 0;
  else C_MATRIXDELETEVALUE(HANDLE, I, 1, 1);
}
inline void F_IMATRIXDELETEVALUE_2(int HANDLE, base::Array<int, 2>& A, int I, int J) {
  if (HANDLE < 0) matrix_store::dense(A, "f_imatrixdeletevalue_2", I, J) = 0;
  else C_MATRIXDELETEVALUE(HANDLE, I, J, 1);
}
inline void F_IMATRIXDELETEVALUE_3(int HANDLE, base::Array<int, 3>& A, int I, int J, int K) {
  if (HANDLE < 0) matrix_store::dense(A, "f_imatrixdeletevalue_3", I, J, K) = 0;
  else C_MATRIXDELETEVALUE(HANDLE, I, J, K);
}

// Exists: always 1 in the dense form (the array must be present); in the sparse form 1 when
// an entry is stored at the index.
inline int F_RMATRIXDOESVALUEEXIST_1(int HANDLE, base::Array<double, 1>& A, int I) {
  if (HANDLE < 0) return (matrix_store::dense(A, "f_rmatrixdoesvalueexist_1", I), 1);
  return C_MATRIXDOESVALUEEXIST(HANDLE, I, 1, 1);
}
inline int F_RMATRIXDOESVALUEEXIST_2(int HANDLE, base::Array<double, 2>& A, int I, int J) {
  if (HANDLE < 0) return (matrix_store::dense(A, "f_rmatrixdoesvalueexist_2", I, J), 1);
  return C_MATRIXDOESVALUEEXIST(HANDLE, I, J, 1);
}
inline int F_RMATRIXDOESVALUEEXIST_3(int HANDLE, base::Array<double, 3>& A, int I, int J, int K) {
  if (HANDLE < 0) return (matrix_store::dense(A, "f_rmatrixdoesvalueexist_3", I, J, K), 1);
  return C_MATRIXDOESVALUEEXIST(HANDLE, I, J, K);
}
inline int F_IMATRIXDOESVALUEEXIST_1(int HANDLE, base::Array<int, 1>& A, int I) {
  if (HANDLE < 0) return (matrix_store::dense(A, "f_imatrixdoesvalueexist_1", I), 1);
  return C_MATRIXDOESVALUEEXIST(HANDLE, I, 1, 1);
}
inline int F_IMATRIXDOESVALUEEXIST_2(int HANDLE, base::Array<int, 2>& A, int I, int J) {
  if (HANDLE < 0) return (matrix_store::dense(A, "f_imatrixdoesvalueexist_2", I, J), 1);
  return C_MATRIXDOESVALUEEXIST(HANDLE, I, J, 1);
}
inline int F_IMATRIXDOESVALUEEXIST_3(int HANDLE, base::Array<int, 3>& A, int I, int J, int K) {
  if (HANDLE < 0) return (matrix_store::dense(A, "f_imatrixdoesvalueexist_3", I, J, K), 1);
  return C_MATRIXDOESVALUEEXIST(HANDLE, I, J, K);
}

}  // namespace elec
