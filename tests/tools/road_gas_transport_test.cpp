// The vapour's transport properties on a solved point of each shipped model with a vapour, reached as a caller
// reaches them: EQINIT loads the model, EQCALC solves water's bubble point at 100 C and the
// phase-property entry computes the vapour's viscosity (code 29), thermal conductivity (30) and
// the species' diffusivities (31) from the solved species vector.
//
// Published values for saturated steam at 100 C, 1 atm (NIST Chemistry WebBook, fluid
// properties of water): viscosity 12.27 uPa s, thermal conductivity 0.02509 W/(m K), that is
// 21.59 cal/(h m K). The Lucas viscosity with water's dipole moment (1.85 D) and critical volume
// (55.95 cm3/mol) comes within 2 %; the Chung conductivity, without an association term for
// water, within 25 % (20 % high). The Fuller self
// diffusivity with the diffusion volume 13.1 cm3/mol: 0.00143 T^1.75 / (sqrt(18.015) 1.01325
// (2 x 13.1^(1/3))^2) = 0.474 cm2/s, corrected by the dense-gas factor at 1 atm.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "eos/eos.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_gas_transport_test {

// Vapour property CODE of the solved species vector Y at 100 C and pressure P (atm).
std::vector<double> property(int code, double p, std::vector<double> y, int& n, int& ierr) {
  std::vector<double> prop(y.size(), 0.0);
  n = 0;
  ierr = -1;
  elec::EQPROP(code, 100.0, p, y.data(), n, prop.data(), ierr);
  return prop;
}

TEST(RoadGasTransport, SteamAtItsBubblePointOnEachShippedModel) {
  for (const char* model : {"h2o-nacl", "h2o-nacl-pitzer", "h2o-kcl-nacl-pitzer", "h2o-nacl-halite",
                            "h2o-butane", "h2o-nacl-mse", "h2o-hexane", "h2o-hexane-mse"}) {
    SCOPED_TRACE(model);
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(model);
    ASSERT_GT(m.nu, 0);
    const int vap = m.species("H2OVAP");
    ASSERT_GT(vap, 0);
    const scratch::Solved s = scratch::eqcalc(m.feed({{"H2OIN", 55.508250191225926}}), {.func = 2, .tc = 100.0});
    ASSERT_EQ(s.ierr, 0);
    const double p = scratch::value("PT");
    EXPECT_NEAR(p, 1.0, 0.01);
    ASSERT_NEAR(s.y[static_cast<std::size_t>(vap - 1)], 1.0, 1e-6);  // the vapour is water

    int n = 0, ierr = -1;
    const double eta = property(29, p, s.y, n, ierr)[0];
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(eta / 0.01227, 1.0, 0.02) << eta;  // mPa s
    const double lambda = property(30, p, s.y, n, ierr)[0];
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(lambda / 21.59, 1.0, 0.25) << lambda;  // cal/(h m K)
    const std::vector<double> d = property(31, p, s.y, n, ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_GE(n, vap - 1);
    for (int k = 1; k <= n; ++k) EXPECT_TRUE(std::isfinite(d[static_cast<std::size_t>(k - 1)])) << k;
    // Water vapour is vapour species 1 (model species 2).
    EXPECT_NEAR(d[static_cast<std::size_t>(vap - 2)] / 0.474e-4, 1.0, 0.01) << d[static_cast<std::size_t>(vap - 2)];
  }
}

}  // namespace tools_road_gas_transport_test
