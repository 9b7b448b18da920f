// After a converged Newton step whose unknowns are, bit for bit, those its residual evaluation
// saw, the engine does not evaluate the definitions again: that evaluation left them. Points
// of the shipped Pitzer and extended Debye-Hueckel models (bubble pressures at 25 and 80 C, a
// bubble temperature, a point with vapour at 1 atm) with the skip on and, from a fresh load,
// off: every value handed back has the same bits. At the 25 C NaCl bubble point the last step ends
// at the evaluated unknowns (the skip is taken there).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/solver.hpp"
#include "tools/reuse_guard.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_converged_definitions_test {

struct Point {
  int func;
  double tc, p, spec1;
};
const Point kPoints[] = {{2, 25.0, 1.0, 0.0}, {2, 80.0, 1.0, 0.0}, {3, 90.0, 1.0, 0.0}, {7, 90.0, 1.0, 5.0}};

struct Got {
  scratch::Solved r;
  bool at_evaluated;
};

std::vector<Got> run(const char* model, bool skip) {
  elec::converged_definitions_skip::set_enabled(skip);
  std::vector<Got> out;
  {
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(model);
    EXPECT_GT(m.nu, 0);
    const auto fin = m.feed({{"H2OIN", reuse_guard::kWaterPerKg}, {"NACLIN", 1.0}});
    for (const Point& q : kPoints)
      out.push_back({scratch::eqcalc(fin, {.func = q.func, .tc = q.tc, .p = q.p, .spec1 = q.spec1}),
                     elec::converged_at_evaluated_point()});
  }
  elec::converged_definitions_skip::set_enabled(true);
  return out;
}

TEST(RoadConvergedDefinitions, LeftOutOnlyWhereTheStepEndsAtTheEvaluatedPoint) {
  for (const char* model : {"h2o-nacl-pitzer", "h2o-nacl"}) {
    const auto on = run(model, true), off = run(model, false);
    ASSERT_EQ(on.size(), off.size());
    for (std::size_t p = 0; p < on.size(); ++p) {
      const std::string at = std::string(model) + " point " + std::to_string(p + 1);
      ASSERT_EQ(on[p].r.ierr, 0) << at;
      EXPECT_EQ(off[p].r.ierr, 0) << at;
      // The same bits: the skip leaves out only an evaluation that would write what is there.
      const auto& a = on[p].r;
      const auto& b = off[p].r;
      EXPECT_TRUE(a.spec1 == b.spec1 && a.spec2 == b.spec2 && a.stream == b.stream && a.y == b.y && a.act == b.act)
          << at;
    }
    if (std::string(model) == "h2o-nacl-pitzer") {
      EXPECT_TRUE(on.front().at_evaluated) << model;
    }
  }
}

}  // namespace tools_road_converged_definitions_test
