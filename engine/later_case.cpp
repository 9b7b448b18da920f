// The later cases of a multiple-case stand-alone run: whether another case follows the converged
// one on the generated equation-model input, and the start of such a case from the solution of
// the case before it.
#include <algorithm>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "services/streams.hpp"
#include "thermo/vars.hpp"

namespace {

constexpr double kLogFloor = -300.0;
constexpr int kGenerated = 7;
// The records of the generated equation-model input (unit 7) read before the current later case.
int case_records_before = 0;

// The value position of named variable V within the saved solution (the unknowns' section), or
// 0 when the variable is no unknown there.
int saved_position(int v, int n) {
  const auto& kv = data::CSOL3L.KV;
  if (elec::vars::outside(v, kv.extent(2))) return 0;
  const int p = kv(8, v);
  return p >= 1 && p <= n ? p : 0;
}

}  // namespace

namespace engine {

bool next_case() {
  const int mode = data::CSERVS.ICMODE;
  if (mode != 0 && mode != 1 && mode != 3) return false;
  if (data::CENGIN.ISETUP != 0 || data::CENGIN.ELECMD == 0.0) return false;
  if (!base::units().is_open(kGenerated)) return false;
  std::string line(80, ' ');
  int eof = 0;
  elec::IOSBUF(1, kGenerated, 80, line, eof);
  if (eof != 0) return false;
  elec::QOBACK(kGenerated);
  case_records_before = base::units().record(kGenerated);
  // A later point of the run: the reading of its records lists the variables whose status it
  // changes, so that their value positions are exchanged.
  data::CENGIN.IFSTPT = 0;
  return true;
}

void reread_later_case() {
  if (!base::units().is_open(kGenerated)) return;
  elec::REWIND(kGenerated);
  for (int k = 1; k <= case_records_before; ++k) {
    std::string line(80, ' ');
    int eof = 0;
    elec::IOSBUF(1, kGenerated, 80, line, eof);
    if (eof != 0) break;
  }
}

void later_case_start() {
  auto& e = data::CENGIN;
  const auto& a = data::CSOL2A;
  const auto& loc = data::CSOL5D;
  const auto& kind = data::CSOL5C.NWHA;
  const auto& el = data::CSOL5H.IELIM;
  auto& av = data::CSOL3L.AV;
  auto& saved = data::CSOL3Q.AVLAST;
  if (!av.allocated() || !saved.allocated()) return;
  if (e.ISNGAQ == 1) {
    e.NVCHK = 0;
    data::CSETUP.VAPOR = 0.0;
  }
  const int n = std::min<int>({data::CSOL3M.NADIR(1, 2), static_cast<int>(av.size()), static_cast<int>(saved.size())});
  // The previous solution, adjusted to the species that take part in this case: a species that
  // comes in starts above the log floor (a solid at 1e-7), one that goes out is set to nothing.
  for (int j = 1; j <= a.NU; ++j) {
    const bool in = elec::vars::of(el, j) == 1;
    const int v = elec::vars::of(loc.NALOC, j);
    const int p = saved_position(v, n);
    if (v > 0 && elec::vars::of(kind, v) == 35) {
      if (p == 0) continue;
      if (in && saved(p) == 0.0) saved(p) = 1e-7;
      if (!in && saved(p) > 0.0) saved(p) = 0.0;
    } else if (v > 0 && v != elec::vars::of(loc.NVLOC, j)) {
      if (in && p > 0 && saved(p) <= kLogFloor + 1.0) saved(p) = -16.0;
      if (!in && p > 0 && saved(p) > kLogFloor) saved(p) = kLogFloor;
      const int p2 = saved_position(elec::vars::of(loc.NBLOC, j), n);
      if (in && p2 > 0 && saved(p2) <= kLogFloor + 1.0) saved(p2) = -60.0;
    } else if (!in) {
      const int q = saved_position(v > 0 ? v : elec::vars::of(loc.NVLOC, j), n);
      if (q > 0) saved(q) = 0.0;
    }
  }
  // The solids the case allows keep the values the case gives them.
  std::vector<int> own;
  for (int k = 1; k <= e.NALSLD && k <= e.LSLDFL.size(); ++k)
    if (const int p = saved_position(e.LSLDFL(k), n); p > 0) own.push_back(p);
  for (int p = 1; p <= n; ++p)
    if (std::find(own.begin(), own.end(), p) == own.end()) av(p) = saved(p);
}

}  // namespace engine
