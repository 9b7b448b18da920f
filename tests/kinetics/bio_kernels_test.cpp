// Balance kernels of the biological reactor: element forms of the inflow with the floor of an
// absent element, the outlet density and its ratio, and the heterotrophs' pathway factors.
#include <gtest/gtest.h>

#include "data/records.hpp"
#include "kinetic_fixture.hpp"
#include "kinetics/kinetics.hpp"

namespace {

using kintest::fresh;

class BioKernels : public ::testing::Test {
 protected:
  void SetUp() override {
    kintest::make_model(1, {{"DENMAS", 1.02}, {"LIQMAS", 55.0}});
    auto& a = data::CSOL2A;
    a.NI = 2;
    fresh(a.NICOMP, 10, 2);
    fresh(a.CIROMP, 10, 2);
    // NH3IN: H 3, N 1 (code 4); HNO3IN: H 1, nitrate N 1 (code 33), O 3.
    a.NICOMP(1, 1) = 1;
    a.CIROMP(1, 1) = 3.0;
    a.NICOMP(2, 1) = 4;
    a.CIROMP(2, 1) = 1.0;
    a.NICOMP(1, 2) = 1;
    a.CIROMP(1, 2) = 1.0;
    a.NICOMP(2, 2) = 33;
    a.CIROMP(2, 2) = 1.0;
    data::CSETUP.NDMSPT = kintest::var("DENMAS");
    data::CSETUP.NLMSPT = kintest::var("LIQMAS");
  }
  void TearDown() override { data::fresh_state(); }
};

TEST_F(BioKernels, ElementFormsOfTheInflow) {
  base::Array<double, 1> x(2);
  x(1) = 2.0;
  x(2) = 3.0;
  double amt = -1.0, floor = -1.0, conc = -1.0;
  elec::BIOSUM(1, x.ref(), 2.0, amt, floor, conc);
  EXPECT_EQ(amt, 2.0);
  EXPECT_NEAR(conc, 2.0 * 14.0067 / 2.0, 1e-12);
  elec::BIOSUM(2, x.ref(), 2.0, amt, floor, conc);
  EXPECT_NEAR(conc, 3.0 * 14.0067 / 2.0, 1e-12);
  // No phosphorus: the floor of 1e-20 times the total inflow.
  elec::BIOSUM(6, x.ref(), 2.0, amt, floor, conc);
  EXPECT_EQ(amt, 0.0);
  EXPECT_DOUBLE_EQ(floor, 5e-20);
  EXPECT_DOUBLE_EQ(conc, 5e-20 * 30.9738 / 2.0);
  // No volume: no concentration.
  elec::BIOSUM(1, x.ref(), 0.0, amt, floor, conc);
  EXPECT_EQ(conc, 0.0);
  // Kind 7: nothing written.
  amt = floor = conc = -1.0;
  elec::BIOSUM(7, x.ref(), 2.0, amt, floor, conc);
  EXPECT_EQ(amt, -1.0);
  EXPECT_EQ(floor, -1.0);
  EXPECT_EQ(conc, -1.0);
}

TEST_F(BioKernels, OutletDensityWithoutSolidsOrSecondLiquid) {
  double densou = 0.0, dratio = 0.0;
  elec::BIODEN(1530.0, densou, dratio);
  EXPECT_DOUBLE_EQ(densou, 1020.0);
  EXPECT_DOUBLE_EQ(dratio, 1.5);
  // No inflow density: the ratio is 1, never 0.
  elec::BIODEN(0.0, densou, dratio);
  EXPECT_EQ(dratio, 1.0);
}

TEST_F(BioKernels, PathwayFactorsOfTheHeterotrophs) {
  using A = base::Array<double, 1>;
  auto two = [](double a, double b) {
    A x(2);
    x(1) = a;
    x(2) = b;
    return x;
  };
  A sub = two(10.0, 0.0), pswi = two(1.0, 1.0), rkoh = two(0.2, 0.2), rkno = two(0.5, 0.5), rng = two(0.8, 0.8),
    rkco2 = two(1.0, 1.0), rnferm = two(0.4, 0.4), rkno2 = two(0.0, 0.0), rnh = two(1.0, 1.0), a1 = two(9, 9),
    a2 = two(9, 9), a3 = two(9, 9), a4 = two(9, 9), ahm = two(9, 9), ahmd = two(9, 9);
  auto run = [&](int ityp, double DO) {
    elec::BIORM1C(ityp, 2, 0, sub.ref(), 1.0, pswi.ref(), DO, 1.5, 3.0, 0.0, rkoh.ref(), rkno.ref(), rng.ref(),
                  rkco2.ref(), rnferm.ref(), rkno2.ref(), rnh.ref(), a1.ref(), a2.ref(), a3.ref(), a4.ref(), ahm.ref(),
                  ahmd.ref());
  };
  // Set-up call: fully aerobic whatever the oxygen.
  run(1, 0.0);
  EXPECT_EQ(a1(1), 1.0);
  // During the solve, DO 0.2 = RKOH: half aerobic, the rest switched by the oxygen term 1/2.
  run(2, 0.2);
  EXPECT_DOUBLE_EQ(a1(1), 0.5);
  EXPECT_DOUBLE_EQ(a2(1), 0.5 * 1.5 / 2.0 * 0.8);
  EXPECT_DOUBLE_EQ(a3(1), 0.5 * 0.5 / 2.0 * 3.0 / 4.0 * 0.4);
  EXPECT_EQ(a4(1), 0.0);  // no nitrite constant
  EXPECT_DOUBLE_EQ(ahm(1), a1(1) + a2(1) + a3(1));
  EXPECT_DOUBLE_EQ(ahmd(1), a1(1) + a2(1));
  // Substrate 2 has no inflow and is not the acetic acid: left as it was.
  EXPECT_EQ(a1(2), 9.0);
  EXPECT_EQ(ahm(2), 9.0);
}

}  // namespace
