// The K values of the shipped models follow temperature: as read from examples/, the engine's
// K-value driver gives water's ion product of Bandura and Lvov (2006) and the water-vapour K
// gives the saturation pressure of water (IAPWS) from 0 to 150 C.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "data/allocation.hpp"
#include "shipped_model.hpp"

namespace tools_shipped_kvalues_test {

constexpr double kLnWater = 4.016531661798922;  // ln 55.508250191225926

class ShippedKValues : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { data::fresh_state(); }
};

TEST_P(ShippedKValues, WaterIonProductAndVapourPressureFollowTemperature) {
  ASSERT_TRUE(shipped::read(GetParam()));
  struct Point {
    double t_c, pkw, psat_kpa;
  };
  // Bandura and Lvov (2006) at saturation; IAPWS saturation pressures.
  for (const Point& p : {Point{0.0, 14.94, 0.6112}, Point{25.0, 13.995, 3.1699}, Point{50.0, 13.26, 12.352},
                         Point{100.0, 12.26, 101.42}, Point{150.0, 11.64, 476.16}}) {
    SCOPED_TRACE(std::to_string(p.t_c) + " C");
    const double T = p.t_c + 273.15;
    const double P = std::max(1.0, p.psat_kpa / 101.325);
    shipped::evaluate(T, P);
    const double pkw = -(shipped::ln_k("KH2O") + 2.0 * kLnWater) / std::log(10.0);
    EXPECT_NEAR(pkw, p.pkw, 0.03);
    const double psat = 101.325 * std::exp(-shipped::ln_k("KH2OVAP"));
    const std::string at = std::to_string(static_cast<int>(p.t_c)) + "C";
    RecordProperty("pKw_" + at, std::to_string(pkw));
    RecordProperty("Psat_kPa_" + at, std::to_string(psat));
    EXPECT_NEAR(psat / p.psat_kpa, 1.0, 0.003) << psat;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedKValues,
                         ::testing::Values("h2o-nacl.dbs", "h2o-nacl-pitzer.dbs", "h2o-kcl-nacl-pitzer.dbs",
                                           "h2o-nacl-halite.dbs"),
                         [](const auto& info) {
                           std::string n = info.param;
                           n = n.substr(0, n.find('.'));
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace tools_shipped_kvalues_test
