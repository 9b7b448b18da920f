// The reuse of the model equations' read text terms gives the values of a run without it.
#include "functions/text_reuse.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_reuse_guard_text_test {

class TextReuseGuard : public ::testing::TestWithParam<const char*> {};

TEST_P(TextReuseGuard, KeptTextTermsGiveTheValuesOfARunWithoutThem) {
  reuse_guard::expect_same_with_and_without(GetParam(), elec::text_reuse::set_enabled);
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, TextReuseGuard, ::testing::ValuesIn(reuse_guard::kShippedModels),
                         [](const auto& info) { return reuse_guard::test_name(info.param); });

}  // namespace tools_reuse_guard_text_test
