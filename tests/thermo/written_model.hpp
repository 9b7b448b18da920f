// A generated model, changed after it is built, written into the working directory (a
// scratch::Dir) and loaded through EQINIT, as a user's model file is.
#pragma once

#include <fstream>
#include <string>

#include "data/allocation.hpp"
#include "modelfile/fixture.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace thermo_test {

// Builds M under NAME, lets EDIT change the built description, writes it as NAME.dbs and
// loads it on fresh engine storage.
template <class Edit>
scratch::Model load_written(tools::ChemModel m, const std::string& name, Edit edit) {
  fixture::allocate_model_storage();
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  edit(spec);
  const std::string text = tools::write_model(spec).text();
  data::fresh_state();
  fixture::allocate_engine_storage();
  std::ofstream(name + ".dbs", std::ios::binary) << text;
  return scratch::Dir::load(name);
}

}  // namespace thermo_test
