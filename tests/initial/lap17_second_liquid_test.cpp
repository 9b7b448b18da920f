// Key-variable table with the second liquid switched off: its per-species block is not
// written at all, not even water's place.
#include <gtest/gtest.h>

#include "data/records.hpp"
#include "functions/shipped.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"

namespace initial_lap17_second_liquid_test {

TEST(Lap17SecondLiquid, SwitchedOffLeavesEveryPlaceOfItsBlock) {
  using namespace data;
  fixture::TempDir dir;
  ASSERT_TRUE(functest::load_shipped(dir, "h2o-nacl-halite"));
  CUNTHM.MTWO = 0;
  elec::LAP17();  // stores the block offsets
  ASSERT_GT(CSETUP.NIVTO, 0);
  for (int s = 1; s <= CSOL2A.NU; ++s) CTRA2A.NIVT(CSETUP.NIVTO + s) = 5000 + s;
  elec::LAP17();
  for (int s = 1; s <= CSOL2A.NU; ++s) EXPECT_EQ(CTRA2A.NIVT(CSETUP.NIVTO + s), 5000 + s) << s;
  // The first block is written: water by its logarithmic variable.
  EXPECT_LT(CTRA2A.NIVT(CSETUP.NIVTL + 1), 0);
  data::fresh_state();
}

// Species 1 takes its logarithmic variable "L" + its name whatever class markers it carries
// (here those of a solid, a dot species and an ion); only a vapour marker changes it.
TEST(Lap17SecondLiquid, WaterKeepsItsLogarithmicNameWhateverItsMarkers) {
  using namespace data;
  fixture::TempDir dir;
  ASSERT_TRUE(functest::load_shipped(dir, "h2o-nacl-halite"));
  const int lh2o = elec::LOOKUPNAMEV("LH2O");
  ASSERT_GT(lh2o, 0);
  for (auto* marker : {&CSOL2E.IPPT, &CSOL2E.IDOT, &CSOL2E.IION}) {
    (*marker)(1) = 2;
    elec::LAP17();
    EXPECT_EQ(CTRA2A.NIVT(CSETUP.NIVTL + 1), -lh2o);
    (*marker)(1) = 0;
  }
  data::fresh_state();
}

}  // namespace initial_lap17_second_liquid_test
