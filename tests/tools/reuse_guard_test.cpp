// The reuse of the K-value windows at the same state gives the values of a run without it.
#include "thermo/kwindow_reuse.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_reuse_guard_test {

class ReuseGuard : public ::testing::TestWithParam<const char*> {};

TEST_P(ReuseGuard, KValueWindowReuseGivesTheValuesOfARunWithoutIt) {
  reuse_guard::expect_same_with_and_without(GetParam(), elec::kwindow_reuse::set_enabled);
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, ReuseGuard, ::testing::ValuesIn(reuse_guard::kShippedModels),
                         [](const auto& info) { return reuse_guard::test_name(info.param); });

}  // namespace tools_reuse_guard_test
