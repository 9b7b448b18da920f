// The reset at a solve's start clears only the used part of the caches; what lies beyond it
// must already be zero. (The values with and without the shortcut: reuse_guard_test.cpp.)
#include <vector>

#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/solve_memory.hpp"
#include "tools/reuse_guard.hpp"

namespace tools_solve_memory_test {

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

// Points at three temperatures store standard states in more than one cached-state slot; the
// reset clears every slot they stored in.
TEST(SolveMemory, ResetClearsEveryCachedStateSlotStoredIn) {
  elec::solve_memory::set_enabled(true);
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
  const auto feed = m.feed({{"H2OIN", reuse_guard::kWaterPerKg}, {"NACLIN", 1.0}});
  for (const double tc : {25.0, 50.0, 80.0}) ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = tc}).ierr, 0);
  auto& st = data::CSOL146;
  const auto plane = st.HKFCT.extent(1) * st.HKFCT.extent(2);
  int beyond_first = 0;
  for (auto at = plane; at < st.HKFCT.size(); ++at) beyond_first += st.HKFCT.data()[at] != 0.0;
  ASSERT_GT(beyond_first, 0) << "the points stored no state past the first slot";
  elec::RESETT();
  EXPECT_EQ(nonzero(st.HKFCT), 0);
  EXPECT_EQ(nonzero(st.HKFCP), 0);
  EXPECT_EQ(nonzero(st.HKFCV), 0);
}

}  // namespace tools_solve_memory_test
