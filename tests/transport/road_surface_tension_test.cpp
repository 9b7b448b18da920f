// Surface and interfacial tension of a solved mixed-solvent point, reached as a caller reaches
// them: the model file carries a transport section with water as its solvent and electrolyte
// pair groups, EQINIT loads it, EQCALC solves a sodium chloride solution and the
// phase-property entry computes the tension from the solved state.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace transport_road_surface_tension_test {

constexpr double kWaterPerKg = 55.508250191225926;

// h2o-nacl-mse with a transport section of water (its surface tension from water's own
// correlation) and the pair groups GROUPS in both the surface- and the interfacial-tension pair
// lists, written as NAME.dbs into the working directory.
void write_model(const std::string& name, const std::vector<tools::TransportPairRecord>& groups) {
  tools::ChemModel m = tools::water_nacl_mse(shipped::published());
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  tools::TransportSection& t = spec.transport;
  tools::TransportSolvent w;
  w.name = "H2O";
  w.density = {55.5, 0.0, 647.1, 0.0};
  w.dielectric = {78.4, 0.0};
  w.viscosity_form = 0;
  w.thermal_form = 1;
  w.surface_form = 1;
  w.critical_temperature = 647.1;
  t.solvents = {w};
  t.solvent_pairs = {{1, 1}};
  t.extended = true;
  t.interfacial_form = 2;
  t.surface_pairs = groups;
  t.interfacial_pairs = groups;
  std::ofstream(name + ".dbs", std::ios::binary) << tools::write_model(spec).text();
}

// Surface tension (phase-property code 39) and interfacial tension (code 50) of 1 mol/kg NaCl
// at 25 C in the model NAME.
std::vector<double> tensions(const std::string& name) {
  const scratch::Model m = scratch::Dir::load(name);
  EXPECT_GT(m.nu, 0);
  const scratch::Solved r =
      scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}), {.func = 2, .tc = 25.0, .p = 1.0});
  EXPECT_EQ(r.ierr, 0);
  std::vector<double> out;
  for (int code : {39, 50}) {
    std::vector<double> y = r.y, prop(610, 0.0);
    int n = 1, ierr = -1;
    elec::EQPROP(code, 25.0, 1.0, y.data(), n, prop.data(), ierr);
    EXPECT_EQ(ierr, 0) << code;
    out.push_back(prop[0]);
  }
  return out;
}

TEST(RoadSurfaceTension, PairGroupsWithKeysOutsideTheSolventsOrSpeciesAreSkipped) {
  scratch::Dir dir;
  // One sound group (water, water, the first two selected species: a0 and b0), then groups
  // whose solvent or species keys name nothing of the call.
  const std::vector<tools::TransportPairRecord> sound = {{{1, 1, 1, 2, 1}, 2.0}, {{1, 1, 1, 2, 2}, 0.5},
                                                         {{1, 1, 1, 2, 3}, 0.2}};
  std::vector<tools::TransportPairRecord> bad = sound;
  for (const std::array<int, 4>& k : {std::array{1, 1, 2, 250}, std::array{1, 1, -3, 2}, std::array{7, 1, 1, 2},
                                      std::array{1, 0, 1, 2}, std::array{1, 2, 1, 2}})
    for (int p = 1; p <= 3; ++p)
      bad.push_back({{k[0], k[1], k[2], k[3], p}, p == 1 ? 2.0 : 40.0});
  write_model("st-sound", sound);
  write_model("st-badkey", bad);
  const std::vector<double> a = tensions("st-sound");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_GT(a[0], 0.0);  // water's tension with the electrolyte's share
  const std::vector<double> b = tensions("st-badkey");
  ASSERT_EQ(b.size(), 2u);
  EXPECT_DOUBLE_EQ(b[0], a[0]);
  EXPECT_DOUBLE_EQ(b[1], a[1]);
}

}  // namespace transport_road_surface_tension_test
