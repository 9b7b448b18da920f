/*
 * Checks the solvent correlations, the mixing rules and the temperature interpolation of limiting
 * values against reference data or closed forms worked out beside the call. The routines hand
 * results back through trailing reference arguments. Flat arrays go in as column-ordered views, so
 * element (i, j) of a table with n rows sits at (i-1) + n(j-1). Temperature tables of the limiting
 * data start in Celsius while the evaluation temperature is in Kelvin, and the tests pin down
 * which routine puts its table back afterwards, since that decides whether an array can be reused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/runtime.hpp"
#include "transport/limiting.hpp"
#include "transport/solvent.hpp"

using namespace elec;

namespace transport_solvent_test {

// Viscosity in Pa s at T in kelvin; the tests multiply by 1e6 for micro-Pa s and by 1000 for mPa
// s.
double h2ovis(double t) {
  double e = 0.0;
  H2OVIS(t, e);
  return e;
}

// Viscosity of liquid water at saturation (IAPWS 2008 formulation, micro-Pa s).
TEST(H2ovis, AgreesWithTheReferenceCorrelationFrom0To150C) {
  const struct {
    double tc, mu;
  } ref[] = {{0.01, 1791.1}, {20.0, 1001.6}, {25.0, 890.02}, {40.0, 652.7}, {50.0, 546.5},
             {60.0, 466.0},  {80.0, 354.4},  {100.0, 281.7}, {120.0, 232.1}, {150.0, 182.5}};
  for (const auto& r : ref) EXPECT_NEAR(h2ovis(r.tc + 273.15) * 1e6, r.mu, 0.015 * r.mu) << r.tc;
}

// The values at 273.15 K and 273.14 K differ by 6e-7, twelve times the tolerance, so each side of
// the freezing point is checked separately. At 700 K the result must equal the one at 636.996 K
// exactly, which shows the argument being replaced rather than extrapolated, and 20 K must give a
// fixed large value.
TEST(H2ovis, BranchesAndLimits) {
  EXPECT_NEAR(h2ovis(298.15), 8.907e-4, 5e-8);
  EXPECT_NEAR(h2ovis(273.15), 1.7932e-3, 5e-8);
  EXPECT_NEAR(h2ovis(273.14), 1.7938e-3, 5e-8);
  EXPECT_EQ(h2ovis(700.0), h2ovis(636.996));
  EXPECT_EQ(h2ovis(20.0), 4.654e14);
  EXPECT_TRUE(std::isfinite(h2ovis(646.996)));
  EXPECT_GT(h2ovis(645.5), 0.0);
}

TEST(Lqvis0, WaterMarkerOrZeroCoefficientGivesWaterAndTypeOneIsCapped) {
  // Solvent 1 carries a nonzero coefficient and type 2, yet its marker makes it water. Solvent 2
  // has no marker and becomes water through its zero C1.
  double coef[3 * 5] = {};  // rows: solvents, columns: C1..C5
  int iwat[3] = {1, 0, 0}, ityp[3] = {2, 1, 1};
  coef[0] = 5.0;   // solvent 1: water by its marker
  coef[2] = 400.0; // solvent 3: type 1 with an exponent beyond 300
  double vis[3];
  LQVIS0(298.15, 1.0, 3, VecI(iwat, 3), MatR(coef, 3, 5), VecI(ityp, 3), VecR(vis, 3));
  EXPECT_DOUBLE_EQ(vis[0], 1000.0 * h2ovis(298.15));
  EXPECT_DOUBLE_EQ(vis[1], 1000.0 * h2ovis(298.15));
  EXPECT_DOUBLE_EQ(vis[2], std::exp(300.0) * 1000.0);
}

// With one solvent the mixture viscosity is that solvent's own value, and with none it is 0
// instead of the previous content of mix. The names array is left empty in these calls.
TEST(Mixing, SingleSolventAndTwoSolventRules) {
  double x[2] = {1.0, 0.0}, v[2] = {18.0, 58.0}, eta[2] = {0.89, 0.32};
  double p[2 * 2 * 3] = {}, g[2 * 2 * 3] = {};
  double mix = 0.0;
  base::ArrayRef<base::C16, 1> names;
  MIXVIS(1, names, Tab3(p, 2, 2, 3), Tab3(g, 2, 2, 3), 298.15, VecR(x, 2), VecR(v, 2), VecR(eta, 2), mix);
  EXPECT_DOUBLE_EQ(mix, 0.89);
  MIXVIS(0, names, Tab3(p, 2, 2, 3), Tab3(g, 2, 2, 3), 298.15, VecR(x, 2), VecR(v, 2), VecR(eta, 2), mix);
  EXPECT_EQ(mix, 0.0);
  // All dielectric coefficients zero: water for any composition.
  double eps_tab[2 * 2] = {}, rho = 0.0, eps = 0.0, ew = 0.0;
  x[0] = 0.3;
  x[1] = 0.7;
  MIXEPS(2, names, 298.15, VecR(x, 2), VecR(v, 2), MatR(eps_tab, 2, 2), rho, eps);
  EPSPUR(0.0, 0.0, 298.15, ew);
  EXPECT_NEAR(eps, ew, 1e-10);
  // The molar density is the inverse of the mole-fraction average volume: 0.3 * 18 + 0.7 * 58 = 46
  // cm3/mol, so rho is 1/46 = 0.02174 mol/cm3.
  EXPECT_NEAR(rho, 1.0 / (0.3 * 18.0 + 0.7 * 58.0), 1e-15);
  // One solvent of dielectric constant 20: the rule gives it back.
  double tab1[2] = {20.0, 0.0};
  double x1[1] = {1.0}, v1[1] = {40.0};
  MIXEPS(1, names, 298.15, VecR(x1, 1), VecR(v1, 1), MatR(tab1, 1, 2), rho, eps);
  EXPECT_NEAR(eps, 20.0, 1e-12);
}

TEST(Slvden, WaterAndAboveTheCriticalTemperature) {
  int iwat[2] = {1, 0};
  double d1[2] = {0.0, 1.0}, d2[2] = {0.0, 0.27}, d3[2] = {0.0, 500.0}, d4[2] = {0.0, 0.28}, v[2];
  SLVDEN(298.15, 2, VecI(iwat, 2), VecR(d1, 2), VecR(d2, 2), VecR(d3, 2), VecR(d4, 2), VecR(v, 2));
  EXPECT_NEAR(v[0], 18.07, 0.02);
  SLVDEN(600.0, 2, VecI(iwat, 2), VecR(d1, 2), VecR(d2, 2), VecR(d3, 2), VecR(d4, 2), VecR(v, 2));
  // Above the critical temperature of 500 K the term 1 - T/Tc would be negative and its power not
  // a number, so 1e-8 stands in for it: 1e-8^0.28 = 0.00575, and the volume is 1000 * 0.27^1.00575
  // = 268.0 cm3/mol.
  EXPECT_NEAR(v[1], 1000.0 * std::pow(0.27, 1.0 + std::pow(1e-8, 0.28)), 1e-9);
}

// Pressures of 1 atm and below must give bitwise equal results, hence EXPECT_EQ; at 100 atm the
// viscosity has to rise.
TEST(Pseudo, NoPressureCorrectionAtOneAtmosphere) {
  double r1 = 0.0, r2 = 0.0, v1 = 0.0, v2 = 0.0;
  PSEUDO_DENS(350.0, 1.0, 0.85, 500.0, r1);
  PSEUDO_DENS(350.0, 0.5, 0.85, 500.0, r2);
  EXPECT_EQ(r1, r2);
  EXPECT_GT(r1, 0.6);
  EXPECT_LT(r1, 0.9);
  PSEUDO_VISC(350.0, 1.0, 0.0, 500.0, 0.85, v1);
  PSEUDO_VISC(350.0, 0.9, 0.0, 500.0, 0.85, v2);
  EXPECT_EQ(v1, v2);
  PSEUDO_VISC(350.0, 100.0, 0.0, 500.0, 0.85, v2);
  EXPECT_GT(v2, v1);
}

// What is interpolated is the limiting value times the water viscosity at the same temperature, so
// a single point is carried to T by the ratio of two water viscosities.
TEST(Limspl, WaldenScalingOfASinglePointAndTableRestored) {
  double tc[1] = {25.0}, v[1] = {60.0}, out = 0.0;
  LIMSPL(1, VecR(tc, 1), VecR(v, 1), 0.0, 350.0, out);
  EXPECT_NEAR(out, 60.0 * h2ovis(25.0 + kT0) / h2ovis(350.0), 1e-12);
  EXPECT_EQ(tc[0], 25.0);
  // At a table end the spline gives the tabulated Walden product back.
  double tc3[3] = {0.0, 25.0, 50.0}, v3[3] = {30.0, 50.0, 70.0};
  LIMSPL(3, VecR(tc3, 3), VecR(v3, 3), 0.0, 50.0 + kT0, out);
  EXPECT_NEAR(out, 70.0, 1e-10);
  EXPECT_EQ(tc3[2], 50.0);
  const double before = out;
  // A temperature that is not a number leaves the output argument as it was.
  LIMSPL(3, VecR(tc3, 3), VecR(v3, 3), 0.0, std::nan(""), out);
  EXPECT_EQ(out, before);
}

TEST(Limsp2, ExtrapolationAndKelvinLeftInPlace) {
  double tc[2] = {0.0, 25.0}, v[2] = {30.0, 50.0}, out = 0.0;
  // Above the last point the end value is extrapolated with an exponential in 1/T; a coefficient
  // of 0 makes that factor 1 and leaves 50.
  LIMSP2(2, VecR(tc, 2), VecR(v, 2), 0.0, 400.0, out);
  EXPECT_NEAR(out, 50.0, 1e-12);
  EXPECT_NEAR(tc[1], 25.0 + kT0, 1e-12);
  // A fresh table is needed because the call above left tc in kelvin, and a second pass would
  // shift it again.
  double tc2[2] = {0.0, 25.0};
  LIMSP2(2, VecR(tc2, 2), VecR(v, 2), 1000.0, 260.0, out);
  // Below the table the first value is scaled: 1000/260 - 1000/273.15 = 0.1852, so 30 *
  // exp(0.1852) is about 36.1.
  EXPECT_NEAR(out, 30.0 * std::exp(-1000.0 / kT0 + 1000.0 / 260.0), 1e-10);
}

TEST(Splset, NaturalEndsHaveZeroCurvature) {
  double x[3] = {0.0, 1.0, 3.0}, y[3] = {1.0, 2.0, 0.0}, y2[3];
  // An end slope of 1e35 asks for a natural end, where the second derivative is zero.
  SPLSET(VecR(x, 3), VecR(y, 3), 3, 1e35, 1e35, VecR(y2, 3));
  EXPECT_EQ(y2[0], 0.0);
  EXPECT_EQ(y2[2], 0.0);
  double out = 0.0;
  SPLVAL(VecR(x, 3), VecR(y, 3), VecR(y2, 3), 3, 1.0, out);
  EXPECT_NEAR(out, 2.0, 1e-14);
}

// The same tc array serves both calls, which works because LIMSPL returns it in Celsius.
TEST(Limspl, ZeroEndValueGivesZeroAndNegativeDataStops) {
  double tc[2] = {0.0, 25.0}, v[2] = {0.0, 50.0}, out = -1.0;
  LIMSPL(2, VecR(tc, 2), VecR(v, 2), 100.0, 260.0, out);
  EXPECT_EQ(out, 0.0);
  v[0] = -3.0;
  EXPECT_THROW(LIMSPL(2, VecR(tc, 2), VecR(v, 2), 100.0, 260.0, out), base::FatalStop);
}

TEST(Mixing, TwoSolventVolumeFractionAverage) {
  // Zero pair coefficients: the viscosity is the volume-fraction average of the pairs' means.
  double x[2] = {0.5, 0.5}, v[2] = {18.0, 58.0}, eta[2] = {0.89, 0.55};
  double p[2 * 2 * 3] = {}, g[2 * 2 * 3] = {}, mix = 0.0;
  MIXVIS(2, base::ArrayRef<base::C16, 1>(), Tab3(p, 2, 2, 3), Tab3(g, 2, 2, 3), 298.15, VecR(x, 2), VecR(v, 2),
         VecR(eta, 2), mix);
  // Volume fractions are 0.5 * 18 / 38 and 0.5 * 58 / 38. The pair value 0.72 is the arithmetic
  // mean of 0.89 and 0.55, so the quadratic form reduces to the linear average, about 0.6305.
  const double f1 = 9.0 / 38.0, f2 = 29.0 / 38.0;
  EXPECT_NEAR(mix, f1 * f1 * 0.89 + 2.0 * f1 * f2 * 0.72 + f2 * f2 * 0.55, 1e-14);
}

}  // namespace transport_solvent_test
