// The minimiser with the second liquid allowed (NOLIQ2 0) on the generated water + n-hexane
// mixed-solvent model (examples/h2o-hexane-mse.dbs). The example carries no water + n-hexane
// pair parameters, so the real mixed-solvent model mixes the two: the minimiser's second-liquid
// copies of the species must end as one liquid holding the whole feed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "services/names.hpp"
#include "solver/layout_fixture.hpp"
#include "tools/shipped_model.hpp"

namespace gibbsmin_second_liquid_test {

using namespace data;

class GminSecondLiquid : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-hexane-mse.dbs"));
    solvertest::prepare_model();
    solvertest::set_input_values({{"T", 298.15}, {"PT", 1.0}, {"H2O", 1.0}, {"LIQMOL", 55.5}});
    solvertest::lay_out();
  }
  void TearDown() override { data::fresh_state(); }
};

TEST_F(GminSecondLiquid, WithoutPairParametersTheTwoLiquidCopiesEndAsOneLiquid) {
  // The model's second-liquid switch keeps the copies (NOLIQ2 stays 0).
  ASSERT_EQ(CUNTHM.MTWO, 1);
  std::vector<double> f(static_cast<std::size_t>(CSOL2A.NI), 0.0);
  f[static_cast<std::size_t>(elec::LOOKUPSPNAME("H2OIN") - 1)] = 55.508250191225926;
  f[static_cast<std::size_t>(elec::LOOKUPSPNAME("C6H14IN") - 1)] = 1.0;
  double tc = 25.0, p = 1.0, aq = 0, vap = 0, org = 0;
  int ierr = -1;
  elec::GMIN(1, tc, p, 0, 0.0, static_cast<int>(f.size()), base::ArrayRef<double, 1>(f.data(), static_cast<long>(f.size())),
             1, 0, 0, aq, vap, org, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(GMINSIZ.NGNOLQ, 0);
  EXPECT_EQ(org, 0.0);
  EXPECT_EQ(vap, 0.0);
  EXPECT_NEAR(aq, 56.508250191225926, 1e-4);
  // The whole n-hexane in the one liquid (per 55.508 mol of water), nothing in the second.
  const int hexane = elec::LOOKUPVNAME("C6H14AQ");
  EXPECT_NEAR(CTRA2A.BSTSAV(hexane), 1.0, 1e-3);
  for (int k = 1; k <= CSOL2A.NU; ++k) EXPECT_EQ(CENGIN.FLQ2SV(k), 0.0) << k;
}

}  // namespace gibbsmin_second_liquid_test
