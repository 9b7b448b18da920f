// A small hand-made table of named variables for the set-up tests: names in NAMEV, value of
// variable v at AV position v, the sorted name index built.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/array.hpp"
#include "data/records.hpp"
#include "services/names.hpp"

namespace named_variables {

// A freshly allocated array of the given extents.
template <class T, int R, class... E>
void fresh(base::Array<T, R>& a, E... e) {
  a.reset();
  a.allocate(e...);
}

// Variables NAME = VALUE in order, each with status STATUS (KV row 5) and kind 0.
inline void install(const std::vector<std::pair<std::string, double>>& vars, int status) {
  const int n = static_cast<int>(vars.size());
  fresh(data::CSOL3B.NAMEV, n);
  fresh(data::CSOL3L.KV, 8, n);
  fresh(data::CSOL3L.AV, n);
  fresh(data::CSOL5C.NWHA, n);
  data::CSOL3L.N(1) = data::CSOL3L.N(2) = n;
  for (int v = 1; v <= n; ++v) {
    data::CSOL3B.NAMEV(v) = vars[static_cast<std::size_t>(v - 1)].first;
    data::CSOL3L.KV(8, v) = v;
    data::CSOL3L.KV(5, v) = status;
    data::CSOL3L.AV(v) = vars[static_cast<std::size_t>(v - 1)].second;
  }
  elec::INITIALIZENAMEV();
}

}  // namespace named_variables
