// A start without liquid through the engine's entry points: water and sodium chloride on the
// shipped halite model at 150 and 250 C and 1 atm are steam over halite (the saturated brine
// would boil far above 1 atm there). The estimate leaves the liquid at 1e-60
// of the inflows; a cold start must solve the point as a start from a solved liquid point does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_dry_start_test {

constexpr int S = scratch::kMax;

// A feed and a temperature of such a point.
struct Dry {
  double water, salt, tc;
};

TEST(RoadDryStart, SteamOverHaliteSolvesFromAColdStartAsFromAWarmOne) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-halite");
  ASSERT_GT(m.nu, 0);
  const int water = m.species("H2O"), steam = m.species("H2OVAP"), halite = m.species("NACLPPT");
  ASSERT_GT(water, 0);
  ASSERT_GT(steam, 0);
  ASSERT_GT(halite, 0);
  // One mole each at 150 and 250 C; 8 mol of NaCl in 1 kg of water at 150 C.
  for (const Dry& d : {Dry{1.0, 1.0, 150.0}, Dry{1.0, 1.0, 250.0}, Dry{55.508, 8.0, 150.0}}) {
    SCOPED_TRACE(std::to_string(d.water) + " mol water, " + std::to_string(d.salt) + " mol NaCl, " +
                 std::to_string(d.tc) + " C");
    const std::vector<double> fin = m.feed({{"H2OIN", d.water}, {"NACLIN", d.salt}});
    const scratch::Solved cold = scratch::eqcalc(fin, {.func = 1, .init = 0, .tc = d.tc, .p = 1.0, .solids = 0});
    ASSERT_EQ(cold.ierr, 0);
    EXPECT_NEAR(scratch::value("V"), d.water, 1e-10 * d.water);
    EXPECT_NEAR(scratch::value("LIQMOL"), 0.0, 1e-10);
    EXPECT_NEAR(scratch::value("NACLPPT"), d.salt, 1e-10 * d.salt);
    // The species vector: all the water as steam (vapour fraction 1), all the salt as halite,
    // no liquid water.
    EXPECT_NEAR(cold.y[static_cast<std::size_t>(steam - 1)], 1.0, 1e-10);
    EXPECT_NEAR(cold.y[static_cast<std::size_t>(halite - 1)], d.salt, 1e-10 * d.salt);
    EXPECT_NEAR(cold.y[static_cast<std::size_t>(water - 1)], 0.0, 1e-10);
    EXPECT_NEAR(cold.y[static_cast<std::size_t>(S + 2)], d.water, 1e-10 * d.water);  // the vapour amount
    // The same point started from the solved liquid point at 100 C.
    const scratch::Solved liquid = scratch::eqcalc(fin, {.func = 1, .init = 0, .tc = 100.0, .p = 1.0, .solids = 0});
    ASSERT_EQ(liquid.ierr, 0);
    const scratch::Solved warm =
        scratch::eqcalc(fin, {.func = 1, .init = 1, .tc = d.tc, .p = 1.0, .solids = 0, .guess = &liquid.y});
    ASSERT_EQ(warm.ierr, 0);
    for (int i = 1; i <= m.nu; ++i)
      EXPECT_NEAR(cold.y[static_cast<std::size_t>(i - 1)], warm.y[static_cast<std::size_t>(i - 1)],
                  1e-8 * std::max(1.0, std::abs(warm.y[static_cast<std::size_t>(i - 1)])))
          << m.sp[static_cast<std::size_t>(i - 1)].str();
    for (int k : {S, S + 1, S + 2})
      EXPECT_NEAR(cold.y[static_cast<std::size_t>(k)], warm.y[static_cast<std::size_t>(k)],
                  1e-8 * std::max(1.0, std::abs(warm.y[static_cast<std::size_t>(k)])))
          << "entry " << k + 1;
  }
}

}  // namespace tools_road_dry_start_test
