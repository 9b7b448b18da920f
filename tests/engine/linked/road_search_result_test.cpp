// The search result that a caller reads with EQSOLD code 1001 after an equilibrium function that
// adjusts an inflow, as EQCALC solved it on a copy of the shipped halite model (nothing set by
// hand in the module records). Function 16 (precipitation point) finds the sodium chloride
// inflow that just saturates halite; the result is that inflow less the caller's, less the trace
// of solid the function holds, so it is negative from a start above saturation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "reports/reports.hpp"
#include "tools/scratch_load.hpp"

namespace engine_road_search_result_test {

constexpr double kWater = 55.508;  // mol of water in the feed (1 kg)

struct Start {
  double tc;    // C
  double salt;  // mol of NaCl the caller gives
};

class SearchResult : public ::testing::TestWithParam<Start> {};

double code_1001() {
  std::array<double, 2> v{-7.0, -7.0};
  int n = -1, ierr = -1;
  elec::EQSOLD(1001, n, base::ArrayRef<double, 1>(v.data(), 2), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 1);
  return v[0];
}

TEST_P(SearchResult, Code1001IsTheAmountThePrecipitationPointAddedToTheInflow) {
  const Start k = GetParam();
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-halite");
  const int in = m.input("NACLIN");
  const int ppt = m.species("NACLPPT");
  ASSERT_GT(in, 0);
  ASSERT_GT(ppt, 0);
  const scratch::Solved p = scratch::eqcalc(m.feed({{"H2OIN", kWater}, {"NACLIN", k.salt}}),
                                            {.func = 16, .tc = k.tc, .spec1 = static_cast<double>(ppt),
                                             .spec2 = static_cast<double>(in), .solids = 0});
  ASSERT_EQ(p.ierr, 0);
  const double found = scratch::value("NACLIN");
  ASSERT_GT(std::fabs(found - k.salt), 0.5) << "the search moved the inflow";
  const double solid = p.y[static_cast<std::size_t>(ppt - 1)];
  ASSERT_GT(solid, 0.0);
  EXPECT_NEAR(code_1001(), found - k.salt - solid, 1e-10 * found);
}

INSTANTIATE_TEST_SUITE_P(Starts, SearchResult,
                         ::testing::Values(Start{25.0, 1.0}, Start{25.0, 10.0}, Start{100.0, 12.0}));

}  // namespace engine_road_search_result_test
