// The second-virial vapour model: one species uses its own second virial coefficient B11 only
// (Z = 1 + B P/(R T) to first order, and exactly the root of the volume-explicit virial
// equation); a species with no amount adds nothing to the others; missing parameters give
// ideal coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eos/eos.hpp"
#include "eos/eos_fixture.hpp"
#include "functions/functions.hpp"

namespace {

using namespace data;

constexpr double kRAtm = 82.057, kRc = 1.9872;

struct Species {
  double q, s, r, u, k;
};

double epsilon(const Species& a) { return kRc * a.q - a.s * a.q * (4.576 * std::log10(a.q) + 8.75); }
double b_pure(const Species& a, double T) {
  const double e = epsilon(a);
  return a.r - 3.06 * a.r * std::exp(-e / (kRc * T) + 1.1 * e / (kRc * a.u));
}
double b_cross(const Species& a, const Species& b, double T) {
  const double ea = epsilon(a), eb = epsilon(b);
  const double e = ((1 - a.k) * ea + (1 - b.k) * eb) / 2 - std::sqrt(a.k * ea * b.k * eb);
  const double u = (std::sqrt(a.k * b.k) + std::sqrt((1 - a.k) * (1 - b.k))) * std::sqrt(a.u * b.u);
  const double r = std::pow((std::cbrt(a.r) + std::cbrt(b.r)) / 2, 3);
  return r - 2 * 3.06 * r * std::exp(-e / (kRc * T) + 1.1 * e / (kRc * u));
}

class Fugcca : public eos_test::EosFixture {
 protected:
  void put(int i, const Species& a) {
    auto& d = CSOL2D;
    d.A3(i) = a.q;
    d.A4(i) = a.s;
    d.A5(i) = a.r;
    d.A6(i) = a.u;
    d.A1(i) = a.k;
  }
  void run(double P, double T, std::vector<double> y) {
    CSOL2A.NNV = static_cast<int>(y.size());
    elec::FUGCCA(P, T, {y.data(), static_cast<base::idx>(y.size())});
  }
  const Species a_{150.0, 0.01, 50.0, 300.0, 0.1};
  const Species b_{400.0, 0.02, 80.0, 500.0, 0.3};
};

TEST_F(Fugcca, SingleSpeciesUsesItsOwnSecondVirialCoefficient) {
  put(1, a_);
  const double T = 320.0;
  const double B = b_pure(a_, T);
  ASSERT_LT(B, 0.0);
  for (const double P : {1e-3, 0.5, 5.0}) {
    run(P, T, {1.0});
    // The volume root of P V^2/(R T) - V - B = 0 and ln phi = 2 B/V - ln Z.
    const double V = kRAtm * T / (2 * P) * (1 + std::sqrt(1 + 4 * B * P / (kRAtm * T)));
    const double Z = P * V / (kRAtm * T);
    EXPECT_NEAR(std::log(CSOL2D.A7(1)), 2 * B / V - std::log(Z), 1e-6) << P;
  }
  // First order: ln phi = B P/(R T).
  run(1e-3, T, {1.0});
  EXPECT_NEAR(std::log(CSOL2D.A7(1)), B * 1e-3 / (kRAtm * T), 1e-3 * std::fabs(B * 1e-3 / (kRAtm * T)));
}

TEST_F(Fugcca, AbsentSecondSpeciesLeavesTheFirstAsIfAlone) {
  put(1, a_);
  put(2, b_);
  const double T = 350.0, P = 2.0;
  run(P, T, {1.0});
  const double alone = CSOL2D.A7(1);
  run(P, T, {1.0, 0.0});
  EXPECT_NEAR(CSOL2D.A7(1), alone, 1e-12);
  // The second species sees the first through the cross coefficient only.
  const double B = b_pure(a_, T);
  const double V = kRAtm * T / (2 * P) * (1 + std::sqrt(1 + 4 * B * P / (kRAtm * T)));
  EXPECT_NEAR(std::log(CSOL2D.A7(2)), 2 * b_cross(a_, b_, T) / V - std::log(P * V / (kRAtm * T)), 1e-6);
}

TEST_F(Fugcca, MissingParametersGiveIdealCoefficients) {
  for (const int missing : {3, 5}) {
    put(1, a_);
    put(2, b_);
    (missing == 3 ? CSOL2D.A3 : CSOL2D.A5)(2) = 0.0;
    CSOL2D.A7(1) = 0.3;
    run(2.0, 350.0, {0.5, 0.5});
    EXPECT_EQ(CSOL2D.A7(1), 1.0) << missing;
    EXPECT_EQ(CSOL2D.A7(2), 1.0) << missing;
  }
}

}  // namespace

namespace {

// Built-in function 3 with the second-virial model (a code other than 1, 3 and 4).
TEST_F(Fugcca, FunctionThreeReturnsTheModelsCoefficients) {
  put(1, a_);
  put(2, b_);
  CSOL2A.NP = 2;
  CSOL2A.NNV = 2;
  vapour_fraction_variables({0.4, 0.6});
  const double f1 = elec::USER3(350.0, 2.0, 2.0, 1);
  const double f2 = elec::USER3(350.0, 2.0, 2.0, 2);
  run(2.0, 350.0, {0.4, 0.6});
  EXPECT_NEAR(f1, std::log(CSOL2D.A7(1)), 1e-12);
  EXPECT_NEAR(f2, std::log(CSOL2D.A7(2)), 1e-12);
  EXPECT_NE(f1, 0.0);
}

}  // namespace
