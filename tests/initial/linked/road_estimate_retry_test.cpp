// The estimates of a point's retries, seen as a caller solves points (EQINIT loads a shipped
// model, EQCALC solves each point).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "services/streams.hpp"
#include "tools/scratch_load.hpp"

namespace initial_road_estimate_retry_test {


// Message-file lines of the calls made while they are collected.
std::vector<std::string> g_lines;
int collect_line(int& kind, int& /*tag*/, const char* text, int len, int& /*declared*/) {
  if (kind == 2) g_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

// A vapour-amount point (function 6) on the halite model (loaded in the scratch directory),
// warm-started from a solved point, whose first try fails with vapour present. With TRACE the
// message-file lines of the point are collected in g_lines at trace level 4, as a caller sets
// it.
void solve_retried_point(bool trace) {
  const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
  ASSERT_GT(m.nu, 0);
  std::vector<double> fin(scratch::kMax, 0.0);
  fin[0] = 6.3355979460710943;
  fin[1] = 0.33002779950115679;
  const scratch::Solved start = scratch::eqcalc(fin, {.func = 1, .tc = 39.98574750507413, .p = 1.0});
  ASSERT_EQ(start.ierr, 0);
  std::fill(data::CSOL6.YVAPFX.begin(), data::CSOL6.YVAPFX.end(), 0.0);
  fin[0] = 1.9432602572127753;
  fin[1] = 0.13934516236118397;
  g_lines.clear();
  if (trace) {
    data::CSERVS.ITRACE = 4;
    elec::SET_FILEFCALL(collect_line);
  }
  scratch::eqcalc(fin, {.func = 6, .init = 1, .tc = 162.47472648926134, .p = 1.0, .spec1 = 2.0336210971585231,
                        .solids = 0, .guess = &start.y});
  elec::SET_FILEFCALL(nullptr);
  data::CSERVS.ITRACE = 0;
  ASSERT_EQ(data::CENGIN.IVAPSV, 1) << "the point was solved without a retry";
  ASSERT_GT(data::CENGIN.VAPSTA, 0.0);
}

// The retry's estimate takes the failed try's vapour amount with that try's vapour composition,
// not with a zero one.
TEST(RoadEstimateRetry, ARetryWithVapourKeepsTheVapourComposition) {
  scratch::Dir dir{"h2o-nacl-halite"};
  ASSERT_NO_FATAL_FAILURE(solve_retried_point(false));
  // The model's one vapour species, water: its mole fraction in the vapour is 1.
  EXPECT_NEAR(data::CSOL6.YVAPFX(1), 1.0, 1e-12);
}

// The same point seen in the estimator's trace. The warm-started first try fails with vapour;
// each retry's estimate (UPPER) takes the given vapour amount with the vapour composition of
// the try that failed before it: a water fraction of 0.9964 after the first try, 1 after the
// second. Without that composition both estimates started from a water fraction of 0.
TEST(RoadEstimateRetry, TheRetrysEstimateStartsFromTheFailedTrysVapourComposition) {
  scratch::Dir dir{"h2o-nacl-halite"};
  ASSERT_NO_FATAL_FAILURE(solve_retried_point(true));
  // The line after each "  UPPER, FIX WATER:" heading: the vapour amount and water fraction
  // of that estimate.
  std::vector<std::string> vapour;
  for (std::size_t k = 0; k + 1 < g_lines.size(); ++k)
    if (g_lines[k].rfind("  UPPER, FIX WATER:", 0) == 0) vapour.push_back(g_lines[k + 1]);
  // The two retries of the call come first, two estimates each; the search along plain points
  // that follows them (no state holds that vapour) writes estimates of its own trial points
  // after them.
  ASSERT_GE(vapour.size(), 4u);
  EXPECT_EQ(vapour[0], "     VAPOR=  0.2034E+01  YVAL(1)=  0.9964E+00  VINSUB(1)=  0.0000E+00");
  EXPECT_EQ(vapour[3], "     VAPOR=  0.2034E+01  YVAL(1)=  0.1000E+01  VINSUB(1)=  0.0000E+00");
}

}  // namespace initial_road_estimate_retry_test
