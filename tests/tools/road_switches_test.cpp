// Vapour-forming points through the engine's entry points, with no state set by hand: the
// Pitzer model of sodium chloride at a given temperature and a pressure below the bubble
// pressure of the feed (function 1). The solve adds the vapour in the phase check after a
// liquid-only convergence and then iterates with the vapour amount as an unknown, under the
// step limits of the vapour amount (which count the vapour checks the solve made). The answer
// must be the state whose liquid boils at the given pressure: the bubble point (function 2) of
// the liquid that remains, solved afresh, lies at that pressure.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_switches_test {

constexpr double kWaterPerKg = 55.508250191225926;

class RoadSwitches : public scratch::ShippedTest<"h2o-nacl-pitzer"> {
 protected:
  // One point of function FUNC at TC (C) and P (atm) with WATER mol of water and SALT mol of
  // NaCl, every solid flagged out; IERR of the call.
  int point(int func, double tc, double p, double water, double salt) {
    scratch::Solved r = calc({{"H2OIN", water}, {"NACLIN", salt}}, {.func = func, .tc = tc, .p = p});
    stream_ = std::move(r.stream);
    y_ = std::move(r.y);
    return r.ierr;
  }
  // The pressure (atm) the last point reports.
  double pressure() const { return y_[301]; }
  // The current value of the model variable NAME.
  static double var(const char* name) {
    double v = 0.0;
    int idx = 0;
    elec::KORVAL(name, v, idx);
    return v;
  }

  std::vector<double> stream_, y_;
};

// At 25, 100 and 150 C, with 1 and 4 mol of NaCl in 1 kg of water, and at 70 %, 90 % and
// 99.9 % of the feed's bubble pressure: every point converges with vapour; the vapour grows as
// the pressure falls; the liquid left behind boils at the given pressure. (Lower fractions ask
// for brines the model cannot hold: with the published temperature functions, Cphi negative
// above 40 C, the water activity of a supersaturated brine has a minimum, 0.36 near 23 mol/kg
// at 100 C and 0.53 near 17 mol/kg at 150 C, and below it no liquid boils.) (The bubble pressures
// of the two solves differ by up to 2e-6 relative while the K-value table is left centred off
// the reported state; the tolerance allows that and no more.)
TEST_F(RoadSwitches, VapourPointsLeaveALiquidThatBoilsAtTheGivenPressure) {
  for (double tc : {25.0, 100.0, 150.0}) {
    for (double salt : {1.0, 4.0}) {
      const std::string feed = std::to_string(tc) + " C, " + std::to_string(salt) + " mol NaCl";
      ASSERT_EQ(point(2, tc, 1.0, kWaterPerKg, salt), 0) << "bubble point at " << feed;
      const double bubble = pressure();
      ASSERT_GT(bubble, 0.0) << feed;
      double last_vapour = kWaterPerKg;
      for (double fraction : {0.7, 0.9, 0.999}) {
        const double p = fraction * bubble;
        const std::string at = feed + ", " + std::to_string(p) + " atm";
        ASSERT_EQ(point(1, tc, p, kWaterPerKg, salt), 0) << at;
        const double vapour = var("V");
        EXPECT_NEAR(pressure(), p, 1e-12 * p) << at;
        EXPECT_GT(vapour, 0.0) << at;
        EXPECT_LT(vapour, last_vapour) << at;
        last_vapour = vapour;
        // The vapour is water alone: the liquid keeps the salt and the rest of the water.
        ASSERT_EQ(point(2, tc, 1.0, kWaterPerKg - vapour, salt), 0) << "bubble point of the liquid at " << at;
        EXPECT_NEAR(pressure(), p, 4e-6 * p) << at;
      }
    }
  }
}

}  // namespace tools_road_switches_test
