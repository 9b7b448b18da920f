// Every reuse of the engine gives the values of a run without it: one by one, and all those on
// by default together (they meet in one solve: a kept layout with kept text terms and kept
// names).
#include <string>
#include <tuple>
#include <vector>

#include "engine/default_reuses.hpp"
#include "engine/layout_reuse.hpp"
#include "engine/solve_memory.hpp"
#include "eos/compressibility_only.hpp"
#include "eos/srk_results.hpp"
#include "eos/state_memo.hpp"
#include "functions/text_reuse.hpp"
#include "functions/work_marks.hpp"
#include "initial/estimate_shortcuts.hpp"
#include "services/name_reuse.hpp"
#include "solver/solver.hpp"
#include "solver/temperature_step.hpp"
#include "thermo/stdstate_reuse.hpp"
#include "thermo/temperature_reuse.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_reuse_guard_test {

// Runs one same-values check over a table of engine switches crossed with the shipped models. Each
// table row pairs a label with a setter and a flag, Combine makes a tuple of a row and a model,
// and the single test body unpacks it and hands all but the label to the shared guard. A further
// switch therefore needs only a new row.
struct Reuse {
  const char* name;
  // A plain function pointer, so a row can hold only a free or static function taking one bool,
  // not a capturing lambda.
  void (*set)(bool);
  // Passed to the guard as its third argument; standard_states is the one row that has it false.
  bool default_on;
};

// Labels must be unique and use only letters, digits and underscores, because they become part of
// googletest parameter names.
const std::vector<Reuse> kReuses = {
    {"text_terms", elec::text_reuse::set_enabled, true},
    {"layout", elec::layout_reuse::set_enabled, true},
    {"names", elec::name_reuse::set_enabled, true},
    {"solve_memory", elec::solve_memory::set_enabled, true},
    {"work_stretch", elec::work_stretch::set_enabled, true},
    {"temperature_step_skip", elec::temperature_step_skip::set_enabled, true},
    {"converged_definitions_skip", elec::converged_definitions_skip::set_enabled, true},
    {"estimate_shortcuts", elec::estimate_shortcuts::set_enabled, true},
    {"standard_states", elec::stdstate_reuse::set_enabled, false},
    {"compressibility_only", elec::compressibility_only::set_enabled, true},
    {"temperature_functions", elec::temperature_reuse::set_enabled, true},
    {"srk_results", elec::srk_results::set_enabled, true},
    {"state_results", elec::state_memo::set_enabled, true},
    {"all_default", elec::default_reuses::set_enabled, true},
};

class ReuseGuard : public ::testing::TestWithParam<std::tuple<Reuse, const char*>> {};

TEST_P(ReuseGuard, GivesTheValuesOfARunWithoutIt) {
  const auto& [reuse, model] = GetParam();
  reuse_guard::expect_same_with_and_without(model, reuse.set, reuse.default_on);
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, ReuseGuard,
                         ::testing::Combine(::testing::ValuesIn(kReuses),
                                            ::testing::ValuesIn(reuse_guard::kShippedModels)),
                         [](const auto& info) {
                           // The std::string conversion is needed since two C strings cannot be
                           // joined with +; the layout row gives "layout_" followed by the model's
                           // test name.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  reuse_guard::test_name(std::get<1>(info.param));
                         });

}  // namespace tools_reuse_guard_test
