// Small steps of the solver loop: the damped secant step CONVG, the fixed-volume step
// CONVERGE_VOLUME, the cache reset RESETT, the heat-capacity variables of SCPCALC and the
// removal of marked species REMH2O (on the shipped water + sodium chloride model).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/line_capture.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

struct SecantCase {
  int k;
  double target, x, f, xold, fold, dxmax, tol;
  double x_after;
  int igo;
};

TEST(Convg, SecantStepsTable) {
  const std::vector<SecantCase> cases = {
      // First step: 1 % upwards, at least 0.001.
      {1, 10.0, 0.05, 0.0, 0.0, 0.0, 50.0, 1e-3, 0.051, 1},
      {1, 10.0, 500.0, 0.0, 0.0, 0.0, 50.0, 1e-3, 505.0, 1},
      {1, 10.0, -0.05, 0.0, 0.0, 0.0, 50.0, 1e-3, -0.049, 1},
      // Converged on the first call: unchanged.
      {1, 10.0, 3.0, 10.0, 0.0, 0.0, 50.0, 1e-3, 3.0, 0},
      // Flat function: x times 1.0001 instead of a division by zero.
      {2, 10.0, 2.0, 5.0, 1.0, 5.0, 50.0, 1e-3, 2.0002, 1},
      // Secant: F = 2 X, target 10 from X = 2 (F 4), XOLD 1 (F 2): S = 6 * 1 / 2 = 3.
      {2, 10.0, 2.0, 4.0, 1.0, 2.0, 50.0, 1e-3, 5.0, 1},
      // K = 30 damps by 0.1; K = 20 by 0.5.
      {30, 10.0, 2.0, 4.0, 1.0, 2.0, 50.0, 1e-3, 2.3, 1},
      {20, 10.0, 2.0, 4.0, 1.0, 2.0, 50.0, 1e-3, 3.5, 1},
      // Step cut to DXMAX with its sign.
      {2, -100.0, 2.0, 4.0, 1.0, 2.0, 5.0, 1e-3, -3.0, 1},
      // Converged at K = 3: one last secant step, IGO 0.
      {3, 10.0, 4.9999, 9.9998, 4.0, 8.0, 50.0, 1e-3, 5.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("K " + std::to_string(c.k) + " X " + std::to_string(c.x));
    double x = c.x, xold = c.xold, fold = c.fold;
    int igo = -1;
    elec::CONVG(c.k, c.target, x, c.f, xold, fold, c.dxmax, c.tol, igo);
    EXPECT_NEAR(x, c.x_after, 1e-12 * std::max(1.0, std::abs(c.x_after)));
    EXPECT_EQ(igo, c.igo);
  }
  // A secant step below 1e-7 |X| stops the search with X unchanged.
  double x = 1e6, xold = 1e6 - 1.0, fold = 0.0;
  int igo = 1;
  elec::CONVG(2, 1.0 + 1e-3, x, 1.0, xold, fold, 50.0, 1e-6, igo);
  EXPECT_EQ(igo, 0);
  EXPECT_EQ(x, 1e6);
}


TEST(ConvergeVolume, StepsAndTheUnreachableTarget) {
  fixture::allocate_engine_storage();
  // Within 1e-4 of the target (relative to the sum): converged, VAP unchanged.
  int count = 0, iret = -1;
  double vap = 1.0;
  elec::CONVERGE_VOLUME(0, count, 10.0, 10.0015, 1.0, 25.0, vap, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(vap, 1.0);
  // Ideal-gas amount of the missing volume: 1 atm x 2 L / (298.15 K x 0.082).
  elec::CONVERGE_VOLUME(0, count, 10.0, 8.0, 1.0, 25.0, vap, iret);
  EXPECT_EQ(iret, 1);
  EXPECT_NEAR(vap, 1.0 + 2.0 / (298.15 * 0.082), 1e-14);
  // The liquid alone exceeds the target: 66, with IPRT 0 no line.
  CSERVS.IPROUE = 1;
  CSERVS.IOUEUN = 16;
  capture::lines().clear();
  elec::SET_FILEFCALL(&capture::collect);
  vap = 0.01;
  elec::CONVERGE_VOLUME(0, count, 10.0, 20.0, 1.0, 25.0, vap, iret);
  EXPECT_EQ(iret, 66);
  EXPECT_TRUE(capture::lines().empty());
  vap = 0.01;
  elec::CONVERGE_VOLUME(1, count, 10.0, 20.0, 1.0, 25.0, vap, iret);
  EXPECT_EQ(iret, 66);
  ASSERT_EQ(capture::lines().size(), 1u);
  EXPECT_EQ(capture::lines()[0], "Error: Liquid Volume greater then target");
  EXPECT_EQ(count, 4);
  elec::SET_FILEFCALL(nullptr);
  data::fresh_state();
}

class SolveSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    shipped::lay_out();
  }
  void TearDown() override { data::fresh_state(); }
  static int sp(const std::string& n) { return elec::LOOKUPVNAME(n); }
  static int var(const std::string& n) { return shipped::var(n); }
  static double value(const std::string& n) { return elec::vars::value(var(n)); }
};

TEST_F(SolveSteps, ResetClearsTheCachesAndAsksForFreshKValues) {
  CGEN17.KCACHE(1, 1) = 298.15;
  CMOMCN.A1(1, 1) = 298.15;
  CMEPCN.A3(2, 2) = 78.0;
  CMDHGK.A9(3) = 300.0;
  CUNTHM.TKVLST = 310.0;
  CUNTHM.KREFRESH = 0;
  ASSERT_TRUE(CSOL146.HKFCT.allocated());
  CSOL146.HKFCT(1, 2, 1) = 298.15;  // a cached standard state of species 1
  CSOL146.HKFCP(1, 2, 1) = 1.0;
  CSOL146.HKFCV(1, 2, 1) = -56000.0;
  elec::RESETT();
  EXPECT_EQ(CSOL146.HKFCT(1, 2, 1), 0.0);
  EXPECT_EQ(CSOL146.HKFCP(1, 2, 1), 0.0);
  EXPECT_EQ(CSOL146.HKFCV(1, 2, 1), 0.0);
  EXPECT_EQ(CGEN17.KCACHE(1, 1), 0.0);
  EXPECT_EQ(CMOMCN.A1(1, 1), 0.0);
  EXPECT_EQ(CMEPCN.A3(2, 2), 0.0);
  EXPECT_EQ(CMDHGK.A9(3), 0.0);
  EXPECT_EQ(CUNTHM.TKVLST, 0.0);
  EXPECT_EQ(CUNTHM.KREFRESH, 1);
}

TEST_F(SolveSteps, RemovalWithoutMarksChangesNothing) {
  elec::vars::set(var("PH"), 6.5);
  elec::vars::set(var("LNAION"), -3.0);
  elec::vars::set(var("FH2OY"), 55.5);
  CSOL3E.VALI(1) = 55.5;
  elec::REMH2O();
  EXPECT_EQ(value("PH"), 6.5);
  EXPECT_EQ(value("LNAION"), -3.0);
  EXPECT_EQ(value("FH2OY"), 55.5);
}

TEST_F(SolveSteps, MarkedSpeciesGoButTheWaterInflowStaysUnlessTraceWaterWasAdded) {
  elec::vars::set(var("LNAION"), -3.0);
  elec::vars::set(var("FH2OY"), 55.5);
  CSOL3E.VALI(1) = 55.5;
  CSOL3L.IZERSP(sp("NAION")) = 1;
  CENGIN.IH2OAD = 0;  // a mark from a phase check: the water inflow is real
  elec::REMH2O();
  EXPECT_EQ(value("LNAION"), -300.0);
  EXPECT_EQ(value("FH2OY"), 55.5);
  EXPECT_EQ(CSOL3E.VALI(1), 55.5);
  EXPECT_EQ(CSOL3L.IZERSP(sp("NAION")), 0);
  // With the set-up's trace water, the water inflow goes too.
  CSOL3L.IZERSP(sp("NAION")) = 1;
  CENGIN.IH2OAD = 1;
  elec::REMH2O();
  EXPECT_EQ(value("FH2OY"), 0.0);
  EXPECT_EQ(CSOL3E.VALI(1), 0.0);
  EXPECT_EQ(CENGIN.IH2OAD, 0);
}

TEST_F(SolveSteps, HeatCapacityVariablesWithoutCpAreLeftAlone) {
  // The ideal model has no "CP": CALCCP is not called, the results go nowhere.
  CENGIN.CPRES(1) = 5.0;
  CENGIN.CPRES(2) = 4.0;
  elec::SCPCALC();
  EXPECT_EQ(CSETUP.NCPPT, 0);
}

}  // namespace
