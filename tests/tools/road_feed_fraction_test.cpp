// A model without the feed fraction "FRAC": the engine takes the whole of each "F" + stem + "Y"
// feed and of its enthalpy "FENTHY", in the inflows the balances read, in the flow enthalpy
// (function 20 code 32), in the Newton Jacobian's feed and flow-enthalpy entries and in function
// 21's total inflow. Solved through the engine's entry points, such a model gives the answers of
// the same model with "FRAC", which the case sets to 1.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_feed_fraction_test {

// Water and n-hexane (the generator's model, with or without "FRAC"), half a mole of water and
// one of hexane, solved by one EQCALC call.
scratch::Solved solve_hexane(bool with_fraction, const scratch::Call& call) {
  scratch::Dir dir;
  tools::ChemModel m = tools::water_hexane();
  m.feed_fraction = with_fraction;
  std::ofstream(m.name + ".dbs") << tools::write_model(tools::build_model(m)).text();
  const scratch::Model model = scratch::Dir::load(m.name);
  EXPECT_GT(model.nu, 0);
  return scratch::eqcalc(model.feed({{"H2OIN", 0.5}, {"C6H14IN", 1.0}}), call);
}

// Function 1 at 80 C solves the flow-enthalpy equation for "FENTHY", which only the "Y" term
// holds; function 27 saturates the hexane vapour with water by freeing the water feed "FH2OY"
// against a trace of liquid, so the water balance's column of that feed moves the water.
TEST(RoadFeedFraction, AModelWithoutTheFractionSolvesAsWithAFractionOfOne) {
  for (const int func : {1, 27}) {
    SCOPED_TRACE(func);
    const scratch::Call call{.func = func, .tc = 80.0, .p = 1.0};
    const scratch::Solved with = solve_hexane(true, call);
    const scratch::Solved without = solve_hexane(false, call);
    ASSERT_EQ(with.ierr, 0);
    scratch::expect_same(with, without, 1e-12, "without FRAC");
  }
}

}  // namespace tools_road_feed_fraction_test
