/*
 * Filters and maps species arrays between the full model list and the shorter lists of the
 * transport calculations. SPCSEL and SOLLST select by phase type and keep the model's order, while
 * SPCMAP carries values across by name.
 */
#include "driver/species_lists.hpp"

#include <string>

#include "data/records.hpp"
#include "driver/textin.hpp"

namespace elec {

void SPCSEL(int N, base::ArrayRef<const base::C16, 1> NAMES, base::ArrayRef<const int, 1> ITYPE,
            base::ArrayRef<const double, 1> VAL, int& NOUT, base::ArrayRef<base::C16, 1> NAMOUT,
            base::ArrayRef<double, 1> VALOUT) {
  NOUT = 0;
  for (int i = 1; i <= N; ++i) {
    if (ITYPE(i) < 1 || ITYPE(i) > 3) continue;
    // Checked before the count rises, so nothing is written past the end of NAMOUT.
    if (NOUT >= NAMOUT.size())
      throw InputError("the model has more than " + std::to_string(NAMOUT.size()) +
                       " water, neutral aqueous and ionic species");
    ++NOUT;
    NAMOUT(NOUT) = NAMES(i);
    VALOUT(NOUT) = VAL(i);
  }
}

void SPCMAP(int N, base::ArrayRef<const base::C16, 1> NAMES, base::ArrayRef<const int, 1>,
            base::ArrayRef<const double, 1> VAL, int M, base::ArrayRef<const base::C16, 1> NAMES2,
            base::ArrayRef<double, 1> OUT) {
  // When a name occurs twice in NAMES, the later value wins.
  for (int i = 1; i <= N; ++i)
    for (int j = 1; j <= M; ++j)
      if (NAMES2(j).view() == NAMES(i).view()) OUT(j) = VAL(i);
}

int SOLLST(int IPROP, int N, base::ArrayRef<const int, 1> ITYPE,
           base::ArrayRef<const double, 1> X, base::ArrayRef<double, 1> XOUT,
           base::ArrayRef<int, 1> IDX, base::ArrayRef<double, 1> AMW) {
  const int low = (IPROP == 2 || IPROP == 3) ? 1 : 2;
  int n = 0;
  for (int i = 1; i <= N; ++i) {
    if (ITYPE(i) < low || ITYPE(i) > 3) continue;
    if (n >= XOUT.size())
      throw InputError("more than " + std::to_string(XOUT.size()) +
                       " species for the transport model");
    ++n;
    XOUT(n) = X(i);
    // Leads from the short list back to the model: types 1, 3, 4, 2 with low = 2 give positions 2
    // and 4.
    IDX(n) = i;
    // AMWSPE is read at the model position i, so ITYPE and X must follow the order of the data
    // records.
    AMW(n) = data::CSOL2F.AMWSPE(i) / 1000.0;
  }
  return n;
}

}  // namespace elec
