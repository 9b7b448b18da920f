// The unknown list of the Newton step (CSOL3J.NBVAR) after a solve through the engine's entry
// points: the named variables that are unknowns of the system, in variable order, as the layout
// numbers them (CSOL5C.NUNKVR), and nothing after the last. The step's clearing of fixed
// variables, the convergence test's rule for released variables and the switching of solid
// solutions read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_unknown_list_test {

using namespace data;

class RoadUnknownList : public ::testing::TestWithParam<const char*> {};

TEST_P(RoadUnknownList, BubblePointLeavesTheUnknownsInVariableOrder) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped(GetParam());
  ASSERT_GT(m.nu, 0);
  const auto fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", 1.0}, {"KCLIN", 0.5}, {"C4H10IN", 0.01}});
  const scratch::Solved s = scratch::eqcalc(fin, {.func = 2, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(s.ierr, 0);
  const auto& l = CSOL3L;
  std::vector<int> unknowns;
  for (int v = 1; v <= l.N(1); ++v)
    if (l.KV(5, v) == 1) unknowns.push_back(v);
  ASSERT_FALSE(unknowns.empty());
  const auto& list = CSOL3J.NBVAR;
  ASSERT_GT(list.size(), static_cast<base::idx>(unknowns.size()));
  for (std::size_t k = 0; k < unknowns.size(); ++k) {
    const int i = static_cast<int>(k) + 1;
    EXPECT_EQ(list(i), unknowns[k]) << i;
    EXPECT_EQ(list(i), CSOL5C.NUNKVR(i)) << i;
  }
  for (base::idx i = static_cast<base::idx>(unknowns.size()) + 1; i <= list.size(); ++i) ASSERT_EQ(list(i), 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Shipped, RoadUnknownList,
                         ::testing::Values("h2o-nacl", "h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer", "h2o-butane"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           std::string n = i.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace tools_road_unknown_list_test
