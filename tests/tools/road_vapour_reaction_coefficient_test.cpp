// Vapour reactions written with a stoichiometric coefficient other than 1, through the engine's
// entry points: the water + n-butane model written by the model writer with its two vapour
// reactions as nu H2OVAP = nu H2O and nu C4H10VAP = nu C4H10AQ, each log10 K times nu, for nu 1,
// 2 and 0.5. The three describe one equilibrium, so every answer is the same; the literal values
// are those of nu = 1 (the shipped model's form). The pressure term of a vapour reaction carries
// the vapour species' coefficient (nu ln P), and the phase checks that judge a vapour by its
// reaction's K take K per mole of vapour. Before, the model writer gave the pressure term
// coefficient 1 whatever nu (with nu 2 pure water boiled at 22.04 atm at 150 C, the butane
// solution at 24.94 atm at 95 C), and the checks took the reaction's K whole (with nu 2 pure
// water at 150 C and 10 atm came back all vapour, with nu 0.5 liquid at 4 atm; the butane
// solution at 95 C and 4.9 atm failed with nu 2 and came back liquid with nu 0.5).
//
// Water's K is the shipped fit rounded to five digits, so that its coefficients times 2 and 0.5
// keep every digit in the model file's six-digit K fields (the shipped fit doubled would lose
// its last digit there, 3.4e-5 in ln K).
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"

namespace tools_road_vapour_reaction_coefficient_test {

using scratch::value;

constexpr double kWaterPerKg = 55.508;
constexpr std::array<double, 7> kWaterFit = {-9.6163, 2741.7, 0.0079623, -5.0475e-06, 0, 0, 0};

// The water + n-butane model with its vapour reactions written NU times over.
tools::ChemModel butane_written(double nu) {
  tools::ChemModel m = tools::water_free_butane(tools::load_published(ELEC_SHARED_DATA_DIR));
  m.name = "h2o-butane-nu";
  int written = 0;
  for (tools::ChemReaction& r : m.reactions) {
    if (r.name != "KH2OVAP" && r.name != "KC4H10VAP") continue;
    if (r.name == "KH2OVAP") r.log10k = kWaterFit;
    for (auto* side : {&r.left, &r.right})
      for (auto& participant : *side) participant.second *= nu;
    for (double& c : r.log10k) c *= nu;
    ++written;
  }
  EXPECT_EQ(written, 2);
  return m;
}

// Each test's model, written by the model writer into a scratch directory and loaded through
// EQINIT.
class RoadVapourReactionCoefficient : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    const tools::ChemModel m = butane_written(GetParam());
    std::ofstream(dir_.path() / (m.name + ".dbs"), std::ios::binary) << tools::write_model(tools::build_model(m)).text();
    model_ = scratch::Dir::load(m.name);
    ASSERT_GT(model_.nu, 0);
  }
  scratch::Dir dir_;
  scratch::Model model_;
};

// Pure water: function 2 at 100 C gives the model's vapour pressure (published 1.000918 atm,
// Wagner and Pruss 2002; the rounded fit is within 0.04 %); at 150 C (model 4.6943 atm) function
// 1 at 10 atm is the liquid alone and at 4 atm all vapour.
TEST_P(RoadVapourReactionCoefficient, PureWaterBoilsWhereItsKSays) {
  const std::vector<double> feed = model_.feed({{"H2OIN", kWaterPerKg}});
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = 100.0, .p = 1.0}).ierr, 0);
  EXPECT_NEAR(value("PT"), 1.000918, 4e-4);
  EXPECT_NEAR(value("PT"), 1.0012416427206, 1e-10);
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = 150.0, .p = 1.0}).ierr, 0);
  EXPECT_NEAR(value("PT"), 4.6943430541799, 5e-10);

  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 150.0, .p = 10.0}).ierr, 0);
  EXPECT_EQ(value("V"), 0.0);
  EXPECT_NEAR(value("LIQMOL"), 55.5080001005769, 1e-9);
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 150.0, .p = 4.0}).ierr, 0);
  EXPECT_NEAR(value("V"), kWaterPerKg, 1e-9);
  EXPECT_EQ(value("LIQMOL"), 0.0);
}

// Bubble pressures (function 2) of n-butane solutions: 0.005 mol per kg of water at 95 C, and
// 0.1 mol per kg with bubble pressures of 84 atm at 100 C and 122 atm at 250 C. The latter two
// also need the initialisation solver's rows of the vapour reactions to carry the pressure term
// with the vapour's coefficient: with ln P there once whatever nu, nu 2 ended both with IERR 3.
TEST_P(RoadVapourReactionCoefficient, ButaneSolutionsBoilWhereTheirKSays) {
  struct Case {
    double butane, tc, pt, y;
  };
  for (const Case c : {Case{0.005, 95.0, 4.9941530088219, 0.8327403318234}, Case{0.1, 100.0, 84.177966648402, 0.9881056565918},
                       Case{0.1, 250.0, 122.21577766476, 0.6805727379883}}) {
    SCOPED_TRACE(std::to_string(c.butane) + " mol at " + std::to_string(c.tc) + " C");
    const std::vector<double> feed = model_.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", c.butane}});
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 2, .tc = c.tc, .p = 1.0}).ierr, 0);
    EXPECT_NEAR(value("PT"), c.pt, 1e-10 * c.pt);
    EXPECT_NEAR(value("YC4H10"), c.y, 1e-10);
  }
}

// 0.005 mol of n-butane per kg of water at 95 C and 4.9 atm, just below its bubble pressure: a
// vapour of 1.36e-4 mol forms.
TEST_P(RoadVapourReactionCoefficient, ButaneSolutionJustBelowItsBubblePressureHoldsItsVapour) {
  const std::vector<double> feed = model_.feed({{"H2OIN", kWaterPerKg}, {"C4H10IN", 0.005}});
  ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .tc = 95.0, .p = 4.9}).ierr, 0);
  EXPECT_NEAR(value("V"), 1.3646702230314e-4, 1e-14);
  EXPECT_NEAR(value("YC4H10"), 0.8295264540643, 1e-10);
  EXPECT_NEAR(value("C4H10AQ"), 8.8029992960737e-05, 1e-15);
}

// 1 mol of water with 10 mol of n-butane just above its dew pressure (function 4: 11.013668 atm
// at 100 C, 51.637820 atm at 150 C): function 1 at 1.001 times that pressure condenses 1.1e-3
// mol of liquid, from no start as from the all-vapour answer 30 K hotter. The check that a
// vapour beside a liquid would not condense water even as pure water takes K per mole of
// vapour: taking the reaction's K whole, with nu 0.5 it judged this answer's vapour as one that
// condenses and the call ended with IERR 3 at both temperatures.
TEST_P(RoadVapourReactionCoefficient, ButaneRichVapourJustAboveItsDewPressureCondensesALittle) {
  struct Case {
    double tc, dew, v, liquid, y;
  };
  const std::vector<double> feed = model_.feed({{"H2OIN", 1.0}, {"C4H10IN", 10.0}});
  for (const Case c : {Case{100.0, 11.01366807997, 10.99889994749, 0.001100052514739, 0.09081819009407},
                       Case{150.0, 51.63782048701, 10.99889897959, 0.001101020414016, 0.09081819016663}}) {
    SCOPED_TRACE("at " + std::to_string(c.tc) + " C");
    ASSERT_EQ(scratch::eqcalc(feed, {.func = 4, .tc = c.tc, .p = 1.0}).ierr, 0);
    EXPECT_NEAR(value("PT"), c.dew, 1e-10 * c.dew);
    const double p = 1.001 * c.dew;
    const scratch::Solved hot = scratch::eqcalc(feed, {.func = 1, .tc = c.tc + 30.0, .p = p});
    ASSERT_EQ(hot.ierr, 0);
    EXPECT_NEAR(value("V"), 11.0, 1e-9);
    for (const std::vector<double>* start : {static_cast<const std::vector<double>*>(nullptr), &hot.y}) {
      SCOPED_TRACE(start == nullptr ? "no start" : "from the all-vapour answer");
      ASSERT_EQ(scratch::eqcalc(feed, {.func = 1, .init = start == nullptr ? 0 : 1, .tc = c.tc, .p = p, .guess = start}).ierr, 0);
      EXPECT_NEAR(value("V"), c.v, 1e-9);
      EXPECT_NEAR(value("LIQMOL"), c.liquid, 1e-12);
      EXPECT_NEAR(value("YH2O"), c.y, 1e-10);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Written, RoadVapourReactionCoefficient, ::testing::Values(1.0, 2.0, 0.5),
                         [](const ::testing::TestParamInfo<double>& p) {
                           return p.param == 1.0 ? std::string("Once") : p.param == 2.0 ? std::string("Twice") : std::string("Half");
                         });

}  // namespace tools_road_vapour_reaction_coefficient_test

