// The pre-scaling switch and the hand-over of the pre-scaling tendencies.
#include <gtest/gtest.h>

#include <vector>

#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

// Tendencies come from two places: PRESCL by position in the name list and PRESCS by species
// number. The three names cover a non-zero species value, a zero one and a name with no species.
class Prescale : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    species("NACLPPT", var("NACLPPT", 0.0));
    species("KCLPPT", var("KCLPPT", 0.0));
    CENGIN.NPRESC = 3;
    CSOL24B.PRESNM(1) = "NACLPPT";
    CSOL24B.PRESNM(2) = "KCLPPT";
    CSOL24B.PRESNM(3) = "GYPSUM";
    CMSCLE.PRESCL(1) = 0.5;
    CMSCLE.PRESCL(2) = 0.25;
    CMSCLE.PRESCL(3) = 0.125;
    CENGIN.PRESCS(1) = 2.0;  // NACLPPT has a species tendency
    CENGIN.PRESCS(2) = 0.0;  // KCLPPT has none
  }
  // Filled with -1 so that an entry the call did not write stays recognisable.
  std::vector<double> got_ = std::vector<double>(5, -1.0);
  base::ArrayRef<double, 1> ref() { return {got_.data(), 5}; }
};

TEST_F(Prescale, SpeciesTendencyOverridesTheListedOneUnlessItIsZero) {
  int n = 0;
  elec::GETPRESCALE(n, ref());
  EXPECT_EQ(n, 3);
  EXPECT_EQ(got_[0], 2.0);
  EXPECT_EQ(got_[1], 0.25);   // species tendency exactly 0
  EXPECT_EQ(got_[2], 0.125);  // no such species
  EXPECT_EQ(got_[3], -1.0);
}

TEST_F(Prescale, CountOnlyAndEmptyListLeaveTheValues) {
  int n = 0;
  CENGIN.LCNTON = true;
  elec::GETPRESCALE(n, ref());
  EXPECT_EQ(n, 3);
  EXPECT_EQ(got_[0], -1.0);
  CENGIN.LCNTON = false;
  CENGIN.NPRESC = 0;
  elec::GETPRESCALE(n, ref());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(got_[0], -1.0);
}

// The count is still 3, so it tells the length of the list and not how many values were written.
TEST_F(Prescale, ShortVectorGetsOnlyWhatItHolds) {
  int n = 0;
  std::vector<double> two(2, -1.0);
  elec::GETPRESCALE(n, base::ArrayRef<double, 1>(two.data(), 2));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(two[1], 0.25);
}

// Only the lowest bit counts: -1 has all bits set and switches on, while 2 is binary 10 and stays
// off.
TEST_F(Prescale, OptionBitZeroSwitchesTheBookkeepingOn) {
  CENGIN.LPRESC = 0;
  EXPECT_FALSE(elec::CALCPRESCALE());
  CENGIN.LPRESC = -1;
  EXPECT_TRUE(elec::CALCPRESCALE());
  CENGIN.LPRESC = 2;
  EXPECT_FALSE(elec::CALCPRESCALE());
}

}  // namespace
