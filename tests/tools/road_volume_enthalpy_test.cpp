// The functions that compute the pressure from an enthalpy given, on brines.
// Function 21 (volume and enthalpy given, temperature and pressure computed) on a brine whose
// answer is a liquid just above its bubble pressure, called from a start below that pressure
// and 14.6 K below the answer's temperature. The search along the pressure passes the bubble
// pressure, where the liquid's volume at the enthalpy given hardly moves; it comes to the liquid
// at 212.908 C and 21.92018 atm, whose volume and enthalpy the call was given.
// Function 19 (temperature and enthalpy given, pressure computed) on a strong brine that boils
// at 36.8087 C, from a start below its pressure, where the first solve ends all vapour: the
// searches after it come to the boiling brine of function 1 at 0.051411229 atm.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "data/records.hpp"
#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_volume_enthalpy_test {

struct Case {
  const char* model;
  int solids;  // 1: every solid flagged out; 0: solids allowed
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.model; }

class VolumeEnthalpy : public ::testing::TestWithParam<Case> {};

TEST_P(VolumeEnthalpy, LiquidAboveBubblePressureFromBelowIt) {
  const Case& c = GetParam();
  scratch::Dir dir({c.model});
  const scratch::Model m = scratch::Dir::load(c.model);
  ASSERT_GT(m.nu, 0) << c.model;
  const auto fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", 0.0439875}});
  // The liquid of function 1 at 212.908 C and 21.92018 atm (bubble pressure 19.83 atm): its total
  // volume (m3) and enthalpy.
  const scratch::Solved liquid = scratch::eqcalc(fin, {.func = 1, .tc = 212.908, .p = 21.92018, .solids = c.solids});
  ASSERT_EQ(liquid.ierr, 0);
  const answer::State l = answer::state_of(liquid);
  EXPECT_NEAR(liquid.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)], 0.001177105867, 1e-12);
  EXPECT_NEAR(l.h, -3603821.795, 2e-3);
  // From 198.308 C and 17.536144 atm (two-phase there).
  const scratch::Solved r = scratch::eqcalc(fin, {.func = 21, .tc = 198.308, .p = 17.536144,
                                                  .spec1 = 0.001177105867, .spec2 = -3603821.795, .solids = c.solids});
  ASSERT_EQ(r.ierr, 0);
  const answer::State s = answer::state_of(r);
  EXPECT_NEAR(s.T, 486.058, 1e-5);
  EXPECT_NEAR(s.P, 21.92018, 1e-4);
  EXPECT_EQ(s.vap, 0.0);
  EXPECT_NEAR(s.liq, 55.596, 1e-3);
  EXPECT_NEAR(r.stream[static_cast<std::size_t>(data::CTRA2A.IGC(10) + 2)], 0.001177105867, 1e-12);
  EXPECT_NEAR(s.h, -3603821.795, 2e-3);
}

TEST(EnthalpyGiven, BoilingBrineAfterAnAllVapourFirstSolve) {
  scratch::Dir dir({"h2o-nacl-halite"});
  const scratch::Model m = scratch::Dir::load("h2o-nacl-halite");
  ASSERT_GT(m.nu, 0);
  const auto fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", 3.8982}});
  // Function 1 at 36.8087 C and 0.051411229 atm (bubble pressure 0.05246 atm), solids allowed.
  const scratch::Solved boiling = scratch::eqcalc(fin, {.func = 1, .tc = 36.8087, .p = 0.051411229, .solids = 0});
  ASSERT_EQ(boiling.ierr, 0);
  const answer::State b = answer::state_of(boiling);
  EXPECT_NEAR(b.h, -4108101.5588, 1e-3);
  EXPECT_NEAR(b.vap, 5.10359, 1e-5);
  // From 0.041128983 atm.
  const scratch::Solved r =
      scratch::eqcalc(fin, {.func = 19, .tc = 36.8087, .p = 0.041128983, .spec1 = -4108101.5588, .solids = 0});
  ASSERT_EQ(r.ierr, 0);
  const answer::State s = answer::state_of(r);
  EXPECT_NEAR(s.T, 309.9587, 1e-9);
  EXPECT_NEAR(s.P, 0.051411229, 1e-8);
  EXPECT_NEAR(s.vap, 5.10359, 1e-4);
  EXPECT_NEAR(s.liq, 58.2008, 1e-3);
  EXPECT_NEAR(s.h, -4108101.5588, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Brines, VolumeEnthalpy,
                         ::testing::Values(Case{"h2o-nacl-pitzer", 1}, Case{"h2o-nacl-halite", 0}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           std::string n = i.param.model;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace tools_road_volume_enthalpy_test
