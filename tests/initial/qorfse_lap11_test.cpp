// The two-phase split QORFSE (hand flash and every branch) and the second-liquid start LAP11.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "doubles.hpp"
#include "initial/initial.hpp"
#include "mini_model.hpp"

namespace {

using Vec = std::vector<double>;

// Results of one QORFSE call. The scalars start at -1, which no case here expects, so an output
// left unwritten fails its comparison.
struct Split {
  double fl = -1, fv = -1;
  Vec x, y;
  int ierr = -1, iph = -1;
};

// Runs QORFSE at a fixed 1 atm and 300 K, so a case is decided by its ratios k and feed z. The
// vectors come by value because the callee gets views of their storage. x and y are sized from z
// and filled with -9, a value no mole fraction can take.
Split split(Vec k, Vec z) {
  Split s;
  const int n = static_cast<int>(z.size());
  s.x.assign(static_cast<std::size_t>(n), -9.0);
  s.y.assign(static_cast<std::size_t>(n), -9.0);
  elec::QORFSE(n, 1.0, 300.0, {k.data(), n}, s.fl, s.fv, {s.x.data(), n}, {s.y.data(), n},
               {z.data(), n}, 1e-5, s.ierr, s.iph);
  return s;
}

class Qorfse : public ::testing::Test {
 protected:
  void SetUp() override { mini::clear(); }  // no vapour-phase species: the water test stays out
  void TearDown() override { mini::clear(); }
};

// At a vapour share of 0.25 the flash sum vanishes: 0.7(0.5 - 1)/0.875 = -0.4 and 0.3(3 - 1)/1.5 =
// +0.4. Dividing the feed by the same denominators gives x = 0.8 and 0.2, and y = Kx gives 0.4 and
// 0.6.
TEST_F(Qorfse, HandFlashOfTwoComponents) {
  const Split s = split({0.5, 3.0}, {0.7, 0.3});
  EXPECT_EQ(s.iph, 1);
  EXPECT_EQ(s.ierr, 0);
  EXPECT_NEAR(s.fv, 0.25, 1e-5);
  EXPECT_NEAR(s.fl, 0.75, 1e-5);
  EXPECT_NEAR(s.x[0], 0.8, 1e-5);
  EXPECT_NEAR(s.x[1], 0.2, 1e-5);
  EXPECT_NEAR(s.y[0], 0.4, 1e-5);
  EXPECT_NEAR(s.y[1], 0.6, 1e-5);
  EXPECT_EQ(data::CENGIN.IWATSAT, 0);
}

struct Branch {
  const char* what;
  Vec k, z;
  int iph;
  double fv;
  Vec x, y;
};

// SX is the sum of z/K and SY the sum of Kz. The dew-point row gives 0.25 + 0.75 = 1, the
// superheated row 0.05, and the two subcooled rows 0.45 + 0.5 and 0.35 + 0.5.
TEST_F(Qorfse, EveryBranchOfTheSums) {
  const Branch table[] = {
      // dew point (SX = 1), water's ratio above the condensation limit
      {"dew point", {2.0, 2.0 / 3.0}, {0.5, 0.5}, 2, 1.0, {0.25, 0.75}, {0.5, 0.5}},
      // superheated (SX < 1), water's ratio above 10.5: no condensation
      {"superheated", {20.0, 20.0}, {0.5, 0.5}, 3, 1.0, {0.5, 0.5}, {0.5, 0.5}},
      // bubble point (SY = 1)
      {"bubble point", {0.5, 1.5}, {0.5, 0.5}, 1, 0.01, {0.5, 0.5}, {0.25, 0.75}},
      // subcooled, SY 0.95: a trace of vapour
      {"SY 0.95", {0.9, 1.0}, {0.5, 0.5}, 1, 0.01, {0.5, 0.5}, {0.5, 0.5}},
      // subcooled, SY 0.85: all liquid
      {"SY 0.85", {0.7, 1.0}, {0.5, 0.5}, 5, 0.0, {0.5, 0.5}, {0.5, 0.5}},
  };
  for (const Branch& b : table) {
    const Split s = split(b.k, b.z);
    EXPECT_EQ(s.iph, b.iph) << b.what;
    EXPECT_NEAR(s.fv, b.fv, 1e-12) << b.what;
    EXPECT_NEAR(s.fl, 1.0 - b.fv, 1e-12) << b.what;
    for (std::size_t i = 0; i < b.z.size(); ++i) {
      EXPECT_NEAR(s.x[i], b.x[i], 1e-12) << b.what;
      EXPECT_NEAR(s.y[i], b.y[i], 1e-12) << b.what;
    }
  }
}

TEST_F(Qorfse, DewPointWaterCondensesAtLeastATenthOfItsFeed) {
  // SX = 0.3/1.2 + 0.7/K2 = 1: the dew point; water's ratio 1.2 is below 1.5.
  const Split s = split({1.2, 0.7 / 0.75}, {0.3, 0.7});
  EXPECT_EQ(s.iph, 1);
  // A tenth of the water feed of 0.3. The dew-point row of the table above, with a water ratio of
  // 2, keeps no liquid at all.
  EXPECT_NEAR(s.fl, 0.03, 1e-12);
  EXPECT_NEAR(s.fv, 0.97, 1e-12);
  EXPECT_NEAR(s.y[0] + s.y[1], 1.0, 1e-12);
}

TEST_F(Qorfse, WaterOnlyFeedIsDecidedBySaturation) {
  // One vapour-phase species (water), only water flowing: the saturation test decides, whatever
  // the ratios say.
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}}, {"H2OVAP", 0, {{1, 2}, {8, 1}}}},
             {{"H2OIN", {{1, 2}, {8, 1}}}}, 1);
  mini::fresh(data::CSOL3E.VALI, 5);
  data::CSOL3E.VALI(1) = 10.0;
  // Antoine form, with the 760 turning mmHg into atm. The two pressures below lie a factor of two
  // either side of it, so the rounding of the constants cannot change the outcome.
  const double psat = std::exp(18.3036 - 3816.44 / (373.15 - 46.13)) / 760.0;  // about 1 atm
  for (double p : {0.5 * psat, 2.0 * psat}) {
    // A ratio of 1e-3 alone would mean a subcooled liquid. The all-vapour result at half the
    // saturation pressure therefore shows that the ratio was not used.
    Vec k = {1e-3}, z = {1.0}, x = {-1}, y = {-1};
    double fl = 0, fv = 0;
    int ierr = 0, iph = 0;
    elec::QORFSE(1, p, 373.15, {k.data(), 1}, fl, fv, {x.data(), 1}, {y.data(), 1}, {z.data(), 1},
                 1e-5, ierr, iph);
    EXPECT_EQ(data::CENGIN.IWATSAT, 1);
    EXPECT_EQ(iph, p < psat ? 3 : 5);
    EXPECT_EQ(fv, p < psat ? 1.0 : 0.0);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(y[0], 1.0);
  }
}

// Second-liquid start: water, water vapour, a hydrocarbon as vapour and as neutral solute.
class Lap11 : public ::testing::Test {
 protected:
  void SetUp() override {
    mini::clear();
    mini::load({{"H2O", 0, {{1, 2}, {8, 1}}},
                {"H2OVAP", 0, {{1, 2}, {8, 1}}},
                {"C6H6VAP", 0, {{6, 6}, {1, 6}}},
                {"C6H6AQ", 0, {{6, 6}, {1, 6}}}},
               {{"H2OIN", {{1, 2}, {8, 1}}}, {"C6H6IN", {{6, 6}, {1, 6}}}}, 2);
    using namespace data;
    mini::fresh(CSOL3E.VALI, 5);
    mini::fresh(CSOL3K.VINSUB, 10);
    mini::fresh(CSOL36.IOILSP, 10);
    mini::fresh(CSOL5B.INMARK, 10);
    mini::fresh(CSOL2G.CRITSP, 3, 5);
    CSOL3E.VALI(1) = 100.0;
    CSOL3E.VALI(2) = 10.0;
    // Puts the neutral solute, species 4, in the second-liquid split; with this mark at 0 the
    // hydrocarbon gets no share.
    CSOL36.IOILSP(4) = 1;
    CSOL5B.INMARK(2) = 3;  // its vapour species is column 2 of CRITSP
    CUNTHM.MTWO = 1;
    CENGIN.ORGFIX = 0.0;
  }
  void TearDown() override { mini::clear(); }
};

// The share is 1e-4 below 432, a quadratic from 432 to 756 and 0.95 above, with rows on both sides
// of each limit. At 562 the quadratic gives about 0.251, so 2.51 of the inflow of 10 goes to the
// second liquid and 2.51e-5 of water with it.
TEST_F(Lap11, ShareFollowsTheCriticalTemperature) {
  struct Case {
    double tc, share;
  } table[] = {{300.0, 1e-4},
               {431.9, 1e-4},
               {432.0, 0.4242 - 0.0032087 * 432.0 + 5.1611e-6 * 432.0 * 432.0},
               {562.0, 0.4242 - 0.0032087 * 562.0 + 5.1611e-6 * 562.0 * 562.0},
               {756.0, 0.4242 - 0.0032087 * 756.0 + 5.1611e-6 * 756.0 * 756.0},
               {756.1, 0.95}};
  for (const Case& c : table) {
    // LAP11 keeps an amount that is already there, so without this reset each row would see the
    // share of the row before.
    data::CSOL3K.VINSUB.fill(0.0);
    data::CSOL2G.CRITSP(1, 2) = c.tc;
    elec::LAP11();
    EXPECT_NEAR(data::CSOL3K.VINSUB(2), c.share * 10.0, 1e-12) << c.tc;
    EXPECT_NEAR(data::CENGIN.ORGTOT, c.share * 10.0, 1e-12) << c.tc;
    EXPECT_NEAR(data::CSOL3K.VINSUB(1), 1e-5 * c.share * 10.0, 1e-15) << c.tc;
  }
  // Checks the quadratic typed into the table against a separate figure, since a wrong coefficient
  // there would otherwise only show up as a mismatch with LAP11.
  EXPECT_NEAR(0.4242 - 0.0032087 * 432.0 + 5.1611e-6 * 432.0 * 432.0, 0.0012, 1e-4);
}

TEST_F(Lap11, SwitchedOffOrExcludedSecondLiquid) {
  data::CSOL2G.CRITSP(1, 2) = 800.0;
  // A marker value: with MTWO at 0 the total must come back untouched, whereas a negative ORGFIX
  // must clear it to 0.
  data::CENGIN.ORGTOT = 7.0;
  data::CUNTHM.MTWO = 0;
  elec::LAP11();
  EXPECT_EQ(data::CENGIN.ORGTOT, 7.0);
  EXPECT_EQ(data::CSOL3K.VINSUB(2), 0.0);
  data::CUNTHM.MTWO = 1;
  data::CENGIN.ORGFIX = -1.0;
  elec::LAP11();
  EXPECT_EQ(data::CENGIN.ORGTOT, 0.0);
  EXPECT_EQ(data::CSOL3K.VINSUB(2), 0.0);
  EXPECT_EQ(data::CSOL3K.VINSUB(1), 0.0);
}

TEST_F(Lap11, GivenAmountsAreCappedNotRecomputed) {
  // At 800 the computed share would be 0.95 x 10 = 9.5, so neither the kept 4.0 nor the capped
  // 9.99 can be mistaken for a recomputed amount.
  data::CSOL2G.CRITSP(1, 2) = 800.0;
  data::CSOL3K.VINSUB(2) = 4.0;  // kept
  elec::LAP11();
  EXPECT_EQ(data::CSOL3K.VINSUB(2), 4.0);
  data::CSOL3K.VINSUB(2) = 12.0;  // above the inflow: 0.999 of it
  elec::LAP11();
  EXPECT_NEAR(data::CSOL3K.VINSUB(2), 9.99, 1e-12);
}

TEST_F(Lap11, WaterNeverMoreThanHalfItsInflow) {
  data::CSOL2G.CRITSP(1, 2) = 800.0;
  // The usual water amount, 1e-5 x 9.5 = 9.5e-5, exceeds this whole inflow, so the limit of half
  // of it, 5e-7, takes over.
  data::CSOL3E.VALI(1) = 1e-6;
  elec::LAP11();
  EXPECT_NEAR(data::CSOL3K.VINSUB(1), 0.5e-6, 1e-18);
  // Without a matching species' share (not in the split) the total stays 0 and water gets 0.
  data::CSOL3K.VINSUB.fill(0.0);
  data::CSOL36.IOILSP(4) = 0;
  // With ample water again, the zero expected for water comes from the zero organic total and not
  // from the half-inflow limit.
  data::CSOL3E.VALI(1) = 100.0;
  elec::LAP11();
  EXPECT_EQ(data::CSOL3K.VINSUB(2), 0.0);
  EXPECT_EQ(data::CSOL3K.VINSUB(1), 0.0);
}

}  // namespace
