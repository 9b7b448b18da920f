// Edge cases of the key-variable table LAP17 on the shipped models: a model without "QTFR",
// solids located by their own names, water's logarithmic name, and second-liquid names that
// the 16-character lookup cuts.
#include <gtest/gtest.h>

#include <string>

#include "data/records.hpp"
#include "functions/shipped.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"

namespace {

using namespace data;

int edge_var(const std::string& name) { return elec::LOOKUPNAMEV(name); }
int edge_species(const char* name) {
  for (int j = 1; j <= CSOL2A.NU; ++j)
    if (CSOL2J.VNAME(j) == name) return j;
  return 0;
}

class Lap17Edges : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  void TearDown() override { data::fresh_state(); }
};

TEST_F(Lap17Edges, ModelWithoutQtfrLeavesTheValuesAlone) {
  ASSERT_TRUE(functest::load_shipped(dir, "h2o-nacl"));
  ASSERT_EQ(edge_var("QTFR"), 0);
  for (int v = 1; v <= CSOL3L.N(1); ++v) CSOL3E.VARVAL(v) = 1.0 + v;
  elec::LAP17();
  EXPECT_EQ(CTRA2A.NIVT(18), 0);
  for (int v = 1; v <= CSOL3L.N(1); ++v) EXPECT_EQ(CSOL3E.VARVAL(v), 1.0 + v) << v;
}

TEST_F(Lap17Edges, SolidByItsOwnNameWithoutSecondLiquidPlace) {
  ASSERT_TRUE(functest::load_shipped(dir, "h2o-nacl-halite"));
  CUNTHM.MTWO = 1;
  const int s = edge_species("NACLPPT");
  ASSERT_GT(s, 0);
  elec::LAP17();  // stores the block offsets
  const int sentinel = 4321;
  CTRA2A.NIVT(CSETUP.NIVTO + s) = sentinel;
  elec::LAP17();
  EXPECT_EQ(CTRA2A.NIVT(CSETUP.NIVTL + s), edge_var("NACLPPT"));
  EXPECT_GT(CTRA2A.NIVT(CSETUP.NIVTL + s), 0);
  EXPECT_EQ(CTRA2A.NIVT(CSETUP.NIVTO + s), sentinel);
  // Water: always its logarithmic variable.
  EXPECT_EQ(CTRA2A.NIVT(CSETUP.NIVTL + 1), -edge_var("LH2O"));
}

TEST_F(Lap17Edges, LongNameUnderTheMixedSolventFrameworkIsCut) {
  ASSERT_TRUE(functest::load_shipped(dir, "h2o-nacl"));
  const int s = edge_species("NACLAQ");
  ASSERT_GT(s, 0);
  // A neutral aqueous species of 16 characters: "L" + 15 of them, and "LX" + 14 of them (the
  // appended "O" falls beyond the 16 characters the lookup reads).
  CSOL2J.VNAME(s) = "ABCDEFGHIJKLMNAQ";
  CSOL2E.IAQ(s) = 15;
  const int lv = edge_var("LNACLAQ"), xv = edge_var("ANACLAQ");
  ASSERT_GT(lv, 0);
  ASSERT_GT(xv, 0);
  CSOL3B.NAMEV(lv) = "LABCDEFGHIJKLMNA";
  CSOL3B.NAMEV(xv) = "LXABCDEFGHIJKLMN";
  elec::INITIALIZENAMEV();
  CUNTHM.MTWO = 1;
  CSOL127.MSESW = 1;
  elec::LAP17();
  EXPECT_EQ(CTRA2A.NIVT(CSETUP.NIVTL + s), -lv);
  EXPECT_EQ(CTRA2A.NIVT(CSETUP.NIVTO + s), -xv);
}

}  // namespace
