#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eos/eos.hpp"
#include "eos_fixture.hpp"

using namespace elec;
using eos_test::EosFixture;

namespace {

class GibbsVolume : public EosFixture {
 protected:
  void SetUp() override {
    EosFixture::SetUp();
    modelfile::control_block().item[23] = 1;
  }
};

// One mole of a vapour species at 298.15 K and 1 atm: its entropy is the tabulated one, plus
// the SRK entropy departure once the equation of state is on.
TEST_F(GibbsVolume, VapourEntropyAtTheReferenceState) {
  species({eos_test::kCO2});
  auto& hkf = data::CSOL2F.HKF;
  hkf(2, 2) = 51.07;
  hkf(3, 2) = 10.57;
  hkf(4, 2) = 0.0021;
  hkf(11, 2) = -2.06e5;
  const double x[2] = {0.0, 1.0};
  double g, s;
  data::CENGIN.ISRKON = 0;
  GFREE1(2, 0, 298.15, 1.0, 0, x, 0, 0, g, s);
  EXPECT_NEAR(s, 51.07, 1e-9);
  data::CENGIN.ISRKON = 1;
  GFREE1(2, 0, 298.15, 1.0, 0, x, 0, 0, g, s);
  const double y[1] = {1.0};
  double phi[1], z, hdep, sdep;
  int ierr;
  SRKF(298.15, 1.0, y, 2, 2, phi, z, hdep, sdep, ierr);
  EXPECT_LT(sdep, 0.0);
  EXPECT_NEAR(s - 51.07, sdep, 1e-9);
  // Two moles at 10 atm: twice the molar value, the pressure term included.
  const double x2[2] = {0.0, 2.0};
  GFREE1(2, 0, 298.15, 10.0, 0, x2, 0, 0, g, s);
  SRKF(298.15, 10.0, y, 2, 2, phi, z, hdep, sdep, ierr);
  EXPECT_NEAR(s, 2.0 * (51.07 - 1.9872 * std::log(10.0) + sdep), 1e-9);
}

// A vapour of water and carbon dioxide: each species' departure RT ln phi_k is weighted by its
// own mole fraction, G = n sum y_k (G0_k + RT ln phi_k), not added whole.
TEST_F(GibbsVolume, VapourDepartureOfEachSpeciesWeightedByItsFraction) {
  species({eos_test::kWater, eos_test::kCO2});
  for (int i = 2; i <= 3; ++i) data::CSOL2E.IVAP(i) = 4;  // "VAP" at position 4
  auto& hkf = data::CSOL2F.HKF;
  const double gf[2] = {-54634.0, -94254.0}, s0[2] = {45.10, 51.07}, cp[2] = {8.0, 10.57};
  for (int k = 0; k < 2; ++k) {
    hkf(1, k + 2) = gf[k];
    hkf(2, k + 2) = s0[k];
    hkf(3, k + 2) = cp[k];
  }
  const double T = 450.0, P = 20.0, n = 2.5, y[2] = {0.3, 0.7};
  const double x[3] = {0.0, n * y[0], n * y[1]};
  double g, s;
  GFREE1(2, 0, T, P, 0, x, 0, 0, g, s);
  std::vector<double> g0(3, 0.0);
  GFREE2(T, P, g0.data());
  double phi[2], z, hdep, sdep;
  int ierr;
  SRKF(T, P, y, 2, 2, phi, z, hdep, sdep, ierr);
  ASSERT_EQ(ierr, 0);
  double want = 0.0, unweighted = 0.0;
  for (int k = 0; k < 2; ++k) {
    const double dep = 1.9872 * T * std::log(phi[k]);
    want += y[k] * (g0[static_cast<std::size_t>(k + 1)] + dep);
    unweighted += y[k] * g0[static_cast<std::size_t>(k + 1)] + dep;
  }
  EXPECT_NEAR(g, n * want, 1e-9 * std::fabs(g));
  EXPECT_GT(std::fabs(n * unweighted - g), 20.0);
}

TEST_F(GibbsVolume, DisabledOrEmptyGivesZero) {
  species({eos_test::kCO2});
  const double x[2] = {0.0, 1.0}, none[2] = {0.0, 0.0};
  double g = 1, s = 1;
  GFREE1(3, 0, 298.15, 1.0, 0, none, 0, 0, g, s);
  EXPECT_EQ(g, 0.0);
  EXPECT_EQ(s, 0.0);
  GFREE1(2, 0, 298.15, 0.0, 0, x, 0, 0, g, s);
  EXPECT_EQ(g, 0.0);
  modelfile::control_block().item[23] = 0;
  GFREE1(2, 0, 298.15, 1.0, 0, x, 0, 0, g, s);
  EXPECT_EQ(g, 0.0);
  EXPECT_EQ(s, 0.0);
}

TEST_F(GibbsVolume, AqueousPhaseOfWaterOnlyIsItsStandardGibbsEnergy) {
  data::CSOL2A.NU = 1;
  data::CSOL2J.VNAME(1) = "H2O";
  data::CSOL2F.NHELG = 1;
  std::vector<double> g0(1, 123.0);
  GFREE2(298.15, 1.0, g0.data());
  const double x[1] = {2.5};
  double g, s;
  GFREE1(1, 0, 298.15, 1.0, 0, x, 0, 0, g, s);
  EXPECT_NEAR(g, 2.5 * g0[0], 1e-9 * std::fabs(g));
  std::vector<double> untouched(1, 7.0);
  GFREE2(298.15, 0.0, untouched.data());
  EXPECT_EQ(untouched[0], 7.0);
}

TEST_F(GibbsVolume, StandardLiquidVolumeFromTheMaterials) {
  auto& a = data::CSOL2A;
  a.NU = 3;
  a.NI = 2;
  data::CSOLRD.NELTCD = 2;
  data::CSOL73.ELTCOD(1) = 1;
  data::CSOL73.ELTCOD(2) = 8;
  data::CSOL73.ELTVOL(1) = 5.0;
  data::CSOL73.ELTVOL(2) = 10.0;
  // Species 1 water (2 H + 1 O), species 2 an ion of an unlisted material, species 3 a vapour.
  a.NCOMP(1, 1) = 1;
  a.CROMP(1, 1) = 2.0;
  a.NCOMP(2, 1) = 8;
  a.CROMP(2, 1) = 1.0;
  a.NCOMP(1, 2) = 99;
  a.CROMP(1, 2) = 1.0;
  data::CSOL2E.IION(2) = 1;
  a.NCOMP(1, 3) = 8;
  a.CROMP(1, 3) = 2.0;
  data::CSOL2E.IVAP(3) = 1;
  const double x[3] = {2.0, 1.0, 0.5};
  double v1, v2, v3, vall;
  STDLIQVOL(1, 3, x, v1);
  STDLIQVOL(2, 3, x, v2);
  STDLIQVOL(3, 3, x, v3);
  STDLIQVOL(9, 3, x, vall);
  EXPECT_DOUBLE_EQ(v1, 40.0);
  EXPECT_DOUBLE_EQ(v2, v1);
  EXPECT_DOUBLE_EQ(v3, 10.0);
  EXPECT_DOUBLE_EQ(vall, 50.0);
  a.NICOMP(1, 1) = 1;
  a.CIROMP(1, 1) = 2.0;
  a.NICOMP(2, 1) = 8;
  a.CIROMP(2, 1) = 1.0;
  const double xin[2] = {3.0, -1.0};
  double vin;
  STDLIQVOLIN(0, 0, xin, vin);
  EXPECT_DOUBLE_EQ(vin, 60.0);
}

class Rackett : public EosFixture {
 protected:
  // n-hexane: Tc 507.6 K, Pc 30.25 bar, omega 0.301, Vc 0.368 L/mol, ZRA from omega.
  void hexane() {
    species({eos_test::kWater, {"C6H14VAP", 507.6, 30.25 / 1.01325, 0.301}});
    data::CSOL37.VPRACK(1, 2) = 0.368;
    data::CSOL37.VPRACK(2, 2) = 0.29056 - 0.08775 * 0.301;
    data::CSOL37.RACKTC(2, 2) = 507.6;
  }
};

TEST_F(Rackett, HexaneMolarVolumeAt25C) {
  hexane();
  const double x[2] = {0.0, 3.0};
  double rho = 0;
  RACDEN(298.15, 1.0, x, rho);
  EXPECT_NEAR(1000.0 / rho / 131.6, 1.0, 0.01) << 1000.0 / rho << " cm3/mol";
  // The temperature term is the derivative of the molar volume (L/mol/K).
  const double dvdt = data::CENGIN.DVODT;
  double up, dn;
  RACDEN(298.15 + 0.01, 1.0, x, up);
  RACDEN(298.15 - 0.01, 1.0, x, dn);
  EXPECT_NEAR(dvdt, (1.0 / up - 1.0 / dn) / 0.02, 1e-6 * std::fabs(dvdt));
  EXPECT_GT(dvdt, 0.0);
  // Above the pseudo-critical temperature the exponent is 1 and the temperature term 0.
  RACDEN(600.0, 1.0, x, rho);
  const double v = 0.08206 * 507.6 / (30.25 / 1.01325) * (0.29056 - 0.08775 * 0.301);
  EXPECT_NEAR(rho, 1.0 / v, 1e-12);
  EXPECT_EQ(data::CENGIN.DVODT, 0.0);
}

TEST_F(Rackett, MissingCriticalDataGivesZeroNotNaN) {
  hexane();
  const double x[2] = {0.0, 1.0};
  double rho = 5;
  data::CSOL2G.CRITSP(2, 2) = 0.0;
  RACDEN(298.15, 1.0, x, rho);
  EXPECT_EQ(rho, 0.0);
  hexane();
  data::CSOL37.VPRACK(1, 2) = 0.0;
  rho = 5;
  RACDEN(298.15, 1.0, x, rho);
  EXPECT_EQ(rho, 0.0);
  const double none[2] = {0.0, 0.0};
  rho = 5;
  data::CENGIN.DVODT = 3.0;
  RACDEN(298.15, 1.0, none, rho);
  EXPECT_EQ(rho, 0.0);
  EXPECT_EQ(data::CENGIN.DVODT, 0.0);
}

}  // namespace
