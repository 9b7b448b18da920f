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
// per ion (the ion sizes of examples/LIMCON.DAT), written as NAME.dbs into the working
// directory. Each entry's table has POINTS points at 25, 26, ... C, all of the ion's limiting
// conductance at 25 C: a table that meets it at 25 C.
void write_model_with_conductances(const std::string& name, int points = 1) {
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
  spec.aqsxic = {points, points};  // table points of each entry
  spec.aqsxnc = {0, 0};            // no constituents
  spec.aqsxv1 = {0.0, 0.0};        // extrapolation coefficients
  spec.aqsxv2 = {1.8, 1.8};        // ion sizes, angstrom
  spec.aqslv1.clear();             // table temperatures, C
  spec.aqslv2.clear();             // limiting conductances, S cm2/mol
  for (const double lambda : {50.08, 76.31})
    for (int k = 0; k < points; ++k) {
      spec.aqslv1.push_back(25.0 + k);
      spec.aqslv2.push_back(lambda);
    }
  std::ofstream(name + ".dbs", std::ios::binary) << tools::write_model(spec).text();
}

// The electrical conductivity (phase-property code 26) of 0.1 mol/kg NaCl solved at 25 C on the
// loaded model.
double conductivity(const scratch::Model& m) {
  std::vector<double> fin = m.feed({{"H2OIN", 55.508250191225926}, {"NACLIN", 0.1}});
  std::vector<double> stream(1330, 0.0), y(610, 0.0), act(300, 0.0), scale(300), g(300, 0.0);
  std::vector<int> isol(300, 1);
  double s1 = 0.0, s2 = 0.0;
  int ierr = -1;
  elec::EQCALC(2, 0, 25.0, 1.0, {fin.data(), 300}, s1, s2, 0.0, {isol.data(), 300}, {stream.data(), 1330},
               {y.data(), 610}, {act.data(), 300}, {scale.data(), 300}, {g.data(), 300}, ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<double> prop(610, 0.0);
  int n = 1;
  elec::EQPROP(26, 25.0, 1.0, y.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 0);
  return prop[0];
}

TEST(RoadAqueousTransport, ConductivityOfSodiumChlorideFromTheModelsLimitingConductances) {
  scratch::Dir dir;
  write_model_with_conductances("nacl-cond");
  const scratch::Model m = scratch::Dir::load("nacl-cond");
  ASSERT_GT(m.nu, 0);
  EXPECT_NEAR(conductivity(m) / 0.01067, 1.0, 0.05);
}

// An entry holds at most 10 table points: one of 10 loads and gives the conductivity of the
// one-point table, one of 11 is refused at the line of its count when the model loads (it
// loaded, and then the conductivity and viscosity stopped the caller's process while the
// diffusivity read its first 12 points).
TEST(RoadAqueousTransport, ALimitingDataEntryOfMoreThanTenPointsIsRefusedWhenTheModelLoads) {
  scratch::Dir dir;
  write_model_with_conductances("nacl-cond10", 10);
  const scratch::Model ten = scratch::Dir::load("nacl-cond10");
  ASSERT_GT(ten.nu, 0) << modelfile::read_failure();
  EXPECT_NEAR(conductivity(ten) / 0.01067, 1.0, 0.05);
  write_model_with_conductances("nacl-cond11", 11);
  EXPECT_EQ(scratch::Dir::load("nacl-cond11").nu, 0);
  // Line 319 holds the table-point counts of the entries.
  EXPECT_EQ(modelfile::read_failure(),
            "nacl-cond11.dbs, line 319, aqueous transport tables: limiting-data entry 1 (AQSXIC) has 11 table "
            "points; at most 10 are allowed");
}

}  // namespace tools_road_aqueous_transport_test
