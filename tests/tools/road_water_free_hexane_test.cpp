// Points of the shipped water + n-hexane model without water, solved as a caller solves them
// (EQINIT loads the model, EQCALC solves the point): the feed of n-hexane alone takes the
// water-free branch, which flashes it into a vapour and the organic liquid and writes the
// result into the model's variables under their second-liquid names. Published: n-hexane boils
// at 20.2 kPa (0.1994 atm) at 25 C, the value the model's vapour K was fitted to
// (examples/h2o-hexane.lst), and its saturated liquid holds 654.8 kg/m3 at 25 C (Span and
// Wagner, Int. J. Thermophys. 24 (2003) 41).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/array.hpp"
#include "data/records.hpp"
#include "eos/eos.hpp"
#include "modelfile/readdb.hpp"
#include "reports/reports.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_water_free_hexane_test {

using scratch::korval;

class RoadWaterFreeHexane : public scratch::ShippedTest<"h2o-hexane"> {
 protected:
  scratch::Solved hexane(int func, double tc, double p) {
    return calc({{"C6H14IN", 1.0}}, {.func = func, .tc = tc, .p = p});
  }
};

// Bubble point of n-hexane: the pressure within 3 % of the published vapour pressure (the SRK
// equation with the model's critical data gives 2.5 % less), a trace of vapour, and one
// fugacity in both phases: the liquid's ln phi ("AC6H14AQO") equals the vapour's ("AYC6H14").
TEST_F(RoadWaterFreeHexane, BubblePointHasOneFugacityInBothPhases) {
  const scratch::Solved s = hexane(2, 25.0, 1.0);
  ASSERT_EQ(s.ierr, 0);
  const double p = korval("PT");
  EXPECT_NEAR(p / 0.1994, 1.0, 0.03);
  EXPECT_LE(korval("V"), 1e-8);
  EXPECT_NEAR(korval("TOTO"), 1.0, 1e-7);
  EXPECT_EQ(korval("XC6H14AQO"), 1.0);
  EXPECT_EQ(korval("YC6H14"), 1.0);
  EXPECT_NEAR(korval("AC6H14AQO"), korval("AYC6H14"), 1e-5);
  // The liquid's density by code, from the stream vector of the branch.
  double rho[2] = {0.0, 0.0};
  int n = 0, ierr = -1;
  elec::EQSOLD(406, n, base::ArrayRef<double, 1>(rho, 2), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(rho[0] / 654.8, 1.0, 0.02);
}

// At 1 atm, above the vapour pressure, the feed is all organic liquid. Its ln phi is the
// bubble point's plus ln(Pb/P) and the small volume term; water and the aqueous species of the
// absent aqueous liquid are marked absent (-300) in their activity variables, those of a
// regular solve before included. At 0.1 atm it is all vapour: no liquid amount, the
// second-liquid activity variables marked absent, the liquid's fraction variables keep the
// values they had.
TEST_F(RoadWaterFreeHexane, AllLiquidThenAllVapourMarkTheAbsentPhases) {
  ASSERT_EQ(calc({{"H2OIN", 55.5}, {"C6H14IN", 1.0}}, {.func = 1, .tc = 25.0, .p = 1.0}).ierr, 0);
  EXPECT_GT(korval("AH2O"), -1.0);
  ASSERT_EQ(hexane(2, 25.0, 1.0).ierr, 0);
  const double pb = korval("PT"), lnphi_b = korval("AYC6H14");
  ASSERT_EQ(hexane(1, 25.0, 1.0).ierr, 0);
  EXPECT_EQ(korval("TOTO"), 1.0);
  EXPECT_EQ(korval("V"), 0.0);
  EXPECT_EQ(korval("PT"), 1.0);
  EXPECT_EQ(korval("XC6H14AQO"), 1.0);
  EXPECT_EQ(korval("LXC6H14AQO"), 0.0);
  // Poynting term of 131 cm3/mol of liquid from Pb to 1 atm: about 0.0043.
  const double poynting = 131.0 * (1.0 - pb) / (82.06 * 298.15);
  EXPECT_NEAR(korval("AC6H14AQO"), lnphi_b + std::log(pb) + poynting, 2e-3);
  for (const char* name : {"AH2O", "AC6H14AQ", "AHION", "AOHION", "AH2OO"}) EXPECT_EQ(korval(name), -300.0) << name;

  ASSERT_EQ(hexane(1, 25.0, 0.1).ierr, 0);
  EXPECT_EQ(korval("V"), 1.0);
  EXPECT_EQ(korval("TOTO"), 0.0);
  EXPECT_EQ(korval("YC6H14"), 1.0);
  EXPECT_LT(korval("AYC6H14"), 0.0);
  EXPECT_GT(korval("AYC6H14"), -0.01);
  for (const char* name : {"AC6H14AQO", "AH2OO"}) EXPECT_EQ(korval(name), -300.0) << name;
  EXPECT_EQ(korval("XC6H14AQO"), 1.0);
}

// A water inflow below 1e-5 of the feed keeps the point in the water-free branch: the water
// joins the feed of the water vapour, all vapour at 0.1 atm and dissolved in the organic liquid
// at 1 atm.
TEST_F(RoadWaterFreeHexane, WaterTraceJoinsTheWaterVapourFeed) {
  const double w = 5e-6;
  const std::vector<double> feed = model_.feed({{"H2OIN", w}, {"C6H14IN", 1.0}});
  const scratch::Solved s = scratch::eqcalc(feed, {.func = 1, .tc = 25.0, .p = 0.1});
  ASSERT_EQ(s.ierr, 0);
  EXPECT_NEAR(korval("V"), 1.0 + w, 1e-12);
  EXPECT_NEAR(korval("YH2O"), w / (1.0 + w), 1e-15);
  const int h2o_in = model_.input("H2OIN");
  ASSERT_GT(h2o_in, 0);
  EXPECT_NEAR(s.stream[static_cast<std::size_t>(data::CTRA2A.IGC(5) + h2o_in - 1)], w, 1e-15);  // vapour amount
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 25.0, .p = 1.0}).ierr, 0);
  EXPECT_EQ(korval("V"), 0.0);
  EXPECT_NEAR(korval("TOTO"), 1.0 + w, 1e-12);
  EXPECT_NEAR(korval("XH2OO"), w / (1.0 + w), 1e-15);
}

// The activity coefficients that EQCALC hands back for the aqueous species of a solve with
// the organic liquid are those of the aqueous liquid (the ideal model: 1), not the organic
// liquid's.
TEST_F(RoadWaterFreeHexane, AqueousActivityCoefficientsBesideTheOrganicLiquid) {
  const scratch::Solved s = calc({{"H2OIN", 55.5}, {"C6H14IN", 1.0}}, {.func = 1, .tc = 25.0, .p = 1.0});
  ASSERT_EQ(s.ierr, 0);
  ASSERT_GT(korval("TOTO"), 0.5);
  for (const char* sp : {"H2O", "C6H14AQ"}) {
    const int i = model_.species(sp);
    ASSERT_GT(i, 0) << sp;
    EXPECT_NEAR(s.act[static_cast<std::size_t>(i - 1)], 1.0, 1e-5) << sp;
  }
}

// The Gibbs energy of the organic liquid by code equals that of the vapour of the same
// composition at the bubble pressure (the Gibbs-energy switch of the model is set by hand: the
// shipped model leaves it off).
TEST_F(RoadWaterFreeHexane, HandSetGibbsSwitchGivesEqualPhaseGibbsEnergiesAtTheBubblePoint) {
  ASSERT_EQ(hexane(2, 25.0, 1.0).ierr, 0);
  const double pb = korval("PT");
  modelfile::control_block().item[23] = 1;
  const int S = data::PROBQO.MAXSPE;
  std::vector<double> x(static_cast<std::size_t>(2 * S + 10), 0.0), prop(x.size(), 0.0);
  x[static_cast<std::size_t>(model_.species("C6H14VAP") - 1)] = 1.0;
  x[static_cast<std::size_t>(S + 2)] = 1.0;  // vapour amount
  x[static_cast<std::size_t>(S + 5 + model_.species("C6H14AQ") - 1)] = 1.0;
  x[static_cast<std::size_t>(2 * S + 5)] = 1.0;  // organic-liquid amount
  int n = 0, ierr = -1;
  elec::EQPROP(20, 25.0, pb, x.data(), n, prop.data(), ierr);
  ASSERT_EQ(ierr, 0);
  const double g_vapour = prop[1];
  ASSERT_NE(g_vapour, 0.0);
  elec::EQPROP(21, 25.0, pb, x.data(), n, prop.data(), ierr);
  EXPECT_EQ(n, 3);
  EXPECT_NEAR(prop[1], g_vapour, 0.05);  // cal/mol: RT times the ln phi difference
}

}  // namespace tools_road_water_free_hexane_test
