// The property blocks of the stream vector for the phases the property calculator serves: the
// solids' density and volume where halite is present, and the second liquid's density and
// volume of water and n-hexane whatever the model's organic-liquid switch (control item 123).
// Each is checked against the property calculator (EQPROP) at the species vector handed back
// and against the model's own variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_phase_blocks_test {

// 0-based positions in the stream vector (300 input species): the property blocks of the
// solids and of the second liquid, and the totals block; row r of a block at block + r - 1.
// The stream vector's volumes are in m3, the property calculator's and the model's in L.
constexpr std::size_t kSolids = 620, kLiquid2 = 1260, kTotals = 1280;
constexpr std::size_t kDensity = 4, kVolume = 7;  // rows 5 and 8

std::vector<double> eqprop(int code, const std::vector<double>& y, double tc, double p) {
  std::vector<double> prop(elec::kSpecVecLen, 0.0);
  int n = 0, ierr = -1;
  elec::EQPROP(code, tc, p, y.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 0) << "EQPROP " << code;
  return prop;
}

// Halite beside its brine at 124.31 C: the solids' block holds the property calculator's molar
// density and volume of the halite present (EQPROP 3), not 0; the total volume counts it.
TEST(RoadPhaseBlocks, HaliteDensityAndVolume) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-halite");
  ASSERT_GT(m.nu, 0);
  const double tc = 124.31;
  const scratch::Solved s = scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"NACLIN", 10.0}}),
                                            {.func = 1, .tc = tc, .p = 1.0, .solids = 0});
  ASSERT_EQ(s.ierr, 0);
  const double halite = s.y[static_cast<std::size_t>(m.species("NACLPPT") - 1)];
  ASSERT_GT(halite, 1.0);
  const std::vector<double> p3 = eqprop(3, s.y, tc, 1.0);
  EXPECT_NEAR(p3[0], halite, 1e-12 * halite);
  const double density = s.stream[kSolids + kDensity], volume = s.stream[kSolids + kVolume];
  EXPECT_NEAR(density / p3[3], 1.0, 1e-12) << density;
  EXPECT_NEAR(volume * 1000.0 / p3[5], 1.0, 1e-12) << volume;
  // Halite's molar volume, 27.02 cm3/mol, a little larger at 124 C: 37.0 mol/L.
  EXPECT_NEAR(density, 37.0165, 1e-4);
  EXPECT_NEAR(volume * 1000.0 / halite, 1.0 / 37.0165, 1e-6);
  EXPECT_NEAR(s.stream[kTotals + 2], s.stream[300 + kVolume] + volume + s.stream[940 + kVolume], 1e-12);
}

// A copy of a shipped water and n-hexane model whose control item 123 (the last of the
// control block) is set to V.
void write_with_item_123(const scratch::Dir& dir, const std::string& model, int v) {
  dir.copy_shipped(model);
  const std::filesystem::path file = dir.path() / (model + ".dbs");
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string last_row = "\n     0     0     0     0     0     0\nFUNCTION 24 SPECIES LIST";
  const std::size_t row = text.find(last_row);
  ASSERT_NE(row, std::string::npos);
  text.replace(row, last_row.size(),
               "\n     0     0     0     0     0     " + std::to_string(v) + "\nFUNCTION 24 SPECIES LIST");
  std::ofstream(file, std::ios::binary) << text;
}

struct Liquid2Row {
  const char* model;
  int item123;
  double water;         // mol beside 1 mol of n-hexane
  double molar_volume;  // L/mol of the hexane liquid by its route; 0: not checked
};

class RoadSecondLiquidBlock : public ::testing::TestWithParam<Liquid2Row> {};

// 1 mol of n-hexane, alone or beside water, at 25 C and 1 atm: the second liquid's block holds
// the model's "VOLLIQ2" and the property calculator's volume (EQPROP 16) with the density that
// goes with it, and the total volume counts it. The Rackett volume is n-hexane's liquid volume
// (131.6 cm3/mol); the mixed-solvent density model (item 123 = 0) and the cubic equation with
// volume shifts (item 123 = 1) have theirs. On the mixed-solvent model with item 123 = 2 the
// block and the total volume were 0.
TEST_P(RoadSecondLiquidBlock, DensityAndVolumeOfTheHexaneLiquid) {
  const Liquid2Row& r = GetParam();
  scratch::Dir dir;
  write_with_item_123(dir, r.model, r.item123);
  const scratch::Model m = scratch::Dir::load(r.model);
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", r.water}, {"C6H14IN", 1.0}}), {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(s.ierr, 0);
  const int S = elec::kSpecVecLen / 2 - 5;
  const double amount = s.y[static_cast<std::size_t>(2 * S + 5)];
  ASSERT_GT(amount, 0.9);
  const double volume = s.stream[kLiquid2 + kVolume], density = s.stream[kLiquid2 + kDensity];
  const double at_state = eqprop(16, s.y, 25.0, 1.0)[0];
  EXPECT_NEAR(volume * 1000.0 / at_state, 1.0, 1e-6) << volume << " against " << at_state;
  EXPECT_NEAR(volume * 1000.0 / scratch::value("VOLLIQ2"), 1.0, 1e-9);
  if (r.molar_volume > 0.0) EXPECT_NEAR(volume * 1000.0 / amount / r.molar_volume, 1.0, 0.05) << volume;
  EXPECT_NEAR(density * volume * 1000.0 / amount, 1.0, 1e-9);
  EXPECT_NEAR(s.stream[kTotals + 2], s.stream[300 + kVolume] + volume + s.stream[940 + kVolume], 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Models, RoadSecondLiquidBlock,
                         ::testing::Values(Liquid2Row{"h2o-hexane", 0, 0.0, 0.1316},
                                           Liquid2Row{"h2o-hexane", 1, 0.0, 0.1316},
                                           Liquid2Row{"h2o-hexane", 2, 0.0, 0.1316},
                                           Liquid2Row{"h2o-hexane", 2, 55.508, 0.1316},
                                           Liquid2Row{"h2o-hexane-mse", 0, 55.508, 0.0},
                                           Liquid2Row{"h2o-hexane-mse", 1, 0.0, 0.0},
                                           Liquid2Row{"h2o-hexane-mse", 2, 0.0, 0.1316}),
                         [](const ::testing::TestParamInfo<Liquid2Row>& p) {
                           std::string n = p.param.model;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n + "_item123_" + std::to_string(p.param.item123) +
                                  (p.param.water > 0.0 ? "_with_water" : "");
                         });

}  // namespace tools_road_phase_blocks_test
