// Started from an all-vapour answer at another temperature, nearly pure water on the Pitzer
// models 0.1 % above its bubble pressure is the liquid alone, as from no start: the start's
// vapour over a trace of a very concentrated brine (whose water activity the Pitzer equations,
// taken far beyond their range, put above 1) is no answer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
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

// 0.1 % below the bubble pressure of nearly pure water, started from the all-vapour answer
// 20 or 40 K hotter (dt), the Pitzer models give the vapour over the dilute liquid that the
// same call without a start gives: the start's vapour over a trace of some 37 mol/kg brine
// (water activity below 1, but rising as the brine grows more concentrated, so that the
// liquid cannot stand) is no answer. Vapour and liquid amounts are those of the call without
// a start.
struct BelowBubble {
  const char* model;
  double nacl;  // mol, beside 55.508 mol of water
  double tc;    // C
  double p;     // atm, 0.999 times the bubble pressure
  double dt;    // K, the start's temperature above tc
  double vap, liq;  // mol
};

TEST(PitzerModels, VapourOverTheDiluteLiquidBelowTheBubblePressureFromAHotterVapourStart) {
  const std::vector<BelowBubble> table = {
      {"h2o-nacl-pitzer", 1e-6, 100.0, 1.000078984, 20.0, 55.5061122, 0.00188977426},
      {"h2o-nacl-pitzer", 1e-5, 160.0, 6.085032136, 20.0, 55.4893572, 0.0186627778},
      {"h2o-nacl-pitzer", 1e-4, 280.0, 63.00241164, 40.0, 55.3312507, 0.176949277},
      {"h2o-nacl-pitzer", 1e-3, 140.0, 3.561608168, 20.0, 53.6999693, 1.81003074},
      {"h2o-nacl-halite", 1e-6, 200.0, 15.27100871, 40.0, 55.5061564, 0.00184555097},
      {"h2o-nacl-halite", 1e-5, 260.0, 46.02641712, 20.0, 55.4900402, 0.0179797976},
      {"h2o-nacl-halite", 1e-4, 120.0, 1.958489909, 20.0, 55.3205608, 0.187639185},
      {"h2o-nacl-halite", 1e-3, 220.0, 22.75930326, 20.0, 53.7420078, 1.76799234},
      {"h2o-kcl-nacl-pitzer", 1e-6, 220.0, 22.76010623, 20.0, 55.5061696, 0.00183237631},
      {"h2o-kcl-nacl-pitzer", 1e-5, 120.0, 1.958496227, 40.0, 55.4891944, 0.018825625},
      {"h2o-kcl-nacl-pitzer", 1e-3, 240.0, 32.82350853, 40.0, 53.7570117, 1.75298836},
  };
  std::string loaded;
  std::unique_ptr<scratch::Dir> dir;
  scratch::Model m;
  for (const BelowBubble& r : table) {
    if (loaded != r.model) {
      dir.reset();
      dir = std::make_unique<scratch::Dir>(std::initializer_list<std::string>{r.model});
      m = scratch::Dir::load(r.model);
      loaded = r.model;
    }
    ASSERT_GT(m.nu, 0) << r.model;
    const std::string at = std::string(r.model) + " " + std::to_string(r.nacl) + " mol NaCl at " + std::to_string(r.tc) + " C";
    const auto fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", r.nacl}});
    const scratch::Solved hot = scratch::eqcalc(fin, {.func = 1, .tc = r.tc + r.dt, .p = r.p});
    EXPECT_GT(answer::state_of(hot).vap, 55.5) << at << ": the start holds the water as vapour";
    const scratch::Solved warm = scratch::eqcalc(fin, {.func = 1, .init = 1, .tc = r.tc, .p = r.p, .guess = &hot.y});
    const answer::State w = answer::state_of(warm);
    EXPECT_EQ(w.ierr, 0) << at;
    EXPECT_NEAR(w.vap, r.vap, 1e-6 * r.vap) << at;
    EXPECT_NEAR(w.liq, r.liq, 1e-6 * r.liq) << at;
    const scratch::Solved cold = scratch::eqcalc(fin, {.func = 1, .tc = r.tc, .p = r.p});
    EXPECT_EQ(cold.ierr, 0) << at;
    EXPECT_LE(scratch::largest_difference(warm.y, cold.y), 1e-6) << at << ": species vector";
  }
}

// 4 mol of NaCl in 1 kg of water at 150 C and 0.7 times its bubble pressure, from no start:
// the vapour over the brine of 11.67 mol/kg, on the side of the Pitzer equations where the
// water activity falls with the molality (it has its minimum near 17 mol/kg at 150 C). The
// other brine that meets the vapour's water fugacity, 22.25 mol/kg beyond that minimum (45.529
// mol of vapour over 17.979 mol of liquid), cannot stand and is no answer.
TEST(PitzerModels, BrineBesideTheVapourIsTheOneWhoseWaterActivityFallsWithItsMolality) {
  for (const char* model : {"h2o-nacl-pitzer", "h2o-nacl-halite", "h2o-kcl-nacl-pitzer"}) {
    scratch::Dir dir({model});
    const scratch::Model m = scratch::Dir::load(model);
    ASSERT_GT(m.nu, 0) << model;
    const auto fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", 4.0}});
    const answer::State s = answer::state_of(scratch::eqcalc(fin, {.func = 1, .tc = 150.0, .p = 2.826618232}));
    EXPECT_EQ(s.ierr, 0) << model;
    EXPECT_NEAR(s.vap, 36.47488627, 1e-7) << model;
    EXPECT_NEAR(s.liq, 27.03311393, 1e-7) << model;
    EXPECT_NEAR(scratch::value("I"), 11.66561697, 1e-7) << model;
  }
}

}  // namespace tools_road_warm_start_brine_test
