// Answers of the vapour functions on the shipped water and n-hexane models judged by the plain
// point (function 1), through the engine's entry points.
// - Function 7 (temperature at a pressure and a vapour amount) on the mixed-solvent model, water
//   0.5 and n-hexane 1 mol: with the vapour amount of function 1 at 150 C and 11 atm (the vapour
//   over the water liquid), the temperature computed from 25 C ended at 395.36 K with a vapour
//   of 0.8 n-hexane at 11 atm, where the plain point is the two liquids without vapour; at 190 C
//   and 27 atm it ended at 456.33 K likewise. The answer is function 1's temperature.
// - Function 2 (bubble pressure) on the water and n-hexane model, water 55.508 and n-hexane
//   0.0600018 mol near n-hexane's critical temperature: from 100 atm at 215.57458 C the solve
//   ended at 47.234 atm with a trace of vapour beside the second liquid, where the plain points
//   0.1 % below and above hold no vapour; with 0.03 mol likewise at 47.237 atm. Neither is a
//   bubble point: the n-hexane-rich fluid only changes its name there, and the calls fail
//   (IERR 3), fresh and after other calls.
// - Function 12 (temperature at a pressure and an enthalpy) on the mixed-solvent model, water 0.5
//   and n-hexane 2 mol at 0.2307 atm: with the enthalpy of function 1 at 28 C (the vapour over
//   the water liquid), the temperature computed from -2 C ended all vapour at 284.68 K, where the
//   plain point is the two liquids, with IERR 0: the enthalpy's own solve from the plain point
//   that the search found at 28 C left it. It comes back to 28 C.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_answer_by_plain_point_test {

using answer::State;
using answer::state_of;
using answer::text;

class RoadHexaneAnswerByPlainPoint : public ::testing::Test {
 protected:
  State solve(const std::vector<double>& feed, scratch::Call call) {
    call.solids = 1;
    last_ = scratch::eqcalc(feed, call);
    return state_of(last_);
  }
  scratch::Dir dir_{"h2o-hexane", "h2o-hexane-mse"};
  scratch::Solved last_;
};

// The point of function 1 (C, atm), its vapour amount, and function 7's answer from 25 C.
struct VapourCase {
  double tc, p, vap, liq;
};

TEST_F(RoadHexaneAnswerByPlainPoint, TemperatureOfVapourAmountIsThePlainPoints) {
  const scratch::Model m = scratch::Dir::load("h2o-hexane-mse");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", 0.5}, {"C6H14IN", 1.0}});
  for (const VapourCase& c : {VapourCase{150.0, 11.0, 1.24262301, 0.25737699},
                              VapourCase{190.0, 27.0, 1.36555843, 0.13444157}}) {
    SCOPED_TRACE(std::to_string(c.tc) + " C, " + std::to_string(c.p) + " atm");
    const State plain = solve(feed, {.func = 1, .tc = c.tc, .p = c.p});
    ASSERT_EQ(plain.ierr, 0);
    EXPECT_NEAR(plain.vap, c.vap, 1e-6);
    EXPECT_NEAR(plain.liq, c.liq, 1e-6);
    EXPECT_EQ(plain.liq2, 0.0);
    const State t7 = solve(feed, {.func = 7, .tc = 25.0, .p = c.p, .spec1 = c.vap});
    ASSERT_EQ(t7.ierr, 0) << text(t7);
    EXPECT_NEAR(t7.T, c.tc + 273.15, 2e-3) << text(t7);
    EXPECT_NEAR(t7.vap, c.vap, 1e-8);
    EXPECT_EQ(t7.liq2, 0.0);
    // Function 1 at the temperature returned holds the same phases.
    const State back = solve(feed, {.func = 1, .tc = t7.T - 273.15, .p = c.p});
    ASSERT_EQ(back.ierr, 0);
    EXPECT_NEAR(back.vap, c.vap, 1e-4) << text(back);
    EXPECT_EQ(back.liq2, 0.0) << text(back);
  }
}

TEST_F(RoadHexaneAnswerByPlainPoint, TemperatureOfEnthalpyIsThePlainPoints) {
  const scratch::Model m = scratch::Dir::load("h2o-hexane-mse");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", 0.5}, {"C6H14IN", 2.0}});
  const State plain = solve(feed, {.func = 1, .tc = 28.0, .p = 0.2307});
  ASSERT_EQ(plain.ierr, 0);
  EXPECT_NEAR(plain.vap, 2.38739, 1e-5);
  EXPECT_NEAR(plain.h, -109827.7405, 1e-3);
  const State t12 = solve(feed, {.func = 12, .tc = -2.0, .p = 0.2307, .spec1 = plain.h});
  ASSERT_EQ(t12.ierr, 0) << text(t12);
  EXPECT_NEAR(t12.T, 301.15, 1e-4) << text(t12);
  EXPECT_NEAR(t12.vap, 2.38739, 1e-5) << text(t12);
  EXPECT_NEAR(t12.liq, 0.112613, 1e-5) << text(t12);
  EXPECT_EQ(t12.liq2, 0.0) << text(t12);
}

// One bubble-point call: the n-hexane of the feed (mol, with 55.508 of water), the temperature
// (C) and the start pressure (atm).
struct BubbleCase {
  double hexane, tc, p;
};

TEST_F(RoadHexaneAnswerByPlainPoint, FluidChangingItsNameIsNoBubblePoint) {
  const scratch::Model m = scratch::Dir::load("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  // The second: 47.0724 atm, where the plain points below do not solve, solved again from itself
  // came to 47.2371 atm, below which the plain point holds the fluid as 0.027 mol of second
  // liquid and no vapour.
  for (const BubbleCase& c : {BubbleCase{0.0600018, 215.57458, 100.0}, BubbleCase{0.03, 215.57458, 100.0}}) {
    SCOPED_TRACE(std::to_string(c.hexane) + " mol at " + std::to_string(c.tc) + " C from " + std::to_string(c.p) +
                 " atm");
    const auto feed = m.feed({{"H2OIN", 55.508}, {"C6H14IN", c.hexane}});
    EXPECT_EQ(solve(feed, {.func = 2, .tc = c.tc, .p = c.p}).ierr, 3) << text(state_of(last_));
  }
  // The plain points either side of the pressure the first call ended at hold no vapour.
  const auto feed = m.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.0600018}});
  for (const double p : {47.234 * 0.999, 47.234 * 1.001}) {
    const State plain = solve(feed, {.func = 1, .tc = 215.57458, .p = p});
    ASSERT_EQ(plain.ierr, 0);
    EXPECT_EQ(plain.vap, 0.0) << text(plain);
    EXPECT_NEAR(plain.liq2, 0.06516, 2e-4) << text(plain);
  }
}

// After other calls, and started from another point's answer (INIT 1), the call fails as well.
TEST_F(RoadHexaneAnswerByPlainPoint, FluidChangingItsNameIsNoBubblePointFromAWarmStart) {
  const scratch::Model m = scratch::Dir::load("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.0600018}});
  ASSERT_EQ(solve(feed, {.func = 1, .tc = 215.57458, .p = 47.0}).ierr, 0);
  const std::vector<double> guess = last_.y;
  EXPECT_EQ(solve(feed, {.func = 2, .init = 1, .tc = 215.57458, .p = 47.0, .guess = &guess}).ierr, 3)
      << text(state_of(last_));
  EXPECT_EQ(solve(feed, {.func = 2, .tc = 215.57458, .p = 100.0}).ierr, 3) << text(state_of(last_));
}

}  // namespace tools_road_hexane_answer_by_plain_point_test
