// A converged state point of a shipped model with the library's own routines: the model written
// and read into fresh engine storage, the values of a hand state as input values, the point laid
// out at a bubble point as the solve driver does, then the Newton loop of SPEXC2 and SPEXC3
// with the analytic Jacobian (bench/shipped_model.hpp).
#pragma once

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "bench/shipped_model.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "solver/solver.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/hand_states.hpp"
#include "tools/model_builder.hpp"

namespace linkedtest {

// The shipped model `index` (0 h2o-nacl, 1 h2o-nacl-pitzer, 2 h2o-kcl-nacl-pitzer, 3
// h2o-nacl-halite), with the heat-capacity variables when `heat_capacity` is set.
inline tools::ChemModel shipped(std::size_t index, bool heat_capacity) {
  auto m = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR))[index];
  if (heat_capacity) m.heat_capacity = true;
  return m;
}

// Reads the model and lays out the point with the state's values; false when the model is not
// read.
inline bool set_up(const fixture::TempDir& dir, const tools::ChemModel& model, const std::map<std::string, double>& state) {
  const std::string path = dir.file("model.dbs");
  {
    std::ofstream out(path, std::ios::binary);
    out << tools::write_model(tools::build_model(model)).text();
  }
  if (!benchmodel::read_model_file(path)) return false;
  benchmodel::lay_out_bubble_point(state);
  return true;
}

// The Newton loop until it ends: 0 converged, else -1; the iterations it took.
inline int solve(int& iterations) {
  iterations = benchmodel::solve_point();
  return iterations >= 0 ? 0 : -1;
}

// Pure water at temperature T (K), started from the 25 C hand state at pressure P (atm).
inline std::map<std::string, double> water_at(double T, double P) {
  auto s = evaltest::hand_state_pure_water();
  s["T"] = T;
  s["PT"] = P;
  s["LPT"] = std::log(P);
  return s;
}

inline double value(const char* name) {
  const int v = elec::LOOKUPNAMEV(name);
  const auto& l = data::CSOL3L;
  return v > 0 && l.KV(8, v) > 0 ? l.AV(l.KV(8, v)) : std::nan("");
}

}  // namespace linkedtest
