// The reuse of standard states kept by earlier solves at the same state gives the values of a
// run without it.
#include "thermo/stdstate_reuse.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_reuse_guard_stdstate_test {

class StdStateReuseGuard : public ::testing::TestWithParam<const char*> {};

TEST_P(StdStateReuseGuard, StandardStateReuseGivesTheValuesOfARunWithoutIt) {
  reuse_guard::expect_same_with_and_without(GetParam(), elec::stdstate_reuse::set_enabled);
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, StdStateReuseGuard, ::testing::ValuesIn(reuse_guard::kShippedModels),
                         [](const auto& info) { return reuse_guard::test_name(info.param); });

}  // namespace tools_reuse_guard_stdstate_test
