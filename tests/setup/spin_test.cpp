// The equation-model section of the run input (SPIN, SPRCRD, SPGAIN, SPVAR1, SDIMEN, SPSUB7,
// SPINH1, PRLIST, SPSEN1) on the writer's water + sodium chloride model, the cards coming from
// a stream on unit 5.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "base/units.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "line_capture.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "tools/dbs_writer.hpp"

namespace {

using namespace data;

const std::vector<std::string> kSpinVariables = {"T",     "PT",    "V",      "PH",     "VOL",    "LIQMOL", "LHION",
                                             "LOHION", "LNAION", "LCLION", "NAION", "CLION", "NACLIN", "H2OIN"};

class Cards : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    tools::ModelSpec m = tools::water_nacl();
    m.equations.variables = kSpinVariables;
    m.equations.kv.assign(kSpinVariables.size(), {2, 0});
    m.equations.ke.clear();
    ASSERT_EQ(fixture::read_spec(dir, m), 0) << modelfile::read_failure();
    for (int v = 1; v <= CSOL3L.N(1); ++v) CSOL3L.KV(7, v) = 1;
    CENGIN.ELECMD = 0.0;
    CENGIN.IFSTPT = 1;
  }
  void TearDown() override {
    base::units().close(5);
    SET_FILEFCALL_off();
    data::fresh_state();
  }
  static void SET_FILEFCALL_off() { elec::SET_FILEFCALL(nullptr); }
  int run(const std::string& text) {
    in.str(text);
    in.clear();
    base::units().attach(5, &in);
    int nztab = 0;
    elec::SPIN(nztab);
    return nztab;
  }
  int var(const std::string& n) { return elec::LOOKUPNAMEV(n); }
  void messages() {
    CSERVS.IPROUE = 1;
    capture::start();
  }
  bool said(const std::string& s) { return capture::text().find(s) != std::string::npos; }

  fixture::TempDir dir;
  std::stringstream in;
};

TEST(Spgain, BlanksAroundEqualSignsGoButLaterWordsStay) {
  std::string l = "GAIN A   =   0.5 B";
  l.resize(80, ' ');
  elec::SPGAIN(l);
  EXPECT_EQ(l.substr(0, 18), "GAIN A=0.5       B");
}

TEST_F(Cards, ControlCardsOfASection) {
  const int lines = 11;
  run("TITLE first\nTITLE second\nINCLUDE 1 TO 5 8 TO 9\nERROR 0.000001\nITERATIONS 1000\nVARIABLES ALL\n"
      "EQUATIONS FINAL\nDEBUG 2\nBOUND 7\nUNITS 2 3 1 1 3\nEND\n");
  EXPECT_EQ(CENGIN.NRNTIT, 2);
  EXPECT_EQ(CSOL8B.RNTITL(2).trimmed(), "second");
  EXPECT_EQ(CSOL3N.ICTRL(2), 2);
  EXPECT_EQ(CSOL3N.ICTRL(23), 1);
  EXPECT_DOUBLE_EQ(CENGIN.TOLCNV, 1e-6);  // the whole value word, not its first 7 characters
  EXPECT_EQ(CSOL3N.ICTRL(16), 1);
  EXPECT_EQ(CENGIN.MAXITR, 1000);  // the whole value word, not its first 3 characters
  EXPECT_EQ(CENGIN.ITRCAS, 1000);  // the case's explicit limit, kept by a raised horizon
  EXPECT_EQ(CSOL3N.ICTRL(26), 2);
  EXPECT_EQ(CSOL3N.ICTRL(15), 1);
  EXPECT_EQ(CSERVS.ITRACE, 2);
  EXPECT_EQ(CENGIN.NBNDLM, 7);
  EXPECT_EQ(CSOL4A.IUNITO(1), 2);
  EXPECT_EQ(CSOL4A.IUNITO(2), 3);
  EXPECT_EQ(CSOL3N.ICTRL(76), lines - 1);
}

TEST_F(Cards, IncludeRangesAreLaidOutAndTested) {
  std::string line(80, ' ');
  int kind = 0;
  base::C16 word;
  in.str("INCLUDE 1 TO 5 8 TO 9\n");
  base::units().attach(5, &in);
  elec::SPRCRD(CENGIN.NZTAB, line, kind, word);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(line.substr(15, 20), "1    5    8    9    ");
  messages();
  run("INCLUDE 9 TO 3\nEND\n");
  EXPECT_TRUE(said("EQUATION RANGE CANNOT BE SPECIFIED AS DESCENDING"));
  EXPECT_TRUE(said("ORDER GIVEN AS  9 TO  3"));
}

TEST_F(Cards, BlankFirstColumnsEndTheSectionAndNoEndKeepsTheRawCount) {
  run("DEBUG 1\n" + std::string(10, ' ') + "text\nDEBUG 3\n");
  EXPECT_EQ(CSERVS.ITRACE, 1);
  EXPECT_NE(CSOL3N.ICTRL(81), -1);
  run("DEBUG 4\n");
  EXPECT_EQ(CSOL3N.ICTRL(81), -1);
}

TEST_F(Cards, VariableCardsTypesValuesBoundsAndStars) {
  run("PH 7.0 UNKNOWN LB=0 UB=14.0\n*VOL 2.0 I\nT= 2.98150E+02 U LB=0.0 UB=1.0E+25\nPT 1.0 INITIAL\nEND\n");
  const int ph = var("PH"), vol = var("VOL"), t = var("T");
  EXPECT_EQ(CSOL3L.KV(5, ph), 1);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(ph), 7.0);
  EXPECT_DOUBLE_EQ(CENGIN.XLBVAL(ph), 0.0);
  EXPECT_DOUBLE_EQ(CENGIN.XUBVAL(ph), 14.0);
  EXPECT_DOUBLE_EQ(CENGIN.XLBGIV(ph), 1.0);
  EXPECT_EQ(CSOL3L.KV(5, vol), 2);
  EXPECT_EQ(CENGIN.ISTARF(vol), 1);
  EXPECT_EQ(CENGIN.ISTARF(ph), 0);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(vol), 2.0);
  EXPECT_EQ(CSOL3L.KV(5, t), 1);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(t), 298.15);
  EXPECT_DOUBLE_EQ(CENGIN.XUBVAL(t), 1e25);
  EXPECT_EQ(CSOL3L.KV(5, var("PT")), 2);  // "INITIAL" only sets the value
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(var("PT")), 1.0);
}

TEST_F(Cards, TypeChangesOnLaterPointsAreListed) {
  CENGIN.IFSTPT = 0;
  CENGIN.LAYSTG = 0;
  run("PH 7.0 UNKNOWN\nEND\n");
  EXPECT_EQ(CENGIN.LAYSTG, 1);
  EXPECT_EQ(CENGIN.NCHG2, 1);
  EXPECT_EQ(CSOL3Q.ICHG2(1), var("PH"));
  EXPECT_DOUBLE_EQ(CENGIN.CHGVAL(1), 7.0);
}

// Fault: the type-change lists hold 100 entries; the 101st change stops with the card instead
// of writing past the list.
TEST_F(Cards, HundredFirstTypeChangeStops) {
  CENGIN.IFSTPT = 0;
  std::string s;
  for (int k = 1; k <= 101; ++k) s += "PH 7.0 INPUT\nPH 7.0 UNKNOWN\n";
  CSOL3L.KV(5, var("PH")) = 1;
  try {
    run(s + "END\n");
    FAIL() << "no stop";
  } catch (const base::FatalStop& f) {
    EXPECT_NE(f.text().find("type changes in one reading at the card: PH"), std::string::npos) << f.text();
  }
  EXPECT_EQ(CENGIN.NCHG1, 100);
}

TEST_F(Cards, ElementCardsSubscriptZeroContinuationsAndAll) {
  const int lh = var("LHION");
  CSOL3L.KV(6, lh) = 1;
  CSOL3L.KV(7, lh) = 3;
  const int n = run("LHION(0) 1.5\nLHION(2) 2.5\n( 3 ) 3.5\nEND\n");
  ASSERT_EQ(n, 3);
  EXPECT_EQ(CSOL26.ZTAB(1, 1), lh);
  EXPECT_EQ(CSOL26.ZTAB(1, 2), 1);  // subscript 0 is element 1
  EXPECT_DOUBLE_EQ(CSOL26.ZTAB(1, 3), 1.5);
  EXPECT_EQ(CSOL26.ZTAB(2, 1), lh);
  EXPECT_EQ(CSOL26.ZTAB(2, 2), 2);
  EXPECT_EQ(CSOL26.ZTAB(3, 2), 3);
  EXPECT_DOUBLE_EQ(CSOL26.ZTAB(3, 3), 3.5);
  // "( ALL )" sets every element of the variable.
  const int m = run("LHION( ALL ) 9.0\nEND\n");
  ASSERT_EQ(m, 3);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(CSOL26.ZTAB(r, 2), r);
    EXPECT_DOUBLE_EQ(CSOL26.ZTAB(r, 3), 9.0);
  }
}

// Fault: the PREV argument was taken from the card's first "(", so an element card with a PREV
// value lost its subscript and looked the subscript up as the PREV variable.
TEST_F(Cards, ElementCardWithAPrevValueKeepsItsSubscript) {
  const int lh = var("LHION");
  CSOL3L.KV(6, lh) = 1;
  CSOL3L.KV(7, lh) = 3;
  // The PREV variable's value, in a value slot of its own (the section's layout gives none).
  ASSERT_TRUE(CSOL3L.AV.allocated());
  CSOL3L.KV(8, var("LOHION")) = 1;
  CSOL3L.AV(1) = -4.5;
  ASSERT_EQ(run("LHION(2) PREV(LOHION)\nEND\n"), 1);
  EXPECT_EQ(CSOL26.ZTAB(1, 1), lh);
  EXPECT_EQ(CSOL26.ZTAB(1, 2), 2);
  EXPECT_DOUBLE_EQ(CSOL26.ZTAB(1, 3), -4.5);
  // A plain card keeps reading its PREV variable.
  run("PH PREV(LOHION)\nEND\n");
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(var("PH")), -4.5);
}

// A subscript below 1 is refused; one above the element count is stored: while the cards are
// read a vector variable still counts one element (the layout sets the count later), and the
// loading of the values passes over a row beyond the variable's elements.
TEST_F(Cards, SubscriptBelowOneIsIllegalAboveTheCountIsStored) {
  const int lh = var("LHION");
  CSOL3L.KV(6, lh) = 1;
  CSOL3L.KV(7, lh) = 1;
  messages();
  EXPECT_EQ(run("LHION(-1) 1.0\nEND\n"), 0);
  EXPECT_TRUE(said("THE SUBSCRIPT BELOW IS ILLEGAL"));
  ASSERT_EQ(run("LHION(2) 0.5\nEND\n"), 1);
  EXPECT_EQ(CSOL26.ZTAB(1, 1), lh);
  EXPECT_EQ(CSOL26.ZTAB(1, 2), 2);
  EXPECT_DOUBLE_EQ(CSOL26.ZTAB(1, 3), 0.5);
}

// Fault: a subscripted card of an unknown name is not stored.
TEST_F(Cards, UnknownSubscriptedNameStoresNothing) {
  messages();
  EXPECT_EQ(run("XYZ(1) 2.0\nEND\n"), 0);
  EXPECT_EQ(CENGIN.NERR, 1);
  EXPECT_TRUE(said("THE FOLLOWING VARIABLE IS NOT KNOWN"));
}

TEST_F(Cards, FiveHundredFirstElementLineStops) {
  const int lh = var("LHION");
  CSOL3L.KV(6, lh) = 1;
  CSOL3L.KV(7, lh) = 3;
  std::string s;
  for (int k = 1; k <= 501; ++k) s += "( 1 ) 1.0\n";
  EXPECT_THROW(run("LHION(1) 1.0\n" + s + "END\n"), base::FatalStop);
}

// Fault: more than 20 TITLE lines stop with the line instead of writing past the titles.
TEST_F(Cards, TwentyFirstTitleStops) {
  std::string s;
  for (int k = 1; k <= 21; ++k) s += "TITLE t" + std::to_string(k) + "\n";
  EXPECT_THROW(run(s + "END\n"), base::FatalStop);
}

TEST_F(Cards, PrintListsWithPatterns) {
  CENGIN.IPRLSW = 0;
  run("PRINT *ION NAION\nEND\n");
  std::vector<std::string> names;
  for (int k = 1; k <= CENGIN.NPRSEL; ++k) names.push_back(std::string(CSOL3B.NAMEV(CSOL8A.PRSEL(k)).trimmed()));
  EXPECT_EQ(names, (std::vector<std::string>{"LHION", "LOHION", "LNAION", "LCLION", "NAION", "CLION"}));
  run("PRINT\nEND\n");
  EXPECT_EQ(CENGIN.NPRSEL, CSOL3L.N(1));
}

// A print request for a name the model lacks: the message file and the console get the same
// two upper-case lines.
TEST_F(Cards, PrintRequestOfAnUnknownNameSaysSoInBothStreams) {
  messages();
  CSERVS.IPRTRM = 1;
  ::testing::internal::CaptureStdout();
  run("PRINT NOSUCHVAR\nEND\n");
  const std::string console = ::testing::internal::GetCapturedStdout();
  CSERVS.IPRTRM = 0;
  const std::string first = " *** ERROR: A PRINT REQUEST HAS BEEN MADE FOR THE VARIABLE: NOSUCHVAR";
  const std::string second = "            WHICH IS NOT IN THE KORA LIST.";
  EXPECT_TRUE(said(first)) << capture::text();
  EXPECT_TRUE(said(second)) << capture::text();
  EXPECT_NE(console.find(first), std::string::npos) << console;
  EXPECT_NE(console.find(second), std::string::npos) << console;
  EXPECT_EQ(console.find("print request"), std::string::npos) << console;
}

TEST_F(Cards, GainRequests) {
  run("GAIN TEMP SD=0.5 PRES\nVOL\nLISTEND FULL\nEND\n");
  EXPECT_EQ(CSOL4A.NSEN(1), var("T"));
  EXPECT_EQ(CSOL4A.NSEN(2), var("PT"));
  EXPECT_EQ(CSOL4A.NSEN(3), var("VOL"));
  EXPECT_EQ(CSOL4A.NSEN(4), 0);
  EXPECT_DOUBLE_EQ(CSOL22A.SENSTD(1), 0.5);
  EXPECT_EQ(CENGIN.ISENFL, 1);
  EXPECT_EQ(CSOL3N.ICTRL(48), 1);
  run("GAIN T\nLISTEND\nEND\n");
  EXPECT_EQ(CENGIN.ISENFL, 0);
}

// Faults: "SD=" before any name has no variable (warning, ignored); the end of the input inside
// a request ends it instead of reading again and again.
TEST_F(Cards, GainRequestFaults) {
  messages();
  CSOL22A.SENSTD.fill(0.0);
  run("GAIN SD=0.3 T\nLISTEND\nEND\n");
  EXPECT_DOUBLE_EQ(CSOL22A.SENSTD(1), 0.0);
  EXPECT_EQ(CSOL4A.NSEN(1), var("T"));
  EXPECT_TRUE(said("STANDS BEFORE ANY VARIABLE"));
  run("GAIN T\nVOL\n");
  EXPECT_EQ(CSOL4A.NSEN(2), var("VOL"));
  EXPECT_EQ(CSOL3N.ICTRL(81), -1);
  EXPECT_TRUE(said("WITHOUT ITS LISTEND LINE"));
}

}  // namespace
