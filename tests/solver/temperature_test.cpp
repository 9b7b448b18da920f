// Signed temperature steps (TEMPERT) at the breakpoints of the property correlations.
#include <gtest/gtest.h>

#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "solver/solver.hpp"

namespace solver_temperature_test {

// Checks the sign TEMPERT gives a 0.1 temperature step, near fixed breakpoints and near a species'
// own upper limit. Each case sets up a single species with its limit, makes one call and compares
// the signed step that comes back.
struct TemperatureCase {
  double T;
  double species_limit;  // upper temperature limit of the one species; 0: none
  double want;
};

class TemperatureStep : public ::testing::TestWithParam<TemperatureCase> {
 protected:
  void SetUp() override { fixture::allocate_engine_storage(); }
  void TearDown() override { data::fresh_state(); }
};

TEST_P(TemperatureStep, PointsAwayFromTheNearestBreakpoint) {
  const TemperatureCase c = GetParam();
  data::CSOL2A.NU = 1;
  data::CSOL18.TMAXSP(1) = c.species_limit;
  // Starts nonzero so that the check for 0 passes only if TEMPERT itself clears the flag.
  int iflag = 7;
  double dt = 0.0;
  elec::TEMPERT(c.T, 0.1, iflag, dt);
  EXPECT_EQ(dt, c.want) << "T = " << c.T;
  EXPECT_EQ(iflag, 0);
}

// Exactly on a breakpoint the expected sign differs: 273.15 and the species limit 350.0 step up,
// 573.15 steps down. The last two cases bracket where the downward step begins: 573.0, 0.15 below
// 573.15, gives -0.1, while 572.9, 0.25 below, gives +0.1.
INSTANTIATE_TEST_SUITE_P(Cases, TemperatureStep,
                         ::testing::Values(TemperatureCase{300.0, 0.0, 0.1}, TemperatureCase{273.20, 0.0, 0.1},
                                           TemperatureCase{273.10, 0.0, -0.1}, TemperatureCase{573.10, 0.0, -0.1},
                                           TemperatureCase{573.20, 0.0, 0.1}, TemperatureCase{573.15, 0.0, -0.1},
                                           TemperatureCase{273.15, 0.0, 0.1}, TemperatureCase{399.9, 400.0, -0.1},
                                           TemperatureCase{400.1, 400.0, 0.1}, TemperatureCase{350.0, 350.0, 0.1},
                                           TemperatureCase{573.0, 0.0, -0.1}, TemperatureCase{572.9, 0.0, 0.1}));

}  // namespace solver_temperature_test
