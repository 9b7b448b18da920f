// Access to the values of the model's named variables (AV through the variable table KV).
#pragma once

#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"

namespace elec::vars {

// Value of named variable iv; 0 when there is no such variable or it has no value slot.
inline double value(int iv) {
  const auto& kv = data::CSOL3L.KV;
  const auto& av = data::CSOL3L.AV;
  if (iv < 1 || !kv.allocated() || iv > kv.extent(2)) return 0.0;
  const int pos = kv(8, iv);
  if (pos < 1 || !av.allocated() || pos > av.size()) return 0.0;
  return av(pos);
}

// Value and number of the named variable NAME; 0 and 0 when it is not a model variable.
inline double by_name(std::string_view name, int& iv) {
  iv = 0;
  const auto& names = data::CSOL3B.NAMEV;
  const auto& n = data::CSOL3L.N;
  if (!names.allocated() || !n.allocated() || n.size() < 1) return 0.0;
  const int count = std::min<int>(n(1), static_cast<int>(names.size()));
  for (int i = 1; i <= count; ++i) {
    if (base::eq_padded(names(i).view(), name)) {
      iv = i;
      break;
    }
  }
  return value(iv);
}
inline double by_name(std::string_view name) {
  int iv = 0;
  return by_name(name, iv);
}

}  // namespace elec::vars
