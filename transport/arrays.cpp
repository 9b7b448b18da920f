/*
 * Creates, releases and size-checks the transport-parameter arrays from two lists that give each
 * array's shape and fill value. The same lists expand into all three operations, so an array added
 * to a list is covered by each of them. Extents are read from the counts in TRANS00 at the moment
 * of the call, so the counts must be set before creation. Creation leaves an existing block and
 * its values alone, even when the counts have changed since.
 */
#include "transport/arrays.hpp"

#include <algorithm>
#include <initializer_list>

namespace elec {

namespace {
// The arrays of each block in their order of creation, with their shapes over the counts and
// their fill values. The first array of a block governs it.
#define TRANS00_ARRAYS(X) \
  X(TRSDEN, (NTRMAX, 4), 0.0) \
  X(TRSEPS, (NTRMAX, 2), 0.0) \
  X(TRSVIS, (NTRMAX, NCFPUR), 0.0) \
  X(ITRTHK, (NTRMAX), 0) \
  X(ITRSUR, (NTRMAX), 0) \
  X(ITRSR2, (NTRMAX), 0) \
  X(TRSSRF, (NTRMAX), 0.0) \
  X(TRSTHK, (NTRMAX, NCFPUR), 0.0) \
  X(TRSSUR, (NTRMAX, NCFPUR), 0.0) \
  X(ITRVIS, (NTRMAX), 0) \
  X(CLMTEM, (NLMPTS, NSPTRM, NTRMAX), 0.0) \
  X(CLMVAL, (NLMPTS, NSPTRM, NTRMAX), 0.0) \
  X(NCLMPT, (NSPTRM, NTRMAX), 0) \
  X(CLMPAR, (NSPTRM, NTRMAX), 0.0) \
  X(CLMSIZ, (NSPTRM), 0.0) \
  X(NCLCNS, (NSPTRM), 0) \
  X(ICLCNS, (NCNSTM, NSPTRM), 0) \
  X(CLCNAM, (NCNSTM, NSPTRM), base::C16()) \
  X(SSVISA, (NTRSLV, NTRSLV, NCFPAR), 0.0) \
  X(SSVISB, (NTRSLV, NTRSLV, NCFPAR), 0.0) \
  X(SSTHK, (NTRSLV, NTRSLV, NCFPAR), 0.0) \
  X(SSSURA, (NTRSLV, NTRSLV), 1.0) \
  X(SSSURB, (NTRSLV, NTRSLV), 0.0) \
  X(SSIFTA, (NTRSLV, NTRSLV), 0.0) \
  X(SSIFTB, (NTRSLV, NTRSLV), 0.0) \
  X(SSIFTC, (NTRSLV, NTRSLV), 0.0) \
  X(TRIPRA, (NTRSLV, NTRSLV, NTRMAX * NCFPAR), 0.0) \
  X(TRIPRB, (NTRSLV, NTRSLV, NTRMAX * NCFPAR), 0.0) \
  X(KBPVIS, (5, NBPVIS), 0) \
  X(BPVIS, (NBPVIS), 0.0) \
  X(SSDIF, (4, NTRMAX, NTRMAX), 0.0) \
  X(KBPTHK, (5, NBPTHK), 0) \
  X(BPTHK, (NBPTHK), 0.0) \
  X(KBPSUR, (5, NBPSUR), 0) \
  X(BPSUR, (NBPSUR), 0.0) \
  X(KBPIFT, (5, NBPIFT), 0) \
  X(BPIFT, (NBPIFT), 0.0) \
  X(KBPCON, (5, NBPCON), 0) \
  X(BPCON, (NBPCON), 0.0) \
  X(VISBCF, (NCFPAR, NSPTRM, NTRMAX), 0.0) \
  X(THKBCF, (NCFPAR, NSPTRM, NTRMAX), 0.0) \
  X(VLMTEM, (NLMPTS, NSPTRM, NTRMAX), 0.0) \
  X(VLMVAL, (NLMPTS, NSPTRM, NTRMAX), 0.0) \
  X(NVLMPT, (NSPTRM, NTRMAX), 0) \
  X(VLMPAR, (NSPTRM, NTRMAX), 0.0) \
  X(VLMSIZ, (NSPTRM), 0.0) \
  X(NVLCNS, (NSPTRM), 0) \
  X(IVLCNS, (NCNSTM, NSPTRM), 0) \
  X(VLCNAM, (NCNSTM, NSPTRM), base::C16()) \
  X(TRSNMW, (NTRSLV), base::C16()) \
  X(TRSNAM, (NTRSLV), base::C16())

// The shape names here are plain tokens that resolve to locals of the function expanding the list,
// so that function must bind the extents under exactly these names.
#define TRANS01_ARRAYS(X) \
  X(ITRTYP, (NSPTRM), 0) \
  X(TRZCHG, (NSPTRM), 0.0) \
  X(TRVNAM, (NSPTRM), base::C16())
}  // namespace

namespace {
// Extents of the arrays as the counts give them now (a negative count gives 0).
struct Extents {
  // The order of these fields must match both the braces in current_extents and the structured
  // bindings of its callers; all are int, so a swap would compile unnoticed.
  int NTRMAX, NTRSLV, NCFPUR, NLMPTS, NCNSTM, NCFPAR, NSPTRM, NBPCON, NBPVIS, NBPTHK, NBPSUR, NBPIFT;
};
Extents current_extents() {
  const auto& T0 = data::TRANS00;
  auto e = [](int n) { return std::max(0, n); };
  return {e(T0.NTRMAX), e(T0.NTRSLV), e(T0.NCFPUR), e(T0.NLMPTS), e(T0.NCNSTM), e(T0.NCFPAR),
          e(T0.NSPTRM), e(T0.NBPCON), e(T0.NBPVIS), e(T0.NBPTHK), e(T0.NBPSUR), e(T0.NBPIFT)};
}

// Larger extents pass, compared dimension by dimension: an array of (10, 4) holds (8, 4), but not
// (12, 4) or (4, 10).
template <class A>
bool holds(const A& a, std::initializer_list<int> dims) {
  // An unallocated array fails even when every wanted extent is 0.
  if (!a.allocated()) return false;
  int k = 1;
  for (int n : dims)
    if (a.extent(k++) < n) return false;
  return true;
}
}  // namespace

bool transport_arrays_fit() {
  const auto& T0 = data::TRANS00;
  const auto& T1 = data::TRANS01;
  const auto [NTRMAX, NTRSLV, NCFPUR, NLMPTS, NCNSTM, NCFPAR, NSPTRM, NBPCON, NBPVIS, NBPTHK,
              NBPSUR, NBPIFT] = current_extents();
// The shape's own parentheses become this macro's argument list, so its commas survive; the
// product NTRMAX * NCFPAR arrives as one extent.
#define ELEC_DIMS(...) std::initializer_list<int>{__VA_ARGS__}
// The leading && chains the checks onto the "true" below, and evaluation stops at the first array
// that does not fit.
#define ELEC_HOLDS0(NAME, DIMS, FILL) && holds(T0.NAME, ELEC_DIMS DIMS)
#define ELEC_HOLDS1(NAME, DIMS, FILL) && holds(T1.NAME, ELEC_DIMS DIMS)
  return true TRANS00_ARRAYS(ELEC_HOLDS0) TRANS01_ARRAYS(ELEC_HOLDS1);
#undef ELEC_DIMS
#undef ELEC_HOLDS0
#undef ELEC_HOLDS1
}

void ALLTRAN(int MODE) {
  auto& T0 = data::TRANS00;
  auto& T1 = data::TRANS01;
#define ELEC_FREE0(NAME, DIMS, FILL) T0.NAME.reset();
#define ELEC_FREE1(NAME, DIMS, FILL) T1.NAME.reset();
#define ELEC_MAKE0(NAME, DIMS, FILL) \
  T0.NAME.allocate DIMS;             \
  T0.NAME.fill(FILL);
#define ELEC_MAKE1(NAME, DIMS, FILL) \
  T1.NAME.allocate DIMS;             \
  T1.NAME.fill(FILL);
  if (MODE >= 1) {
    // Only the governing array is tested, so a block must be created and released as a whole.
    if (T0.TRSDEN.allocated()) { TRANS00_ARRAYS(ELEC_FREE0) }
    if (T1.ITRTYP.allocated()) { TRANS01_ARRAYS(ELEC_FREE1) }
    return;
  }
  // Extents from the counts as they stand.
  const auto [NTRMAX, NTRSLV, NCFPUR, NLMPTS, NCNSTM, NCFPAR, NSPTRM, NBPCON, NBPVIS, NBPTHK,
              NBPSUR, NBPIFT] = current_extents();
  // The two blocks are tested separately, so one can be created while the other keeps its
  // contents.
  if (!T0.TRSDEN.allocated()) { TRANS00_ARRAYS(ELEC_MAKE0) }
  if (!T1.ITRTYP.allocated()) { TRANS01_ARRAYS(ELEC_MAKE1) }
#undef ELEC_FREE0
#undef ELEC_FREE1
#undef ELEC_MAKE0
#undef ELEC_MAKE1
}

}  // namespace elec
