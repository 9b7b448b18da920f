// Nearly pure water on the Pitzer models well below its bubble pressure, from no start (solids
// held out): the vapour holds nearly all the water beside a trace of brine on the dilute side of
// the Pitzer equations' water-activity minimum (about 17 mol/kg between 120 and 180 C), where the
// water activity falls with the molality. The tries from the estimate end at the other brine
// that meets the vapour's water activity, beyond that minimum, which cannot stand; such points
// ended IERR 3 although the stable state exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/answer_state.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_dilute_brine_test {

// Solids held out: the halite model's row is the brine the call asks for (13.6 mol/kg at 140 C,
// supersaturated in halite; with the solids allowed the salt is halite beside the vapour, and no
// liquid stands).
struct DilutePoint {
  const char* model;
  double nacl;  // mol, beside 55.508 mol of water
  double tc;    // C
  double p;     // atm
  double vap, liq, molality;  // mol, mol, mol/kg (the ionic strength "I")
};

TEST(PitzerModels, VapourOverTheBrineOnTheDiluteSideOfTheWaterActivityMinimum) {
  const std::vector<DilutePoint> table = {
      {"h2o-nacl-pitzer", 1e-6, 120.0, 1.000079, 55.50799607, 5.926548361e-06, 14.13665296},
      {"h2o-nacl-pitzer", 1e-5, 180.0, 6.085, 55.50795552, 6.447711205e-05, 12.48018406},
      {"h2o-nacl-pitzer", 1e-3, 160.0, 3.5616, 55.50373978, 0.006260218159, 13.02943913},
      {"h2o-nacl-halite", 1e-4, 140.0, 1.9585, 55.50759172, 0.00060828457, 13.59548126},
  };
  scratch::RowModel model;
  for (const DilutePoint& r : table) {
    const scratch::Model& m = model(r.model);
    ASSERT_GT(m.nu, 0) << r.model;
    const std::string at = std::string(r.model) + " " + std::to_string(r.nacl) + " mol NaCl at " + std::to_string(r.tc) + " C";
    const auto fin = m.feed({{"H2OIN", 55.508}, {"NACLIN", r.nacl}});
    const scratch::Solved cold = scratch::eqcalc(fin, {.func = 1, .tc = r.tc, .p = r.p});
    const answer::State c = answer::state_of(cold);
    EXPECT_EQ(c.ierr, 0) << at;
    EXPECT_NEAR(c.vap, r.vap, 1e-7 * r.vap) << at;
    EXPECT_NEAR(c.liq, r.liq, 1e-6 * r.liq) << at;
    EXPECT_NEAR(scratch::value("I"), r.molality, 1e-6) << at;
    // The brine is on the side where its water activity falls with the molality: 1 % lower
    // pressure (a lower water activity) holds it more concentrated.
    EXPECT_EQ(scratch::eqcalc(fin, {.func = 1, .tc = r.tc, .p = 0.99 * r.p}).ierr, 0) << at;
    EXPECT_GT(scratch::value("I"), r.molality + 0.01) << at;
    // Started from its own answer, the call gives it back.
    const scratch::Solved warm = scratch::eqcalc(fin, {.func = 1, .init = 1, .tc = r.tc, .p = r.p, .guess = &cold.y});
    EXPECT_EQ(warm.ierr, 0) << at;
    EXPECT_LE(scratch::largest_difference(warm.y, cold.y), 1e-8) << at << ": species vector";
  }
}

}  // namespace tools_road_dilute_brine_test
