// The organic example models through the engine's entry points. Their vapour species carry the
// published ideal-gas data (data/published/ideal-gas.csv): water's latent heat at 25 C on
// h2o-hexane and h2o-butane is the published 10 513 cal/mol (the vapour's formation enthalpy
// and the liquid's enthalpy of the water equation of state), and a pure n-butane or n-hexane
// vapour at low pressure has the published formation enthalpy and heat capacity. The
// equation-of-state second liquid of h2o-hexane dissolves the published water at 25 C
// (x = 4.49e-4, Polak and Lu 1973).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/scratch_load.hpp"

namespace tools_road_organic_models_test {

constexpr double kCal = 4.184;  // J per thermochemical calorie

// The enthalpy (cal) of the feed solved by function 1 at T (C) and P (atm), with the vapour
// amount beside it; IERR is checked.
struct Point {
  double h = std::nan(""), vapour = std::nan("");
};
Point enthalpy(const scratch::Model& m, const std::map<std::string, double>& feed, double tc, double p) {
  const scratch::Solved s = scratch::eqcalc(m.feed(feed), {.func = 1, .tc = tc, .p = p});
  EXPECT_EQ(s.ierr, 0) << tc << " C, " << p << " atm";
  if (s.ierr != 0) return {};
  return {scratch::value("ENTHALPY"), scratch::value("V")};
}

// Heat of vaporisation of water at 25 C (Wagner and Pruss, J. Phys. Chem. Ref. Data 31, 387
// (2002): 2441.7 J/g, 10 513 cal/mol): one mole as vapour just below its vapour pressure
// (0.0313 atm) against one mole of liquid at 1 atm.
TEST(RoadOrganicModels, LatentHeatOfWaterAt25CIsThePublishedOne) {
  for (const char* model : {"h2o-hexane", "h2o-butane"}) {
    SCOPED_TRACE(model);
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(model);
    ASSERT_GT(m.nu, 0);
    const Point vapour = enthalpy(m, {{"H2OIN", 1.0}}, 25.0, 0.03);
    EXPECT_NEAR(vapour.vapour, 1.0, 1e-9);
    const Point liquid = enthalpy(m, {{"H2OIN", 1.0}}, 25.0, 1.0);
    EXPECT_NEAR(liquid.vapour, 0.0, 1e-9);
    EXPECT_NEAR((vapour.h - liquid.h) / 10513.0, 1.0, 0.02);
  }
}

// A pure vapour at 0.01 atm, where the equation of state's departure is a few calories: its
// enthalpy is the formation enthalpy at 25 C (Stull, Westrum and Sinke 1969: n-butane -30.15,
// n-hexane -39.96 kcal/mol) and its slope in temperature the ideal-gas heat capacity at 25 C
// (TRC tables: 98.49 and 143.26 J/(mol K)).
TEST(RoadOrganicModels, AlkaneVapourHasThePublishedFormationEnthalpyAndHeatCapacity) {
  struct Case {
    const char *model, *input;
    double hf, cp;
  };
  for (const Case c : {Case{"h2o-butane", "C4H10IN", -30150.0, 98.49 / kCal},
                       Case{"h2o-hexane", "C6H14IN", -39960.0, 143.26 / kCal}}) {
    SCOPED_TRACE(c.model);
    scratch::Dir dir;
    const scratch::Model m = dir.load_shipped(c.model);
    ASSERT_GT(m.nu, 0);
    const Point at25 = enthalpy(m, {{c.input, 1.0}}, 25.0, 0.01);
    EXPECT_NEAR(at25.vapour, 1.0, 1e-9);
    EXPECT_NEAR(at25.h / c.hf, 1.0, 2e-3);
    const Point at15 = enthalpy(m, {{c.input, 1.0}}, 15.0, 0.01), at35 = enthalpy(m, {{c.input, 1.0}}, 35.0, 0.01);
    EXPECT_NEAR((at35.h - at15.h) / 20.0 / c.cp, 1.0, 0.01);
  }
}

// Water and n-hexane at 25 C, 1 atm: the hexane liquid holds the published mole fraction of
// water within 20 %.
TEST(RoadOrganicModels, HexaneLiquidDissolvesThePublishedWaterAt25C) {
  scratch::Dir dir;
  const scratch::Model m = dir.load_shipped("h2o-hexane");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved s = scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"C6H14IN", 1.0}}), {.func = 1, .tc = 25.0});
  ASSERT_EQ(s.ierr, 0);
  EXPECT_GT(scratch::value("TOTO"), 0.9);
  EXPECT_NEAR(scratch::value("XH2OO") / 4.49e-4, 1.0, 0.2);
}

}  // namespace tools_road_organic_models_test
