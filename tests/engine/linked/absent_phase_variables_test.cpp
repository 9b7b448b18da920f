// The model variables of a phase that a call leaves out, through the engine's entry points as a
// caller reaches them: after a call whose phase set has the second liquid or the vapour, a call
// without that phase hands back through KORVAL, for every named variable, what the same call
// made first in a fresh process hands back (this program started again with only the asking
// test, tests/tools/call_sequence.hpp); its results agree as well.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/call_sequence.hpp"
#include "tools/scratch_load.hpp"

namespace engine_absent_phase_variables_test {

using call_sequence::Call;
using call_sequence::Step;

// One call of a sequence: function, temperature (C), pressure (atm), inflows by name.
struct Point {
  int func;
  double tc, p;
  std::map<std::string, double> feed;
};

struct Sequence {
  const char* label;
  const char* model;
  std::vector<Point> points;  // the last one is compared with a fresh process
};

const std::map<std::string, double> kHexane = {{"H2OIN", 55.508}, {"C6H14IN", 1.0}};
const std::map<std::string, double> kButane = {{"H2OIN", 55.508}, {"C4H10IN", 1.0}};
const std::map<std::string, double> kBrine = {{"H2OIN", 55.508}, {"NACLIN", 1.0}};
const std::map<std::string, double> kTwoSalts = {{"H2OIN", 55.508}, {"NACLIN", 0.5}, {"KCLIN", 0.5}};
const std::map<std::string, double> kWater = {{"H2OIN", 55.508}};

std::vector<Sequence> sequences() {
  // Function 1 where the phase forms, then a point that leaves it out: function 23 (no vapour,
  // no organic liquid), 22 (no vapour) or 24 (the vapour alone).
  std::vector<Sequence> s = {
      {"an organic liquid at 25 C, then none at 268.5 C", "h2o-hexane",
       {{1, 25.0, 1.0, kHexane}, {23, 268.5, 1.098, kHexane}}},
      // The mixed-solvent model's water-rich feed at 25 C ends with its n-hexane in a vapour: the
      // engine does not find that model's hexane liquid (road_functions_test.cpp).
      {"a vapour at 25 C, then none at 268.5 C", "h2o-hexane-mse",
       {{1, 25.0, 1.0, kHexane}, {23, 268.5, 1.098, kHexane}}},
      {"a vapour at 25 C, then none at 25 C", "h2o-butane", {{1, 25.0, 1.0, kButane}, {22, 25.0, 1.0, kButane}}},
      {"a vapour at 110 C, then none at 60 C", "h2o-kcl-nacl-pitzer",
       {{1, 110.0, 1.0, kTwoSalts}, {22, 60.0, 1.0, kTwoSalts}}},
      {"a liquid at 25 C, then the vapour alone at 110 C", "h2o-nacl-pitzer",
       {{1, 25.0, 1.0, kWater}, {24, 110.0, 1.0, kWater}}},
  };
  for (const char* model : {"h2o-nacl", "h2o-nacl-pitzer", "h2o-nacl-halite", "h2o-nacl-mse"})
    s.push_back({"a vapour at 110 C, then none at 60 C", model, {{1, 110.0, 1.0, kBrine}, {22, 60.0, 1.0, kBrine}}});
  return s;
}

TEST(AbsentPhaseVariables, EveryVariableIsAsInAFreshProcessAfterACallWithThePhase) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  for (const Sequence& s : sequences()) {
    const std::string what = std::string(s.model) + ", " + s.label;
    // The inflows in the order EQINIT lists the model's input species.
    std::vector<Step> steps(1);
    steps[0].model = s.model;
    {
      scratch::Dir dir;
      const scratch::Model m = dir.load_shipped(s.model);
      ASSERT_GT(m.nu, 0) << what;
      for (const Point& p : s.points) {
        Step st;
        st.call = Call{.func = p.func, .tc = p.tc, .p = p.p, .fin = m.feed(p.feed)};
        st.call.fin.resize(static_cast<std::size_t>(m.ni));
        steps.push_back(st);
      }
    }
    std::vector<call_sequence::VariableValue> here, fresh;
    const auto answers = call_sequence::run(steps, &here);
    ASSERT_EQ(answers.size(), s.points.size()) << what;
    EXPECT_EQ(answers.back().ierr, 0) << what;
    const scratch::Solved first = call_sequence::in_fresh_process(call_sequence::first_call(s.model, steps.back().call), &fresh);
    ASSERT_FALSE(fresh.empty()) << what;
    EXPECT_EQ(call_sequence::difference(answers.back(), first), "") << what << ": the results";
    EXPECT_EQ(call_sequence::difference(here, fresh), "") << what << ": KORVAL after the sequence";
  }
}

}  // namespace engine_absent_phase_variables_test
