// Exchange counts and property switches of the set-up: IONEXCHK, PROPCAL, PROPCAL_S,
// SETDEFS and the substring comparison QOCOMP's users share.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"

namespace elec {

void IONEXCHK() {
  auto& e = data::CENGIN;
  const auto& a = data::CSOL2A;
  const auto& cl = data::CSOL2E;
  std::array<int, 10> media{}, counts{};
  int nmed = 0;
  e.NXSPEC = 0;
  for (int i = 1; i <= a.NU; ++i) {
    if (cl.ISOL(i) <= 0) continue;
    ++e.NXSPEC;
    int medium = a.NCOMP(10, i);
    for (int c = 1; c <= 10; ++c)
      if (a.NCOMP(c, i) > 8000) {
        medium = a.NCOMP(c, i);
        break;
      }
    int at = -1;
    for (int m = 0; m < nmed; ++m)
      if (media[static_cast<std::size_t>(m)] == medium) at = m;
    if (at >= 0) {
      ++counts[static_cast<std::size_t>(at)];
    } else if (nmed < 10) {
      media[static_cast<std::size_t>(nmed)] = medium;
      counts[static_cast<std::size_t>(nmed)] = 1;
      ++nmed;
    } else {
      // The media table holds 10: a species on an eleventh medium is reported and left out
      // of the correction.
      engine::report_lines({" *** ERROR: THE EXCHANGE SPECIES " + std::string(base::trim_right(data::CSOL2J.VNAME(i).view())) +
                            " USES AN ELEVENTH EXCHANGE MEDIUM;", "            AT MOST 10 ARE ALLOWED."});
    }
  }
  e.NXCORR = 0;
  e.NXREAC = 0;
  if (e.NXSPEC == 0) return;
  for (int m = 0; m < nmed; ++m) e.NXCORR += counts[static_cast<std::size_t>(m)] - 1;
  const auto& kr = data::CSOL2C.KRSPEC;
  for (int k = 1; k <= std::min<int>(a.NK, static_cast<int>(kr.extent(2))); ++k) {
    const int s = kr(1, k);
    if (s >= 1 && s <= a.NU && cl.ISOL(s) > 0) ++e.NXREAC;
  }
}

void SETDEFS() {
  auto& p = data::CSOL114;
  if (p.NDEFEN.allocated()) p.NDEFEN.fill(0);
  const int neq = data::CSOL3L.N(2);
  const auto& av = data::CSOL5C.NDEFAV;
  const int rows = std::min<int>(400, static_cast<int>(p.PRPNAM.allocated() ? p.PRPNAM.size() : 0));
  for (int r = 1; r <= rows; ++r) {
    if (p.PRPNAM(r).blank()) break;
    if (r > p.PRPFLG.size() || p.PRPFLG(r) <= 0) continue;
    const int v = LOOKUPNAMEV(p.PRPNAM(r).view());
    if (v <= 0 || neq <= 0) continue;
    const int pos = data::CSOL3L.KV(8, v);
    if (pos <= 0) continue;
    for (int i = 1; i <= neq; ++i)
      if (av(i) == pos) {
        if (i <= p.NDEFEN.size()) p.NDEFEN(i) = p.PRPFLG(r);
        break;
      }
  }
}

}  // namespace elec
