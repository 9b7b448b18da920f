// Biological reactor set-up of a point: the idle reactor (no volume, flow or time step), the
// inflow changes by the reactor's rates (through the reactor double), the floor of a thousandth,
// the indexes read from the tables, the eliminations of LAP16, and built-in function 13's
// biological mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bioreactor_double.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "kinetic_fixture.hpp"
#include "kinetics/kinetics.hpp"
#include "services/streams.hpp"
#include "trace_lines.hpp"

namespace {

using kintest::fresh;

// Species of the kinetic fixture (1 H2O, 2 AAQ, 3 BAQ, 4 CPPT) with materials 101 (H2O), 102
// (AAQ), 103 (BAQ, CPPT). Reaction 1 heterotrophic, reaction 2 autotrophic. Input species:
// 1 "SUBIN" (substrate of reaction 1), 2 "BIOMIN" (biomass CPPT), 3 and 4 "CO2IN", 5 "O2IN".
class Bioreactor : public ::testing::Test {
 protected:
  void SetUp() override {
    kintest::make_model(1, {{"SUBIN", 10.0}, {"BIOMIN", 1.0}, {"CO2IN", 1.0}, {"CO2IN2", 2.0}, {"O2IN", 3.0}});
    bioreactor_double::reset();
    auto& r = data::CSOLRD;
    r.NBIOE = 2;
    r.IBIOT1 = 1;
    r.IBIOT2 = 2;
    r.NMATL = 3;
    auto& b = data::CSOL53;
    fresh(b.BIOTBA, 25, 1, 2);
    fresh(b.BIOTBB, 25, 4, 2);
    fresh(b.BIOTBC, 25, 3, 2);
    fresh(b.NBIOPT, 25, 2);
    fresh(data::CSOL52.BIOPAR, 36, 2);
    fresh(data::CSOL75.A1, 8, 2);
    data::CSOL52.BIOPAR(8, 1) = 1.0;
    b.NBIOPT(2, 1) = 4;
    auto& a = data::CSOL2A;
    a.NI = 5;
    fresh(data::CSOL2J.SPNAME, 5);
    const char* in[] = {"SUBIN", "BIOMIN", "CO2IN", "CO2IN", "O2IN"};
    for (int i = 1; i <= 5; ++i) data::CSOL2J.SPNAME(i) = in[i - 1];
    fresh(data::CSOL5H.NSPIN, 4);
    data::CSOL5H.NSPIN(4) = 2;
    fresh(data::CSOL5H.IELIM, 4);
    fresh(data::CSOL3G.A7, 4);
    fresh(data::CSOL3J.A2, data::CSOL3L.N(1));
    fresh(data::CSOL5H.MATYP, 3);
    for (int m = 1; m <= 3; ++m) data::CSOL5H.MATYP(m) = 100 + m;
    fresh(a.NCOMP, 10, 4);
    a.NCOMP(1, 1) = 101;
    a.NCOMP(1, 2) = 102;
    a.NCOMP(1, 3) = 103;
    a.NCOMP(1, 4) = 103;
    x_ = base::Array<double, 1>(5);
    const double x0[] = {10.0, 1.0, 1.0, 2.0, 3.0};
    for (int i = 1; i <= 5; ++i) x_(i) = x0[i - 1];
  }
  void TearDown() override {
    bioreactor_double::reset();
    data::fresh_state();
  }
  std::vector<double> x() const { return {x_(1), x_(2), x_(3), x_(4), x_(5)}; }
  base::Array<double, 1> x_;
};

TEST_F(Bioreactor, IdleReactorChangesNothing) {
  const struct {
    const char* what;
    double reacvol, flowvol, tinc, dt;
  } cases[] = {
      {"no reactor volume", 0.0, 5.0, 0.0, 1.0},
      {"steady state without flow", 2.0, 0.0, 0.0, 1.0},
      {"time steps without a time step", 2.0, 5.0, 1.0, 0.0},
      {"negative volume", -1.0, 5.0, 0.0, 1.0},
  };
  bioreactor_double::rates = {{1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}};
  data::CSOL53.BIOTBA(1, 1, 1) = -2.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& e = data::CENGIN;
    e.REACVOL = c.reacvol;
    e.FLOWVOL = c.flowvol;
    e.TINC = c.tinc;
    e.DT = c.dt;
    elec::BIOINI(x_.ref());
    EXPECT_EQ(x(), (std::vector<double>{10.0, 1.0, 1.0, 2.0, 3.0}));
    EXPECT_TRUE(bioreactor_double::calls.empty());
    EXPECT_EQ(data::CSOL5H.IELIM(3), 0);
  }
}

TEST_F(Bioreactor, InflowsFollowTheRatesThroughDouble) {
  auto& e = data::CENGIN;
  e.REACVOL = 2.0;
  e.FLOWVOL = 5.0;
  // Reaction 1: R1 = 1, R2 = 0.5, R5 = 0.25; reaction 2: R1 = 1.
  bioreactor_double::rates = {{1.0, 0.5, 0, 0, 0.25, 0, 0, 0}, {1.0, 0, 0, 0, 0, 0, 0, 0}};
  auto& b = data::CSOL53;
  b.BIOTBA(1, 1, 1) = -2.0;   // substrate: 2 (-2 * 1) = -4
  b.BIOTBA(2, 1, 1) = 0.5;    // biomass: 2 (0.5 * 1 - 1 * 0.25) = 0.5
  b.BIOTBC(2, 1, 1) = -1.0;
  b.BIOTBA(5, 1, 1) = 1.0;    // CO2IN rows 5 and 7: 2 (1 + 2 * 0.5 + 3 * 1) = 10
  b.BIOTBB(7, 1, 1) = 2.0;
  b.BIOTBA(5, 1, 2) = 3.0;
  b.BIOTBA(9, 1, 1) = -100.0;  // O2IN: 3 - 200 < 0: a thousandth of 3
  elec::BIOINI(x_.ref());
  ASSERT_EQ(bioreactor_double::calls.size(), 1u);
  EXPECT_EQ(bioreactor_double::calls[0].model, 1);
  EXPECT_EQ(bioreactor_double::calls[0].ityp, 1);
  EXPECT_EQ(bioreactor_double::calls[0].x, (std::vector<double>{10.0, 1.0, 1.0, 2.0, 3.0}));
  const std::vector<double> got = x();
  const std::vector<double> want = {6.0, 1.5, 11.0, 12.0, 0.003};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST_F(Bioreactor, TimeStepReactorThroughDouble) {
  auto& e = data::CENGIN;
  e.REACVOL = 1.0;
  e.TINC = 1.0;
  e.DT = 0.5;
  bioreactor_double::rates = {{1.0}};
  data::CSOL53.BIOTBA(1, 1, 1) = -1.0;
  elec::BIOINI(x_.ref());
  ASSERT_EQ(bioreactor_double::calls.size(), 1u);
  EXPECT_EQ(bioreactor_double::calls[0].model, 2);
  EXPECT_NEAR(x_(1), 9.0, 1e-12);
}

TEST_F(Bioreactor, IndexesOutsideTheirTablesAreSkippedThroughDouble) {
  auto& e = data::CENGIN;
  e.REACVOL = 1.0;
  e.FLOWVOL = 1.0;
  bioreactor_double::rates = {{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}};
  data::CSOL53.BIOTBA(1, 1, 1) = -1.0;
  data::CSOL53.BIOTBA(2, 1, 1) = 1.0;
  data::CSOL52.BIOPAR(8, 1) = 99.0;  // substrate input species 99: none
  data::CSOL53.NBIOPT(2, 1) = 40;    // biomass species 40: none
  data::CSOL53.NBIOPT(3, 1) = 3;     // BAQ: no input species
  data::CSOLRD.IBIOT2 = 5;           // autotrophic reactions beyond the tables
  elec::BIOINI(x_.ref());
  EXPECT_EQ(x(), (std::vector<double>{10.0, 1.0, 1.0, 2.0, 3.0}));
}

TEST_F(Bioreactor, Lap16EliminatesWhatLostItsSource) {
  auto& e = data::CENGIN;
  e.REACVOL = 1.0;
  // Rate row 1 of reaction 1 turns AAQ (eliminated) into CPPT: CPPT goes, its material 103 is
  // marked, and BAQ, made only of 103, goes with it. H2O (species 1) is never examined.
  data::CSOL75.A1(1, 1) = 1.0;
  auto& b = data::CSOL53;
  b.NBIOPT(1, 1) = 2;
  b.BIOTBA(1, 1, 1) = -1.0;
  b.NBIOPT(2, 1) = 4;
  b.BIOTBA(2, 1, 1) = 1.0;
  data::CSOL5H.IELIM(2) = 1;
  elec::LAP16();
  EXPECT_EQ(data::CSOL5H.IELIM(4), 1);
  EXPECT_EQ(data::CSOL5H.IELIM(3), 1);
  EXPECT_EQ(data::CSOL5H.IELIM(1), 0);
}

TEST_F(Bioreactor, Lap16SweepsSpeciesWithoutComposition) {
  data::CENGIN.REACVOL = 1.0;
  data::CSOL2A.NCOMP(1, 3) = 0;
  elec::LAP16();
  EXPECT_EQ(data::CSOL5H.IELIM(3), 1);
  EXPECT_EQ(data::CSOL5H.IELIM(2), 0);
  EXPECT_EQ(data::CSOL5H.IELIM(4), 0);
  // Without a reactor volume nothing is eliminated.
  data::CSOL5H.IELIM.fill(0);
  data::CENGIN.REACVOL = 0.0;
  elec::LAP16();
  EXPECT_EQ(data::CSOL5H.IELIM(3), 0);
}

TEST_F(Bioreactor, BiologicalModeReadsTheTableBuiltAtTheFirstTermThroughDouble) {
  // Before any I = J = 1 call the table is 0.
  EXPECT_EQ(elec::USER13(2, 2, 1), 0.0);
  bioreactor_double::rates = {{1.0, 2.0}, {3.0, 4.0}};
  fresh(data::CSOL5B.NINPTR, 5);
  data::CSOL5B.NINPTR(1) = kintest::var("SUBIN");
  EXPECT_EQ(elec::USER13(2, 1, 1), 1.0);
  ASSERT_EQ(bioreactor_double::calls.size(), 1u);
  EXPECT_EQ(bioreactor_double::calls[0].ityp, 2);
  EXPECT_EQ(bioreactor_double::calls[0].x[0], 10.0);
  EXPECT_EQ(elec::USER13(2, 2, 1), 3.0);
  EXPECT_EQ(elec::USER13(2, 1, 2), 2.0);
  // Rows or reactions outside the table read 0.
  EXPECT_EQ(elec::USER13(2, 3, 1), 0.0);
  EXPECT_EQ(elec::USER13(2, 1, 9), 0.0);
  EXPECT_EQ(bioreactor_double::calls.size(), 1u);
  // The time-step reactor's rates are taken over the time step.
  data::CENGIN.TINC = 1.0;
  data::CENGIN.DT = 0.5;
  EXPECT_EQ(elec::USER13(2, 1, 1), 0.5);
  EXPECT_EQ(bioreactor_double::calls.back().model, 2);
}

}  // namespace

TEST_F(Bioreactor, TracesTheInflowsRatesAndEliminationsThroughDouble) {
  using kintest::trace_lines;
  auto& e = data::CENGIN;
  e.REACVOL = 2.0;
  e.FLOWVOL = 5.0;
  bioreactor_double::rates = {{1.0, 0.5, 0, 0, 0.25, 0, 0, 0}, {1.0, 0, 0, 0, 0, 0, 0, 0}};
  if (!data::CTRA2K.LINBUF.allocated()) data::recreate_block("CTRA2K");
  trace_lines().clear();
  elec::SET_FILEFCALL(&kintest::collect_trace);
  data::CSERVS.IPROUE = 1;
  data::CSERVS.ITRACE = 4;
  elec::BIOINI(x_.ref());
  elec::SET_FILEFCALL(nullptr);
  data::CSERVS.IPROUE = 0;
  data::CSERVS.ITRACE = 0;
  auto has = [&](const std::string& t) {
    for (const auto& l : trace_lines())
      if (l.rfind(t, 0) == 0) return true;
    return false;
  };
  // Five amounts to a line, the sixth would continue under the first.
  EXPECT_TRUE(has("      FINFLO: 1.00000E+01 1.00000E+00 1.00000E+00 2.00000E+00 3.00000E+00"));
  EXPECT_TRUE(has("  BACK IN BIOINI, AFTER CALL TO BIORM1/BIOTM1"));
  EXPECT_TRUE(has("      HETEROTROPHIC REACTION   1"));
  EXPECT_TRUE(has("        RATESH= 1.00000E+00  RATEAH= 5.00000E-01"));
  EXPECT_TRUE(has("      AUTOTROPHIC REACTION   2"));
  EXPECT_TRUE(has("        RATESA= 1.00000E+00  RATEAA= 0.00000E+00  RATDAA= 0.00000E+00"));
  EXPECT_TRUE(has("   IN TRALAP (AFTER BIOREACTOR CHECK)"));
  EXPECT_TRUE(has("             IELIM:   0"));
}
