// Function 3, the vapour fugacity function: model selection by the truncated code, the
// evaluation on index 1 and the stored vectors for the other indices, the excluded vapour and
// indices outside the vapour species. The NAKA and association models are test doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/eos_fixture.hpp"
#include "functions/functions.hpp"
#include "vapour_models_double.hpp"
#include "variables.hpp"

namespace {

using functest::vapour_model_calls;

class VapourFugacity : public eos_test::EosFixture {
 protected:
  void SetUp() override {
    EosFixture::SetUp();
    species({eos_test::kWater, eos_test::kCO2, eos_test::kH2S});
    functest::make_variables({{"YH2O", 0.2}, {"YCO2VAP", 0.5}, {"YH2SVAP", 0.3}});
    functest::fresh(data::CUNTHM.IYVAR, 3);
    for (int k = 1; k <= 3; ++k) data::CUNTHM.IYVAR(k) = k;
    data::CSOL2A.NNV = 3;
    data::CSETUP.VELIM = 0.0;
    vapour_model_calls.clear();
  }
  // The vapour mole fractions of water, CO2 and H2S.
  static void set_composition(const std::vector<double>& y) {
    functest::set_value("YH2O", y[0]);
    functest::set_value("YCO2VAP", y[1]);
    functest::set_value("YH2SVAP", y[2]);
  }
  // ln phi of species k of the SRK vapour root at composition Y (that of the fixture's variables
  // by default), straight from SRKF.
  std::vector<double> srk(double T, double P, std::vector<double> y = {0.2, 0.5, 0.3}) {
    std::vector<double> phi(3);
    double z = 0, h = 0, s = 0;
    int ierr = 0;
    elec::SRKF(T, P, y.data(), 2, 2, phi.data(), z, h, s, ierr);
    for (double& p : phi) p = std::log(p);
    return phi;
  }
};

TEST_F(VapourFugacity, SrkOnIndexOneAndTheCacheAfterwards) {
  const std::vector<double> want = srk(350.0, 20.0);
  for (const double code : {4.0, 4.9}) {  // truncated toward zero
    EXPECT_DOUBLE_EQ(elec::USER3(350.0, 20.0, code, 1), want[0]) << code;
    EXPECT_DOUBLE_EQ(elec::USER3(350.0, 20.0, code, 2), want[1]) << code;
    EXPECT_DOUBLE_EQ(elec::USER3(350.0, 20.0, code, 3), want[2]) << code;
  }
  // The composition is read from the model variables at each index-1 call.
  functest::set_value("YCO2VAP", 0.0);
  functest::set_value("YH2SVAP", 0.8);
  EXPECT_NE(elec::USER3(350.0, 20.0, 4.0, 1), want[0]);
  EXPECT_EQ(vapour_model_calls.naka + vapour_model_calls.fugcca, 0);
}

// A higher index read at another temperature, pressure or composition than the stored
// coefficients' gives the coefficient of its own state, that of SRKF called straight there,
// not the stored one (ln phi of CO2 in the 350 K, 20 atm mixture, about -0.05). Pure CO2 at
// 25 C and 1 atm has ln phi = B P / RT with B = -124 cm3/mol (Dymond and Smith): -0.00507.
TEST_F(VapourFugacity, SrkHigherIndexAtAnotherStateComputesItsOwn) {
  const std::vector<double> mixture = srk(350.0, 20.0);
  ASSERT_LT(mixture[1], -0.03);
  struct Case {
    double T, P;
    std::vector<double> y;
  } cases[] = {
      {298.15, 1.0, {0.0, 1.0, 0.0}},   // every key changed
      {350.0, 20.0, {0.0, 1.0, 0.0}},   // the composition alone
      {298.15, 20.0, {0.2, 0.5, 0.3}},  // the temperature alone
      {350.0, 1.0, {0.2, 0.5, 0.3}},    // the pressure alone
  };
  for (const Case& c : cases) {
    set_composition({0.2, 0.5, 0.3});
    EXPECT_DOUBLE_EQ(elec::USER3(350.0, 20.0, 4.0, 1), mixture[0]);
    set_composition(c.y);
    const double got = elec::USER3(c.T, c.P, 4.0, 2);
    EXPECT_DOUBLE_EQ(got, srk(c.T, c.P, c.y)[1]) << c.T << " " << c.P << " " << c.y[1];
    EXPECT_GT(std::abs(got - mixture[1]), 1e-3) << c.T << " " << c.P << " " << c.y[1];
    if (c.T == 298.15 && c.P == 1.0) EXPECT_NEAR(got, -0.00507, 3e-4);
  }
}

TEST_F(VapourFugacity, SrkCarbonDioxideAtOneAtmosphereFollowsItsSecondVirialCoefficient) {
  // Pure CO2 at 25 C and 1 atm: ln phi = B P / RT with B = -124 cm3/mol (Dymond and Smith).
  functest::set_value("YH2O", 0.0);
  functest::set_value("YCO2VAP", 1.0);
  functest::set_value("YH2SVAP", 0.0);
  elec::USER3(298.15, 1.0, 4.0, 1);
  const double want = -124.0 * 1.0 / (82.057 * 298.15);
  EXPECT_NEAR(elec::USER3(298.15, 1.0, 4.0, 2) / want, 1.0, 0.05);
}

TEST_F(VapourFugacity, SrkIndexTwoBeforeAnyIndexOneComputesTheCoefficients) {
  const std::vector<double> want = srk(350.0, 20.0);
  EXPECT_DOUBLE_EQ(elec::USER3(350.0, 20.0, 4.0, 2), want[1]);
  EXPECT_LT(want[1], -0.03);
}

TEST_F(VapourFugacity, IdealMarksTheTableEntry) {
  EXPECT_EQ(elec::USER3(350.0, 20.0, 1.0, 3), 0.0);
  EXPECT_EQ(data::CSOL10A.A1(3), 1.0);
  EXPECT_EQ(data::CSOL10A.A1(1), 0.0);
}

TEST_F(VapourFugacity, AssociationModelOfTheDoubleTakesThePressureFirst) {
  for (const double code : {0.0, 2.0, 5.0, -1.0}) {
    vapour_model_calls.clear();
    EXPECT_DOUBLE_EQ(elec::USER3(350.0, 20.0, code, 1), std::log(0.5)) << code;
    EXPECT_EQ(vapour_model_calls.fugcca, 1);
    EXPECT_EQ(vapour_model_calls.p, 20.0);
    EXPECT_EQ(vapour_model_calls.t, 350.0);
    EXPECT_EQ(vapour_model_calls.y, (std::vector<double>{0.2, 0.5, 0.3}));
    EXPECT_DOUBLE_EQ(elec::USER3(350.0, 20.0, code, 2), std::log(1.0));
    // A non-positive coefficient is returned as it is and stored in the table.
    EXPECT_EQ(elec::USER3(350.0, 20.0, code, 3), -0.25);
    EXPECT_EQ(data::CSOL10A.A1(3), -0.25);
    EXPECT_EQ(vapour_model_calls.fugcca, 1);  // only index 1 evaluates the model
  }
}

TEST_F(VapourFugacity, NakaModelOfTheDoubleGetsASymmetricPairMatrix) {
  auto& kij = data::CSOL2D.A8;
  kij(1, 2) = 0.3;
  kij(2, 3) = -0.1;
  kij(2, 1) = 9.0;  // below the diagonal: replaced by its mirror
  EXPECT_DOUBLE_EQ(elec::USER3(350.0, 20.0, 3.0, 1), std::log(1.1));
  EXPECT_EQ(vapour_model_calls.naka, 1);
  EXPECT_EQ(kij(2, 1), 0.3);
  EXPECT_EQ(kij(3, 2), -0.1);
  EXPECT_EQ(vapour_model_calls.y, (std::vector<double>{0.2, 0.5, 0.3}));
  EXPECT_DOUBLE_EQ(elec::USER3(350.0, 20.0, 3.0, 3), std::log(1.3));
  EXPECT_DOUBLE_EQ(data::CSOL10A.A1(3), 1.3);
  EXPECT_EQ(vapour_model_calls.naka, 1);
}

TEST_F(VapourFugacity, ExcludedVapourAndIndicesOutsideTheVapourSpecies) {
  struct Case {
    double velim;
    double code;
    int index;
  } cases[] = {{1.0, 4.0, 1}, {1.0, 1.0, 2}, {1.0, 2.0, 1}, {1.0, 3.0, 1},  // vapour out
               {0.0, 4.0, 0}, {0.0, 1.0, 4}, {0.0, 2.0, -1}, {0.0, 3.0, 4},  // no such species
               {0.0, 1.0, 51}};
  for (const Case& c : cases) {
    data::CSETUP.VELIM = c.velim;
    EXPECT_EQ(elec::USER3(350.0, 20.0, c.code, c.index), 0.0) << c.velim << " " << c.code << " " << c.index;
  }
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(data::CSOL10A.A1(k), 0.0);
  EXPECT_EQ(data::CSOL6.A3(1), 0.0);
  EXPECT_EQ(vapour_model_calls.naka + vapour_model_calls.fugcca, 0);
}

}  // namespace
