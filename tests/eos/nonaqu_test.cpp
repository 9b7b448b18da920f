// The point without water: pure n-butane half vaporised by a pressure search fills the stream
// and species vectors by the lever rule at the SRK vapour pressure; a solids-only feed in mode 1
// passes through as a solid phase (solid total = inflow total, inflows in section 3; no volume
// or molar-mass data give 0, not a division by zero) and is handed back in mode 6; a feed with
// water is handed back; inflow variables without a value slot get one that no species
// variable uses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eos/nonaqueous_fixture.hpp"

namespace {

using namespace data;

class Nonaqu : public eos_test::NonaqueousFixture {
 protected:
  void SetUp() override {
    NonaqueousFixture::SetUp();
    S_ = PROBQO.MAXSPE;
    stream_.assign(1330, -1.0);
    species_.assign(static_cast<std::size_t>(2 * S_ + 10), -1.0);
    scaling_.assign(static_cast<std::size_t>(S_), -1.0);
    sections_.assign(12, -1);
  }
  int run(int mode, double tc, double p, std::vector<double> inflow, double t1) {
    int status = -1, spare = 0;
    elec::NONAQU(mode, spare, tc, p, {inflow.data(), 3}, t1, 0.0, 0.0, {stream_.data(), 1330},
                 {species_.data(), static_cast<base::idx>(species_.size())}, {scaling_.data(), S_},
                 {sections_.data(), 12}, status);
    return status;
  }
  double stream(int section, int k) const { return stream_[static_cast<std::size_t>((section - 1) * 100 + k - 1)]; }
  double species(int k) const { return species_[static_cast<std::size_t>(k - 1)]; }
  bool untouched() const {
    for (double v : stream_)
      if (v != -1.0) return false;
    for (double v : species_)
      if (v != -1.0) return false;
    return true;
  }
  int S_ = 0;
  std::vector<double> stream_, species_, scaling_;
  std::vector<int> sections_;
};

TEST_F(Nonaqu, PureButaneHalfVapourByPressure) {
  EXPECT_EQ(run(6, 25.0, 1.0, {0.0, 1.0, 0.0}, 0.5), 0);
  const double p = species(S_ + 2);
  EXPECT_NEAR(p * 1.01325, eos_test::kButaneVapourPressureBar, 1e-3 * eos_test::kButaneVapourPressureBar);
  EXPECT_DOUBLE_EQ(species(S_ + 1), 298.15);
  EXPECT_DOUBLE_EQ(species(S_ + 3), 0.5);   // vapour amount
  EXPECT_DOUBLE_EQ(species(2 * S_ + 6), 0.5);  // liquid amount
  EXPECT_DOUBLE_EQ(species(3), 1.0);        // vapour fraction of butane (species 3)
  EXPECT_DOUBLE_EQ(species(S_ + 5 + 4), 1.0);  // liquid fraction of C4H10AQ (species 4)
  EXPECT_DOUBLE_EQ(stream(5, 2), 0.5);      // vapour amount of input species 2
  EXPECT_DOUBLE_EQ(stream(7, 2), 0.5);      // liquid amount of input species 2
  EXPECT_DOUBLE_EQ(stream(6, 1), 0.5);
  EXPECT_DOUBLE_EQ(stream(8, 1), 0.5);
  EXPECT_DOUBLE_EQ(stream(10, 2), 1.0);
  EXPECT_NEAR(stream(10, 5), 58.1222, 1e-9);  // total mass
  for (const int s : {2, 4, 6, 8}) {
    EXPECT_DOUBLE_EQ(stream(s, 2), 25.0);
    EXPECT_DOUBLE_EQ(stream(s, 3), p);
  }
  EXPECT_GT(stream(6, 8), 0.0);  // vapour volume
  for (double v : scaling_) EXPECT_EQ(v, 0.0);
  for (int s = 1; s <= 12; ++s) EXPECT_EQ(sections_[static_cast<std::size_t>(s - 1)], (s - 1) * 100);
  EXPECT_EQ(CSOL116.A1(6 * 100 + 2), stream(7, 2));  // the copy of the stream vector
  EXPECT_DOUBLE_EQ(CSOL116.A2(S_ + 3), 0.5);
  EXPECT_DOUBLE_EQ(value("C4H10IN"), 1.0);  // the inflow stored in its variable
}

// The near-dew modes (4 by pressure, 5 by temperature) leave a vapour of 0.999999 of the feed,
// whatever the feed's size: 2 mol of n-butane give 1.999998 mol of vapour, not the flash's upper
// clamp 1.99999998 that 0.999999 times the feed taken times the feed again ran into.
TEST_F(Nonaqu, NearDewModesLeaveTheVapourFractionOfAFeedOfTwo) {
  for (const int mode : {4, 5}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(run(mode, 25.0, 2.0, {0.0, 2.0, 0.0}, 0.0), 0);
    EXPECT_NEAR(species(S_ + 3), 1.999998, 1e-12);
    EXPECT_NEAR(species(2 * S_ + 6), 0.000002, 1e-12);
  }
}

TEST_F(Nonaqu, SolidsOnlyFeedPassesThroughInModeOneAndIsHandedBackInModeSix) {
  CSOL2F.AMWIN(3) = 0.0;  // no molar mass and no solid volume data
  EXPECT_EQ(run(1, 25.0, 1.0, {0.0, 0.0, 2.0}, 0.0), 0);
  EXPECT_DOUBLE_EQ(species(5), 2.0);      // NACLPPT
  EXPECT_DOUBLE_EQ(species(S_ + 4), 2.0); // solid total
  EXPECT_DOUBLE_EQ(species(S_ + 3), 0.0);
  EXPECT_DOUBLE_EQ(stream(3, 3), 2.0);
  EXPECT_DOUBLE_EQ(stream(4, 1), 2.0);
  EXPECT_DOUBLE_EQ(stream(10, 2), 2.0);
  for (const int k : {5, 8, 11}) EXPECT_TRUE(std::isfinite(stream(4, k))) << k;
  EXPECT_EQ(stream(4, 5), 0.0);
  EXPECT_EQ(stream(4, 11), 0.0);

  stream_.assign(1330, -1.0);
  species_.assign(species_.size(), -1.0);
  EXPECT_EQ(run(6, 25.0, 1.0, {0.0, 0.0, 2.0}, 1.0), 1);
  EXPECT_TRUE(untouched());
}

TEST_F(Nonaqu, FeedsTheBranchDoesNotServeAreHandedBack) {
  struct Case {
    int mode;
    std::vector<double> inflow;
  } cases[] = {
      {1, {1e-5, 0.0, 1.0 - 1e-5}},  // water share exactly 1e-5
      {1, {0.0, 1.0, 1.0}},          // vapour species and a solid together
      {13, {0.0, 1.0, 0.0}},         // a mode without a flash
      {1, {0.0, 0.0, 0.0}},          // no inflow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.mode, 25.0, 1.0, c.inflow, 0.0), 1) << c.mode;
    EXPECT_TRUE(untouched()) << c.mode;
  }
}

TEST_F(Nonaqu, InflowVariableWithoutValueSlotGetsAFreeOne) {
  const int v = CENGIN.INFVAR(2);
  CSOL3L.KV(8, v) = 0;
  run(13, 25.0, 1.0, {0.0, 0.75, 0.0}, 0.0);
  const int slot = CSOL3L.KV(8, v);
  EXPECT_EQ(slot, 100 + 4 * S_ + 2);
  EXPECT_EQ(CSOL3L.AV(slot), 0.75);
  // Not the slot of a species value.
  EXPECT_NE(slot, 100 + 2);
}

}  // namespace
