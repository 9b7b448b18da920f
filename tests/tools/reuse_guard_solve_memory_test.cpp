// The memory shortcuts inside a solve (clears of the used part of the caches only, kept work
// storage) give the values of a run without them.
#include <vector>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/solve_memory.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_reuse_guard_solve_memory_test {

class SolveMemoryGuard : public ::testing::TestWithParam<const char*> {};

TEST_P(SolveMemoryGuard, SolveMemoryShortcutsGiveTheValuesOfARunWithoutThem) {
  reuse_guard::expect_same_with_and_without(GetParam(), elec::solve_memory::set_enabled);
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, SolveMemoryGuard, ::testing::ValuesIn(reuse_guard::kShippedModels),
                         [](const auto& info) { return reuse_guard::test_name(info.param); });

// Entries of A that are not zero.
template <class A>
int nonzero(const A& a) {
  int n = 0;
  for (const double v : a) n += v != 0.0;
  return n;
}

// After solved points at two temperatures have filled the caches (here the K cache), the reset
// at a solve's start leaves every entry of them zero, not only the part it clears.
TEST(SolveMemory, ResetAfterSolvedPointsLeavesTheWholeCachesZero) {
  elec::solve_memory::set_enabled(true);
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const auto feed = m.feed({{"H2OIN", reuse_guard::kWaterPerKg}, {"NACLIN", 1.0}});
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = 25.0}).ierr, 0);
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = 80.0}).ierr, 0);
  auto& st = data::CSOL146;
  ASSERT_GT(nonzero(st.HKFCT) + nonzero(data::CGEN17.KCACHE), 0) << "the points left nothing cached to clear";
  elec::RESETT();
  EXPECT_EQ(nonzero(st.HKFCT), 0);
  EXPECT_EQ(nonzero(st.HKFCP), 0);
  EXPECT_EQ(nonzero(st.HKFCV), 0);
  EXPECT_EQ(nonzero(data::CGEN17.KCACHE), 0);
}

}  // namespace tools_reuse_guard_solve_memory_test
