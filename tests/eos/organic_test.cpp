// Vapour / organic-liquid equilibrium of a water-free feed through the flash: pure n-butane at
// 25 C split half and half by a pressure search lands on the SRK vapour pressure (2.432 bar)
// with both phases the pure component (lever rule); one flash without a search; a target of
// zero liquid is met without a division by the target; the result is in the variables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/engine.hpp"
#include "eos/nonaqueous_fixture.hpp"

namespace {

using namespace data;

class Organic : public eos_test::NonaqueousFixture {
 protected:
  struct Result {
    double V = 0, L = 0, T = 0, P = 0, HV = 0, HL = 0, cpt = -1, cpv = 0, cpl = 0;
    std::vector<double> x = std::vector<double>(2, -1.0), y = std::vector<double>(2, -1.0);
    int ierr = -1;
  };
  Result run(int mode, double tc, double p, std::vector<double> feed, std::vector<double> r) {
    Result o;
    elec::ORGANIC(1, tc, p, mode, 2, {feed.data(), 2}, {r.data(), 3}, o.V, o.L, o.T, o.P, o.HV, o.HL,
                  {o.x.data(), 2}, {o.y.data(), 2}, o.ierr, o.cpt, o.cpv, o.cpl);
    return o;
  }
};

TEST_F(Organic, PureButaneHalfVapourSitsAtItsVapourPressure) {
  const Result o = run(1, 25.0, 1.0, {0.0, 2.0}, {0.5, 0.0, 0.0});
  EXPECT_EQ(o.ierr, 0);
  EXPECT_NEAR(o.P * 1.01325, eos_test::kButaneVapourPressureBar, 1e-3 * eos_test::kButaneVapourPressureBar);
  EXPECT_NEAR(o.T, 25.0, 1e-12);
  // Lever rule: the target vapour amount, the rest liquid, both phases pure butane.
  EXPECT_DOUBLE_EQ(o.V, 1.0);
  EXPECT_DOUBLE_EQ(o.L, 1.0);
  EXPECT_EQ(o.y, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(o.x, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(o.cpt, 0.0);
  EXPECT_DOUBLE_EQ(value("V"), 1.0);
  EXPECT_DOUBLE_EQ(value("TOTO"), 1.0);
  EXPECT_DOUBLE_EQ(value("T"), 298.15);
  EXPECT_DOUBLE_EQ(value("PT"), o.P);
  EXPECT_DOUBLE_EQ(value("YC4H10"), 1.0);
  EXPECT_DOUBLE_EQ(value("LYC4H10"), 0.0);
  EXPECT_DOUBLE_EQ(value("C4H10AQ"), 1.0);
  EXPECT_DOUBLE_EQ(value("LIQMOL"), 1.0);
  // At the vapour pressure the two phases have the same fugacity coefficient.
  EXPECT_NEAR(value("AYC4H10"), value("AC4H10AQ"), 1e-3);
  EXPECT_GT(value("VOLVAP"), 0.0);
}

TEST_F(Organic, ModeZeroIsOneFlashAtTheGivenState) {
  // Above the vapour pressure all liquid: the vapour variables keep their values, "V" is 0.
  Result o = run(0, 25.0, 5.0, {0.0, 2.0}, {0.0, 0.0, 0.0});
  EXPECT_EQ(o.ierr, 0);
  EXPECT_EQ(o.P, 5.0);
  EXPECT_EQ(o.V, 0.0);
  EXPECT_NEAR(o.L, 2.0, 1e-9);
  EXPECT_EQ(value("YC4H10"), -7.0);
  EXPECT_EQ(value("V"), 0.0);
  EXPECT_DOUBLE_EQ(value("TOTO"), o.L);
  // Below it all vapour.
  o = run(0, 25.0, 1.0, {0.0, 2.0}, {0.0, 0.0, 0.0});
  EXPECT_EQ(o.P, 1.0);
  EXPECT_NEAR(o.V, 2.0, 1e-9);
  EXPECT_EQ(o.L, 0.0);
  EXPECT_EQ(CSETUP.VAPOR, o.V);  // the module vapour amount of the flash
  EXPECT_DOUBLE_EQ(value("YC4H10"), 1.0);
}

TEST_F(Organic, PureButaneEnthalpyTargetSplitsByTheEnthalpyLeverRule) {
  // At its vapour pressure, an enthalpy halfway between all liquid and all vapour: the
  // temperature search ends at 25 C and the lever rule gives half of it as vapour.
  const Result sat = run(1, 25.0, 1.0, {0.0, 2.0}, {0.5, 0.0, 0.0});
  std::vector<double> pure{0.0, 1.0}, work(400, 0.0);
  double hv = 0.0, hl = 0.0, dh = 0.0;
  elec::ENTHAS(77.0, sat.P, 2, pure.data(), 2, hv, 0, work.data(), dh, 2, CSOL2A.NI);
  elec::LIQ2EN(298.15, sat.P, pure.data(), 1.0, hl, work.data(), dh);
  ASSERT_GT(hv - hl, 1000.0);  // the heat of vaporisation, cal/mol
  const Result o = run(6, 20.0, sat.P, {0.0, 2.0}, {hv + hl, 0.0, 0.0});
  EXPECT_EQ(o.ierr, 0);
  EXPECT_NEAR(o.T, 25.0, 1e-3);
  EXPECT_NEAR(o.V, 1.0, 0.01);
  EXPECT_NEAR(o.V + o.L, 2.0, 1e-12);
  EXPECT_EQ(o.y, (std::vector<double>{0.0, 1.0}));
}

TEST_F(Organic, ZeroLiquidTargetIsMetWithoutDividingByIt) {
  // Mode 7: the pressure searched for a liquid amount of 0; at 1 atm butane is all vapour, so
  // the start already meets the target.
  const Result o = run(7, 25.0, 1.0, {0.0, 2.0}, {0.0, 0.0, 0.0});
  EXPECT_EQ(o.ierr, 0);
  EXPECT_EQ(o.P, 1.0);
  EXPECT_EQ(o.L, 0.0);
  EXPECT_EQ(o.V, 2.0);
}

TEST_F(Organic, ThirdTargetMinusOneKeepsTheVapourOut) {
  run(0, 25.0, 1.0, {0.0, 2.0}, {0.0, 0.0, -1.0});
  EXPECT_EQ(CSETUP.VELIM, 1.0);
  run(0, 25.0, 1.0, {0.0, 2.0}, {0.0, 0.0, 0.0});
  EXPECT_EQ(CSETUP.VELIM, 0.0);
}

// The flash is a point of the engine call that started it: the call's switches, the caller's
// start (loaded by STRINI) and the call's pH target stay for the solve that follows when the
// branch hands the point back to the aqueous solver.
TEST_F(Organic, FlashInsideACallKeepsTheCallersGuessAndTarget) {
  const int S = PROBQO.MAXSPE;
  std::vector<double> guess(static_cast<std::size_t>(2 * (S + 5)), 0.0);
  guess[0] = 55.5;
  guess[1] = 0.25;
  guess[static_cast<std::size_t>(S + 3)] = 56.0;  // the liquid amount (entry S + 4)
  elec::STRINI({guess.data(), static_cast<base::idx>(guess.size())});
  ASSERT_EQ(CTRA2A.NINIT, 1);
  CENGIN.PHSPEC = 7.5;
  CENGIN.NOVA = 1;
  run(0, 25.0, 1.0, {0.0, 2.0}, {0.0, 0.0, 0.0});
  EXPECT_EQ(CENGIN.NOVA, 1);  // the call's "no vapour" stands for the rest of the call
  EXPECT_EQ(CTRA2A.BSTSAV(1), 55.5);
  EXPECT_EQ(CTRA2A.BSTSAV(2), 0.25);
  EXPECT_EQ(CTRA2A.BSTSAV(S + 4), 56.0);
  EXPECT_EQ(CENGIN.PHSPEC, 7.5);
  EXPECT_EQ(CTRA2A.NINIT, 1);
}

}  // namespace
