// How many solids one phase check adds, through the engine's entry points: a redox model written
// by the generator into the test's scratch directory, whose merge list joins iron(II) and
// iron(III), with the two hydroxides as solids. Iron(II) hydroxide, partly oxidised by dissolved
// oxygen, leaves a liquid that both hydroxides supersaturate. The solids share no material but
// iron of the two oxidation states, which the merge list groups: a phase check that has taken
// the hydroxide of the state listed first in the group turns the other away for that pass.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.hpp"
#include "phases/solid_slots.hpp"
#include "services/names.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_solids_added_test {

using tools::ChemModel;
using tools::KSource;

constexpr int kH = 1, kO = 8, kFe2 = 26, kFe3 = 126;
constexpr double kWaterPerKg = 55.508250191225926;

// Water, its ions, dissolved oxygen, the two iron ions and their hydroxides. Formation Gibbs
// energies at 25 C (cal/mol): Fe+2 -21870, Fe+3 -4120, O2(aq) 3954, Fe(OH)2 -116300,
// Fe(OH)3 -166500, rounded tabulated values (the test needs only both hydroxides far above
// saturation and iron(III) hydroxide the further); OH- from the published table. The
// temperature and pressure terms, which vanish at 25 C and 1 bar, are left at 0.
ChemModel iron_model(std::vector<int> merge) {
  ChemModel m;
  m.name = "iron";
  m.title = "WATER WITH IRON(II) AND IRON(III) HYDROXIDES, REDOX";
  m.vapour = tools::VapourOption::None;
  m.species = {
      {"H2O", 0, {{kH, 2.0}, {kO, 1.0}}},
      {"HION", 1, {{kH, 1.0}}},
      {"OHION", -1, {{kO, 1.0}, {kH, 1.0}}},
      {"O2AQ", 0, {{kO, 2.0}}},
      {"FE2ION", 2, {{kFe2, 1.0}}},
      {"FE3ION", 3, {{kFe3, 1.0}}},
      {"FEOH2PPT", 0, {{kFe2, 1.0}, {kO, 2.0}, {kH, 2.0}}},
      {"FEOH3PPT", 0, {{kFe3, 1.0}, {kO, 3.0}, {kH, 3.0}}},
  };
  m.inputs = {{"H2OIN", {{kH, 2.0}, {kO, 1.0}}},
              {"FEOH2IN", {{kFe2, 1.0}, {kO, 2.0}, {kH, 2.0}}},
              {"O2IN", {{kO, 2.0}}}};
  m.elements = {{kH, "H", 1.00794}, {kO, "O", 15.9994}, {kFe2, "FE(+2)", 55.845}, {kFe3, "FE(+3)", 55.845}};
  m.merge = std::move(merge);
  m.reactions = {
      {"KH2O", {{"H2O", 1.0}}, {{"HION", 1.0}, {"OHION", 1.0}}, {}, KSource::StandardState},
      {"KFE2ION", {{"FE2ION", 1.0}, {"O2AQ", 0.25}, {"HION", 1.0}}, {{"FE3ION", 1.0}, {"H2O", 0.5}}, {}, KSource::StandardState},
      {"KFEOH2PPT", {{"FEOH2PPT", 1.0}}, {{"FE2ION", 1.0}, {"OHION", 2.0}}, {}, KSource::StandardState},
      {"KFEOH3PPT", {{"FEOH3PPT", 1.0}}, {{"FE3ION", 1.0}, {"OHION", 3.0}}, {}, KSource::StandardState},
  };
  const tools::PublishedData d = tools::load_published(ELEC_SHARED_DATA_DIR);
  m.standard_state.push_back(tools::hkf_entry(d, "H+", "HION"));
  m.standard_state.push_back(tools::hkf_entry(d, "OH-", "OHION"));
  auto aqueous = [&](const char* name, double g) {
    tools::StandardStateEntry e{name, {}};
    e.par[7] = g;
    m.standard_state.push_back(e);
  };
  aqueous("O2AQ", 3954.0);
  aqueous("FE2ION", -21870.0);
  aqueous("FE3ION", -4120.0);
  auto solid = [&](const char* name, double g) {
    tools::SolidData s;
    s.species = name;
    s.gf = g;
    s.volume = 30.0;
    m.solids.push_back(s);
  };
  solid("FEOH2PPT", -116300.0);
  solid("FEOH3PPT", -166500.0);
  return m;
}

// The solid slot whose amount is the variable NAME (0 when none).
int slot_of(std::string_view name) {
  const int v = elec::LOOKUPNAMEV(name);
  for (int k = 1; k <= data::CSOL3G.NPWOW.size(); ++k)
    if (v > 0 && elec::phases::amount_variable_of_slot(k) == v) return k;
  return 0;
}

struct Case {
  std::vector<int> merge;
  bool related;  // iron(II) follows iron(III) in the group
};

// Iron(II) hydroxide (0.01 mol) with oxygen (0.001 mol) in 1 kg of water: the liquid solved
// without solids holds both iron ions with the hydroxide ion, and both hydroxides are far above
// saturation, iron(III) hydroxide the most. Where iron(II) follows iron(III) in the merge
// group, the phase check that takes iron(III) hydroxide turns iron(II) hydroxide away, and a
// later check adds it; where the group lists iron(II) first, both come in one check. Either
// way both hydroxides are present at the end, with the same amounts: the limit shapes the path,
// not the answer.
TEST(RoadSolidsAdded, ASolidOfAnIronStateThatFollowsOneTakenWaitsForTheNextPass) {
  const std::vector<Case> cases = {{{kFe3, kFe2, -1}, true}, {{kFe3, kFe2, 0}, true}, {{kFe2, kFe3, -1}, false}};
  std::vector<std::vector<double>> answers;
  for (const Case& c : cases) {
    SCOPED_TRACE("merge list " + std::to_string(c.merge[0]) + " " + std::to_string(c.merge[1]) + " " +
                 std::to_string(c.merge[2]));
    scratch::Dir dir;
    std::ofstream("iron.dbs") << tools::write_model(tools::build_model(iron_model(c.merge))).text();
    const scratch::Model m = scratch::Dir::load("iron");
    ASSERT_GT(m.nu, 0);
    const scratch::Solved r = scratch::eqcalc(m.feed({{"H2OIN", kWaterPerKg}, {"FEOH2IN", 0.01}, {"O2IN", 0.001}}),
                                              {.func = 1, .solids = 0});
    ASSERT_EQ(r.ierr, 0);
    // The oxygen turns 0.004 mol of the iron into iron(III), all of it in its hydroxide; the
    // rest of the iron is iron(II), nearly all of it in its hydroxide.
    const auto mol = [&](std::string_view sp) { return r.y[static_cast<std::size_t>(m.species(sp) - 1)]; };
    EXPECT_NEAR(mol("FEOH3PPT") + mol("FE3ION"), 0.004, 1e-12);
    EXPECT_NEAR(mol("FEOH2PPT") + mol("FE2ION"), 0.006, 1e-12);
    EXPECT_GT(mol("FEOH2PPT"), 0.0059);
    answers.push_back(r.y);
    // The schemes of the solve: 1 the liquid alone, then one per phase check that changed the
    // set of solids.
    const int s2 = slot_of("FEOH2PPT"), s3 = slot_of("FEOH3PPT");
    ASSERT_GT(s2, 0);
    ASSERT_GT(s3, 0);
    const auto& h = data::CENGIN.NEXHIS;
    const int schemes = data::CENGIN.IPRECI;
    ASSERT_EQ(schemes, c.related ? 3 : 2);
    EXPECT_EQ(h(s2, 1), 0);
    EXPECT_EQ(h(s3, 1), 0);
    EXPECT_EQ(h(s3, 2), 1);
    EXPECT_EQ(h(s2, 2), c.related ? 0 : 1);
    EXPECT_EQ(h(s2, schemes), 1);
    EXPECT_EQ(h(s3, schemes), 1);
  }
  for (std::size_t i = 1; i < answers.size(); ++i) EXPECT_LE(scratch::largest_difference(answers[0], answers[i]), 1e-9);
}

}  // namespace tools_road_solids_added_test
