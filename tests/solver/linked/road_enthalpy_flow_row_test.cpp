// The flow-enthalpy row of a model whose fixed feed's enthalpy "FENTHX" is its unknown and whose
// "FENTHY" feed is fixed, solved through EQINIT and EQCALC: the residual (function 32) subtracts
// FENTHX whatever FENTHY does, so its analytic row carries FENTHX's column, and the point solves
// as the same model with FENTHY free.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace solver_road_enthalpy_flow_row_test {

constexpr double kWater = 55.508250191225926;

scratch::Solved solve(const std::string& name, bool fenthx, bool fraction) {
  tools::ChemModel m = tools::water_nacl_ideal(shipped::published());
  m.name = name;
  m.free_fixed_feed_enthalpy = fenthx;
  m.feed_fraction = fraction;
  std::ofstream(name + ".dbs", std::ios::binary) << tools::write_model(tools::build_model(m)).text();
  const scratch::Model model = scratch::Dir::load(name);
  EXPECT_GT(model.nu, 0);
  scratch::Call call;
  call.func = 1;
  call.tc = 60.0;
  call.p = 1.0;
  return scratch::eqcalc(model.feed({{"H2OIN", kWater}, {"NACLIN", 0.5}}), call);
}

TEST(RoadEnthalpyFlowRow, AFreeFixedFeedEnthalpyBesideAFixedYFeedSolves) {
  scratch::Dir dir;
  for (const bool fraction : {true, false}) {
    const std::string tag = fraction ? "with FRAC" : "without FRAC";
    const scratch::Solved plain = solve(fraction ? "plainf" : "plain", false, fraction);
    ASSERT_EQ(plain.ierr, 0) << tag;
    const scratch::Solved x = solve(fraction ? "fenthxf" : "fenthx", true, fraction);
    ASSERT_EQ(x.ierr, 0) << tag;
    const double frac = fraction ? scratch::value("FRAC") : 1.0;
    EXPECT_NEAR(scratch::value("FENTHX"), scratch::value("ENTHALPY") - frac * scratch::value("FENTHY"),
                1e-9 * std::fabs(scratch::value("ENTHALPY")))
        << tag;
    EXPECT_LE(scratch::largest_difference(x.y, plain.y), 1e-10) << tag;
  }
}

}  // namespace solver_road_enthalpy_flow_row_test
