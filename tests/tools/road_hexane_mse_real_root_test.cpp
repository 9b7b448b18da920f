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
#include <vector>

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
// y_h with a real root, g_w and g_h there, the largest g_h, the smallest tangent-plane
// distance y_w g_w + y_h g_h (negative: such a vapour makes the two liquids unstable), and g_h
// where g_w first falls to 0 (1e30 where it stays above).
struct RealRoots {
  double end = 0.0, gw_end = 0.0, gh_end = 0.0, gh_max = -1e30, tpd_min = 1e30, gh_at_gw0 = 1e30;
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
    if (gw <= 0.0 && r.gh_at_gw0 == 1e30) r.gh_at_gw0 = gh;
  }
  return r;
}

// A pressure (atm) and the n-hexane fraction y_h at which the real vapour root ends there.
struct RootEnd {
  double p, end;
};

class RoadHexaneMseRealRoot : public scratch::ShippedTest<"h2o-hexane-mse"> {
 protected:
  scratch::Solved solve(double water, double hexane, int func, double tc, double p) const {
    return calc({{"H2OIN", water}, {"C6H14IN", hexane}}, {.func = func, .init = 0, .tc = tc, .p = p, .solids = 1});
  }
  // The two liquids' fugacities F from function 1's answer for 55.508 mol of water and HEXANE
  // mol of n-hexane at TC (C) and P (atm), where the liquids stand without vapour; WATER_F and
  // HEXANE_F are their expected values.
  void two_liquids(double hexane, double tc, double p, double water_f, double hexane_f, Fugacities& f) const {
    ASSERT_EQ(solve(55.508, hexane, 1, tc, p).ierr, 0);
    EXPECT_EQ(scratch::value("V"), 0.0);
    f = liquid_fugacities();
    EXPECT_NEAR(f.water, water_f, 1e-6);
    EXPECT_NEAR(f.hexane, hexane_f, 1e-6);
  }
  // At TC (C) and pressure P (atm), the feed of WATER and HEXANE (mol): the real vapour root
  // ends at y_h END, every vapour with a real root has g_h below GH (-0.05 unless given) and
  // some such vapour a tangent-plane distance below TPD, and function 1 fails.
  RealRoots expect_no_state(double water, double hexane, double tc, double p, double end, double tpd,
                            const Fugacities& f, double gh = -0.05) const {
    SCOPED_TRACE("at " + std::to_string(p) + " atm");
    const RealRoots r = real_roots(tc + 273.15, p, f);
    EXPECT_NEAR(r.end, end, 3e-5);
    EXPECT_LT(r.gh_max, gh);
    EXPECT_LT(r.tpd_min, tpd);
    EXPECT_EQ(solve(water, hexane, 1, tc, p).ierr, 3);
    return r;
  }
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
  Fugacities f{};
  ASSERT_NO_FATAL_FAILURE(two_liquids(0.5, 190.126, 32.0, 2.4488087, 2.3211028, f));
  for (const RootEnd c : {RootEnd{28.6769, 0.57774}, RootEnd{28.734, 0.57561}, RootEnd{29.5, 0.54735}})
    EXPECT_GT(expect_no_state(55.508, 0.5, 190.126, c.p, c.end, -0.03, f).gw_end, 8e-4) << c.p;
  EXPECT_EQ(solve(55.508, 0.5, 2, 190.126, 1.0).ierr, 3);
}

// Water (55.508 mol) with 0.0095 to 0.19 mol of n-hexane at 186.6 to 188.8 C, more n-hexane
// than the water dissolves: from below, function 1 holds a vapour beside the water liquid alone
// up to the pressure where g_w no longer reaches 0 on the real root (27.4 to 28.2 atm); the two
// liquids stand without vapour only from 28.5 to 30 atm up, where no vapour with a real root
// lies below their tangent plane. Between, at the pressure given, no vapour on a real root stands
// beside the water (g_w above 0 where the root ends), none beside the hexane liquid (g_h below
// -0.02) and the two liquids alone are unstable: no state exists. Their bubble point, a trace of
// vapour beside both liquids, needs g_w = g_h = 0 on a real root, which no pressure gives: along
// the vapour beside the water liquid g_h stays below 0 up to that branch's end (-0.01 to -0.04
// there). Function 2 fails (IERR 3), as does function 1 in that range.
TEST_F(RoadHexaneMseRealRoot, BubblePointsNear187CWithoutARealVapourRootFail) {
  struct Case {
    double hexane, tc, water_f, hexane_f, p, end;
  };
  for (const Case c : {Case{0.1215992435, 186.597, 2.37447722, 2.26602085, 27.7, 0.58118},
                       Case{0.1901500952, 187.407, 2.39166432, 2.27873630, 28.0, 0.57734},
                       Case{0.1135557585, 188.759, 2.42018411, 2.29986338, 28.6, 0.56750},
                       Case{0.0094852974, 188.633, 2.41753502, 2.29789953, 28.45, 0.57194}}) {
    SCOPED_TRACE("n-hexane " + std::to_string(c.hexane) + " mol at " + std::to_string(c.tc) + " C");
    Fugacities f{};
    ASSERT_NO_FATAL_FAILURE(two_liquids(c.hexane, c.tc, 31.0, c.water_f, c.hexane_f, f));
    EXPECT_GT(scratch::value("TOTO"), 0.0);
    EXPECT_GT(expect_no_state(55.508, c.hexane, c.tc, c.p, c.end, -0.02, f, -0.02).gw_end, 0.03);
    EXPECT_EQ(solve(55.508, c.hexane, 2, c.tc, 1.0).ierr, 3);
  }
}

// Water (55.508 mol) with 0.1 mol of n-hexane at 185.451 C and 184.969 C. The bubble point of
// the two liquids came back with IERR 0 at 27.000848 and 26.827877 atm: a trace of vapour
// beside both liquids (n-hexane 0.5964 at 185.451 C), on the real root near its end and in
// equilibrium with them, while a vapour of another composition on a real root lies 0.019 to
// 0.022 below the liquids' tangent plane there: the liquids split that vapour off, and the answer was no
// state of the model. Just below that pressure function 1 holds 0.16 mol of vapour beside the
// water liquid alone, and 2 % above it (where the agreement of the functions looked for the
// liquids without vapour) no state exists up to 27.9 atm. The bubble point fails (IERR 3).
TEST_F(RoadHexaneMseRealRoot, At185CTheTraceOfVapourBesideTheTwoLiquidsIsNoState) {
  struct Case {
    double tc, water_f, hexane_f, pb, below_v, above, above_end;
  };
  for (const Case c : {Case{185.451, 2.35003094, 2.24795613, 27.000848, 0.1604762, 27.540971, 0.57642},
                       Case{184.969, 2.33970333, 2.24033194, 26.827877, 0.1603034, 27.36441, 0.57874}}) {
    SCOPED_TRACE("at " + std::to_string(c.tc) + " C");
    Fugacities f{};
    ASSERT_NO_FATAL_FAILURE(two_liquids(0.1, c.tc, 31.0, c.water_f, c.hexane_f, f));
    const RealRoots at_pb = real_roots(c.tc + 273.15, c.pb, f);
    EXPECT_LT(at_pb.tpd_min, -0.018);
    EXPECT_EQ(solve(55.508, 0.1, 2, c.tc, 1.0).ierr, 3);
    ASSERT_EQ(solve(55.508, 0.1, 1, c.tc, 0.999 * c.pb).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), c.below_v, 1e-6);
    EXPECT_EQ(scratch::value("TOTO"), 0.0);
    const RealRoots r = expect_no_state(55.508, 0.1, c.tc, c.above, c.above_end, -0.005, f, -0.015);
    EXPECT_GT(r.gw_end, 0.03);
  }
}

// The bubble temperature at 26.838996 atm, the pressure of that trace of vapour beside both
// liquids at 185 C, from a start at 190 C: water with 0.01, 0.1 or 0.5 mol of n-hexane came
// back with IERR 0 at 458.15 K, the state function 2 refuses at 185 C (a vapour on a real root
// lies below the liquids' tangent plane there). It fails as function 2 does (IERR 3).
TEST_F(RoadHexaneMseRealRoot, BubbleTemperatureAtThatPressureIsNoStateEither) {
  Fugacities f{};
  ASSERT_NO_FATAL_FAILURE(two_liquids(0.1, 185.0, 31.0, 2.34036837, 2.24082276, f));
  EXPECT_LT(real_roots(458.15, 26.838996, f).tpd_min, -0.018);
  for (const double hexane : {0.01, 0.1, 0.5}) {
    SCOPED_TRACE("n-hexane " + std::to_string(hexane) + " mol");
    EXPECT_EQ(solve(55.508, hexane, 2, 185.0, 1.0).ierr, 3);
    EXPECT_EQ(solve(55.508, hexane, 3, 190.0, 26.838996).ierr, 3);
  }
}

// Water (55.508 mol) with 0.1 mol of n-hexane at 183 C and 185 C, just above the pressure where
// the vapour beside the water liquid ends (26.11 atm at 183 C: 0.159 mol of vapour, n-hexane
// 0.596). The two liquids came back with status 0 from 26.12 to 26.33 atm at 183 C (and at
// 27.6 to 27.65 atm at 185 C), while a vapour on the real root lies below their tangent plane
// (down to -0.0045; at 185 C only in a band 7e-4 wide in y_h near 0.549, -2.3e-5). No state
// there has its vapour on a real root: beside the water liquid alone the vapour needs g_w = 0
// (within 1.05e-4), which the real root either never reaches or reaches only where g_h lies
// above 0, the vapour then holding more n-hexane than the hexane liquid stands beside (at
// 26.14 atm by 0.011); beside both liquids g_w = g_h = 0 holds at one pressure below 26.12
// atm. Function 1 fails (IERR 3), also from the answer with the vapour at 26.11 atm; from
// 26.34 atm up the two liquids stand.
TEST_F(RoadHexaneMseRealRoot, TwoLiquidsThatARealRootVapourSplitsAreNoAnswer) {
  const auto feed = model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.1}});
  const scratch::Solved vapour = solve(55.508, 0.1, 1, 183.0, 26.11);
  ASSERT_EQ(vapour.ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.1590960, 1e-6);
  EXPECT_NEAR(scratch::value("YC6H14"), 0.59615, 1e-5);
  EXPECT_EQ(scratch::value("TOTO"), 0.0);
  struct Case {
    double tc, water_f, hexane_f, p, tpd, gh_at_gw0;
  };
  for (const Case c : {Case{183.0, 2.29723108, 2.20902359, 26.14, -0.0040, 0.0109},
                       Case{183.0, 2.29723108, 2.20902359, 26.2, -0.0028, 1e30},
                       Case{183.0, 2.29723108, 2.20902359, 26.3, -0.0007, 1e30},
                       Case{185.0, 2.34036837, 2.24082276, 27.65, -2e-5, 1e30}}) {
    SCOPED_TRACE("at " + std::to_string(c.tc) + " C and " + std::to_string(c.p) + " atm");
    Fugacities f{};
    ASSERT_NO_FATAL_FAILURE(two_liquids(0.1, c.tc, 31.0, c.water_f, c.hexane_f, f));
    EXPECT_GT(scratch::value("TOTO"), 0.0);
    const RealRoots r = real_roots(c.tc + 273.15, c.p, f);
    EXPECT_LT(r.tpd_min, c.tpd);
    if (c.gh_at_gw0 < 1e30)
      EXPECT_NEAR(r.gh_at_gw0, c.gh_at_gw0, 5e-4);
    else
      EXPECT_GT(r.gw_end, 1.05e-4);
    EXPECT_EQ(solve(55.508, 0.1, 1, c.tc, c.p).ierr, 3);
    std::vector<double> guess = vapour.y;
    EXPECT_EQ(scratch::eqcalc(feed, {.func = 1, .init = 1, .tc = c.tc, .p = c.p, .solids = 1, .guess = &guess}).ierr, 3)
        << "from the vapour at 26.11 atm";
  }
  ASSERT_EQ(solve(55.508, 0.1, 1, 183.0, 26.34).ierr, 0);
  EXPECT_EQ(scratch::value("V"), 0.0);
  EXPECT_NEAR(scratch::value("TOTO"), 0.0956405, 1e-6);
  EXPECT_GT(real_roots(456.15, 26.34, liquid_fugacities()).tpd_min, 0.0);
}

// 0.1 mol of water and 1 mol of n-hexane at 220 C from 32 to 48 atm. The water that the
// hexane-rich liquid cannot dissolve (it holds at most 0.0132 as mole fraction) makes either a
// water liquid or a vapour. A vapour beside the hexane-rich liquid needs g_h of at least -0.0133;
// on the real root g_h stays below -0.05. A vapour beside the water liquid alone (g_w = 0, y_h
// below 0.45) would carry more water than the feed holds. The two liquids are unstable against
// a vapour with a real root. So no state has its vapour on a real root, and the call fails.
TEST_F(RoadHexaneMseRealRoot, HexaneRichFeedAt220CWithoutARealVapourRootFails) {
  Fugacities f{};
  ASSERT_NO_FATAL_FAILURE(two_liquids(0.5, 220.0, 55.0, 3.0250665, 2.7566760, f));
  for (const RootEnd c : {RootEnd{32.0, 0.75499}, RootEnd{38.0, 0.57046}, RootEnd{48.0, 0.30967}})
    expect_no_state(0.1, 1.0, 220.0, c.p, c.end, -0.02, f);
}

// The state of a function 1 answer with its vapour: the cubic equation's code and ln phi at the
// answer's vapour, and the model's vapour equations there, ln(y phi P) against the liquid's
// fugacity (0 at an equilibrium of the vapour and that liquid).
struct VapourAnswer {
  int code = 0;
  double lnphi_h = 0.0, gw = 0.0, gh = 0.0;
};
VapourAnswer vapour_answer() {
  const double tk = scratch::value("T"), p = scratch::value("PT");
  double y[2] = {scratch::value("YH2O"), scratch::value("YC6H14")};
  double phi[2] = {0.0, 0.0}, z = 0.0, h = 0.0, s = 0.0;
  VapourAnswer a;
  elec::SRKF(tk, p, y, 2, 2, phi, z, h, s, a.code);
  const Fugacities f = liquid_fugacities();
  a.lnphi_h = std::log(phi[1]);
  a.gw = std::log(y[0] * phi[0] * p) - f.water;
  a.gh = std::log(y[1] * phi[1] * p) - f.hexane;
  return a;
}

// 55.508 mol of water and 0.5 mol of n-hexane at 220 C near the end of the branch of the vapour
// on its real root beside the water liquid (it ends between 42.15 and 42.155 atm, where g_w no
// longer reaches 0 on the real root): that vapour and the water liquid, with no hexane liquid,
// since the vapour's n-hexane fugacity lies far below that of the two liquids (g_h against them
// below -0.4). These points once failed (IERR 3): the Newton matrix lacked the derivative of
// n-hexane's vapour coefficient, and the iterations ran past the root's end to the missed root;
// the Gibbs-energy test then gave up the vapour for the two liquids at 42.1 atm. Each answer is
// the same from the answer at 42.07 atm, function 7 at its vapour amount gives 220 C back, and
// the vapour stands with more of it 0.1 % below and less above (0.1 % above 42.1 atm, at 42.15
// atm above 42.13).
TEST_F(RoadHexaneMseRealRoot, At220CTheVapourStandsOnItsRealRootUpToTheRootEnd) {
  ASSERT_EQ(solve(55.508, 0.5, 1, 220.0, 55.0).ierr, 0);
  const Fugacities two_liquids = liquid_fugacities();
  const auto feed = model_.feed({{"H2OIN", 55.508}, {"C6H14IN", 0.5}});
  const scratch::Solved start = solve(55.508, 0.5, 1, 220.0, 42.07);
  ASSERT_EQ(start.ierr, 0);
  struct Case {
    double p, v, yh, z, above;
  };
  for (const Case c :
       {Case{42.1, 1.1256294, 0.4393720, 0.496855, 1.001 * 42.1}, Case{42.13, 1.1193035, 0.4418252, 0.492619, 42.15}}) {
    SCOPED_TRACE("at " + std::to_string(c.p) + " atm");
    const scratch::Solved r = solve(55.508, 0.5, 1, 220.0, c.p);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(scratch::value("V"), c.v, 2e-6);
    EXPECT_NEAR(scratch::value("YC6H14"), c.yh, 2e-6);
    EXPECT_NEAR(scratch::value("ZCOMP"), c.z, 2e-6);
    EXPECT_EQ(scratch::value("TOTO"), 0.0);
    const VapourAnswer a = vapour_answer();
    EXPECT_EQ(a.code, 0);
    EXPECT_NEAR(scratch::value("AYC6H14"), a.lnphi_h, 1e-9);
    // The activities handed back give the n-hexane vapour its fugacity coefficient (once 0: the
    // coefficient's variable had no species link).
    const int hexane_vapour = model_.species("C6H14VAP");
    ASSERT_GT(hexane_vapour, 0);
    EXPECT_NEAR(r.act[static_cast<std::size_t>(hexane_vapour - 1)], std::exp(a.lnphi_h), 1e-9);
    EXPECT_NEAR(a.gw, 0.0, 2e-6);
    EXPECT_NEAR(a.gh, 0.0, 2e-6);
    const double y_h = scratch::value("YC6H14");
    double y[2] = {1.0 - y_h, y_h}, phi[2] = {0.0, 0.0}, z = 0.0, h = 0.0, s = 0.0;
    int code = 0;
    elec::SRKF(493.15, c.p, y, 2, 2, phi, z, h, s, code);
    EXPECT_LT(std::log(y_h * phi[1] * c.p) - two_liquids.hexane, -0.4);

    std::vector<double> guess = start.y;
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .init = 1, .tc = 220.0, .p = c.p, .solids = 1, .guess = &guess}).ierr, 0);
    EXPECT_NEAR(scratch::value("V"), c.v, 2e-6) << "warm";
    EXPECT_EQ(scratch::value("TOTO"), 0.0) << "warm";
    const scratch::Solved t7 = scratch::eqcalc(feed, {.func = 7, .tc = 200.0, .p = c.p, .spec1 = c.v, .solids = 1});
    ASSERT_EQ(t7.ierr, 0);
    EXPECT_NEAR(scratch::value("T"), 493.15, 1e-4) << "function 7";
    EXPECT_EQ(scratch::value("TOTO"), 0.0) << "function 7";
    ASSERT_EQ(solve(55.508, 0.5, 1, 220.0, 0.999 * c.p).ierr, 0);
    EXPECT_GT(scratch::value("V"), c.v) << "0.1 % below";
    EXPECT_EQ(scratch::value("TOTO"), 0.0) << "0.1 % below";
    ASSERT_EQ(solve(55.508, 0.5, 1, 220.0, c.above).ierr, 0);
    EXPECT_LT(scratch::value("V"), c.v) << "above";
    EXPECT_GT(scratch::value("V"), 1.1) << "above";
    EXPECT_EQ(scratch::value("TOTO"), 0.0) << "above";
  }
}

// 0.1 mol of water and 1 mol of n-hexane at 220 C and 28 atm, below the pressures where the
// point fails: the vapour on its real root beside the hexane-rich liquid (the one liquid, 0.14 %
// water), the same from the answer 0.1 % below, with more vapour 0.1 % below and less 0.1 % above.
TEST_F(RoadHexaneMseRealRoot, HexaneRichFeedAt220CAnd28AtmHasItsVapourOnTheRealRoot) {
  const auto feed = model_.feed({{"H2OIN", 0.1}, {"C6H14IN", 1.0}});
  const scratch::Solved below = solve(0.1, 1.0, 1, 220.0, 0.999 * 28.0);
  ASSERT_EQ(below.ierr, 0);
  const double v_below = scratch::value("V");
  ASSERT_EQ(solve(0.1, 1.0, 1, 220.0, 28.0).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.7677417, 1e-6);
  EXPECT_NEAR(scratch::value("LIQMOL"), 0.3322583, 1e-6);
  EXPECT_NEAR(scratch::value("YC6H14"), 0.8703400, 1e-6);
  EXPECT_NEAR(scratch::value("C6H14AQ"), 0.998632, 1e-6);
  EXPECT_NEAR(scratch::value("ZCOMP"), 0.501759, 1e-6);
  EXPECT_EQ(scratch::value("TOTO"), 0.0);
  const VapourAnswer a = vapour_answer();
  EXPECT_EQ(a.code, 0);
  EXPECT_NEAR(a.gw, 0.0, 1e-7);
  EXPECT_NEAR(a.gh, 0.0, 1e-7);
  EXPECT_GT(v_below, 0.7677417 + 1e-3);
  std::vector<double> guess = below.y;
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .init = 1, .tc = 220.0, .p = 28.0, .solids = 1, .guess = &guess}).ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 0.7677417, 1e-6) << "warm";
  ASSERT_EQ(solve(0.1, 1.0, 1, 220.0, 1.001 * 28.0).ierr, 0);
  EXPECT_LT(scratch::value("V"), 0.7677417 - 1e-3) << "0.1 % above";
  EXPECT_GT(scratch::value("V"), 0.7) << "0.1 % above";
  EXPECT_EQ(scratch::value("TOTO"), 0.0) << "0.1 % above";
}

}  // namespace tools_road_hexane_mse_real_root_test
