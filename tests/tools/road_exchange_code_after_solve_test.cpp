// The ion-exchange code of the property calculator (EQPROP 33) right after a solve, on the
// shipped water + sodium chloride model with halite, through the engine's entry points: the
// derived variables read afterwards (KORVAL) are still the solve's. On a model without an
// exchanger the code rebuilt its member list at every call and gave the species variables value
// slots of its own over the solve's layout: KORVAL then read H2O, NAION and CLION as 0.
#include <gtest/gtest.h>

#include <vector>

#include "eos/eos.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_exchange_code_after_solve_test {

class RoadExchangeCodeAfterSolve : public scratch::ShippedTest<"h2o-nacl-halite"> {};

// 8 mol of NaCl in 55.508 mol of water at 25 C, a plain point (function 1): saturated with
// halite, the brine holds mole fractions 0.77625 of water and 0.111876 of each ion.
TEST_F(RoadExchangeCodeAfterSolve, DerivedVariablesKeepTheSolvesValues) {
  const scratch::Solved r =
      calc({{"H2OIN", 55.508}, {"NACLIN", 8.0}}, {.func = 1, .init = 0, .tc = 25.0, .p = 1.0, .solids = 1});
  ASSERT_EQ(r.ierr, 0);
  struct Want {
    const char* name;
    double value;
  };
  const Want want[] = {{"H2O", 0.77625}, {"NAION", 0.111876}, {"CLION", 0.111876}};
  for (const Want& w : want) EXPECT_NEAR(scratch::value(w.name), w.value, 1e-5) << w.name;
  std::vector<double> y = r.y, prop(y.size(), 0.0);
  int n = 0, ierr = -1;
  elec::EQPROP(33, 25.0, 1.0, y.data(), n, prop.data(), ierr);
  EXPECT_EQ(ierr, 0);
  for (const Want& w : want) EXPECT_NEAR(scratch::value(w.name), w.value, 1e-5) << w.name << " after code 33";
}

}  // namespace tools_road_exchange_code_after_solve_test
