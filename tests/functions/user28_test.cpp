// Function 28, the surface-complexation electrostatic term, under its four electrostatic models,
// and function 32, the diffuse-layer potential it leaves: the Gouy-Chapman charge-potential
// relation at 25 C, the clipped and capped exponents, empty surfaces and the guards of the
// divisions and indices.
#include <gtest/gtest.h>

#include <cmath>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/functions.hpp"
#include "modelfile/readdb.hpp"
#include "thermo/water.hpp"
#include "surface_fixture.hpp"
#include "variables.hpp"

namespace {

using functest::fresh;

constexpr double kF = 96485.0, kRJoule = 8.314, kT = 298.15;

class Surface : public ::testing::Test {
 protected:
  void SetUp() override {
    data::fresh_state();
    functest::make_surface();
    data::CSOL127.MSEFRAME = 3;
  }
  void TearDown() override {
    modelfile::control_block() = modelfile::ControlBlock{};
    data::fresh_state();
  }
  double v(const char* name) { return data::CSOL3L.AV(data::CSOL3L.KV(8, elec::LOOKUPNAMEV(name))); }
  static double eps() {
    double e = 0.0;
    elec::H2ODIE(kT, e);
    return e;
  }
};

TEST_F(Surface, NoElectrostaticModel) {
  data::CSOL109.IELMOD = 1;
  EXPECT_EQ(elec::USER28(1), 0.0);
  EXPECT_EQ(v("SURCMPOT7"), 0.0);
  EXPECT_EQ(v("SURCMCHG7"), 0.0);
  EXPECT_EQ(v("SURCMCOUL7"), 1.0);
}

TEST_F(Surface, ConstantCapacitance) {
  data::CSOL109.IELMOD = 2;
  // Q = 0.002 - 0.001 over the CPI species, D = 0.01 x 5 x 2.
  const double sigma = 0.001 * kF / 0.1, psi = sigma / 1.0e4, y = kF * psi / (kRJoule * kT);
  EXPECT_NEAR(elec::USER28(1), y, 1e-12);
  EXPECT_NEAR(v("SURCMPOT7"), psi, 1e-15);
  EXPECT_NEAR(v("SURCMCHG7"), sigma, 1e-10);
  EXPECT_NEAR(v("SURCMCOUL7"), std::exp(y), 1e-10);
  // An exponent of 200 and more is clipped to 150.
  functest::set_value("SURCC17", 1.0);
  EXPECT_EQ(elec::USER28(1), 150.0);
  EXPECT_EQ(v("SURCMCOUL7"), std::exp(150.0));
  // No capacitance: no potential (no division by 0).
  functest::set_value("SURCC17", 0.0);
  EXPECT_EQ(elec::USER28(1), 0.0);
  EXPECT_EQ(v("SURCMCOUL7"), 1.0);
}

TEST_F(Surface, DiffuseLayerFollowsGouyChapman) {
  data::CSOL109.IELMOD = 3;
  data::CSOL109.A3(4) = 1.0;  // SOHCPI carries the site density 2
  data::CSOL109.A1(4) = 2.0;
  const double sigma = 0.001 * kF / (0.007 * 10.0 / 2.0);
  const double y = elec::USER28(1);
  const double psi = v("SURCMPOT7");
  EXPECT_NEAR(v("SURCMCHG7"), sigma, 1e-9);
  // Gouy-Chapman at 25 C: sigma = 0.1174 sqrt(I) sinh(F psi / 2RT) (Dzombak and Morel 1990).
  EXPECT_NEAR(0.1174 * std::sqrt(0.1) * std::sinh(kF * psi / (2 * kRJoule * kT)) / sigma, 1.0, 2e-3);
  EXPECT_NEAR(y, kF * psi / (kRJoule * kT), 1e-12);
  EXPECT_NEAR(v("SURCMCOUL7"), std::exp(y), 1e-9 * std::exp(y));
  // Function 32 returns that potential below activity-model type 2 and 0 from type 2 on.
  EXPECT_EQ(elec::USER32A(123), 0.0);  // type 3
  data::CSOL127.MSEFRAME = 2;
  EXPECT_EQ(elec::USER32A(0), 0.0);
  data::CSOL127.MSEFRAME = 1;
  EXPECT_EQ(elec::USER32A(0), psi);
  data::CSOL127.MSEFRAME = 0;
  EXPECT_EQ(elec::USER32A(0), psi);
  // No charge: no potential, factor 1, and function 32 gives 0.
  functest::set_value("SOH2CPI", 0.001);
  EXPECT_EQ(elec::USER28(1), 0.0);
  EXPECT_EQ(v("SURCMPOT7"), 0.0);
  EXPECT_EQ(v("SURCMCOUL7"), 1.0);
  EXPECT_EQ(elec::USER32A(0), 0.0);
}

TEST_F(Surface, DiffuseLayerWithoutIonicStrengthStaysFinite) {
  data::CSOL109.IELMOD = 3;
  data::CSOL109.A3(4) = 1.0;
  data::CSOL109.A1(4) = 2.0;
  functest::set_value("I", 0.0);
  data::CSOL109.A8(1) = 10.0;  // a charge change that drives the exponent past 300
  const double y = elec::USER28(1);
  EXPECT_TRUE(std::isfinite(y)) << y;
  EXPECT_GT(y, 300.0);
  EXPECT_TRUE(std::isfinite(v("SURCMPOT7")));
  EXPECT_EQ(v("SURCMCOUL7"), std::exp(300.0));  // the factor's exponent capped at 300
  // A site divisor of 0 adds nothing (no division by 0): no D, no potential.
  data::CSOL109.A1(4) = 0.0;
  EXPECT_EQ(elec::USER28(1), 0.0);
}

TEST_F(Surface, TripleLayerSolvesTheDiffuseCharge) {
  data::CSOL109.IELMOD = 4;
  data::CSOL109.A5(5) = 0.25;  // a quarter of SOH2CPI's charge in the beta plane
  functest::set_value("SURCC27", 1.0e5);
  const double sigma0 = 0.0005 * kF / 0.1, sigmab = 0.0005 * kF / 0.1, sigmad = -(sigma0 + sigmab);
  const double y = elec::USER28(1);
  const double psid = v("SURCMPOTD7");
  EXPECT_NEAR(v("SURCMCHGO7"), sigma0, 1e-9);
  EXPECT_NEAR(v("SURCMCHGB7"), sigmab, 1e-9);
  EXPECT_NEAR(v("SURCMCHGD7"), sigmad, 1e-9);
  // The diffuse charge of the ions at psi_d balances sigma_d (symmetric 1:1 electrolyte).
  const double k = kF / (kRJoule * kT);
  const double s = 0.1 * (std::exp(-k * psid) - 1.0) + 0.1 * (std::exp(k * psid) - 1.0);
  const double k2 = kT * eps() * 2000.0 * 8.854e-12 * kRJoule;
  EXPECT_NEAR(std::sqrt(s * k2) / -sigmad, 1.0, 1e-4);
  EXPECT_NEAR(v("SURCMPOTB7"), psid - sigmad / 1.0e5, 1e-12);
  EXPECT_NEAR(v("SURCMPOTO7"), sigma0 / 1.0e4 + psid - sigmad / 1.0e5, 1e-12);
  EXPECT_NEAR(y, v("SURCMPOTO7") * kF / (kRJoule * kT), 1e-10);
  // No ions: psi_d = 0 and psi_b = -sigma_d / C2.
  functest::set_value("SURCMPOTD7", 0.0);
  functest::set_value("NAION", 0.0);
  functest::set_value("CLION", 0.0);
  elec::USER28(1);
  EXPECT_EQ(v("SURCMPOTD7"), 0.0);
  EXPECT_NEAR(v("SURCMPOTB7"), -sigmad / 1.0e5, 1e-12);
  // Exponent clipped to 75.
  functest::set_value("SURCC17", 1e-3);
  EXPECT_EQ(elec::USER28(1), 75.0);
}

TEST_F(Surface, TripleLayerWithoutDiffuseChargeHasNoDiffusePotential) {
  data::CSOL109.IELMOD = 4;
  functest::set_value("SOCPI", 0.002);  // no net charge
  data::CSOL109.A5(5) = 0.5;             // sigma_b = -sigma_0: sigma_d = 0
  const double y = elec::USER28(1);
  EXPECT_TRUE(std::isfinite(y));
  EXPECT_EQ(v("SURCMPOTD7"), 0.0);
  EXPECT_EQ(v("SURCMCHGD7"), 0.0);
}

TEST_F(Surface, ModelsAndIndicesThatGiveNothing) {
  data::CSOL127.MSEFRAME = 0;  // function 32 returns the stored potential
  struct Case {
    const char* what;
    int model, term;
  } cases[] = {{"model 0", 0, 1}, {"model 5", 5, 1}, {"term of an unlisted surface", 2, 2},
               {"term 0", 2, 0}, {"term past the table", 3, 3}, {"negative term", 4, -1}};
  for (const Case& c : cases) {
    data::CSOL109.IELMOD = c.model;
    data::CENGIN.PSIDIF = 5.0;
    EXPECT_EQ(elec::USER28(c.term), 0.0) << c.what;
    EXPECT_EQ(v("SURCMPOT7"), 9.0) << c.what;  // nothing written
    EXPECT_EQ(v("SURCMCOUL7"), 9.0) << c.what;
    EXPECT_EQ(elec::USER32A(0), 0.0) << c.what;  // the potential output is reset
  }
}

}  // namespace
