// Built-in functions of the kinetic reactions and the reactor: the limiting amount of a kinetic
// reaction (function 10), the product of two reactor variables (function 26) and the balance
// term of an added kinetic entry (function 30).
//
// A kinetic reaction's entries are its species (KINSPC) with signed coefficients (KINCOF,
// reactants negative); its code KINCOD selects the limiting rule. An added kinetic entry names a
// species (KINADL) and its own variable ("KIN" + the entry number, NKINPT); its coefficient in
// kinetic rate n is KINMAT(entry, n), rate n's variable is "RATE" + n (NRATPT).
#include <algorithm>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "functions/species.hpp"
#include "modelfile/readdb.hpp"
#include "thermo/vars.hpp"

namespace elec {

namespace {

double val(int iv) { return vars::value(iv); }

template <class T, int R>
bool inside(const base::Array<T, R>& a, int i, int j = 1) {
  if (!a.allocated() || i < 1 || j < 1 || i > a.extent(1)) return false;
  if constexpr (R == 2) return j <= a.extent(2);
  return true;
}

// Value of the variable of species s, times the total of its phase when the variable belongs
// to the first liquid (class 4 or 6), the vapour (16) or the second liquid (26).
double amount_in_phase(int s) {
  const int iv = species::value_var(s);
  double v = val(iv);
  const auto& cls = data::CSOL5C.NWHA;
  const auto& st = data::CSETUP;
  switch (species::table_entry(cls, iv)) {
    case 4: case 6: v *= val(st.NLIQPT); break;
    case 16: v *= val(st.NVPTR); break;
    case 26: v *= val(st.NTOPT); break;
    default: break;
  }
  return v;
}

}  // namespace

double USER10(int I) {
  const auto& f = data::CSOL5F;
  if (!inside(f.KINCOD, I) || !inside(f.KINSPC, 1, I) || !inside(f.KINCOF, 1, I)) return 0.0;
  const int entries = std::min<int>({20, static_cast<int>(f.KINSPC.extent(1)), static_cast<int>(f.KINCOF.extent(1))});
  const int a = f.KINCOD(I);
  if (a < 0) {
    // The smallest reactant amount, over the leading entries with negative coefficients.
    double least = 0.0;
    for (int j = 1; j <= entries; ++j) {
      if (!(f.KINCOF(j, I) < 0.0)) break;
      const double v = amount_in_phase(f.KINSPC(j, I));
      least = j == 1 ? v : std::min(least, v);
    }
    return least;
  }
  if (a < 1 || a > entries) return 0.0;  // entry a does not exist
  double v = amount_in_phase(f.KINSPC(a, I));
  if (f.KINCOF(a, I) > 0.0) v = -v;
  return v;
}

double USER26(int A, int P, int Q) {
  const auto& f = data::CSOL5F;
  const auto& st = data::CSETUP;
  if (A == 1) {
    if (P < 1 || P > data::CSOL2A.NKINADD) return 0.0;
    const double second = val(species::table_entry(f.NKINPT, P));
    if (Q == 1) return val(species::value_var(species::table_entry(f.KINADL, P))) * second;
    if (Q > 1) return val(st.NTSPTR) * second;
    return 0.0;
  }
  if (A == 2) {
    const auto& bio = data::CSOL54.NBRAPT;
    if (!inside(bio, Q, P)) return 0.0;
    return val(st.NRVLPT) * val(bio(Q, P));
  }
  return 0.0;
}

double USER30(int I) {
  const auto& f = data::CSOL5F;
  const auto& st = data::CSETUP;
  if (I < 1 || I > data::CSOL2A.NKINADD) return 0.0;
  const int s = species::table_entry(f.KINADL, I);
  if (s < 1 || s > data::CSOL2A.NU) return 0.0;
  const auto& e = data::CSOL2E;
  double r = species::x(s);
  if (species::table_entry(e.IION, s) > 0 || species::table_entry(e.IAQ, s) > 0) r *= val(st.NLIQPT);
  r -= val(species::table_entry(f.NKINPT, I)) * val(st.NFRPTR);
  const int rates = data::CSOLRD.NKINR;
  for (int n = 1; n <= rates; ++n) {
    if (!inside(f.KINMAT, I, n)) break;
    r += f.KINMAT(I, n) * val(species::table_entry(f.NRATPT, n));
  }
  return r;
}

}  // namespace elec
