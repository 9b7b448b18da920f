// The shipped models under the engine's key-variable set-up (LAP6, LAP17, LAP21): for a fixed
// temperature and pressure (IFLASH 0) and for a fixed vapour amount at a free pressure
// (IFLASH 1), both with IVOLUM 1, the unknowns the set-up frees are exactly as many as the
// algebraic equations, and they are the unknowns the file marks (with "V" and "PT" exchanged
// for IFLASH 1).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace tools_shipped_setup_test {

using namespace tools;

class ShippedSetup : public ::testing::TestWithParam<int> {
 protected:
  // Fresh engine storage with the model read; returns the file's KV row 5.
  std::vector<int> load() {
    fixture::allocate_engine_storage();
    const ChemModel m = shipped_models(load_published(ELEC_SHARED_DATA_DIR))[static_cast<std::size_t>(GetParam())];
    const ModelSpec spec = build_model(m);
    algebraic_ = 0;
    for (const auto& ke : spec.equations.ke) algebraic_ += ke[0] == 1;
    EXPECT_EQ(fixture::read_spec(dir_, spec), 0);
    std::vector<int> kv;
    for (int i = 1; i <= data::CSOL3L.N(1); ++i) kv.push_back(data::CSOL3L.KV(5, i));
    return kv;
  }
  void TearDown() override { data::fresh_state(); }
  fixture::TempDir dir_;
  int algebraic_ = 0;
};

std::string setup_model_name(const ::testing::TestParamInfo<int>& p) {
  static const char* const names[] = {"h2o_nacl", "h2o_nacl_pitzer", "h2o_kcl_nacl_pitzer", "h2o_nacl_halite"};
  return names[p.param];
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedSetup, ::testing::Values(0, 1, 2, 3), setup_model_name);

TEST_P(ShippedSetup, SquareForFixedTemperatureAndForFixedVapour) {
  for (const int iflash : {0, 1}) {
    SCOPED_TRACE("IFLASH " + std::to_string(iflash));
    load();
    const setup::UnknownCount c = setup::count_free_unknowns(iflash, 1);
    EXPECT_EQ(c.algebraic, algebraic_);
    EXPECT_EQ(c.unknowns, c.algebraic);
  }
}

TEST_P(ShippedSetup, SetUpFreesTheUnknownsTheFileMarks) {
  for (const int iflash : {0, 1}) {
    SCOPED_TRACE("IFLASH " + std::to_string(iflash));
    const std::vector<int> file = load();
    data::CTRA2A.IFLASH = iflash;
    data::CTRA2A.IVOLUM = 1;
    elec::LAP6();
    elec::LAP17();
    double target = 0.0;
    elec::LAP21(target);
    const int v = elec::LOOKUPNAMEV("V"), pt = elec::LOOKUPNAMEV("PT");
    ASSERT_GT(v, 0);
    ASSERT_GT(pt, 0);
    for (int i = 1; i <= data::CSOL3L.N(1); ++i) {
      int want = file[static_cast<std::size_t>(i - 1)];
      if (iflash == 1 && i == v) want = 2;
      if (iflash == 1 && i == pt) want = 1;
      EXPECT_EQ(data::CSOL3L.KV(5, i), want) << data::CSOL3B.NAMEV(i).view();
    }
  }
}

}  // namespace tools_shipped_setup_test
