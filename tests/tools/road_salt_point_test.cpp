// The salt-point searches of functions 29 and 30 through the engine's entry points on the
// shipped halite model. 55.508 mol of water with 1 mol of NaCl: solved one point at a time,
// every liquid-free point of 1 atm from 109 to 200 C holds halite, and so does every
// liquid-free point of 150 C from 0.5 to 5 atm, so neither range has a boundary between a
// liquid-free point without solids and one with solids. A trial point that ends all vapour
// must not leave its vapour-only state to the later trial points of the search (they would
// all fail and read as points without solids, and the search would report boundaries).
// With every solid flagged out (as the regression program passes the flags) no liquid-free
// point of the same feed converges: the NaCl has no phase once the water is gone. A search
// whose result vectors hold such a point fails clearly; it had handed back the state of a
// solve that did not converge (1 atm, 198.6 C, 2 mol of liquid beside all the water as
// vapour, an enthalpy of 6e25) with IERR 0.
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

class RoadSaltPointSolidsOut : public ::testing::TestWithParam<Search> {};

TEST_P(RoadSaltPointSolidsOut, UnconvergedPointInTheResultFailsClearly) {
  const Search s = GetParam();
  scratch::Dir dir({"h2o-nacl-halite"});
  const auto fin = scratch::Dir::load("h2o-nacl-halite").feed({{"H2OIN", kWater}, {"NACLIN", 1.0}});
  // The point the search ends on, solved alone: it does not converge.
  EXPECT_EQ(scratch::eqcalc(fin, {.func = 1, .tc = 297.2, .p = 1.0, .solids = 1}).ierr, 3);
  const scratch::Solved r =
      scratch::eqcalc(fin, {.func = s.func, .tc = s.tc, .p = s.p, .spec1 = s.lo, .spec2 = s.hi, .solids = 1});
  EXPECT_EQ(r.ierr, 3);
  for (const double v : r.stream) ASSERT_EQ(v, 0.0);
  // The model is still usable: a liquid point after the failed search.
  const scratch::Solved liquid = scratch::eqcalc(fin, {.func = 1, .tc = 25.0, .p = 1.0, .solids = 1});
  EXPECT_EQ(liquid.ierr, 0);
  EXPECT_NEAR(scratch::value("LIQMOL"), 57.508, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Halite, RoadSaltPointSolidsOut,
                         ::testing::Values(Search{29, 100.0, 1.0, 60.0, 200.0},   // ends on a trial point
                                           Search{30, 297.2, 1.0, 0.5, 2.0},     // likewise, along pressure
                                           Search{25, 297.2, 1.0, 20.0, 300.0},  // the point before the search
                                           Search{26, 297.2, 1.0, 0.5, 2.0}));

}  // namespace tools_road_salt_point_test
