// Water-free points of a mixture of n-hexane and n-butane, solved as a caller solves them (the
// model writer makes the water + n-hexane example with n-butane added, EQINIT loads it, EQCALC
// solves each point), where the vapour amount is given and the temperature computed (function
// 7) or the bubble temperature asked (function 3). Without water the organic-liquid flash
// serves the point; with a water trace (below 1e-5 of the feed) the organic-liquid fill does.
// Both search the temperature for the vapour amount: a mixture's vapour grows smoothly from its
// bubble point (313.36 K at 2 atm for the equimolar feed), so the amount asked exists.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_water_free_mixture_test {

using scratch::korval;

// The water + n-hexane example (equation-of-state second liquid) with n-butane: its vapour
// species, its dissolved species (Henry's law, as in the water + n-butane example), its input
// species and critical data (425.12 K, 37.96 bar, acentric factor 0.200, 255 cm3/mol). Butane
// is its own material ("BU", 58.1222 g/mol): the balances then keep the two hydrocarbons apart,
// as nothing turns one into the other.
tools::ChemModel hexane_butane() {
  const tools::PublishedData d = tools::load_published(ELEC_SHARED_DATA_DIR);
  tools::ChemModel m = tools::water_hexane(d);
  constexpr int kB = 50;
  m.name = "hexane-butane";
  m.species.insert(m.species.begin() + 3, tools::ChemSpecies{"C4H10VAP", 0, {{kB, 1.0}}});
  m.species.push_back({"C4H10AQ", 0, {{kB, 1.0}}});
  m.inputs.push_back({"C4H10IN", {{kB, 1.0}}});
  m.elements.push_back({kB, "BU", 58.1222});
  // The vapour reactions come first, in the order of the vapour species.
  m.reactions.insert(m.reactions.begin() + 2, tools::ChemReaction{"KC4H10VAP", {{"C4H10VAP", 1.0}}, {{"C4H10AQ", 1.0}},
                                                                  {-2.92, 0, 0, 0, 0, 0, 0}, tools::KSource::Fitted});
  m.critical.push_back({425.12, 37.96 / 1.01325, 0.200, 255.0, 0.0, 86.7});
  tools::StandardStateEntry row;
  row.species = "C4H10VAP";
  row.par = tools::ideal_gas_row(d.ideal_gas.at("n-C4H10(g)"));
  m.standard_state.push_back(row);
  m.eos_pairs.push_back({"H2OVAP", "C4H10VAP", tools::kWaterHexaneInteraction});
  return m;
}

class RoadWaterFreeMixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const tools::ChemModel m = hexane_butane();
    std::ofstream(dir_.path() / (m.name + ".dbs"), std::ios::binary) << tools::write_model(tools::build_model(m)).text();
    model_ = scratch::Dir::load(m.name);
    ASSERT_GT(model_.nu, 0);
  }
  // Half a mole each of n-hexane and n-butane, with WATER mol of water, at 2 atm.
  scratch::Solved solve(double water, int func, double spec1) const {
    return scratch::eqcalc(model_.feed({{"H2OIN", water}, {"C6H14IN", 0.5}, {"C4H10IN", 0.5}}),
                           {.func = func, .tc = 20.0, .p = 2.0, .spec1 = spec1});
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// With a water trace the fill searches the temperature for a vapour of 1e-4 of the feed and
// meets it within 1e-8 of the amount itself. Before, it stopped within 1e-8 of the feed: 9e-6 of
// the amount off (1.0000140e-4 mol for 1.0000050e-4).
TEST_F(RoadWaterFreeMixture, FillMeetsASmallVapourAmountWithinItsOwnTolerance) {
  const double feed = 1.0 + 5e-6;
  const scratch::Solved s = solve(5e-6, 7, 1e-4 * feed);
  ASSERT_EQ(s.ierr, 0);
  EXPECT_NEAR(korval("V"), 1e-4 * feed, 1e-8 * 1e-4 * feed);
  EXPECT_NEAR(korval("V") + korval("TOTO"), feed, 1e-12);
  EXPECT_NEAR(korval("T"), 313.358, 0.01);
}

// Without water the flash meets the vapour amount (1e-4 of the feed) within 1e-3 of it, and the
// bubble point (function 3: a vapour of 1e-8 of the feed) has its trace of vapour. Before, the
// 1e-4 K bracket ended both searches: the vapour came back 0.75 % short, and none at the bubble
// point.
TEST_F(RoadWaterFreeMixture, FlashMeetsASmallVapourAmountAndTheBubblePointsTrace) {
  const scratch::Solved s = solve(0.0, 7, 1e-4);
  ASSERT_EQ(s.ierr, 0);
  EXPECT_NEAR(korval("V"), 1e-4, 1e-3 * 1e-4);
  EXPECT_NEAR(korval("V") + korval("TOTO"), 1.0, 1e-12);
  const double t_small = korval("T");
  EXPECT_NEAR(t_small, 313.36, 0.01);
  const scratch::Solved b = solve(0.0, 3, 0.0);
  ASSERT_EQ(b.ierr, 0);
  EXPECT_NEAR(korval("V"), 1e-8, 1e-3 * 1e-8);
  // The bubble point lies below the temperature of the larger vapour.
  EXPECT_LT(korval("T"), t_small);
  EXPECT_GT(korval("T"), t_small - 0.01);
}

}  // namespace tools_road_water_free_mixture_test
