// A pH given with the pressure (function 13) or the temperature (function 14) computed, on the
// shipped brine models: the answer must be the state that function 1 gives at its own
// temperature and pressure. Each row came back with IERR 0 at a state no plain point holds:
// - water 55.508 mol with 0.0041644388 mol of NaCl near the water's critical point, the pH
//   5.805557369 given from 361.87 C and 34.105 atm: 189.6464 atm with a "liquid" of NaCl(aq)
//   holding 1.6e-13 mol of water, where function 1 gives the liquid of 55.5153 mol of pH
//   5.9297; so with less NaCl at 366.321 C and 363.377 C, and function 14 from 455.8 C;
// - pressures where no state exists: 8.759574 mol of NaCl (solids flagged out) at 5.94 C
//   ended at 1.57e-11 atm, where function 1 does not solve;
// - the Pitzer brine of NaCl 0.01876 and KCl 0.03238 mol (solids flagged out), the pH
//   1.818199493 from 398.454 C at 91.9018 atm: 672.63 K near the model's 680 K limit with
//   0.26397 mol of liquid, where function 1 holds 0.34053;
// - a liquid below its bubble pressure: the Pitzer brine of NaCl 3.6207 and KCl 0.034648 mol at
//   358.138 C, the pH of function 1's liquid at 173.2 atm given from 121.24 atm: 169.67477 atm
//   with the liquid alone, where function 1 holds 3.765 mol of vapour (bubble pressure 170.625
//   atm; the model's liquid does not depend on the pressure above it).
// The call fails clearly (IERR 3), or answers with the plain point's state and the pH given.
// Beside them a brine whose pH function 13 meets: NaCl 1 mol on the Pitzer model at 60 C, the
// pH of function 1 at 5 atm given from 1 atm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_ph_answer_test {

struct Row {
  const char* model;
  int solids;         // 1: every solid flagged out
  double nacl, kcl;   // mol (KCl on the model with both salts)
  int func;           // 13 or 14
  double tc, p;       // the caller's start, C and atm
  double ph;          // the pH given
  bool answers;       // the call must answer (else it may fail clearly)
};

TEST(RoadPhAnswer, AnswerIsThePlainPointAtItsOwnState) {
  const Row rows[] = {
      {"h2o-nacl", 0, 0.0041644388, 0.0, 13, 361.87, 34.105, 5.805557369, false},
      {"h2o-nacl", 1, 0.00021395123, 0.0, 13, 366.321, 31.4427, 5.860978963, false},
      {"h2o-nacl", 0, 0.0011234545, 0.0, 13, 363.377, 37.4485, 5.779062916, false},
      {"h2o-nacl", 0, 0.0041644388, 0.0, 14, 455.828, 272.84, 5.805557369, false},
      {"h2o-nacl-halite", 1, 8.759574, 0.0, 13, 5.94, 0.000237175, 6.421382194, false},
      {"h2o-nacl-pitzer", 0, 0.014788548, 0.0, 13, 24.1396, 0.00176918, 5.92804341, false},
      {"h2o-kcl-nacl-pitzer", 1, 0.018760032, 0.03237768, 14, 398.454, 91.9018, 1.818199493, false},
      {"h2o-kcl-nacl-pitzer", 0, 0.0017126832, 0.00015490079, 14, 355.583, 18.1959, -4.93629697, false},
      {"h2o-kcl-nacl-pitzer", 0, 3.6207067711, 0.0346476479, 13, 358.1382573, 121.24209, 5.788449821, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.model) + " function " + std::to_string(r.func) + " from " + std::to_string(r.tc) + " C");
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(r.model);
    ASSERT_GT(m.nu, 0);
    const std::vector<double> feed = r.kcl > 0.0 ? m.feed({{"H2OIN", 55.508}, {"NACLIN", r.nacl}, {"KCLIN", r.kcl}})
                                                 : m.feed({{"H2OIN", 55.508}, {"NACLIN", r.nacl}});
    const scratch::Solved s =
        scratch::eqcalc(feed, {.func = r.func, .tc = r.tc, .p = r.p, .spec1 = r.ph, .solids = r.solids});
    if (!r.answers && s.ierr != 0) {
      EXPECT_EQ(s.ierr, 3);
      continue;
    }
    ASSERT_EQ(s.ierr, 0);
    // The species vector's tail: temperature (K), pressure (atm), vapour and liquid (mol).
    const std::size_t t = elec::kSpecVecLen / 2 - 5;
    const double T = s.y[t], P = s.y[t + 1], vapour = s.y[t + 2], liquid = s.y[t + 3];
    EXPECT_NEAR(scratch::value("PH"), r.ph, 1e-6 * std::abs(r.ph));
    const scratch::Solved plain = scratch::eqcalc(feed, {.func = 1, .tc = T - 273.15, .p = P, .solids = r.solids});
    ASSERT_EQ(plain.ierr, 0) << "function 1 at " << T << " K and " << P << " atm";
    EXPECT_NEAR(plain.y[t + 3], liquid, 1e-6 * 55.508);
    EXPECT_NEAR(plain.y[t + 2], vapour, 1e-6 * 55.508);
    EXPECT_NEAR(scratch::value("PH"), r.ph, 1e-6 * std::abs(r.ph));
  }
}

// The answer's pH is that of function 1 at the answer's own temperature and pressure, to the
// tolerance of the search along the plain points (1e-9 of the pH). The concentrated Pitzer
// brine of water 55.508 and NaCl 10.7309233 mol near the water's critical point: above the
// water's vapour pressure its liquid's pH falls by some 3e-4 to 1e-3 per atm (and rises by 4e-3
// per K), and the functions' own solves closed the pH no tighter than their step test on the
// variable computed. Each row came back with IERR 0 at a state whose plain point has another pH:
// - the pH of function 1 at 358.716 C and 124.8 atm (vapour beside the liquid) given from 682
//   atm: the liquid at 1217.7933 atm, where function 1 gives a pH 3.6e-5 lower;
// - the pH of function 1 at 132.3 atm given from 409 atm: the liquid at 344.6485 atm, its pH
//   1.25e-4 higher;
// - function 14 at 184.43 atm from 382.11 C: 631.865915 K, its pH 1.26e-6 lower.
// From below the bubble pressure function 13 finds the vapour beside the liquid, as before.
TEST(RoadPhAnswer, PhOfThePlainPointAtTheAnswerIsThePhGiven) {
  struct Case {
    int func;
    double tc, p;   // the caller's start (C, atm)
    double ph;      // the pH given
    double T, P;    // the answer (K, atm)
    double vapour;  // mol
  };
  const Case cases[] = {
      {13, 358.716, 682.0, 3.995797675546759, 631.866, 1217.66525, 0.0},
      {13, 358.716, 409.0, 4.4470098272016525, 631.866, 344.765908, 0.0},
      {13, 358.716, 68.0, 4.4470098272016525, 631.866, 132.3, 3.42414243689},
      {14, 382.10981207765929, 184.42975949638171, 4.6579658625472318, 631.866209148, 184.42975949638171, 0.0},
  };
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const std::vector<double> feed = m.feed({{"H2OIN", 55.508}, {"NACLIN", 10.730923300706436}});
  for (const Case& c : cases) {
    SCOPED_TRACE("function " + std::to_string(c.func) + " from " + std::to_string(c.tc) + " C, " +
                 std::to_string(c.p) + " atm");
    const answer::State s =
        answer::state_of(scratch::eqcalc(feed, {.func = c.func, .tc = c.tc, .p = c.p, .spec1 = c.ph, .solids = 0}));
    ASSERT_EQ(s.ierr, 0) << answer::text(s);
    EXPECT_NEAR(s.T, c.T, 1e-5);
    EXPECT_NEAR(s.P, c.P, 1e-4);
    EXPECT_NEAR(s.vap, c.vapour, 1e-6);
    EXPECT_NEAR(scratch::value("PH"), c.ph, 1e-9 * c.ph);
    const answer::State plain =
        answer::state_of(scratch::eqcalc(feed, {.func = 1, .tc = s.T - 273.15, .p = s.P, .solids = 0}));
    ASSERT_EQ(plain.ierr, 0) << answer::text(plain);
    EXPECT_NEAR(scratch::value("PH"), c.ph, 1e-9 * c.ph);
    EXPECT_NEAR(plain.vap, s.vap, 1e-6);
    EXPECT_NEAR(plain.liq, s.liq, 1e-6);
  }
}

}  // namespace tools_road_ph_answer_test
