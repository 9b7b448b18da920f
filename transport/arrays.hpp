// Creation and release of the transport-parameter arrays (modules TRANS00 and TRANS01).
#pragma once

#include "data/records.hpp"

namespace elec {

// MODE below 1 creates every array of TRANS00 and of TRANS01 whose block does not exist yet,
// with the extents the counts hold now, filled with zeros and blanks (SSSURA with 1.0, the
// neutral weight of the surface-tension mixing rule); MODE 1 or more releases both blocks.
void ALLTRAN(int MODE);

// True when every array of TRANS00 and TRANS01 exists with at least the extents that the
// counts give now (ALLTRAN creates nothing for arrays that exist, so a caller that has raised a
// count releases the arrays and creates them again when this is false).
bool transport_arrays_fit();

// Element (i, j, k, m) of the species-specific solvent-pair tables TRIPRA / TRIPRB.
inline double& tripr(base::Array<double, 3>& A, int i, int j, int k, int m) {
  return A(i, j, k + data::TRANS00.NTRMAX * (m - 1));
}

}  // namespace elec
