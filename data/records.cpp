// The one definition of each module record (declared in data/records.hpp), in the order of the
// tables: a record's start values may name members of the records before it (second names).
#include "data/records.hpp"

namespace data {

#define ELEC_MODULE(M)
#define ELEC_SCALAR(M, T, NAME, INIT)
#define ELEC_FIXED(M, T, R, NAME, DIMS)
#define ELEC_DYN(M, T, R, NAME, ...)
#define ELEC_STORE(M, T, R, NAME, ...)
#define ELEC_ALIAS(M, NAME, TARGET)
#define ELEC_END(M) M##_t M;
#include "data/modules.def"
#include "data/row_macros_end.hpp"

}  // namespace data
