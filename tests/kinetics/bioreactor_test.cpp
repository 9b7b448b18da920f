// Biological reactor kernels against closed forms: the trapezoidal pH factor, the Arrhenius
// correction with its temperature cap, the spline of a temperature table, the heterotrophs of
// a chemostat (Herbert, Elsworth and Telling 1956) with the ASM1 heterotroph parameters at
// 20 C (Henze et al. 1987), and the one-step nitrifiers.
#include <gtest/gtest.h>

#include <cmath>

#include "data/records.hpp"
#include "kinetic_fixture.hpp"
#include "kinetics/kinetics.hpp"

namespace {

TEST(BioCoefficients, PhFactorIsATrapezoid) {
  const double lim[] = {6, 7, 8, 9};
  const struct {
    double ph, f;
  } cases[] = {{5.0, 0.0}, {6.0, 0.0}, {6.5, 0.5}, {7.5, 1.0}, {8.0, 1.0}, {8.5, 0.5}, {9.0, 0.0}, {10.0, 0.0}};
  for (const auto& c : cases) {
    double f = -1.0;
    elec::PHFUNC(c.ph, lim, f);
    EXPECT_NEAR(f, c.f, 1e-15) << c.ph;
  }
  const double unordered[][4] = {{7, 6, 8, 9}, {6, 8, 7, 9}, {6, 7, 9, 8}, {0, 0, 0, 0}};
  for (const auto& l : unordered) {
    double f = -1.0;
    elec::PHFUNC(3.0, l, f);
    EXPECT_EQ(f, 1.0);
  }
}

TEST(BioCoefficients, ArrheniusWithTemperatureCap) {
  // 10000 cal/mol, 1 at 20 C, no increase above 40 C.
  const double p[] = {10000.0, 1.0, 20.0, 40.0};
  const struct {
    double tc, f;
  } cases[] = {{20.0, 1.0}, {30.0, 1.7617}, {40.0, 2.9932}, {50.0, 2.9932}};
  for (const auto& c : cases) {
    double f = 0.0;
    int ierr = -1;
    elec::ARRHEN(c.tc + 273.15, p, f, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(f, c.f, 5e-5) << c.tc;
  }
  double f = 7.0;
  int ierr = 0;
  const double none[] = {0.0, 1.0, 20.0, 40.0};
  elec::ARRHEN(300.0, none, f, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(f, 7.0);
  const double zero[] = {10000.0, 0.0, 20.0, 40.0};
  elec::ARRHEN(300.0, zero, f, ierr);
  EXPECT_EQ(f, 0.0);
}

TEST(BioCoefficients, SplineThroughItsKnots) {
  // Knots (0, 0), (1, 1), (2, 4) with second derivatives 0, 3, 0: a knot returns its ordinate,
  // between knots the linear part plus the curvature term.
  const double xa[] = {0.0, 1.0, 2.0}, ya[] = {0.0, 1.0, 4.0}, y2[] = {0.0, 3.0, 0.0};
  double y = 0.0;
  elec::BIOSPLIT(xa, ya, y2, 3, 1.0, y);
  EXPECT_DOUBLE_EQ(y, 1.0);
  elec::BIOSPLIT(xa, ya, y2, 3, 0.5, y);
  EXPECT_DOUBLE_EQ(y, 0.5 * 0.0 + 0.5 * 1.0 + ((0.125 - 0.5) * 3.0) / 6.0);
  // One knot: its ordinate everywhere.
  elec::BIOSPLIT(xa + 2, ya + 2, y2 + 2, 1, 5.0, y);
  EXPECT_EQ(y, 4.0);
}

// One Monod substrate, no fermentation, no inhibition, no inflow biomass, pathway factors 1,
// yield Y, density ratio 1: the chemostat.
struct Chemostat {
  double mu, K, b, Y, S0, tau;
  double S = 0.0, X = 0.0, thmin = 0.0, submin = 0.0, rhg = 0.0, rhd = 0.0;
  void run() {
    using A = base::Array<double, 1>;
    auto one = [](double v) {
      A a(1);
      a(1) = v;
      return a;
    };
    A rnuh = one(mu), rks = one(K), rkinh = one(0.0), ahm = one(1.0), beta = one(1.0), ahmd = one(1.0), bh = one(b),
      subsin = one(S0), subcod = one(0.0), codsub = one(32.0), ch = one(Y), a3m = one(0.0), eps = one(1.0),
      rhgv = one(0.0), rhdv = one(0.0), substr = one(0.0), subminv = one(0.0);
    base::Array<int, 1> isubsp(1), isubin(1);
    isubsp(1) = 2;
    isubin(1) = 1;
    base::Array<double, 2> finhi(2, 1);
    finhi.fill(1.0);
    double xhv = 0.0;
    elec::BIORM2(0, 0, 1, 0, rnuh.ref(), rks.ref(), rkinh.ref(), ahm.ref(), beta.ref(), ahmd.ref(), bh.ref(),
                 subsin.ref(), subcod.ref(), isubsp.ref(), codsub.ref(), tau, 1.0, finhi.ref(), 0.0, ch.ref(), 0.0, 1,
                 isubin.ref(), a3m.ref(), eps.ref(), eps.ref(), eps.ref(), eps.ref(), rhgv.ref(), rhdv.ref(),
                 substr.ref(), xhv, thmin, subminv.ref());
    S = substr(1);
    X = xhv;
    submin = subminv(1);
    rhg = rhgv(1);
    rhd = rhdv(1);
  }
};

class BioReactor : public ::testing::Test {
 protected:
  void SetUp() override {
    data::fresh_state();
    kintest::fresh(data::CSOL2F.AMWSPE, 2);
    data::CSOL2F.AMWSPE(2) = 32.0;
  }
  void TearDown() override { data::fresh_state(); }
};

TEST_F(BioReactor, ChemostatOfAsm1Heterotrophs) {
  // mu 6/d, K 20 g/m3, b 0.62/d, Y 0.67 at 20 C; S0 200 g/m3, tau 1 d.
  Chemostat c{6.0, 20.0, 0.62, 0.67, 200.0, 1.0};
  c.run();
  EXPECT_NEAR(c.S, 7.397, 5e-4);
  EXPECT_NEAR(c.S, 20.0 * 1.62 / (1.0 * (6.0 - 0.62) - 1.0), 1e-6);
  EXPECT_NEAR(c.X, 79.66, 5e-3);
  EXPECT_NEAR(c.X, 0.67 * (200.0 - c.S) / 1.62, 1e-5);
  EXPECT_NEAR(c.thmin, 0.2068, 5e-5);
  EXPECT_NEAR(c.thmin, 1.0 / (6.0 * 200.0 / 220.0 - 0.62), 1e-10);
  // Growth balances decay and washout at steady state: (RHG - RHD) tau = X.
  EXPECT_NEAR((c.rhg - c.rhd) * 1.0, c.X, 1e-5);
  // The concentration below which the heterotrophs cannot grow: K b / (mu - b).
  EXPECT_NEAR(c.submin, 20.0 * 0.62 / (6.0 - 0.62), 1e-12);
}

TEST_F(BioReactor, ChemostatAtOtherResidenceTimes) {
  for (double tau : {0.5, 2.0, 10.0}) {
    SCOPED_TRACE(tau);
    Chemostat c{6.0, 20.0, 0.62, 0.67, 200.0, tau};
    c.run();
    const double S = 20.0 * (1.0 + 0.62 * tau) / (tau * (6.0 - 0.62) - 1.0);
    EXPECT_NEAR(c.S, S, 1e-6 * S);
    EXPECT_NEAR(c.X, 0.67 * (200.0 - S) / (1.0 + 0.62 * tau), 1e-5);
  }
}

TEST_F(BioReactor, ShortResidenceTimeWashesOut) {
  Chemostat c{6.0, 20.0, 0.62, 0.67, 200.0, 0.15};
  c.run();
  EXPECT_LE(c.X, 0.0);
  EXPECT_EQ(c.thmin, -1.0);
  EXPECT_TRUE(std::isfinite(c.S));
}

TEST_F(BioReactor, NitrifiersWithoutInflowAutotrophs) {
  // mu 0.8/d, K 1 g N/m3, b 0.05/d, tau 10 d: SNH = (1/tau + b) K / (mu - 1/tau - b).
  using A = base::Array<double, 1>;
  auto one = [](double v) {
    A a(1);
    a(1) = v;
    return a;
  };
  A rnua = one(0.8), rknh = one(1.0), aam = one(1.0), ba = one(0.05), ya = one(0.24), eps22 = one(0.0),
    xavm = one(0.0);
  base::Array<int, 1> ixavm(1);
  ixavm(1) = 2;
  base::Array<double, 2> finhi(2, 2);
  finhi.fill(1.0);
  double tamin = 0.0, snh = 0.0;
  int flag = 0;
  elec::BIORC7(2, rnua.ref(), rknh.ref(), aam.ref(), ba.ref(), ya.ref(), 30.0, 30.0, 1.0, eps22.ref(), 14.0067,
               data::CSOL2F.AMWSPE.ref(), ixavm.ref(), finhi.ref(), 0.0, 10.0, tamin, xavm.ref(), snh, flag);
  EXPECT_NEAR(snh, 0.15 / 0.65, 1e-12);
  EXPECT_NEAR(snh, 0.2308, 5e-5);
  EXPECT_EQ(flag, 0);
  // Autotrophs persist down to (K + SNHAV) / ((mu - b) SNHAV - b K).
  EXPECT_NEAR(tamin, 31.0 / (0.75 * 30.0 - 0.05), 1e-12);
  // XAVM = (SNHIN - SNH) / L with L = (1 + tau b) / Y.
  EXPECT_NEAR(xavm(1), (30.0 - snh) / (1.5 / 0.24), 1e-10);
  // Too short a residence time: washed out.
  elec::BIORC7(2, rnua.ref(), rknh.ref(), aam.ref(), ba.ref(), ya.ref(), 30.0, 30.0, 1.0, eps22.ref(), 14.0067,
               data::CSOL2F.AMWSPE.ref(), ixavm.ref(), finhi.ref(), 0.0, 1.0, tamin, xavm.ref(), snh, flag);
  EXPECT_EQ(tamin, -1.0);
}

}  // namespace
