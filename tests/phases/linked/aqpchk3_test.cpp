// The aqueous-phase test by minimisation on the shipped water + sodium chloride model: pure
// water at 25 C is all vapour below its vapour pressure (3.17 kPa) and liquid above it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/records.hpp"
#include "phases/phases.hpp"
#include "solver/layout_fixture.hpp"
#include "thermo/vars.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

class Aqpchk3 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    solvertest::prepare_model();
    solvertest::set_input_values({{"T", 298.15}, {"PT", 1.0}, {"H2OIN", 55.508250191225926}});
    solvertest::lay_out();
  }
  void TearDown() override { data::fresh_state(); }
};

TEST_F(Aqpchk3, PureWaterIsVapourBelowItsVapourPressureAndLiquidAbove) {
  struct Case {
    double p;
    int ires;
    bool liquid;
  };
  // 3.17 kPa is about 0.0313 atm, so 0.020 and 0.040 lie on either side of it.
  for (const Case& c : {Case{0.020, 0, false}, Case{0.040, 1, true}}) {
    elec::vars::set(elec::LOOKUPNAMEV("PT"), c.p);
    ASSERT_EQ(elec::vars::by_name("H2OIN"), 55.508250191225926);
    // AQPCHK3 has to leave all model values as they were: the next case resets only the pressure
    // and relies on the rest.
    const std::vector<double> before(CSOL3L.AV.begin(), CSOL3L.AV.end());
    int ires = -9, ierr = -9;
    CENGIN.NERR = 0;
    elec::AQPCHK3(0.0, ires, ierr);
    EXPECT_EQ(ierr, 0) << c.p;
    EXPECT_EQ(ires, c.ires) << c.p;
    // More than 50 of the 55.5 fed must show up as liquid here, and exactly 0 in the vapour case.
    if (c.liquid) EXPECT_GT(CTRA2A.BSTSAV(PROBQO.MAXSPE + 4), 50.0);
    else EXPECT_EQ(CTRA2A.BSTSAV(PROBQO.MAXSPE + 4), 0.0);
    const std::vector<double> after(CSOL3L.AV.begin(), CSOL3L.AV.end());
    EXPECT_TRUE(before == after) << c.p;
  }
}

// ires starts at -9, so the 0 is written by the stopped run. As 0 is also the vapour answer, only
// status 54 tells the two apart.
TEST_F(Aqpchk3, AStoppedRunAnswersZero) {
  CENGIN.IABORT = 1;
  int ires = -9, ierr = -9;
  elec::AQPCHK3(0.0, ires, ierr);
  EXPECT_EQ(ierr, 54);
  EXPECT_EQ(ires, 0);
  CENGIN.IABORT = 0;
}

}  // namespace
