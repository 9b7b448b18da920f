// Copper-nickel model: numerical potentials against the closed-form partials of the
// sub-regular model, magnetic composition terms and the pure-element limits.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "alloys/alloys.hpp"
#include "alloys/family.hpp"

namespace alloys_copper_nickel_test {

constexpr double kR = 8.31451;

struct Family : alloys_test::Family {
  Family() : alloys_test::Family{elec::DODA_CU, 2} {}
  double a(int i) const { return alloys_test::Family::a(1, i); }
};

// ln a of copper and nickel from the closed-form partials (no alloy magnetism below x_Ni 0.4).
std::array<double, 2> closed_form(double T, double xni) {
  const double xcu = 1.0 - xni;
  const double L0 = 8366.0 + elec::sgl(2.802f) * T, L1 = elec::sgl(-4359.6f) + elec::sgl(1.812f) * T;
  const double gmag_ni = elec::GMAG_CU(T, elec::sgl(1.52f) - 1.0, 633.0, 2.0);
  const double lcu = std::log(xcu) + xni * xni * (L0 + L1 * (3 * xcu - xni)) / (kR * T);
  const double lni = std::log(xni) + (xcu * xcu * (L0 + L1 * (xcu - 3 * xni)) - gmag_ni) / (kR * T);
  return {std::exp(lcu), std::exp(lni)};
}

TEST(CopperNickel, ActivitiesMatchClosedFormPartials) {
  struct Case {
    double T, xni, acu, ani;
  };
  for (const Case& c : {Case{600.0, 0.3, 0.75451, 0.88078}, Case{800.0, 0.2, 0.82049, 0.52769}}) {
    Family f;
    f.x[0] = 1.0 - c.xni;
    f.x[1] = c.xni;
    f.run(c.T);
    const auto cf = closed_form(c.T, c.xni);
    EXPECT_NEAR(f.a(1), cf[0], 1e-6) << c.T;
    EXPECT_NEAR(f.a(2), cf[1], 1e-6) << c.T;
    EXPECT_NEAR(f.a(1), c.acu, 6e-6) << c.T;
    EXPECT_NEAR(f.a(2), c.ani, 6e-6) << c.T;
    EXPECT_EQ(f.names[0], "FCC");
  }
}

TEST(CopperNickel, CurieTemperatureOfTheAlloy) {
  const double raw = 633.0 * 0.2 + 0.8 * 0.2 * (-935.5 - elec::sgl(594.9f) * 0.6);
  EXPECT_NEAR(raw, -80.0, 0.5);
  EXPECT_EQ(elec::TCALLOY_CU(0.8, 0.2), 0.0);
  EXPECT_NEAR(elec::TCALLOY_CU(0.5, 0.5), 82.6, 0.05);
}

TEST(CopperNickel, PureElementLimits) {
  Family cu;
  cu.x[0] = 1.0;
  cu.run(298.15);
  EXPECT_EQ(cu.a(2), 0.0);
  EXPECT_NEAR(cu.a(1), 1.0, 1e-12);
  EXPECT_NEAR(cu.gph[0], elec::GM_COPPER_CU(298.15, 0.0), 1e-20 * 1e6);
  Family ni;
  ni.x[1] = 1.0;
  ni.run(298.15);
  EXPECT_NEAR(ni.a(2), 1.0, 1e-12);
  EXPECT_EQ(ni.a(1), 0.0);
  EXPECT_NEAR(ni.gph[0], elec::GM_NICKEL_CU(298.15, 101325.0), 1e-6);
  // Near pure nickel the upper point is clipped at 1 and the quotient stays finite.
  Family near;
  near.x[0] = 0.00005;
  near.x[1] = 0.99995;
  near.run(600.0);
  EXPECT_NEAR(near.a(2), 0.99995, 1e-4);
  // Above the copper range switch the high-temperature expression applies.
  const double T = 1357.77;
  EXPECT_NEAR(elec::GM_COPPER_CU(T, 0.0),
              elec::sgl(-13542.026f) + elec::sgl(183.80383f) * T - elec::sgl(31.38f) * T * std::log(T) -
                  elec::sgl(3.642e29f) * std::pow(T, -9),
              1e-6);
}

TEST(CopperNickel, ActivityBelowAndAboveOneAt25C) {
  Family f;
  f.x[0] = 0.7;
  f.x[1] = 0.3;
  f.run(298.15);
  EXPECT_LT(f.a(1), 1.0);
  EXPECT_GT(f.a(2), 1.0);
  f.run(600.0);
  EXPECT_LT(f.a(1), 1.0);
  EXPECT_LT(f.a(2), 1.0);
}

// The model used to write 1e-30 into a zero nickel fraction of its caller.
TEST(CopperNickel, CallerFractionsAreNotChanged) {
  Family f;
  f.x[0] = 1.0;
  f.x[1] = 0.0;
  f.run(500.0);
  EXPECT_EQ(f.x[1], 0.0);
  EXPECT_EQ(f.x[0], 1.0);
}

}  // namespace alloys_copper_nickel_test
