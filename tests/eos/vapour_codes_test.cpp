// The calculator's vapour codes on a water + carbon dioxide vapour: code 17 gives the SRK
// ln phi of each vapour-phase species of the loaded vapour (through the vapour fugacity
// function), code 27 the chemical potential RT (ln phi + ln P + ln y) above code 28's
// standard Gibbs energy; an absent species gets 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "eos_fixture.hpp"
#include "modelfile/readdb.hpp"

namespace eos_vapour_codes_test {

class VapourCodes : public eos_test::EosFixture {
 protected:
  void SetUp() override {
    EosFixture::SetUp();
    species({eos_test::kWater, eos_test::kCO2});
    const std::vector<std::string> vars = {"T", "PT", "V", "ZCOMP", "LIQMOL", "H2O", "LH2O", "YH2O", "LYH2O", "YCO2", "LYCO2"};
    data::CSOL3L.N(1) = static_cast<int>(vars.size());
    for (int v = 1; v <= data::CSOL3L.N(1); ++v) data::CSOL3B.NAMEV(v) = vars[static_cast<std::size_t>(v - 1)];
    S = data::PROBQO.MAXSPE;
    x.assign(static_cast<std::size_t>(2 * S + 10), 0.0);
  }
  int call(int code, double tc, double p) {
    prop.assign(x.size(), -1.0);
    n = -7;
    int ierr = -9;
    elec::EQPROP(code, tc, p, x.data(), n, prop.data(), ierr);
    return ierr;
  }
  int S = 0, n = 0;
  std::vector<double> x, prop;
};

TEST_F(VapourCodes, FugacityCoefficientsAndChemicalPotentials) {
  struct Row {
    double tc, p, yw;
  } rows[] = {{100.0, 1.0, 0.6}, {150.0, 20.0, 0.2}, {60.0, 5.0, 0.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.tc) + " C " + std::to_string(r.p) + " atm");
    x.assign(x.size(), 0.0);
    x[0] = 10.0;  // liquid water (not read by the vapour codes)
    x[1] = r.yw;
    x[2] = 1.0 - r.yw;
    x[static_cast<std::size_t>(S + 2)] = 2.0;  // vapour amount
    const double y[2] = {r.yw, 1.0 - r.yw};
    double phi[2] = {0.0, 0.0}, z = 0.0, h = 0.0, s = 0.0;
    int ierr = 0;
    elec::SRKF(r.tc + 273.15, r.p, y, 2, 2, phi, z, h, s, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(call(17, r.tc, r.p), 0);
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(prop[0], r.yw > 0.0 ? std::log(phi[0]) : 0.0, 1e-12);
    EXPECT_NEAR(prop[1], std::log(phi[1]), 1e-12);
    EXPECT_LT(prop[1], 0.0);  // carbon dioxide below its critical pressure attracts
    const std::vector<double> lnphi(prop.begin(), prop.begin() + 2);
    ASSERT_EQ(call(28, r.tc, r.p), 0);
    const std::vector<double> g0(prop.begin(), prop.begin() + 3);
    ASSERT_EQ(call(27, r.tc, r.p), 0);
    const double rt = (r.tc + 273.15) * 1.9872000217437744;
    for (int j = 1; j <= 2; ++j) {
      const double yj = y[j - 1];
      if (yj <= 0.0) {
        EXPECT_EQ(prop[static_cast<std::size_t>(j)], 0.0);
        continue;
      }
      const double want = g0[static_cast<std::size_t>(j)] + rt * (lnphi[static_cast<std::size_t>(j - 1)] + std::log(r.p) + std::log(yj));
      EXPECT_NEAR(prop[static_cast<std::size_t>(j)], want, 1e-9 * std::max(1.0, std::fabs(want))) << j;
    }
  }
}

// The vapour volume of code 14 under the mixed-solvent model: the organic-liquid switch (control
// item 123) 1 takes the shifted SRK volume, any other value the compressibility route.
TEST_F(VapourCodes, MixedSolventVapourVolumeFollowsTheOrganicLiquidSwitch) {
  data::CSOL127.MSEFRAME = 1;
  x[1] = 0.3;
  x[2] = 0.7;
  x[static_cast<std::size_t>(S + 2)] = 2.0;
  const double T = 400.0, P = 3.0;
  const double y[2] = {0.3, 0.7};
  double phi[2] = {0.0, 0.0}, z = 0.0, h = 0.0, s = 0.0;
  int ierr = 0;
  elec::SRKF(T, P, y, 2, 2, phi, z, h, s, ierr);
  modelfile::control_block().item[123] = 0;
  ASSERT_EQ(call(14, T - 273.15, P), 0);
  EXPECT_NEAR(prop[0], z * 2.0 * 0.08206 * T / P, 1e-9);
  modelfile::control_block().item[123] = 1;
  ASSERT_EQ(call(14, T - 273.15, P), 0);
  double rho = 0.0;
  elec::MSESRKDEN(2, T, P, y, rho);
  ASSERT_GT(rho, 0.0);
  EXPECT_NEAR(prop[0], 2.0 / rho, 1e-9);
}

}  // namespace eos_vapour_codes_test
