// The water-analysis balance LABAL on the writer's water + sodium chloride model (species H2O,
// H2OVAP, HION, OHION, NAION, CLION, NACLAQ). The report banner is the real one.
#include <gtest/gtest.h>

#include <string>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "line_capture.hpp"
#include "modelfile/fixture.hpp"
#include "services/messages.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;

class Labal : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    ASSERT_EQ(fixture::read_spec(dir, tools::water_nacl()), 0) << modelfile::read_failure();
    na = elec::LOOKUPVNAME("NAION");
    cl = elec::LOOKUPVNAME("CLION");
    CENGIN.ANLVAL.fill(0.0);
    CSERVS.IPROUE = 1;
    capture::start();
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  fixture::TempDir dir;
  int na = 0, cl = 0;
};

TEST_F(Labal, ProratedAnionsBalanceTheSodium) {
  CENGIN.ANLVAL(na) = 0.2;
  CENGIN.ANLVAL(cl) = 0.1;
  CENGIN.IBALIO(1) = 0;
  CENGIN.IBALIO(2) = -1;
  elec::LABAL();
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(1), 55.508250191225926);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(na), 0.2);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(cl), 0.2);
  const std::string t = capture::text();
  EXPECT_NE(t.find("NET CHARGE:       1.000000E-01 EQUIVALENTS/KG H2O"), std::string::npos) << t;
  EXPECT_NE(t.find("  NAION             +1."), std::string::npos) << t;
  EXPECT_NE(t.find("  CLION             -1."), std::string::npos) << t;
  EXPECT_NE(t.find("- PRORATE ALL ANIONS"), std::string::npos);
}

TEST_F(Labal, DivalentCationIsBalancedByTwiceItsAmountOfAnions) {
  // The sodium ion of the fixture made divalent: 0.1 mol/kg carries 0.2 equivalents.
  CSOL2F.ZERM(na) = 2.0;
  CENGIN.ANLVAL(na) = 0.1;
  CENGIN.ANLVAL(cl) = 0.1;
  CENGIN.IBALIO(1) = 0;
  CENGIN.IBALIO(2) = -1;
  elec::LABAL();
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(na), 0.1);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(cl), 0.2);
  const std::string t = capture::text();
  EXPECT_NE(t.find("  NAION             +2."), std::string::npos) << t;
  EXPECT_NE(t.find("  CLION             -1."), std::string::npos) << t;
}

TEST_F(Labal, LargestCationBalancesExcessAnions) {
  CENGIN.ANLVAL(na) = 0.1;
  CENGIN.ANLVAL(cl) = 0.3;
  CENGIN.IBALIO(1) = 0;
  CENGIN.IBALIO(2) = 0;
  elec::LABAL();
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(na), 0.3);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(cl), 0.3);
}

TEST_F(Labal, WrongSignCriterionStops) {
  // An anion named to add positive charge takes the deficit away from itself.
  CENGIN.ANLVAL(na) = 0.1;
  CENGIN.ANLVAL(cl) = 0.01;
  CENGIN.ANLVAL(elec::LOOKUPVNAME("OHION")) = 0.3;
  CENGIN.IBALIO(1) = cl;
  EXPECT_THROW(elec::LABAL(), base::FatalStop);
  ASSERT_GT(elec::errprs_line_count(), 0);
  EXPECT_NE(elec::errprs_buffer()[0].str().find("IT IS NOT POSSIBLE TO BALANCE THE LABORATORY"), std::string::npos);
}

// The brine analysis of the case section: 1000 ppm sodium and 1542 ppm chloride.
TEST_F(Labal, BrineAnalysisRaisesTheChloride) {
  CSOL2F.AMWSPE(na) = 22.98977;
  CSOL2F.AMWSPE(cl) = 35.453;
  for (std::string l : {"LAB NAION 1000 PPM", "LAB CLION 1542 PPM"}) {
    l.resize(80, ' ');
    int ierr = -1;
    elec::LAREAD(l, 80, ierr);
    ASSERT_EQ(ierr, 0);
  }
  CENGIN.IBALIO(1) = 0;
  CENGIN.IBALIO(2) = 0;
  elec::LABAL();
  EXPECT_NEAR(CENGIN.ANLVAL(na), 0.04349761, 5e-9);
  EXPECT_NEAR(CENGIN.ANLVAL(cl), 0.04349761, 5e-9);
}

// Prorating over a sign without any analysed ion has no share to give: nothing is added and
// no value becomes NaN.
TEST_F(Labal, ProratingWithoutIonsOfThatSignAddsNothing) {
  CENGIN.ANLVAL(na) = 0.2;
  CENGIN.IBALIO(2) = -1;
  elec::LABAL();
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(na), 0.2);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(cl), 0.0);
}

}  // namespace
