// The temperature step of the numerical derivatives is skipped at a fixed temperature, where
// nothing it fills is read: points of the shipped Pitzer model (whose heat-capacity variables
// set the excess-enthalpy switch) with the skip on and, from a fresh load, off: a bubble
// pressure (fixed temperature: the step is skipped), a bubble temperature (the temperature is
// an unknown: its Jacobian column needs the step) and pressures at a given enthalpy (fixed
// temperature; the step would also take the enthalpy-sum derivative, which only a free
// temperature's column reads). Every value handed back agrees to 1e-10 relative. The second
// test does the same for the vapour enthalpy's temperature step of the Jacobian's enthalpy row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.hpp"
#include "solver/temperature_step.hpp"
#include "tools/reuse_guard.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_temperature_step_test {

constexpr int kTotals = 1280;  // offset of the totals block of the stream vector (IGC(10))

std::vector<scratch::Solved> run(bool skip) {
  elec::temperature_step_skip::set_enabled(skip);
  std::vector<scratch::Solved> out;
  {
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
    EXPECT_GT(m.nu, 0);
    const auto fin = m.feed({{"H2OIN", reuse_guard::kWaterPerKg}, {"NACLIN", 1.0}});
    out.push_back(scratch::eqcalc(fin, {.func = 2, .tc = 25.0}));
    out.push_back(scratch::eqcalc(fin, {.func = 3, .tc = 90.0, .p = 1.0}));
    const double h = out.front().stream[kTotals + 6 - 1];
    // The bubble point's own enthalpy, and one a little above it.
    for (double f : {1.0, 0.999}) out.push_back(scratch::eqcalc(fin, {.func = 19, .tc = 25.0, .p = 0.03, .spec1 = f * h}));
  }
  elec::temperature_step_skip::set_enabled(true);
  return out;
}

TEST(RoadTemperatureStep, SkippedOnlyWhereTheStepFillsNothingThatIsRead) {
  const auto on = run(true), off = run(false);
  ASSERT_EQ(on.size(), off.size());
  for (std::size_t p = 0; p < on.size(); ++p) {
    const std::string at = "point " + std::to_string(p + 1);
    EXPECT_EQ(on[p].ierr, 0) << at;
    EXPECT_EQ(on[p].ierr, off[p].ierr) << at;
    reuse_guard::expect_same({on[p].spec1, on[p].spec2}, {off[p].spec1, off[p].spec2}, at + " specifications");
    reuse_guard::expect_same(on[p].stream, off[p].stream, at + " stream");
    reuse_guard::expect_same(on[p].y, off[p].y, at + " species vector");
    reuse_guard::expect_same(on[p].act, off[p].act, at + " activities");
  }
}

// The Jacobian's enthalpy row takes the vapour enthalpy's temperature derivative (its evaluation
// at T + dT) only into a free temperature's column, and leaves the step out where the
// temperature is given. Points of the shipped Pitzer model with a vapour, with the skip
// on and, from a fresh load, off: bubble pressures at 25 and 80 C (temperature given) and a
// bubble temperature and a point with 5 mol of vapour at 1 atm (temperature solved for). Every
// value handed back agrees; the derivative the point's last Jacobian left (each call starts it
// at 0) is formed without the skip at every point, and with it only where the temperature is
// free, there with the same bits.
TEST(RoadEnthalpySlopes, VapourStepLeftOutOnlyWhereTheTemperatureIsGiven) {
  struct Point {
    int func;
    double tc, p, spec1;
    bool t_given;
  };
  const Point points[] = {{2, 25.0, 1.0, 0.0, true}, {2, 80.0, 1.0, 0.0, true}, {3, 90.0, 1.0, 0.0, false},
                          {7, 90.0, 1.0, 5.0, false}};
  struct Got {
    scratch::Solved r;
    double dhvdt;
  };
  auto run = [&](bool skip) {
    elec::temperature_step_skip::set_enabled(skip);
    std::vector<Got> out;
    {
      scratch::Dir dir;
      const scratch::Model m = dir.load_shipped("h2o-nacl-pitzer");
      EXPECT_GT(m.nu, 0);
      const auto fin = m.feed({{"H2OIN", reuse_guard::kWaterPerKg}, {"NACLIN", 1.0}});
      for (const Point& q : points)
        out.push_back({scratch::eqcalc(fin, {.func = q.func, .tc = q.tc, .p = q.p, .spec1 = q.spec1}),
                       data::CENGIN.DHVDT});
    }
    elec::temperature_step_skip::set_enabled(true);
    return out;
  };
  const auto on = run(true), off = run(false);
  ASSERT_EQ(on.size(), off.size());
  for (std::size_t p = 0; p < on.size(); ++p) {
    const std::string at = "point " + std::to_string(p + 1);
    ASSERT_EQ(on[p].r.ierr, 0) << at;
    EXPECT_EQ(off[p].r.ierr, 0) << at;
    reuse_guard::expect_same({on[p].r.spec1, on[p].r.spec2}, {off[p].r.spec1, off[p].r.spec2}, at + " specifications");
    reuse_guard::expect_same(on[p].r.stream, off[p].r.stream, at + " stream");
    reuse_guard::expect_same(on[p].r.y, off[p].r.y, at + " species vector");
    reuse_guard::expect_same(on[p].r.act, off[p].r.act, at + " activities");
    EXPECT_NE(off[p].dhvdt, 0.0) << at << ": the vapour's temperature step without the skip";
    if (points[p].t_given) EXPECT_EQ(on[p].dhvdt, 0.0) << at << ": the step left out";
    else EXPECT_EQ(on[p].dhvdt, off[p].dhvdt) << at << ": the step made";
  }
}

}  // namespace tools_road_temperature_step_test
