// The unknowns that the key-variable set-up leaves for a loaded model, against its algebraic
// equations.
#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "services/fatal.hpp"
#include "setup/setup.hpp"

namespace setup {

namespace {

// The set-up's tables exist once the allocation step has run; a model read into the reader's
// tables alone does not have them.
void require_engine_storage() {
  const int nu = data::CSOL2A.NU;
  const bool ok = data::CTRA2A.NIVT.allocated() && data::CSOL5B.NINPTR.allocated() &&
                  data::CSOL5B.NYINPT.allocated() && data::CSOL5P.NKVLOC.allocated() &&
                  data::CSOL100.A1.allocated() && data::CSOL100.A2.allocated() &&
                  data::CSOL3H.NFIX.allocated() && data::CSOL3H.FIXVAL.allocated() &&
                  data::CSOL3E.VARVAL.allocated() && data::CSOL5D.NVTYP.size() >= nu &&
                  data::CSOL5D.NVLOC.size() >= nu && data::CSOL5D.NALOC.size() >= nu &&
                  data::CSOL5D.NBLOC.size() >= nu && data::CSOL5D.NV2LOC.size() >= nu &&
                  data::CSOL5H.HYDRA.size() >= nu && data::CSOL5H.NPRE.size() >= nu;
  if (!ok)
    elec::FTNSTOP("count_free_unknowns:  the engine storage of the set-up is not allocated "
                  "(run ALLELEC(0) before reading the model)");
}

}  // namespace

UnknownCount count_free_unknowns(int iflash, int ivolum) {
  require_engine_storage();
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
