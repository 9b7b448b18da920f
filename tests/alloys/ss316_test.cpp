// 316 stainless: phase Gibbs energies of the pure metals against the SGTE data, the limits of
// the activities and the published ordering of the phases.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "alloys/alloys.hpp"
#include "alloys/family.hpp"

namespace alloys_ss316_test {

constexpr double kT = 298.15;

struct Family : alloys_test::Family {
  Family() : alloys_test::Family{elec::DODA_SS316, 5} {}
};

double galloy(int type, const std::array<double, 6>& x, double tc) {
  std::vector<base::C16> names{"FEELPPT"};
  double g = 0.0;
  elec::ALLOYT(1, type, base::ArrayRef<const double, 1>(x.data(), 6), 1,
               base::ArrayRef<const base::C16, 1>(names.data(), 1), tc, base::ArrayRef<double, 2>(),
               base::ArrayRef<double, 2>(), "", g, 1);
  return g;
}

// The phase energies of the pure metals at P = 0 are the SGTE values (magnetic terms included);
// at 101325 Pa they add the end member's pressure term.
TEST(Stainless316, PureMetalPhaseEnergiesAreSgteValues) {
  using namespace elec;
  struct Case {
    const char* name;
    std::array<double, 5> x;
    bool bcc;
    double entropy, gp;
  };
  const Case cases[] = {
      {"bcc Fe", {1, 0, 0, 0, 0}, true, 27.28, GP_FE_BCC_SS(kT, 101325.0)},
      {"bcc Cr", {0, 1, 0, 0, 0}, true, 23.543, GP_CR_BCC_SS(kT, 101325.0)},
      {"bcc Mo", {0, 0, 0, 1, 0}, true, 28.56, GP_MO_BCC_SS(kT, 101325.0)},
      {"fcc Ni", {0, 0, 1, 0, 0}, false, 29.796, 0.0},
  };
  for (const Case& c : cases) {
    auto g = [&](double P) { return c.bcc ? GALLOY_BCC_SS316(c.x.data(), kT, P) : GALLOY_FCC_SS316(c.x.data(), kT, P); };
    EXPECT_NEAR(g(0.0), -kT * c.entropy, 1.0) << c.name;
    EXPECT_NEAR(g(101325.0) - g(0.0), c.gp, 1e-6) << c.name;
  }
  const double fe[5] = {1, 0, 0, 0, 0};
  EXPECT_NEAR(GALLOY_BCC_SS316(fe, kT, 101325.0),
              G_FE_BCC_SS(kT) + GP_FE_BCC_SS(kT, 101325.0) + MAGTERM_SS(kT, 2.22, 1043.0, 1.0), 1e-6);
  EXPECT_DOUBLE_EQ(GMBCC_SS316(0, 0, 0, 0, kT, 101325.0), GALLOY_BCC_SS316(fe, kT, 101325.0));
  // FCC chromium has a negative Curie temperature and moment: -1/3 of each is used.
  const double cr[5] = {0, 1, 0, 0, 0};
  EXPECT_NEAR(GALLOY_FCC_SS316(cr, kT, 0.0), G_CR_FCC_SS(kT) + MAGTERM_SS(kT, 0.82, 1109.0 / 3.0, 2.0), 1e-6);
}

TEST(Stainless316, SiteFractionsFillTheInterstitialSublattice) {
  double y[6];
  const double bcc[5] = {0.0625, 0.0625, 0.0625, 0.0625, 0.75};
  elec::SITEFRACBCC_316(bcc, y);
  EXPECT_DOUBLE_EQ(y[4], 1.0);
  EXPECT_EQ(y[5], 1e-30);
  const double fcc[5] = {0.125, 0.125, 0.125, 0.125, 0.5};
  elec::SITEFRACFCC_316(fcc, y);
  EXPECT_DOUBLE_EQ(y[4], 1.0);
  EXPECT_EQ(y[5], 1e-30);
  EXPECT_DOUBLE_EQ(y[0], 0.25);
}

TEST(Stainless316, PureIronAndCarbonFreeActivities) {
  Family f;
  f.x = {1, 0, 0, 0, 0, 0};
  f.run(kT);
  EXPECT_EQ(f.names[0], "BCC");
  EXPECT_EQ(f.names[1], "FCC");
  for (int row : {1, 2}) {
    EXPECT_NEAR(f.a(row, 1), 1.0, 1e-9) << row;
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(f.a(row, i), 0.0) << row << " " << i;
  }
  EXPECT_NEAR(f.g(1, 1), elec::GALLOY_BCC_SS316(std::array<double, 5>{1, 0, 0, 0, 0}.data(), kT, 101325.0), 1e-9);
  f.x = {0.7, 0.18, 0.1, 0.02, 0.0, 0.0};
  f.run(kT);
  for (int row : {1, 2}) {
    EXPECT_EQ(f.a(row, 5), 0.0);
    for (int i = 1; i <= 4; ++i) EXPECT_GT(f.a(row, i), 0.0);
  }
}

TEST(Stainless316, PhaseOrderAndActivitiesOfA316Steel) {
  Family f;
  f.x = {0.68, 0.17, 0.12, 0.025, 0.005, 0.0};
  f.run(kT);
  EXPECT_LT(f.gph[0], f.gph[1]);
  EXPECT_GT(f.a(1, 4), 100.0);  // molybdenum in BCC
  EXPECT_LT(f.a(1, 5), 0.01);
  EXPECT_LT(f.a(2, 5), 0.01);
  const double g3 = galloy(3, f.x, 150.0), g4 = galloy(4, f.x, 150.0);
  EXPECT_LT(g3, 0.0);
  EXPECT_LT(g4, 0.0);
  EXPECT_LT(g3, g4);
  for (double g : {g3, g4}) EXPECT_TRUE(std::isfinite(g));
}

// FCC (type 4) at 25 C: iron, chromium and molybdenum are referred to BCC, nickel and carbon to
// FCC, so the element energies are the FCC-minus-BCC differences and zero.
TEST(Stainless316, ReferencePhasesOfTheElements) {
  std::array<double, 6> x{0.68, 0.17, 0.12, 0.025, 0.005, 0.0};
  std::vector<base::C16> names{"FEELPPT", "CRELPPT", "NIELPPT", "MOELPPT", "CELPPT"};
  std::vector<double> act(5, 0.0), g(5, 0.0);
  double galloy4 = 0.0;
  elec::ALLOYT(2, 4, base::ArrayRef<const double, 1>(x.data(), 6), 5,
               base::ArrayRef<const base::C16, 1>(names.data(), 5), 25.0, base::ArrayRef<double, 2>(act.data(), 1, 5),
               base::ArrayRef<double, 2>(g.data(), 1, 5), "", galloy4, 1);
  Family f;
  f.x = x;
  f.run(kT);
  for (int i : {1, 2, 4}) EXPECT_NEAR(g[static_cast<std::size_t>(i - 1)], (f.g(2, i) - f.g(1, i)) / 4.184, 1e-9) << i;
  for (int i : {3, 5}) EXPECT_NEAR(g[static_cast<std::size_t>(i - 1)], 0.0, 1e-9) << i;
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(act[static_cast<std::size_t>(i - 1)], f.a(2, i), 1e-12 * f.a(2, i)) << i;
}

// A fraction of exactly 1 used to be moved to 0.9999999999 in the caller's own variable.
TEST(Stainless316, CallerFractionsAreNotChanged) {
  std::array<double, 6> x{0, 1, 0, 0, 0, 0};
  const double g = galloy(3, x, 25.0);
  EXPECT_TRUE(std::isfinite(g));
  EXPECT_EQ(x[1], 1.0);
  double pot[6];
  double xcr = 1.0;
  elec::POT_SS316(pot, xcr, 0.0, 0.0, 0.0, kT, 101325.0, 2);
  EXPECT_EQ(xcr, 1.0);
  EXPECT_EQ(pot[1], 0.0);  // no iron left
  EXPECT_GT(pot[2], 0.0);
}

}  // namespace alloys_ss316_test
