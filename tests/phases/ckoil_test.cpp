// The hydrocarbon test of a species and the liquid order check of the mixed-solvent model: a
// first liquid that is mostly oil trades its values with the second liquid's variables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vapour_fixture.hpp"
#include "phases/phases.hpp"

namespace {

class LiquidOrder : public vaptest::SmallModel {
 protected:
  // Species with their formulas; classes from the names (water, "AQ", "ION").
  void model(const std::vector<std::pair<std::string, std::string>>& list) {
    auto& a = data::CSOL2A;
    a.NU = static_cast<int>(list.size());
    a.NP = 0;
    for (int i = 1; i <= a.NU; ++i) {
      const std::string& n = list[static_cast<std::size_t>(i - 1)].first;
      data::CSOL2J.VNAME(i) = n;
      data::CENGIN.SPFORM(i) = list[static_cast<std::size_t>(i - 1)].second;
      data::CSOL2E.IAQ(i) = n.ends_with("AQ") ? static_cast<int>(n.size()) - 1 : 0;
      data::CSOL2E.IION(i) = n.ends_with("ION") ? static_cast<int>(n.size()) - 2 : 0;
    }
  }
  static int kind(int k) {
    int ihc = -1;
    elec::CKOIL2(k, ihc);
    return ihc;
  }
};

TEST_F(LiquidOrder, HydrocarbonsByFormulaNameAndMaterial) {
  model({{"H2O", "H2O"},       {"C2H6AQ", "C2H6"},   {"C3H8AQ", "C3H8"},     {"C6H14AQ", "C6H14"},
         {"C10H22AQ", "C10H22"}, {"C12H26AQ", "C12H26"}, {"C0H4AQ", "C0H4"},   {"C3H0AQ", "C3H0"},
         {"CH4AQ", "CH4"},     {"CO2AQ", "CO2"},     {"H2SAQ", "H2S"},       {"A_BAQ", "X"},
         {"NAION", "NA"},      {"C6H14", "C6H14"},   {"MYOILAQ", "MYOIL"},   {"C3H14AQ", "C3H14"}});
  auto& codes = data::CSOL2A.NCUMP;
  for (int k = 1; k <= 16; ++k)
    for (int c = 1; c <= 10; ++c) codes(c, k) = 0;
  codes(1, 7) = 600;    // C0H4: another material, no "_"
  codes(1, 15) = 8601;  // a hydrocarbon material code alone
  const int want[] = {0, 1, 1, 1, 1, 1, 0, 0, 1, 2, 3, 1, 0, 0, 1, 0};
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(kind(k), want[k - 1]) << data::CSOL2J.VNAME(k).trimmed();
  codes(2, 15) = 100;  // a second material: no longer a hydrocarbon by material
  EXPECT_EQ(kind(15), 0);
}

class Swap : public LiquidOrder {
 protected:
  void SetUp() override {
    LiquidOrder::SetUp();
    prepare();
  }
  // The model, its variables and switches afresh.
  void prepare() {
    model({{"H2O", "H2O"}, {"C6H14AQ", "C6H14"}, {"NAION", "NA"}});
    variables({"T", "PT", "LIQMOL", "TOTO", "H2O", "LH2O", "C6H14AQ", "LC6H14AQ", "NAION", "LNAION", "XH2OO", "LXH2OO",
               "XC6H14AQO", "LXC6H14AQO", "XNAIONO", "LXNAIONO"});
    auto& d = data::CSOL5D;
    const char* first[] = {"H2O", "C6H14AQ", "NAION"};
    for (int i = 1; i <= 3; ++i) {
      const std::string n = first[i - 1];
      d.NVLOC(i) = elec::IVQT(n);
      d.NALOC(i) = elec::IVQT("L" + n);
      d.NV2LOC(i) = elec::IVQT("X" + n + "O");
      d.NBLOC(i) = elec::IVQT("LX" + n + "O");
    }
    data::CSOL127.MSEFRAME = 1;
    data::CUNTHM.MTWO = 1;
    data::CUNTHM.IMODSW = 0;
    data::CENGIN.SELIM = 0.0;
    set("LIQMOL", 10.0);
    set("TOTO", 0.0);
  }
  void first_liquid(double oil) {
    set("C6H14AQ", oil);
    set("LC6H14AQ", std::log(oil));
    set("H2O", 1.0 - oil);
    set("LH2O", std::log(1.0 - oil));
  }
};

// Hydrocarbon fraction 0.6: the values move to the second-liquid variables and "LIQMOL" and
// "TOTO" change places; 0.5 exactly stays.
TEST_F(Swap, OilFirstLiquidIsExchanged) {
  first_liquid(0.6);
  data::CENGIN.SELIM = 1.0;
  int iswap = -1;
  elec::CKOIL(iswap);
  EXPECT_EQ(iswap, 2);
  EXPECT_DOUBLE_EQ(get("XC6H14AQO"), 0.6);
  EXPECT_DOUBLE_EQ(get("LXC6H14AQO"), std::log(0.6));
  EXPECT_DOUBLE_EQ(get("XH2OO"), 0.4);
  EXPECT_DOUBLE_EQ(get("C6H14AQ"), 0.0);
  EXPECT_DOUBLE_EQ(get("TOTO"), 10.0);
  EXPECT_DOUBLE_EQ(get("LIQMOL"), 0.0);
  EXPECT_DOUBLE_EQ(data::CENGIN.SELIM, 0.0);

  prepare();
  first_liquid(0.5);
  elec::CKOIL(iswap);
  EXPECT_EQ(iswap, 0);
  EXPECT_DOUBLE_EQ(get("C6H14AQ"), 0.5);
  EXPECT_DOUBLE_EQ(get("LIQMOL"), 10.0);
}

// No check: a second liquid present, no first liquid, no second-liquid model, another activity
// model, the reader's switch set, a repeated call of the solve.
TEST_F(Swap, NoCheckOutsideItsCase) {
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    prepare();
    first_liquid(0.9);
    if (k == 0) set("TOTO", 1.0);
    if (k == 1) set("LIQMOL", 0.0);
    if (k == 2) data::CUNTHM.MTWO = 0;
    if (k == 3) data::CSOL127.MSEFRAME = 0;
    if (k == 4) data::CUNTHM.IMODSW = 1;
    data::CENGIN.IREPEAT = k == 5 ? 1 : 0;
    int iswap = -1;
    elec::CKOIL(iswap);
    EXPECT_EQ(iswap, 0);
    EXPECT_DOUBLE_EQ(get("C6H14AQ"), 0.9);
  }
  data::CENGIN.IREPEAT = 0;
}

// Without a derived property named "D_..." the second-liquid list is empty.
TEST_F(Swap, SecondLiquidListEmptyWithoutItsProperty) {
  set("TOTO", 2.0);
  data::CENGIN.NL2 = 5;
  elec::DIFF2LIQ();
  EXPECT_EQ(data::CENGIN.NL2, 0);
  ASSERT_TRUE(data::CENGIN.L2NAME.allocated());
  EXPECT_TRUE(data::CENGIN.L2NAME(1).trimmed().empty());
  EXPECT_DOUBLE_EQ(data::CENGIN.L2VAL(1), 0.0);
}

}  // namespace
