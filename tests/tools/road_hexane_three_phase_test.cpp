// Hexane-rich feeds of the shipped water and n-hexane model at 1 atm, through the engine's entry
// points. Water 0.2 and n-hexane 0.8 mol: the two liquids stand up to 334.72733 K, where the
// vapour forms beside them; just above, the water liquid is gone and the vapour stands over the
// organic liquid up to the dew point at 335.06901 K; all vapour beyond. Every function that fixes
// a phase amount (or the enthalpy) and computes the temperature or the pressure comes back to
// the state of function 1 at the temperature and pressure it returns.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_three_phase_test {

using answer::State;
using answer::state_of;
using answer::text;

class RoadHexaneThreePhase : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  State solve(double water, double hexane, scratch::Call call) {
    call.solids = 1;
    last_ = calc({{"H2OIN", water}, {"C6H14IN", hexane}}, call);
    return state_of(last_);
  }
  scratch::Solved last_;
};

// One call and the state it must return (T in K, P in atm, phase amounts in mol); `plain`: the
// state is checked against function 1 at the temperature and pressure returned as well.
struct Row {
  const char* what;
  scratch::Call call;
  double T, P, vap, liq, liq2;
  bool plain;
};

TEST_F(RoadHexaneThreePhase, FunctionsAgreeOnWaterAndHexaneAtOneAtmosphere) {
  const double w = 0.2, h = 0.8;
  // The vapour amount and the enthalpy of the point at 61.75 C are inputs of the calls below.
  const State mid = solve(w, h, {.func = 1, .tc = 61.75, .p = 1.0});
  ASSERT_EQ(mid.ierr, 0);
  const double v = mid.vap, enthalpy = mid.h;
  const std::vector<Row> rows = {
      {"two liquids below the three-phase point", {.func = 1, .tc = 61.5, .p = 1.0}, 334.65, 1.0, 0.0, 0.19814361,
       0.80185639, false},
      {"bubble temperature", {.func = 3, .tc = 25.0, .p = 1.0}, 334.72733384, 1.0, 1e-10, 0.19813802, 0.80186198,
       false},
      {"vapour over the organic liquid", {.func = 1, .tc = 61.75, .p = 1.0}, 334.9, 1.0, 0.97823702, 0.0, 0.02176298,
       false},
      {"vapour amount, temperature from 25 C", {.func = 7, .tc = 25.0, .p = 1.0, .spec1 = v}, 334.9, 1.0, 0.97823702,
       0.0, 0.02176298, true},
      {"vapour amount, pressure from 0.5 atm", {.func = 6, .tc = 61.75, .p = 0.5, .spec1 = v}, 334.9, 1.0,
       0.97823702, 0.0, 0.02176298, true},
      {"vapour amount, pressure from 1 atm", {.func = 6, .tc = 61.75, .p = 1.0, .spec1 = v}, 334.9, 1.0, 0.97823702,
       0.0, 0.02176298, true},
      {"vapour amount, pressure from 3 atm", {.func = 6, .tc = 61.75, .p = 3.0, .spec1 = v}, 334.9, 1.0, 0.97823702,
       0.0, 0.02176298, true},
      {"enthalpy, from 30 K above", {.func = 12, .tc = 91.75, .p = 1.0, .spec1 = enthalpy}, 334.9, 1.0, 0.97823702,
       0.0, 0.02176298, true},
      {"enthalpy, from 30 K below", {.func = 12, .tc = 31.75, .p = 1.0, .spec1 = enthalpy}, 334.9, 1.0, 0.97823702,
       0.0, 0.02176298, true},
      {"dew temperature", {.func = 5, .tc = 25.0, .p = 1.0}, 335.06901229, 1.0, 0.99999901, 0.0, 1e-6, true},
      {"dew pressure at the dew temperature", {.func = 4, .tc = 61.919012289, .p = 1.0}, 335.069012289, 1.0,
       0.99999901, 0.0, 1e-6, true},
      {"all vapour above the dew point", {.func = 1, .tc = 62.0, .p = 1.0}, 335.15, 1.0, 1.0, 0.0, 0.0, false},
  };
  const answer::Compare same{w + h, 1e-4};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const State s = solve(w, h, r.call);
    ASSERT_EQ(s.ierr, 0) << text(s);
    EXPECT_NEAR(s.T, r.T, 1e-6 * r.T);
    EXPECT_NEAR(s.P, r.P, 1e-6 * r.P);
    EXPECT_NEAR(s.vap, r.vap, 1e-3 * r.vap + 1e-12);
    EXPECT_NEAR(s.liq, r.liq, 1e-5 * r.liq + 1e-12);
    // A dew point's trace of liquid is its target, 1e-6 mol, within the 2 % that its search ends in.
    EXPECT_NEAR(s.liq2, r.liq2, (r.liq2 < 1e-5 ? 2e-2 : 1e-3) * r.liq2 + 1e-12);
    if (r.liq2 > 0.0) EXPECT_NEAR(scratch::value("TOTO"), s.liq2, 1e-9 * s.liq2) << "species vector and model";
    if (!r.plain) continue;
    const State p = solve(w, h, {.func = 1, .tc = s.T - 273.15, .p = s.P});
    ASSERT_EQ(p.ierr, 0);
    EXPECT_TRUE(same.same(s, p)) << text(s) << "\n" << text(p);
  }
}

// A vapour amount given with the pressure computed from a start below the answer's pressure: the
// search for the pressure passed through points all vapour, and the mark of the organic liquid
// as absent that such a point leaves stood in the answer, whose species vector then held no
// organic liquid beside the vapour amount asked for (the model's own organic total was right).
TEST_F(RoadHexaneThreePhase, VapourAmountFromALowStartKeepsTheOrganicLiquidOfTheAnswer) {
  struct Case {
    double water, hexane, tc, v, start, p, liq2;
  };
  for (const Case c : {Case{0.2, 0.8, 61.75, 0.97823702, 0.5, 1.0, 0.02176298},
                       Case{0.2, 0.8, 61.75, 0.97823702, 3.0, 1.0, 0.02176298},
                       Case{0.1, 0.9, 65.5, 0.97433792, 0.5, 1.0, 0.02566208}}) {
    SCOPED_TRACE(std::to_string(c.water) + " water from " + std::to_string(c.start) + " atm");
    const State s = solve(c.water, c.hexane, {.func = 6, .tc = c.tc, .p = c.start, .spec1 = c.v});
    ASSERT_EQ(s.ierr, 0);
    EXPECT_NEAR(s.P, c.p, 1e-6);
    EXPECT_NEAR(s.vap, c.v, 1e-8);
    EXPECT_EQ(s.liq, 0.0);
    EXPECT_NEAR(s.liq2, c.liq2, 1e-6);
    EXPECT_NEAR(scratch::value("TOTO"), c.liq2, 1e-6);
  }
}

// The dew pressure of a feed whose first liquid is the organic one: the solve held its liquid
// amount on the water liquid and ended where that appears beside 0.046 mol of organic liquid
// (1.0124 atm at 61.919 C); the dew pressure is where the organic liquid is a trace, and the dew
// temperature (function 5) at that pressure is the temperature given.
TEST_F(RoadHexaneThreePhase, DewPressureIsWhereTheFirstLiquidOfAnyKindForms) {
  struct Case {
    double water, hexane, tc, p;
  };
  for (const Case c : {Case{0.2, 0.8, 61.9, 0.99936485}, Case{0.1, 0.9, 65.0, 0.98090848}}) {
    SCOPED_TRACE(std::to_string(c.water) + " water at " + std::to_string(c.tc) + " C");
    const State d = solve(c.water, c.hexane, {.func = 4, .tc = c.tc, .p = 1.0});
    ASSERT_EQ(d.ierr, 0);
    EXPECT_NEAR(d.P, c.p, 1e-7 * c.p);
    EXPECT_EQ(d.liq, 0.0) << "no water liquid";
    EXPECT_GT(d.liq2, 1e-7);
    EXPECT_LE(d.liq2, 1e-6);
    const State t = solve(c.water, c.hexane, {.func = 5, .tc = 25.0, .p = d.P});
    ASSERT_EQ(t.ierr, 0);
    EXPECT_NEAR(t.T - 273.15, c.tc, 1e-5);
  }
}

// A vapour amount given from a start on the other side of a phase boundary: the vapour of
// function 1's point at 30 C and 0.26 atm (over the water liquid; n-hexane all vapour), the
// temperature computed from 25 C, where the two liquids stand without vapour, ran out to 1035 K
// and the call failed; so did the pressure of water 55.508 and n-hexane 0.5 mol near its dew
// point, computed from 10 or 30 atm (two liquids there), and that of 0.01 mol of water in 1 mol
// of n-hexane a little below its bubble pressure at 120 C, computed from 0.1 atm (all vapour
// there). Each comes back to function 1's point.
TEST_F(RoadHexaneThreePhase, VapourAmountFromAcrossAPhaseBoundaryIsFunctionOnesPoint) {
  struct Case {
    double water, hexane, tc, p;  // function 1's point
    int func;
    double start;  // the temperature (C) or pressure (atm) the call starts from
  };
  for (const Case c : {Case{0.2, 0.8, 30.0, 0.26, 7, 25.0}, Case{0.2, 0.8, 30.0, 0.26, 7, 29.9},
                       Case{55.508, 0.5, 30.0, 0.045, 6, 10.0}, Case{55.508, 0.5, 30.0, 0.045, 6, 30.0},
                       Case{0.01, 1.0, 120.0, 5.2, 6, 0.1}}) {
    SCOPED_TRACE("function " + std::to_string(c.func) + " from " + std::to_string(c.start));
    const State plain = solve(c.water, c.hexane, {.func = 1, .tc = c.tc, .p = c.p});
    ASSERT_EQ(plain.ierr, 0);
    ASSERT_GT(plain.vap, 0.0);
    ASSERT_GT(plain.liq + plain.liq2, 0.0);
    const scratch::Call call = c.func == 7 ? scratch::Call{.func = 7, .tc = c.start, .p = c.p, .spec1 = plain.vap}
                                           : scratch::Call{.func = 6, .tc = c.tc, .p = c.start, .spec1 = plain.vap};
    const State s = solve(c.water, c.hexane, call);
    ASSERT_EQ(s.ierr, 0) << text(s);
    EXPECT_NEAR(s.T - 273.15, c.tc, 1e-6);
    EXPECT_NEAR(s.P, c.p, 1e-6 * c.p);
    const answer::Compare same{c.water + c.hexane, 1e-4};
    EXPECT_TRUE(same.same(s, plain)) << text(s) << "\n" << text(plain);
  }
}

}  // namespace tools_road_hexane_three_phase_test
