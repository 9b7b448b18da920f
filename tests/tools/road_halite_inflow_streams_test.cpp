// The functions that compute an inflow (15 to 18) beside halite, on the shipped model
// h2o-nacl-halite with the solid allowed, through the engine's entry points. These functions
// hand the point two streams: the inflows given, and the adjusted inflow scaled by its amount.
// The model carries a feed variable for the scaled stream only ("FNACLY", "FH2OY"), and the
// solve's solid step formed every inflow again from that variable alone: the NaCl given was
// dropped wherever the water was the adjusted inflow. Function 17 with the chloride ion's value
// of a saturated brine (10 mol of NaCl, 25 C) came back with IERR 0 and no NaCl at all, function
// 15 with the pH of a brine beside halite (12 mol, 90 C) likewise, and functions 16 and 17 with
// the precipitation point or the halite amount failed (IERR 3).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_halite_inflow_streams_test {

using answer::State;

constexpr double kWater = 55.508;

class RoadHaliteInflowStreams : public scratch::ShippedTest<"h2o-nacl-halite"> {
 protected:
  State solve(double water, double nacl, scratch::Call call) const {
    call.solids = 0;
    return answer::state_of(calc({{"H2OIN", water}, {"NACLIN", nacl}}, call));
  }
};

// The water inflow of a quantity read off function 1's brine at 55.508 mol of water, from a
// start of 50 mol: the NaCl inflow stays as given, the quantity is met, and function 1 at the
// water inflow found gives the same liquid.
TEST_F(RoadHaliteInflowStreams, WaterInflowKeepsTheSaltGiven) {
  struct Row {
    int func;
    const char* quantity;  // the model variable the function holds (none for function 16)
    double nacl, tc;
    double water;  // the water inflow expected, 0 where the quantity does not fix it
  };
  const int water_in = model_.input("H2OIN");
  for (const Row& r : {Row{17, "NACLPPT", 10.0, 25.0, kWater}, Row{16, "", 10.0, 25.0, 90.148734},
                       Row{17, "CLION", 10.0, 25.0, 0.0}, Row{15, "PH", 12.0, 90.0, 0.0}}) {
    SCOPED_TRACE("function " + std::to_string(r.func) + ", " + std::to_string(r.nacl) + " mol of NaCl at " +
                 std::to_string(r.tc) + " C");
    const State plain = solve(kWater, r.nacl, {.func = 1, .tc = r.tc, .p = 1.0});
    ASSERT_EQ(plain.ierr, 0);
    EXPECT_GT(scratch::value("NACLPPT"), 0.4);
    scratch::Call call{.func = r.func, .tc = r.tc, .p = 1.0};
    double given = 0.0;
    if (r.func == 16) {
      call.spec1 = model_.species("NACLPPT");
      call.spec2 = water_in;
    } else {
      given = scratch::value(r.quantity);
      call.spec1 = given;
      if (r.func == 17) {
        call.spec2 = model_.species(r.quantity);
        call.spec3 = water_in;
      } else {
        call.spec2 = water_in;
      }
    }
    const State found = solve(50.0, r.nacl, call);
    ASSERT_EQ(found.ierr, 0) << answer::text(found);
    EXPECT_EQ(scratch::value("NACLIN"), r.nacl);
    if (r.func != 16) EXPECT_NEAR(scratch::value(r.quantity), given, 1e-6 * given);
    const double water = scratch::value("H2OIN");
    if (r.water > 0.0) EXPECT_NEAR(water, r.water, 1e-6 * r.water);
    const State again = solve(water, r.nacl, {.func = 1, .tc = r.tc, .p = 1.0});
    ASSERT_EQ(again.ierr, 0);
    EXPECT_NEAR(again.liq, found.liq, 1e-6 * found.liq);
    if (r.func != 16) EXPECT_NEAR(scratch::value(r.quantity), given, 1e-6 * given);
  }
}

// A species value that the solve does not hold is no answer: water 50 with 12 mol of NaCl at
// 90 C, the chloride ion's value of the brine beside halite given, came back with IERR 0 at
// 1176 mol of water and a chloride ion of 0.01.
TEST_F(RoadHaliteInflowStreams, SpeciesValueGivenIsHeldOrTheCallFails) {
  const State plain = solve(kWater, 12.0, {.func = 1, .tc = 90.0, .p = 1.0});
  ASSERT_EQ(plain.ierr, 0);
  const double chloride = scratch::value("CLION");
  EXPECT_NEAR(chloride, 0.095774379, 1e-8);
  const State found = solve(50.0, 12.0, {.func = 17, .tc = 90.0, .p = 1.0, .spec1 = chloride,
                                         .spec2 = double(model_.species("CLION")), .spec3 = double(model_.input("H2OIN"))});
  if (found.ierr == 0) {
    EXPECT_NEAR(scratch::value("CLION"), chloride, 1e-6 * chloride);
    EXPECT_EQ(scratch::value("NACLIN"), 12.0);
  } else {
    EXPECT_EQ(found.ierr, 3);
  }
}

}  // namespace tools_road_halite_inflow_streams_test
