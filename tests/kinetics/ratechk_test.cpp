// Rate limiting of time-stepped kinetics: the allowed extent of one consumer, the shares of two
// consumers, the extent too small to keep, the reactions it leaves alone, and a reaction short
// of two materials, which keeps the smaller limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.hpp"
#include "kinetic_fixture.hpp"
#include "kinetics/kinetics.hpp"

namespace {

using kintest::fresh;
using kintest::get;

// Two materials, each brought by one input species ("IN1", "IN2"); three kinetic reactions
// with rate variables "RATEk" and extent variables "EXTk".
class RateLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    kintest::make_model(3, {{"IN1", 5.0}, {"IN2", 100.0}, {"RATE1", 10.0}, {"RATE2", 0.0}, {"RATE3", 0.0},
                            {"EXT1", 0.0}, {"EXT2", 0.0}, {"EXT3", 0.0}});
    auto& a = data::CSOL2A;
    a.NI = 2;
    data::CSOLRD.NMATL = 2;
    fresh(a.NICOMP, 10, 2);
    fresh(a.CIROMP, 10, 2);
    fresh(data::CSOL2L.MICOMP, 10, 2);
    fresh(data::CSOL5B.NINPTR, 2);
    for (int i = 1; i <= 2; ++i) {
      a.NICOMP(1, i) = 10 + i;
      a.CIROMP(1, i) = 1.0;
      data::CSOL2L.MICOMP(1, i) = i;
      data::CSOL5B.NINPTR(i) = kintest::var("IN" + std::to_string(i));
    }
    auto& f = data::CSOL5F;
    fresh(f.KINMBM, 2, 3);
    for (int k = 1; k <= 3; ++k) {
      f.NRATPT(k) = kintest::var("RATE" + std::to_string(k));
      f.NEXTPT(k) = kintest::var("EXT" + std::to_string(k));
    }
    data::CENGIN.DT = 1.0;
  }
  void TearDown() override { data::fresh_state(); }
};

TEST_F(RateLimit, OneConsumerTakes95PercentOfTheInflow) {
  // 2 units of material 1 per unit extent at rate 10 over 1 h against an inflow of 5: NET -15.
  data::CSOL5F.KINMBM(1, 1) = -2.0;
  elec::RATECHK();
  EXPECT_NEAR(get("RATE1"), 2.375, 1e-12);
  EXPECT_NEAR(get("EXT1"), 2.375, 1e-12);
}

TEST_F(RateLimit, TimeStepScalesRateAndExtent) {
  data::CENGIN.DT = 2.0;
  data::CSOL5F.KINMBM(1, 1) = -2.0;
  elec::RATECHK();
  EXPECT_NEAR(get("RATE1"), 2.375 / 2.0, 1e-12);
  EXPECT_NEAR(get("EXT1"), 2.375, 1e-12);
}

TEST_F(RateLimit, ConsumersShareInProportionToTheirConsumption) {
  // D = -4 and -12 on material 1 with FLOW 8: shares 0.25 and 0.75 of 0.95 * 8. Reaction 3
  // makes material 2 only and keeps its rate.
  kintest::set("IN1", 8.0);
  auto& f = data::CSOL5F;
  f.KINMBM(1, 1) = -1.0;
  kintest::set("RATE1", 4.0);
  f.KINMBM(1, 2) = -2.0;
  kintest::set("RATE2", 6.0);
  f.KINMBM(2, 3) = 1.0;
  kintest::set("RATE3", 7.0);
  elec::RATECHK();
  EXPECT_NEAR(get("EXT1"), 0.25 * 8.0 * 0.95 / 1.0, 1e-12);
  EXPECT_NEAR(get("EXT2"), 0.75 * 8.0 * 0.95 / 2.0, 1e-12);
  EXPECT_EQ(get("RATE3"), 7.0);
  EXPECT_EQ(get("EXT3"), 0.0);
}

TEST_F(RateLimit, NothingChangesWithoutTimeStepOrShortage) {
  data::CSOL5F.KINMBM(1, 1) = -2.0;
  data::CENGIN.DT = 0.0;
  elec::RATECHK();
  EXPECT_EQ(get("RATE1"), 10.0);
  EXPECT_EQ(get("EXT1"), 0.0);
  data::CENGIN.DT = 1.0;
  kintest::set("IN1", 21.0);  // NET = 21 - 20 = 1
  elec::RATECHK();
  EXPECT_EQ(get("RATE1"), 10.0);
}

TEST_F(RateLimit, TooSmallAnExtentBecomesZero) {
  // E = 0.95 * 1e-12 / 2 against 1e-11 * LIQMOL (50).
  kintest::set("IN1", 1e-12);
  data::CSOL5F.KINMBM(1, 1) = -2.0;
  elec::RATECHK();
  EXPECT_EQ(get("RATE1"), 0.0);
  EXPECT_EQ(get("EXT1"), 0.0);
  // Without a liquid amount the small extent is kept (and no quotient is formed).
  kintest::set("RATE1", 10.0);
  kintest::set("LIQMOL", 0.0);
  elec::RATECHK();
  EXPECT_NEAR(get("RATE1"), 0.95e-12 / 2.0, 1e-27);
}

TEST_F(RateLimit, ShortOfTwoMaterialsKeepsTheSmallerLimit) {
  // Reaction 1 uses 1 unit of each material per unit extent at rate 10; inflows 1 and 5. The
  // limit for material 1 (0.95) is the smaller; material 2, limited after it, gives 4.75 and
  // must not overwrite it.
  kintest::set("IN1", 1.0);
  kintest::set("IN2", 5.0);
  data::CSOL5F.KINMBM(1, 1) = -1.0;
  data::CSOL5F.KINMBM(2, 1) = -1.0;
  elec::RATECHK();
  EXPECT_NEAR(get("RATE1"), 0.95, 1e-12);
  EXPECT_NEAR(get("EXT1"), 0.95, 1e-12);
}

}  // namespace
