// The liquid's standard enthalpies and volumes at a state are formed from the caches of the
// standard-state and water routines, and taken again at that state while those caches stand
// still (eos/state_memo.hpp). A model read and every solve empty the caches: the Pitzer
// water + sodium chloride model and the same model with the sodium ion's reference enthalpy
// raised, written by the model builder, each loaded through EQINIT and solved through EQCALC at
// one temperature and pressure in turn, each give their own answers, those of a first solve.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/records.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/shipped_model.hpp"

namespace eos_road_state_results_test {

// Raise of the sodium ion's reference enthalpy (cal/mol): its Gibbs energy and entropy stay, so
// the equilibrium stays and only the enthalpies move.
constexpr double kRaise = 2000.0;

class RoadStateResults : public ::testing::Test {
 protected:
  // Writes the model (the sodium ion's enthalpy raised when RAISED) into the scratch directory.
  void write(const std::string& name, bool raised) {
    tools::ChemModel m = tools::water_nacl_pitzer(shipped::published());
    m.name = name;
    bool found = false;
    for (auto& e : m.standard_state)
      if (e.species == "NAION") {
        if (raised) e.par[9] += kRaise;
        found = true;
      }
    ASSERT_TRUE(found);
    std::ofstream(dir_.path() / (name + ".dbs"), std::ios::binary) << tools::write_model(tools::build_model(m)).text();
  }
  // Loads the model through EQINIT and solves 1 mol/kg sodium chloride at 80 C and 1 atm.
  scratch::Solved solve(const std::string& name) {
    const scratch::Model model = scratch::Dir::load(name);
    EXPECT_GT(model.nu, 0);
    return scratch::eqcalc(model.feed({{"H2OIN", 55.508}, {"NACLIN", 1.0}}), {.func = 1, .tc = 80.0, .p = 1.0});
  }
  scratch::Dir dir_;
};

TEST_F(RoadStateResults, ModelsSolvedInTurnAtOneStateEachGiveTheirFirstAnswers) {
  write("nacl-a", false);
  write("nacl-b", true);
  const scratch::Solved b_first = solve("nacl-b");
  ASSERT_EQ(b_first.ierr, 0);
  const scratch::Solved a = solve("nacl-a");
  const scratch::Solved b = solve("nacl-b");
  const scratch::Solved a_again = solve("nacl-a");
  ASSERT_EQ(a.ierr, 0);
  // The raised enthalpy shows in the answers.
  EXPECT_NE(a.stream, b_first.stream);
  scratch::expect_same(b, b_first, 0.0, "the raised model after the other");
  scratch::expect_same(a_again, a, 0.0, "the first model after the raised one");
}

}  // namespace eos_road_state_results_test
