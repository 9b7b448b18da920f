// Pre-scaling switches: whether the pre-scaling tendencies are kept (CALCPRESCALE) and their
// hand-over to a result request (GETPRESCALE).
#include <algorithm>

#include "data/records.hpp"
#include "phases/phases.hpp"
#include "services/host.hpp"

namespace elec {

bool CALCPRESCALE() { return IS_MERIDOX() || (data::CENGIN.LPRESC & 1) != 0; }

void GETPRESCALE(int& N, base::ArrayRef<double, 1> VALUES) {
  N = data::CENGIN.NPRESC;
  if (data::CENGIN.LCNTON || N < 1) return;
  const auto& listed = data::CMSCLE.PRESCL;
  const auto& names = data::CSOL24B.PRESNM;
  const auto& per_species = data::CENGIN.PRESCS;
  const auto& vname = data::CSOL2J.VNAME;
  // Only the entries that both the caller's vector and the tables hold are written.
  const int n = std::min<int>({N, static_cast<int>(VALUES.size()), listed.allocated() ? static_cast<int>(listed.size()) : 0});
  const int nu = std::min<int>({data::CSOL2A.NU, per_species.allocated() ? static_cast<int>(per_species.size()) : 0,
                                vname.allocated() ? static_cast<int>(vname.size()) : 0});
  const int nn = names.allocated() ? static_cast<int>(names.size()) : 0;
  for (int i = 1; i <= n; ++i) {
    VALUES(i) = listed(i);
    if (i > nn) continue;
    for (int s = 1; s <= nu; ++s)
      if (names(i).view() == vname(s).view() && per_species(s) != 0.0) VALUES(i) = per_species(s);
  }
}

}  // namespace elec
