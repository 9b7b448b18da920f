// Models whose feed variables differ from the generator's usual ones, solved through the
// engine's entry points against the same model as usually generated (water and n-hexane, half
// a mole of water and one of hexane):
// - without the feed fraction "FRAC" the engine takes the whole of each "F" + stem + "Y" feed
//   and of its enthalpy "FENTHY", in the inflows the balances read, in the flow enthalpy
//   (function 20 code 32), in the Newton Jacobian's feed and flow-enthalpy entries and in
//   function 21's total inflow, as the usual model does with "FRAC" at 1;
// - an input species without its feed variable gets its inflow from the case directly, and the
//   inflow rebuilds from the feed variables (the vapour inflow rebuild of every point with a
//   vapour among them) keep it: taken as 0 there, the hexane would leave the point at 80 C.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace tools_road_feed_variables_test {

using Change = void (*)(tools::ChemModel&);

scratch::Solved solve_hexane(Change change, const scratch::Call& call) {
  scratch::Dir dir;
  tools::ChemModel m = tools::water_hexane(shipped::published());
  if (change != nullptr) change(m);
  std::ofstream(m.name + ".dbs") << tools::write_model(tools::build_model(m)).text();
  const scratch::Model model = scratch::Dir::load(m.name);
  EXPECT_GT(model.nu, 0);
  return scratch::eqcalc(model.feed({{"H2OIN", 0.5}, {"C6H14IN", 1.0}}), call);
}

// The changed model gives the usual model's answers to each function at 80 C and 1 atm.
void expect_usual_answers(Change change, std::initializer_list<int> functions) {
  for (const int func : functions) {
    SCOPED_TRACE(func);
    const scratch::Call call{.func = func, .tc = 80.0, .p = 1.0};
    const scratch::Solved usual = solve_hexane(nullptr, call);
    const scratch::Solved changed = solve_hexane(change, call);
    ASSERT_EQ(usual.ierr, 0);
    scratch::expect_same(usual, changed, 1e-12, "changed feed variables");
  }
}

// Function 1 solves the flow-enthalpy equation for "FENTHY", which only the "Y" term holds;
// function 27 saturates the hexane vapour with water by freeing the water feed "FH2OY" against
// a trace of liquid, so the water balance's column of that feed moves the water.
TEST(RoadFeedVariables, AModelWithoutTheFractionSolvesAsWithAFractionOfOne) {
  expect_usual_answers([](tools::ChemModel& m) { m.feed_fraction = false; }, {1, 27});
}

// A point (hexane vapour over water) and the dew pressure.
TEST(RoadFeedVariables, AnInflowWithoutItsFeedVariableIsKeptAsTheCaseGivesIt) {
  expect_usual_answers(
      [](tools::ChemModel& m) {
        for (tools::ChemInput& in : m.inputs)
          if (in.name == "C6H14IN") in.feed = false;
      },
      {1, 4});
}

}  // namespace tools_road_feed_variables_test
