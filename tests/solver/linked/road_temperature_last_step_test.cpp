// The last Newton steps of a computed temperature, through the engine's entry points (EQINIT
// loads a copy of a shipped model, EQCALC solves): function 12 (enthalpy given, temperature
// computed) on the Pitzer brine, given the enthalpy of function 1's answer at 60 C and 1 atm,
// comes back to 60 C from a start at 25 C (no start vector) as from function 1's own answer.
// The estimate ends 2.5e-6 K below 60 C; the Newton step to 60 C is smaller than the relative
// 1e-8 within which the water equation of state's cache serves a state, and the residuals at
// 60 C read the water of the temperature the step left: the enthalpy row still showed the
// 2.5e-3 of its start, the next step went 2.5e-6 K past 60 C and was accepted (60.0000025 C
// from 25 C, 60.000000 C from function 1's answer).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace solver_road_temperature_last_step_test {

class RoadTemperatureLastStep : public scratch::ShippedTest<"h2o-nacl-pitzer"> {};

TEST_F(RoadTemperatureLastStep, EnthalpyOfABrineAt60CGives60CFromAColdAndAWarmStart) {
  const std::map<std::string, double> brine = {{"H2OIN", 55.508}, {"NACLIN", 1.0}};
  const scratch::Solved plain = calc(brine, {.func = 1, .tc = 60.0, .p = 1.0});
  ASSERT_EQ(plain.ierr, 0);
  const double h = scratch::value("ENTHALPY");
  struct Start {
    const char* what;
    scratch::Call call;
  };
  for (const Start& s : {Start{"from 25 C", {.func = 12, .tc = 25.0, .p = 1.0, .spec1 = h}},
                         Start{"from 25 C again", {.func = 12, .tc = 25.0, .p = 1.0, .spec1 = h}},
                         Start{"from function 1's answer",
                               {.func = 12, .init = 1, .tc = 25.0, .p = 1.0, .spec1 = h, .guess = &plain.y}}}) {
    const answer::State a = answer::state_of(calc(brine, s.call));
    ASSERT_EQ(a.ierr, 0) << s.what;
    EXPECT_NEAR(a.T, 333.15, 1e-8) << s.what;
    EXPECT_EQ(a.vap, 0.0) << s.what;
    EXPECT_NEAR(a.h, h, 1e-9 * std::fabs(h)) << s.what;
  }
}

}  // namespace solver_road_temperature_last_step_test
