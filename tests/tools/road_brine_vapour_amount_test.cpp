// Functions 6 and 7 (the pressure or the temperature of a vapour amount given) on the shipped
// Pitzer model of water and NaCl, through the engine's entry points: the answer lies between the
// plain points beside it. Water 55.508 with 2.14679 mol of NaCl at 91.1083 C boils from its
// bubble pressure of 0.66881 atm; the plain points hold 49.5267 mol of vapour at 0.25 atm and
// 50.481 mol at 0.22674106 atm, and none solves below 0.2245 atm. Beyond some 50.5 mol of vapour
// the brine left (above 30 mol/kg) has a water activity that rises with its molality in the
// model's terms, and the vapour amount given then met the model's equations at a stationary
// state of higher Gibbs energy than the plain point's: 52.621 mol came back from function 6 with
// IERR 0 at 1.16031 atm, above the bubble pressure, where the plain point holds no vapour, and
// 51 mol at 0.22674106 atm, where the plain point holds 50.481 mol. Those calls now fail
// clearly; the amounts the plain points hold still give their pressure and temperature.
#include <gtest/gtest.h>

#include <string>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_brine_vapour_amount_test {

constexpr double kNaCl = 2.14679, kTc = 91.1083;

class RoadBrineVapourAmount : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped("h2o-nacl-pitzer");
    ASSERT_GT(model_.nu, 0);
  }
  answer::State solve(int func, double tc, double p, double spec1 = 0.0) const {
    return answer::state_of(scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"NACLIN", kNaCl}}),
                                            {.func = func, .tc = tc, .p = p, .spec1 = spec1}));
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// The plain points along the pressure: no vapour above the bubble pressure, the vapour rising as
// the pressure falls.
TEST_F(RoadBrineVapourAmount, PlainPointsAlongThePressure) {
  const answer::State bubble = solve(2, kTc, 1.0);
  ASSERT_EQ(bubble.ierr, 0);
  EXPECT_NEAR(bubble.P, 0.66881199, 1e-7);
  struct Row {
    double p, vapour;
  };
  for (const Row& r : {Row{1.1601489, 0.0}, Row{0.25, 49.5267}, Row{0.22674106, 50.481}}) {
    SCOPED_TRACE("at " + std::to_string(r.p) + " atm");
    const answer::State s = solve(1, kTc, r.p);
    ASSERT_EQ(s.ierr, 0) << answer::text(s);
    EXPECT_NEAR(s.vap, r.vapour, 1e-4);
  }
}

// A vapour amount that no plain point holds fails clearly; those the plain points hold give the
// pressure (function 6) and the temperature (function 7, from 25 C) of those points.
TEST_F(RoadBrineVapourAmount, VapourAmountBeyondThePlainPointsFailsClearly) {
  for (const double vapour : {52.621, 51.0}) {
    SCOPED_TRACE(std::to_string(vapour) + " mol of vapour");
    const answer::State p6 = solve(6, kTc, 1.0, vapour);
    EXPECT_EQ(p6.ierr, 3) << answer::text(p6);
  }
  const answer::State t7 = solve(7, 25.0, 1.1601489, 52.621);
  EXPECT_EQ(t7.ierr, 3) << answer::text(t7);
  struct Row {
    double vapour, p;
  };
  for (const Row& r : {Row{40.0, 0.50295574}, Row{48.0, 0.30365708}}) {
    SCOPED_TRACE(std::to_string(r.vapour) + " mol of vapour");
    const answer::State p6 = solve(6, kTc, 1.0, r.vapour);
    ASSERT_EQ(p6.ierr, 0) << answer::text(p6);
    EXPECT_NEAR(p6.P, r.p, 1e-7);
    EXPECT_NEAR(p6.vap, r.vapour, 1e-3);
  }
  const answer::State t7b = solve(7, 25.0, 0.5, 40.0);
  ASSERT_EQ(t7b.ierr, 0) << answer::text(t7b);
  EXPECT_NEAR(t7b.T, 364.1044, 1e-3);
  EXPECT_NEAR(t7b.vap, 40.0, 1e-3);
}

// The KCl and NaCl Pitzer model: water 55.508, NaCl 1.63831 and KCl 1.82324 mol at 0.25163738
// atm with 55.441632 mol of vapour given came back from function 7 (from 85.4641 C) with IERR 0
// at 639.06559 K, 0.066 mol of water left beside the salt and an enthalpy of -1.16e9 J, where
// the plain point at that temperature holds 51.9677 mol of vapour (a brine of 54 mol/kg); the
// call now fails clearly, as it does from 25 C.
TEST(RoadMixedBrineVapourAmount, VapourAmountWithoutPlainPointFailsClearly) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-kcl-nacl-pitzer");
  ASSERT_GT(m.nu, 0);
  const auto fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", 1.63831}, {"KCLIN", 1.82324}});
  for (const double start : {85.4641, 25.0}) {
    SCOPED_TRACE("from " + std::to_string(start) + " C");
    const answer::State t7 =
        answer::state_of(scratch::eqcalc(fin, {.func = 7, .tc = start, .p = 0.25163738, .spec1 = 55.441632}));
    EXPECT_EQ(t7.ierr, 3) << answer::text(t7);
  }
  const answer::State plain = answer::state_of(scratch::eqcalc(fin, {.func = 1, .tc = 365.91559, .p = 0.25163738}));
  ASSERT_EQ(plain.ierr, 0) << answer::text(plain);
  EXPECT_NEAR(plain.vap, 51.9677, 1e-4);
}

}  // namespace tools_road_brine_vapour_amount_test
