// The set-up pass of call mode 4 (FLLAP) on the shipped models, the host's case placed in the
// records by the test; the phase-amount estimator is the UPPER double of this folder (it leaves
// the estimate as it is).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "estimate_doubles.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace setup_fllap_test {

using namespace data;

class HostPassThroughEstimatorDouble : public ::testing::Test {
 protected:
  void load(const std::string& name) {
    fixture::allocate_engine_storage();
    const auto models = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR));
    bool found = false;
    for (const auto& m : models)
      if (m.name == name) {
        ASSERT_EQ(fixture::read_spec(dir, tools::build_model(m)), 0) << modelfile::read_failure();
        found = true;
      }
    ASSERT_TRUE(found) << name;
    doubles::reset();
    CTRA2A.TEMK = 298.15;
    CTRA2A.PATM = 1.0;
    CTRA2A.IFLASH = 0;
    CTRA2A.IVOLUM = 1;
    CSOL3E.VALI(1) = 55.508;
    CSOL3E.VALI(2) = 1.0;
    CENGIN.ISETUP = 1;
  }
  void TearDown() override {
    doubles::reset();
    data::fresh_state();
  }
  int run() {
    int n = -1;
    elec::FLLAP(n);
    return n;
  }
  int var(const std::string& n) { return elec::LOOKUPNAMEV(n); }
  fixture::TempDir dir;
};

TEST_F(HostPassThroughEstimatorDouble, IterationAndBoundSettings) {
  load("h2o-nacl");
  struct Row {
    int iter, bound, max_iter, boun;
  };
  for (const Row& r : {Row{10, 5, 30, 20}, Row{0, 0, 50, 20}, Row{80, 30, 80, 30}, Row{-3, 25, 50, 25}}) {
    CENGIN.ITRBAS = r.iter;
    CENGIN.IBOUN = r.bound;
    run();
    EXPECT_EQ(CENGIN.MAXITR, r.max_iter) << r.iter;
    EXPECT_EQ(CENGIN.IBOUN, r.boun) << r.bound;
    EXPECT_EQ(CENGIN.IVBOU, 15);
    EXPECT_EQ(CTRA2A.LCFILI, 10);
  }
}

TEST_F(HostPassThroughEstimatorDouble, FixedVapourFreesTheTemperatureAndFixedFractionFreesTheVolume) {
  load("h2o-nacl");
  CTRA2A.IFLASH = 2;
  CTRA2A.IVOLUM = 1;
  CSETUP.VAPOR = 0.25;
  run();
  EXPECT_EQ(CSOL3L.KV(5, var("V")), 2);
  EXPECT_EQ(CSOL3L.KV(5, var("T")), 1);
  EXPECT_EQ(CSOL3L.KV(5, var("PT")), 2);
  EXPECT_EQ(CSOL3L.KV(5, var("FRAC")), 2);
  EXPECT_EQ(CSOL3L.KV(5, var("VOL")), 1);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(var("V")), 0.25);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(var("T")), 298.15);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(var("FNACLY")), CTRA2A.FINYVL(2));
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(var("NACLIN")), 1.0);
}

TEST_F(HostPassThroughEstimatorDouble, ExchangeListUsesAtMostFivePairs) {
  load("h2o-nacl");
  CTRA2A.IFLASH = 7;
  auto& u = CSETUP;
  u.NXCHG = 6;
  for (int k = 1; k <= 5; ++k) {
    u.IXCFRE(k) = var("PT");
    u.IXCFIX(k) = var("V");
    CENGIN.XCHVAL(k) = 0.1;
  }
  // The sixth pair lies past the list's bound: it is not applied.
  u.IXCFRE(6) = var("T");
  u.IXCFIX(6) = var("PH");
  CENGIN.XCHVAL(6) = 7.5;
  run();
  const int v = var("V"), ph = var("PH");
  EXPECT_EQ(CSOL3H.NFIX(v), 1);
  EXPECT_DOUBLE_EQ(CSOL3H.FIXVAL(v), 0.1);
  EXPECT_EQ(CSOL3L.KV(5, v), 2);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(v), 0.1);
  EXPECT_EQ(CSOL3L.KV(5, var("PT")), 1);
  EXPECT_EQ(CSOL3H.NFIX(ph), 0);
  EXPECT_NE(CSOL3E.XVARINI(ph), 7.5);
}

TEST_F(HostPassThroughEstimatorDouble, SavedStartWithAnAbsentMaterialFallsBackToTheEstimate) {
  load("h2o-nacl");
  // Saved amounts that carry sodium chloride while the inflow holds water only.
  CSOL3E.VALI(2) = 0.0;
  for (int s = 1; s <= CSOL2A.NU; ++s) CTRA2A.BSTSAV(s) = 0.5;
  CTRA2A.NINIT = 1;
  run();
  EXPECT_EQ(CTRA2A.NINIT, 0);
  EXPECT_EQ(doubles::upper_calls, 1);
}

TEST_F(HostPassThroughEstimatorDouble, SavedStartLoadsTheSavedAmounts) {
  load("h2o-nacl");
  for (int s = 1; s <= CSOL2A.NU; ++s) CTRA2A.BSTSAV(s) = 0.5;
  CTRA2A.NINIT = 1;
  run();
  EXPECT_EQ(CTRA2A.NINIT, 1);
  EXPECT_EQ(doubles::upper_calls, 0);
  EXPECT_NEAR(CSOL3E.XVARINI(var("LNACLAQ")), std::log(0.5), 1e-12);
}

TEST_F(HostPassThroughEstimatorDouble, SolidAmountBeyondTheInflowIsCutToATenth) {
  load("h2o-nacl-halite");
  const int i = elec::LOOKUPSPNAME("NACLIN");
  ASSERT_GT(i, 0);
  CTRA2A.PPTVAL(i) = 5.0;  // five moles of halite from one mole of salt
  run();
  EXPECT_DOUBLE_EQ(CTRA2A.PPTVAL(i), 0.1);
  EXPECT_EQ(CTRA2A.NSPPT, 1);
}

}  // namespace setup_fllap_test
