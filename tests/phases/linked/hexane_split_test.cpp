// The two-liquid analysis on the generated water + n-hexane example (examples/h2o-hexane-mse):
// its species, mixed-solvent positions, vapour species and mutual-solubility table as the model
// file gives them, the activity model by the two-parameter Margules double fitted to the
// published mutual solubilities at 25 C (n-hexane in water 1.986e-6, McAuliffe 1966; water in
// n-hexane 4.49e-4, Polak and Lu 1973). The double stands in for the mixed-solvent model (whose
// water + n-hexane energies the example carries, fitted to the same solubilities), so that the
// analysis is tested apart from that model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "amset_margules_double.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "phases/example_model.hpp"
#include "phases/phases.hpp"
#include "services/names.hpp"
#include "tools/example_models.hpp"

namespace phases_hexane_split_test {

using namespace data;

class HexaneSplitMargulesDouble : public ::testing::Test {
 protected:
  void TearDown() override {
    amset_double::reset();
    data::fresh_state();
  }
  // Reads examples/h2o-hexane-mse.dbs and gives its variables value slots.
  void read_example() { phasetest::read_example(dir_, "h2o-hexane-mse.dbs"); }
  void set(const std::string& name, double v) {
    const int iv = elec::LOOKUPNAMEV(name);
    ASSERT_GT(iv, 0) << name;
    CSOL3L.AV(iv) = v;
  }
  fixture::TempDir dir_;
};

// ln gamma at infinite dilution of water in n-hexane 7.7096 and of n-hexane in water 13.1290:
// the two-parameter Margules model whose binodal passes through both published solubilities.
// The vapour K values (mole-fraction scale, pure-liquid reference as the double's) from the
// vapour pressures: water 3.1699 kPa (IAPWS), n-hexane 20.2 kPa.
TEST_F(HexaneSplitMargulesDouble, GeneratedExampleSplitsAtThePublishedSolubilities) {
  read_example();
  ASSERT_EQ(CENGIN.NSOLUB, 1);
  ASSERT_EQ(PROBQO.NMSE, 4);
  const int nu = CSOL2A.NU, hexane = elec::LOOKUPVNAME("C6H14AQ");
  ASSERT_EQ(hexane, 6);
  set("KH2OVAP", std::log(101.325 / 3.1699));
  set("KC6H14VAP", std::log(101.325 / 20.2));
  CENGIN.ISRKON = 1;
  amset_double::reset(7.7095675745896335, 13.129012589229509);
  const std::vector<double> table = {CSOL128A.MSET3(1, 1), CSOL128A.MSET3(2, 1), CSOL128A.MSET3(3, 1)};
  std::vector<double> x(2 * static_cast<std::size_t>(nu), 0.0);
  x[0] = 1.0;                                     // water
  x[static_cast<std::size_t>(hexane - 1)] = 0.1;  // n-hexane
  double T = 298.15, P = 1.0;
  int ierr = -1;
  elec::CHK2LIQ1(3, T, P, base::ArrayRef<double, 1>(x.data(), static_cast<base::idx>(x.size())), 0, 0.0, ierr);
  ASSERT_EQ(ierr, 0);
  const std::size_t w1 = 0, h1 = static_cast<std::size_t>(hexane - 1), w2 = static_cast<std::size_t>(nu),
                    h2 = static_cast<std::size_t>(nu + hexane - 1);
  const double hexane_in_water = x[h1] / (x[w1] + x[h1]), water_in_hexane = x[w2] / (x[w2] + x[h2]);
  // A pass ends at a residual sum below 0.001 in the logarithms: 0.3 % in either fraction.
  EXPECT_NEAR(hexane_in_water, tools::kHexaneInWater, 0.003 * tools::kHexaneInWater);
  EXPECT_NEAR(water_in_hexane, tools::kWaterInHexane / (1.0 + tools::kWaterInHexane), 0.003 * tools::kWaterInHexane);
  // The feed is kept, the vapour stays out at 1 atm, and the model's table is unchanged.
  EXPECT_NEAR(x[w1] + x[w2], 1.0, 1e-4);
  EXPECT_NEAR(x[h1] + x[h2], 0.1, 1e-4);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(x[2], 0.0);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(CSOL128A.MSET3(c, 1), table[static_cast<std::size_t>(c - 1)]) << c;
}

// A feed of n-hexane more than ten times below its solubility in the water ends without a split.
TEST_F(HexaneSplitMargulesDouble, DissolvedHexaneGivesNoSplit) {
  read_example();
  set("KH2OVAP", std::log(101.325 / 3.1699));
  set("KC6H14VAP", std::log(101.325 / 20.2));
  CENGIN.ISRKON = 1;
  amset_double::reset(7.7095675745896335, 13.129012589229509);
  const int nu = CSOL2A.NU;
  std::vector<double> x(2 * static_cast<std::size_t>(nu), 0.0);
  x[0] = 1.0;
  x[5] = 0.05 * tools::kHexaneInWater;
  const std::vector<double> before = x;
  double T = 298.15, P = 1.0;
  int ierr = -1;
  elec::CHK2LIQ1(3, T, P, base::ArrayRef<double, 1>(x.data(), static_cast<base::idx>(x.size())), 0, 0.0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(x, before);
}

}  // namespace phases_hexane_split_test
