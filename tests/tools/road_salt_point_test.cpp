// The salt-point searches of functions 29 and 30 through the engine's entry points on the
// shipped halite model. 55.508 mol of water with 1 mol of NaCl: solved one point at a time,
// every liquid-free point of 1 atm from 109 to 200 C holds halite, and so does every
// liquid-free point of 150 C from 0.5 to 5 atm, so neither range has a boundary between a
// liquid-free point without solids and one with solids. A trial point that ends all vapour
// must not leave its vapour-only state to the later trial points of the search (they would
// all fail and read as points without solids, and the search would report boundaries).
#include <gtest/gtest.h>

#include <ostream>

#include "tools/scratch_load.hpp"

namespace tools_road_salt_point_test {

constexpr double kWater = 55.508;

struct Search {
  int func;
  double tc, p, lo, hi;
};

void PrintTo(const Search& s, std::ostream* os) { *os << "function " << s.func << " over " << s.lo << " to " << s.hi; }

class RoadSaltPoint : public ::testing::TestWithParam<Search> {};

TEST_P(RoadSaltPoint, HaliteAtEveryLiquidFreePointGivesNoBoundary) {
  const Search s = GetParam();
  scratch::Dir dir({"h2o-nacl-halite"});
  const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
  ASSERT_GT(m.nu, 0);
  const auto fin = m.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}});
  const scratch::Solved r =
      scratch::eqcalc(fin, {.func = s.func, .tc = s.tc, .p = s.p, .spec1 = s.lo, .spec2 = s.hi, .solids = 0});
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(r.spec1, -1.0);
  EXPECT_EQ(r.spec2, -1.0);
}

INSTANTIATE_TEST_SUITE_P(Halite, RoadSaltPoint,
                         ::testing::Values(Search{29, 100.0, 1.0, 60.0, 200.0},  // temperature at 1 atm
                                           Search{30, 150.0, 1.0, 0.5, 5.0}));   // pressure at 150 C

}  // namespace tools_road_salt_point_test
