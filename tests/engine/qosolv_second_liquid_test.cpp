// The second-liquid steps after a converged try, on the generated water + n-hexane models
// through the doubles of the set-up executive and the Newton step: the equation-of-state step
// (examples/h2o-hexane.dbs: a second liquid of more than 0.7 water leaves the solve once and
// the point is solved again without it; a hexane-rich one stays) and the phase swap of the
// mixed-solvent model's liquids (examples/h2o-hexane-mse.dbs: the first liquid is the one
// with more water).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "engine/solve_doubles.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/line_capture.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"
#include "tools/shipped_model.hpp"

namespace engine_qosolv_second_liquid_test {

using namespace data;

class SecondLiquidEos : public ::testing::Test {
 protected:
  void SetUp() override { start("h2o-hexane.dbs", 0); }
  void start(const std::string& file, int msesw) {
    ASSERT_TRUE(shipped::read(file));
    shipped::lay_out(msesw);
    CSERVS.ICMODE = 8;
    CENGIN.ELECMD = 1.0;
    CENGIN.ISETUP = 1;
    CENGIN.ISRKON = 1;
    CTRA2A.NINIT = 0;
    CTRA2A.IFLASH = 1;
    CSOL2A.MAXRETR = 7;
    CENGIN.NOOR = 1;  // no second-liquid check after the point: the step alone decides
    doubles::reset();
    doubles::newton_status = 0;
    doubles::step_code = 0;  // every try converges
  }
  void TearDown() override {
    doubles::reset();
    data::fresh_state();
  }
  // The solve with the message file on; its lines.
  static std::string solve_with_message_file() {
    CSERVS.IPROUE = 1;
    CSERVS.IOUEUN = 16;
    capture::start();
    elec::QOSOLV();
    elec::SET_FILEFCALL(nullptr);
    CSERVS.IPROUE = 0;
    return capture::text();
  }
  // A converged state at 25 C and 1 atm with a second liquid of water fraction XW (and water
  // fraction W1 in the first). A try that holds the second liquid out (SELIM) converges without
  // it, unless AGAIN: then the same second liquid comes back.
  static void second_liquid_of(double xw, double w1 = 1.0, bool again = false) {
    doubles::setup = [xw, w1, again] {
      const bool held_out = CENGIN.SELIM > 0.0 && !again;
      CENGIN.TWOLIQ = 1;
      // Every species takes part in both liquids, as the set-up decides for this feed.
      for (int i = 1; i <= CSOL2A.NU; ++i) CSOL5H.IELIM(i) = CSOL5N.IELIM2(i) = 1;
      auto set = [](const std::string& n, double v) { elec::vars::set(shipped::var(n), v); };
      set("T", 298.15);
      set("PT", 1.0);
      set("V", 0.0);
      set("LIQMOL", 55.5);
      set("H2O", w1);
      set("LH2O", std::log(w1));
      set("TOTO", held_out ? 0.0 : 1.0);
      set("XH2OO", xw);
      set("LXH2OO", std::log(xw));
      set("XC6H14AQO", 1.0 - xw);
      set("LXC6H14AQO", std::log(1.0 - xw));
    };
  }
};

TEST_F(SecondLiquidEos, WaterRichSecondLiquidIsSolvedAgainWithoutItThroughDoubles) {
  second_liquid_of(0.9);
  elec::QOSOLV();
  EXPECT_EQ(CENGIN.NERR, 0);
  ASSERT_GE(doubles::tries.size(), 2u);
  EXPECT_EQ(doubles::tries[0].selim, 0.0);
  // The new pass starts with the second liquid out, once.
  EXPECT_EQ(doubles::tries[1].selim, 1.0);
  EXPECT_EQ(doubles::tries.size(), 2u);
}

// Solved again without it, a point that has the water-rich second liquid once more has no
// answer: the try fails rather than report that liquid with status 0.
TEST_F(SecondLiquidEos, WaterRichSecondLiquidThatComesBackFailsThePointThroughDoubles) {
  second_liquid_of(0.9, 1.0, true);
  elec::QOSOLV();
  EXPECT_NE(CENGIN.NERR, 0);
  ASSERT_GE(doubles::tries.size(), 2u);
  EXPECT_EQ(doubles::tries[1].selim, 1.0);
}

TEST_F(SecondLiquidEos, HexaneRichSecondLiquidStaysThroughDoubles) {
  second_liquid_of(4.5e-4);
  elec::QOSOLV();
  ASSERT_GE(doubles::tries.size(), 1u);
  EXPECT_EQ(doubles::tries.size(), 1u);
  EXPECT_EQ(doubles::tries[0].selim, 0.0);
}

// The mixed-solvent model's liquids swap once when the second holds more water: the line in the
// message file, the values exchanged, the iterations restarted within the same try.
TEST_F(SecondLiquidEos, MixedSolventLiquidsSwapWhenTheSecondHoldsMoreWaterThroughDoubles) {
  start("h2o-hexane-mse.dbs", 1);
  CENGIN.NOOR = 1;
  // Solved without a vapour, as the liquid-only functions do: the hand-set liquids (their vapour
  // reactions' K and their other species left unset) are no state of the model, and the check of
  // a vapour beside both liquids would fail the try.
  CENGIN.NOVA = 1;
  CENGIN.ELECMD = 0.0;  // no stream report: only the message lines of the solve
  second_liquid_of(0.9, 0.1);
  const std::string lines = solve_with_message_file();
  EXPECT_NE(lines.find("     ============== SWAP PHASES ==========="), std::string::npos) << lines;
  EXPECT_EQ(doubles::tries.size(), 1u);
  EXPECT_NEAR(elec::vars::value(shipped::var("LH2O")), std::log(0.9), 1e-12);
  EXPECT_NEAR(elec::vars::value(shipped::var("LXH2OO")), std::log(0.1), 1e-12);
}

// A first liquid with more water than the second stays first.
TEST_F(SecondLiquidEos, MixedSolventLiquidsInOrderStayThroughDoubles) {
  start("h2o-hexane-mse.dbs", 1);
  CENGIN.NOOR = 1;
  CENGIN.ELECMD = 0.0;  // no stream report: only the message lines of the solve
  second_liquid_of(4.5e-4, 0.99);
  const std::string lines = solve_with_message_file();
  EXPECT_EQ(lines.find("SWAP PHASES"), std::string::npos) << lines;
  EXPECT_NEAR(elec::vars::value(shipped::var("LH2O")), std::log(0.99), 1e-12);
}

}  // namespace engine_qosolv_second_liquid_test
