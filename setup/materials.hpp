// Material positions of the set-up's material list, shared by the initial-value steps.
#pragma once

#include <algorithm>

#include "data/records.hpp"
#include "setup/setup.hpp"

namespace setup {

// Position of material code `code` in MATYP, 0 when it has none.
inline int material_position(int code) {
  int k = 0;
  elec::MATLOC(code, k);
  return k;
}
// Number of materials in the list (NMATYP).
inline int material_count() {
  return std::min<int>(data::CSOLRD.NMATL, static_cast<int>(data::CSOL5H.MATYP.size()));
}

}  // namespace setup
