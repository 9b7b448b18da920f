// The shipped mixed-solvent water and n-hexane model, whose vapour coefficients are the cubic
// equation's, at points where no state of the model has its vapour on a real root of the cubic
// equation: there the call fails (IERR 3) rather than report a vapour on the missed root. Each
// case is judged by the model's own equations outside the engine: the liquids' fugacities
// (ln x + ln gamma - ln K of the vapour reactions, read from the two liquids' answer, which do
// not depend on the pressure) against a vapour of every composition that has a real root of the
// cubic equation at the point's temperature and pressure (SRKF, status 0), by
//   g_w(y) = ln y_w + ln phi_w(y) + ln P - ln f_w,   g_h(y) likewise for n-hexane,
// both 0 for a vapour that stands beside both liquids. Going up in y_h, g_w falls and g_h rises
// up to the end of the real vapour root.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eos/eos.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_hexane_mse_real_root_test {

// The liquids' ln fugacities of water and n-hexane in the answer just solved.
struct Fugacities {
  double water, hexane;
};
Fugacities liquid_fugacities() {
  return {scratch::value("LH2O") + scratch::value("AH2O") - scratch::value("KH2OVAP"),
          scratch::value("LC6H14AQ") + scratch::value("AC6H14AQ") - scratch::value("KC6H14VAP")};
}

// Over the vapours with a real root at TK (K) and P (atm), in steps of 2e-5 in y_h: the last
// y_h with a real root, g_w and g_h there, the largest g_h, and the smallest tangent-plane
// distance y_w g_w + y_h g_h (negative: such a vapour makes the two liquids unstable).
struct RealRoots {
  double end = 0.0, gw_end = 0.0, gh_end = 0.0, gh_max = -1e30, tpd_min = 1e30;
};
RealRoots real_roots(double tk, double p, const Fugacities& f) {
  RealRoots r;
  for (int i = 1; i < 50000; ++i) {
    double y[2] = {1.0 - i * 2e-5, i * 2e-5};
    double phi[2] = {0.0, 0.0}, z = 0.0, h = 0.0, s = 0.0;
    int ierr = 0;
    elec::SRKF(tk, p, y, 2, 2, phi, z, h, s, ierr);
    if (ierr != 0) continue;
    const double gw = std::log(y[0] * phi[0] * p) - f.water;
    const double gh = std::log(y[1] * phi[1] * p) - f.hexane;
    r.end = y[1];
    r.gw_end = gw;
    r.gh_end = gh;
    r.gh_max = std::max(r.gh_max, gh);
    r.tpd_min = std::min(r.tpd_min, y[0] * gw + y[1] * gh);
  }
  return r;
}

class RoadHexaneMseRealRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped("h2o-hexane-mse");
    ASSERT_GT(model_.nu, 0);
  }
  scratch::Solved solve(double water, double hexane, int func, double tc, double p) const {
    return scratch::eqcalc(model_.feed({{"H2OIN", water}, {"C6H14IN", hexane}}),
                           {.func = func, .init = 0, .tc = tc, .p = p, .solids = 1});
  }
  // At TC (C) and pressure P (atm), the feed of WATER and HEXANE (mol): the real vapour root
  // ends at y_h END, every vapour with a real root has g_h below -0.05 and some such vapour a
  // tangent-plane distance below TPD, and function 1 fails.
  RealRoots expect_no_state(double water, double hexane, double tc, double p, double end, double tpd,
                            const Fugacities& f) const {
    SCOPED_TRACE("at " + std::to_string(p) + " atm");
    const RealRoots r = real_roots(tc + 273.15, p, f);
    EXPECT_NEAR(r.end, end, 3e-5);
    EXPECT_LT(r.gh_max, -0.05);
    EXPECT_LT(r.tpd_min, tpd);
    EXPECT_EQ(solve(water, hexane, 1, tc, p).ierr, 3);
    return r;
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// 55.508 mol of water and 0.5 mol of n-hexane at 190.126 C. The vapour beside the water liquid
// needs g_w = 0 (the water liquid holds water within 1.05e-4 of the two liquids' mole fraction,
// so g_w below 1.05e-4), which the real root reaches up to about 28.67 atm (28.6 atm: function
// 1's vapour, y_h 0.5643); from there g_w stays above 8e-4 where the root ends, so no vapour on a
// real root stands beside the water, and none beside both liquids (g_h below -0.05). The two
// liquids alone are unstable against a vapour with a real root (tangent-plane distance below 0)
// up to about 30.7 atm. Between, the model has no state with a real vapour root: the point
// fails, as does function 2, the two liquids' bubble point.
TEST_F(RoadHexaneMseRealRoot, At190CBetweenTheVapourRootEndAndTheStableLiquidsNoStateExists) {
  ASSERT_EQ(solve(55.508, 0.5, 1, 190.126, 32.0).ierr, 0);
  EXPECT_EQ(scratch::value("V"), 0.0);
  const Fugacities f = liquid_fugacities();
  EXPECT_NEAR(f.water, 2.4488087, 1e-6);
  EXPECT_NEAR(f.hexane, 2.3211028, 1e-6);
  struct Case {
    double p, end;
  };
  for (const Case c : {Case{28.6769, 0.57774}, Case{28.734, 0.57561}, Case{29.5, 0.54735}})
    EXPECT_GT(expect_no_state(55.508, 0.5, 190.126, c.p, c.end, -0.03, f).gw_end, 8e-4) << c.p;
  EXPECT_EQ(solve(55.508, 0.5, 2, 190.126, 1.0).ierr, 3);
}

// 0.1 mol of water and 1 mol of n-hexane at 220 C from 32 to 48 atm. The water that the
// hexane-rich liquid cannot dissolve (it holds at most 0.0132 as mole fraction) makes either a
// water liquid or a vapour. A vapour beside the hexane-rich liquid needs g_h of at least -0.0133;
// on the real root g_h stays below -0.05. A vapour beside the water liquid alone (g_w = 0, y_h
// below 0.45) would carry more water than the feed holds. The two liquids are unstable against
// a vapour with a real root. So no state has its vapour on a real root, and the call fails.
TEST_F(RoadHexaneMseRealRoot, HexaneRichFeedAt220CWithoutARealVapourRootFails) {
  ASSERT_EQ(solve(55.508, 0.5, 1, 220.0, 55.0).ierr, 0);
  EXPECT_EQ(scratch::value("V"), 0.0);
  const Fugacities f = liquid_fugacities();
  EXPECT_NEAR(f.water, 3.0250665, 1e-6);
  EXPECT_NEAR(f.hexane, 2.7566760, 1e-6);
  struct Case {
    double p, end;
  };
  for (const Case c : {Case{32.0, 0.75499}, Case{38.0, 0.57046}, Case{48.0, 0.30967}})
    expect_no_state(0.1, 1.0, 220.0, c.p, c.end, -0.02, f);
}

}  // namespace tools_road_hexane_mse_real_root_test
