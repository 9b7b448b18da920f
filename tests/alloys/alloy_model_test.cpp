// A generated model file with a copper-nickel alloy solid, read by the model reader; its alloy
// reaction's ln K through the K-value routine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "thermo/kvalues.hpp"
#include "tools/example_models.hpp"

namespace alloys_alloy_model_test {

// Follows an alloy from a generated model to its reaction constant. The first test builds a spec
// from published data, reads it into the shared records, whose storage must be allocated first,
// and finds the alloy's species and reaction numbers by name. The second spoils one field of the
// alloy species at a time and expects the builder to throw.
TEST(AlloyModel, ReadCopperNickelSolidAndItsLnK) {
  const tools::PublishedData d = tools::load_published(std::string(ELEC_SOURCE_DIR) + "/data/published");
  const tools::ModelSpec spec = tools::build_model(tools::copper_nickel_alloy(d));
  fixture::allocate_engine_storage();
  fixture::TempDir dir;
  ASSERT_EQ(fixture::read_spec(dir, spec), 0) << modelfile::read_failure();
  const auto& a = data::CSOL2A;
  EXPECT_EQ(a.NALLOYS, 1);
  int alloy = 0, reaction = 0;
  for (int s = 1; s <= a.NU; ++s)
    if (data::CSOL2J.VNAME(s) == "CUNIPPT") alloy = s;
  for (int r = 1; r <= a.NK; ++r)
    if (data::CSOL2J.AKNAMEO(r) == "KCUNIPPT") reaction = r;
  ASSERT_GT(alloy, 0);
  ASSERT_GT(reaction, 0);
  EXPECT_EQ(data::CSOL2E.IALLOY(alloy), 1);
  EXPECT_EQ(a.CROMP(1, alloy), 0.7);
  EXPECT_EQ(a.CROMP(2, alloy), 0.3);
  for (int s = 1; s <= a.NU; ++s)
    if (s != alloy) EXPECT_EQ(data::CSOL2E.IALLOY(s), 0) << s;
  // The alloy's mixing energy of about 86.1 cal/mol over 1.9872 * 298.15 gives 0.1453.
  EXPECT_NEAR(elec::QOHKVL(298.15, 1.0, reaction), 0.1453, 1e-4);
}

TEST(AlloyModel, GeneratorRefusesUnfitAlloys) {
  const tools::PublishedData d = tools::load_published(std::string(ELEC_SOURCE_DIR) + "/data/published");
  tools::ChemModel m = tools::copper_nickel_alloy(d);
  for (auto& sp : m.species)
    if (sp.name == "CUNIPPT") sp.composition = {{29, 0.7}, {28, 0.2}};
  EXPECT_THROW(tools::build_model(m), std::invalid_argument);
  // Starts from a fresh model, so the fractions summing to 0.9 cannot cause the second throw.
  m = tools::copper_nickel_alloy(d);
  for (auto& sp : m.species)
    if (sp.name == "CUNIPPT") sp.alloy = 7;
  EXPECT_THROW(tools::build_model(m), std::invalid_argument);
}

}  // namespace alloys_alloy_model_test
