#include "gibbsmin/work.hpp"

#include <algorithm>
#include <vector>

#include "data/records.hpp"
#include "phases/phase_vars.hpp"

namespace elec::gmin {

bool debug(int LEVEL) {
  const auto& d = data::GMINDEBUG;
  return d.NGDBG > 0 && (LEVEL <= 0 || d.NGDBGD >= LEVEL);
}

void lines(std::string_view FMT, std::initializer_list<base::Arg> ARGS) {
  std::vector<std::string> out;
  phases::add_lines(out, FMT, ARGS);
  phases::write_lines(out);
}

base::Array<double, 2>& work_matrix(int K, int N) {
  auto& w = K == 1 ? data::GMINCHLSKY.GWORK1 : data::GMINCHLSKY.GWORK2;
  const int n = std::max(N, 1);
  if (!w.allocated() || w.extent(1) < n) {
    w.reset();
    w.allocate(n, n);
    w.fill(0.0);
  }
  return w;
}

int var_class(int CODE) {
  if (CODE <= 10000) return 1;
  if (CODE <= 15000) return 2;
  if (CODE <= 30000) return 3;
  if (CODE <= 35000) return 4;
  return 5;
}

}  // namespace elec::gmin
