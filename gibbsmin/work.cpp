/*
 * Gates and writes the minimiser's debug output, hands out its square work matrices and classes
 * variables by code. The writers do not test the debug level themselves, so callers ask debug or
 * detail first.
 */
#include "gibbsmin/work.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "phases/phase_vars.hpp"

namespace elec::gmin {

bool debug(int LEVEL) {
  const auto& d = data::GMINDEBUG;
  return d.NGDBG > 0 && (LEVEL <= 0 || d.NGDBGD >= LEVEL);
}

bool detail(int LEVEL) {
  const auto& d = data::GMINDEBUG;
  return d.NGDBG > 0 && d.NGDBGD == LEVEL;
}

void matrix_lines(const base::Array<double, 2>& M, int ROWS, int COLS, int PER, bool BLANK_AFTER) {
  std::vector<std::string> out;
  for (int i = 1; i <= ROWS; ++i)
    for (int b = 1; b <= COLS; b += PER) {
      std::string line;
      for (int j = b; j <= std::min(COLS, b + PER - 1); ++j) {
        // Positions outside the extents of M print as 0 instead of being read.
        line += base::fmt_F(i <= M.extent(1) && j <= M.extent(2) ? M(i, j) : 0.0, 7, 4);
        if (BLANK_AFTER) line += ' ';
      }
      out.push_back(line);
    }
  phases::write_lines(out);
}

void lines(std::string_view FMT, std::initializer_list<base::Arg> ARGS) {
  std::vector<std::string> out;
  phases::add_lines(out, FMT, ARGS);
  phases::write_lines(out);
}

base::Array<double, 2>& work_matrix(int K, int N) {
  auto& w = K == 1 ? data::GMINCHLSKY.GWORK1 : data::GMINCHLSKY.GWORK2;
  const int n = std::max(N, 1);
  // A matrix that is already large enough comes back with its old contents and perhaps a larger
  // extent; only a new one is zeroed.
  if (!w.allocated() || w.extent(1) < n) {
    w.reset();
    w.allocate(n, n);
    w.fill(0.0);
  }
  return w;
}

// Upper bounds are inclusive: 10000 is still class 1, 10001 is class 2.
int var_class(int CODE) {
  if (CODE <= 10000) return 1;
  if (CODE <= 15000) return 2;
  if (CODE <= 30000) return 3;
  if (CODE <= 35000) return 4;
  return 5;
}

}  // namespace elec::gmin
