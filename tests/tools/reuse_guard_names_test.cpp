// Model variable names kept resolved between lookups give the values of a run that looks every
// name up.
#include "services/name_reuse.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_reuse_guard_names_test {

class ReuseGuardNames : public ::testing::TestWithParam<const char*> {};

TEST_P(ReuseGuardNames, ResolvedNamesGiveTheValuesOfARunThatLooksEveryNameUp) {
  reuse_guard::expect_same_with_and_without(GetParam(), elec::name_reuse::set_enabled);
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, ReuseGuardNames, ::testing::ValuesIn(reuse_guard::kShippedModels),
                         [](const auto& info) { return reuse_guard::test_name(info.param); });

// The names kept from one model must not serve the next one read in the same process: the
// second model (more species, so other variable numbers) runs its sequence after the first.
TEST(ReuseGuardNamesAcrossModels, AModelReadAfterAnotherLooksItsNamesUpAgain) {
  for (const char* model : {"h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer"})
    reuse_guard::expect_same_with_and_without(model, elec::name_reuse::set_enabled);
}

}  // namespace tools_reuse_guard_names_test
