// Model files with a transport section, written by the model writer for the transport road
// tests, and the phase-property entry as a caller calls it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/shipped_model.hpp"

namespace transport_models {

// Water as a transport solvent: its density and dielectric constant coefficients (its other
// properties come from water's own correlations).
inline tools::TransportSolvent water() {
  tools::TransportSolvent w;
  w.name = "H2O";
  w.density = {55.5, 0.0, 647.1, 0.0};
  w.dielectric = {78.4, 0.0};
  return w;
}

// MODEL with the transport section that SECTION fills, written as NAME.dbs into the working
// directory.
inline void write(tools::ChemModel model, const std::string& name,
                  const std::function<void(tools::TransportSection&)>& section) {
  model.name = name;
  tools::ModelSpec spec = tools::build_model(model);
  section(spec.transport);
  std::ofstream(name + ".dbs", std::ios::binary) << tools::write_model(spec).text();
}

// The phase property CODE of the species vector Y at 25 C and 1 atm: its values (as many as
// the entry gives), the entry's status expected 0.
inline std::vector<double> property(int code, std::vector<double> y) {
  y.resize(610, 0.0);
  std::vector<double> prop(610, 0.0);
  int n = 0, ierr = -1;
  elec::EQPROP(code, 25.0, 1.0, y.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 0) << code;
  prop.resize(static_cast<std::size_t>(std::max(n, 0)));
  return prop;
}

}  // namespace transport_models
