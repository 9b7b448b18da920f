// Access to the values of the model's named variables (AV through the variable table KV).
#pragma once

#include <string_view>

#include "base/fstring.hpp"
#include "data/records.hpp"
#include "services/names.hpp"

namespace elec::vars {

// Whether 1-based index I lies outside 1..N, in one unsigned comparison (an index below 1
// wraps past every extent). An absent table has no extents, so the checks below also cover a
// table not created.
ELEC_HOT bool outside(int i, base::idx n) {
  return static_cast<std::size_t>(static_cast<base::idx>(i) - 1) >= static_cast<std::size_t>(n);
}

// Value of named variable iv; 0 when there is no such variable or it has no value slot.
ELEC_HOT double value(int iv) {
  const auto& kv = data::CSOL3L.KV;
  if (outside(iv, kv.extent(2))) return 0.0;
  const int pos = kv(8, iv);
  const auto& av = data::CSOL3L.AV;
  if (outside(pos, av.extent(1))) return 0.0;
  return av(pos);
}

// Sets the value of named variable iv; nothing when there is no such variable or value slot.
ELEC_HOT void set(int iv, double v) {
  const auto& kv = data::CSOL3L.KV;
  if (outside(iv, kv.extent(2))) return;
  const int pos = kv(8, iv);
  auto& av = data::CSOL3L.AV;
  if (outside(pos, av.extent(1))) return;
  av(pos) = v;
}

// Entry iv of a per-species variable-number table, 0 when the table is absent or too short.
inline int of(const base::Array<int, 1>& table, int i) {
  return outside(i, table.extent(1)) ? 0 : table(i);
}

// Value and number of the named variable NAME; 0 and 0 when it is not a model variable.
inline double by_name(std::string_view name, int& iv) {
  iv = 0;
  const auto& n = data::CSOL3L.N;
  if (!data::CSOL3B.NAMEV.allocated() || !n.allocated() || n.size() < 1) return 0.0;
  iv = LOOKUPNAMEV(name);
  return value(iv);
}
inline double by_name(std::string_view name) {
  int iv = 0;
  return by_name(name, iv);
}
// by_name of a name kept resolved (services/names.hpp).
inline double by_name(ResolvedName& name) {
  const auto& n = data::CSOL3L.N;
  if (!data::CSOL3B.NAMEV.allocated() || !n.allocated() || n.size() < 1) return 0.0;
  return value(name.number());
}

}  // namespace elec::vars
