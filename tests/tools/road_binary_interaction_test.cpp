// The binary-interaction sum of built-in function 20 (code 26) on a solved point of a model
// whose file carries correlation entries (control item 10): the generator's water + sodium
// chloride model with a Pitzer-form entry for Na+ and Cl- (beta0 0.0765, beta1 0.2664 at 25 C,
// Pitzer and Mayorga 1973) and one for Na+ with itself. The reader fills the entries and their
// species, the solve's parameter refresh evaluates beta1 of each, and function 7 (as a model
// term calls it) leaves beta1 (1 - (1 + x + 2I) exp(-x)), x = 2 sqrt(I), per entry; code 26 sums
// those values times the molalities of the entry's two species, twice for two species.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "data/records.hpp"
#include "functions/functions.hpp"
#include "thermo/vars.hpp"
#include "tools/dbs_writer.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "tools/scratch_load.hpp"
#include "tools/species_lookup.hpp"

namespace tools_road_binary_interaction_test {

constexpr double kWaterPerKg = 55.508250191225926;

using species_lookup::species_number;

// A correlation entry of kind 1, form 1 (beta0 and beta1 each a + b t + c t^2, t in C).
std::array<double, 16> pitzer_entry(double beta0, double beta1) {
  std::array<double, 16> e{};
  e[0] = 1.0;
  e[1] = 1.0;
  e[2] = beta0;
  e[5] = beta1;
  return e;
}

TEST(RoadBinaryInteraction, SumOfTheModelsCorrelationEntriesOverTheSolvedMolalities) {
  scratch::Dir dir;
  tools::ModelSpec spec = tools::build_model(tools::water_nacl_ideal(tools::load_published(ELEC_SHARED_DATA_DIR)));
  const int na = species_number(spec, "NAION"), cl = species_number(spec, "CLION");
  ASSERT_GT(na, 0);
  ASSERT_GT(cl, 0);
  constexpr double kBeta1NaCl = 0.2664, kBeta1NaNa = 0.1;
  spec.tpcorr = {pitzer_entry(0.0765, kBeta1NaCl), pitzer_entry(0.0, kBeta1NaNa)};
  spec.tpckey = {{na, cl}, {na, na}};
  std::ofstream("nacl-pairs.dbs") << tools::write_model(spec).text();
  const scratch::Model m = scratch::Dir::load("nacl-pairs");
  ASSERT_GT(m.nu, 0);
  const scratch::Solved p = scratch::eqcalc(m.feed({{"H2OIN", 55.508}, {"NACLIN", 1.0}}), {.func = 1});
  ASSERT_EQ(p.ierr, 0);
  const double f = kWaterPerKg / scratch::value("H2O");
  const double m_na = f * scratch::value("NAION"), m_cl = f * scratch::value("CLION");
  ASSERT_GT(m_na, 0.5);  // the ion pair takes part of the salt

  // Function 7 at the solved ionic strength for the two entries, as a model's term asks for it
  // (component 1 computes every entry).
  double x0 = 0.0, I = scratch::value("I"), n = 2.0;
  ASSERT_GT(I, 0.5);
  data::CENGIN.KCOMP = 1;
  elec::USER7(x0, {}, I, n);
  const double x = 2.0 * std::sqrt(I), g = 1.0 - (1.0 + x + 2.0 * I) * std::exp(-x);
  EXPECT_NEAR(data::CSOL93.A2(1), kBeta1NaCl * g, 1e-12);

  const double expected = 2.0 * m_na * m_cl * kBeta1NaCl * g + m_na * m_na * kBeta1NaNa * g;
  EXPECT_NEAR(elec::USER20(26), expected, 1e-12 * expected);

  // Without water (below 0.01 in the first liquid) the sum is 0.
  const int h2o = data::CSETUP.NH2PTR;
  ASSERT_GT(h2o, 0);
  elec::vars::set(h2o, 0.009);
  EXPECT_EQ(elec::USER20(26), 0.0);
}

}  // namespace tools_road_binary_interaction_test
