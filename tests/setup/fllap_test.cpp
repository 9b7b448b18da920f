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
#include "line_capture.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"

namespace setup_fllap_test {

using namespace data;

class HostPassThroughEstimatorDouble : public ::testing::Test {
 protected:
  // The shipped model NAME, with the fixed variables EXTRA added to its table.
  void load(const std::string& name, const std::vector<std::string>& extra = {}) {
    fixture::allocate_engine_storage();
    const auto models = tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR));
    bool found = false;
    for (const auto& m : models)
      if (m.name == name) {
        tools::ModelSpec spec = tools::build_model(m);
        for (const std::string& v : extra) {
          spec.equations.variables.push_back(v);
          spec.equations.kv.push_back({2, 0});
        }
        ASSERT_EQ(fixture::read_spec(dir, spec), 0) << modelfile::read_failure();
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
    elec::SET_FILEFCALL(nullptr);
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

// Fault: a saved start cleared the solid amounts and then set the solid's start value from
// them, so the saved amount of a solid became 0. The solid keeps its saved amount, and the
// trial-solid table hands it back as the input species' solid amount. The table is set by
// hand: TRPPT1 does not run on a saved start.
TEST_F(HostPassThroughEstimatorDouble, SavedStartKeepsTheSavedSolidAmount_HandSet) {
  load("h2o-nacl-halite");
  const int i = elec::LOOKUPSPNAME("NACLIN");
  const int s = elec::LOOKUPVNAME("NACLPPT");
  ASSERT_GT(i, 0);
  ASSERT_GT(s, 0);
  for (int k = 1; k <= CSOL2A.NU; ++k) CTRA2A.BSTSAV(k) = 0.5;
  CTRA2A.BSTSAV(s) = 0.3;
  CTRA2A.PPTVAL(i) = 0.2;  // the host's solid amount: solids are present
  CTRA2A.KVEC(2, 1) = i;
  CTRA2A.KVEC(3, 1) = s;
  CTRA2A.NINIT = 1;
  run();
  ASSERT_EQ(CTRA2A.NINIT, 1);
  EXPECT_EQ(CTRA2A.NSPPT, 1);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(var("NACLPPT")), 0.3);
  EXPECT_DOUBLE_EQ(CTRA2A.PPTVAL(i), 0.3);
}

// On the estimate the host's solid amount is the solid's start value, traced with its input
// species at trace level 3.
TEST_F(HostPassThroughEstimatorDouble, EstimatedStartTakesTheHostSolidAmountAndTracesIt_HandSet) {
  load("h2o-nacl-halite");
  const int i = elec::LOOKUPSPNAME("NACLIN");
  CTRA2A.PPTVAL(i) = 0.2;
  CSERVS.ITRACE = 3;
  CSERVS.IPROUE = 1;
  capture::start();
  run();
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(var("NACLPPT")), 0.2);
  EXPECT_NE(capture::text().find("    KPPT=    " + std::to_string(i) + "  NACLPPT"), std::string::npos)
      << capture::text();
}

// Fault: a host run never created the exclusion, output and solid marks of the variables, so
// the steps that set them were skipped. The host's solid is marked, every unknown is an output,
// and a species left out is excluded.
TEST_F(HostPassThroughEstimatorDouble, HostRunCreatesAndSetsTheVariableMarks_HandSet) {
  load("h2o-nacl-halite");
  // No other set-up of a call-mode-4 run creates the marks.
  CENGIN.IXCLMK.reset();
  CENGIN.IOUTMK.reset();
  CENGIN.ISLDMK.reset();
  const int i = elec::LOOKUPSPNAME("NACLIN");
  CTRA2A.PPTVAL(i) = 0.2;
  CSOL3E.VALI(i) = 0.0;  // no salt flows in: its ions are left out
  run();
  ASSERT_TRUE(CENGIN.ISLDMK.allocated());
  EXPECT_EQ(CENGIN.ISLDMK(var("NACLPPT")), 1);
  EXPECT_EQ(CENGIN.ISLDMK(var("LHION")), 0);
  ASSERT_TRUE(CENGIN.IOUTMK.allocated());
  EXPECT_EQ(CENGIN.IOUTMK(var("LHION")), 1);
  EXPECT_EQ(CENGIN.IOUTMK(var("T")), 0);
  ASSERT_TRUE(CENGIN.IXCLMK.allocated());
  EXPECT_EQ(CENGIN.IXCLMK(var("LNAION")), 1);
  EXPECT_EQ(CENGIN.IXCLMK(var("LHION")), 0);
}

// Call mode 4 has its own table of calculation types: 7 leaves the key variables to the
// exchange list, 8 fixes "H2O" and frees "T", and 9 counts as 1 (the vapour amount given,
// the pressure free). The liquid amount stays an unknown in all three.
TEST_F(HostPassThroughEstimatorDouble, CalculationTypesSevenToNineOfTheHostTable) {
  load("h2o-nacl-halite");
  struct Row {
    int iflash;
    std::vector<std::string> fixed, unknown;
  };
  const std::vector<Row> rows = {
      {7, {"T", "PT"}, {"LIQMOL", "PH", "ENTHALPY"}},
      {8, {"H2O", "PT"}, {"T", "LIQMOL"}},
      {9, {"V", "T"}, {"PT", "LIQMOL", "ENTHALPY"}},
  };
  for (const Row& r : rows) {
    CTRA2A.IFLASH = r.iflash;
    run();
    for (const auto& n : r.fixed) EXPECT_EQ(CSOL3L.KV(5, var(n)), 2) << r.iflash << " " << n;
    for (const auto& n : r.unknown) EXPECT_EQ(CSOL3L.KV(5, var(n)), 1) << r.iflash << " " << n;
  }
}

// Fault: the vector variable "Z" had its place in AV (column 8) overwritten with the count of
// item-1 values; the count belongs in its length (column 7). The model's item-1 values are set
// by hand: no shipped model has them.
TEST_F(HostPassThroughEstimatorDouble, VectorVariableZTakesTheItemOneCountAsItsLength_HandSet) {
  load("h2o-nacl", {"Z"});
  const int z = var("Z");
  ASSERT_GT(z, 0);
  const int place = CSOL3L.KV(8, z);
  CSOL2A.NS = 2;
  CENGIN.PHASEV.reset();
  CENGIN.PHASEV.allocate(2);
  CENGIN.PHASEV(1) = -1.5;
  CENGIN.PHASEV(2) = 2.5;
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(CSOL3L.KV(8, z), place);
  EXPECT_EQ(CSOL3L.KV(7, z), 2);
  EXPECT_EQ(CSOL26.ZTAB(1, 1), z);
  EXPECT_EQ(CSOL26.ZTAB(2, 2), 2);
  EXPECT_DOUBLE_EQ(CSOL26.ZTAB(1, 3), 1.5);
}

// With more interaction entries than species every "Z" row is written, the last one too: a
// row left from before (301 of 301 here) does not stay.
TEST_F(HostPassThroughEstimatorDouble, VectorVariableZWritesEveryInteractionEntry) {
  load("h2o-nacl", {"Z"});
  const int z = var("Z");
  ASSERT_GT(z, 0);
  const int ns = PROBQO.MAXSPE + 1;
  ASSERT_GE(CSOL26.ZTAB.extent(1), ns);
  CSOL2A.NS = ns;
  CSOL26.ZTAB(ns, 1) = 99;
  CSOL26.ZTAB(ns, 2) = 99;
  CSOL26.ZTAB(ns, 3) = 99.0;
  run();
  EXPECT_EQ(CSOL26.ZTAB(ns, 1), z);
  EXPECT_EQ(CSOL26.ZTAB(ns, 2), ns);
  EXPECT_EQ(CSOL26.ZTAB(ns, 3), 0.0);
}

// The trace of the molecular units with the kept-species list, and per estimate pass the
// inflows before and after the solid correction, the solid amounts, the vapour marker and the
// estimate after UPPER.
TEST_F(HostPassThroughEstimatorDouble, EstimatePassTraceAtLevelFour) {
  load("h2o-nacl-halite");
  CSERVS.ITRACE = 4;
  CSERVS.IPROUE = 1;
  capture::start();
  run();
  const std::string t = capture::text();
  for (const char* line : {"   IN FLLAP, IELIM:", "   IN FLLAP, VALI BEFORE PPTVAL CORRECTION:\n", "   PPTVAL:\n",
                           "   IN FLLAP, VALI AFTER PPTVAL CORRECTION:\n", "   IN FLLAP, VELIM =",
                           "   IN FLLAP, RETURN FROM UPPER, BRES=  0.0000E+00  BSTVAL:\n"})
    EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
  EXPECT_LT(t.find("VALI BEFORE"), t.find("RETURN FROM UPPER"));
}

}  // namespace setup_fllap_test
