// The organic key CHKMBG (over the STRMBL and CKOIL2 doubles of this folder) and the
// three-phase split NEWCOMP.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "doubles.hpp"
#include "initial/initial.hpp"
#include "mini_model.hpp"

namespace {

using namespace data;

class Chkmbg : public ::testing::Test {
 protected:
  void SetUp() override { mini::clear(); }
  void TearDown() override { mini::clear(); }
  // Water and one solute of material CODE, fed at 1 mol.
  int key(int code, const char* solute = "XAQ") {
    mini::clear();
    mini::load({{"H2O", 0, {{1, 2}, {8, 1}}}, {solute, 0, {{code, 1}}}},
               {{"H2OIN", {{1, 2}, {8, 1}}}, {"XIN", {{code, 1}}}});
    mini::fresh(CSOL5H.MATYP, 5);
    CSOL5H.MATYP(1) = 1;
    CSOL5H.MATYP(2) = 8;
    CSOL5H.MATYP(3) = code;
    CSOLRD.NMATL = 3;
    std::vector<double> vali = {55.5, 1.0};
    CENGIN.IKEYMBG = -1;
    elec::CHKMBG({vali.data(), 2});
    return CENGIN.IKEYMBG;
  }
};

TEST_F(Chkmbg, MaterialCodesAndHydrocarbons) {
  EXPECT_EQ(key(8899), 1);
  EXPECT_EQ(key(8501), 1);
  EXPECT_EQ(key(8900), 0);
  EXPECT_EQ(key(472), 1);
  EXPECT_EQ(key(1021), 1);
  EXPECT_EQ(key(17), 0);
  EXPECT_EQ(key(6, "C6H6AQ"), 1);  // a hydrocarbon solute
}

TEST(Newcomp, VapourOnlySplitBalancesAndLeavesTheSecondLiquid) {
  // NP = 2: water (species 1, vapour 2) and CO2 (vapour 3, solute 4).
  std::vector<double> xaq = {std::log(0.9), 0, 0, std::log(0.1)}, xorg = {-3.0, 0, 0, -4.0},
                      y(4, 0.0), kv = {0.05, 20.0}, dln(4, 0.0);
  double amliq = 10.0, amorg = 0.0, amvap = -1.0;
  int ierr = -1;
  elec::NEWCOMP(4, 2, {xaq.data(), 4}, {xorg.data(), 4}, {y.data(), 4}, {kv.data(), 2},
                {dln.data(), 4}, amliq, amorg, amvap, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(y[1] + y[2], 1.0, 1e-5);
  EXPECT_NEAR(amliq + amvap, 10.0, 1e-9);
  // Each volatile species is conserved between liquid and vapour.
  EXPECT_NEAR(std::exp(xaq[0]) * amliq + y[1] * amvap, 9.0, 1e-4);
  EXPECT_NEAR(std::exp(xaq[3]) * amliq + y[2] * amvap, 1.0, 1e-4);
  EXPECT_EQ(xorg[0], -3.0);
  EXPECT_EQ(xorg[3], -4.0);
  EXPECT_EQ(amorg, 0.0);
}

TEST(Newcomp, DistributionRatioOutOfRangeFails) {
  std::vector<double> xaq = {std::log(0.9), 0, 0, std::log(0.1)}, xorg(4, 0.0), y(4, 0.0),
                      kv = {0.05, 20.0}, dln = {301.0, 0, 0, 0};
  double amliq = 10.0, amorg = 0.0, amvap = 0.0;
  int ierr = -1;
  elec::NEWCOMP(4, 2, {xaq.data(), 4}, {xorg.data(), 4}, {y.data(), 4}, {kv.data(), 2},
                {dln.data(), 4}, amliq, amorg, amvap, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(amliq, 10.0);
  EXPECT_EQ(xaq[0], std::log(0.9));
}

}  // namespace
