// Within a solve the standard-state routine's own result cache is filled. (The reuse of standard
// states between solves: reuse_guard_test.cpp.)
#include "data/records.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_stdstate_cache_test {

// A bubble point of the Pitzer model leaves the standard states it evaluated in the result
// cache of the solve (a cache whose slot count was read from a member nothing sets stayed
// empty, and every species' properties were evaluated again at every call).
TEST(StdStateCache, ASolvedPointLeavesItsStandardStatesInTheResultCache) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", reuse_guard::kWaterPerKg}, {"NACLIN", 1.0}}), {.func = 2, .tc = 25.0});
  ASSERT_EQ(s.ierr, 0);
  const auto& t = data::CSOL146.HKFCT;
  ASSERT_TRUE(t.allocated());
  int kept = 0;
  for (int i = 1; i <= m.nu && i <= t.extent(1); ++i)
    for (int code = 2; code <= 6; ++code) kept += t(i, code, 1) > 0.0;
  EXPECT_GT(kept, 0);
}

}  // namespace tools_stdstate_cache_test
