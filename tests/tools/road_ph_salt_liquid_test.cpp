// The pH functions on the shipped h2o-nacl model near the water's critical point. Beside all the
// water as vapour, a "liquid" of the salt alone (water's mole fraction 4e-9, an ionic strength
// of some 1e4 mol/kg where the activity models hold their coefficients at 100) matched the pH
// given, and functions 13 and 14 returned it with IERR 0 where function 1 at the same
// temperature and pressure holds the whole feed as a liquid of another pH. Such a liquid is no
// aqueous liquid: the call now fails (IERR 3), while the same calls from other starts still
// find the liquid whose pH was given.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_ph_salt_liquid_test {

TEST(RoadPhSaltLiquid, ALiquidOfTheSaltAloneIsNoAnswerToThePhFunctions) {
  scratch::Dir dir;
  const scratch::Model model = dir.load_shipped("h2o-nacl");
  ASSERT_GT(model.nu, 0);
  const auto fin = model.feed({{"H2OIN", 55.508}, {"NACLIN", 0.01}});
  struct Case {
    double t1, p1;        // function 1 first (K, atm): the liquid whose pH is given
    double ph;            // its pH (as function 1 reports it, to 1e-9)
    int func;             // 13 (pressure computed) or 14 (temperature computed)
    double ts, ps;        // the start (K, atm)
    int ierr;             // 0: the liquid of function 1 found again; 3: a clear failure
    double T, P, liquid;  // the answer (K, atm, mol of liquid) where IERR is 0
  };
  const Case cases[] = {
      // Had been IERR 0 at 647.46891 K: 55.508 mol of vapour beside 0.01 mol of "liquid".
      {630.0, 220.0, 5.848990415, 14, 650.0, 220.0, 3, 0.0, 0.0, 0.0},
      {630.0, 220.0, 5.848990415, 14, 605.0, 220.0, 0, 630.0, 220.0, 55.52497},
      // Had been IERR 0 at 201.34364 atm, the same salt-only "liquid".
      {640.0, 250.0, 5.866496135, 13, 640.0, 175.0, 3, 0.0, 0.0, 0.0},
      {640.0, 250.0, 5.866496135, 13, 640.0, 325.0, 0, 640.0, 250.0, 55.5246},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("function " + std::to_string(c.func) + " from " + std::to_string(c.ts) + " K, " +
                 std::to_string(c.ps) + " atm");
    const answer::State first =
        answer::state_of(scratch::eqcalc(fin, {.func = 1, .tc = c.t1 - 273.15, .p = c.p1, .solids = 0}));
    ASSERT_EQ(first.ierr, 0) << answer::text(first);
    // The pH as function 1 reports it is the target (its last digits place the solve's path).
    const double ph = scratch::value("PH");
    EXPECT_NEAR(ph, c.ph, 1e-9);
    const answer::State s = answer::state_of(
        scratch::eqcalc(fin, {.func = c.func, .tc = c.ts - 273.15, .p = c.ps, .spec1 = ph, .solids = 0}));
    ASSERT_EQ(s.ierr, c.ierr) << answer::text(s);
    if (c.ierr != 0) continue;
    EXPECT_NEAR(s.T, c.T, 1e-5);
    EXPECT_NEAR(s.P, c.P, 1e-4);
    EXPECT_EQ(s.vap, 0.0);
    EXPECT_NEAR(scratch::value("LIQMOL"), c.liquid, 1e-5 * c.liquid);
    EXPECT_NEAR(scratch::value("PH"), c.ph, 1e-6);
  }
}

}  // namespace tools_road_ph_salt_liquid_test
