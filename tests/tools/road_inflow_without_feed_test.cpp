// An input species without a feed variable ("F" + stem + "Y"): the case gives its inflow
// variable the amount directly, and the engine's inflow rebuilds from the feed variables (the
// vapour inflow rebuild of every point with a vapour among them) keep that amount. Solved
// through the engine's entry points, the model gives the answers of the same model with the
// feed variable; taking the inflow of such a species as 0 there leaves the hexane out of the
// point at 80 C.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_inflow_without_feed_test {

// Water and n-hexane, the hexane with or without its feed variable "FC6H14Y".
scratch::Solved solve_hexane(bool hexane_feed, const scratch::Call& call) {
  scratch::Dir dir;
  tools::ChemModel m = tools::water_hexane();
  for (tools::ChemInput& in : m.inputs)
    if (in.name == "C6H14IN") in.feed = hexane_feed;
  std::ofstream(m.name + ".dbs") << tools::write_model(tools::build_model(m)).text();
  const scratch::Model model = scratch::Dir::load(m.name);
  EXPECT_GT(model.nu, 0);
  return scratch::eqcalc(model.feed({{"H2OIN", 0.5}, {"C6H14IN", 1.0}}), call);
}

// A point at 80 C and 1 atm (hexane vapour over water) and the dew pressure at 80 C.
TEST(RoadInflowWithoutFeed, TheInflowTheCaseGivesIsKept) {
  for (const int func : {1, 4}) {
    SCOPED_TRACE(func);
    const scratch::Call call{.func = func, .tc = 80.0, .p = 1.0};
    const scratch::Solved with = solve_hexane(true, call);
    const scratch::Solved without = solve_hexane(false, call);
    ASSERT_EQ(with.ierr, 0);
    scratch::expect_same(with, without, 1e-12, "hexane without its feed variable");
  }
}

}  // namespace tools_road_inflow_without_feed_test
