// The vapour association model: the ideal-gas limit, the fugacity coefficient of a pure vapour
// against the integral of (Z - 1)/P over the pressure, the moved root of a liquid-like state,
// and NAKAZ's symmetric pair matrix and SRKF-like interface.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eos/eos.hpp"
#include "eos/eos_fixture.hpp"
#include "functions/functions.hpp"

namespace {

using namespace data;

class Naka : public eos_test::EosFixture {
 protected:
  void SetUp() override {
    EosFixture::SetUp();
    CSOL2A.NP = 2;
    CSOL2A.NNV = 2;
    CENGIN.VMVLST = 0.0;
  }
  // Species k: co-volume b (L/mol), attraction w (diagonal, L2 atm/mol2), energy e with g
  // and h, third parameter c (L/mol).
  void param(int k, double b, double w, double c, double e = 0.0, double g = 0.0, double h = 0.0) {
    auto& d = CSOL2D;
    d.A9(k) = -std::log10(b);
    d.A10(k) = 0.0;
    d.A11(k) = e;
    d.A13(k) = g;
    d.A16(k) = h;
    d.A17(k) = w;
    d.A18(k) = c;
  }
  double z(double T, double P, const std::vector<double>& y, int& ierr) {
    double Z = 0.0;
    elec::NAKA(T, P, Z, {y.data(), static_cast<base::idx>(y.size())}, ierr);
    return Z;
  }
};

TEST_F(Naka, CompressibilityTendsToOneAsPressureVanishes) {
  param(1, 0.043, 2.3, 0.01);
  param(2, 0.06, 5.0, 0.02);
  const std::vector<double> y{0.3, 0.7};
  // Low-pressure limit Z = 1 + B P/(R T), the second virial coefficient of the model
  // B = Bm - Am/(R T) (the pair term is 0 without a pair parameter).
  const double T = 350.0, RT = 0.082054 * T;
  const double B = (0.3 * 0.043 + 0.7 * 0.06) - (0.09 * 2.3 + 0.49 * 5.0) / RT;
  for (const double p : {0.1, 1e-3, 1e-5}) {
    int ierr = 9;
    const double Z = z(T, p, y, ierr);
    EXPECT_EQ(ierr, 0) << p;
    EXPECT_NEAR(Z, 1.0 + B * p / RT, 2e-6) << p;
  }
  for (int k = 1; k <= 2; ++k) EXPECT_NEAR(CSOL2D.A14(k), 1.0, 1e-5);
  // Higher pressures move Z further below 1.
  double previous = 1.0;
  for (const double p : {0.1, 1.0, 10.0}) {
    int ierr = 9;
    const double Z = z(T, p, y, ierr);
    EXPECT_LT(Z, previous) << p;
    previous = Z;
  }
}

TEST_F(Naka, PureFugacityCoefficientFollowsTheHelmholtzEnergy) {
  // For one species ln phi = A_res/(R T) + Z - 1 - ln Z with the closed form of the residual
  // Helmholtz energy: (4y - 3y^2)/(1 - y)^2 - a/(c R T) ln(1 + c/V), y = b/(4V).
  const double b = 0.043, a = 2.3, c = 0.01, R = 0.082054;
  param(1, b, a, c);
  CSOL2A.NNV = 1;
  const std::vector<double> y{1.0};
  for (const double P : {0.5, 8.0, 30.0}) {
    const double T = 300.0;
    int ierr = 0;
    const double Z = z(T, P, y, ierr);
    ASSERT_EQ(ierr, 0) << P;
    const double V = Z * R * T / P;
    const double eta = b / (4.0 * V);
    const double ares = (4 * eta - 3 * eta * eta) / ((1 - eta) * (1 - eta)) - a / (c * R * T) * std::log1p(c / V);
    const double zeos = (1 + eta + eta * eta - eta * eta * eta) / std::pow(1 - eta, 3) - a * V / ((V + c) * V * R * T);
    EXPECT_NEAR(std::log(CSOL2D.A14(1)), ares + zeos - 1.0 - std::log(Z), 1e-6) << P;
    EXPECT_LT(std::log(CSOL2D.A14(1)), 0.0) << P;
  }
}

TEST_F(Naka, LiquidLikeFirstRootIsMovedToALowerPressure) {
  // A strongly attracting vapour far above its condensation pressure.
  param(1, 0.03, 20.0, 0.0);
  CSOL2A.NNV = 1;
  const std::vector<double> y{1.0};
  int ierr = 0;
  const double Z = z(300.0, 200.0, y, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_LT(CENGIN.VMPW, 200.0);
  EXPECT_GT(Z, 0.0);
  EXPECT_TRUE(std::isfinite(std::log(CSOL2D.A14(1))));
}

TEST_F(Naka, NoAmountsLeavesZAndGivesIdealCoefficients) {
  param(1, 0.043, 2.3, 0.01);
  CSOL2D.A14(1) = 0.5;
  const std::vector<double> y{0.0, 0.0};
  int ierr = 5;
  EXPECT_EQ(z(300.0, 1.0, y, ierr), 0.0);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(CSOL2D.A14(1), 1.0);
}

TEST_F(Naka, ZeroEnergyTakesItsDefaultAndKeepsIt) {
  param(1, 0.043, 0.0, 0.0);
  CSOL2D.A12(1) = 600.0;  // default energy: a11 = 600/T
  CSOL2A.NNV = 1;
  const std::vector<double> y{1.0};
  int ierr = 0;
  const double Z = z(300.0, 1.0, y, ierr);
  EXPECT_EQ(CSOL2D.A11(1), 600.0);
  // Z against the same vapour with the attraction given directly as w = 2.
  CENGIN.VMVLST = 0.0;
  param(1, 0.043, 2.0, 0.0);
  CSOL2D.A8(1, 1) = 0.0;
  CSOL2D.A12(1) = 0.0;
  EXPECT_NEAR(z(300.0, 1.0, y, ierr), Z, 1e-9);
}

TEST_F(Naka, NakazCompletesThePairMatrixAndCopiesTheCoefficients) {
  param(1, 0.043, 2.3, 0.01);
  param(2, 0.06, 5.0, 0.02);
  CSOL2D.A8(1, 2) = 0.4;
  CSOL2D.A8(2, 1) = 0.0;
  std::vector<double> y{1.0, 3.0}, phi(2, 0.0);
  double Z = 0.0, h = 7.0;
  int ierr = 4;
  elec::NAKAZ(320.0, 2.0, {y.data(), 2}, {phi.data(), 2}, Z, h, ierr);
  EXPECT_EQ(CSOL2D.A8(2, 1), 0.4);
  EXPECT_EQ(h, 0.0);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(phi[0], CSOL2D.A14(1));
  EXPECT_EQ(phi[1], CSOL2D.A14(2));
  // Amounts are normalised: the same vapour by mole fractions gives the same Z.
  std::vector<double> yf{0.25, 0.75};
  int e2 = 0;
  EXPECT_NEAR(z(320.0, 2.0, yf, e2), Z, 1e-12);
}

}  // namespace

namespace {

// Built-in function 3 with the association model (code 3): the logarithm of the coefficient
// that the model gives for the model's vapour fractions.
TEST_F(Naka, FunctionThreeReturnsTheModelsCoefficients) {
  param(1, 0.043, 2.3, 0.01);
  param(2, 0.06, 5.0, 0.02);
  CSOL2D.A8(1, 2) = 0.4;
  vapour_fraction_variables({0.3, 0.7});
  const double f1 = elec::USER3(320.0, 3.0, 3.0, 1);
  const double f2 = elec::USER3(320.0, 3.0, 3.0, 2);
  CENGIN.VMVLST = 0.0;
  int ierr = 0;
  z(320.0, 3.0, {0.3, 0.7}, ierr);
  EXPECT_NEAR(f1, std::log(CSOL2D.A14(1)), 1e-12);
  EXPECT_NEAR(f2, std::log(CSOL2D.A14(2)), 1e-12);
  EXPECT_LT(f2, 0.0);
}

}  // namespace
