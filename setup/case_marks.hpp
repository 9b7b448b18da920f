// Fixed and free marks of the named variables (CSOL3H.NFIX, NFREE and the fixed values FIXVAL),
// shared by the case set-ups. A variable number outside the marks is neither fixed nor free,
// and setting its marks does nothing. Also the module records the case set-ups (TRALAP, FLLAP,
// LAPPL) work on, with their shared accessors.
#pragma once

#include <algorithm>

#include "base/array.hpp"
#include "data/records.hpp"

namespace elec::case_marks {

inline bool in_range(int v) {
  const auto& h = data::CSOL3H;
  return v >= 1 && v <= h.NFIX.size() && v <= h.NFREE.size() && v <= h.FIXVAL.size();
}
inline bool fixed(int v) { return in_range(v) && data::CSOL3H.NFIX(v) != 0; }
inline bool is_free(int v) { return in_range(v) && data::CSOL3H.NFREE(v) != 0; }
inline double fixed_value(int v) { return in_range(v) ? data::CSOL3H.FIXVAL(v) : 0.0; }
inline void fix(int v, double x) {
  if (!in_range(v)) return;
  auto& h = data::CSOL3H;
  h.NFIX(v) = 1;
  h.NFREE(v) = 0;
  h.FIXVAL(v) = x;
}
inline void release(int v) {
  if (!in_range(v)) return;
  data::CSOL3H.NFIX(v) = 0;
  data::CSOL3H.NFREE(v) = 1;
}
// One pair of the exchange list: the variable `freed` becomes free and `fixed_var` is fixed at
// `value` (a variable named on both sides ends fixed).
inline void exchange(int freed, int fixed_var, double value) {
  release(freed);
  fix(fixed_var, value);
}

// Creates the work array V with at least N entries (one at least); an array already that big
// keeps its entries.
template <typename T>
void ensure(base::Array<T, 1>& v, int n) {
  if (!v.allocated() || v.size() < n) {
    v.reset();
    v.allocate(std::max(n, 1));
  }
}

// Entries of the key-variable table NIVT (the variable of each key quantity).
enum Key { KT = 1, KZ = 2, KPT = 3, KV = 4, KI = 5, KPH = 6, KENTH = 7, KFENTHX = 8, KFENTHY = 9, KVOL = 10,
           KFRAC = 11, KTSTEP = 12, KAH2O = 13, KN = 14, KM = 15, KFENTHZ = 16, KQTFR = 18, KTOTO = 22,
           KAQINCL = 23, KAQEXCL = 24, KREACVOL = 25, KLIQMOL = 31 };

// The records of a case set-up and the accessors the set-ups share: the key-variable table
// NIVT (by key, by species through the offsets NIVTL and NIVTO), the start values XVARINI and
// the fixed/free marks above.
struct CaseRecords {
  data::CTRA2A_t& c_ = data::CTRA2A;
  data::CENGIN_t& e_ = data::CENGIN;
  data::CSETUP_t& s_ = data::CSETUP;
  data::CSOL2A_t& a_ = data::CSOL2A;
  data::CSOL2E_t& cls_ = data::CSOL2E;
  base::Array<double, 1>& vali_ = data::CSOL3E.VALI;
  base::Array<double, 1>& bst_ = data::CSOL3E.BSTVAL;
  base::Array<double, 1>& xini_ = data::CSOL3E.XVARINI;

  int key(int k) const { return c_.NIVT(k); }
  int nvar() const { return std::min<int>(data::CSOL3L.N(1), static_cast<int>(data::CSOL3H.NFIX.size())); }
  int species_var(int s) const { return s_.NIVTL > 0 ? c_.NIVT(s_.NIVTL + s) : 0; }
  int liquid2_var(int s) const { return s_.NIVTO > 0 ? c_.NIVT(s_.NIVTO + s) : 0; }
  void start(int v, double x) {
    if (v >= 1 && v <= xini_.size()) xini_(v) = x;
  }
  double start_of(int v) const { return (v >= 1 && v <= xini_.size()) ? xini_(v) : 0.0; }
  static void fix(int v, double x) { case_marks::fix(v, x); }
  static void free_var(int v) { release(v); }
  static bool fixed(int v) { return case_marks::fixed(v); }
  static bool is_free(int v) { return case_marks::is_free(v); }
  // The start values of the key case quantities: the enthalpies of the case (with the heat
  // transferred to it, `heat`), volume, vapour fraction, time step, reactor volume, the water
  // activity 0, the species count, the rows of the interaction-pair table `pair_rows`.
  void key_case_values(double heat, double pair_rows) {
    start(key(KENTH), c_.FRACVL * c_.FENYVL + c_.FENXVL + c_.FENZVL + heat);
    start(key(KFENTHX), c_.FENXVL);
    start(key(KFENTHZ), c_.FENZVL);
    start(key(KFENTHY), c_.FENYVL);
    start(key(KVOL), c_.VOLVAL);
    start(key(KFRAC), c_.FRACVL);
    start(key(KTSTEP), e_.DT);
    start(key(KREACVOL), e_.REACVOL);
    start(key(KAH2O), 0.0);
    start(key(KN), a_.NS);
    start(key(KM), pair_rows);
    start(key(KQTFR), heat);
  }
};

}  // namespace elec::case_marks
