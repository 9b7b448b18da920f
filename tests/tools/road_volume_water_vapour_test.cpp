// A given volume (function 18) on the shipped water + n-hexane model, the water inflow searched,
// where the point is all vapour: function 1 with 55.508 mol of water and 7.2653102 mol of
// n-hexane at 73.6981 C and 0.0129078 atm holds 62.7734627 mol of vapour in 138.4001572 m3.
// Given that volume, with 38.8556 mol of water as the caller's start, the call came back with IERR 0 and a vapour that the volume step had scaled
// as a whole (water and n-hexane alike, by 1.361) from 38.8556 mol of water: the n-hexane inflow
// was no longer the caller's, and the model's variables ("H2OIN", "V", "VOLVAP") kept the
// unscaled point's values beside the scaled stream vector. Such an answer is refused now; the
// search along the water inflow that follows does not find the volume from there (its plain
// points within the call keep the vapour volume of 18.2 m3 whatever the water), so the call fails.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_volume_water_vapour_test {

TEST(RoadVolumeWaterVapour, WaterInflowForAnAllVapourVolumeKeepsTheOtherInflow) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const auto fin = m.feed({{"H2OIN", 38.8556}, {"C6H14IN", 7.2653102}});
  const int water = m.input("H2OIN");
  ASSERT_GT(water, 0);
  const scratch::Solved s = scratch::eqcalc(fin, {.func = 18, .tc = 73.6981, .p = 0.0129078, .spec1 = 138.4001572,
                                                  .spec2 = static_cast<double>(water), .solids = 0});
  // The answer is the plain point's state, or the call fails clearly.
  if (s.ierr != 0) {
    EXPECT_EQ(s.ierr, 3);
    return;
  }
  EXPECT_NEAR(scratch::value("H2OIN"), 55.508, 1e-5 * 55.508);
  EXPECT_NEAR(scratch::value("C6H14IN"), 7.2653102, 1e-9 * 7.2653102);
  EXPECT_NEAR(scratch::value("V"), 62.7734627, 1e-5 * 62.7734627);
  EXPECT_NEAR(scratch::value("VOLVAP") / 1000.0, 138.4001572, 1e-6 * 138.4001572);
  EXPECT_NEAR(s.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)], 138.4001572, 1e-6 * 138.4001572);
}

}  // namespace tools_road_volume_water_vapour_test
