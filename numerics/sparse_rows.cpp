#include "numerics/sparse_rows.hpp"

#include <cmath>

namespace elec {

namespace {

// Appends (I, J) to one compressed-row store reached through accessors: rowptr(i) the row
// pointers (nptr of them), colidx(pos) and data(pos, n) with room for `room` positions.
template <class RowPtr, class ColIdx, class Data>
int append(int I, int J, int N, base::ArrayRef<double, 1> values, base::idx nptr, base::idx room,
           RowPtr rowptr, ColIdx colidx, Data data) {
  if (I + 1 > nptr) return 1;
  // Pointer r as it reads once ROWPTR(1) = 1 is in force.
  auto ptr = [&](int r) { return r == 1 ? 1 : rowptr(r); };
  const int end = ptr(I + 1);
  int g = 0;  // first row of the gap to close, 0 when row I+1 is reached already
  int pos = end;
  if (end == 0) {
    // Rows skipped since the last filled one become empty rows ending where it ends.
    g = 1;
    for (int r = 2; r <= I + 1; ++r)
      if (ptr(r) < ptr(g)) g = r;
    pos = ptr(g - 1);
  } else {
    // A later row with entries: appending here would overwrite its first entry.
    for (base::idx r = I + 2; r <= nptr; ++r)
      if (rowptr(r) > end) return 1;
  }
  if (pos < 1 || pos > room) return 1;
  rowptr(1) = 1;
  if (g > 0)
    for (int r = g; r <= I + 1; ++r) rowptr(r) = pos;
  for (int n = 1; n <= N; ++n) data(pos, n) = values(n);
  colidx(pos) = J;
  rowptr(I + 1) = pos + 1;
  return 0;
}

}  // namespace

void SPRSRADD(int I, int J, int N, base::ArrayRef<double, 1> VALUES, base::ArrayRef<double, 2> DATA,
              base::ArrayRef<int, 1> ROWPTR, base::ArrayRef<int, 1> COLIDX, int& IERR) {
  if (I < 1 || J < 1) {
    IERR = 1;
    return;
  }
  const base::idx room = DATA.extent(1) < COLIDX.extent(1) ? DATA.extent(1) : COLIDX.extent(1);
  IERR = append(
      I, J, N, VALUES, ROWPTR.extent(1), room, [&](base::idx r) -> int& { return ROWPTR(r); },
      [&](base::idx p) -> int& { return COLIDX(p); },
      [&](base::idx p, base::idx n) -> double& { return DATA(p, n); });
}

void SPRSRADD3D(int K, int I, int J, int N, base::ArrayRef<double, 1> VALUES,
                base::ArrayRef<double, 3> DATA, base::ArrayRef<int, 2> ROWPTR,
                base::ArrayRef<int, 2> COLIDX, int& IERR) {
  if (K < 1 || I < 1 || J < 1) {
    IERR = 1;
    return;
  }
  const base::idx nptr = ROWPTR.extent(2);
  if (K > 1) {
    int first = 1;
    for (int l = 2; l <= K - 1; ++l)
      if (ROWPTR(l, 1) < ROWPTR(first, 1)) first = l;
    if (first != 1)
      for (int l = first; l <= K - 1; ++l)
        for (base::idx r = 1; r <= nptr; ++r) ROWPTR(l, r) = 1;
  }
  const base::idx room = DATA.extent(2) < COLIDX.extent(2) ? DATA.extent(2) : COLIDX.extent(2);
  IERR = append(
      I, J, N, VALUES, nptr, room, [&](base::idx r) -> int& { return ROWPTR(K, r); },
      [&](base::idx p) -> int& { return COLIDX(K, p); },
      [&](base::idx p, base::idx n) -> double& { return DATA(K, p, n); });
}

namespace {

// Shared body of the by-rows and by-columns builders: `by_rows` walks r outside, c inside.
void build(bool by_rows, int NCOL, int N, std::span<const base::ArrayRef<double, 2>> M, int LEN,
           base::ArrayRef<double, 2> DATA, base::ArrayRef<int, 1> PTR, base::ArrayRef<int, 1> IDX,
           int& IERR) {
  for (int c = 1; c <= NCOL; ++c)
    for (int p = 1; p <= LEN; ++p) DATA(p, c) = 0.0;
  for (int i = 1; i <= N + 1; ++i) PTR(i) = 0;
  for (int p = 1; p <= LEN; ++p) IDX(p) = 0;
  IERR = 0;
  int p = 1;
  for (int outer = 1; outer <= N; ++outer) {
    PTR(outer) = p;
    for (int inner = 1; inner <= N; ++inner) {
      const int r = by_rows ? outer : inner, c = by_rows ? inner : outer;
      double s = 0.0;
      for (const auto& m : M)
        if (m.data()) s += std::fabs(m(r, c));
      if (!(s > 0.0)) continue;
      for (std::size_t k = 0; k < M.size(); ++k)
        if (M[k].data()) DATA(p, static_cast<base::idx>(k) + 1) = M[k](r, c);
      IDX(p) = inner;
      ++p;
    }
  }
  PTR(N + 1) = p;
}

}  // namespace

void SPRSINR(int NCOL, int N, std::span<const base::ArrayRef<double, 2>> M, int LEN,
             base::ArrayRef<double, 2> DATA, base::ArrayRef<int, 1> ROWPTR,
             base::ArrayRef<int, 1> COLIDX, int& IERR) {
  build(true, NCOL, N, M, LEN, DATA, ROWPTR, COLIDX, IERR);
}

void SPRSINC(int NCOL, int N, std::span<const base::ArrayRef<double, 2>> M, int LEN,
             base::ArrayRef<double, 2> DATA, base::ArrayRef<int, 1> ROWIDX,
             base::ArrayRef<int, 1> COLPTR, int& IERR) {
  build(false, NCOL, N, M, LEN, DATA, COLPTR, ROWIDX, IERR);
}

}  // namespace elec
