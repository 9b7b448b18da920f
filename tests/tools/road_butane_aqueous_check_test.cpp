// The aqueous check of an all-vapour feed through the engine's entry points (EQINIT loads the
// model, EQCALC solves the point): the water + n-butane model with the aqueous check's variable
// "AQINCL" and water's vapour-pressure reaction under another name than "KH2OVAP". With water at
// most 0.05 of the feed the split before the check finds the feed all vapour (n-butane decides
// it), so the check runs without water's K: it tries no aqueous phase rather than compare the
// water fugacity with a vapour pressure of 1 atm from a log K of 0.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "services/streams.hpp"
#include "setup/line_capture.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_butane_aqueous_check_test {

using scratch::korval;

using capture::starting;

// The shipped water + n-butane model as the model writer makes it, with "AQINCL" and its water
// vapour-pressure reaction renamed, written into the scratch directory and loaded by EQINIT.
scratch::Model load_variant() {
  tools::ChemModel m = tools::water_free_butane(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = "h2o-butane-aq";
  tools::ModelSpec spec = tools::build_model(m);
  for (tools::Reaction& r : spec.reactions)
    if (r.name == "KH2OVAP") r.name = "KH2OVAQ";
  spec.equations.variables.push_back("AQINCL");
  spec.equations.kv.push_back({2, 0});
  std::ofstream("h2o-butane-aq.dbs") << tools::write_model(spec).text();
  return scratch::Dir::load("h2o-butane-aq");
}

// Water below its saturation in n-butane at 25 C (water's vapour pressure 0.0313 atm): 0.05 of
// the feed at 0.5 atm and 0.02 at 1 atm. The split finds the feed all vapour and the aqueous check
// runs without water's K: no aqueous phase is tried (IAQTRY 0), and the point is the vapour alone,
// as the shipped model (with water's K) gives it.
TEST(RoadButaneAqueousCheck, LittleWaterInButaneReachesTheCheckWithoutWatersK) {
  scratch::Dir dir;
  const scratch::Model m = load_variant();
  ASSERT_GT(m.nu, 0);
  ASSERT_EQ(data::CSETUP.IRKH2O, 0);
  struct Row {
    double water, p;
  };
  for (const Row& row : {Row{0.05, 0.5}, Row{0.02, 1.0}}) {
    SCOPED_TRACE(std::to_string(row.water) + " of water at " + std::to_string(row.p) + " atm");
    const std::vector<double> feed = m.feed({{"H2OIN", row.water}, {"C4H10IN", 1.0 - row.water}});
    data::CSERVS.ITRACE = 5;
    capture::start();
    const scratch::Solved r = scratch::eqcalc(feed, {.func = 1, .tc = 25.0, .p = row.p});
    elec::SET_FILEFCALL(nullptr);
    data::CSERVS.ITRACE = 0;
    ASSERT_EQ(r.ierr, 0);
    EXPECT_GE(starting("   PHASE4 - NXY=  2   TC=     25.0000"), 1);
    EXPECT_EQ(starting("   AQUEOUS CHECK"), 0);
    EXPECT_GE(starting("     IAQTRY=   0"), 1);
    EXPECT_EQ(starting("     IAQTRY=   1"), 0);
    EXPECT_NEAR(korval("V"), 1.0, 1e-10);
    EXPECT_NEAR(korval("YH2O"), row.water, 1e-10);
    EXPECT_EQ(korval("LIQMOL"), 0.0);
  }
}

}  // namespace tools_road_butane_aqueous_check_test
