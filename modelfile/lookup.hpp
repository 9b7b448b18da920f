// Name lookups in the model's name tables (16-character names, trailing blanks ignored).
#pragma once

#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"

namespace modelfile {

// Position of the name among VNAME(1..NU), 0 when absent.
inline int lookup_vname(std::string_view name) {
  const auto& v = data::CSOL2J.VNAME;
  const int n = std::min<long long>(data::CSOL2A.NU, v.size());
  for (int i = 1; i <= n; ++i)
    if (base::eq_padded(v(i).view(), name.substr(0, std::min<std::size_t>(name.size(), 16)))) return i;
  return 0;
}
// Position of the name among SPNAME(1..NI), 0 when absent.
inline int lookup_spname(std::string_view name) {
  const auto& v = data::CSOL2J.SPNAME;
  const int n = std::min<long long>(data::CSOL2A.NI, v.size());
  for (int i = 1; i <= n; ++i)
    if (base::eq_padded(v(i).view(), name.substr(0, std::min<std::size_t>(name.size(), 16)))) return i;
  return 0;
}

}  // namespace modelfile
