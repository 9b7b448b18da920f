// Points of the shipped halite model with the solid allowed, solved as a caller solves them:
// 55.508 mol of water with 3.7656754 mol of NaCl at 205.60047 C. Function 4 places the
// saturated brine beside the vapour and halite at 12.633549 atm (halite's scaling tendency 1).
// Above that pressure the vapour stands over a brine below halite's solubility, the halite
// dissolved; below it the vapour stands over halite. Between 12.64 and 12.8 atm function 1 had
// returned steam over halite with IERR 0 (from a warm start at 12.7 atm the brine came back).
#include <gtest/gtest.h>

#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_brine_beside_halite_test {

constexpr double kTc = 205.60047;

struct Point {
  double p;                    // atm
  double vapour, liquid, ppt;  // "V", "LIQMOL", "NACLPPT" (mol)
};

class RoadBrineBesideHalite : public ::testing::Test {
 protected:
  void SetUp() override { fin_ = scratch::Dir::load("h2o-nacl-halite").feed({{"H2OIN", 55.508}, {"NACLIN", 3.7656754}}); }
  scratch::Solved solve(const scratch::Call& c) {
    scratch::Call call = c;
    call.solids = 0;
    return scratch::eqcalc(fin_, call);
  }
  void expect_state(const scratch::Solved& r, const Point& p, const char* start) {
    ASSERT_EQ(r.ierr, 0) << p.p << " atm, " << start;
    EXPECT_NEAR(scratch::value("V"), p.vapour, 1e-3) << p.p << " atm, " << start;
    EXPECT_NEAR(scratch::value("LIQMOL"), p.liquid, 1e-3) << p.p << " atm, " << start;
    EXPECT_NEAR(scratch::value("NACLPPT"), p.ppt, 1e-6) << p.p << " atm, " << start;
  }
  // Function 4 at TC (C): the saturated brine beside the vapour and halite at P (atm), with PPT
  // (mol) of halite, within PPT_TOL.
  void expect_dew(double tc, double p, double ppt, double ppt_tol) {
    const scratch::Solved dew = solve({.func = 4, .tc = tc, .p = 1.0});
    ASSERT_EQ(dew.ierr, 0);
    EXPECT_NEAR(answer::state_of(dew).P, p, 1e-5);
    EXPECT_NEAR(scratch::value("NACLPPT"), ppt, ppt_tol);
  }
  scratch::Dir dir_{"h2o-nacl-halite"};
  std::vector<double> fin_;
};

TEST_F(RoadBrineBesideHalite, BrineAboveTheDewPressureSteamOverHaliteBelow) {
  ASSERT_NO_FATAL_FAILURE(expect_dew(kTc, 12.633549, 3.765675, 1e-6));
  EXPECT_NEAR(scratch::value("LIQMOL"), 1e-6, 1e-12);
  const Point points[] = {
      {12.64, 29.9414, 33.0980, 0.0},  // just above the dew pressure
      {12.7, 29.5566, 33.4828, 0.0},
      {12.8, 28.8983, 34.1411, 0.0},
      {12.6, 55.508, 0.0, 3.7656754},  // below it: steam over halite
  };
  for (const Point& p : points) {
    expect_state(solve({.func = 1, .tc = kTc, .p = p.p}), p, "no start");
    // From the other side's answer: steam over halite at 12.6 atm, or the brine at 13 atm.
    const scratch::Solved other = solve({.func = 1, .tc = kTc, .p = p.ppt > 0.0 ? 13.0 : 12.6});
    ASSERT_EQ(other.ierr, 0);
    expect_state(solve({.func = 1, .init = 1, .tc = kTc, .p = p.p, .guess = &other.y}), p, "warm start");
  }
}

// With little salt: 0.013412935 mol of NaCl in 55.508 mol of water at 198.2779 C, where function
// 4 places the saturated brine beside the vapour and halite at 10.861695 atm. Above that
// pressure nearly all the water is vapour, beside some 0.12 mol of brine just below halite's
// solubility; function 1 from no start had returned steam over halite with IERR 0 at 10.8726
// and 10.9 atm (the iterations shrink the liquid to a trace, whose check leaves the solid out),
// and ended with IERR 3 at 11 atm (its tries stopped on the liquid's bounding limit).
class RoadDiluteBrineBesideHalite : public RoadBrineBesideHalite {
 protected:
  static constexpr double kTd = 198.2779;
  void SetUp() override { fin_ = scratch::Dir::load("h2o-nacl-halite").feed({{"H2OIN", 55.508}, {"NACLIN", 0.013412935}}); }
};

TEST_F(RoadDiluteBrineBesideHalite, BrineAboveTheDewPressureSteamOverHaliteBelow) {
  ASSERT_NO_FATAL_FAILURE(expect_dew(kTd, 10.861695, 0.013412823, 1e-8));
  const Point points[] = {
      {10.8726, 55.415014, 0.119812, 0.0},  // just above the dew pressure
      {10.9, 55.414286, 0.120540, 0.0},
      {11.0, 55.411562, 0.123264, 0.0},
      {10.85, 55.508, 0.0, 0.013412935},  // below it: steam over halite
  };
  // The warm start from the brine at 12 atm reaches each state.
  const scratch::Solved brine = solve({.func = 1, .tc = kTd, .p = 12.0});
  ASSERT_EQ(brine.ierr, 0);
  EXPECT_NEAR(scratch::value("LIQMOL"), 0.159000, 1e-5);
  EXPECT_NEAR(scratch::value("NACLPPT"), 0.0, 1e-12);
  for (const Point& p : points) {
    expect_state(solve({.func = 1, .tc = kTd, .p = p.p}), p, "no start");
    expect_state(solve({.func = 1, .init = 1, .tc = kTd, .p = p.p, .guess = &brine.y}), p, "warm start");
  }
}

// A trace of salt at 240 C: 0.001 mol of NaCl in 55.508 mol of water, whose saturated brine
// function 4 places beside the vapour and halite at 24.174659 atm. The brine beside the vapour
// above that pressure holds the salt at the molality the temperature and pressure fix, so that
// 0.1 mol of NaCl gives 100 times as much brine. Function 1 had returned steam over halite with
// IERR 0 up to 25 atm and beyond (the liquid the iterations start from holds no salt to judge
// the brine by).
TEST_F(RoadDiluteBrineBesideHalite, TraceOfSaltDissolvesAboveTheSaturatedBrinesPressure) {
  constexpr double kT = 240.0;
  fin_ = scratch::Dir::load("h2o-nacl-halite").feed({{"H2OIN", 55.508}, {"NACLIN", 0.001}});
  const scratch::Solved dew = solve({.func = 4, .tc = kT, .p = 1.0});
  ASSERT_EQ(dew.ierr, 0);
  EXPECT_NEAR(answer::state_of(dew).P, 24.174659, 1e-5);
  const scratch::Solved steam = solve({.func = 1, .tc = kT, .p = 24.1});
  ASSERT_EQ(steam.ierr, 0);
  EXPECT_NEAR(scratch::value("V"), 55.508, 1e-9);
  EXPECT_NEAR(scratch::value("NACLPPT"), 0.001, 1e-12);
  const Point points[] = {
      {24.2, 55.50187831, 0.0081216891, 0.0},
      {24.5, 55.50160775, 0.0083922455, 0.0},
      {25.0, 55.50112953, 0.0088704658, 0.0},
  };
  for (const Point& p : points)
    for (const std::vector<double>* guess : {static_cast<const std::vector<double>*>(nullptr), &steam.y}) {
      const char* start = guess == nullptr ? "no start" : "from steam over halite";
      const scratch::Solved r = solve({.func = 1, .init = guess == nullptr ? 0 : 1, .tc = kT, .p = p.p, .guess = guess});
      ASSERT_EQ(r.ierr, 0) << p.p << " atm, " << start;
      EXPECT_NEAR(scratch::value("V"), p.vapour, 1e-7) << p.p << " atm, " << start;
      EXPECT_NEAR(scratch::value("LIQMOL"), p.liquid, 1e-9) << p.p << " atm, " << start;
      EXPECT_NEAR(scratch::value("NACLPPT"), 0.0, 1e-12) << p.p << " atm, " << start;
    }
  fin_ = scratch::Dir::load("h2o-nacl-halite").feed({{"H2OIN", 55.508}, {"NACLIN", 0.1}});
  ASSERT_EQ(solve({.func = 1, .tc = kT, .p = 24.5}).ierr, 0);
  EXPECT_NEAR(scratch::value("LIQMOL"), 0.83922455, 1e-7);
}

// A salt-rich feed: 8 mol of NaCl in 55.508 mol of water, more than the brine saturated with
// halite holds. Function 4 places that brine beside the vapour and halite at 1.4513429 atm at
// 120 C and 4.495857 atm at 160 C; above that pressure the saturated brine stands over the
// rest of the halite, below it the brine boils off and leaves steam over all the halite. From
// 0.955 to 0.995 times that pressure at 120 C (0.975 to 0.995 at 160 C) function 1 had returned
// the saturated brine over halite with IERR 0, the vapour check letting the brine stand after
// the solve had dropped the vapour.
TEST_F(RoadBrineBesideHalite, SaltRichBrineBoilsOffBelowTheSaturatedBrinesPressure) {
  fin_ = scratch::Dir::load("h2o-nacl-halite").feed({{"H2OIN", 55.508}, {"NACLIN", 8.0}});
  struct Row {
    double tc, dew, p, vapour, liquid, ppt;
  };
  const Row rows[] = {
      {120.0, 1.4513429, 1.3860324, 55.508, 0.0, 8.0},  // 0.955 times the brine's pressure
      {120.0, 1.4513429, 1.4368295, 55.508, 0.0, 8.0},  // 0.99
      {120.0, 1.4513429, 1.4658563, 0.0, 69.237187, 1.1354070},  // 1.01: the brine stands
      {160.0, 4.495857, 4.3834606, 55.508, 0.0, 8.0},   // 0.975
      {160.0, 4.495857, 4.4508985, 55.508, 0.0, 8.0},   // 0.99
      {160.0, 4.495857, 4.5408156, 0.0, 70.240253, 0.63387421},  // 1.01
  };
  for (const Row& r : rows) {
    const scratch::Solved dew = solve({.func = 4, .tc = r.tc, .p = 1.0});
    ASSERT_EQ(dew.ierr, 0) << r.tc;
    EXPECT_NEAR(answer::state_of(dew).P, r.dew, 1e-6) << r.tc;
    // The other side of the saturated brine's pressure gives the warm start.
    const scratch::Solved other = solve({.func = 1, .tc = r.tc, .p = r.vapour > 0.0 ? 1.02 * r.dew : 0.98 * r.dew});
    ASSERT_EQ(other.ierr, 0) << r.tc;
    for (const std::vector<double>* guess : {static_cast<const std::vector<double>*>(nullptr), &other.y}) {
      const char* start = guess == nullptr ? "no start" : "warm start";
      const scratch::Solved s = solve({.func = 1, .init = guess == nullptr ? 0 : 1, .tc = r.tc, .p = r.p, .guess = guess});
      ASSERT_EQ(s.ierr, 0) << r.tc << " C, " << r.p << " atm, " << start;
      EXPECT_NEAR(scratch::value("V"), r.vapour, 1e-8) << r.tc << " C, " << r.p << " atm, " << start;
      EXPECT_NEAR(scratch::value("LIQMOL"), r.liquid, 1e-6) << r.tc << " C, " << r.p << " atm, " << start;
      EXPECT_NEAR(scratch::value("NACLPPT"), r.ppt, 1e-7) << r.tc << " C, " << r.p << " atm, " << start;
    }
  }
}

// Little salt below the saturated brine's pressure: 1e-4 to 0.1 mol of NaCl in 55.508 mol of
// water at 0.981 and 0.99 times the 1.4513429 atm of 120 C and the 4.495857 atm of 160 C is
// steam over all the salt as halite. Function 1 had ended there with IERR 3: every try ran into
// a trace of brine beside the vapour that its iterations neither shrank away nor held.
TEST_F(RoadDiluteBrineBesideHalite, LittleSaltBelowTheSaturatedBrinesPressureIsSteamOverHalite) {
  struct Row {
    double tc, p, nacl;
  };
  const Row rows[] = {
      {120.0, 1.4237674, 0.01}, {120.0, 1.4368295, 1e-4}, {120.0, 1.4368295, 0.1},
      {160.0, 4.4104357, 0.001}, {160.0, 4.4508984, 0.01}, {160.0, 4.4508984, 0.1},
  };
  for (const Row& r : rows) {
    fin_ = scratch::Dir::load("h2o-nacl-halite").feed({{"H2OIN", 55.508}, {"NACLIN", r.nacl}});
    const scratch::Solved s = solve({.func = 1, .tc = r.tc, .p = r.p});
    ASSERT_EQ(s.ierr, 0) << r.tc << " C, " << r.p << " atm, " << r.nacl << " mol";
    EXPECT_NEAR(scratch::value("V"), 55.508, 1e-8) << r.tc << " C, " << r.p << " atm, " << r.nacl << " mol";
    EXPECT_NEAR(scratch::value("LIQMOL"), 0.0, 1e-12) << r.tc << " C, " << r.p << " atm, " << r.nacl << " mol";
    EXPECT_NEAR(scratch::value("NACLPPT"), r.nacl, 1e-8 * r.nacl) << r.tc << " C, " << r.p << " atm, " << r.nacl << " mol";
  }
}

}  // namespace tools_road_brine_beside_halite_test
