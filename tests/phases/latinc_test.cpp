// Solid-solution members switched together.
#include <gtest/gtest.h>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

class Latinc : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Two members of group 3 (the second with a class marker "LT") and a plain solid.
    for (int i = 0; i < 3; ++i) {
      const char* names[] = {"MGCO3SOL", "CACO3LT", "NACLPPT"};
      const int v = var(names[i], 0.5);
      const int sp = species(names[i], v);
      const int e = equation(1);
      slot(i + 1, e, v, true, i + 1, {});
      // ISSMEM holds the group number, 0 for none: the first two solids share group 3 and NACLPPT
      // stands alone.
      CENGIN.ISSMEM(1, sp) = i < 2 ? 3 : 0;
      CSOL2E.ILT(sp) = i == 1 ? 1 : 0;
    }
    CENGIN.ISSGON = 1;
  }
};

// Mode 1 on slot 2 also clears slot 1, and both amounts go from 0.5 to 0; slot 3 stays in.
TEST_F(Latinc, ExcludingOneMemberExcludesTheGroup) {
  elec::LATINC(2, 1);
  EXPECT_EQ(CSOL3G.NPWOW(1), 0);
  EXPECT_EQ(CSOL3G.NPWOW(2), 0);
  EXPECT_EQ(CSOL3G.NPWOW(3), 1);
  EXPECT_EQ(value("MGCO3SOL"), 0.0);
  EXPECT_EQ(value("CACO3LT"), 0.0);
  EXPECT_EQ(value("NACLPPT"), 0.5);
}

// Mode 2 replaces the 0.5 of both members by a small start: 1e-9 for the one with ILT set, 1e-7
// for the other.
TEST_F(Latinc, IncludingOneMemberIncludesTheGroupWithSmallStartAmounts) {
  elec::LATINC(2, 2);
  elec::LATINC(1, 2);
  EXPECT_EQ(CSOL3G.NPWOW(1), 1);
  EXPECT_EQ(CSOL3G.NPWOW(2), 1);
  EXPECT_EQ(value("MGCO3SOL"), 1e-7);
  EXPECT_EQ(value("CACO3LT"), 1e-9);
}

TEST_F(Latinc, SwitchOffOrOtherModeChangesNothing) {
  // Slot 3 is in no group, so slot 2 keeps its state.
  elec::LATINC(3, 1);
  EXPECT_EQ(CSOL3G.NPWOW(2), 1);
  CENGIN.ISSGON = 0;
  elec::LATINC(2, 1);
  EXPECT_EQ(CSOL3G.NPWOW(1), 1);
  EXPECT_EQ(CSOL3G.NPWOW(2), 1);
  EXPECT_EQ(value("CACO3LT"), 0.5);
}

}  // namespace
