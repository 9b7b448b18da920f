// The water-free example model: it reads back with n-butane as a vapour-phase species with its
// critical data and C4H10IN as the input species of its stem, and the committed file is what
// the generator writes now.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace tools_example_nonaqueous_test {

TEST(ExampleNonaqueous, ReadsBackWithButaneCriticalDataAndItsInputSpecies) {
  fixture::allocate_model_storage();
  const tools::ChemModel m = tools::water_free_butane(tools::load_published(ELEC_SHARED_DATA_DIR));
  const tools::ModelSpec spec = tools::build_model(m);
  fixture::allocate_model_storage();
  fixture::TempDir dir;
  ASSERT_EQ(fixture::read_spec(dir, spec), 0);
  using namespace data;
  EXPECT_EQ(CSOL2A.NP, 2);
  EXPECT_EQ(elec::LOOKUPVNAME("C4H10VAP"), 3);  // vapour-phase species 2
  EXPECT_EQ(elec::LOOKUPSPNAME("C4H10IN"), 2);
  EXPECT_EQ(elec::LOOKUPSPNAME("H2OIN"), 1);    // water first, as the branch without water reads it
  EXPECT_DOUBLE_EQ(CSOL2G.CRITSP(1, 2), 425.12);
  EXPECT_NEAR(CSOL2G.CRITSP(2, 2) * 1.01325, 37.96, 1e-4);  // as the model file writes it
  EXPECT_DOUBLE_EQ(CSOL2G.CRITSP(3, 2), 0.200);
}

TEST(ExampleNonaqueous, CommittedFileIsCurrent) {
  fixture::allocate_model_storage();
  const tools::ChemModel m = tools::water_free_butane(tools::load_published(ELEC_SHARED_DATA_DIR));
  const std::string base = std::string(ELEC_SOURCE_DIR) + "/examples/" + m.name;
  std::ifstream in(base + ".dbs", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), tools::write_model(tools::build_model(m)).text()) << "run modelgen examples";
}

}  // namespace tools_example_nonaqueous_test
