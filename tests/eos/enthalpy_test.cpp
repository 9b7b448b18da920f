#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eos/eos.hpp"
#include "eos_fixture.hpp"

using namespace elec;
using eos_test::EosFixture;

namespace {

double fahrenheit(double c) { return 1.8 * c + 32.0; }

class Enthalpy : public EosFixture {};

// Liquid water: -68315 cal/mol at 25 C and, from the steam tables, 314.3 kJ/kg (1353 cal/mol)
// more at 100 C, on the water equation of state and on the built-in polynomial.
TEST_F(Enthalpy, LiquidWaterAgainstTheSteamTables) {
  struct Route {
    const char* what;
    int nhelg, nhdir;
    double tol25, tol_rise;
  } routes[] = {{"water equation of state", 1, 1, 5.0, 0.005},
                {"water equation of state, NHELG 3", 3, 1, 5.0, 0.005},
                {"built-in polynomial", 0, 0, 1e-9, 0.01}};
  for (const Route& r : routes) {
    data::CSOL2F.NHELG = r.nhelg;
    data::CSOL2F.NHDIR = r.nhdir;
    data::CSOL2A.NU = 1;
    const double x[1] = {1.0};
    double h25, h100, hi[1], dh;
    ENTHAS(fahrenheit(25.0), 1.0, 1, x, 1, h25, 0, hi, dh, 0, 1);
    EXPECT_NEAR(h25, -68315.0, r.tol25) << r.what;
    EXPECT_EQ(hi[0], h25) << r.what;
    EXPECT_EQ(dh, 0.0) << r.what;
    EXPECT_EQ(data::CSOL35.HSPEC(1), h25) << r.what;
    ENTHAS(fahrenheit(100.0), 1.0, 1, x, -1, h100, 0, hi, dh, 0, 1);
    EXPECT_NEAR((h100 - h25) / 1353.0, 1.0, r.tol_rise) << r.what << ": " << h100 - h25;
  }
}

// Ions of the correspondence correlation take their 298.15 K enthalpy at 77 F; plain and kcal
// coefficient sets follow the heat-capacity integral.
TEST_F(Enthalpy, CoefficientSetsAndCorrespondenceIons) {
  data::CSOL2F.NHELG = 0;
  auto& c = data::CSOL2C;
  // Positions 2 and 3 are ions of subclasses 1 and 4; 4 a plain set; 5 a set in kcal.
  c.ICCCLS(2) = c.ICCCLS(3) = 2;
  c.ICCSUB(2) = 1;
  c.ICCSUB(3) = 4;
  c.HLQ0(2) = -57433.0;
  c.HLQ0(3) = -40011.0;
  c.S298(2) = 13.96;
  c.S298(3) = 2.7;
  data::CSOL6.ZCORR(2) = 1.0;
  data::CSOL6.ZCORR(3) = -1.0;
  c.ICCCLS(4) = 1;
  c.HLQ0(4) = -1000.0;
  c.CLQ1(4) = 10.0;
  c.ICCCLS(5) = 3;
  c.HLQ0(5) = -2.0;
  c.CLQ1(5) = 0.01;
  const double x[5] = {0.9, 0.025, 0.025, 0.03, 0.02};
  double h, hi[5], dh;
  ENTHAS(77.0, 1.0, 5, x, 1, h, 0, hi, dh, 0, 5);
  EXPECT_NEAR(hi[1], -57433.0, 1e-6);
  EXPECT_NEAR(hi[2], -40011.0, 1e-6);
  EXPECT_NEAR(hi[3], -1000.0, 1e-6);
  EXPECT_NEAR(hi[4], -2000.0, 1e-6);
  ENTHAS(fahrenheit(75.0), 1.0, 5, x, 1, h, 0, hi, dh, 0, 5);
  EXPECT_NEAR(hi[3], -1000.0 + 10.0 * 50.0, 1e-6);
  EXPECT_NEAR(hi[4], 1000.0 * (-2.0 + 0.01 * 50.0), 1e-6);
  EXPECT_NE(hi[1], -57433.0);
  double sum = 0;
  for (int j = 0; j < 5; ++j) sum += x[j] * hi[j];
  EXPECT_NEAR(h, sum, 1e-6);
}

TEST_F(Enthalpy, VapourIsTheIdealGasPlusTheSrkDeparture) {
  species({eos_test::kWater, eos_test::kCO2});
  data::CSOL2F.NHELG = 0;
  auto& c = data::CSOL2C;
  c.HIG0(1) = -57798.0;
  c.CIG1(1) = 8.0;
  c.HIG0(2) = -94051.0;
  c.CIG1(2) = 9.0;
  c.CIG2(2) = 0.002;
  const double y[2] = {0.3, 0.7};
  const double T = 400.0, tf = fahrenheit(T - 273.15);
  double h0, hi[2], dh;
  ENTHAS(tf, 0.0, 2, y, 2, h0, 0, hi, dh, 2, 0);
  const double dt = T - 298.15;
  EXPECT_NEAR(hi[0], -57798.0 + 8.0 * dt, 1e-6);
  EXPECT_NEAR(hi[1], -94051.0 + 9.0 * dt + 0.001 * (T * T - 298.15 * 298.15), 1e-6);
  EXPECT_NEAR(dh, 0.3 * 8.0 + 0.7 * (9.0 + 0.002 * T), 1e-9);
  double h5;
  ENTHAS(tf, 5.0, 2, y, 2, h5, 0, hi, dh, 2, 0);
  double phi[2], z, hdep, sdep;
  int ierr;
  SRKF(T, 5.0, y, 2, 2, phi, z, hdep, sdep, ierr);
  EXPECT_LT(hdep, 0.0);
  EXPECT_NEAR(h5 - h0, hdep, 1e-6);
}

TEST(Gensum, MeanOfThePiecewiseLinearTable) {
  const double xt[8] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4};
  double yt[8];
  for (int i = 0; i < 8; ++i) yt[i] = 3.0 + 2.0 * xt[i];  // mean over [0, x] is 3 + x
  struct Case {
    double x, mean;
  } cases[] = {{0.0, 0.0}, {-0.1, 0.0}, {0.1, 3.1}, {0.2, 3.2}, {0.5, 3.5}, {1.4, 4.4},
               // beyond the grid the last value (5.8) holds: (1.4 * 4.4 + 0.6 * 5.8) / 2
               {2.0, (1.4 * 4.4 + 0.6 * 5.8) / 2.0}};
  for (const Case& c : cases) {
    int flag = 7;
    EXPECT_NEAR(GENSUM(c.x, xt, yt, "X", flag), c.mean, 1e-12) << c.x;
    EXPECT_EQ(flag, 0);
  }
}

TEST_F(Enthalpy, AmineTables) {
  AMINE();
  const auto& m = data::CSOL6;
  EXPECT_EQ(m.AMWT(3), 119.7);
  EXPECT_EQ(m.AMLOAD(8), 1.4);
  EXPECT_EQ(m.AMHCO2(1, 1, 1), 21.2);
  EXPECT_EQ(m.AMHCO2(3, 1, 2), 17.82);
  EXPECT_EQ(m.AMHCO2(3, 5, 2), 13.27);
  EXPECT_EQ(m.AMHCO2(8, 6, 2), 2.5);
  EXPECT_EQ(m.AMHCO2(8, 6, 3), 2.89);
  EXPECT_EQ(m.AMHH2S(8, 4, 6), 1.57);
  EXPECT_EQ(m.AMHH2S(1, 2, 2), 12.43);
}

// Water, amine and carbon dioxide at a loading of 0.5 at 25 C: the apparent species take the
// amine model's enthalpies; the species values come back only with IMODE 5.
TEST_F(Enthalpy, AmineModelAtTwentyFiveCelsius) {
  AMINE();
  data::CSOL2F.NHELG = 0;
  data::CENGIN.IAMINE = 1;
  for (int s = 1; s <= 12; ++s) data::CSOL6.IAMSEC(s) = -1;
  data::CSOL6.IAMSEC(1) = 2;
  data::CSOL6.IAMSEC(2) = 3;
  const double x[3] = {0.85, 0.1, 0.05};
  double h, hi[3] = {1, 1, 1}, dh;
  ENTHAS(77.0, 1.0, 3, x, 1, h, 0, hi, dh, 0, 3);
  for (double v : hi) EXPECT_EQ(v, 0.0);
  const auto& hs = data::CSOL35.HSPEC;
  EXPECT_NEAR(hs(1), -68315.0, 1e-9);
  EXPECT_NEAR(hs(2), -110000.0, 1e-9);
  // Mean heat of absorption of the first amine over loadings 0 to 0.5: 18.1825 kcal/mol.
  EXPECT_NEAR(hs(3), -18182.5, 1e-6);
  EXPECT_EQ(hs(hs.size()), 0.0);
  EXPECT_NEAR(h, 0.85 * hs(1) + 0.1 * hs(2) + 0.05 * hs(3), 1e-6);
  ENTHAS(77.0, 1.0, 3, x, 1, h, 5, hi, dh, 0, 3);
  EXPECT_EQ(hi[2], hs(3));
}

TEST_F(Enthalpy, SuspendedSpecies) {
  auto& a = data::CSOL2A;
  a.NU = 4;
  a.NP = 1;
  data::CSOL2E.ICPI(3) = 1;
  data::CSOL2E.ICPM(4) = 1;
  data::CSOL109.HSUS(3) = -100.0;
  data::CSOL109.CPSUS(3) = 2.0;
  data::CSOL109.HSUS(4) = -50.0;
  data::CSOL109.CPSUS(4) = 1.0;
  const double x[4] = {5.0, 1.0, 2.0, 3.0};
  double hi[4] = {9, 9, 9, 9}, h;
  ENTHSC(308.15, x, hi, h);
  EXPECT_EQ(hi[0], 9.0);
  EXPECT_EQ(hi[1], 0.0);
  EXPECT_NEAR(hi[2], -80.0, 1e-9);
  EXPECT_NEAR(hi[3], -40.0, 1e-9);
  EXPECT_NEAR(h, 2 * -80.0 + 3 * -40.0, 1e-9);
  EXPECT_NEAR(data::CENGIN.CPSCT, 2 * 2.0 + 3 * 1.0, 1e-12);
  EXPECT_NEAR(data::CSOL5H.HSUSX(2), -160.0, 1e-9);
}

}  // namespace
