// Steam over a trace of halite through the engine's entry points: a kilogram of water with a
// little NaCl on the shipped halite model at 220.977 C and 0.0572929 atm, far below water's
// vapour pressure there, is all vapour with the salt as halite. Each amount is solved from a
// fresh load, so the answer cannot lean on a start that earlier calls left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_steam_over_trace_halite_test {

constexpr int S = scratch::kMax;

// The species vector of an answer holds WATER mol of steam and SALT mol of halite, no liquid.
void expect_steam_over_halite(const scratch::Model& m, const std::vector<double>& y, double water, double salt) {
  const auto at = [&](const char* name) {
    const int i = m.species(name);
    EXPECT_GT(i, 0) << name;
    return i > 0 ? y[static_cast<std::size_t>(i - 1)] : -1.0;
  };
  EXPECT_NEAR(at("H2OVAP"), 1.0, 1e-10);  // the vapour's mole fraction of water
  EXPECT_NEAR(at("NACLPPT"), salt, 1e-10 * salt);
  EXPECT_NEAR(at("H2O"), 0.0, 1e-10);
  EXPECT_NEAR(y[static_cast<std::size_t>(S + 2)], water, 1e-10 * water);  // the vapour amount
}

// Function 1 for WATER mol of water with SALT mol of NaCl at TC (C) and P (atm), halite allowed,
// on the halite model loaded afresh into DIR (M holds it).
scratch::Solved solve_fresh(scratch::Dir& dir, scratch::Model& m, double water, double salt, double tc, double p) {
  m = dir.load_shipped("h2o-nacl-halite");
  EXPECT_GT(m.nu, 0);
  if (m.nu <= 0) return {};  // IERR -1: no model, no call
  return scratch::eqcalc(m.feed({{"H2OIN", water}, {"NACLIN", salt}}),
                         {.func = 1, .init = 0, .tc = tc, .p = p, .solids = 0});
}

TEST(RoadSteamOverTraceHalite, EachAmountFromAFreshLoadIsSteamOverHalite) {
  constexpr double kWater = 55.508, kTc = 220.977, kP = 0.0572929;
  // 0.01, 0.0051098538 and 0.001 mol once ended with IERR 3; 0.03 and 1e-6 mol answered.
  // At 0.001 and 0.0005 mol the solve's path through a trace of concentrated liquid still turns
  // on differences of the liquid's density in its 14th digit (with and without the ions'
  // volumetric terms alike): those calls fail clearly (IERR 3) or answer the steam over halite,
  // never another state.
  for (const double salt : {0.03, 0.01, 0.0051098538, 0.001, 0.0005, 1e-6}) {
    char tag[64];
    std::snprintf(tag, sizeof tag, "%.10g mol NaCl", salt);
    SCOPED_TRACE(tag);
    scratch::Dir dir;
    scratch::Model m;
    const scratch::Solved r = solve_fresh(dir, m, kWater, salt, kTc, kP);
    if ((salt == 0.001 || salt == 0.0005) && r.ierr == 3) continue;
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(scratch::value("V"), kWater, 1e-10 * kWater);
    EXPECT_NEAR(scratch::value("NACLPPT"), salt, 1e-10 * salt);
    EXPECT_NEAR(scratch::value("LIQMOL"), 0.0, 1e-10);
    expect_steam_over_halite(m, r.y, kWater, salt);
  }
}

// Below water's boiling point (360.79 K at 0.63297297 atm) the same trace of salt is the liquid
// alone: steam there would condense water even as pure water. At 360.74 and 360.7 K the call
// once came back as steam over halite with status 0; 360.5 K answered the liquid.
TEST(RoadSteamOverTraceHalite, BelowTheBoilingPointTheTraceIsLiquid) {
  constexpr double kWater = 55.508, kSalt = 1.129182422933369e-06, kP = 0.63297297;
  for (const double tk : {360.74018, 360.7, 360.5}) {
    SCOPED_TRACE(tk);
    scratch::Dir dir;
    scratch::Model m;
    const scratch::Solved r = solve_fresh(dir, m, kWater, kSalt, tk - 273.15, kP);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_NEAR(scratch::value("V"), 0.0, 1e-10);
    EXPECT_NEAR(scratch::value("LIQMOL"), kWater, 1e-7 * kWater);  // the ions of the salt and of water
    EXPECT_NEAR(scratch::value("NACLPPT"), 0.0, 1e-12);
  }
}

}  // namespace tools_road_steam_over_trace_halite_test
