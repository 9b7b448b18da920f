// A call's result does not depend on the calls made before it: each sequence below, made through
// EQINIT and EQCALC as a caller makes it, ends with a call whose result must equal that of the
// same call made first in a fresh process (1e-10), this program started again with only the
// asking test (tests/tools/call_sequence.hpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/default_reuses.hpp"
#include "tools/call_sequence.hpp"
#include "tools/scratch_load.hpp"

namespace engine_fresh_result_test {

// One EQCALC call as a caller's log line gives it: function, start switch, temperature (C),
// pressure (atm), SPEC1 to SPEC3, the flag of every species (solids) and the inflows in the
// order EQINIT lists the input species. A call with INIT 1 is passed the species vector the
// previous call returned.
using call_sequence::Call;

// The sequence on MODEL in this process: its last call as made (with the species vector it was
// passed) and that call's result.
struct Last {
  Call call;
  scratch::Solved result;
};
Last run(const std::string& model, std::vector<Call> calls) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped(model);
  EXPECT_GT(m.nu, 0) << model;
  std::vector<double> y(elec::kSpecVecLen, 0.0);
  Last last;
  for (Call& c : calls) {
    if (c.init > 0) c.guess = y;
    last.call = c;
    last.result = call_sequence::call(c);
    y = last.result.y;
  }
  return last;
}

// The last call of the sequence on MODEL equals that call made first in a fresh process; the
// last result is returned.
scratch::Solved expect_fresh_result(const std::string& model, const std::vector<Call>& calls) {
  const Last last = run(model, calls);
  const scratch::Solved fresh = call_sequence::in_fresh_process(call_sequence::first_call(model, last.call));
  const std::string d = call_sequence::difference(last.result, fresh);
  EXPECT_TRUE(d.empty()) << model << ", the sequence's last call against a fresh process: " << d;
  return last.result;
}

// Function 7 (vapour amount given, temperature computed) as the first call after the load: the
// same with the default reuses and without them, and as in a fresh process. Refreshes of the
// K-value window at one state within the solve read the water routines' caches in other states.
TEST(FreshResult, FunctionSevenAfterTheLoadWithAndWithoutTheReuses) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  const std::vector<Call> calls = {
      {7, 0, 110.1, 0.8621842740371038, 3.7259657472228374, 0, 0, 1, {55.508, 377.39448301832584, 151.50436974012146}}};
  const scratch::Solved on = expect_fresh_result("h2o-kcl-nacl-pitzer", calls);
  elec::default_reuses::set_enabled(false);
  const scratch::Solved off = run("h2o-kcl-nacl-pitzer", calls).result;
  elec::default_reuses::set_enabled(true);
  scratch::expect_same(on, off, 1e-10, "function 7 with the default reuses against without them");
}

// Function 12 (enthalpy given, temperature computed) from a warm start after another function
// 12: it solves for its own target, not the earlier call's; with the default reuses and
// without them.
TEST(FreshResult, WarmFunctionTwelveAfterAnotherOnButane) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  const std::vector<Call> calls = {
      {1, 0, 239.305831377851, 1037.7779719662913, 0, 0, 0, 1, {55.508, 3.9802402227109344}},
      {12, 1, 293.00000879000004, 0.05640711602121141, -3649915.390278, 0, 0, 1, {55.508, 3.39986011694421}},
      {12, 1, 122.453344, 4169.6374534208, -3942213.036736947, 0, 0, 0, {55.508, 4.888129103244905}}};
  expect_fresh_result("h2o-butane", calls);
  elec::default_reuses::set_enabled(false);
  expect_fresh_result("h2o-butane", calls);
  elec::default_reuses::set_enabled(true);
}

// Function 1 after a warm-started function 12 on h2o-nacl: the point at its own temperature
// and pressure, as a fresh process solves it. At 121 C and 2 atm the water is past its boiling
// point (vapour sum of the liquid 1.012), and the ideal salt model, whose water activity is 1
// whatever the salt, holds no liquid beside the vapour: the point has no answer and ends with
// IERR 3, in the sequence as in a fresh process.
TEST(FreshResult, FunctionOneAfterAWarmFunctionTwelveOnSodiumChloride) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  const std::vector<Call> calls = {{1, 0, 25, 1, 0, 0, 0, 1, {55.508, 1.0}},
                                   {12, 1, 100.0, 2.0, -3882586.8, 0, 0, 1, {55.508, 2.0}},
                                   {1, 0, 121.0, 2.0, 0, 0, 0, 1, {55.508, 1e-4}}};
  const scratch::Solved r = expect_fresh_result("h2o-nacl", calls);
  EXPECT_EQ(r.ierr, 3);
  EXPECT_NEAR(r.y[300], 394.15, 1e-9);
}

// A model read after another in the same process solves as a first read: halite's model with
// its solid allowed and precipitating (8 mol of salt in 1 kg of water at 25 C, where 6.157 mol
// dissolve), then the Pitzer model without solids, and the reverse order; and halite's model
// again after the ideal model. The solid-member list, the exchange groups and the precipitate
// tables that the solve with a solid builds must not reach the next model.
TEST(FreshResult, ModelWithASolidAndModelWithoutInEitherOrder) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  using call_sequence::Step;
  const Call salt_out = {1, 0, 25.0, 1.0, 0, 0, 0, 1, {55.508, 8.0}};
  const Call solid_in = {1, 0, 25.0, 1.0, 0, 0, 0, 0, {55.508, 8.0}};
  const Call hot_solid_in = {1, 0, 80.0, 2.0, 0, 0, 0, 0, {55.508, 8.0}};
  struct Order {
    std::vector<Step> steps;
    std::string last_model;
  };
  const std::vector<Order> orders = {
      {{{"h2o-nacl-halite", {}}, {"", solid_in}, {"h2o-nacl-pitzer", {}}, {"", salt_out}}, "h2o-nacl-pitzer"},
      {{{"h2o-nacl-pitzer", {}}, {"", salt_out}, {"h2o-nacl-halite", {}}, {"", solid_in}}, "h2o-nacl-halite"},
      {{{"h2o-nacl-halite", {}}, {"", solid_in}, {"h2o-nacl", {}}, {"", salt_out}, {"h2o-nacl-halite", {}},
        {"", hot_solid_in}},
       "h2o-nacl-halite"},
  };
  for (const Order& o : orders) {
    const std::vector<scratch::Solved> answers = call_sequence::run(o.steps);
    ASSERT_FALSE(answers.empty());
    // Halite's model solved first holds its solid (species 7, NACLPPT): 8 - 6.157 mol.
    if (o.steps.front().model == "h2o-nacl-halite") EXPECT_NEAR(answers.front().y[6], 1.84262, 1e-5);
    const scratch::Solved fresh = call_sequence::in_fresh_process(call_sequence::first_call(o.last_model, o.steps.back().call));
    const std::string d = call_sequence::difference(answers.back(), fresh);
    EXPECT_TRUE(d.empty()) << o.last_model << " after another model, against a fresh process: " << d;
  }
}

}  // namespace engine_fresh_result_test
