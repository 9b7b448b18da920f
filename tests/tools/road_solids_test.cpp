// Solids, repeated calls and warm starts through the engine's entry points, as a caller asks
// for them: EQINIT of a shipped model, then EQCALC point after point in one process without
// loading the model again. Halite on the Pitzer halite model: below its saturation no solid,
// above it the liquid at the model's own saturation and the solid holding the rest; the same
// point many times over gives the same answer; a start from a converged answer (INIT 1) reaches
// the answer of a cold start, and a solid the caller flags out stays out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_solids_test {

using namespace data;

constexpr double kWaterPerKg = 55.508250191225926;
constexpr int S = scratch::kMax;
constexpr int kTemperature = S, kPressure = S + 1, kVapour = S + 2;  // entries of the species vector (0-based)

// One EQCALC call, its feed and what it returns.
struct Point : scratch::Solved {
  std::vector<double> fin;
};

class RoadSolids : public ::testing::Test {
 protected:
  void load(const std::string& model) {
    model_ = dir_.load_shipped(model);
    ASSERT_GT(model_.nu, 0) << model;
  }
  int species(std::string_view name) const { return model_.species(name); }
  // EQCALC of function IFUNC at TC (C) and P (atm) with 55.508 mol water and SALT mol NaCl,
  // every solid flagged SOLID_FLAG (1 out, 0 allowed); with INIT > 0 the species vector of
  // GUESS is the initial guess.
  Point calc(int ifunc, int init, double tc, double p, double salt, int solid_flag, const Point* guess = nullptr,
             double water = kWaterPerKg) const {
    Point r;
    r.fin = model_.feed({{"H2OIN", water}, {"NACLIN", salt}});
    static_cast<scratch::Solved&>(r) =
        scratch::eqcalc(r.fin, {.func = ifunc, .init = init, .tc = tc, .p = p, .solids = solid_flag,
                                .guess = guess != nullptr ? &guess->y : nullptr});
    return r;
  }
  static double korval(std::string_view name) { return scratch::value(name); }
  static double ln_k(std::string_view name) {
    for (int i = 1; i <= CSOL2A.NK; ++i)
      if (base::eq_padded(CSOL2J.AKNAMEO(i).view(), name)) return CSOL2B.AKV(i);
    ADD_FAILURE() << "no reaction " << name;
    return 0.0;
  }
  // Saturation ratio of halite in the state the last solve left: the ions' activity product
  // (mole-fraction scale) over the model's K of the dissolution at that state.
  static double saturation_ratio() {
    return std::exp(korval("LNAION") + korval("ANAION") + korval("LCLION") + korval("ACLION") - ln_k("KNACLPPT"));
  }
  double at(const Point& p, std::string_view sp) const { return p.y[static_cast<std::size_t>(species(sp) - 1)]; }
  // Dissolved sodium in mol per kg of the liquid's water.
  double molality(const Point& p) const { return at(p, "NAION") / (at(p, "H2O") / kWaterPerKg); }
  // A successful point: no negative amount, and every inflow found again over the phases of the
  // stream vector and over the species (sodium: ion and halite).
  void balances(const Point& p) const {
    EXPECT_EQ(p.ierr, 0);
    for (int i = 1; i <= model_.nu; ++i)
      EXPECT_GE(p.y[static_cast<std::size_t>(i - 1)], 0.0) << model_.sp[static_cast<std::size_t>(i - 1)].str();
    const int M = S;
    for (int i = 1; i <= model_.ni; ++i) {
      const double f = p.fin[static_cast<std::size_t>(i - 1)];
      double sum = 0.0;
      for (int sec : {0, M + 20, 2 * M + 40, 3 * M + 60}) {
        const double part = p.stream[static_cast<std::size_t>(sec + i - 1)];
        EXPECT_GE(part, 0.0);
        sum += part;
      }
      EXPECT_NEAR(sum, f, 1e-10 * std::max(f, 1.0)) << model_.in[static_cast<std::size_t>(i - 1)].str();
    }
    const double na = p.fin[static_cast<std::size_t>(model_.input("NACLIN") - 1)];
    if (species("NACLPPT") > 0) {
      EXPECT_NEAR(at(p, "NAION") + at(p, "NACLPPT"), na, 1e-10 * std::max(na, 1.0));
    }
  }
  // Two answers agree: every species amount, temperature, pressure and vapour within REL, the
  // trace amounts (below 1e-6 mol: the ions of water) within TRACE_REL.
  void same(const Point& a, const Point& b, double rel, double trace_rel) const {
    for (int i = 1; i <= model_.nu; ++i) {
      const double x = a.y[static_cast<std::size_t>(i - 1)], z = b.y[static_cast<std::size_t>(i - 1)];
      EXPECT_NEAR(z, x, (std::abs(x) < 1e-6 ? trace_rel : rel) * std::max(std::abs(x), 1e-12))
          << model_.sp[static_cast<std::size_t>(i - 1)].str();
    }
    for (int k : {kTemperature, kPressure, kVapour})
      EXPECT_NEAR(b.y[static_cast<std::size_t>(k)], a.y[static_cast<std::size_t>(k)],
                  rel * std::max(std::abs(a.y[static_cast<std::size_t>(k)]), 1e-12))
          << "species-vector entry " << k + 1;
  }

  scratch::Dir dir_;
  scratch::Model model_;
};

// Bubble points with halite allowed over 25-100 C and 0.5-10 mol/kg, one process, no reload.
// The saturation molality of the model at each temperature is the dissolved molality of the
// most concentrated feed; its liquid fed alone with halite flagged out has saturation ratio 1.
// Below it no solid forms, above it the liquid holds that molality.
TEST_F(RoadSolids, HaliteGridOverTemperatureAndFeed) {
  load("h2o-nacl-halite");
  ASSERT_GT(species("NACLPPT"), 0);
  const std::vector<double> feeds = {0.5, 1.5, 3.0, 4.5, 5.5, 6.0, 6.5, 7.5, 8.5, 10.0};
  for (double tc : {25.0, 40.0, 55.0, 70.0, 85.0, 100.0}) {
    SCOPED_TRACE("T " + std::to_string(tc) + " C");
    const Point top = calc(2, 0, tc, 1.0, 10.0, 0);
    ASSERT_EQ(top.ierr, 0);
    const double m_sat = molality(top);
    // The model's own saturation: the saturated liquid (its water with the water of its
    // hydroxide, and its sodium) fed with halite flagged out is exactly saturated.
    const Point edge = calc(2, 0, tc, 1.0, at(top, "NAION"), 1, nullptr, at(top, "H2O") + at(top, "OHION"));
    ASSERT_EQ(edge.ierr, 0);
    // (1e-7: the ln K that a solve leaves still depends on the solve before it, by up to 7e-8
    // between these two points at 100 C.)
    EXPECT_NEAR(saturation_ratio(), 1.0, 1e-7);
    EXPECT_EQ(at(edge, "NACLPPT"), 0.0);
    if (tc == 25.0) {
      EXPECT_NEAR(m_sat, 6.15, 0.15);
    }
    for (double m : feeds) {
      SCOPED_TRACE(std::to_string(m) + " mol/kg");
      const Point p = calc(2, 0, tc, 1.0, m, 0);
      balances(p);
      const double sr = saturation_ratio();
      if (m < m_sat) {
        EXPECT_EQ(at(p, "NACLPPT"), 0.0);
        EXPECT_LT(sr, 1.0);
        // The water the ions of water take from the liquid: 1e-7 of the molality at 100 C.
        EXPECT_NEAR(molality(p), m, 1e-6 * m);
      } else {
        // The solve holds the ratio to 1e-8; the molality follows it by about 1/(2 (1 + d ln
        // gamma / d ln m)), which the published temperature functions make up to 7 near 100 C.
        EXPECT_NEAR(sr, 1.0, 1e-8);
        EXPECT_NEAR(molality(p), m_sat, 1.5e-7 * m_sat);
        EXPECT_NEAR(at(p, "NACLPPT"), m - m_sat * at(p, "H2O") / kWaterPerKg, 1.5e-7 * m);
        EXPECT_GT(at(p, "NACLPPT"), 0.0);
      }
    }
  }
}

// One point called a hundred times in a row (halite allowed, well above saturation) gives the
// same answer every time.
TEST_F(RoadSolids, SamePointAHundredTimes) {
  load("h2o-nacl-halite");
  const Point first = calc(2, 0, 25.0, 1.0, 10.0, 0);
  balances(first);
  ASSERT_GT(at(first, "NACLPPT"), 0.0);
  for (int k = 2; k <= 100; ++k) {
    SCOPED_TRACE("call " + std::to_string(k));
    const Point p = calc(2, 0, 25.0, 1.0, 10.0, 0);
    ASSERT_EQ(p.ierr, 0);
    same(first, p, 1e-12, 1e-12);
  }
}

// A start from a converged answer (INIT 1) reaches the answer of a cold start, from the same
// feed and from a neighbouring one, with halite allowed and flagged out; a flagged-out solid
// stays out whatever the guess holds (function 20 allows none, function 22 no vapour).
TEST_F(RoadSolids, WarmStartReachesTheColdAnswer) {
  load("h2o-nacl-halite");
  struct Case {
    int ifunc;
    double tc, p, m;       // the point
    double from_tc, from_m;  // the converged point the guess comes from
    int solid_flag;
    int from_flag;  // the solid flags of the guess's point
  };
  const Case cases[] = {
      {2, 40.0, 1.0, 2.0, 40.0, 2.0, 1, 1},   {2, 40.0, 1.0, 2.0, 45.0, 2.5, 1, 1},
      {2, 40.0, 1.0, 8.0, 40.0, 8.0, 0, 0},   {2, 40.0, 1.0, 8.0, 45.0, 7.5, 0, 0},
      {2, 25.0, 1.0, 10.0, 25.0, 10.0, 1, 0}, {1, 25.0, 1.0, 10.0, 25.0, 10.0, 1, 1},
      {1, 25.0, 1.0, 10.0, 25.0, 10.0, 0, 0}, {1, 60.0, 1.0, 9.0, 55.0, 9.5, 1, 0},
      {20, 25.0, 1.0, 10.0, 25.0, 10.0, 0, 0}, {20, 100.0, 1.0, 10.0, 100.0, 10.0, 0, 0},
      {20, 25.0, 1.0, 10.0, 25.0, 10.0, 0, -2}, {22, 25.0, 1.0, 10.0, 25.0, 10.0, 1, 1},
      {22, 25.0, 1.0, 10.0, 25.0, 10.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("function " + std::to_string(c.ifunc) + " at " + std::to_string(c.tc) + " C, " + std::to_string(c.m) +
                 " mol/kg, flag " + std::to_string(c.solid_flag) + ", guess from " + std::to_string(c.from_tc) + " C, " +
                 std::to_string(c.from_m) + " mol/kg, flag " + std::to_string(c.from_flag));
    const Point cold = calc(c.ifunc, 0, c.tc, c.p, c.m, c.solid_flag);
    balances(cold);
    // The guess: a converged answer of the same function, or (flag -2) of function 2 with
    // halite allowed, so that the guess carries a solid.
    const Point from = c.from_flag == -2 ? calc(2, 0, c.from_tc, c.p, c.from_m, 0)
                                         : calc(c.ifunc, 0, c.from_tc, c.p, c.from_m, c.from_flag);
    ASSERT_EQ(from.ierr, 0);
    const Point warm = calc(c.ifunc, 1, c.tc, c.p, c.m, c.solid_flag, &from);
    balances(warm);
    // The ions of water (2e-8 mol in a 10 mol/kg brine) carry their own Pitzer terms; the
    // solve leaves them up to 5e-8 apart.
    same(cold, warm, 1e-8, 1e-7);
    if (c.solid_flag == 1 || c.ifunc == 20) {
      EXPECT_EQ(at(warm, "NACLPPT"), 0.0);
    }
  }
}

// Function 1 (temperature and pressure given) on the Pitzer model: above the bubble pressure
// of the feed the system stays liquid; below it vapour forms, pure water boils off whole, and
// the brine left boils at the pressure given.
TEST_F(RoadSolids, PitzerFunctionOneAboveAndBelowTheBubblePressure) {
  load("h2o-nacl-pitzer");
  for (double tc : {25.0, 75.0}) {
    for (double m : {0.0, 1.0, 4.0}) {
      SCOPED_TRACE(std::to_string(tc) + " C, " + std::to_string(m) + " mol/kg");
      const Point bubble = calc(2, 0, tc, 1.0, m, 1);
      balances(bubble);
      const double pb = bubble.y[kPressure];
      const Point above = calc(1, 0, tc, 1.05 * pb, m, 1);
      balances(above);
      EXPECT_EQ(above.y[kVapour], 0.0);
      EXPECT_NEAR(above.y[kPressure], 1.05 * pb, 1e-12 * pb);
      const Point below = calc(1, 0, tc, 0.95 * pb, m, 1);
      balances(below);
      if (m == 0.0) {
        EXPECT_NEAR(below.y[kVapour], kWaterPerKg, 1e-8 * kWaterPerKg);
        continue;
      }
      EXPECT_GT(below.y[kVapour], 1e-3);
      EXPECT_GT(korval("LIQMOL"), 0.0);
      const Point brine = calc(2, 0, tc, 1.0, molality(below), 1);
      ASSERT_EQ(brine.ierr, 0);
      EXPECT_NEAR(brine.y[kPressure] / (0.95 * pb), 1.0, 1e-6);
    }
  }
}

// The scaling-tendency row of halite in the shipped model, as the engine reads it: form code 2
// (the dissolution's Gibbs energy and enthalpy at 25 C), -2163 cal/mol from the formation
// Gibbs energies of Na+, Cl- and halite (-62591, -31379, -91807) and 894 cal/mol from their
// enthalpies (-57433, -39933, -98260). The model writer once wrote the row one place late: the
// form code 0, a form this row's data do not fit.
TEST_F(RoadSolids, HaliteScalingRowHasItsFormCodeFirst) {
  load("h2o-nacl-halite");
  ASSERT_EQ(CUNTHM.NSCL, 1);
  EXPECT_EQ(std::string(CSOL24B.SCLNAM(1).trimmed()), "NACLPPT");
  EXPECT_EQ(CSOL24A.SCLPAR(1, 1), 2.0);
  EXPECT_EQ(CSOL24A.SCLPAR(2, 1), -2163.0);
  EXPECT_EQ(CSOL24A.SCLPAR(3, 1), 894.0);
  EXPECT_EQ(CSOL24A.SCLPAR(4, 1), 0.0);
}

}  // namespace tools_road_solids_test
