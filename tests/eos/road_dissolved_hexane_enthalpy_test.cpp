// The enthalpy of n-hexane dissolved in the water of the equation-of-state water and n-hexane
// model, through the engine's entry points: the shipped model loaded by EQINIT, every point
// solved by EQCALC. The model holds the K of C6H14VAP = C6H14AQ at every temperature, a
// dissolution without heat, so a trace of dissolved n-hexane (ideal in the aqueous liquid) adds
// the gas's enthalpy to that of its water. Before the model gave C6H14AQ a standard state, the
// species' enthalpy was 0 and the trace added nothing.
#include <gtest/gtest.h>

#include <string>

#include "tools/scratch_load.hpp"

namespace eos_road_dissolved_hexane_enthalpy_test {

constexpr int kS = 300;  // species maximum: the layout of the species vector

class DissolvedHexaneEnthalpy : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = dir_.load_shipped("h2o-hexane");
    ASSERT_GT(model_.nu, 0);
  }
  // Function 1 on 1 kg of water (55.508 mol) with HEXANE mol of n-hexane at TC (C) and 1 atm:
  // the point's enthalpy (cal), after checking that the point is one aqueous liquid holding
  // all the n-hexane.
  double enthalpy(double tc, double hexane) {
    const scratch::Solved r =
        scratch::eqcalc(model_.feed({{"H2OIN", 55.508}, {"C6H14IN", hexane}}), {.func = 1, .tc = tc, .p = 1.0});
    EXPECT_EQ(r.ierr, 0) << tc << " C";
    EXPECT_EQ(r.y[kS + 2], 0.0) << "vapour at " << tc << " C";
    EXPECT_EQ(r.y[2 * kS + 5], 0.0) << "second liquid at " << tc << " C";
    const int aq = model_.species("C6H14AQ");
    EXPECT_GT(aq, 0);
    if (aq > 0) EXPECT_NEAR(r.y[static_cast<std::size_t>(aq - 1)], hexane, 1e-12 + 1e-9 * hexane) << tc << " C";
    return scratch::value("ENTHALPY");
  }

  scratch::Dir dir_;
  scratch::Model model_;
};

// 1e-4 mol of n-hexane (below its solubility, 1.1e-4 mol/kg at 25 C) in 1 kg of water at 25 and
// 80 C: the gas's enthalpy at those temperatures is -39,960.1 and -37,932.8 cal/mol, so the
// trace adds -3.996 and -3.793 cal. The standard state's heat capacity is a two-term fit of the
// gas's, within 120 cal/mol: 0.012 cal on this trace.
TEST_F(DissolvedHexaneEnthalpy, TraceAddsTheGasEnthalpyOfItsHexane) {
  struct Case {
    double tc, added;
  };
  for (const Case c : {Case{25.0, -3.99601}, Case{80.0, -3.79328}}) {
    SCOPED_TRACE(std::to_string(c.tc) + " C");
    const double water = enthalpy(c.tc, 0.0);
    const double with_hexane = enthalpy(c.tc, 1e-4);
    EXPECT_NEAR(with_hexane - water, c.added, 0.012);
  }
}

}  // namespace eos_road_dissolved_hexane_enthalpy_test
