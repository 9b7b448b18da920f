/*
 * Exercises matrices that live either in a caller's dense array or as sparse entries in a numbered
 * slot of a shared store. Creation picks the form from a debug switch and returns a handle: -1
 * means the dense array, 0 and up name a slot. Later calls take the handle and the array together
 * and follow the handle, so a matrix keeps its form when the switch changes. Typed tests run one
 * script over each value type and rank, and the plain tests after them pin down slot numbers, key
 * order, rounding and fallbacks.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "base/runtime.hpp"
#include "data/records.hpp"
#include "numerics/lapack.hpp"
#include "numerics/matrix_store.hpp"

using namespace elec;

namespace {

// Every test starts from an empty store with switch 101 off and leaves it that way.
class MatrixStore : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // The slots and the switch outlive a test, so they are cleared on both sides of it. Tests that
  // expect a handle of 0 or 1 depend on finding all slots empty. The loop also visits slots that
  // are already empty.
  static void reset() {
    for (int h = 0; h < matrix_store::slot_count(); ++h) C_MATRIXDELETE(h);
    data::CDEBUG.LDEBUG(101) = false;
  }
  // Affects only matrices created afterwards.
  static void sparse(bool on) { data::CDEBUG.LDEBUG(101) = on; }
};

// The 8 procedures of one type and rank, so that one script runs over all 48.
template <class T, int R>
struct Ops;

// L is the letter pasted into the procedure names, and the trailing arguments are the extents that
// create passes on. The call_ helpers are templates on A_ for a reason: Ops<T, R> is a full
// specialisation, so in an ordinary member if constexpr would still check the branches of the
// other ranks, and those calls do not accept an array of this rank. With the array type dependent,
// the discarded branches are never instantiated.
#define ELEC_OPS(T, R, L, ...)                                                                   \
  template <>                                                                                    \
  struct Ops<T, R> {                                                                             \
    using Arr = base::Array<T, R>;                                                               \
    static constexpr int rank = R;                                                               \
    static int create(Arr& a, int n1, int n2, int n3) { return F_##L##MATRIXCREATE_##R(a, __VA_ARGS__); } \
    static void del(int& h, Arr& a) { F_##L##MATRIXDELETE_##R(h, a); }                           \
    static T get(int h, Arr& a, std::array<int, 3> x) { return call_get(h, a, x); }              \
    static void set(int h, Arr& a, std::array<int, 3> x, T v) { call_set(h, a, x, v); }          \
    static void delv(int h, Arr& a, std::array<int, 3> x) { call_delv(h, a, x); }                \
    static int exists(int h, Arr& a, std::array<int, 3> x) { return call_exists(h, a, x); }      \
    static void zero(int h, Arr& a) { F_##L##MATRIXZERO_##R(h, a); }                             \
    static void copy(int hs, Arr& a, int& hd, Arr& b) { F_##L##MATRIXCOPY_##R(hs, a, hd, b); }   \
    template <class A_ = Arr> static T call_get(int h, A_& a, std::array<int, 3> x) {                                     \
      if constexpr (R == 1) return F_##L##MATRIXGETVALUE_1(h, a, x[0]);                          \
      else if constexpr (R == 2) return F_##L##MATRIXGETVALUE_2(h, a, x[0], x[1]);               \
      else return F_##L##MATRIXGETVALUE_3(h, a, x[0], x[1], x[2]);                               \
    }                                                                                            \
    template <class A_ = Arr> static void call_set(int h, A_& a, std::array<int, 3> x, T v) {                             \
      if constexpr (R == 1) F_##L##MATRIXSETVALUE_1(h, a, x[0], v);                              \
      else if constexpr (R == 2) F_##L##MATRIXSETVALUE_2(h, a, x[0], x[1], v);                   \
      else F_##L##MATRIXSETVALUE_3(h, a, x[0], x[1], x[2], v);                                   \
    }                                                                                            \
    template <class A_ = Arr> static void call_delv(int h, A_& a, std::array<int, 3> x) {                                 \
      if constexpr (R == 1) F_##L##MATRIXDELETEVALUE_1(h, a, x[0]);                              \
      else if constexpr (R == 2) F_##L##MATRIXDELETEVALUE_2(h, a, x[0], x[1]);                   \
      else F_##L##MATRIXDELETEVALUE_3(h, a, x[0], x[1], x[2]);                                   \
    }                                                                                            \
    template <class A_ = Arr> static int call_exists(int h, A_& a, std::array<int, 3> x) {                                \
      if constexpr (R == 1) return F_##L##MATRIXDOESVALUEEXIST_1(h, a, x[0]);                    \
      else if constexpr (R == 2) return F_##L##MATRIXDOESVALUEEXIST_2(h, a, x[0], x[1]);         \
      else return F_##L##MATRIXDOESVALUEEXIST_3(h, a, x[0], x[1], x[2]);                         \
    }                                                                                            \
  };
// n1, n2 and n3 are create's own parameters, so a rank 1 type uses the first and drops the others.
ELEC_OPS(double, 1, R, n1)
ELEC_OPS(double, 2, R, n1, n2)
ELEC_OPS(double, 3, R, n1, n2, n3)
ELEC_OPS(int, 1, I, n1)
ELEC_OPS(int, 2, I, n1, n2)
ELEC_OPS(int, 3, I, n1, n2, n3)
#undef ELEC_OPS

template <class O>
class AllStores : public MatrixStore {};
using AllOps = ::testing::Types<Ops<double, 1>, Ops<double, 2>, Ops<double, 3>, Ops<int, 1>,
                                Ops<int, 2>, Ops<int, 3>>;
// Each TYPED_TEST below runs once per type in the list, with the store emptied between runs.
TYPED_TEST_SUITE(AllStores, AllOps);

// Index triples inside extents (3, 4, 2), trimmed to the rank.
template <class O>
std::array<int, 3> ix(int i, int j, int k) {
  // Indices beyond the rank become 1: (2, 3, 2) is {2, 1, 1} at rank 1 and {2, 3, 1} at rank 2.
  return {i, O::rank >= 2 ? j : 1, O::rank >= 3 ? k : 1};
}

// The same script on both forms must give the same observations, except that exists is
// always 1 in the dense form.
TYPED_TEST(AllStores, DenseAndSparseGiveTheSameValues) {
  using O = TypeParam;
  using T = typename O::Arr::value_type;
  for (bool sp : {false, true}) {
    SCOPED_TRACE(sp ? "sparse" : "dense");
    // The this-> is required, because the test's base class depends on the type parameter.
    this->sparse(sp);
    typename O::Arr a;
    int h = O::create(a, 3, 4, 2);
    EXPECT_EQ(h < 0, !sp);
    EXPECT_EQ(a.allocated(), !sp);
    // The first indices 2, 3 and 1 differ, so the three positions stay distinct even when rank 1
    // trims the rest.
    const auto p = ix<O>(2, 3, 2), q = ix<O>(3, 1, 1), r = ix<O>(1, 4, 2);
    EXPECT_EQ(O::get(h, a, p), T(0));
    EXPECT_EQ(O::exists(h, a, p), sp ? 0 : 1);
    O::set(h, a, p, T(-7));
    O::set(h, a, q, T(12));
    O::set(h, a, r, T(0));
    EXPECT_EQ(O::get(h, a, p), T(-7));
    EXPECT_EQ(O::get(h, a, q), T(12));
    EXPECT_EQ(O::exists(h, a, r), 1);  // a stored 0 is an entry
    O::delv(h, a, r);
    EXPECT_EQ(O::exists(h, a, r), sp ? 0 : 1);
    EXPECT_EQ(O::get(h, a, r), T(0));

    // Copy into a second matrix of the same form, then zero the source.
    typename O::Arr b;
    int hb = O::create(b, 3, 4, 2);
    // hb is passed by reference and may change here: a sparse copy puts its result in another
    // slot.
    O::copy(h, a, hb, b);
    EXPECT_EQ(O::get(hb, b, p), T(-7));
    EXPECT_EQ(O::get(hb, b, q), T(12));
    // Clearing the source shows that the copy holds its own values.
    O::zero(h, a);
    EXPECT_EQ(O::get(h, a, p), T(0));
    EXPECT_EQ(O::get(hb, b, p), T(-7));

    O::del(h, a);
    EXPECT_EQ(h, -1);
    EXPECT_FALSE(a.allocated());
    O::del(hb, b);
    EXPECT_EQ(hb, -1);
  }
}

// A deleted dense matrix (handle -1) is an error on every later call, never an access.
TYPED_TEST(AllStores, CallsAfterDeleteAreErrors) {
  using O = TypeParam;
  using T = typename O::Arr::value_type;
  typename O::Arr a;
  int h = O::create(a, 3, 4, 2);
  O::del(h, a);
  const auto p = ix<O>(1, 1, 1);
  // The handle -1 also stands for a live dense matrix, so only the unallocated array tells these
  // calls that the matrix is gone.
  EXPECT_THROW(O::get(h, a, p), base::FatalStop);
  EXPECT_THROW(O::set(h, a, p, T(1)), base::FatalStop);
  EXPECT_THROW(O::delv(h, a, p), base::FatalStop);
  EXPECT_THROW(O::exists(h, a, p), base::FatalStop);
  EXPECT_THROW(O::zero(h, a), base::FatalStop);
  EXPECT_THROW(O::del(h, a), base::FatalStop);
}

// Copy from an invalid sparse handle into a sparse destination leaves the destination at -1;
// the next call reaches the absent dense array and is an error.
TYPED_TEST(AllStores, FailedSparseCopyLeavesAnErrorNotAWrite) {
  using O = TypeParam;
  using T = typename O::Arr::value_type;
  this->sparse(true);
  typename O::Arr a, b;
  int ha = O::create(a, 3, 4, 2);
  int hb = O::create(b, 3, 4, 2);
  O::del(ha, a);
  // a was created first in an empty store, so its slot was 0; O::del has set ha itself to -1,
  // hence the literal.
  int stale = 0;  // the slot that was a's, now empty
  O::copy(stale, a, hb, b);
  EXPECT_EQ(hb, -1);
  EXPECT_THROW(O::set(hb, b, ix<O>(1, 1, 1), T(1)), base::FatalStop);
}

TYPED_TEST(AllStores, DenseIntoSparseCopyStoresEveryIndexZerosIncluded) {
  using O = TypeParam;
  using T = typename O::Arr::value_type;
  typename O::Arr a, b;
  int ha = O::create(a, 3, 4, 2);
  O::set(ha, a, ix<O>(2, 2, 1), T(5));
  // a was created with the switch off and stays dense; only b is sparse.
  this->sparse(true);
  int hb = O::create(b, 3, 4, 2);
  O::set(hb, b, ix<O>(3, 4, 2), T(9));
  O::copy(ha, a, hb, b);
  // 3, 12 or 24 by rank. The 9 stored in b lies on an index of a, so the copy replaces it and adds
  // no extra entry.
  const std::size_t n = static_cast<std::size_t>(a.size());
  EXPECT_EQ(matrix_store::entries(hb).size(), n);
  EXPECT_EQ(O::get(hb, b, ix<O>(2, 2, 1)), T(5));
  EXPECT_EQ(O::exists(hb, b, ix<O>(1, 1, 1)), 1);
}

TYPED_TEST(AllStores, SparseIntoDenseCopyFillsAbsentEntriesWithZero) {
  using O = TypeParam;
  using T = typename O::Arr::value_type;
  typename O::Arr a, b;
  int hb = O::create(b, 3, 4, 2);
  // Nonzero everywhere, so the 0 read at (1, 1, 1) below must come from the copy and not from
  // creation.
  for (T& x : b) x = T(4);
  this->sparse(true);
  int ha = O::create(a, 3, 4, 2);
  O::set(ha, a, ix<O>(3, 2, 2), T(-3));
  O::copy(ha, a, hb, b);
  EXPECT_EQ(O::get(hb, b, ix<O>(3, 2, 2)), T(-3));
  EXPECT_EQ(O::get(hb, b, ix<O>(1, 1, 1)), T(0));
}

TEST_F(MatrixStore, SparseHandlesReuseTheFirstEmptySlot) {
  sparse(true);
  base::Array<double, 2> a, b, c;
  int ha = F_RMATRIXCREATE_2(a, 2, 2);
  int hb = F_RMATRIXCREATE_2(b, 2, 2);
  EXPECT_EQ(ha, 0);
  EXPECT_EQ(hb, 1);
  F_RMATRIXDELETE_2(ha, a);
  EXPECT_EQ(ha, -1);
  // Slot 0 is free again and goes to c although slot 1 is in use. An old copy of a's handle would
  // now name c.
  EXPECT_EQ(F_RMATRIXCREATE_2(c, 2, 2), 0);
  EXPECT_EQ(C_MATRIXGETVALUE(5, 1, 1, 1), 0.0);  // an invalid handle reads 0
}

TEST_F(MatrixStore, DeletedSparseHandleReadsZero) {
  // The C_ calls work on the slots directly and need no switch: it is off here.
  int h = C_MATRIXCREATE(3, 3, 1);
  C_MATRIXSETVALUE(h, 1, 1, 1, 2.0);
  C_MATRIXDELETE(h);
  EXPECT_EQ(C_MATRIXGETVALUE(h, 1, 1, 1), 0.0);
  EXPECT_EQ(C_MATRIXDOESVALUEEXIST(h, 1, 1, 1), 0);
  // This -1 is also what a failed sparse copy leaves in the destination handle.
  EXPECT_EQ(C_MATRIXCOPY(h), -1);
}

TEST_F(MatrixStore, RankTwoEntriesAreOrderedRowByRow) {
  int h = C_MATRIXCREATE(2, 3, 1);
  // Stored in reverse, so the order of the entries comes from their keys. With 3 columns, i * 3 +
  // j gives 2 * 3 + 1 = 7 here and 1 * 3 + 3 = 6 for (1, 3); column order would put (2, 1) first.
  C_MATRIXSETVALUE(h, 2, 1, 1, 7.0);
  C_MATRIXSETVALUE(h, 1, 3, 1, 6.0);
  auto e = matrix_store::entries(h);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].linear, 6);
  EXPECT_EQ(e[1].linear, 7);
  EXPECT_EQ(e[0].i, 1);
  EXPECT_EQ(e[0].j, 3);
  // The copy walks the entries in key order and keeps their triples.
  int c = C_MATRIXCOPY(h);
  EXPECT_EQ(C_MATRIXGETVALUE(c, 1, 3, 1), 6.0);
  EXPECT_EQ(C_MATRIXGETVALUE(c, 2, 1, 1), 7.0);
}

// With extents 65536 x 65536 x 4 the keys of (1,1,1) and (1,1,2) differ by exactly 2^32:
// a 32-bit key would make them one entry.
TEST_F(MatrixStore, LargeRankThreeKeysDoNotCollide) {
  int h = C_MATRIXCREATE(65536, 65536, 4);
  C_MATRIXSETVALUE(h, 1, 1, 1, 1.0);
  C_MATRIXSETVALUE(h, 1, 1, 2, 2.0);
  // The far corner of 2^34 positions, of which the store holds just the three that were set.
  C_MATRIXSETVALUE(h, 65536, 65536, 4, 3.0);
  EXPECT_EQ(C_MATRIXGETVALUE(h, 1, 1, 1), 1.0);
  EXPECT_EQ(C_MATRIXGETVALUE(h, 1, 1, 2), 2.0);
  EXPECT_EQ(C_MATRIXGETVALUE(h, 65536, 65536, 4), 3.0);
  EXPECT_EQ(matrix_store::entries(h).size(), 3u);
}

TEST_F(MatrixStore, SparseIntegersRoundHalvesAwayFromZero) {
  sparse(true);
  base::Array<int, 1> a;
  int h = F_IMATRIXCREATE_1(a, 4);
  // The C_ call can put a fraction into an integer matrix; the integer read turns 2.5 into 3,
  // where rounding to even would give 2.
  C_MATRIXSETVALUE(h, 1, 1, 1, 2.5);
  C_MATRIXSETVALUE(h, 2, 1, 1, -2.5);
  C_MATRIXSETVALUE(h, 3, 1, 1, 2.49);
  // Needs the full precision of a double: a float would round it to -2147483648.
  F_IMATRIXSETVALUE_1(h, a, 4, -2147483647);
  EXPECT_EQ(F_IMATRIXGETVALUE_1(h, a, 1), 3);
  EXPECT_EQ(F_IMATRIXGETVALUE_1(h, a, 2), -3);
  EXPECT_EQ(F_IMATRIXGETVALUE_1(h, a, 3), 2);
  EXPECT_EQ(F_IMATRIXGETVALUE_1(h, a, 4), -2147483647);
}

TEST_F(MatrixStore, CreateClearsAndTreatsNegativeExtentsAsEmpty) {
  base::Array<double, 2> a;
  int h = F_RMATRIXCREATE_2(a, -1, 3);
  EXPECT_EQ(h, -1);
  // The array is allocated with no elements, which keeps it distinct from a deleted matrix with
  // the same handle.
  EXPECT_TRUE(a.allocated());
  EXPECT_EQ(a.size(), 0);
}

// A dense array that is already present cannot be allocated again: create falls back to the
// sparse form, as for any refused allocation.
TEST_F(MatrixStore, RefusedDenseAllocationFallsBackToSparse) {
  base::Array<double, 1> a(3);
  a(2) = 8.0;
  int h = F_RMATRIXCREATE_1(a, 3);
  EXPECT_EQ(h, 0);
  // The array still has 8.0 at this index, so reading 0 shows that the handle decides where values
  // come from.
  EXPECT_EQ(F_RMATRIXGETVALUE_1(h, a, 2), 0.0);
  EXPECT_EQ(F_RMATRIXDOESVALUEEXIST_1(h, a, 2), 0);
}

TEST_F(MatrixStore, DenseCopyIntoASmallerMatrixIsAnError) {
  base::Array<double, 2> a, b;
  int ha = F_RMATRIXCREATE_2(a, 3, 3);
  int hb = F_RMATRIXCREATE_2(b, 3, 2);
  // Nine elements do not fit into six, and the copy stops instead of writing past the end.
  EXPECT_THROW(F_RMATRIXCOPY_2(ha, a, hb, b), base::FatalStop);
}

TEST_F(MatrixStore, SparseCopyGivesTheDestinationANewHandle) {
  sparse(true);
  base::Array<double, 3> a, b;
  int ha = F_RMATRIXCREATE_3(a, 2, 2, 2);
  int hb = F_RMATRIXCREATE_3(b, 2, 2, 2);
  F_RMATRIXSETVALUE_3(ha, a, 2, 1, 2, 4.5);
  F_RMATRIXCOPY_3(ha, a, hb, b);
  // Slots 0 and 1 are both still taken when the copy gets its own, so it lands in 2. Callers must
  // go on with the updated hb.
  EXPECT_EQ(hb, 2);
  EXPECT_EQ(F_RMATRIXGETVALUE_3(hb, b, 2, 1, 2), 4.5);
  F_RMATRIXSETVALUE_3(ha, a, 2, 1, 2, 1.0);
  EXPECT_EQ(F_RMATRIXGETVALUE_3(hb, b, 2, 1, 2), 4.5);
}

}  // namespace

namespace {

// "DEBUGNUM" with switch 18, read when a dense factorisation returns, makes the matrices
// created afterwards sparse; turning it off again brings back the dense form.
TEST_F(MatrixStore, DebugSwitch18ReadAfterAnLuFactorisationSelectsTheSparseForm) {
  // The factorisation serves only to have the variable read. A 1 x 1 matrix is its own factor, so
  // a can be used twice.
  double a = 2.0;
  int ipiv = 0, info = 0;
  base::Array<double, 1> v1, v2;
  setenv("DEBUGNUM", "+18", 1);
  DGETRF(1, 1, &a, 1, &ipiv, info);
  EXPECT_EQ(F_RMATRIXCREATE_1(v1, 4), 0);
  setenv("DEBUGNUM", "-18", 1);
  DGETRF(1, 1, &a, 1, &ipiv, info);
  EXPECT_EQ(F_RMATRIXCREATE_1(v2, 4), -1);
  // Removed so that later factorisations in this process do not read it.
  unsetenv("DEBUGNUM");
}

}  // namespace
