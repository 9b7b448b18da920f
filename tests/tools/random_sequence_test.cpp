// A seeded random sequence of engine calls over every shipped model, as a caller of the library
// might make them: model switches, every equilibrium function and function 99, 0 to 300 C,
// dilute to supersaturated feeds, solids allowed or flagged out, cold and warm starts, and
// calls that fail or are refused mixed in. Each call's answer must not depend on how the
// library got there: the sequence run with the library's default reuses gives the answers of
// the same sequence run with all of them off, and calls of a sample give the answers of the
// same call made first in a fresh process.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/default_reuses.hpp"
#include "tools/call_sequence.hpp"

namespace tools_random_sequence_test {

using call_sequence::Call;
using call_sequence::Step;

constexpr double kWater = 55.508;
constexpr int kTotals = 4 * 300 + 80;  // 0-based offset of the stream vector's totals block
constexpr std::uint64_t kSeed = 20261214;
// The length of the sequence: a call of it costs about a tenth of a second in the checking
// build, twice (with and without the reuses), but a failing enthalpy-target call with the
// pressure computed (function 19) on the sodium chloride model costs some seconds even in the
// release build; the 498th call of the sequence is the first such, and the sequence stops short
// of it so that the test stays within minutes.
constexpr int kCalls = 490;

// A small generator of its own, so that the sequence is the same whatever the standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    s_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = s_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double uniform(double a, double b) { return a + (b - a) * static_cast<double>(next() >> 11) * 0x1.0p-53; }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  bool chance(double p) { return uniform(0.0, 1.0) < p; }
  double log_uniform(double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); }

 private:
  std::uint64_t s_;
};

// What the sequence keeps of the loaded model's last solved call.
struct Loaded {
  std::vector<double> last_y;  // the species vector of the last solved call: a warm start's guess
  double last_h = 0.0, last_v = 0.0;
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
  c.p = r.chance(0.5) ? 1.0 : r.log_uniform(0.2, 150.0);
  c.solids = r.chance(0.5) ? 1 : 0;
  const double h = l.last_h != 0.0 ? l.last_h * r.uniform(0.97, 1.03) : -3.9e6;
  switch (c.func) {
    case 6: case 7: c.spec1 = r.uniform(0.0, 1.0) * total; break;
    case 8: case 9: c.spec1 = r.uniform(0.0, 1.0); break;
    case 10: case 11: c.spec1 = r.uniform(0.0, 1.0) * total; break;
    case 12: case 19: c.spec1 = h; break;
    case 13: case 14: c.spec1 = r.uniform(2.0, 12.0); break;
    case 15: c.spec1 = r.uniform(2.0, 12.0); c.spec2 = r.below(m.ni + 1); break;
    case 16: c.spec1 = 1 + r.below(m.nu); c.spec2 = r.below(m.ni + 1); break;
    case 17: c.spec1 = r.log_uniform(1e-4, 1.0); c.spec2 = r.below(m.nu + 1); c.spec3 = r.below(m.ni + 1); break;
    case 18: c.spec1 = l.last_v > 0.0 ? l.last_v * r.uniform(0.9, 1.1) : 1000.0; c.spec2 = r.below(m.ni + 1); break;
    case 21: c.spec1 = l.last_v > 0.0 ? l.last_v * r.uniform(0.95, 1.05) : 1000.0; c.spec2 = h; break;
    case 25: case 29: c.spec1 = r.uniform(0.0, 150.0); c.spec2 = c.spec1 + r.uniform(10.0, 150.0); break;
    case 26: case 30: c.spec1 = r.uniform(0.5, 5.0); c.spec2 = c.spec1 + r.uniform(1.0, 50.0); break;
    default: break;
  }
  if (r.chance(0.05)) c.spec3 = -static_cast<double>(1 + r.below(3));
  if (!l.last_y.empty() && r.chance(0.25)) {
    c.init = 1;
    c.guess = l.last_y;
  }
  return c;
}

// The sequence made call by call with the library's defaults (the enthalpy and volume targets
// and the warm starts come from earlier answers), and the answers it got.
struct Made {
  std::vector<Step> steps;                // loads and calls, in order
  std::vector<Call> calls;                // the calls alone
  std::vector<std::string> model_of;      // the model of each call
  std::vector<scratch::Solved> answers;   // the answer of each call
};

Made make_sequence(std::uint64_t seed, int calls) {
  Made out;
  Random r(seed);
  scratch::Dir dir;
  for (const auto& m : call_sequence::kModels) dir.copy_shipped(m);
  scratch::Model model;
  std::string name;
  Loaded loaded;
  for (int k = 0; k < calls; ++k) {
    if (name.empty() || r.chance(0.02)) {
      name = call_sequence::kModels[static_cast<std::size_t>(r.below(static_cast<int>(call_sequence::kModels.size())))];
      model = scratch::Dir::load(name);
      EXPECT_GT(model.nu, 0) << name;
      loaded = Loaded{};
      Step load;
      load.model = name;
      out.steps.push_back(load);
    }
    Step st;
    st.call = random_call(r, model, loaded);
    out.steps.push_back(st);
    out.calls.push_back(st.call);
    out.model_of.push_back(name);
    out.answers.push_back(call_sequence::call(st.call));
    const scratch::Solved& a = out.answers.back();
    if (a.ierr == 0) {
      loaded.last_y = a.y;
      if (a.stream[kTotals + 5] != 0.0) loaded.last_h = a.stream[kTotals + 5];
      if (a.stream[kTotals + 2] > 0.0) loaded.last_v = a.stream[kTotals + 2];
    }
  }
  return out;
}

// Call K (0-based) of the sequence as the lines of a load and the call.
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

void expect_same(const Made& m, std::size_t k, const scratch::Solved& got, const scratch::Solved& want,
                 const std::string& what) {
  const std::string d = call_sequence::difference(got, want);
  if (d.empty()) return;
  const std::string text = "call " + std::to_string(k + 1) + " " + what + ": " + d + "\n" + describe(m, k);
  if (const Known* e = known(m, k))
    std::printf("known (%s): %s", e->mended_by, text.c_str());
  else
    ADD_FAILURE() << text;
}

TEST(RandomSequence, EveryCallGivesTheAnswerOfARunWithoutReusesAndOfAFreshProcess) {
  if (call_sequence::in_child()) return call_sequence::answer_in_child();
  const Made made = make_sequence(kSeed, kCalls);
  elec::default_reuses::set_enabled(false);
  const auto off = call_sequence::run(made.steps);
  elec::default_reuses::set_enabled(true);
  ASSERT_EQ(off.size(), made.answers.size());
  int solved = 0, failed = 0;
  for (std::size_t k = 0; k < off.size(); ++k) {
    solved += off[k].ierr == 0;
    failed += off[k].ierr != 0;
    expect_same(made, k, made.answers[k], off[k], "with the reuses against without");
  }
  // The comparison means something only with solved and failed calls both in it.
  EXPECT_GT(solved, kCalls / 3);
  EXPECT_GT(failed, kCalls / 10);
  // Every 10th call made first in a fresh process.
  for (std::size_t k = 5; k < off.size(); k += 10)
    expect_same(made, k, off[k], call_sequence::in_fresh_process(call_sequence::first_call(made.model_of[k], made.calls[k])),
                "against the same call made first in a fresh process");
}

}  // namespace tools_random_sequence_test
