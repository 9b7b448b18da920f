// A bubble point of the shipped water + n-hexane model (cubic-equation vapour and second liquid)
// near n-hexane's critical temperature, solved as a caller solves it (EQINIT, then EQCALC).
// Water with 0.0600018 mol of n-hexane at 215.57458 C: the iterations end at 47.32 atm with a
// trace of vapour of just the second liquid's composition (water 0.211993 in both) and of the
// same root of the cubic equation (compressibility 0.33583 in both), the n-hexane-rich fluid
// counted twice. A fluid of one species at its vapour pressure (n-hexane with 1e-6 mol of
// water at 25 C) has two roots and keeps its bubble point. That is no bubble point: 0.1 % below that pressure the
// model holds no vapour and the fluid as the second liquid, 0.1 % above it 0.065 mol of vapour
// and no second liquid. The call fails (IERR 3) in a fresh load as after another call at the
// same temperature; it once came back with IERR 0.
// Where the cubic equation finds no liquid root of its own at the second liquid's composition,
// the trace of vapour and the second liquid lie on one root a little apart in composition (the
// liquid's inexact root): the same fluid counted twice, no bubble point either.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/scratch_load.hpp"

namespace tools_road_hexane_one_fluid_bubble_test {

using scratch::korval;

constexpr double kT = 215.57458;

// The feed: water with 0.0600018 mol of n-hexane.
const std::map<std::string, double> kFeed = {{"H2OIN", 55.508}, {"C6H14IN", 0.0600018}};

class RoadHexaneOneFluidBubble : public scratch::ShippedTest<"h2o-hexane"> {};

TEST_F(RoadHexaneOneFluidBubble, FluidCountedTwiceIsNoBubblePointFresh) {
  EXPECT_EQ(calc(kFeed, {.func = 2, .tc = kT, .p = 1.0}).ierr, 3);
}

TEST_F(RoadHexaneOneFluidBubble, FluidCountedTwiceIsNoBubblePointAfterAnotherCall) {
  ASSERT_EQ(calc(kFeed, {.func = 1, .tc = kT, .p = 20.0}).ierr, 0);
  EXPECT_GT(korval("V"), 55.0);
  EXPECT_EQ(calc(kFeed, {.func = 2, .tc = kT, .p = 1.0}).ierr, 3);
}

// Either side of 47.32432 atm the fluid changes its name, not its amount.
TEST_F(RoadHexaneOneFluidBubble, FluidIsLiquidBelowAndVapourAbove) {
  ASSERT_EQ(calc(kFeed, {.func = 1, .tc = kT, .p = 47.32432 * 0.999}).ierr, 0);
  EXPECT_EQ(korval("V"), 0.0);
  EXPECT_NEAR(korval("TOTO"), 0.06508, 1e-4);
  ASSERT_EQ(calc(kFeed, {.func = 1, .tc = kT, .p = 47.32432 * 1.001}).ierr, 0);
  EXPECT_EQ(korval("TOTO"), 0.0);
  EXPECT_NEAR(korval("V"), 0.06493, 1e-4);
  EXPECT_NEAR(korval("YH2O"), 0.2112, 1e-3);
}

// A bubble point of the same feed at 200 C has a vapour of its own (water 0.363 against 0.132
// in the second liquid) and stands.
TEST_F(RoadHexaneOneFluidBubble, BubblePointWithItsOwnVapourStands) {
  ASSERT_EQ(calc(kFeed, {.func = 2, .tc = 200.0, .p = 1.0}).ierr, 0);
  EXPECT_NEAR(korval("PT"), 35.303548, 1e-4);
  EXPECT_NEAR(korval("YH2O"), 0.363314, 1e-5);
  EXPECT_NEAR(korval("XH2OO"), 0.132478, 1e-5);
}

// Water with 0.01663918708 mol of n-hexane: function 2 at 225.9520635 C ends at 55.719267 atm
// and at 222.9673 C at 53.216961 atm, each with a trace of vapour 1e-4 apart in water from the
// second liquid on its one root, while function 1 finds no state at 55.66 to 58 atm at
// 225.95 C; function 3 at 55.71926692 atm came back with 496.1173 K and status 0 (mole
// fractions 7e-7 apart), a temperature where function 2 gives 53.22 atm. Water with
// 0.5100573246 mol of n-hexane at 240.280607 C, above n-hexane's critical temperature: function 2
// ended at 68.486868 atm, while function 1 holds 0.80 mol of vapour and no second liquid from
// 0.2 % below that pressure to 1 % above it. Each call fails.
class RoadHexaneOneFluidOneRoot : public scratch::ShippedTest<"h2o-hexane"> {};

TEST_F(RoadHexaneOneFluidOneRoot, FluidOnOneRootCountedTwiceFails) {
  struct Row {
    double hexane;
    scratch::Call call;
  };
  const Row rows[] = {
      {0.01663918708, {.func = 3, .tc = 205.9520635, .p = 55.71926692}},
      {0.01663918708, {.func = 2, .tc = 225.9520635, .p = 1.0}},
      {0.5100573246, {.func = 2, .tc = 240.280607, .p = 1.0}},
      {0.5100573246, {.func = 3, .tc = 260.28, .p = 68.48666231}},
  };
  for (const Row& r : rows) {
    const auto feed = model_.feed({{"H2OIN", 55.508}, {"C6H14IN", r.hexane}});
    EXPECT_EQ(scratch::eqcalc(feed, r.call).ierr, 3) << "n-hexane " << r.hexane << ", function " << r.call.func;
  }
  // A dense second liquid, its liquid root refused only as too compressible, beside a vapour of
  // its own (water 0.1746 against 0.3461, compressibility 0.2776 against 0.5910): the bubble
  // temperature of water with 0.5475314685 mol of n-hexane at 42.15572412 atm stands.
  const auto dense = model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.5475314685}});
  ASSERT_EQ(scratch::eqcalc(dense, {.func = 3, .tc = 229.5275953, .p = 42.15572412}).ierr, 0);
  EXPECT_NEAR(korval("T"), 482.67160, 2e-5);
  EXPECT_NEAR(korval("TOTO"), 0.6535, 1e-4);
  EXPECT_NEAR(korval("XH2OO"), 0.174662, 1e-6);
  EXPECT_NEAR(korval("YH2O"), 0.346143, 1e-6);
  // Function 2 at that temperature gives the pressure back.
  ASSERT_EQ(scratch::eqcalc(dense, {.func = 2, .tc = 482.67160 - 273.15, .p = 1.0}).ierr, 0);
  EXPECT_NEAR(korval("PT"), 42.155724, 2e-5);
  // Function 1 at 240.280607 C and 68.55535522 atm: the n-hexane-rich fluid as the vapour.
  const auto feed = model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.5100573246}});
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 240.280607, .p = 68.55535522}).ierr, 0);
  EXPECT_NEAR(korval("V"), 0.79969, 1e-5);
  EXPECT_EQ(korval("TOTO"), 0.0);
}

}  // namespace tools_road_hexane_one_fluid_bubble_test
