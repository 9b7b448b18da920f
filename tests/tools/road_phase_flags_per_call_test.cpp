// The phase analysis's limit flag and pre-scaling marks belong to the call that set them,
// through the engine's entry points (EQINIT of a shipped model, EQCALC point after point): a
// point whose liquid water is superheated (the vapour test finds water above its saturation
// pressure) sets the limit flag; the next call starts without it, as the same call made first
// in a fresh process does.
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_phase_flags_per_call_test {

constexpr double kWaterPerKg = 55.508250191225926;

class RoadPhaseFlagsPerCall : public scratch::ShippedTest<"h2o-nacl-pitzer"> {
 protected:
  scratch::Solved calc(int func, double tc, double p, double salt) const {
    return scratch::eqcalc(model_.feed({{"H2OIN", kWaterPerKg}, {"NACLIN", salt}}), {.func = func, .tc = tc, .p = p});
  }
};

// Pure water at 150 C and 1 atm: the solve's liquid water is above its saturation pressure, and
// the vapour test sets the limit flag. A salt point at 25 C after it ends with the flag as that
// point leaves it in a fresh process (clear), and with the same answer.
TEST_F(RoadPhaseFlagsPerCall, LimitFlagOfASuperheatedPointDoesNotReachTheNextCall) {
  const scratch::Solved fresh = calc(1, 25.0, 1.0, 1.0);
  ASSERT_EQ(fresh.ierr, 0);
  const int flag_fresh = data::CENGIN.ILIMFL;
  EXPECT_EQ(flag_fresh, 0);
  ASSERT_EQ(calc(1, 150.0, 1.0, 0.0).ierr, 0);
  ASSERT_EQ(data::CENGIN.ILIMFL, 1) << "the superheated point did not set the limit flag";
  const scratch::Solved after = calc(1, 25.0, 1.0, 1.0);
  EXPECT_EQ(data::CENGIN.ILIMFL, flag_fresh);
  scratch::expect_same(fresh, after, 1e-10, "25 C after the superheated point");
}

}  // namespace tools_road_phase_flags_per_call_test
