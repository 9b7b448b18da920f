// The engine's module records: one global record per module, named after it (`data::CSOL2A`
// of type `data::CSOL2A_t`), whose members every engine routine reads and writes directly.
//
// The records are declared once, in the tables under data/modules/ (listed in
// data/modules.def), with these rows:
//   ELEC_MODULE(M)                       opens module M
//   ELEC_SCALAR(M, T, NAME, INIT)        a scalar member with its value at load
//   ELEC_FIXED(M, T, R, NAME, (N1, ...)) an array member of rank R with fixed extents, present
//                                        from load, filled with 0 / 0.0 / blanks / false
//   ELEC_DYN(M, T, R, NAME, ...)         a dynamic array member of rank R, absent until the
//                                        allocation step creates it; the rest of the row
//                                        (shape, fill, guard) is read by the allocation code
//   ELEC_END(M)                          closes module M
// Element types: int (32-bit integer), double, bool (logical), base::C16 / C80 / C256 ...
// Indices are 1-based (base::Array).
#pragma once

#include <cstdint>

#include "base/array.hpp"
#include "base/fstring.hpp"

namespace data {

#define ELEC_MODULE(M) struct M##_t {
#define ELEC_SCALAR(M, T, NAME, INIT) T NAME = INIT;
#define ELEC_FIXED(M, T, R, NAME, DIMS) base::Array<T, R> NAME = base::Array<T, R> DIMS;
#define ELEC_DYN(M, T, R, NAME, ...) base::Array<T, R> NAME;
#define ELEC_END(M) \
  }                 \
  ;                 \
  inline M##_t M;
#include "data/modules.def"
#undef ELEC_MODULE
#undef ELEC_SCALAR
#undef ELEC_FIXED
#undef ELEC_DYN
#undef ELEC_END

}  // namespace data
