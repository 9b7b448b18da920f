/*
 * Keeps all sparse matrices in one process-wide table of ordered maps and puts a typed layer over
 * it that works on either a dense array or a table slot. A sparse call resolves its handle to a
 * matrix through `find`, turns the index triple into a map key with `linear`, and then works on
 * that matrix's map. The F_ procedures only supply element type, rank and routine name; the
 * templates `create`, `remove`, `zero` and `copy` branch on the sign of the handle. Creation must
 * come first, because it decides the form and yields the handle that later calls need.
 */
#include "numerics/matrix_store.hpp"

#include <map>
#include <memory>
#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "services/fatal.hpp"

namespace elec {

namespace {

// Key order of a sparse matrix: entries are ordered and identified by their linear index
// (k, then i, then j; j fastest), computed in 64 bits so that large extents cannot wrap
// around and make two index triples collide.
struct SparseMatrix {
  // The extents only feed the key computation and the copy; no index is checked against them.
  int n1 = 0, n2 = 0, n3 = 0;
  // The indices are stored beside the value so that a walk can report them without taking the key
  // apart again.
  struct Value {
    int i, j, k;
    double v;
  };
  std::map<std::int64_t, Value> entries;

  // With extents 10, 20, 5 the element i=2, j=3, k=1 gets (1*10 + 2)*20 + 3 = 243. Keys are
  // distinct as long as i stays within 1..n1 and j within 1..n2. A matrix with n3 == 1 ignores k,
  // and one with n2 == 1 as well ignores j too.
  std::int64_t linear(int i, int j, int k) const {
    std::int64_t r = 0;
    bool bad = false;
    if (n3 == 1 && n2 == 1) {
      r = i;
    } else if (n3 == 1) {
      bad = __builtin_mul_overflow(static_cast<std::int64_t>(i), n2, &r) ||
            __builtin_add_overflow(r, j, &r);
    } else {
      bad = __builtin_mul_overflow(static_cast<std::int64_t>(k), n1, &r) ||
            __builtin_add_overflow(r, i, &r) || __builtin_mul_overflow(r, n2, &r) ||
            __builtin_add_overflow(r, j, &r);
    }
    // The `||` chains end at the first overflow, so a wrapped intermediate value is never used
    // further. Reads, existence tests and deletions compute the key too, so they can stop here
    // just as a set can.
    if (bad)
      FTNSTOP("c_matrixkey:  element (" + std::to_string(i) + "," + std::to_string(j) + "," +
              std::to_string(k) + ") lies beyond the range of the sparse store's index");
    return r;
  }
};

// A handle is a position in this vector, so slots are emptied but never erased; erasing one would
// shift the handles behind it. The function-local static is built on first use, whatever the order
// in which other globals are initialised.
std::vector<std::unique_ptr<SparseMatrix>>& store() {
  static std::vector<std::unique_ptr<SparseMatrix>> slots;
  return slots;
}

// Null covers a negative handle, one past the table and one whose slot was emptied.
SparseMatrix* find(int handle) {
  auto& s = store();
  if (handle < 0 || static_cast<std::size_t>(handle) >= s.size()) return nullptr;
  return s[static_cast<std::size_t>(handle)].get();
}

}  // namespace

// Slots are reused: with 0 and 2 occupied the next matrix gets handle 1. A handle kept after its
// matrix was deleted may therefore come to name a different matrix.
int C_MATRIXCREATE(int N1, int N2, int N3) {
  auto& s = store();
  std::size_t slot = 0;
  while (slot < s.size() && s[slot]) ++slot;
  if (slot == s.size()) s.emplace_back();
  auto m = std::make_unique<SparseMatrix>();
  m->n1 = N1;
  m->n2 = N2;
  m->n3 = N3;
  s[slot] = std::move(m);
  return static_cast<int>(slot);
}

void C_MATRIXDELETE(int HANDLE) {
  if (find(HANDLE)) store()[static_cast<std::size_t>(HANDLE)].reset();
}

void C_MATRIXSETVALUE(int HANDLE, int I, int J, int K, double VALUE) {
  SparseMatrix* m = find(HANDLE);
  if (!m) return;
  // One lookup serves both cases: a new key stores indices and value, an existing key keeps its
  // entry and only the value changes.
  auto [it, inserted] = m->entries.try_emplace(m->linear(I, J, K), SparseMatrix::Value{I, J, K, VALUE});
  if (!inserted) it->second.v = VALUE;
}

double C_MATRIXGETVALUE(int HANDLE, int I, int J, int K) {
  SparseMatrix* m = find(HANDLE);
  if (!m) return 0.0;
  // Looks up without inserting, so reading an absent element does not grow the map.
  auto it = m->entries.find(m->linear(I, J, K));
  return it == m->entries.end() ? 0.0 : it->second.v;
}

int C_MATRIXDOESVALUEEXIST(int HANDLE, int I, int J, int K) {
  SparseMatrix* m = find(HANDLE);
  if (!m) return 0;
  return m->entries.count(m->linear(I, J, K)) ? 1 : 0;
}

void C_MATRIXDELETEVALUE(int HANDLE, int I, int J, int K) {
  SparseMatrix* m = find(HANDLE);
  if (m) m->entries.erase(m->linear(I, J, K));
}

void C_MATRIXZERO(int HANDLE) {
  SparseMatrix* m = find(HANDLE);
  if (m) m->entries.clear();
}

int C_MATRIXCOPY(int HANDLE) {
  SparseMatrix* src = find(HANDLE);
  if (!src) return -1;
  const int h = C_MATRIXCREATE(src->n1, src->n2, src->n3);
  // The table may have grown: look the source up again.
  src = find(HANDLE);
  // The copy has the same extents, so each entry gets the same key as in the source.
  for (const auto& [key, e] : src->entries) C_MATRIXSETVALUE(h, e.i, e.j, e.k, e.v);
  return h;
}

namespace matrix_store {

std::vector<Entry> entries(int handle) {
  std::vector<Entry> out;
  if (SparseMatrix* m = find(handle))
    for (const auto& [key, e] : m->entries) out.push_back({e.i, e.j, e.k, key, e.v});
  return out;
}

int slot_count() { return static_cast<int>(store().size()); }

void absent_array(const char* routine) {
  FTNSTOP(std::string(routine) +
          ":  the dense matrix is not allocated (deleted, or left without a matrix by a failed copy)");
}

}  // namespace matrix_store

namespace {

using matrix_store::dense;
using matrix_store::to_int;

// The sparse store holds reals; integer matrices convert on the way in and out.
template <class T>
T from_store(double v) {
  // Rounding rather than truncating keeps a stored 2.9999999 from being read as 2.
  if constexpr (std::is_same_v<T, int>) return to_int(v);
  else return v;
}

// Dense unless switch 101 asks for the sparse form or the allocation is refused; the sparse
// twin of a rank-R matrix has its missing extents set to 1. The new matrix is cleared.
template <int R, class... N>
int create(auto& A, N... n) {
  // With the switch on, the short circuit skips the allocation attempt, so the dense array is not
  // allocated here.
  const bool sparse = data::CDEBUG.LDEBUG(101) || !A.try_allocate(n...);
  int handle = -1;
  if (sparse) {
    // For rank 2 with extents 4 and 6, `e` is {4, 6, 0}; the unused 0 is replaced by 1 in the call
    // below.
    const int e[3] = {static_cast<int>(n)..., };
    handle = C_MATRIXCREATE(e[0], R >= 2 ? e[1] : 1, R >= 3 ? e[2] : 1);
  }
  // A dense matrix comes zero-filled from its allocation (zero pages of the system, made
  // resident only where it is used); writing the zeros again is left to the switch.
  if (handle < 0) {
    if (!data::storage_shortcuts().zero_pages) A.fill({});
  } else {
    C_MATRIXZERO(handle);
  }
  return handle;
}

template <class T, int R>
void remove(int& handle, base::Array<T, R>& A, const char* routine) {
  if (handle < 0) {
    if (!A.allocated()) matrix_store::absent_array(routine);
    A.deallocate();
  } else {
    C_MATRIXDELETE(handle);
  }
  // After either branch the pair reads as dense with no array, so a later call on it stops with
  // its routine name instead of reaching a slot that may since belong to another matrix.
  handle = -1;
}

template <class T, int R>
void zero(int handle, base::Array<T, R>& A, const char* routine) {
  if (handle < 0) {
    if (!A.allocated()) matrix_store::absent_array(routine);
    A.fill({});
  } else {
    // Clearing removes the entries, so existence tests then give 0, whereas a zeroed dense matrix
    // still reports 1.
    C_MATRIXZERO(handle);
  }
}

// Calls f(i, j, k) for every index of A's extents, column-major order.
template <class T, int R, class F>
void each_index(const base::Array<T, R>& A, F f) {
  // Dimensions beyond R keep extent 1, so one loop nest serves all ranks and the surplus indices
  // are passed as 1.
  base::idx n[3] = {1, 1, 1};
  for (int d = 1; d <= R; ++d) n[d - 1] = A.extent(d);
  const base::idx n1 = n[0], n2 = n[1], n3 = n[2];
  for (base::idx k = 1; k <= n3; ++k)
    for (base::idx j = 1; j <= n2; ++j)
      for (base::idx i = 1; i <= n1; ++i)
        f(static_cast<int>(i), static_cast<int>(j), static_cast<int>(k));
}

template <class T, int R>
T& at(base::Array<T, R>& A, int i, int j, int k) {
  if constexpr (R == 1) return A(i);
  else if constexpr (R == 2) return A(i, j);
  else return A(i, j, k);
}

template <class T, int R>
void copy(int hsrc, base::Array<T, R>& A, int& hdst, base::Array<T, R>& B, const char* routine) {
  if (hsrc >= 0 && hdst >= 0) {
    hdst = C_MATRIXCOPY(hsrc);
  } else if (hsrc >= 0) {
    if (!B.allocated()) matrix_store::absent_array(routine);
    // Walks B rather than the stored entries, so that elements absent from the source overwrite
    // old values in B with 0.
    each_index(B, [&](int i, int j, int k) { at(B, i, j, k) = from_store<T>(C_MATRIXGETVALUE(hsrc, i, j, k)); });
  } else if (hdst < 0) {
    if (!A.allocated() || !B.allocated()) matrix_store::absent_array(routine);
    // All extents are compared before the first write. Elements of B outside A's extents keep
    // their values.
    for (int d = 1; d <= R; ++d)
      if (B.extent(d) < A.extent(d))
        FTNSTOP(std::string(routine) + ":  the destination matrix is smaller than the source");
    each_index(A, [&](int i, int j, int k) { at(B, i, j, k) = at(A, i, j, k); });
  } else {
    if (!A.allocated()) matrix_store::absent_array(routine);
    // The destination is not cleared first: entries at indices outside A's extents remain.
    each_index(A, [&](int i, int j, int k) { C_MATRIXSETVALUE(hdst, i, j, k, at(A, i, j, k)); });
  }
}

}  // namespace

int F_RMATRIXCREATE_1(base::Array<double, 1>& A, int N) { return create<1>(A, N); }
int F_RMATRIXCREATE_2(base::Array<double, 2>& A, int N1, int N2) { return create<2>(A, N1, N2); }
int F_RMATRIXCREATE_3(base::Array<double, 3>& A, int N1, int N2, int N3) {
  return create<3>(A, N1, N2, N3);
}
// Integers pass through the sparse store as doubles, which represent every 32-bit int exactly, so
// they come back unchanged.
int F_IMATRIXCREATE_1(base::Array<int, 1>& A, int N) { return create<1>(A, N); }
int F_IMATRIXCREATE_2(base::Array<int, 2>& A, int N1, int N2) { return create<2>(A, N1, N2); }
int F_IMATRIXCREATE_3(base::Array<int, 3>& A, int N1, int N2, int N3) {
  return create<3>(A, N1, N2, N3);
}

void F_RMATRIXDELETE_1(int& HANDLE, base::Array<double, 1>& A) { remove(HANDLE, A, "f_rmatrixdelete_1"); }
void F_RMATRIXDELETE_2(int& HANDLE, base::Array<double, 2>& A) { remove(HANDLE, A, "f_rmatrixdelete_2"); }
void F_RMATRIXDELETE_3(int& HANDLE, base::Array<double, 3>& A) { remove(HANDLE, A, "f_rmatrixdelete_3"); }
void F_IMATRIXDELETE_1(int& HANDLE, base::Array<int, 1>& A) { remove(HANDLE, A, "f_imatrixdelete_1"); }
void F_IMATRIXDELETE_2(int& HANDLE, base::Array<int, 2>& A) { remove(HANDLE, A, "f_imatrixdelete_2"); }
void F_IMATRIXDELETE_3(int& HANDLE, base::Array<int, 3>& A) { remove(HANDLE, A, "f_imatrixdelete_3"); }

void F_RMATRIXZERO_1(int HANDLE, base::Array<double, 1>& A) { zero(HANDLE, A, "f_rmatrixzero_1"); }
void F_RMATRIXZERO_2(int HANDLE, base::Array<double, 2>& A) { zero(HANDLE, A, "f_rmatrixzero_2"); }
void F_RMATRIXZERO_3(int HANDLE, base::Array<double, 3>& A) { zero(HANDLE, A, "f_rmatrixzero_3"); }
void F_IMATRIXZERO_1(int HANDLE, base::Array<int, 1>& A) { zero(HANDLE, A, "f_imatrixzero_1"); }
void F_IMATRIXZERO_2(int HANDLE, base::Array<int, 2>& A) { zero(HANDLE, A, "f_imatrixzero_2"); }
void F_IMATRIXZERO_3(int HANDLE, base::Array<int, 3>& A) { zero(HANDLE, A, "f_imatrixzero_3"); }

// HDST is a reference because a sparse-to-sparse copy replaces the handle; the other three
// combinations leave it as it was.
void F_RMATRIXCOPY_1(int HSRC, base::Array<double, 1>& A, int& HDST, base::Array<double, 1>& B) {
  copy(HSRC, A, HDST, B, "f_rmatrixcopy_1");
}
void F_RMATRIXCOPY_2(int HSRC, base::Array<double, 2>& A, int& HDST, base::Array<double, 2>& B) {
  copy(HSRC, A, HDST, B, "f_rmatrixcopy_2");
}
void F_RMATRIXCOPY_3(int HSRC, base::Array<double, 3>& A, int& HDST, base::Array<double, 3>& B) {
  copy(HSRC, A, HDST, B, "f_rmatrixcopy_3");
}
void F_IMATRIXCOPY_1(int HSRC, base::Array<int, 1>& A, int& HDST, base::Array<int, 1>& B) {
  copy(HSRC, A, HDST, B, "f_imatrixcopy_1");
}
void F_IMATRIXCOPY_2(int HSRC, base::Array<int, 2>& A, int& HDST, base::Array<int, 2>& B) {
  copy(HSRC, A, HDST, B, "f_imatrixcopy_2");
}
void F_IMATRIXCOPY_3(int HSRC, base::Array<int, 3>& A, int& HDST, base::Array<int, 3>& B) {
  copy(HSRC, A, HDST, B, "f_imatrixcopy_3");
}

}  // namespace elec
