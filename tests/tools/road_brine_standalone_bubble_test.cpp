// Brines of the shipped ideal salt model of water and NaCl (examples/h2o-nacl.dbs) near their
// bubble pressure at 100 C, solved through EQCALC and through stand-alone runs (header card, run
// input, the solver loop of one point) under the header "ELEC" and "ELEC NOVA" (no vapour).
//
// The model's liquid leaves water's activity at 1 whatever the salt, and its vapour is ideal
// (ln of water's fugacity coefficient "AYH2O" a constant 0): every brine boils at the pressure
// 1/K of "KH2OVAP", 1.00108013 atm (function 2). Above it the brine is all liquid; below it no
// liquid holding water stands beside the vapour and the salt has no solid to go to, so there
// is no state: the point fails (IERR 3 through EQCALC, an error count through a stand-alone
// run). With the vapour switched off ("ELEC NOVA", function 20) the liquid is the answer on
// both sides.
//
// The estimate of such a point starts a vapour (32.99 mol for 1 mol of NaCl at 1.005 atm, the
// cubic equation's coefficients putting water's boiling pressure near 1.0096 atm), the first
// try fails, and the retry that holds the vapour out solves the liquid. The stand-alone run
// under "ELEC" solved every retry from the first try's estimate again and ended with an error
// (1 mol of NaCl at 1.005 atm: 57.35 mol of vapour, NERR 1) where EQCALC gives the liquid with
// status 0; and 3 mol of NaCl just below the bubble pressure stopped the run as a case without
// a temperature instead of failing the point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "data/records.hpp"
#include "thermo/vars.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_brine_standalone_bubble_test {

constexpr double kWater = 55.508;
constexpr double kBubble = 1.00108013;  // atm, every brine of the model at 100 C

// What a solve leaves: its status and the amounts a caller reads.
struct Answer {
  int status = -1;  // IERR of EQCALC, NERR of a stand-alone run
  std::string stop;  // the text of an engine stop of a stand-alone run
  double pt = NAN, vapour = NAN, liquid = NAN, sodium = NAN;  // "PT", "V", "LIQMOL", "NAION"
};

Answer read(int status) {
  return {status, "", scratch::korval("PT"), scratch::korval("V"), scratch::korval("LIQMOL"),
          scratch::korval("NAION")};
}

// EQCALC function FUNC of the brine at 100 C and P, on the model loaded afresh.
Answer eqcalc(double nacl, int func, double p) {
  scratch::Dir dir({"h2o-nacl"});
  const scratch::Model m = scratch::Dir::load("h2o-nacl");
  EXPECT_GT(m.nu, 0);
  const scratch::Solved s =
      scratch::eqcalc(m.feed({{"H2OIN", kWater}, {"NACLIN", nacl}}), {.func = func, .tc = 100.0, .p = p});
  return read(s.ierr);
}

// A stand-alone run of the brine at 100 C and P under HEADER, on the model loaded afresh.
Answer stand_alone(double nacl, double p, const char* header) {
  scratch::Dir dir({"h2o-nacl"});
  EXPECT_GT(scratch::Dir::load("h2o-nacl").nu, 0);
  char pressure[32];
  std::snprintf(pressure, sizeof pressure, "%.8f", p);
  const std::string run =
      "TEMP 100\nPRES " + std::string(pressure) + "\nH2OIN 55.508\nNACLIN " + std::to_string(nacl) + "\nEND\n";
  const std::string stop = scratch::stand_alone(run, header);
  Answer a = read(data::CENGIN.NERR);
  a.stop = stop;
  return a;
}

void expect_liquid(const Answer& a, double liquid, double sodium, const std::string& what) {
  EXPECT_EQ(a.status, 0) << what;
  EXPECT_EQ(a.stop, "") << what;
  EXPECT_EQ(a.vapour, 0.0) << what;
  EXPECT_NEAR(a.liquid, liquid, 1e-5) << what;
  EXPECT_NEAR(a.sodium, sodium, 1e-9) << what;
}

struct Row {
  double nacl;    // mol
  double p;       // atm
  double liquid;  // mol of liquid ("LIQMOL") with the vapour out
  double sodium;  // mole fraction of the sodium ion in it ("NAION")
};

// 0.3 % above and below the bubble pressure, and 1 mol of NaCl at 1.005 atm.
TEST(RoadBrineStandAloneBubble, EntriesAgreeBesideTheBubblePressure) {
  for (const double nacl : {0.5, 1.0, 3.0}) {
    const Answer bubble = eqcalc(nacl, 2, 1.0);
    ASSERT_EQ(bubble.status, 0) << nacl;
    EXPECT_NEAR(bubble.pt, kBubble, 1e-8) << nacl;
  }
  const Row rows[] = {
      {0.5, 1.00408337, 56.443598, 0.0077173886}, {1.0, 1.00408337, 57.296809, 0.0137670498},
      {3.0, 1.00408337, 60.352829, 0.0305673845}, {1.0, 1.005, 57.296809, 0.0137670505},
      {0.5, 0.99807689, 56.443598, 0.0077173877}, {1.0, 0.99807689, 57.296809, 0.0137670475},
      {3.0, 0.99807689, 60.352828, 0.0305673764},
  };
  for (const Row& r : rows) {
    const std::string at = std::to_string(r.nacl) + " mol NaCl at " + std::to_string(r.p) + " atm";
    const bool liquid = r.p > kBubble;
    const Answer f1 = eqcalc(r.nacl, 1, r.p), elec = stand_alone(r.nacl, r.p, "ELEC"),
                 nova = stand_alone(r.nacl, r.p, "ELEC NOVA");
    if (liquid) {
      expect_liquid(f1, r.liquid, r.sodium, "EQCALC function 1, " + at);
      expect_liquid(elec, r.liquid, r.sodium, "ELEC, " + at);
    } else {
      EXPECT_EQ(f1.status, 3) << "EQCALC function 1, " << at;
      EXPECT_EQ(elec.stop, "") << "ELEC, " << at;
      EXPECT_EQ(elec.status, 1) << "ELEC, " << at;
      expect_liquid(eqcalc(r.nacl, 20, r.p), r.liquid, r.sodium, "EQCALC function 20, " + at);
    }
    expect_liquid(nova, r.liquid, r.sodium, "ELEC NOVA, " + at);
  }
}

}  // namespace tools_road_brine_standalone_bubble_test
