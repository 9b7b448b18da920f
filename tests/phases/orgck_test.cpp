// The second-liquid check: the dispatcher's choice of test, and the equation-of-state test on
// water with n-hexane, whose K values come from hexane's aqueous solubility (x 2.0e-6) and
// vapour pressure (20.2 kPa) at 25 C.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "orgck_chain_doubles.hpp"
#include "vapour_fixture.hpp"
#include "phases/phases.hpp"
#include "data/allocation.hpp"
#include "phases/example_model.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/vars.hpp"
#include "tools/example_models.hpp"

namespace {

const eos_test::Critical kHexane{"C6H14VAP", 507.6, 30.25 / 1.01325, 0.301};
const eos_test::Critical kWater{"H2OVAP", 647.096, 220.64 / 1.01325, 0.3443};
constexpr double kHexaneSolubility = 2.0e-6;              // mole fraction in water, 25 C
constexpr double kHexaneVapourKpa = 20.2;                 // 25 C
constexpr double kWaterVapourKpa = 3.1699;                // 25 C

class SecondLiquid : public vaptest::SmallModel {
 protected:
  void SetUp() override {
    SmallModel::SetUp();
    species({kWater, kHexane});
    data::CSOL2A.NU = 4;
    data::CSOL2J.VNAME(4) = "C6H14AQ";
    data::CSOL2E.IAQ(4) = 6;
    vapour_classes();
    variables({"T", "PT", "V", "TOTO", "LIQMOL", "H2O", "LH2O", "AH2O", "KH2OVAP", "C6H14AQ", "LC6H14AQ",
               "AC6H14AQ", "KC6H14VAP", "XH2OO", "LXH2OO", "XC6H14AQO", "LXC6H14AQO", "YH2O", "LYH2O", "YC6H14",
               "LYC6H14"});
    inputs({{"H2OIN", 55.5}, {"C6H14IN", 0.0}});
    data::CSOL5D.NVLOC(2) = elec::IVQT("YH2O");  // the vapour species' own variables
    data::CSOL5D.NVLOC(3) = elec::IVQT("YC6H14");
    data::CUNTHM.MTWO = 1;
    data::CSOL127.MSEFRAME = 0;
    for (int i = 1; i <= 4; ++i) data::CSOL5N.ISPONO(i) = data::CSOL5H.ISPON(i) = 1;
    set("T", 298.15);
    set("PT", 1.0);
    set("LIQMOL", 55.5);
    set("H2O", 1.0);
    set("LH2O", 0.0);
    // K = activity in water / (fugacity / 1 atm) on the mole-fraction scale.
    set("KH2OVAP", -std::log(kWaterVapourKpa / vaptest::kKpaPerAtm));
    set("KC6H14VAP", std::log(kHexaneSolubility / (kHexaneVapourKpa / vaptest::kKpaPerAtm)));
  }
  void aqueous_hexane(double x) {
    set("C6H14AQ", x);
    set("LC6H14AQ", std::log(x));
  }
  static int test(int apply = 1) {
    int found = -1;
    elec::ORGCK(apply, found);
    return found;
  }
};

// Twice the solubility makes an organic liquid, half of it does not; the found liquid's
// starting fractions are written.
TEST_F(SecondLiquid, HexaneLiquidFormsAboveItsSolubility) {
  aqueous_hexane(2.0 * kHexaneSolubility);
  EXPECT_EQ(test(), 1);
  EXPECT_GT(get("XC6H14AQO"), 0.9);
  EXPECT_DOUBLE_EQ(get("LXC6H14AQO"), std::log(get("XC6H14AQO")));
  EXPECT_GT(get("XH2OO"), 0.0);
  EXPECT_LT(get("XH2OO"), 0.1);
  EXPECT_DOUBLE_EQ(get("TOTO"), 0.0);

  TearDown();
  SetUp();
  aqueous_hexane(0.5 * kHexaneSolubility);
  set("XC6H14AQO", 0.25);
  EXPECT_EQ(test(), 0);
  EXPECT_DOUBLE_EQ(get("XC6H14AQO"), 0.25);
}

// Without the apply switch nothing is written; a species kept out of the second liquid starts at
// 0 with the log floor.
TEST_F(SecondLiquid, StartingValuesOnRequest) {
  aqueous_hexane(2.0 * kHexaneSolubility);
  set("XC6H14AQO", 0.25);
  EXPECT_EQ(test(0), 1);
  EXPECT_DOUBLE_EQ(get("XC6H14AQO"), 0.25);
  data::CSOL5N.ISPONO(2) = 0;
  data::CSOL5N.ISPONO(3) = 1;
  EXPECT_EQ(test(1), 1);
  EXPECT_DOUBLE_EQ(get("XH2OO"), 0.0);
  EXPECT_DOUBLE_EQ(get("LXH2OO"), -300.0);
}

// With a vapour present the flash of the vapour's species decides: a vapour of 98 % hexane at
// 25 C and 1 atm condenses entirely (hexane's vapour pressure is 0.2 atm); with "T" and "PT"
// fixed the vapour variables take the flash's answer, here no vapour.
TEST_F(SecondLiquid, FlashDecidesWithAVapour) {
  aqueous_hexane(0.5 * kHexaneSolubility);
  set("V", 1.0);
  set("YH2O", 0.02);
  set("YC6H14", 0.98);
  data::CSOL3L.KV(5, data::CSETUP.NVPTR) = 1;
  EXPECT_EQ(test(), 1);
  EXPECT_DOUBLE_EQ(get("TOTO"), 1.0);
  EXPECT_DOUBLE_EQ(get("XC6H14AQO"), 0.98);
  EXPECT_DOUBLE_EQ(get("LXC6H14AQO"), std::log(0.98));
  EXPECT_DOUBLE_EQ(get("V"), 0.0);
  EXPECT_DOUBLE_EQ(get("YC6H14"), 0.0);
  EXPECT_DOUBLE_EQ(get("LYC6H14"), -300.0);
  // A fixed vapour amount stays: the flash's liquid is what is left of the total beside it.
  TearDown();
  SetUp();
  aqueous_hexane(0.5 * kHexaneSolubility);
  set("V", 1.0);
  set("YH2O", 0.02);
  set("YC6H14", 0.98);
  EXPECT_EQ(test(), 0);
  EXPECT_DOUBLE_EQ(get("TOTO"), 0.0);
  EXPECT_DOUBLE_EQ(get("V"), 1.0);
}

// The dispatcher runs no test when both liquids are present, the second liquid is switched
// off, or the mixed-solvent model has no mutual-solubility data.
TEST_F(SecondLiquid, DispatcherCases) {
  aqueous_hexane(2.0 * kHexaneSolubility);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    TearDown();
    SetUp();
    aqueous_hexane(2.0 * kHexaneSolubility);
    if (k == 0) set("TOTO", 1.0);
    if (k == 1) data::CENGIN.NOOR = 1;
    if (k == 2) data::CSOL127.MSEFRAME = 1;  // no mutual-solubility table
    if (k == 3) {
      data::CSOL127.MSEFRAME = 1;
      data::CENGIN.IOINIT = 1;
    }
    EXPECT_EQ(test(), 0);
    EXPECT_DOUBLE_EQ(get("XC6H14AQO"), 0.0);
  }
  // Initialisation flag with the equation-of-state model: the test still runs.
  TearDown();
  SetUp();
  aqueous_hexane(2.0 * kHexaneSolubility);
  data::CENGIN.IOINIT = 1;
  EXPECT_EQ(test(), 1);
}

// The mixed-solvent chain: the full initialisation first; only when it fails the two-liquid
// analysis (fewer than 60 species) and then the minimisation (at most 75 species, calculation
// type 2 or less); a stop request ends the chain. The initialisation's success ends the chain
// only when that solver carries the mixed-solvent second liquid (IORGSW) and its run kept it to
// the end (IOINL2): a run that holds the liquids as one finds no second liquid, so the other
// tests follow its success too, and the solve's own successful initialisation (IOINIT) does not
// stop them.
TEST_F(SecondLiquid, MixedSolventChainThroughTestDoubles) {
  struct Case {
    int nu, iflash, ierr6, found6, found4;
    bool stop4;
    const char* calls;
    int found;
    int iorgsw = 1, ioinit = 0, ioinl2 = 1;
  } cases[] = {{10, 0, 0, 1, 0, false, "6", 1},  {10, 0, 1, 1, 0, false, "6", 1},
               {10, 0, 1, 0, 1, false, "64", 1}, {10, 0, 1, 0, 0, false, "643", 0},
               {60, 0, 1, 0, 0, false, "63", 0}, {76, 0, 1, 0, 0, false, "6", 0},
               {10, 3, 1, 0, 0, false, "64", 0}, {10, 0, 1, 0, 0, true, "64", 0},
               {10, 0, 0, 0, 1, false, "6", 0, 1, 0},  {10, 0, 0, 0, 1, false, "", 0, 1, 1},
               {10, 0, 0, 0, 1, false, "64", 1, 0, 0}, {10, 0, 0, 0, 0, false, "643", 0, 0, 0},
               {10, 0, 0, 1, 1, false, "6", 1, 0, 0},  {10, 0, 0, 0, 1, false, "64", 1, 0, 1},
               {10, 0, 0, 0, 1, false, "64", 1, 1, 1, 0}, {10, 0, 0, 0, 0, false, "643", 0, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.calls) + " IORGSW " + std::to_string(c.iorgsw) + " IOINIT " + std::to_string(c.ioinit) +
                 " IOINL2 " + std::to_string(c.ioinl2));
    data::CSOL127.MSEFRAME = 1;
    data::CENGIN.NSOLUB = 2;
    data::CENGIN.NERR = 0;
    data::CENGIN.IORGSW = c.iorgsw;
    data::CENGIN.IOINIT = c.ioinit;
    data::CENGIN.IOINL2 = c.ioinl2;
    data::CSOL2A.NU = c.nu;
    data::CTRA2A.IFLASH = c.iflash;
    vaptest::chain() = {"", 0, c.found4, c.found6, c.ierr6, c.stop4};
    EXPECT_EQ(test(), c.found);
    EXPECT_EQ(vaptest::chain().calls, c.calls);
  }
}

// The liquid-root test of the second liquid's composition: a hexane liquid has a proper root;
// no test while the second liquid is out or its amount is given.
TEST_F(SecondLiquid, LiquidRootTest) {
  set("XC6H14AQO", 0.99);
  set("XH2OO", 0.01);
  int ires = -1;
  elec::ORGCK1(ires);
  EXPECT_EQ(ires, 0);
  data::CENGIN.SELIM = 1.0;
  elec::ORGCK1(ires);
  EXPECT_EQ(ires, 0);
}

// The vapour check with the second liquid present flashes that liquid: a hexane liquid at 25 C
// and 0.1 atm (below hexane's vapour pressure, 0.2 atm) boils away; its vapour is installed
// ("V", the vapour fractions) and the emptied second liquid gets "TOTO" 0.
TEST_F(SecondLiquid, VapourCheckFlashesThePresentSecondLiquid) {
  aqueous_hexane(kHexaneSolubility);
  inputs({{"H2OIN", 55.5}, {"C6H14IN", 2.0}});  // not pure water: the saturation test stays out
  set("PT", 0.1);
  set("TOTO", 2.0);
  set("XH2OO", 0.01);
  set("XC6H14AQO", 0.99);
  data::CSETUP.VELIM = 1.0;
  data::CENGIN.VAPMOD = 4.0;
  int ncall = 0, incl = -1;
  elec::VAPCHK(1, ncall, incl);
  EXPECT_EQ(incl, 1);
  EXPECT_NEAR(get("V"), 2.0, 1e-12);
  EXPECT_NEAR(get("YC6H14"), 0.99, 1e-12);
  EXPECT_DOUBLE_EQ(get("LYC6H14"), std::log(get("YC6H14")));
  EXPECT_DOUBLE_EQ(get("TOTO"), 0.0);
  EXPECT_DOUBLE_EQ(get("XC6H14AQO"), 0.0);
  EXPECT_DOUBLE_EQ(get("LXC6H14AQO"), -300.0);
}

TEST_F(SecondLiquid, TraceWithThePrintSwitchOn) {
  aqueous_hexane(2.0 * kHexaneSolubility);
  vaptest::MessageLines out;
  data::CSERVS.ITRACE = 4;
  EXPECT_EQ(test(), 1);
  EXPECT_TRUE(out.has(" -----------  2nd LIQUID INCLUSION ANALYSIS ---------"));
  EXPECT_TRUE(out.has("SUMO="));
  EXPECT_TRUE(out.has(" ***SECOND LIQUID SHOULD BE INCLUDED *** sumo="));
}

}  // namespace

namespace phases_orgck_test {

// The same test on the generated water + n-hexane model (examples/h2o-hexane.dbs) with its own
// K values at 25 C: twice hexane's published aqueous solubility forms the second liquid, half
// of it does not.
class GeneratedHexane : public ::testing::Test {
 protected:
  void TearDown() override { data::fresh_state(); }
  void read_example() {
    phasetest::read_example(dir_, "h2o-hexane.dbs");
    elec::LAP6();
    for (int i = 1; i <= data::CSOL2A.NU; ++i) data::CSOL5N.ISPONO(i) = data::CSOL5H.ISPON(i) = 1;
    data::CENGIN.ISRKON = 1;
    data::CUNTHM.KREFRESH = 1;
    elec::QOKCALC(data::CSOL2A.NK, 298.15, 1.0);
    for (int k = 1; k <= data::CSOL2A.NK; ++k) set(std::string(data::CSOL2J.AKNAMEO(k).trimmed()), data::CSOL2B.AKV(k));
    set("T", 298.15);
    set("PT", 1.0);
    set("LIQMOL", 55.5);
    set("H2O", 1.0);
    set("LH2O", 0.0);
    set("H2OIN", 55.5);
  }
  static void set(const std::string& n, double v) {
    const int iv = elec::LOOKUPNAMEV(n);
    ASSERT_GT(iv, 0) << n;
    data::CSOL3L.AV(iv) = v;
  }
  static double get(const std::string& n) { return data::CSOL3L.AV(elec::LOOKUPNAMEV(n)); }
  fixture::TempDir dir_;
};

TEST_F(GeneratedHexane, SecondLiquidAboveThePublishedSolubilityOnly) {
  for (const double share : {2.0, 0.5}) {
    SCOPED_TRACE(share);
    read_example();
    // The model's K: hexane's published solubility (x 1.986e-6) under its vapour pressure.
    const double x = share * tools::kHexaneInWater;
    set("C6H14AQ", x);
    set("LC6H14AQ", std::log(x));
    set("XC6H14AQO", 0.25);
    int found = -1;
    elec::ORGCK(1, found);
    if (share > 1.0) {
      EXPECT_EQ(found, 1);
      EXPECT_GT(get("XC6H14AQO"), 0.9);
      EXPECT_GT(get("XH2OO"), 0.0);
      EXPECT_LT(get("XH2OO"), 0.1);
    } else {
      EXPECT_EQ(found, 0);
      EXPECT_DOUBLE_EQ(get("XC6H14AQO"), 0.25);
    }
    TearDown();
  }
}

}  // namespace phases_orgck_test
