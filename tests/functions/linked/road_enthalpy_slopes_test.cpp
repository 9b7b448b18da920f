// The temperature and pressure derivatives of the liquid and vapour enthalpies that the
// Jacobian's enthalpy row takes: those of the last evaluation of the enthalpies (code 6 and 7
// of the property function) before the row is formed, which the property function forms only
// when the row reads them. Points of the shipped sodium chloride model made through EQINIT and
// EQCALC as a caller makes them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "functions/enthalpy_slopes.hpp"
#include "functions/functions.hpp"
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

// Points whose temperature is solved for from a given enthalpy (function 12): their Newton steps
// in temperature come from the enthalpy row. Each must find the temperature of the plain point
// whose enthalpy it was given, and, made after the other point, give what it gives as the first
// call of a fresh process (tests/tools/call_sequence.hpp).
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

// After points with 5 mol of vapour (function 7, the temperature solved for) the derivatives
// read are those of the point's own state: by temperature, the differences of the property
// function's liquid enthalpy (code 6 less its excess term, code 31) and vapour enthalpy (code 7)
// over the temperature step; the vapour's enthalpy per amount times the vapour amount is code 7.
TEST(RoadEnthalpySlopes, DerivativesReadAfterAPointAreThoseOfItsState) {
  for (const double p : {1.0, 3.0}) {
    SCOPED_TRACE("at " + std::to_string(p) + " atm");
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(kModel);
    ASSERT_GT(m.nu, 0);
    const scratch::Solved r =
        scratch::eqcalc(m.feed({{"H2OIN", kWater}, {"NACLIN", 1.0}}), {.func = 7, .tc = 90.0, .p = p, .spec1 = 5.0});
    ASSERT_EQ(r.ierr, 0);
    const double T = scratch::value("T"), V = scratch::value("V");
    ASSERT_NEAR(V, 5.0, 1e-6);
    const elec::enthalpy_slopes::Slopes s = elec::enthalpy_slopes::read(true);
    const double dt = elec::enthalpy_slopes::steps(T).dt;
    auto liquid = [](double t) { return elec::USER5(t, 6, 1) - elec::USER5(t, 31, 1); };
    const double vapour = elec::USER5(T, 7, 1);
    const double dl = (liquid(T + dt) - liquid(T)) / dt;
    const double dv = (elec::USER5(T + dt, 7, 1) - vapour) / dt;
    EXPECT_NEAR(s.DHLDT1 + s.DHLDT2, dl, 1e-9 * std::fabs(dl));
    EXPECT_NEAR(s.DHVDT, dv, 1e-9 * std::fabs(dv));
    EXPECT_NEAR(s.HVTOT * V, vapour, 1e-12 * std::fabs(vapour));
  }
}

}  // namespace functions_road_enthalpy_slopes_test
