// The reuse of a kept full layout with the same inputs gives the values of a run without it.
#include "engine/layout_reuse.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_reuse_guard_layout_test {

class LayoutReuseGuard : public ::testing::TestWithParam<const char*> {};

TEST_P(LayoutReuseGuard, KeptLayoutGivesTheValuesOfARunWithoutIt) {
  reuse_guard::expect_same_with_and_without(GetParam(), elec::layout_reuse::set_enabled);
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, LayoutReuseGuard, ::testing::ValuesIn(reuse_guard::kShippedModels),
                         [](const auto& info) { return reuse_guard::test_name(info.param); });

}  // namespace tools_reuse_guard_layout_test
