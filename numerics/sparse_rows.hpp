// Compressed-row parameter stores: for each pair (row I, column J) that has parameters, one
// entry holding J and N values. The arrays belong to the caller, who creates them with their
// final sizes; rows are appended in ascending order.
//
// Two-dimensional store: ROWPTR(rows + 1) with ROWPTR(I) the first position of row I (0 for a
// row not yet reached), COLIDX(positions), DATA(positions, N). The layered store has the same
// arrays with a leading layer index, one independent store per layer.
#pragma once

#include <span>

#include "base/array.hpp"

namespace elec {

// Appends entry (I, J) with VALUES(1..N). IERR = 1 (nothing changed) when I or J is below 1,
// when a later row already has entries (the entry would overwrite them) or when the store has
// no room left; else 0.
void SPRSRADD(int I, int J, int N, base::ArrayRef<double, 1> VALUES, base::ArrayRef<double, 2> DATA,
              base::ArrayRef<int, 1> ROWPTR, base::ArrayRef<int, 1> COLIDX, int& IERR);

// The same in layer K of the layered store DATA(K, pos, n), ROWPTR(K, row), COLIDX(K, pos).
// Layers before K that were never reached are marked empty (all pointers 1).
void SPRSRADD3D(int K, int I, int J, int N, base::ArrayRef<double, 1> VALUES,
                base::ArrayRef<double, 3> DATA, base::ArrayRef<int, 2> ROWPTR,
                base::ArrayRef<int, 2> COLIDX, int& IERR);

// Builds a row-compressed store from the N x N matrices M (up to 16; M[0] and M[1] must be
// present, a view without data is an absent matrix): one entry per (r, c) where some present
// matrix is non-zero, DATA(pos, m) the value of matrix m. Columns 1..NCOL of DATA are cleared
// first. IERR = 0.
void SPRSINR(int NCOL, int N, std::span<const base::ArrayRef<double, 2>> M, int LEN,
             base::ArrayRef<double, 2> DATA, base::ArrayRef<int, 1> ROWPTR,
             base::ArrayRef<int, 1> COLIDX, int& IERR);
// The column-compressed twin: COLPTR(N + 1) column pointers, ROWIDX(LEN) row indices.
void SPRSINC(int NCOL, int N, std::span<const base::ArrayRef<double, 2>> M, int LEN,
             base::ArrayRef<double, 2> DATA, base::ArrayRef<int, 1> ROWIDX,
             base::ArrayRef<int, 1> COLPTR, int& IERR);

}  // namespace elec
