// The unknowns that the key-variable set-up leaves for a loaded model, against its algebraic
// equations.
#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "setup/setup.hpp"

namespace setup {

UnknownCount count_free_unknowns(int iflash, int ivolum) {
  auto& l = data::CSOL3L;
  auto& c = data::CTRA2A;
  const int nv = l.N(1);
  std::vector<int> saved(static_cast<std::size_t>(std::max(nv, 0)));
  for (int i = 1; i <= nv; ++i) saved[static_cast<std::size_t>(i - 1)] = l.KV(5, i);
  const int old_iflash = c.IFLASH, old_ivolum = c.IVOLUM;
  c.IFLASH = iflash;
  c.IVOLUM = ivolum;
  elec::LAP6();
  elec::LAP17();
  double target = 0.0;
  elec::LAP21(target);
  UnknownCount n;
  for (int i = 1; i <= nv; ++i)
    if (l.KV(5, i) == 1) ++n.unknowns;
  for (int e = 1; e <= l.N(2); ++e)
    if (l.KE(1, e) == 1) ++n.algebraic;
  for (int i = 1; i <= nv; ++i) l.KV(5, i) = saved[static_cast<std::size_t>(i - 1)];
  c.IFLASH = old_iflash;
  c.IVOLUM = old_ivolum;
  return n;
}

}  // namespace setup
