// The organic-liquid fill on the road: the water and n-hexane example loaded by EQINIT, points of
// n-hexane with a trace of water (5e-4 mol, less than the hexane liquid dissolves: x 4.49e-4 at
// 25 C, Polak and Lu 1973) solved by EQCALC; the aqueous phase vanishes during
// the solve, and the vapour and the organic liquid are then filled from the equation-of-state
// flash.
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace phases_road_organic_fill_test {

using scratch::value;

// n-hexane at 1 atm: the flash's liquid is kept as amounts x(j) L, which sum to the liquid
// amount "TOTO" of the solved point (and so weigh the next fill's start split between the
// liquid and the vapour by what each held). Before, the fill kept the fractions, which sum to 1
// whatever the liquid amount. Cases below the normal boiling point (68.7 C, all liquid) and
// near it, with amounts other than 1 mol.
TEST(RoadOrganicFill, OrganicLiquidIsKeptAsAmounts) {
  scratch::Dir dir;
  const scratch::Model model = dir.load_shipped("h2o-hexane");
  ASSERT_GT(model.nu, 0);
  struct Case {
    double tc, hexane;
  };
  constexpr double kTrace = 5e-4;  // mol of water
  for (const Case c : {Case{25.0, 3.0}, Case{25.0, 1.5}, Case{60.0, 7.5}}) {
    const scratch::Solved p = scratch::eqcalc(model.feed({{"H2OIN", kTrace}, {"C6H14IN", c.hexane}}), {.func = 1, .tc = c.tc, .p = 1.0});
    ASSERT_EQ(p.ierr, 0) << c.tc << " C, " << c.hexane << " mol";
    const double liquid = value("TOTO");
    // All of it is liquid, the water dissolved in the hexane.
    ASSERT_NEAR(liquid, c.hexane + kTrace, 1e-9) << c.tc << " C, " << c.hexane << " mol";
    const auto& kept = data::CSOL58.XVECO;
    ASSERT_TRUE(kept.allocated());
    double sum = 0.0;
    for (int j = 1; j <= kept.size(); ++j) sum += kept(j);
    EXPECT_NEAR(sum, liquid, 1e-9 * liquid) << c.tc << " C, " << c.hexane << " mol";
  }
}

}  // namespace phases_road_organic_fill_test
