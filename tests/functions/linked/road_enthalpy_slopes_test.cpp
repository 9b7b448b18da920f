// Points whose temperature is solved for from a given enthalpy (function 12) on the shipped
// sodium chloride model, made through EQINIT and EQCALC as a caller makes them. Their Newton
// steps in temperature come from the enthalpy row of the Jacobian, which takes the temperature
// and pressure derivatives of the liquid and vapour enthalpies at the last evaluation before
// it (the property function forms them only when that row reads them). Each point must find the
// temperature of the plain point whose enthalpy it was given, and, made after the other point,
// give what it gives as the first call of a fresh process (tests/tools/call_sequence.hpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/call_sequence.hpp"
#include "tools/scratch_load.hpp"

namespace functions_road_enthalpy_slopes_test {

using call_sequence::Call;
using call_sequence::Step;

constexpr double kWater = 55.508;
constexpr const char* kModel = "h2o-nacl";

struct State {
  double tc, p, salt;
};

// The enthalpy (cal) of the plain point (function 1) at S, as the caller reads it.
double enthalpy_of(const State& s) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped(kModel);
  EXPECT_GT(m.nu, 0);
  const scratch::Solved r =
      scratch::eqcalc(m.feed({{"H2OIN", kWater}, {"NACLIN", s.salt}}), {.func = 1, .tc = s.tc, .p = s.p});
  EXPECT_EQ(r.ierr, 0);
  return scratch::value("ENTHALPY");
}

TEST(RoadEnthalpySlopes, EnthalpyPointsInTurnFindTheirTemperaturesAsInAFreshProcess) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  // Two liquid states far apart in temperature and salt; each function-12 call starts 25 K
  // away from its answer, on the other side for the second.
  const State a{40.0, 1.0, 1.0}, b{85.0, 2.0, 3.0};
  const Call ca{.func = 12, .tc = a.tc - 25.0, .p = a.p, .spec1 = enthalpy_of(a), .fin = {kWater, a.salt}};
  const Call cb{.func = 12, .tc = b.tc + 25.0, .p = b.p, .spec1 = enthalpy_of(b), .fin = {kWater, b.salt}};
  const struct {
    Call first, last;
    State want;
  } orders[] = {{ca, cb, b}, {cb, ca, a}};
  for (const auto& o : orders) {
    SCOPED_TRACE("the point at " + std::to_string(o.want.tc) + " C after the other");
    Step load;
    load.model = kModel;
    Step first, last;
    first.call = o.first;
    last.call = o.last;
    const auto answers = call_sequence::run({load, first, last});
    ASSERT_EQ(answers.size(), 2u);
    for (const scratch::Solved& r : answers) ASSERT_EQ(r.ierr, 0);
    // Entry 301 of the species vector is the temperature (K) the point ended at.
    EXPECT_NEAR(answers[1].y[300], o.want.tc + 273.15, 1e-6);
    const scratch::Solved fresh = call_sequence::in_fresh_process(call_sequence::first_call(kModel, o.last));
    const std::string d = call_sequence::difference(answers[1], fresh);
    EXPECT_TRUE(d.empty()) << "against a fresh process: " << d;
  }
}

}  // namespace functions_road_enthalpy_slopes_test
