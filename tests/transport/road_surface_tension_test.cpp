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
#include "tests/transport/transport_models.hpp"
#include "tools/scratch_load.hpp"

namespace transport_road_surface_tension_test {

constexpr double kWaterPerKg = 55.508250191225926;

// h2o-nacl-mse with a transport section of water (its surface tension from water's own
// correlation) and the pair groups GROUPS in both the surface- and the interfacial-tension pair
// lists, written as NAME.dbs into the working directory.
void write_model(const std::string& name, const std::vector<tools::TransportPairRecord>& groups) {
  transport_models::write(tools::water_nacl_mse(shipped::published()), name, [&](tools::TransportSection& t) {
    tools::TransportSolvent w = transport_models::water();
    w.thermal_form = 1;
    w.surface_form = 1;
    w.critical_temperature = 647.1;
    t.solvents = {w};
    t.solvent_pairs = {{1, 1}};
    t.extended = true;
    t.interfacial_form = 2;
    t.surface_pairs = groups;
    t.interfacial_pairs = groups;
  });
}

// Surface tension (phase-property code 39) and the second liquid's surface tension (code 50)
// of 1 mol/kg NaCl at 25 C in the model NAME.
std::vector<double> tensions(const std::string& name) {
  const scratch::Model m = scratch::Dir::load(name);
  EXPECT_GT(m.nu, 0);
  const scratch::Solved r =
      scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", 1.0}}), {.func = 2, .tc = 25.0, .p = 1.0});
  EXPECT_EQ(r.ierr, 0);
  std::vector<double> out;
  for (int code : {39, 50}) {
    const std::vector<double> prop = transport_models::property(code, r.y);
    out.push_back(prop.empty() ? -1.0 : prop[0]);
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

// h2o-hexane-mse with a transport section of its two solvents, water and n-hexane (the
// species C6H14AQ), without pair tables: the interfacial tension of the two liquids is the
// solvents' own, from their molar volumes and the built-in water-pair function. n-Hexane's
// liquid density is the DIPPR-105 form 0.70824 / 0.26411^(1 + (1 - T/507.6)^0.27537) mol/L
// (the DIPPR coefficients of Perry's Chemical Engineers' Handbook): 656 kg/m3 at 25 C, where
// 655 is measured.
void write_water_hexane(const std::string& name) {
  transport_models::write(tools::water_hexane_mse(shipped::published()), name, [](tools::TransportSection& t) {
    tools::TransportSolvent h;
    h.name = "C6H14AQ";
    h.density = {0.70824, 0.26411, 507.6, 0.27537};
    h.dielectric = {1.89, 0.0};
    t.solvents = {transport_models::water(), h};
  });
}

// The interfacial tension (phase-property code 53) of the two liquids of water and n-hexane at
// 25 C, 1 atm, as a caller hands them to the property entry right after the load: 55.508 mol of
// a water liquid holding the published mole fraction of n-hexane, 1.986e-6 (McAuliffe, J. Phys.
// Chem. 70 (1966) 1267), and 1 mol of an n-hexane liquid holding the published mole fraction of
// water, 4.49e-4 (Polak and Lu, Can. J. Chem. 51 (1973) 4018). Expected: the solvents' balance
// worked by hand with these fractions (water 18.0685 cm3/mol, n-hexane 131.362 cm3/mol, the
// water-pair factor 0.594571, molar areas 1.77224e9 and 2.18226e9 cm2/mol): 51.8736 mN/m; and
// the measured tension, about 50.5 mN/m at 25 C (published values for n-hexane and water run
// from 50 to 51 mN/m), which the model meets within 5 %. Before a solve the transport models
// read the liquid amount through a locator that only a solve's layout set, and gave 0.
TEST(RoadSurfaceTension, InterfacialTensionOfWaterAndHexaneLiquids) {
  scratch::Dir dir;
  write_water_hexane("ift-hexane");
  const scratch::Model m = scratch::Dir::load("ift-hexane");
  ASSERT_GT(m.nu, 0);
  const int water = m.species("H2O"), hexane = m.species("C6H14AQ");
  ASSERT_GT(water, 0);
  ASSERT_GT(hexane, 0);
  constexpr int kS = 300;  // the species maximum: the layout of the species vector
  std::vector<double> y(2 * (kS + 5), 0.0);
  auto at = [&](int k) -> double& { return y[static_cast<std::size_t>(k - 1)]; };
  at(water) = 1.0 - 1.986e-6;
  at(hexane) = 1.986e-6;
  at(kS + 4) = 55.508;  // the water liquid's amount
  at(kS + 5 + water) = 4.49e-4;
  at(kS + 5 + hexane) = 1.0 - 4.49e-4;
  at(2 * kS + 6) = 1.0;  // the hexane liquid's amount
  const std::vector<double> prop = transport_models::property(53, y);
  ASSERT_EQ(prop.size(), 1u);
  EXPECT_NEAR(prop[0], 0.0518736, 1e-7);  // N/m
  EXPECT_NEAR(prop[0] / 0.0505, 1.0, 0.05);
}

}  // namespace transport_road_surface_tension_test
