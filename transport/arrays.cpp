#include "transport/arrays.hpp"

#include <algorithm>

namespace elec {

void ALLTRAN(int MODE) {
  auto& T0 = data::TRANS00;
  auto& T1 = data::TRANS01;
  if (MODE >= 1) {
    if (T0.TRSDEN.allocated()) {
#define ELEC_MODULE(M)
#define ELEC_SCALAR(M, T, NAME, INIT)
#define ELEC_END(M)
#define ELEC_DYN(M, T, R, NAME, ...) ELEC_FREE_##M(NAME)
#define ELEC_FREE_TRANS00(NAME) T0.NAME.reset();
#define ELEC_FREE_TRANS01(NAME)
#define ELEC_FREE_TRANAQ(NAME)
#include "data/modules/transport.def"
#undef ELEC_FREE_TRANS00
#undef ELEC_FREE_TRANS01
    }
    if (T1.ITRTYP.allocated()) {
#define ELEC_FREE_TRANS00(NAME)
#define ELEC_FREE_TRANS01(NAME) T1.NAME.reset();
#include "data/modules/transport.def"
#undef ELEC_FREE_TRANS00
#undef ELEC_FREE_TRANS01
    }
#undef ELEC_DYN
    return;
  }

  // Extents from the counts as they stand; a negative count gives an extent of 0.
  const int NTRMAX = std::max(0, T0.NTRMAX);
  const int NTRSLV = std::max(0, T0.NTRSLV);
  const int NCFPUR = std::max(0, T0.NCFPUR);
  const int NLMPTS = std::max(0, T0.NLMPTS);
  const int NCNSTM = std::max(0, T0.NCNSTM);
  const int NCFPAR = std::max(0, T0.NCFPAR);
  const int NSPTRM = std::max(0, T0.NSPTRM);
  const int NBPCON = std::max(0, T0.NBPCON);
  const int NBPVIS = std::max(0, T0.NBPVIS);
  const int NBPTHK = std::max(0, T0.NBPTHK);
  const int NBPSUR = std::max(0, T0.NBPSUR);
  const int NBPIFT = std::max(0, T0.NBPIFT);
  if (!T0.TRSDEN.allocated()) {
#define ELEC_DYN(M, T, R, NAME, ...) ELEC_MAKE_##M(NAME, __VA_ARGS__)
#define ELEC_MAKE_TRANS00(NAME, DIMS, FILL) \
  T0.NAME.allocate DIMS;                    \
  T0.NAME.fill(FILL);
#define ELEC_MAKE_TRANS01(NAME, DIMS, FILL)
#define ELEC_MAKE_TRANAQ(...)
#include "data/modules/transport.def"
#undef ELEC_MAKE_TRANS00
#undef ELEC_MAKE_TRANS01
  }
  if (!T1.ITRTYP.allocated()) {
#define ELEC_MAKE_TRANS00(NAME, DIMS, FILL)
#define ELEC_MAKE_TRANS01(NAME, DIMS, FILL) \
  T1.NAME.allocate DIMS;                    \
  T1.NAME.fill(FILL);
#include "data/modules/transport.def"
#undef ELEC_MAKE_TRANS00
#undef ELEC_MAKE_TRANS01
#undef ELEC_MAKE_TRANAQ
#undef ELEC_DYN
  }
  (void)NBPCON;
}
#undef ELEC_MODULE
#undef ELEC_SCALAR
#undef ELEC_END
#undef ELEC_FREE_TRANAQ

}  // namespace elec
