// The phase properties that a solve through the engine's entry points leaves in the model's
// variables: the bubble point of pure water at 100 C on the shipped ideal model, read by name
// (SRK compressibility of the vapour, liquid density, the molar liquid enthalpy). Published
// values: steam tables at 100 C (liquid 958.35 kg/m3, enthalpy) and the SRK compressibility of
// saturated steam.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "modelfile/fixture.hpp"
#include "services/files.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_eos_properties_test {

using namespace data;

// Runs in a scratch directory with a copy of the shipped ideal model.
class RoadProperties : public ::testing::Test {
 protected:
  static double korval(std::string_view name) { return scratch::value(name); }
  scratch::Dir dir_{"h2o-nacl"};
};

TEST_F(RoadProperties, BubblePointOfPureWaterAtOneHundredCelsius) {
  const scratch::Model m = scratch::Dir::load("h2o-nacl");
  ASSERT_GT(m.nu, 0);
  std::vector<double> fin = m.feed({{"H2OIN", 55.508250191225926}});
  std::vector<double> stream(1330, 0.0), y(610, 0.0), act(300, 0.0), scale(300), g(300, 0.0);
  std::vector<int> isol(300, 1);
  double s1 = 0.0, s2 = 0.0;
  int ierr = -1;
  elec::EQCALC(2, 0, 100.0, 1.0, {fin.data(), 300}, s1, s2, 0.0, {isol.data(), 300}, {stream.data(), 1330},
               {y.data(), 610}, {act.data(), 300}, {scale.data(), 300}, {g.data(), 300}, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(korval("PT") * 101.325 / 101.418, 1.0, 0.003);
  // SRK compressibility of saturated steam at 100 C.
  EXPECT_NEAR(korval("ZCOMP"), 0.992, 0.001);
  // 958.35 kg/m3 of water, 18.01528 g/mol: 53.20 mol/L.
  EXPECT_NEAR(korval("DENLIQ") / 53.20, 1.0, 0.01);
  // Molar liquid enthalpy: -68315 cal/mol at 25 C and 1353 cal/mol more at 100 C (steam tables,
  // 314.3 kJ/kg from 25 C).
  EXPECT_NEAR(korval("ENTHAL") / korval("LIQMOL"), -68315.0 + 1353.0, 15.0);
}

}  // namespace tools_road_eos_properties_test
