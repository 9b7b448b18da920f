// A seeded random sequence of engine calls over every shipped model, as a caller of the library
// might make them: model switches, every equilibrium function and function 99, 0 to 300 C,
// dilute to supersaturated feeds, solids allowed or flagged out, cold and warm starts, and
// calls that fail or are refused mixed in. Each call's answer must not depend on how the
// library got there: the sequence run with the library's default reuses gives the answers of
// the same sequence run with all of them off (and, after every call, the same value of every
// model variable a caller reads through KORVAL), and calls of a sample give the answers of the
// same call made first in a fresh process.
//
// The sequence is made in consecutive ranges, each a test of its own (a process of its own, so
// that the ranges run side by side): a range begins at a model load and runs every call of the
// sequence from there to the next range in one process. The random draws of a call do not
// depend on earlier answers, so that a range finds its calls without making those before it;
// what a call takes from earlier answers (an enthalpy or volume target, a warm start) comes
// from the calls after the latest model load, all of them in the same range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/default_reuses.hpp"
#include "tools/call_sequence.hpp"
#include "tools/seeded_random.hpp"

namespace tools_random_sequence_test {

using call_sequence::Call;
using call_sequence::Step;
using seeded::Random;

constexpr double kWater = 55.508;
constexpr int kTotals = 4 * 300 + 80;  // 0-based offset of the stream vector's totals block
constexpr std::uint64_t kSeed = 20261214;
constexpr int kCalls = 3000;
// The ranges: in the checking build the whole sequence (each call made with and without the
// reuses, and every tenth call again in a fresh process) takes some 17 minutes of one core.
// A range starts at a model load, and the calls on one loaded model cost very unequally (a
// mixed-solvent hexane stretch takes several times a salt one), so the sequence is cut finer
// than the cores need: nineteen shares fall on nineteen different loads, the ranges from 35
// to 230 calls.
constexpr int kRanges = 19;


// What the sequence keeps of the loaded model's last solved call.
struct Loaded {
  std::vector<double> last_y;  // the species vector of the last solved call: a warm start's guess
  double last_h = 0.0, last_v = 0.0;
  double last_tc = -1000.0;  // the temperature drawn for the last call (a draw, not an answer)
};

// A feed: water at 1 kg mostly, the other inputs from traces to supersaturated amounts.
std::vector<double> feed(Random& r, const scratch::Model& m) {
  std::vector<double> f(static_cast<std::size_t>(m.ni), 0.0);
  for (int i = 1; i <= m.ni; ++i) {
    const bool water = m.in[static_cast<std::size_t>(i - 1)].trimmed() == "H2OIN";
    double& a = f[static_cast<std::size_t>(i - 1)];
    if (water)
      a = r.chance(0.8) ? kWater : r.log_uniform(0.5, 200.0);
    else
      a = r.chance(0.1) ? 0.0 : r.log_uniform(1e-6, 12.0);
  }
  return f;
}

// One random call on the loaded model M.
Call random_call(Random& r, const scratch::Model& m, const Loaded& l) {
  Call c;
  // The salt-point searches of functions 29 and 30 solve dozens of points each: they come a
  // tenth as often as the others.
  static const int functions[] = {1,  1,  1,  2,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 99, 31, 0};
  c.func = r.chance(0.006) ? 29 + r.below(2) : functions[r.below(static_cast<int>(std::size(functions)))];
  c.fin = feed(r, m);
  double total = 0.0;
  for (double f : c.fin) total += f;
  c.tc = r.chance(0.02) ? r.uniform(-50.0, 1000.0) : r.uniform(0.0, 300.0);
  // A third of the calls after another on the model come within half a kelvin of its
  // temperature, as a caller steps through a table: the computed temperatures and pressures
  // of functions 12, 25 and 26 then fall among fixed ones in one K-value window.
  const bool near = r.chance(1.0 / 3.0);
  const double step = r.uniform(-0.5, 0.5);
  if (near && l.last_tc > -1000.0) c.tc = l.last_tc + step;
  c.p = r.chance(0.5) ? 1.0 : r.log_uniform(0.2, 150.0);
  c.solids = r.chance(0.5) ? 1 : 0;
  // Every draw is made whatever the earlier answers: the draws of a call depend on the seed and
  // the model alone.
  const double hf = r.uniform(0.97, 1.03);
  const double h = l.last_h != 0.0 ? l.last_h * hf : -3.9e6;
  switch (c.func) {
    case 6: case 7: c.spec1 = r.uniform(0.0, 1.0) * total; break;
    case 8: case 9: c.spec1 = r.uniform(0.0, 1.0); break;
    case 10: case 11: c.spec1 = r.uniform(0.0, 1.0) * total; break;
    case 12: case 19: c.spec1 = h; break;
    case 13: case 14: c.spec1 = r.uniform(2.0, 12.0); break;
    case 15: c.spec1 = r.uniform(2.0, 12.0); c.spec2 = r.below(m.ni + 1); break;
    case 16: c.spec1 = 1 + r.below(m.nu); c.spec2 = r.below(m.ni + 1); break;
    case 17: c.spec1 = r.log_uniform(1e-4, 1.0); c.spec2 = r.below(m.nu + 1); c.spec3 = r.below(m.ni + 1); break;
    case 18: {
      const double vf = r.uniform(0.9, 1.1);
      c.spec1 = l.last_v > 0.0 ? l.last_v * vf : 1000.0;
      c.spec2 = r.below(m.ni + 1);
      break;
    }
    case 21: {
      const double vf = r.uniform(0.95, 1.05);
      c.spec1 = l.last_v > 0.0 ? l.last_v * vf : 1000.0;
      c.spec2 = h;
      break;
    }
    case 25: case 29: c.spec1 = r.uniform(0.0, 150.0); c.spec2 = c.spec1 + r.uniform(10.0, 150.0); break;
    case 26: case 30: c.spec1 = r.uniform(0.5, 5.0); c.spec2 = c.spec1 + r.uniform(1.0, 50.0); break;
    default: break;
  }
  if (r.chance(0.05)) c.spec3 = -static_cast<double>(1 + r.below(3));
  if (r.chance(0.25) && !l.last_y.empty()) {
    c.init = 1;
    c.guess = l.last_y;
  }
  return c;
}

// A range of the sequence, its calls made call by call with the library's defaults (the
// enthalpy and volume targets and the warm starts come from earlier answers), and the answers
// they got.
struct Made {
  int first = 0;                          // the index (0-based) of its first call in the sequence
  std::vector<Step> steps;                // loads and calls, in order
  std::vector<Call> calls;                // the calls alone
  std::vector<std::string> model_of;      // the model of each call
  std::vector<scratch::Solved> answers;   // the answer of each call
  std::vector<std::vector<call_sequence::VariableValue>> variables;  // KORVAL of every variable after each call
};

// The draws of the sequence to call LAST - 1: the index of each call that comes with a model
// load.
struct Plan {
  std::vector<int> loads;
};

// The inflows and species of each model read, by its name: what a call's draws depend on.
using Models = std::map<std::string, scratch::Model>;

// Walks the sequence of SEED to call LAST - 1; calls FIRST and after are made (and recorded in
// MADE when it is given). A model that no call made needs is read when MODELS lacks it.
Plan walk(std::uint64_t seed, int first, int last, Made* made, Models& models) {
  Plan plan;
  Random r(seed);
  scratch::Dir dir;
  for (const auto& m : call_sequence::kModels) dir.copy_shipped(m);
  std::string name;
  Loaded loaded;
  for (int k = 0; k < last; ++k) {
    const bool make = made != nullptr && k >= first;
    if (name.empty() || r.chance(0.02)) {
      name = call_sequence::kModels[static_cast<std::size_t>(r.below(static_cast<int>(call_sequence::kModels.size())))];
      plan.loads.push_back(k);
      loaded = Loaded{};
      if (make || models.count(name) == 0) {
        models[name] = scratch::Dir::load(name);
        EXPECT_GT(models[name].nu, 0) << name;
      }
      if (make) {
        Step load;
        load.model = name;
        made->steps.push_back(load);
      }
    }
    Step st;
    st.call = random_call(r, models[name], loaded);
    loaded.last_tc = st.call.tc;
    if (!make) continue;
    made->steps.push_back(st);
    made->calls.push_back(st.call);
    made->model_of.push_back(name);
    made->answers.push_back(call_sequence::call(st.call));
    made->variables.push_back(call_sequence::variable_values());
    const scratch::Solved& a = made->answers.back();
    if (a.ierr == 0) {
      loaded.last_y = a.y;
      if (a.stream[kTotals + 5] != 0.0) loaded.last_h = a.stream[kTotals + 5];
      if (a.stream[kTotals + 2] > 0.0) loaded.last_v = a.stream[kTotals + 2];
    }
  }
  return plan;
}

// The first call of range I: the first model load at or after its share of the calls (kCalls
// when there is none before the end).
int range_start(const Plan& plan, int i) {
  if (i <= 0) return 0;
  const int at = static_cast<int>(static_cast<long long>(kCalls) * i / kRanges);
  for (int k : plan.loads)
    if (k >= at) return k;
  return kCalls;
}

// Range I of the sequence made: the model loads found from the draws alone (no call made), then
// the range's calls made, from engine storage made afresh.
Made make_range(std::uint64_t seed, int i) {
  Models models;
  const Plan plan = walk(seed, kCalls, kCalls, nullptr, models);
  Made out;
  out.first = range_start(plan, i);
  walk(seed, out.first, range_start(plan, i + 1), &out, models);
  return out;
}

// Call K (0-based within the range) of the sequence as the lines of a load and the call.
std::string describe(const Made& m, std::size_t k) {
  return call_sequence::write(call_sequence::first_call(m.model_of[k], m.calls[k]));
}

// Differences known and owned by open work, each named with what mends it: a call of the
// function on the model (any model where none is named) that differs is reported, not failed.
struct Known {
  int func;
  const char* model;
  const char* mended_by;
};
const std::vector<Known> kKnown = {};

const Known* known(const Made& m, std::size_t k) {
  for (const Known& e : kKnown)
    if (e.func == m.calls[k].func && (e.model == nullptr || m.model_of[k] == e.model)) return &e;
  return nullptr;
}

void report(const Made& m, std::size_t k, const std::string& d, const std::string& what) {
  if (d.empty()) return;
  const std::string text =
      "call " + std::to_string(m.first + static_cast<int>(k) + 1) + " " + what + ": " + d + "\n" + describe(m, k);
  if (const Known* e = known(m, k))
    std::printf("known (%s): %s", e->mended_by, text.c_str());
  else
    ADD_FAILURE() << text;
}

void expect_same(const Made& m, std::size_t k, const scratch::Solved& got, const scratch::Solved& want,
                 const std::string& what) {
  report(m, k, call_sequence::difference(got, want), what);
}

class RandomSequence : public ::testing::TestWithParam<int> {};

TEST_P(RandomSequence, EveryCallGivesTheAnswerOfARunWithoutReusesAndOfAFreshProcess) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  const Made made = make_range(kSeed, GetParam());
  elec::default_reuses::set_enabled(false);
  std::vector<std::vector<call_sequence::VariableValue>> off_variables;
  const auto off = call_sequence::run(made.steps, nullptr, &off_variables);
  elec::default_reuses::set_enabled(true);
  ASSERT_EQ(off.size(), made.answers.size());
  ASSERT_EQ(off_variables.size(), made.variables.size());
  int solved = 0, failed = 0;
  for (std::size_t k = 0; k < off.size(); ++k) {
    solved += off[k].ierr == 0;
    failed += off[k].ierr != 0;
    expect_same(made, k, made.answers[k], off[k], "with the reuses against without");
    // ln y of the water vapour, 4.7929553e-18 against 4.7929501e-18 after a warm-started
    // function 5 call on h2o-kcl-nacl-pitzer, is zero but for the iterations' last bits: values
    // 1e-16 apart or less count as equal.
    report(made, k, call_sequence::difference(made.variables[k], off_variables[k], 1e-10, 1e-16),
           "KORVAL with the reuses against without");
  }
  // The comparison means something only with solved and failed calls both in it.
  const int n = static_cast<int>(off.size());
  EXPECT_GT(solved, n / 3);
  EXPECT_GT(failed, n / 10);
  // Every 10th call of the sequence made first in a fresh process.
  for (std::size_t k = 0; k < off.size(); ++k)
    if ((made.first + static_cast<int>(k)) % 10 == 5)
      expect_same(made, k, off[k],
                  call_sequence::in_fresh_process(call_sequence::first_call(made.model_of[k], made.calls[k])),
                  "against the same call made first in a fresh process");
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomSequence, ::testing::Range(0, kRanges));

}  // namespace tools_random_sequence_test
