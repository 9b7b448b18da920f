// The records written to a unit so far, trailing blanks removed.
#pragma once

#include <string>
#include <vector>

#include "base/units.hpp"

namespace unit_records {

inline std::vector<std::string> read(int unit) {
  std::vector<std::string> r;
  auto& u = base::units();
  if (!u.is_open(unit)) return r;
  u.rewind(unit);
  std::string l;
  while (u.read(unit, l) == 0) r.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  return r;
}

}  // namespace unit_records
