// The shipped example models read into the engine storage and set up by LAP6, with the values
// of a state written into the variables, for the built-in function tests.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "setup/setup.hpp"

namespace functest {

// Reads examples/<name>.dbs into fresh engine storage and runs LAP6; true on success.
inline bool load_shipped(const fixture::TempDir& dir, const std::string& name) {
  fixture::allocate_engine_storage();
  std::ifstream in(std::string(ELEC_SOURCE_DIR) + "/examples/" + name + ".dbs", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (fixture::read_text(dir, text.str()) != 0) return false;
  data::CTRA2A.IFLASH = 0;
  data::CTRA2A.IVOLUM = 1;
  elec::LAP6();
  return true;
}

// Writes the state's values into AV at the positions KV row 8 gives (each variable gets its
// own slot when it has none).
inline void write_state(const std::map<std::string, double>& state) {
  auto& l = data::CSOL3L;
  const int n = l.N(1);
  if (!l.AV.allocated() || l.AV.size() < n) {
    l.AV.reset();
    l.AV.allocate(n);
  }
  for (int v = 1; v <= n; ++v) {
    if (l.KV(8, v) < 1 || l.KV(8, v) > l.AV.size()) l.KV(8, v) = v;
    std::string name(data::CSOL3B.NAMEV(v).view());
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const auto it = state.find(name);
    l.AV(l.KV(8, v)) = it == state.end() ? 0.0 : it->second;
  }
}

}  // namespace functest
