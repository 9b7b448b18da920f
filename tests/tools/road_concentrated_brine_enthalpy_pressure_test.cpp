// The pressure for an enthalpy given (function 19) where a concentrated brine's enthalpy does not
// fall as the pressure rises, through the engine's entry points on the shipped halite model with
// the solid flagged out. Water 55.508 with 5.59 mol of NaCl at 368 C: function 1 holds
// -3618955.71 J at 55.474602 atm (42.5063 mol of vapour beside 24.1817 mol of brine), -3470150 J
// at 129.44 atm and -3576480 J at the bubble pressure of 184.915 atm. The call from a start
// beside 55.47 atm searched from the bubble pressure upwards, along the liquid, and failed at
// 3000 atm; it now gives the state of function 1 at 55.47 atm.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_concentrated_brine_enthalpy_pressure_test {

constexpr double kTc = 368.0, kEnthalpy = -3618955.71;

class RoadConcentratedBrineEnthalpyPressure
    : public scratch::ShippedTest<"h2o-nacl-halite", ::testing::TestWithParam<double>> {
 protected:
  answer::State solve(int func, double p, double spec1 = 0.0) const {
    return answer::state_of(calc({{"H2OIN", 55.508}, {"NACLIN", 5.59}}, {.func = func, .tc = kTc, .p = p, .spec1 = spec1}));
  }
};

TEST_P(RoadConcentratedBrineEnthalpyPressure, AnswerIsThePlainPointOfItsPressure) {
  const answer::State got = solve(19, GetParam(), kEnthalpy);
  ASSERT_EQ(got.ierr, 0) << answer::text(got);
  EXPECT_NEAR(got.T, 641.15, 1e-9);
  EXPECT_NEAR(got.P, 55.4746, 1e-3);
  EXPECT_NEAR(got.h, kEnthalpy, 1e-6 * std::fabs(kEnthalpy));
  EXPECT_NEAR(got.vap, 42.5063, 1e-3);
  EXPECT_NEAR(scratch::value("LIQMOL"), 24.1817, 1e-3);
  // Function 1 at the answer's own temperature and pressure gives that state again.
  const answer::State plain = solve(1, got.P);
  ASSERT_EQ(plain.ierr, 0) << answer::text(plain);
  EXPECT_TRUE((answer::Compare{61.098, 1e-6}.same(got, plain))) << answer::text(got) << " / " << answer::text(plain);
  EXPECT_NEAR(plain.h, got.h, 1e-6 * std::fabs(got.h));
}

// Starts at 50 atm and 10 % either side of the answer.
INSTANTIATE_TEST_SUITE_P(Starts, RoadConcentratedBrineEnthalpyPressure, ::testing::Values(50.0, 49.927142, 61.022062));

}  // namespace tools_road_concentrated_brine_enthalpy_pressure_test
