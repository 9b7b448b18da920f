// A solid's molar volume through the engine's entry points: h2o-nacl-halite written with the
// solid-volume table row of halite changed (V0 at 25 C and dV/dT, cm3/mol), while its
// standard-state row keeps the published 27.015 cm3/mol. The model's solid list (control item
// 12) links NACLPPT to that row, so its Gibbs energy and the dissolution constant KNACLPPT
// take the table's volume: G = ... + (P - 1) V / 41.2933 cal/mol (P in atm). At 1 atm the volume
// drops out; at 500 atm the solid's G rises by (V - 27.015) 499 / 41.2933 and ln K by that over
// 1.9872 T. Before, the list was empty and every solid took its standard-state row's volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "tools/example_models.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"
#include "written_model.hpp"

namespace thermo_road_solid_volume_test {

constexpr double kWater = 55.508250191225926;

struct Point {
  double g_solid = 0.0, lnk = 0.0;
};

// Halite's solid-volume row V0, dV/dT; the point at TC (C) and P (atm), 1 mol NaCl per kg of
// water with the solid flagged out.
Point solve(double v0, double dvdt, double tc, double p) {
  scratch::Dir dir;
  const scratch::Model model =
      thermo_test::load_written(tools::water_nacl_halite(shipped::published()), "halite-volume", [&](tools::ModelSpec& spec) {
        EXPECT_EQ(spec.solids.size(), 1u);
        spec.solids[0].density = {v0, dvdt};
      });
  EXPECT_GT(model.nu, 0);
  const int s = model.species("NACLPPT");
  EXPECT_GT(s, 0);
  EXPECT_EQ(data::CSOL2F.HKF(6, s), 27.015);
  const scratch::Solved r = scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}}), {.func = 1, .tc = tc, .p = p});
  EXPECT_EQ(r.ierr, 0);
  return {r.g[static_cast<std::size_t>(s - 1)], scratch::value("KNACLPPT")};
}

TEST(RoadSolidVolume, SolidGibbsEnergyAndKTakeTheVolumeOfTheSolidTable) {
  struct Row {
    const char* what;
    double v0, dvdt, tc, p;
    double dg, dlnk;  // against the published volume at the same state
  } rows[] = {
      {"40 cm3/mol at 1 atm", 40.0, 0.0, 25.0, 1.0, 0.0, 0.0},
      {"40 cm3/mol at 500 atm", 40.0, 0.0, 25.0, 500.0, 156.9144389041321, 0.2648417909234768},
      {"27.015 + 0.05 (T - 298.15) at 75 C and 500 atm", 27.015, 0.05, 75.0, 500.0, 30.2107121494286,
       0.04366696267201371},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Point base = solve(27.015, 0.0, r.tc, r.p), x = solve(r.v0, r.dvdt, r.tc, r.p);
    EXPECT_NEAR(x.g_solid - base.g_solid, r.dg, 1e-8);
    EXPECT_NEAR(x.lnk - base.lnk, r.dlnk, 1e-10);
  }
}

}  // namespace thermo_road_solid_volume_test
