// The aqueous transport models on a solved point, reached as a caller reaches them: the model
// file carries the limiting-conductance table of the ions, EQINIT loads it, EQCALC solves a
// sodium chloride solution and the phase-property entry computes its electrical conductivity
// from the solved state. Published value: 0.1 mol/kg NaCl at 25 C conducts 10.67 mS/cm (CRC
// Handbook, "Electrical conductivity of aqueous solutions").
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace tools_road_aqueous_transport_test {

// The shipped Pitzer model of water and sodium chloride with one limiting-conductance entry
// per ion (one table point at 25 C, the ion sizes of examples/LIMCON.DAT), written as NAME.dbs
// into the working directory.
void write_model_with_conductances(const std::string& name) {
  tools::ChemModel m = tools::water_nacl_pitzer(shipped::published());
  m.name = name;
  tools::ModelSpec spec = tools::build_model(m);
  auto number = [&](std::string_view s) {
    for (std::size_t k = 0; k < spec.species.size(); ++k)
      if (spec.species[k].name == s) return static_cast<int>(k) + 1;
    return 0;
  };
  spec.aqsxsp = {number("NAION"), number("CLION")};
  ASSERT_GT(spec.aqsxsp[0], 0);
  ASSERT_GT(spec.aqsxsp[1], 0);
  spec.aqsxic = {1, 1};          // table points of each entry
  spec.aqsxnc = {0, 0};          // no constituents
  spec.aqsxv1 = {0.0, 0.0};      // extrapolation coefficients
  spec.aqsxv2 = {1.8, 1.8};      // ion sizes, angstrom
  spec.aqslv1 = {25.0, 25.0};    // table temperatures, C
  spec.aqslv2 = {50.08, 76.31};  // limiting conductances, S cm2/mol
  std::ofstream(name + ".dbs", std::ios::binary) << tools::write_model(spec).text();
}

TEST(RoadAqueousTransport, ConductivityOfSodiumChlorideFromTheModelsLimitingConductances) {
  scratch::Dir dir;
  write_model_with_conductances("nacl-cond");
  const scratch::Model m = scratch::Dir::load("nacl-cond");
  ASSERT_GT(m.nu, 0);
  std::vector<double> fin = m.feed({{"H2OIN", 55.508250191225926}, {"NACLIN", 0.1}});
  std::vector<double> stream(1330, 0.0), y(610, 0.0), act(300, 0.0), scale(300), g(300, 0.0);
  std::vector<int> isol(300, 1);
  double s1 = 0.0, s2 = 0.0;
  int ierr = -1;
  elec::EQCALC(2, 0, 25.0, 1.0, {fin.data(), 300}, s1, s2, 0.0, {isol.data(), 300}, {stream.data(), 1330},
               {y.data(), 610}, {act.data(), 300}, {scale.data(), 300}, {g.data(), 300}, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<double> prop(610, 0.0);
  int n = 1;
  elec::EQPROP(26, 25.0, 1.0, y.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(prop[0] / 0.01067, 1.0, 0.05);
}

}  // namespace tools_road_aqueous_transport_test
