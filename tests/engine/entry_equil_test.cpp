// The equilibrium functions over a scripted double of the point routine (EQUIL's point hook):
// the solve status as the caller's error code, the error list, the retries and refinements of
// functions 12, 15 and 16, water saturation, the settings undone on return. Every test here
// passes through that double; its name says so.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "thermo/vars.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

// What the double saw at each call, and the script it follows.
struct Seen {
  double tc, frac;
  int iflash, ivolum, nova, nalsld;
  double fixvar;
};
struct Script {
  std::vector<int> statuses;  // one per call; the last one repeats
  std::vector<Seen> seen;
  // Called after the status is set, to fill the species vector or the error list.
  std::function<void(int call, base::ArrayRef<double, 1> spvec, double& fracus)> fill;
};
Script g_script;

void point_double(double TC, double P, base::ArrayRef<double, 1>, base::ArrayRef<double, 1>, base::ArrayRef<double, 1>,
                  double, double, double, double, double& FRAC, double&, double& FRACUS,
                  base::ArrayRef<double, 1> STREAM, base::ArrayRef<double, 1> SPVEC, int, int,
                  base::ArrayRef<double, 1>, int LSTRM, base::ArrayRef<double, 1>) {
  const int call = static_cast<int>(g_script.seen.size());
  g_script.seen.push_back({TC, FRAC, CTRA2A.IFLASH, CTRA2A.IVOLUM, CENGIN.NOVA, CENGIN.NALSLD, CTRA2A.FIXVAR});
  const auto& st = g_script.statuses;
  CENGIN.NERR = st.empty() ? 0 : st[std::min<std::size_t>(static_cast<std::size_t>(call), st.size() - 1)];
  FRACUS = FRAC;
  for (int k = 1; k <= LSTRM; ++k) STREAM(k) = 7.0;
  // The point routine answers at the pressure it was given, as the solve of a fixed pressure does.
  SPVEC(PROBQO.MAXSPE + 2) = P;
  if (g_script.fill) g_script.fill(call, SPVEC, FRACUS);
}

// What a solved point of a function that computes its temperature or pressure holds where
// EQUIL checks the function's target: the solved temperature and pressure in the species
// vector and, for an enthalpy target H, the phases' enthalpies in the stream vector (all in
// the first liquid).
// The phase blocks lie where EQINIT's section table puts them (the double's model is read
// without EQINIT).
void computed_state(base::ArrayRef<double, 1> spvec, double* stream, double h) {
  const int m = PROBQO.MAXSPE, n = PROBQO.MAXINP;
  for (const auto& [k, at] : {std::pair{2, n}, std::pair{4, 2 * n + 20}, std::pair{6, 3 * n + 40}, std::pair{8, 4 * n + 60}})
    CTRA2A.IGC(k) = at;
  spvec(m + 1) = 350.0;
  spvec(m + 2) = 1.0;
  for (const int k : {2, 4, 6, 8}) stream[CTRA2A.IGC(k) + 3] = 0.0;
  stream[CTRA2A.IGC(2) + 3] += h;
}

class EquilThroughDouble : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shipped::read("h2o-nacl.dbs"));
    engine::point_routine = point_double;
    g_script = Script{};
    CGEN56.NERRLS = 0;
    stream_.assign(1330, 0.0);
    y_.assign(610, 0.0);
  }
  void TearDown() override {
    engine::point_routine = nullptr;
    g_script = Script{};
    data::fresh_state();
  }
  int call(int f, double s1 = 0.0, double s2 = 0.0, double s3 = 0.0, int guess = 0) {
    std::vector<double> act(7), scale(300), g(7);
    std::vector<int> isol(7, 1);
    int ierr = -1;
    elec::EQCALC(f, guess, 25.0, 1.0, {fin_.data(), 2}, s1, s2, s3, {isol.data(), 7}, {stream_.data(), 1330},
                 {y_.data(), 610}, {act.data(), 7}, {scale.data(), 300}, {g.data(), 7}, ierr);
    return ierr;
  }
  std::vector<double> fin_ = {55.5, 1.0}, stream_, y_;
};

TEST_F(EquilThroughDouble, SolveStatusBecomesTheErrorCode) {
  struct Case {
    int status, ierr, entries;
    bool stream_kept;
  };
  for (const Case c : {Case{0, 0, 0, true}, Case{14, 0, 0, true}, Case{15, 0, 0, true}, Case{1, 3, 1, false},
                       Case{17, 3, 1, false}, Case{54, 1, 0, true}, Case{1200, 1200, 0, true}}) {
    g_script = Script{{c.status}, {}, {}};
    CGEN56.NERRLS = 0;
    EXPECT_EQ(call(1), c.ierr) << c.status;
    EXPECT_EQ(CGEN56.NERRLS, c.entries) << c.status;
    EXPECT_EQ(stream_[0], c.stream_kept ? 7.0 : 0.0) << c.status;
  }
  EXPECT_EQ(std::string(CGEN56.ERRTXT(1, 1).trimmed()), " *** ERROR: THE EQUILIBRIUM COMPUTATION DID NOT CONVERGE.");
  // The function line of a failed solve names the function's number, as a refused call's does
  // (indented by 12, not 13).
  EXPECT_EQ(std::string(CGEN56.ERRTXT(2, 1).trimmed()), "            EQUILIBRIUM FUNCTION:1");
  EXPECT_EQ(std::string(CGEN56.ERRTXT(3, 1).trimmed()), "            TEMP, PRES");
}

// Every call clears the abort request, except under a flowsheet host, which owns it.
TEST_F(EquilThroughDouble, AbortRequestStaysAsAFlowsheetHostSetIt) {
  for (const int flowsheet : {0, 1}) {
    CSERVS.IFLSH1 = flowsheet;
    CENGIN.IABORT = 1;
    g_script = Script{{0}, {}, {}};
    EXPECT_EQ(call(1), 0);
    EXPECT_EQ(CENGIN.IABORT, flowsheet) << flowsheet;
  }
  CSERVS.IFLSH1 = 0;
  CENGIN.IABORT = 0;
}

// The dew point on temperature accepts its first point when the liquid left, the organic
// liquid of a model that has one included, lies within a tenth of the target and the target;
// only inside the refinement loop does the organic liquid wait for the second-liquid switch.
// The refinement solves nothing more: the solves after the first are those that judge the
// answer, the plain points either side of its temperature and the answer's own solve again.
TEST_F(EquilThroughDouble, DewPointCountsTheOrganicLiquidOfItsFirstPoint) {
  ASSERT_TRUE(shipped::read("h2o-hexane.dbs"));
  ASSERT_EQ(CSOL2A.NI, 2);
  const int liqmol = elec::LOOKUPNAMEV("LIQMOL"), toto = elec::LOOKUPNAMEV("TOTO");
  ASSERT_GT(liqmol, 0);
  ASSERT_GT(toto, 0);
  // Value slots as a set-up gives them (the double runs no set-up).
  shipped::lay_out();
  ASSERT_GT(CSOL3L.KV(8, liqmol), 0);
  ASSERT_GT(CSOL3L.KV(8, toto), 0);
  const double total = fin_[0] + fin_[1];
  const double target = 1e-6 * total;  // min(1e-6 total, 1e-6) raised to 1e-6 total
  g_script = Script{{0}, {}, [&](int, base::ArrayRef<double, 1> spvec, double&) {
                      CSETUP.NTOPT = toto;
                      CENGIN.TWOLIQ = 0;  // the call's own reset turns it on for this model
                      elec::vars::set(liqmol, 0.0);
                      elec::vars::set(toto, 0.5 * target);
                      computed_state(spvec, stream_.data(), 0.0);
                    }};
  EXPECT_EQ(call(5), 0);
  EXPECT_NEAR(CENGIN.LIQTGT, target, 1e-18);
  ASSERT_EQ(g_script.seen.size(), 4u);
  EXPECT_EQ(g_script.seen[0].iflash, 8);
  EXPECT_EQ(g_script.seen[1].iflash, 0);
  EXPECT_EQ(g_script.seen[2].iflash, 0);
  EXPECT_EQ(g_script.seen[3].iflash, 8);
}

TEST_F(EquilThroughDouble, GuessArgumentClearsKeepsOrLoadsTheSpeciesVector) {
  // The double leaves the species vector alone but for the pressure it answers at (1 atm): what
  // is left is what the entry point did.
  const std::size_t pressure = static_cast<std::size_t>(PROBQO.MAXSPE + 1);
  auto expect_all = [&](double v) {
    for (std::size_t k = 0; k < y_.size(); ++k) EXPECT_EQ(y_[k], k == pressure ? 1.0 : v) << k;
  };
  y_.assign(610, 2.0);
  CTRA2A.NINIT = 1;
  EXPECT_EQ(call(1, 0, 0, 0, -1), 0);
  EXPECT_EQ(CTRA2A.NINIT, 1);
  expect_all(2.0);
  EXPECT_EQ(call(1, 0, 0, 0, 0), 0);
  EXPECT_EQ(CTRA2A.NINIT, 0);
  expect_all(0.0);
  y_.assign(610, 3.0);
  EXPECT_EQ(call(1, 0, 0, 0, 1), 0);
  EXPECT_EQ(CTRA2A.NINIT, 1);
  EXPECT_EQ(CTRA2A.BSTSAV(1), 3.0);
}

TEST_F(EquilThroughDouble, MessageSuppressionNeverOutlastsAFailedCall) {
  g_script = Script{{1}, {}, [](int, base::ArrayRef<double, 1>, double&) { CSERVS.NMSUPP = 1; }};
  EXPECT_EQ(call(1), 3);
  EXPECT_EQ(CSERVS.NMSUPP, 0);
}

TEST_F(EquilThroughDouble, NoVapourNoSolidsUndoneOnReturn) {
  EXPECT_EQ(call(20), 0);
  ASSERT_EQ(g_script.seen.size(), 1u);
  EXPECT_EQ(g_script.seen[0].nova, 1);
  EXPECT_EQ(g_script.seen[0].nalsld, -1);
  EXPECT_EQ(CENGIN.NOVA, 0);
  EXPECT_EQ(CSETUP.VELIM, 0.0);
  EXPECT_EQ(CENGIN.NALSLD, 0);
  EXPECT_EQ(CTRA2A.NSPPT, 0);
}

TEST_F(EquilThroughDouble, PhInflowRetriesHoldTheAmountThenRaiseIt) {
  // Every solve fails: the held point, then two tenfold raises, then the failure.
  g_script = Script{{1}, {}, {}};
  EXPECT_EQ(call(15, 7.0, 2.0), 3);
  ASSERT_EQ(g_script.seen.size(), 4u);
  const double a0 = 1.0;
  std::vector<int> ivolum;
  for (const Seen& s : g_script.seen) ivolum.push_back(s.ivolum);
  EXPECT_EQ(ivolum, (std::vector<int>{6, 1, 6, 6}));
  EXPECT_DOUBLE_EQ(g_script.seen[1].frac, a0);
  EXPECT_DOUBLE_EQ(g_script.seen[2].frac, 10.0 * a0);
  EXPECT_DOUBLE_EQ(g_script.seen[3].frac, 100.0 * a0);
  // The held point succeeds: the search is repeated from it (its answer holds an aqueous
  // liquid, without which it has no pH).
  g_script = Script{{1, 0, 0}, {}, [](int, base::ArrayRef<double, 1> spvec, double&) {
                      spvec(PROBQO.MAXSPE + 1) = 350.0;
                      spvec(PROBQO.MAXSPE + 4) = 55.5;
                    }};
  EXPECT_EQ(call(15, 7.0, 2.0), 0);
  ASSERT_EQ(g_script.seen.size(), 3u);
  EXPECT_EQ(g_script.seen[2].ivolum, 6);
  EXPECT_EQ(CTRA2A.NINIT, 1);
}

TEST_F(EquilThroughDouble, PrecipitationPointRefinesItsTargetFourTimes) {
  // The amount found barely exceeds the target: the target is cut tenfold, at most four times.
  // Each point holds the liquid the solid precipitates from.
  g_script = Script{{0}, {}, [this](int, base::ArrayRef<double, 1> spvec, double& found) {
                      found = CTRA2A.FIXVAR * 1.0005 - fin_[1];
                      spvec(PROBQO.MAXSPE + 1) = 350.0;
                      spvec(PROBQO.MAXSPE + 4) = 55.5;
                    }};
  EXPECT_EQ(call(16, 6.0, 2.0), 0);
  ASSERT_EQ(g_script.seen.size(), 5u);
  const double start = 1e-8 * (55.5 + 1.0);
  EXPECT_DOUBLE_EQ(g_script.seen[0].fixvar, start);
  EXPECT_DOUBLE_EQ(g_script.seen[1].fixvar, start * static_cast<double>(0.1f));
  EXPECT_EQ(CTRA2A.NINIT, 1);
}

TEST_F(EquilThroughDouble, EnthalpyFunctionFallsBackOnAnIsothermalPoint) {
  g_script = Script{{1, 0, 0}, {}, [&](int, base::ArrayRef<double, 1> spvec, double&) {
                      computed_state(spvec, stream_.data(), -5000.0);
                    }};
  EXPECT_EQ(call(12, -5000.0), 0);
  std::vector<int> iflash;
  for (const Seen& s : g_script.seen) iflash.push_back(s.iflash);
  EXPECT_EQ(iflash, (std::vector<int>{6, 0, 6}));
  EXPECT_EQ(CTRA2A.NINIT, 1);
}

// Functions 6 and 7 succeed only at a point that holds the vapour amount given (within 1e-3 of
// the smaller phase, or 2e-6 of the feed that the fills keep in either phase): a solve that ends
// all vapour is a failure, reported as such with the stream vector cleared.
TEST_F(EquilThroughDouble, VapourAmountFunctionsFailAtAPointWithAnotherAmount) {
  const double total = fin_[0] + fin_[1];
  struct Case {
    int f;
    double vapour;
    int ierr;
  };
  for (const Case c : {Case{7, 28.25, 0}, Case{7, 28.25 + 1e-3 * 28.25, 0}, Case{7, total, 3}, Case{6, total, 3},
                       Case{6, 28.25 + 2e-3 * 28.25, 3}, Case{7, 1e-10 * total + 1e-6 * total, 0}}) {
    const double asked = c.vapour > 1.0 ? 28.25 : 0.0;  // 0 asks for the least vapour, 1e-10 of the feed
    SCOPED_TRACE(std::to_string(c.f) + ": " + std::to_string(c.vapour));
    g_script = Script{{0}, {}, [&](int, base::ArrayRef<double, 1> spvec, double&) {
                        computed_state(spvec, stream_.data(), 0.0);
                        spvec(PROBQO.MAXSPE + 3) = c.vapour;
                      }};
    CGEN56.NERRLS = 0;
    EXPECT_EQ(call(c.f, asked), c.ierr);
    if (c.ierr == 3) {
      EXPECT_EQ(stream_[0], 0.0);
      EXPECT_EQ(std::string(CGEN56.ERRTXT(1, 1).trimmed()),
                " *** ERROR: THE EQUILIBRIUM COMPUTATION DID NOT MEET ITS SPECIFICATION.");
    }
  }
}

TEST_F(EquilThroughDouble, WaterSaturationKeepsEarlierCallsErrorEntries) {
  // Two entries of an earlier call.
  std::vector<double> fin = {1.0, 0.1}, stream(1330);
  int ierr = 0;
  engine::equil_settings(31, 25.0, 1.0, {fin.data(), 2}, 0, 0, 0, {stream.data(), 1330}, ierr);
  engine::equil_settings(32, 25.0, 1.0, {fin.data(), 2}, 0, 0, 0, {stream.data(), 1330}, ierr);
  ASSERT_EQ(CGEN56.NERRLS, 2);
  // First point: vapour present. Direct solve (fixed liquid): fails and leaves an entry.
  // Bisection: one point with a trace of liquid water left.
  g_script = Script{{0, 1, 0}, {}, [](int call, base::ArrayRef<double, 1> y, double&) {
                      const int S = PROBQO.MAXSPE;
                      y(S + 3) = 1.0;
                      y(1) = call == 2 ? 5e-7 : 0.5;
                      if (call == 1) {
                        CGEN56.NERRLS = 3;
                        CGEN56.ERRTXT(1, 3) = " *** ERROR: from the direct solve";
                      }
                    }};
  EXPECT_EQ(call(27), 0);
  ASSERT_EQ(g_script.seen.size(), 3u);
  EXPECT_EQ(g_script.seen[1].iflash, 99);
  EXPECT_EQ(CGEN56.NERRLS, 2);
  EXPECT_EQ(std::string(CGEN56.ERRTXT(2, 1).trimmed()), "             EQUILIBRIUM FUNCTION:31");
  EXPECT_EQ(std::string(CGEN56.ERRTXT(2, 2).trimmed()), "             EQUILIBRIUM FUNCTION:32");
  EXPECT_TRUE(CGEN56.ERRTXT(1, 3).blank());
}

TEST_F(EquilThroughDouble, WaterSaturationWithoutVapourOrSecondLiquidFails) {
  g_script = Script{{0}, {}, {}};
  EXPECT_EQ(call(27), 3);
  EXPECT_EQ(CENGIN.NERR, 1);
  EXPECT_EQ(std::string(CGEN56.ERRTXT(3, 1).trimmed()), "            Saturate Gas stream");
}

// Each calculation decides the perturbation Jacobian afresh: on only for a model that declares
// extra rows of its own (control item 21), whatever an earlier call or option left.
TEST_F(EquilThroughDouble, PerturbationJacobianFollowsTheModelsExtraRowsAtEveryCall) {
  int seen = -1;
  g_script = Script{{0}, {}, [&](int, base::ArrayRef<double, 1>, double&) { seen = CENGIN.IPERTJ; }};
  for (const int extra : {0, 2}) {
    SCOPED_TRACE(extra);
    modelfile::control_block().item[21] = extra;
    CENGIN.IPERTJ = extra > 0 ? 0 : 1;  // the opposite, left by an earlier call
    EXPECT_EQ(call(1), 0);
    EXPECT_EQ(seen, extra > 0 ? 1 : 0);
  }
  modelfile::control_block().item[21] = 0;
}

}  // namespace
