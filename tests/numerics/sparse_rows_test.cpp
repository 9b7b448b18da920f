/*
 * Checks the routines that build sparse rows or columns with several values per entry: appending
 * one entry at a time, appending within the layers of a 3D store, and converting a set of dense
 * matrices in one call. Everything counts from 1, and row i occupies positions rowptr(i) to
 * rowptr(i+1) - 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "numerics/sparse_rows.hpp"

using namespace elec;

namespace {

// An append target with five entry positions of two values each. Five row pointers allow four
// rows, because row i also needs pointer i + 1.
struct Store {
  base::Array<double, 2> data{5, 2};
  base::Array<int, 1> rowptr{5}, colidx{5};
  int add(int i, int j, double v1, double v2) {
    base::Array<double, 1> v(2);
    v(1) = v1;
    v(2) = v2;
    int ierr = -1;
    SPRSRADD(i, j, 2, v.ref(), data.ref(), rowptr.ref(), colidx.ref(), ierr);
    return ierr;
  }
  std::vector<int> ptrs() const { return {rowptr.begin(), rowptr.end()}; }
};

TEST(Sprsradd, AppendsRowsInOrderWithEmptyRowsBetween) {
  Store s;
  EXPECT_EQ(s.add(1, 2, 1.5, 2.5), 0);
  EXPECT_EQ(s.add(1, 5, 3.5, 4.5), 0);
  EXPECT_EQ(s.add(3, 1, 5.5, 6.5), 0);
  // Row 1 holds positions 1 and 2, row 2 is empty since its pointer equals the next one, and row 3
  // holds position 3. The pointer after row 4 is still 0.
  EXPECT_EQ(s.ptrs(), (std::vector<int>{1, 3, 3, 4, 0}));
  EXPECT_EQ(s.colidx(1), 2);
  EXPECT_EQ(s.colidx(2), 5);
  EXPECT_EQ(s.colidx(3), 1);
  EXPECT_EQ(s.data(2, 1), 3.5);
  EXPECT_EQ(s.data(3, 2), 6.5);
}

TEST(Sprsradd, RefusedAppendsChangeNothing) {
  Store s;
  s.add(1, 2, 1, 1);
  s.add(3, 4, 2, 2);
  const auto before = s.ptrs();
  EXPECT_EQ(s.add(0, 1, 9, 9), 1);
  EXPECT_EQ(s.add(2, 0, 9, 9), 1);
  // Row 1 after row 3 has entries: the entry would overwrite row 3's first one.
  EXPECT_EQ(s.add(1, 7, 9, 9), 1);
  EXPECT_EQ(s.ptrs(), before);
  EXPECT_EQ(s.colidx(2), 4);
  EXPECT_EQ(s.data(2, 1), 2.0);
  // Row 3 continues, row 4 follows; then the five positions are full.
  EXPECT_EQ(s.add(3, 5, 3, 3), 0);
  EXPECT_EQ(s.add(4, 1, 4, 4), 0);
  EXPECT_EQ(s.add(4, 2, 5, 5), 0);
  EXPECT_EQ(s.add(4, 3, 6, 6), 1);
  EXPECT_EQ(s.add(5, 3, 6, 6), 1);  // no pointer for row 6
}

TEST(Sprsradd3d, FirstAppendToALaterLayerMarksSkippedLayersEmpty) {
  base::Array<double, 3> data(3, 4, 1);
  base::Array<int, 2> rowptr(3, 3), colidx(3, 4);
  base::Array<double, 1> v(1);
  v(1) = 2.0;
  int ierr = -1;
  SPRSRADD3D(1, 1, 2, 1, v.ref(), data.ref(), rowptr.ref(), colidx.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  SPRSRADD3D(3, 2, 1, 1, v.ref(), data.ref(), rowptr.ref(), colidx.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  // Three equal pointers mean that both rows of the skipped layer 2 are empty.
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(rowptr(2, r), 1);
  EXPECT_EQ(rowptr(1, 1), 1);
  EXPECT_EQ(rowptr(1, 2), 2);
  EXPECT_EQ(rowptr(3, 1), 1);
  EXPECT_EQ(rowptr(3, 2), 1);
  EXPECT_EQ(rowptr(3, 3), 2);
  EXPECT_EQ(colidx(3, 1), 1);
  SPRSRADD3D(0, 1, 1, 1, v.ref(), data.ref(), rowptr.ref(), colidx.ref(), ierr);
  EXPECT_EQ(ierr, 1);
}

TEST(Sprsinr, StoresEntriesWhereAnyPresentMatrixIsNonZero) {
  base::Array<double, 2> m1(3, 3), m2(3, 3), m4(3, 3);
  for (int i = 1; i <= 3; ++i) m1(i, i) = 1.0;
  m4(3, 1) = -2.0;  // matrix 4 present, matrix 3 absent
  std::vector<base::ArrayRef<double, 2>> ms = {m1.ref(), m2.ref(), {}, m4.ref()};
  base::Array<double, 2> data(9, 4);
  // Prefilled so that the zero expected at position 5 proves the routine cleared it.
  data.fill(7.0);
  base::Array<int, 1> ptr(4), idx(9);
  int ierr = -1;
  SPRSINR(4, 3, ms, 9, data.ref(), ptr.ref(), idx.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<int>(ptr.begin(), ptr.end()), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(std::vector<int>(idx.begin(), idx.begin() + 4), (std::vector<int>{1, 2, 1, 3}));
  EXPECT_EQ(data(3, 1), 0.0);  // (3,1): matrix 1 stores its 0 beside matrix 4's -2
  EXPECT_EQ(data(3, 4), -2.0);
  EXPECT_EQ(data(4, 1), 1.0);
  EXPECT_EQ(data(5, 1), 0.0);  // cleared, unused

  // The same four entries by column: column 1 holds rows 1 and 3, so column 2 starts at 3. This
  // call takes the indices before the pointers, the reverse of SPRSINR.
  SPRSINC(4, 3, ms, 9, data.ref(), idx.ref(), ptr.ref(), ierr);
  EXPECT_EQ(std::vector<int>(ptr.begin(), ptr.end()), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(std::vector<int>(idx.begin(), idx.begin() + 4), (std::vector<int>{1, 3, 2, 3}));
}

}  // namespace
