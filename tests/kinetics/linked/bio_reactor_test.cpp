// The biological reactor models with the real kernels: the steady-state reactor as a chemostat
// (Herbert et al. 1956) on one Monod substrate with the ASM1 heterotrophs at 20 C (Henze et al.
// 1987), its washout, its idle call and its oxygen loop; the time-step reactor's rates; the
// rate coefficients, inhibition factors and rate rows of the kernels.
#include <gtest/gtest.h>

#include <cmath>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "kinetics/bio_shared.hpp"
#include "kinetics/kinetics.hpp"
#include "modelfile/readdb.hpp"
#include "thermo/vars.hpp"
#include "tests/kinetics/bio_reactor_fixture.hpp"

namespace kinetics_bio_reactor_test {

using kintest::fresh;

// One heterotrophic reaction of the reactor fixture; S0 200 g/m3 at tau 1 d.
class Reactor : public ::testing::Test {
 protected:
  void SetUp() override {
    biotest::make_reactor(1, 0, false);
    x_ = base::Array<double, 1>(2);
    x_(1) = 200.0;
  }
  void TearDown() override { data::fresh_state(); }
  base::Array<double, 1> x_;
};

TEST_F(Reactor, SteadyStateSetUpIsTheChemostat) {
  auto& rates = data::CSOL75.A1;
  elec::BIORM1(1, x_.ref(), rates.ref());
  const auto& w = data::CBLK41;
  // S = K(1 + b tau)/(tau(mu - b) - 1), X = Y(S0 - S)/(1 + b tau) at tau = 1 d.
  EXPECT_NEAR(w.SUBSTRM(1), 7.397, 1e-3);
  EXPECT_NEAR(data::CENGIN.XHVSAV, 79.66, 1e-2);
  // At steady state growth equals washout plus decay: mu S/(K + S) X = X (1/tau + b).
  EXPECT_NEAR(rates(1, 1), 79.66 * 1.62, 2e-2);
  EXPECT_EQ(data::CENGIN.BIOWRN(1), 0.0);
  // The set-up call starts the oxygen at 4 g/m3 and makes one pass; DO is carried and written.
  EXPECT_DOUBLE_EQ(data::CENGIN.DISOXY, 4.0);
  EXPECT_DOUBLE_EQ(kintest::get("DISOXY"), 4.0);
}

TEST_F(Reactor, ShortResidenceTimeWashesOut) {
  data::CENGIN.FLOWVOL = 10.0;  // tau 0.1 d, below theta_min 0.2068 d
  x_(1) = 2000.0;               // the same S0 of 200 g/m3 over the larger flow
  auto& rates = data::CSOL75.A1;
  rates(1, 1) = 5.0;
  elec::BIORM1(1, x_.ref(), rates.ref());
  EXPECT_EQ(data::CENGIN.BIOWRN(1), -1.0);
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(rates(r, 1), 0.0) << r;
  EXPECT_DOUBLE_EQ(data::CBLK41.SUBSTRM(1), data::CBLK41.SUBSINM(1));
  EXPECT_EQ(data::CENGIN.CELPRH, 0.0);
}

TEST_F(Reactor, NoVolumeGivesZeroRatesAndKeepsTheOxygen) {
  data::CENGIN.REACVOL = 0.0;
  data::CENGIN.DISOXY = 2.5;
  auto& rates = data::CSOL75.A1;
  rates(3, 1) = 7.0;
  elec::BIORM1(2, x_.ref(), rates.ref());
  EXPECT_EQ(rates(3, 1), 0.0);
  EXPECT_DOUBLE_EQ(data::CENGIN.DISOXY, 2.5);
  EXPECT_DOUBLE_EQ(kintest::get("DISOXY"), 2.5);
}

TEST_F(Reactor, DuringTheSolveTheOxygenMeetsItsBalance) {
  biotest::make_reactor(1, 1, true);
  data::CENGIN.OXMTC = 5.0;
  auto& rates = data::CSOL75.A1;
  elec::BIORM1(2, x_.ref(), rates.ref());
  // Saturation: 0.02 x 50 mol of oxygen x 15.9994 g/mol in 1 m3 of liquid.
  const double sat = 0.02 * 50.0 * 15.9994;
  const double DO = data::CENGIN.DISOXY;
  ASSERT_TRUE(std::isfinite(DO));
  EXPECT_GT(DO, 0.0);
  EXPECT_LT(DO, sat);
  EXPECT_GT(rates(1, 1), 0.0);  // the heterotrophs grow
  // The converged DO is a fixed point: a second call from it stays there.
  elec::BIORM1(2, x_.ref(), rates.ref());
  EXPECT_NEAR(data::CENGIN.DISOXY, DO, 1e-6 * sat);
  EXPECT_DOUBLE_EQ(kintest::get("DISOXY"), data::CENGIN.DISOXY);
}

TEST_F(Reactor, TimeStepRatesFollowTheReactorContents) {
  // Substrate 30 g/m3 and biomass 50 g/m3 in the reactor (ITYP 1: from the inflow amounts).
  data::CENGIN.TINC = 1.0;
  data::CENGIN.DT = 0.5;
  x_(1) = 30.0;
  x_(2) = 50.0;
  auto& rates = data::CSOL75.A1;
  elec::BIOTM1(1, x_.ref(), rates.ref());
  // Growth mu S/(K + S) X (aerobic factor 1 at set-up), decay b X.
  EXPECT_NEAR(rates(1, 1), 6.0 * 30.0 / 50.0 * 50.0, 1e-9);
  EXPECT_NEAR(data::CBLK41.RHDM(1), 0.62 * 50.0, 1e-9);
}

TEST_F(Reactor, TimeStepWithoutSubstrateInflowHasNoGrowth) {
  data::CENGIN.TINC = 1.0;
  data::CENGIN.DT = 0.5;
  x_(1) = 0.0;
  x_(2) = 50.0;
  auto& rates = data::CSOL75.A1;
  rates(1, 1) = 9.0;
  elec::BIOTM1(1, x_.ref(), rates.ref());
  // No COD in the inflows: the share BETA is 0, so growth and decay are 0 and the stale
  // column is cleared.
  EXPECT_EQ(rates(1, 1), 0.0);
  EXPECT_EQ(data::CBLK41.RHGM(1), 0.0);
  EXPECT_EQ(data::CBLK41.RHDM(1), 0.0);
}

// A time-step call whose substrate is not in the reactor (its input species none there, the
// inflows still bringing it: share BETA 1) treats no substrate, so it has no pathway factors
// of its own: its growth and decay are 0, as in a first call, not made from the factors that
// an earlier call with the substrate present left behind (there decay b X = 0.62 x 50).
TEST_F(Reactor, TimeStepWithoutSubstrateInTheReactorKeepsNoFactorsOfAnEarlierCall) {
  data::CENGIN.TINC = 1.0;
  data::CENGIN.DT = 0.5;
  auto& rates = data::CSOL75.A1;
  const auto& w = data::CBLK41;
  x_(2) = 50.0;
  for (const double substrate : {0.0, 30.0, 0.0}) {
    SCOPED_TRACE(substrate);
    x_(1) = substrate;
    elec::BIOTM1(1, x_.ref(), rates.ref());
    EXPECT_EQ(w.BETAM(1), 1.0);
    if (substrate > 0.0) {
      EXPECT_NEAR(w.RHGM(1), 180.0, 1e-9);  // mu S/(K + S) X = 6 x 30/50 x 50
      EXPECT_NEAR(w.RHDM(1), 31.0, 1e-9);
      continue;
    }
    EXPECT_EQ(w.AHM(1), 0.0);
    EXPECT_EQ(w.AHMD(1), 0.0);
    EXPECT_EQ(w.RHGM(1), 0.0);
    EXPECT_EQ(w.RHDM(1), 0.0);
    EXPECT_EQ(rates(1, 1), 0.0);
  }
}

TEST_F(Reactor, CoefficientsTakeThePlainConstantAndKeepTheHeterotrophsSecondParameter) {
  biotest::make_reactor(1, 1, false);  // with a nitrifier: mu 0.8/d, K_O 0.4, K_NH 1
  auto& par = data::CSOL52.BIOPAR;
  par(2, 1) = 0.3;   // heterotroph's second parameter
  par(2, 2) = 0.9;   // autotroph's second parameter
  // Arrhenius for the heterotroph's growth: 10000 cal/mol, 6/d at 20 C, cap 40 C.
  par(21, 1) = 10000.0;
  par(22, 1) = 6.0;
  par(23, 1) = 20.0;
  par(24, 1) = 40.0;
  // pH factor of the autotroph's growth: limits 6, 7, 8, 9.
  par(29, 2) = 6.0;
  par(30, 2) = 7.0;
  par(31, 2) = 8.0;
  par(32, 2) = 9.0;
  int nsub = 1, ntot = 2;
  elec::BIOVALM(nsub, ntot, 303.15, 6.5);
  const auto& b = data::CBLK40;
  EXPECT_NEAR(b.RNUHM(1), 6.0 * 1.7617, 1e-3);
  EXPECT_NEAR(b.RNUAM(1), 0.8 * 0.5, 1e-12);  // plain constant (no activation energy) times the pH factor
  EXPECT_DOUBLE_EQ(b.BHM(1), 0.62);
  EXPECT_DOUBLE_EQ(b.RKOAM(1), 0.4);
  EXPECT_DOUBLE_EQ(b.RKNHM(1), 1.0);
  EXPECT_DOUBLE_EQ(data::CENGIN.PSWPAR(1), 0.3);
  EXPECT_DOUBLE_EQ(data::CENGIN.PSWPAR(2), 0.9);
  EXPECT_DOUBLE_EQ(b.EPS1M(1), 1.0);
  EXPECT_EQ(data::CENGIN.IXHVSP, 4);
  EXPECT_EQ(data::CENGIN.IXHVIN, 2);
}

TEST_F(Reactor, InhibitionAtOrBeyondTheToxicConcentrationIsFinite) {
  modelfile::control_block().item[38] = 1;
  auto& inhc = data::CSOL52.BIOINK;
  auto& ktox = data::CSOL52.BIOINV;
  inhc(1, 1, 1) = 1;  // slot 1
  inhc(1, 2, 1) = 3;  // made of species BAQ (aqueous: mole fraction times LIQMOL)
  // BAQ: 0.02 x 50 mol x 1 g/mol over (1000 + 500) L = 0.6667 g/m3.
  std::vector<double> ci(5, 0.0);
  base::Array<double, 2> finhi(2, 1);
  for (double kt : {0.5, 2.0 / 3.0}) {
    ktox(1, 1, 1) = kt;
    ktox(1, 2, 1) = 1.0;
    ktox(1, 3, 1) = 2.0;
    elec::BIOINHI(1, base::ArrayRef<double, 1>(ci.data() + 1, 4), finhi.ref());
    EXPECT_NEAR(ci[1], 2.0 / 3.0, 1e-12);
    // Beyond the toxic concentration the factor is 1e-15 to the exponents; at it (up to
    // rounding) at most that, and never 0 to a power or a NaN.
    EXPECT_GT(finhi(1, 1), 0.0) << kt;
    EXPECT_LE(finhi(1, 1), 1e-15 * (1.0 + 1e-12)) << kt;
    EXPECT_LE(finhi(2, 1), 1e-30 * (1.0 + 1e-12)) << kt;
  }
  ktox(1, 1, 1) = 0.5;
  elec::BIOINHI(1, base::ArrayRef<double, 1>(ci.data() + 1, 4), finhi.ref());
  EXPECT_NEAR(finhi(1, 1), 1e-15, 1e-27);
  EXPECT_NEAR(finhi(2, 1), 1e-30, 1e-42);
  ktox(1, 1, 1) = 4.0 / 3.0;
  elec::BIOINHI(1, base::ArrayRef<double, 1>(ci.data() + 1, 4), finhi.ref());
  EXPECT_NEAR(finhi(1, 1), 0.5, 1e-12);
  EXPECT_NEAR(finhi(2, 1), 0.25, 1e-12);
  modelfile::control_block().item[38] = 0;
}

TEST_F(Reactor, InhibitorSpeciesCountByTheirVariableType) {
  modelfile::control_block().item[38] = 1;
  auto& inhc = data::CSOL52.BIOINK;
  auto& ktox = data::CSOL52.BIOINV;
  inhc(1, 1, 1) = 1;  // slot 1, made of BAQ and CPPT
  inhc(1, 2, 1) = 3;
  inhc(1, 3, 1) = 4;
  ktox(1, 1, 1) = 100.0;
  ktox(1, 2, 1) = ktox(1, 3, 1) = 1.0;
  std::vector<double> ci(5, 0.0);
  base::Array<double, 2> finhi(2, 1);
  auto& type = data::CSOL5D.NVTYP;
  const double vol = 1.5;  // m3: (1000 + 500) L
  const double baq = 0.02 * 50.0 * data::CSOL2F.AMWSPE(3) / vol;  // mole fraction times LIQMOL
  const double cppt = elec::vars::value(data::CSOL5D.NVLOC(4)) * data::CSOL2F.AMWSPE(4) / vol;
  elec::BIOINHI(1, base::ArrayRef<double, 1>(ci.data() + 1, 4), finhi.ref());
  EXPECT_NEAR(ci[1], baq + cppt, 1e-12 * (baq + cppt));  // an amount (type 0) counts as it is
  // The solid taken as a vapour (type 2) or solid-solution member (3) adds nothing.
  for (int t : {2, 3}) {
    type(4) = t;
    elec::BIOINHI(1, base::ArrayRef<double, 1>(ci.data() + 1, 4), finhi.ref());
    EXPECT_NEAR(ci[1], baq, 1e-12 * baq) << t;
  }
  type(4) = 0;
  modelfile::control_block().item[38] = 0;
}

TEST_F(Reactor, RateRowsWithoutGrowthPathwayAreZero) {
  int nsub = 1, ntot = 1;
  elec::BIOVALM(nsub, ntot, 293.15, 7.0);
  auto p = elec::BioRates::modules();
  auto& w = data::CBLK41;
  w.A1M(1) = 1.0;
  w.AHMD(1) = 1.0;
  w.AHM(1) = 0.0;
  w.RHGM(1) = 3.0;
  w.RHDM(1) = 2.0;
  std::vector<double> sub = {0.0, 1.0}, v1(2), v2(2), v3(2), v4(2);
  auto r = [](std::vector<double>& v) { return base::ArrayRef<double, 1>(v.data() + 1, 1); };
  double sumnx = 0.0, sumac = 0.0;
  auto& rates = data::CSOL75.A1;
  elec::BIORM1D(1, 0, r(sub), 4, 0, data::CBLK40.A38.ref(), p, r(v1), r(v2), r(v3), r(v4), w.TERM1M.ref(),
                w.TERM2M.ref(), w.RSEM.ref(), w.RHGM.ref(), w.RHDM.ref(), sumnx, sumac, rates.ref());
  EXPECT_DOUBLE_EQ(rates(1, 1), 3.0);  // RHG / (M_H EPS3)
  for (int row : {2, 3, 4, 7}) EXPECT_EQ(rates(row, 1), 0.0) << row;
  EXPECT_EQ(rates(5, 1), 0.0);  // no debris species: molar mass 0, no rate
  EXPECT_TRUE(std::isfinite(sumnx));
}

}  // namespace kinetics_bio_reactor_test

namespace kinetics_bio_reactor_test {

TEST(OxygenLoop, ADemandIndependentOfTheOxygenEndsAtItsBalance) {
  // DOXSAT 9 g/m3, OXMTC 100, REACVOL 2, demand 600 g: DO = 9 - 600/200 = 6 g/m3.
  elec::kinetics::OxygenLoop loop(9.0, 100.0, 2.0);
  double DO = 4.5;
  int pass = 1;
  while (loop.next(pass, DO, 600.0, false)) ++pass;
  EXPECT_LE(pass, 3);
  EXPECT_NEAR(DO, 6.0, 1e-12);
}

TEST(OxygenLoop, SecantOutsideTheBracketLandsOneThirdInside) {
  // A demand that grows with DO faster than the transfer: the first step overshoots the bracket.
  elec::kinetics::OxygenLoop loop(8.0, 1.0, 1.0);
  double DO = 4.0;
  ASSERT_TRUE(loop.next(1, DO, 1.0, false));  // DOCAL 7 above DO: the bracket is [4, 8]
  EXPECT_DOUBLE_EQ(DO, 7.0);
  ASSERT_TRUE(loop.next(2, DO, 9.5, false));   // DOCAL -1.5 below DO: bracket [4, 7]
  // Secant through (4, 7) and (7, -1.5): fixed point 5.909.., inside [4, 7].
  EXPECT_GT(DO, 4.0);
  EXPECT_LT(DO, 7.0);
  double before = DO;
  ASSERT_TRUE(loop.next(3, DO, 100.0, false));  // far below: the secant leaves the bracket
  EXPECT_NEAR(DO, 2.0 / 3.0 * before + 1.0 / 3.0 * 4.0, 1e-12);
}

// A secant of slope exactly 1 never meets the diagonal: its fixed point lies beyond the bracket
// on the side the oxygen deficit points to, and the next value lands one third inside the
// bracket from that end (it went to the middle of the bracket).
TEST(OxygenLoop, SecantOfSlopeOneLandsOneThirdInsideFromTheEndItPointsTo) {
  const struct {
    const char* what;
    double do1, demand1, demand2, next;
  } rows[] = {
      // DOCAL 1.5 then 2.0 at DO 1.0 then 1.5: bracket [1.5, 2], the line above the diagonal.
      {"upwards", 1.0, 0.5, 0.0, 2.0 / 3.0 * 2.0 + 1.0 / 3.0 * 1.5},
      // DOCAL 0.5 then 0.0 at DO 1.0 then 0.5: bracket [0, 0.5], the line below the diagonal.
      {"downwards", 1.0, 1.5, 2.0, 1.0 / 3.0 * 0.5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    elec::kinetics::OxygenLoop loop(2.0, 1.0, 1.0);
    double DO = r.do1;
    ASSERT_TRUE(loop.next(1, DO, r.demand1, false));
    ASSERT_TRUE(loop.next(2, DO, r.demand2, false));
    EXPECT_NEAR(DO, r.next, 1e-12);
  }
}

TEST(OxygenLoop, NoOxygenEndsTheLoopAtOnce) {
  elec::kinetics::OxygenLoop loop(0.0, 100.0, 1.0);
  double DO = 0.0;
  EXPECT_FALSE(loop.next(1, DO, 5.0, false));
  EXPECT_EQ(DO, 0.0);
}

}  // namespace kinetics_bio_reactor_test
