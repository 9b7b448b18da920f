// The Newton loop with the analytic Jacobian on the water + sodium chloride Pitzer model at a
// bubble point: at 1 mol/kg the pressure equals the model's pure-water pressure times the water
// activity that PITZGAM gives at the converged molalities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "solver/linked/solved_point.hpp"
#include "thermo/pitzer.hpp"

namespace solver_pitzer_point_test {

using namespace data;

TEST(PitzerPoint, PressureIsThePureWaterPressureTimesTheWaterActivity) {
  fixture::TempDir dir;
  auto c = evaltest::hand_conditions_25c();
  c.ion_pair = false;
  int iterations = 0;
  ASSERT_TRUE(linkedtest::set_up(dir, linkedtest::shipped(1, false), evaltest::hand_state(c, 0.0)));
  ASSERT_EQ(linkedtest::solve(iterations), 0) << "status " << CENGIN.NERR;
  const double p0 = linkedtest::value("PT");
  std::printf("[ pure water ] %d iterations, PT %.8g atm\n", iterations, p0);
  data::fresh_state();
  ASSERT_TRUE(linkedtest::set_up(dir, linkedtest::shipped(1, false), evaltest::hand_state(c, 1.0)));
  ASSERT_EQ(linkedtest::solve(iterations), 0) << "status " << CENGIN.NERR;
  const double p1 = linkedtest::value("PT");
  std::vector<double> lng(static_cast<std::size_t>(CSOL2A.NU), 0.0);
  double lnaw = 0.0;
  elec::PITZGAM(base::ArrayRef<double, 1>(lng.data(), CSOL2A.NU), lnaw);
  std::printf("[ 1 mol/kg ] %d iterations, PT %.8g atm, a_w %.6f\n", iterations, p1, std::exp(lnaw));
  // Within the pressure dependence of the liquid's properties between the two pressures.
  EXPECT_NEAR(p1, p0 * std::exp(lnaw), 1e-5 * p1);
  // Osmotic coefficient 0.9359 of 1 mol/kg NaCl (Pitzer and Mayorga 1973).
  EXPECT_NEAR(std::exp(lnaw), std::exp(-0.9359 * 2.0 * 0.01801528), 2e-4);
  data::fresh_state();
}

}  // namespace solver_pitzer_point_test
