// Test doubles of the Newton solver's layout routines for the set-up tests: SPN3 builds no
// index lists, SPVALS places the initial values of the variable rows as the solver does.
#include "data/records.hpp"
#include "solver/solver.hpp"

namespace elec {

void SPN3(int& /*IPOS*/, int& /*NELEM*/) {}

void SPVALS(int& IPOS, int /*NZTAB*/) {
  auto& m = data::CSOL3M;
  const auto& l = data::CSOL3L;
  int p = 1;
  for (int k = 1; k <= 10; ++k) {
    m.NADIR(k, 1) = p;
    for (int q = 0; q < m.NDIR(k, 2); ++q) {
      const int v = m.NORDV(m.NDIR(k, 1) + q);
      for (int el = 0; el < l.KV(7, v); ++el) data::CSOL3L.AV(p++) = data::CSOL3E.XVARINI(v);
    }
    m.NADIR(k, 2) = p - m.NADIR(k, 1);
  }
  IPOS = p;
}

}  // namespace elec
