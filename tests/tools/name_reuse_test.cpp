// Model variable names kept resolved between look-ups are looked up again for the next model
// read in the same process. (One model's run: reuse_guard_test.cpp.)
#include "services/name_reuse.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_name_reuse_test {

// The names kept from one model must not serve the next one read in the same process: the
// second model (more species, so other variable numbers) runs its sequence after the first.
TEST(ReuseGuardNamesAcrossModels, AModelReadAfterAnotherLooksItsNamesUpAgain) {
  for (const char* model : {"h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer"})
    reuse_guard::expect_same_with_and_without(model, elec::name_reuse::set_enabled);
}

}  // namespace tools_name_reuse_test
