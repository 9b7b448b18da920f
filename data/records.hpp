// The engine's module records: one global record per module, named after it (`data::CSOL2A`
// of type `data::CSOL2A_t`), whose members every engine routine reads and writes directly.
//
// The records are declared once, in the tables under data/modules/ (listed in
// data/modules.def), with these rows:
//   ELEC_MODULE(M)                       opens module M
//   ELEC_SCALAR(M, T, NAME, INIT)        a scalar member with its value at load
//   ELEC_FIXED(M, T, R, NAME, (N1, ...)) an array member of rank R with fixed extents, present
//                                        from load, filled with 0 / 0.0 / blanks / false
//   ELEC_DYN(M, T, R, NAME, (E1, ...), FILL, GROUP, ROLE)
//                                        a dynamic array member of rank R, absent until the
//                                        allocation step of its module creates it with the
//                                        extents E1, ... (expressions over the problem-size
//                                        parameters, written P.MAXSPE, ...; an extent below 0
//                                        counts as 0). FILL: FILL_ZERO (0, 0.0, blanks),
//                                        FILL_UNSET (no fill pass is needed) or FILL_VALUE(x).
//                                        GROUP: the guard group within the module (1, 2, ...).
//                                        ROLE: GUARD (the array whose presence stands for the
//                                        group), MEMBER, or RUNTIME (created by the routine that
//                                        uses it, with extents of its own, () in the row; the
//                                        allocation step only releases it).
//   ELEC_STORE(M, T, R, NAME, (E1, ...), GROUP, HANDLE)
//                                        a matrix-store array of the group, created through
//                                        the matrix store; HANDLE is the module's int handle
//                                        (an ELEC_SCALAR row with start value -1)
//   ELEC_ALIAS(M, NAME, TARGET)          a second name of member TARGET (another area's name)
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
#define ELEC_STORE(M, T, R, NAME, ...) base::Array<T, R> NAME;
#define ELEC_ALIAS(M, NAME, TARGET) decltype(TARGET)& NAME = TARGET;
// Each record is defined once, in data/records.cpp: its start values are set up by that file
// alone, not compiled again in every file that reads the records.
#define ELEC_END(M) \
  }                 \
  ;                 \
  extern M##_t M;
#include "data/modules.def"
#include "data/row_macros_end.hpp"

}  // namespace data
