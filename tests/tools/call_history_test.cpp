// A call's answer does not depend on the calls made before it in the same process: the last call
// of each sequence below gives what the same call gives when it is the first call of a fresh
// process (this program started again with only the test, see tools/call_sequence.hpp).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "tools/call_sequence.hpp"

namespace tools_call_history_test {

using call_sequence::Call;
using call_sequence::Step;

constexpr double kWater = 55.508;

Step load(const std::string& model) {
  Step s;
  s.model = model;
  return s;
}
Step step_of(const Call& c) {
  Step s;
  s.call = c;
  return s;
}

// The sequence's last answer equals the answer of its last call made first in a fresh process.
scratch::Solved expect_last_as_first(const std::vector<Step>& steps, const std::string& model) {
  const auto answers = call_sequence::run(steps);
  EXPECT_FALSE(answers.empty());
  if (answers.empty()) return {};
  const auto fresh = call_sequence::in_fresh_process(call_sequence::first_call(model, steps.back().call));
  EXPECT_EQ(call_sequence::difference(answers.back(), fresh), "") << call_sequence::write(steps);
  return answers.back();
}

// A refused call (a function number above 30) solves nothing, but still returns the species'
// Gibbs energies at the temperature and pressure it was given: the same right after the model
// load as after a solve, and the same as a refused call made first in a fresh process.
TEST(CallHistory, ARefusedCallReturnsTheGibbsEnergiesOfItsOwnStateWhateverCameBefore) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  for (const char* model : {"h2o-nacl", "h2o-nacl-pitzer"}) {
    SCOPED_TRACE(model);
    const Call refused{.func = 31, .tc = 60.0, .p = 2.0, .fin = {kWater, 1.0}};
    const Call solved{.func = 1, .tc = 25.0, .p = 1.0, .fin = {kWater, 1.0}};
    const auto first = call_sequence::run({load(model), step_of(refused)});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].ierr, 104);
    const auto r = expect_last_as_first({load(model), step_of(refused), step_of(solved), step_of(refused)}, model);
    EXPECT_EQ(r.ierr, 104);
    EXPECT_EQ(call_sequence::difference(first[0], r), "");
    // Filled: water and the ions have Gibbs energies of formation of some ten thousand cal/mol.
    for (int i = 1; i <= 3; ++i) EXPECT_GT(std::fabs(r.g[static_cast<std::size_t>(i - 1)]), 1e3) << "species " << i;
  }
}

// A failed all-vapour point (function 1 at 217.21 C and 1 atm on the potassium and sodium
// chloride model) leaves nothing that makes a later pH-target call (function 13: the pH of the
// solution at 80 C given, the pressure computed) fail, even with a solved point in between:
// the pH call converges to the pressure of its own solution, 1 atm, as in a fresh process.
TEST(CallHistory, AFailedAllVapourPointDoesNotMakeALaterPhTargetCallFail) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  const std::string model = "h2o-kcl-nacl-pitzer";
  const std::vector<double> fin = {kWater, 1.0, 1.0};
  const Call vapour{.func = 1, .tc = 217.21, .p = 1.0, .fin = fin};
  const Call liquid{.func = 1, .tc = 25.0, .p = 1.0, .fin = fin};
  // pH 6.2130049373483098 is the solution's own at 80 C and 1 atm.
  const Call ph{.func = 13, .tc = 80.0, .p = 1.0, .spec1 = 6.2130049373483098, .fin = fin};
  const auto failed = call_sequence::run({load(model), step_of(vapour)});
  ASSERT_EQ(failed.size(), 1u);
  ASSERT_EQ(failed[0].ierr, 3);
  for (const auto& steps : {std::vector<Step>{load(model), step_of(vapour), step_of(ph)},
                            std::vector<Step>{load(model), step_of(vapour), step_of(liquid), step_of(ph)}}) {
    const auto r = expect_last_as_first(steps, model);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_NEAR(r.y[301], 1.0, 1e-5);  // the pressure found, atm
  }
}

// A phase that the solved point lacks reports no composition, whatever the calls before it
// left in its variables: the second liquid excluded by function 23 (no vapour, no organic
// liquid) on the water and hexane models after points with vapour and with two liquids, and
// the vapour of a liquid point after points with vapour.
TEST(CallHistory, AnAbsentPhaseReportsNoCompositionWhateverCameBefore) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  constexpr int kS = 300;  // species maximum: the layout of the species vector
  struct Case {
    const char* model;
    std::vector<Call> before;
    Call last;
  };
  const std::vector<double> hexane_rich = {0.1, 0.9};
  const std::vector<Case> cases = {
      {"h2o-hexane-mse",
       {{.func = 1, .tc = 60.0, .p = 1.0, .fin = hexane_rich}},
       {.func = 23, .tc = 42.05, .p = 32.07, .fin = {3.934, 0.0017}}},
      {"h2o-hexane",
       {{.func = 1, .tc = 60.0, .p = 1.0, .fin = hexane_rich}},
       {.func = 23, .tc = 60.0, .p = 1.0, .fin = hexane_rich}},
      {"h2o-nacl-pitzer",
       {{.func = 2, .tc = 100.0, .p = 1.0, .fin = {kWater, 1.0}},
        {.func = 1, .tc = 217.21, .p = 1.0, .fin = {kWater, 1.0}}},
       {.func = 1, .tc = 25.0, .p = 1.0, .fin = {kWater, 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    std::vector<Step> steps = {load(c.model)};
    for (const Call& b : c.before) steps.push_back(step_of(b));
    steps.push_back(step_of(c.last));
    const auto r = expect_last_as_first(steps, c.model);
    ASSERT_EQ(r.ierr, 0);
    // Neither a vapour nor a second liquid: no value of either phase is reported.
    EXPECT_EQ(r.y[kS + 2], 0.0);
    for (int i = kS + 6; i <= 2 * kS + 7; ++i) EXPECT_EQ(r.y[static_cast<std::size_t>(i - 1)], 0.0) << "Y(" << i << ")";
    if (std::string(c.model) == "h2o-nacl-pitzer") EXPECT_EQ(r.y[1], 0.0) << "the water vapour species";
  }
}

// What one call leaves in the engine's records does not change a later call. Each case: the
// calls before on the model, then the call whose answer must be that of a fresh process.
//  - A butane point with every phase but the liquid switched off (SPEC3 = -3) pushes the
//    Newton loop past its iteration limit: the limit raised for it stays with that call, and
//    the enthalpy-target point after it stops where a fresh process stops.
//  - A pH-target point (function 13) on the kinetic model: its pH is not the starting hydrogen
//    ion of the liquid-amount point (function 11) after it.
//  - A water and hexane point at 25 C: the hexane share its initial estimate puts in the
//    second liquid is not the start of the enthalpy-target point after it (which would end
//    with two liquids and no vapour at 328 K; it has vapour at 311 K).
//  - A sodium chloride point with halite allowed at 267 C: its trial precipitate is not added
//    to the start of the all-vapour point after it, whose solids are flagged out.
//  - A water and hexane point of the mixed-solvent model that adjusts an inflow (function 18):
//    its vapour estimate's composition is not the start of the volume and enthalpy point after
//    it (function 21).
//  - A dew point (function 4) of the mixed-solvent sodium chloride model: what its solve saved
//    as a start is not the start of the next dew point, which is given none (INIT 0).
TEST(CallHistory, WhatACallLeavesDoesNotChangeALaterCall) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  struct Case {
    const char* model;
    std::vector<Call> before;
    Call last;
  };
  const std::vector<Case> cases = {
      {"h2o-butane",
       {{.func = 27, .tc = 281.0523047740312, .p = 43.611009502452994, .spec3 = -3, .solids = 0,
         .fin = {kWater, 7.2202656369393123}}},
       {.func = 12, .tc = 117.09666052049727, .p = 1.0, .spec1 = -78562.265433534471, .solids = 0,
        .fin = {kWater, 0.00077997023592698883}}},
      {"h2o-a-b-kinetic",
       {{.func = 13, .tc = 154.1001527551789, .p = 1.0, .spec1 = 5.7008292253481514,
         .fin = {kWater, 5.2468679303357786e-05, 8.7547869394810332e-06}}},
       {.func = 11, .tc = 219.57432678220772, .p = 114.0711905634742, .spec1 = 13.076829280245409, .solids = 0,
        .fin = {kWater, 0.0221902217196665, 0.45656111999826765}}},
      {"h2o-hexane",
       {{.func = 1, .tc = 25.0, .p = 1.0, .fin = {kWater, 0.1}}},
       {.func = 12, .tc = 287.37411851310037, .p = 0.38012530956974344, .spec1 = -3757086.2979230122, .solids = 0,
        .fin = {kWater, 1.551046217038504}}},
      {"h2o-nacl-halite",
       {{.func = 4, .tc = 267.20228961315274, .p = 64.865390312417532, .solids = 0,
         .fin = {kWater, 0.015295462313818755}}},
       {.func = 1, .tc = 850.39031702078546, .p = 1.0, .fin = {10.520264606475818, 5.8513215248187425e-05}}},
      {"h2o-hexane-mse",
       {{.func = 18, .tc = 51.404023040573207, .p = 1.0, .spec1 = 0.59133044694870029, .solids = 0,
         .fin = {kWater, 0.04066932985265817}}},
       {.func = 21, .tc = 102.39500452994996, .p = 1.0, .spec1 = 0.0010375817370207603, .spec2 = -3753122.1747253649,
        .solids = 0, .fin = {kWater, 0.00015076976971679446}}},
      {"h2o-nacl-mse",
       {{.func = 4, .tc = 200.39419534759861, .p = 10.41894878086444, .fin = {kWater, 2.0526214240906933e-06}}},
       {.func = 4, .tc = 180.75736278243133, .p = 0.25366021931882116, .fin = {kWater, 0.0053939138510908664}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    std::vector<Step> steps = {load(c.model)};
    for (const Call& b : c.before) steps.push_back(step_of(b));
    steps.push_back(step_of(c.last));
    expect_last_as_first(steps, c.model);
  }
}

// A vapour-amount point (function 6) on the halite model, warm-started from a solved point,
// whose first try fails: its next try starts from the retry activities the first try saved. A
// pH-target point (function 15) made before it builds the table those activities are formed
// from; the table stays with that call, and the second try starts where a fresh process's does.
TEST(CallHistory, ALaterCallRetriesFromItsOwnRetryActivities) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  const std::string model = "h2o-nacl-halite";
  const Call solved{.func = 1, .tc = 39.98574750507413, .p = 1.0, .fin = {6.3355979460710943, 0.33002779950115679}};
  const auto start = call_sequence::run({load(model), step_of(solved)});
  ASSERT_EQ(start.size(), 1u);
  ASSERT_EQ(start[0].ierr, 0);
  const Call ph{.func = 15, .tc = 258.78026144858541, .p = 0.3184459107790108, .spec1 = 9.6574482958046826,
                .spec2 = 1, .solids = 0, .fin = {kWater, 5.1923547622723097e-06}};
  const Call later{.func = 6, .init = 1, .tc = 162.47472648926134, .p = 1.0, .spec1 = 2.0336210971585231,
                   .solids = 0, .fin = {1.9432602572127753, 0.13934516236118397}, .guess = start[0].y};
  expect_last_as_first({load(model), step_of(solved), step_of(ph), step_of(later)}, model);
}

// Water with 0.5475314685 mol of n-hexane near the point where its bubble pressure meets the
// three-phase line (482.669 K, 42.156 atm): the bubble pressure (function 2) at 209.53 C and at
// 209.52 C is the two liquids with a trace of vapour, at 42.156704 and 42.156734 atm (at 209.53 C
// the first solve ends with 0.825 mol of the n-hexane-rich fluid as vapour and no second liquid,
// the plain point there, which is no bubble point). Both answers are those of a fresh process
// after the bubble temperature of the point (function 3), the flashes 2 % either side of its
// pressure (function 1, the one above failing) and the bubble pressure of another feed.
TEST(CallHistory, HexaneBubblePressureBesideTheThreePhasePointWhateverCameBefore) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  const std::string model = "h2o-hexane";
  const std::vector<double> fin = {kWater, 0.5475314685};
  const double t3 = 482.66936 - 273.15, p3 = 42.15572412;
  const Call first{.func = 2, .tc = 209.53, .p = 1.0, .fin = fin};
  const Call stands{.func = 2, .tc = 209.52, .p = 1.0, .fin = fin};
  const auto answers = call_sequence::run({load(model), step_of({.func = 3, .tc = 229.5275953, .p = p3, .fin = fin}),
                                           step_of({.func = 1, .tc = t3, .p = 0.98 * p3, .fin = fin}),
                                           step_of({.func = 1, .tc = t3, .p = 1.02 * p3, .fin = fin}),
                                           step_of({.func = 2, .tc = 200.0, .p = 1.0, .fin = {kWater, 0.3}}),
                                           step_of(first), step_of(stands)});
  ASSERT_EQ(answers.size(), 6u);
  const auto& f = answers[4];
  const auto& r = answers[5];
  EXPECT_EQ(call_sequence::difference(f, call_sequence::in_fresh_process(call_sequence::first_call(model, first))), "");
  EXPECT_EQ(call_sequence::difference(r, call_sequence::in_fresh_process(call_sequence::first_call(model, stands))), "");
  constexpr int kS = 300;  // species maximum: the layout of the species vector
  ASSERT_EQ(f.ierr, 0);
  EXPECT_NEAR(f.y[kS + 1], 42.156704, 1e-6);    // pressure, atm
  EXPECT_LT(f.y[kS + 2], 1e-8);                  // vapour, mol: the trace fixed
  EXPECT_NEAR(f.y[2 * kS + 5], 0.653587, 1e-6);  // second liquid, mol
  ASSERT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.y[kS + 1], 42.156734, 1e-6);    // pressure, atm
  EXPECT_LT(r.y[kS + 2], 1e-8);                  // vapour, mol: the trace fixed
  EXPECT_NEAR(r.y[2 * kS + 5], 0.653504, 1e-6);  // second liquid, mol
}

// The warm-started points of the Pitzer models below their bubble pressure (each started from
// the all-vapour answer of the same feed 20 or 40 K hotter), made in a row on one model as a
// caller stepping through temperatures makes them: the last warm point and the last point
// without a start of each model are those of a fresh process, the vapour over the dilute
// liquid.
TEST(CallHistory, PitzerWarmStartsBelowTheBubblePressureInARowAsInAFreshProcess) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  struct Row {
    double nacl, tc, p, dt;
  };
  struct Model {
    const char* name;
    std::vector<Row> rows;
    double vap;  // mol, of the last row
  };
  const std::vector<Model> models = {
      {"h2o-nacl-pitzer",
       {{1e-6, 100.0, 1.000078984, 20.0}, {1e-5, 160.0, 6.085032136, 20.0}, {1e-4, 280.0, 63.00241164, 40.0},
        {1e-3, 140.0, 3.561608168, 20.0}},
       53.6999693},
      {"h2o-nacl-halite",
       {{1e-6, 200.0, 15.27100871, 40.0}, {1e-5, 260.0, 46.02641712, 20.0}, {1e-4, 120.0, 1.958489909, 20.0},
        {1e-3, 220.0, 22.75930326, 20.0}},
       53.7420078},
      {"h2o-kcl-nacl-pitzer",
       {{1e-6, 220.0, 22.76010623, 20.0}, {1e-5, 120.0, 1.958496227, 40.0}, {1e-3, 240.0, 32.82350853, 40.0}},
       53.7570117},
  };
  for (const Model& m : models) {
    SCOPED_TRACE(m.name);
    std::vector<Step> steps = {load(m.name)};
    Call warm, cold;
    for (const Row& r : m.rows) {
      const std::vector<double> fin = {kWater, r.nacl};
      const Call hot{.func = 1, .tc = r.tc + r.dt, .p = r.p, .fin = fin};
      auto with_hot = steps;
      with_hot.push_back(step_of(hot));
      const auto hy = call_sequence::run(with_hot).back().y;
      warm = {.func = 1, .init = 1, .tc = r.tc, .p = r.p, .fin = fin, .guess = hy};
      cold = {.func = 1, .tc = r.tc, .p = r.p, .fin = fin};
      for (const Call& c : {hot, warm, cold}) steps.push_back(step_of(c));
    }
    steps.pop_back();
    const auto w = expect_last_as_first(steps, m.name);
    steps.push_back(step_of(cold));
    const auto c = expect_last_as_first(steps, m.name);
    for (const auto* r : {&w, &c}) {
      EXPECT_EQ(r->ierr, 0);
      EXPECT_NEAR(r->y[302], m.vap, 1e-6 * m.vap);  // vapour, mol
    }
  }
}

// The solver's control array that a call hands on: a brine flash at 288.36 C and 64.77 atm
// whose last step was bounded (entry 96 holds that step's unknown, 9) leaves the next call, here
// a refused one that solves nothing, the array as the model load leaves it, every entry 0: a
// later call's first bounding is counted as in a fresh process, not as a repeat of an earlier
// call's.
TEST(CallHistory, ALaterCallStartsWithTheSolverControlArrayOfAFreshProcess) {
  const std::string model = "h2o-nacl-pitzer";
  scratch::Dir dir{model};
  const scratch::Model m = scratch::Dir::load(model);
  ASSERT_GT(m.nu, 0);
  const auto& ctrl = data::CSOL3N.ICTRL;
  auto nonzero = [&ctrl] {
    std::string s;
    for (int k = 1; k <= ctrl.size(); ++k)
      if (ctrl(k) != 0) s += " " + std::to_string(k) + ":" + std::to_string(ctrl(k));
    return s;
  };
  EXPECT_EQ(nonzero(), "");
  const auto fin = m.feed({{"H2OIN", 0.00688671}, {"NACLIN", 0.796266}});
  scratch::eqcalc(fin, {.func = 1, .tc = 288.363, .p = 64.768});
  ASSERT_EQ(ctrl(96), 9) << "the flash ends on a bounded step";
  EXPECT_EQ(scratch::eqcalc(fin, {.func = 31, .tc = 25.0, .p = 1.0}).ierr, 104);
  EXPECT_EQ(nonzero(), "");
}

}  // namespace tools_call_history_test
