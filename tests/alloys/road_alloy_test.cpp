// An alloy solid through the engine's entry points: the generated water/sodium chloride model
// with a copper-nickel alloy (0.7 Cu, 0.3 Ni) and its element solids, loaded through EQINIT and
// solved through EQCALC; the alloy reaction's equilibrium constant at the solved point comes
// from the alloy model.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "alloys/alloys.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "modelfile/fixture.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace alloys_road_alloy_test {

constexpr double kWater = 55.508250191225926;

class RoadAlloy : public ::testing::Test {
 protected:
  void SetUp() override {
    const tools::PublishedData d = tools::load_published(std::string(ELEC_SOURCE_DIR) + "/data/published");
    const tools::ModelSpec spec = tools::build_model(tools::copper_nickel_alloy(d));
    fixture::allocate_model_storage();
    const std::string text = tools::write_model(spec).text();
    data::fresh_state();
    fixture::allocate_engine_storage();
    std::ofstream(dir_.path() / "cu-ni-alloy.dbs", std::ios::binary) << text;
    model_ = scratch::Dir::load("cu-ni-alloy");
    ASSERT_GT(model_.nu, 0);
  }
  // ln K of reaction NAME as the last solve left it.
  static double ln_k(std::string_view name) {
    for (int i = 1; i <= data::CSOL2A.NK; ++i)
      if (base::eq_padded(data::CSOL2J.AKNAMEO(i).view(), name)) return data::CSOL2B.AKV(i);
    ADD_FAILURE() << "no reaction " << name;
    return 0.0;
  }
  // The alloy's Gibbs energy (cal/mol) from the alloy entry at TC (C).
  static double g_alloy(double tc) {
    std::array<double, 6> x{0.7, 0.3, 0, 0, 0, 0};
    double g = 0.0;
    elec::ALLOYT(1, 1, base::ArrayRef<const double, 1>(x.data(), 6), 0, base::ArrayRef<const base::C16, 1>(), tc,
                 base::ArrayRef<double, 2>(), base::ArrayRef<double, 2>(), "", g, 1);
    return g;
  }

  scratch::Dir dir_;
  scratch::Model model_;
};

// CUNIPPT = 0.7 CUELPPT + 0.3 NIELPPT with element solids of formation energy 0: ln K is the
// alloy's Gibbs energy over R T. At 25 C only the mixing term is left, and it is positive, since
// the nickel activity of the alloy exceeds 1 there.
TEST_F(RoadAlloy, AlloyReactionTakesItsConstantFromTheAlloyModel) {
  ASSERT_GT(model_.species("CUNIPPT"), 0);
  const std::vector<double> fin = model_.feed({{"H2OIN", kWater}, {"NACLIN", 0.1}});
  for (const double tc : {25.0, 150.0}) {
    SCOPED_TRACE(tc);
    const double p = tc > 100.0 ? 10.0 : 1.0;  // atm: above the boiling point of water at 150 C
    const scratch::Solved r = scratch::eqcalc(fin, {.func = 1, .tc = tc, .p = p});
    ASSERT_EQ(r.ierr, 0);
    const double T = tc + 273.15;
    // The alloy model works at 1 atm whatever the point's pressure, while the element solids
    // take their volume term V (P - 1 atm) (cm3 atm, 41.2933 per calorie).
    const double elements = (0.7 * 7.11 + 0.3 * 6.59) * (p - 1.0) / 41.2933;
    EXPECT_NEAR(ln_k("KCUNIPPT"), (g_alloy(tc) - elements) / (1.9872 * T), 1e-9);
    if (tc == 25.0) EXPECT_NEAR(ln_k("KCUNIPPT"), 0.1453, 1e-4);
  }
}

}  // namespace alloys_road_alloy_test
