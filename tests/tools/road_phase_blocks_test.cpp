// The property blocks of the stream vector for the phases the property calculator serves: the
// solids' density and volume where halite is present, and the second liquid's density and
// volume of water and n-hexane whatever the model's organic-liquid switch (control item 123).
// Each is checked against the property calculator (EQPROP) at the species vector handed back
// and against the model's own variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// 1 mol of n-hexane and WATER mol of water solved (function 1) at TC and P on a copy of the
// shipped MODEL with control item 123 set to ITEM, loaded into M.
scratch::Solved hexane_on_copy(const scratch::Dir& dir, const char* model, int item, double water, double tc,
                               double p, scratch::Model& m) {
  write_with_item_123(dir, model, item);
  m = scratch::Dir::load(model);
  EXPECT_GT(m.nu, 0);
  return scratch::eqcalc(m.feed({{"H2OIN", water}, {"C6H14IN", 1.0}}), {.func = 1, .tc = tc, .p = p});
}

// A row's name: the model's, "-" made "_", and the item.
std::string row_name(const char* model, int item) {
  std::string n = model;
  std::replace(n.begin(), n.end(), '-', '_');
  return n + "_item123_" + std::to_string(item);
}

struct Liquid2Row {
  const char* model;
  int item123;
  double water;         // mol beside 1 mol of n-hexane
  double molar_volume;  // L/mol of the hexane liquid by its route; 0: not checked
  double tolerance = 0.05;  // relative, of the molar volume
  double tc = 25.0, p = 1.0;
  // Beside water: water's mole fraction in the hexane liquid and n-hexane's in the aqueous one
  // (0: not checked).
  double water_in_hexane = 0.0, hexane_in_water = 0.0;
};

class RoadSecondLiquidBlock : public ::testing::TestWithParam<Liquid2Row> {};

// 1 mol of n-hexane, alone or beside water, at 25 C and 1 atm (and at 90 C and 5 atm beside
// water): the second liquid's block holds
// the model's "VOLLIQ2" and the property calculator's volume (EQPROP 16) with the density that
// goes with it, and the total volume counts it. The Rackett volume is n-hexane's liquid volume
// (131.6 cm3/mol); the mixed-solvent density model (item 123 = 0) and the cubic equation with
// volume shifts (item 123 = 1) have theirs. On the mixed-solvent model with item 123 = 2 the
// block and the total volume were 0.
// Beside water on the mixed-solvent model the two liquids stand at the mutual solubilities of
// its activity model whatever the density switch: at 25 C the published ones (water 4.49e-4 in
// n-hexane, n-hexane 1.986e-6 in water), at 90 C and 5 atm 2.008e-3 and 1.4388e-5. With item
// 123 = 1 or 2 every such point ended with IERR 3 (n-hexane left at 2e-17 in the water). The
// hexane liquid's molar volume is then that of n-hexane by the route the switch names (507.6 K,
// 29.854 atm, acentric factor 0.301): the cubic equation's 146.93 cm3/mol at 25 C and 162.92 at
// 90 C and 5 atm, the Rackett volume's 131.08 and 145.46; the water dissolved in it takes off
// up to 0.2 %.
TEST_P(RoadSecondLiquidBlock, DensityAndVolumeOfTheHexaneLiquid) {
  const Liquid2Row& r = GetParam();
  scratch::Dir dir;
  scratch::Model m;
  const scratch::Solved s = hexane_on_copy(dir, r.model, r.item123, r.water, r.tc, r.p, m);
  ASSERT_EQ(s.ierr, 0);
  const int S = elec::kSpecVecLen / 2 - 5;
  const double amount = s.y[static_cast<std::size_t>(2 * S + 5)];
  ASSERT_GT(amount, 0.9);
  const double volume = s.stream[kLiquid2 + kVolume], density = s.stream[kLiquid2 + kDensity];
  const double at_state = eqprop(16, s.y, r.tc, r.p)[0];
  EXPECT_NEAR(volume * 1000.0 / at_state, 1.0, 1e-6) << volume << " against " << at_state;
  EXPECT_NEAR(volume * 1000.0 / scratch::value("VOLLIQ2"), 1.0, 1e-9);
  if (r.molar_volume > 0.0) {
    EXPECT_NEAR(volume * 1000.0 / amount / r.molar_volume, 1.0, r.tolerance) << volume;
  }
  if (r.water_in_hexane > 0.0) {
    EXPECT_NEAR(scratch::value("XH2OO") / r.water_in_hexane, 1.0, 1e-3);
    EXPECT_NEAR(scratch::value("C6H14AQ") / r.hexane_in_water, 1.0, 1e-3);
    EXPECT_EQ(scratch::value("V"), 0.0);
    // The property calculator's chemical potentials (cal/mol) of water and of n-hexane at the
    // species vector handed back are the same in both liquids.
    const std::vector<double> mu = eqprop(27, s.y, r.tc, r.p);
    const std::size_t hexane = static_cast<std::size_t>(m.species("C6H14AQ") - 1);
    EXPECT_NEAR(mu[static_cast<std::size_t>(S + 5)], mu[0], 0.01);
    EXPECT_NEAR(mu[static_cast<std::size_t>(S + 5) + hexane], mu[hexane], 0.01);
  }
  EXPECT_NEAR(density * volume * 1000.0 / amount, 1.0, 1e-9);
  EXPECT_NEAR(s.stream[kTotals + 2], s.stream[300 + kVolume] + volume + s.stream[940 + kVolume], 1e-12);
  // The liquid's enthalpy by the route the switch names (the equation of state's unless the
  // model is the mixed-solvent one with item 123 = 0): the model's "ENTHAL2" is the property
  // calculator's (EQPROP 12). With item 123 = 1 or 2 beside water the calculator gave the
  // mixed-solvent enthalpy, -46503.0 cal against -47631.5. On the mixed-solvent route both count
  // the liquid's excess enthalpy over the same 0.1 K step of the activity coefficients: over
  // 1 K the calculator gave -46503.0 cal against the solve's -46522.6 at 25 C.
  EXPECT_NEAR(eqprop(12, s.y, r.tc, r.p)[0], scratch::value("ENTHAL2"), 1e-6 * std::fabs(scratch::value("ENTHAL2")));
}

INSTANTIATE_TEST_SUITE_P(Models, RoadSecondLiquidBlock,
                         ::testing::Values(Liquid2Row{"h2o-hexane", 0, 0.0, 0.1316},
                                           Liquid2Row{"h2o-hexane", 1, 0.0, 0.1316},
                                           Liquid2Row{"h2o-hexane", 2, 0.0, 0.1316},
                                           Liquid2Row{"h2o-hexane", 2, 55.508, 0.1316},
                                           Liquid2Row{"h2o-hexane-mse", 0, 55.508, 0.0, 0.05, 25.0, 1.0, 4.49e-4, 1.986e-6},
                                           Liquid2Row{"h2o-hexane-mse", 1, 0.0, 0.0},
                                           Liquid2Row{"h2o-hexane-mse", 2, 0.0, 0.1316},
                                           Liquid2Row{"h2o-hexane-mse", 1, 55.508, 0.14693, 2e-3, 25.0, 1.0, 4.49e-4, 1.986e-6},
                                           Liquid2Row{"h2o-hexane-mse", 2, 55.508, 0.13108, 2e-3, 25.0, 1.0, 4.49e-4, 1.986e-6},
                                           Liquid2Row{"h2o-hexane-mse", 0, 55.508, 0.0, 0.05, 90.0, 5.0, 2.008e-3, 1.4388e-5},
                                           Liquid2Row{"h2o-hexane-mse", 1, 55.508, 0.16292, 3e-3, 90.0, 5.0, 2.008e-3, 1.4388e-5},
                                           Liquid2Row{"h2o-hexane-mse", 2, 55.508, 0.14546, 3e-3, 90.0, 5.0, 2.008e-3, 1.4388e-5}),
                         [](const ::testing::TestParamInfo<Liquid2Row>& p) {
                           return row_name(p.param.model, p.param.item123) + (p.param.water > 0.0 ? "_with_water" : "") +
                                  (p.param.tc != 25.0 ? "_at_" + std::to_string(static_cast<int>(p.param.tc)) + "C" : "");
                         });

struct AbsentLiquid2Row {
  const char* model;
  int item123;
};

class RoadAbsentSecondLiquidBlock : public ::testing::TestWithParam<AbsentLiquid2Row> {};

// 1 mol of n-hexane beside 55.508 mol of water at 90 C and 1 atm: the n-hexane goes to the
// vapour (3.25 to 3.28 mol of it) and no second liquid forms. Its block holds no density and no
// volume; on the Rackett route it held 45.62 mol/L, the density of an equal mixture of water
// and n-hexane, the liquid's fractions being exp(-300) each.
TEST_P(RoadAbsentSecondLiquidBlock, NoDensityWithoutTheLiquid) {
  const AbsentLiquid2Row& r = GetParam();
  scratch::Dir dir;
  scratch::Model m;
  const scratch::Solved s = hexane_on_copy(dir, r.model, r.item123, 55.508, 90.0, 1.0, m);
  ASSERT_EQ(s.ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 3.26, 0.03);
  EXPECT_EQ(scratch::value("TOTO"), 0.0);
  EXPECT_EQ(s.stream[kLiquid2 + kDensity], 0.0);
  EXPECT_EQ(s.stream[kLiquid2 + kVolume], 0.0);
  EXPECT_EQ(scratch::value("DENLIQ2"), 0.0);
  EXPECT_NEAR(s.stream[kTotals + 2], s.stream[300 + kVolume] + s.stream[940 + kVolume], 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Models, RoadAbsentSecondLiquidBlock,
                         ::testing::Values(AbsentLiquid2Row{"h2o-hexane", 0}, AbsentLiquid2Row{"h2o-hexane-mse", 0},
                                           AbsentLiquid2Row{"h2o-hexane-mse", 1},
                                           AbsentLiquid2Row{"h2o-hexane-mse", 2}),
                         [](const ::testing::TestParamInfo<AbsentLiquid2Row>& p) {
                           return row_name(p.param.model, p.param.item123);
                         });

}  // namespace tools_road_phase_blocks_test
