// The organic-liquid fill on the generated water-free example (water and n-butane): pure
// n-butane at 25 C with half of it fixed as vapour is searched in pressure to its SRK vapour
// pressure and split by the lever rule; at a pressure far above it the vapour is absent and its
// variables say so.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "eos/nonaqueous_fixture.hpp"
#include "phases/phases.hpp"
#include "services/names.hpp"
#include "solver/layout_fixture.hpp"
#include "thermo/vars.hpp"
#include "tools/shipped_model.hpp"

namespace phases_orgfil_test {

using namespace data;

class OrganicFill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-butane.dbs"));
    solvertest::prepare_model();
    solvertest::lay_out();
    set("FH2OY", 0.0);
    set("FC4H10Y", 1.0);
    set("FRAC", 1.0);  // the fraction of the feed a point holds (the fill keeps it)
    set("T", 298.15);
    set("PT", 2.0);
    CTRA2A.IFLASH = 0;
    CSETUP.VELIM = 0.0;
    int ierr = 0;
    elec::EQPSET3(ierr);  // the SRK switch from the critical data
  }
  void TearDown() override { data::fresh_state(); }
  static void set(const std::string& name, double v) { elec::vars::set(elec::IVQT(name), v); }
  static double get(const std::string& name) { return elec::vars::value(elec::IVQT(name)); }
};

TEST_F(OrganicFill, PureButaneHalfVapourSitsAtItsVapourPressure) {
  const int v = elec::IVQT("V");
  ASSERT_GT(v, 0);
  CSOL3H.FIXVAL(v) = 0.5;
  CTRA2A.IFLASH = 1;
  elec::ORGFIL(0);
  EXPECT_EQ(CTRA2A.IFLASH, 1);  // restored
  const double bar = get("PT") * 1.01325;
  EXPECT_NEAR(bar / eos_test::kButaneVapourPressureBar, 1.0, 1e-3);
  EXPECT_NEAR(get("V"), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(get("YC4H10"), 1.0);
  EXPECT_EQ(get("LIQMOL"), 0.0);
  EXPECT_EQ(CSETUP.VELIM, 0.0);
  for (double x : CSOL3L.AV) EXPECT_TRUE(std::isfinite(x));
}

TEST_F(OrganicFill, AboveTheVapourPressureTheVapourIsAbsent) {
  set("PT", 10.0);
  elec::ORGFIL(0);
  EXPECT_EQ(get("V"), 0.0);
  EXPECT_EQ(get("YC4H10"), 0.0);
  EXPECT_EQ(get("LYC4H10"), -300.0);
  EXPECT_EQ(get("ENTHAV"), 0.0);
  EXPECT_EQ(CSETUP.VELIM, 1.0);
  EXPECT_DOUBLE_EQ(get("PT"), 10.0);
}

}  // namespace phases_orgfil_test
