// Message-file lines of the phase-amount estimator and the permutation initialiser with the
// print and trace switches on: the estimator's water-fix and vapour-revision trace, the
// initialiser's trace block, fit norm and timing line, and when the fit norm is left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records.hpp"
#include "doubles.hpp"
#include "initial/initial.hpp"
#include "services/streams.hpp"
#include "shipped_point.hpp"

namespace initial_trace_lines_test {

std::vector<std::string> g_lines;
int collect(int& kind, int&, const char* text, int len, int&) {
  if (kind == 2) g_lines.emplace_back(text, static_cast<std::size_t>(len));
  return 1;
}

bool has(const std::string& line) {
  for (const std::string& l : g_lines)
    if (l == line) return true;
  return false;
}
int starting(const std::string& head) {
  int n = 0;
  for (const std::string& l : g_lines)
    if (l.rfind(head, 0) == 0) ++n;
  return n;
}

class TraceLines : public shippedpoint::Shipped {
 protected:
  void SetUp() override {
    g_lines.clear();
    elec::SET_FILEFCALL(&collect);
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    shippedpoint::Shipped::TearDown();
  }
  // The message file switched on with a line buffer, at trace level LEVEL.
  static void message_file_on(int level) {
    data::CSERVS.IPROUE = 1;
    data::CSERVS.ITRACE = level;
    data::CTRA2K.LINBUF.reset();
    data::CTRA2K.LINBUF.allocate(10);
  }
  // UPPER on pure water at the bubble point from 100 atm; the initialiser double answers
  // STATUS (2 hands the point on to UP2); LEVEL is the trace level.
  void upper(int status, int level) {
    load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 100.0);
    message_file_on(level);
    doubles::initslv_status = status;
    double patm = 100.0, tk = 298.15, resid = -1.0;
    elec::UPPER(patm, tk, resid);
  }
};

TEST_F(TraceLines, EstimatorWaterFixAndVapourRevision) {
  upper(2, 4);
  EXPECT_TRUE(has("  UPPER, FIX WATER:  NP=  1  MTWO=   0 VALI(1)=  0.5551E+02"));
  EXPECT_TRUE(has("     VAPOR=  0.5551E-08  YVAL(1)=  0.1000E+01  VINSUB(1)=  0.0000E+00"));
  EXPECT_TRUE(has("    VALMAR(1)=  0.5551E+02"));
  // One vapour species: a heading and one line of values each.
  EXPECT_TRUE(has("  UPPER, AFTER CALL TO QORFSE, YVAL:"));
  EXPECT_TRUE(has("        1.0000E+00"));
  EXPECT_EQ(starting("  UPPER, AFTER CALL TO UP2, VAPOR BSTVAL:"), 1);
  EXPECT_EQ(starting("  UPPER, REVISED VALUES, VAPOR BSTVAL:"), 1);
  // The permutation initialiser's trace block, fit norm and timing line.
  EXPECT_EQ(starting("  UP2: IPT=  "), 1);
  EXPECT_EQ(starting(" THE INITIALIZATION RESULTED IN A FIT NORM="), 1);
  EXPECT_EQ(starting(" **TIME** UP2, INITIALIZATION COMPLETE"), 1);
}

TEST_F(TraceLines, NoTraceBelowLevelFourAndNoEstimatorLinesWithoutUp2) {
  upper(0, 3);
  EXPECT_EQ(starting("  UPPER,"), 0);
  EXPECT_EQ(starting(" THE INITIALIZATION"), 0);
}

TEST_F(TraceLines, FitNormLineBySwitchAndCallMode) {
  struct Case {
    int mode, notrsw, trace;
    bool line;
  };
  const Case cases[] = {
      {8, 0, 0, true},   // outside call mode 3: unless suppressed
      {8, 1, 0, false},  // suppressed
      {3, 1, 2, true},   // call mode 3: while tracing, whatever the suppression
      {3, 0, 1, false},  // call mode 3 without tracing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.notrsw * 10 + c.trace);
    g_lines.clear();
    load("h2o-nacl", 55.508250191225926, 0.0, 298.15, 1.0);
    message_file_on(c.trace);
    data::CSERVS.ICMODE = c.mode;
    data::CENGIN.NOTRSW = c.notrsw;
    run_up2(1.0, 298.15);
    EXPECT_EQ(starting(" THE INITIALIZATION RESULTED IN A FIT NORM="), c.line ? 1 : 0);
    TearDown();
    SetUp();
  }
}

// The permutation set-up lists the supplied values from trace level 2 and the inflow parts
// already taken (here the water in the vapour) from level 3; a supplied 1e-3 mol of an ion
// with 55.508 mol of water is a molality of 1e-3.
TEST_F(TraceLines, PermutationSetUpListsSuppliedValuesAndTakenInflows) {
  struct Case {
    int level;
    bool supplied, taken;
  };
  for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
    SCOPED_TRACE(c.level);
    g_lines.clear();
    load("h2o-nacl", 55.508250191225926, 0.5, 298.15, 1.0);
    message_file_on(c.level);
    const int na = shippedpoint::species("NAION");
    ASSERT_GT(na, 0);
    data::CSOL4A.NUSET(na) = 1;
    data::CSOL4A.VUSET(na) = 1e-3;
    data::CSETUP.VAPOR = 1e-3;
    data::CSOL3E.YVAL(1) = 1.0;
    run_up2(1.0, 298.15);
    EXPECT_EQ(has("  SUPPLIED: NAION              1.00000E-03   (NUSET=   1)"), c.supplied);
    EXPECT_EQ(has("   IN UP1, AFTER ADJUSTMENTS FOR NUSET/VUSET"), c.taken);
    EXPECT_EQ(has("               INLET            VALFLO"), c.taken);
    EXPECT_EQ(has("             H2OIN              1.000000E-03"), c.taken);
    EXPECT_EQ(starting("             NACLIN"), 0);  // nothing taken of the salt
    EXPECT_NEAR(data::CSOL4A.VALSUP(na), 1e-3, 1e-15);
    TearDown();
    SetUp();
  }
}

}  // namespace initial_trace_lines_test
