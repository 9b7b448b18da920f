// Started from an all-vapour answer at another temperature, nearly pure water on the Pitzer
// models 0.1 % above its bubble pressure is the liquid alone, as from no start: the start's
// vapour over a trace of a very concentrated brine (whose water activity the Pitzer equations,
// taken far beyond their range, put above 1) is no answer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_warm_start_brine_test {

struct Point {
  const char* model;
  double nacl;  // mol, beside 55.508 mol of water
  double tc;    // C
  double p;     // atm, 1.001 times the bubble pressure
};

void PrintTo(const Point& p, std::ostream* os) { *os << p.model << " " << p.tc << " C"; }

class WarmStartBrine : public ::testing::TestWithParam<Point> {};

TEST_P(WarmStartBrine, LiquidAloneAboveTheBubblePressureFromAVapourStart) {
  const Point& pt = GetParam();
  scratch::Dir dir({pt.model});
  const scratch::Model m = scratch::Dir::load(pt.model);
  ASSERT_GT(m.nu, 0);
  const auto fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", pt.nacl}});
  // The start: the species vector that the same feed and pressure 40 K hotter leaves, the water
  // all vapour (that call ends with IERR 3: the salt has no phase once the water is gone), as a
  // caller stepping through temperatures passes it on.
  const scratch::Solved hot = scratch::eqcalc(fin, {.func = 1, .tc = pt.tc + 40.0, .p = pt.p});
  EXPECT_NEAR(answer::state_of(hot).vap, 55.508, 1e-3);
  const scratch::Solved warm = scratch::eqcalc(fin, {.func = 1, .init = 1, .tc = pt.tc, .p = pt.p, .guess = &hot.y});
  const answer::State w = answer::state_of(warm);
  ASSERT_EQ(w.ierr, 0);
  EXPECT_LT(w.vap, 1e-9);
  EXPECT_NEAR(w.liq, 55.508, 1e-3);
  const answer::State c = answer::state_of(scratch::eqcalc(fin, {.func = 1, .tc = pt.tc, .p = pt.p}));
  ASSERT_EQ(c.ierr, 0);
  EXPECT_LT(c.vap, 1e-9);
  EXPECT_NEAR(c.liq, 55.508, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(PitzerModels, WarmStartBrine,
                         ::testing::Values(Point{"h2o-nacl-pitzer", 1e-4, 300.0, 84.65231},
                                           Point{"h2o-kcl-nacl-pitzer", 1e-5, 100.0, 1.0020808}));

}  // namespace tools_road_warm_start_brine_test
