// The layout listing of QOSET1 on the shipped water + sodium chloride model (ideal): written to
// the message stream after every layout at trace level above 5, nothing at level 5.
#include <gtest/gtest.h>

#include <string>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "line_capture.hpp"
#include "modelfile/fixture.hpp"
#include "services/streams.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace setup_layout_listing_test {

using namespace data;

class LayoutListing : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    const auto models = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR));
    ASSERT_EQ(fixture::read_spec(dir, tools::build_model(models[0])), 0) << modelfile::read_failure();
    CSERVS.IPROUE = 1;
    CSERVS.IPRTRM = 0;
    capture::start();
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  std::string layout(int isetu) {
    capture::lines().clear();
    CSETUP.ISETU = isetu;
    elec::QOSETU();
    return capture::text();
  }
  bool has(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }
  fixture::TempDir dir;
};

TEST_F(LayoutListing, FullLayoutAndRenumberingListTheLayoutAboveLevelFive) {
  CSERVS.ITRACE = 6;
  for (const int isetu : {0, 1}) {
    SCOPED_TRACE(isetu);
    const std::string t = layout(isetu);
    EXPECT_TRUE(has(t, "   NCHEM =")) << t;
    EXPECT_TRUE(has(t, "   NU =    7")) << t;
    EXPECT_TRUE(has(t, "   NK=    3   NQBAL=    3   NTOT=   15")) << t;
    // The ALG numbers of the first four blocks as the model's listing gives them.
    EXPECT_TRUE(has(t, "   NALG:       3       4       5       6")) << t;
    EXPECT_TRUE(has(t, "   N(1) =")) << t;
    EXPECT_TRUE(has(t, "  NDEFIN:")) << t;
    // The derived-property names the model load put in, with their settings.
    EXPECT_TRUE(has(t, "  DEFINE VARIABLE    COMP FREQ\n  OSPRES                     1\n  ORP                        1\n"
                       "  ECOND                      2\n"))
        << t;
    EXPECT_TRUE(has(t, "\n  D_H2O                      2\n")) << t;
    EXPECT_TRUE(has(t, "       K-VALUE          NKLOC  NKVLOC")) << t;
    EXPECT_TRUE(has(t, "      NTPTR =")) << t;
    EXPECT_TRUE(has(t, "  NEQSPE   1:")) << t;
    EXPECT_TRUE(has(t, "NACLAQ")) << t;
  }
}

TEST_F(LayoutListing, NothingAtLevelFiveOrWithTheMessageFileOff) {
  CSERVS.ITRACE = 5;
  EXPECT_FALSE(has(layout(0), "   N(1) ="));
  CSERVS.ITRACE = 6;
  CSERVS.IPROUE = 0;
  EXPECT_FALSE(has(layout(0), "   N(1) ="));
}

}  // namespace setup_layout_listing_test
