// A model load raises the layout stamp and clears the flow map, so that lists built from the
// previous model's layout are rebuilt; a load that fails changes neither.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/shipped.hpp"
#include "modelfile/fixture.hpp"
#include "reports/reports.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"

namespace reports_model_load_test {

using namespace data;

// Every test starts from the h2o-nacl model with its flow map built and the stamp saved, reads a
// second text over it and compares both with that start. Filling the map first matters: on a map
// still at zero, the cleared check would prove nothing.
std::string shipped_text(const std::string& model) {
  std::ifstream in(std::string(ELEC_SOURCE_DIR) + "/examples/" + model + ".dbs", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Scans the raw storage from index 0, so each element of the map counts, and one nonzero entry is
// enough to fail.
bool map_is_clear() {
  const auto& m = CTRA2A.MAPFLO;
  for (int k = 0; k < m.size(); ++k)
    if (m.data()[k] != 0) return false;
  return true;
}

class ModelLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl"));
    elec::FLOMAP();
    ASSERT_EQ(CTRA2A.MAPFLO(1, 1), elec::IVQT("H2OIN"));
    stamp_ = CENGIN.LAYSTP;
  }
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
  int stamp_ = 0;
};

TEST_F(ModelLoad, AnotherModelRaisesTheStampAndClearsTheMap) {
  ASSERT_EQ(fixture::read_text(dir_, shipped_text("h2o-kcl-nacl-pitzer")), 0);
  EXPECT_EQ(CENGIN.LAYSTP, stamp_ + 1);
  EXPECT_TRUE(map_is_clear());
  elec::LAP6();
  elec::FLOMAP();
  for (int i = 1; i <= CSOL2A.NI; ++i) EXPECT_EQ(CTRA2A.MAPFLO(i, 1), elec::IVQT(CSOL2J.SPNAME(i).view())) << i;
  // KCLIN comes with the second model, so finding it shows that the loop above ran over the new
  // species list.
  EXPECT_GT(elec::LOOKUPSPNAME("KCLIN"), 0);
}

TEST_F(ModelLoad, TheSameModelAgainStillCountsAsANewLayout) {
  ASSERT_EQ(fixture::read_text(dir_, shipped_text("h2o-nacl")), 0);
  EXPECT_EQ(CENGIN.LAYSTP, stamp_ + 1);
  EXPECT_TRUE(map_is_clear());
}

TEST_F(ModelLoad, AFailedLoadLeavesStampAndMap) {
  // A hand-set mark: clearing the map would turn it into 0 and rebuilding would write a variable
  // index, so either shows.
  CTRA2A.MAPFLO(1, 1) = -5;
  EXPECT_NE(fixture::read_text(dir_, "not a model\n"), 0);
  EXPECT_EQ(CENGIN.LAYSTP, stamp_);
  EXPECT_EQ(CTRA2A.MAPFLO(1, 1), -5);
}

}  // namespace reports_model_load_test
