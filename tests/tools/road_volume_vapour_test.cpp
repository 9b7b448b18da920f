// A given volume (function 18: the fraction of one inflow is searched so that the point fills
// the volume) on the shipped water + n-butane model, at states where the liquid vanishes during
// the solve: the point finishes all vapour, and that vapour fills the given volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_volume_vapour_test {

struct Case {
  double tc, water, butane, volume;
};

class RoadVolumeVapour : public ::testing::TestWithParam<Case> {};

TEST_P(RoadVolumeVapour, AllVapourPointFillsTheGivenVolume) {
  const Case c = GetParam();
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-butane");
  ASSERT_GT(m.nu, 0);
  const auto fin = m.feed({{"H2OIN", c.water}, {"C4H10IN", c.butane}});
  const int butane = m.input("C4H10IN");
  ASSERT_GT(butane, 0);
  const scratch::Solved s =
      scratch::eqcalc(fin, {.func = 18, .tc = c.tc, .p = 1.0, .spec1 = c.volume, .spec2 = static_cast<double>(butane),
                            .solids = 0});
  ASSERT_EQ(s.ierr, 0);
  EXPECT_LE(scratch::value("LIQMOL"), 1e-8);
  EXPECT_NEAR(scratch::value("VOLVAP") / 1000.0 / c.volume, 1.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Butane, RoadVolumeVapour,
                         ::testing::Values(Case{150.0, 0.5, 1.0, 40.0}, Case{120.0, 0.2, 2.0, 30.0}));

}  // namespace tools_road_volume_vapour_test
