// The case section of the stand-alone run input (LAPRD with COMMEN, LAREAD, LAP14, LAP15) on
// the writer's water + sodium chloride model: species H2O, H2OVAP, HION, OHION, NAION, CLION,
// NACLAQ; input species H2OIN, NACLIN. Run input comes from a stream on unit 5, the generated
// records are read back from unit 7.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "line_capture.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/fatal.hpp"
#include "services/names.hpp"
#include "services/unitconv.hpp"
#include "setup/setup.hpp"
#include "tools/dbs_writer.hpp"
#include "unit_records.hpp"

namespace {

using namespace data;

const std::vector<std::string> kLaprdVariables = {
    "T",     "PT",     "LPT",    "V",      "PH",     "ENTHALPY", "FENTHY", "LIQMOL", "I",     "VOL",
    "FRAC",  "QTFR",   "LH2O",   "LYH2O",  "YH2O",   "LHION",    "LOHION", "LNAION", "LCLION", "LNACLAQ",
    "H2OIN", "NACLIN", "FH2OY",  "FNACLY", "KH2OVAP", "KH2O",    "KNACLAQ", "H2O",   "NAION", "CLION",
    "NACLAQ"};

tools::ModelSpec laprd_model() {
  tools::ModelSpec m = tools::water_nacl();
  m.equations.variables = kLaprdVariables;
  m.equations.kv.assign(kLaprdVariables.size(), {2, 0});
  m.equations.ke.clear();
  return m;
}

class CaseSection : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    ASSERT_EQ(fixture::read_spec(dir, laprd_model()), 0) << modelfile::read_failure();
    elec::LAP6();
    elec::UNTINE();
    base::units().close(7);
    valtxt.allocate(CSOL2A.NI + 2);
  }
  void TearDown() override {
    base::units().close(5);
    base::units().close(7);
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  // Reads one case section from TEXT; the end flag.
  int read(const std::string& text) {
    in.str(text);
    in.clear();
    base::units().attach(5, &in);
    CENGIN.IRUNUN = 5;
    int iend = -1;
    elec::LAPRD(valtxt.ref(), iend);
    return iend;
  }
  // The records written to unit 7 so far.
  std::vector<std::string> unit7() { return unit_records::read(7); }

  int sp(const std::string& n) { return elec::LOOKUPVNAME(n); }
  int var(const std::string& n) { return elec::LOOKUPNAMEV(n); }
  std::string text(int k) { return std::string(valtxt(k).trimmed()); }

  fixture::TempDir dir;
  std::stringstream in;
  base::Array<base::C80, 1> valtxt;
};

TEST_F(CaseSection, TwentyFiveTitlesKeepTwentyAndWarnOnce) {
  CSERVS.IPROUE = 1;
  capture::start();
  std::string s;
  for (int k = 1; k <= 25; ++k) s += "TITL line " + std::to_string(k) + "\n";
  EXPECT_EQ(read(s + "TEMP 25\nPRES 1\nEND\n"), 1);
  EXPECT_EQ(CENGIN.NRNTIT, 20);
  EXPECT_EQ(CSOL8B.RNTITL(20).trimmed(), "TITL line 20");
  int warnings = 0;
  for (const auto& l : capture::lines())
    if (l.find("EXCEEDED THE MAXIMUM NUMBER OF TITLE") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_NE(capture::text().find("LINES ALLOWED (20).  THE EXCESS WILL BE IGNORED."), std::string::npos);
}

TEST_F(CaseSection, InflowLinesPutTheirValueWordsIntoTheValueTexts) {
  struct Case {
    std::string line;
    int entry;
    std::string value;
  };
  const int NI = CSOL2A.NI;
  for (const Case& c : std::vector<Case>{{"TEMPERATURE 25.0", 1, "25.0"},
                                         {"TEMP 30", 1, "30"},
                                         {"PRESSURE 2.5", NI + 2, "2.5"},
                                         {"PRES 3 ; a comment", NI + 2, "3"},
                                         {"NACLIN 1.5", 3, "1.5"},
                                         {"H2OIN   55.508", 2, "55.508"}}) {
    valtxt.fill(base::C80());
    EXPECT_EQ(read(c.line + "\nEND\n"), 1) << c.line;
    EXPECT_EQ(text(c.entry), c.value) << c.line;
  }
}

TEST_F(CaseSection, StemOfAnInputSpeciesIsNoInflowLine) {
  valtxt.fill(base::C80());
  read("TEMP 25\nPRES 1\nNACL 1.0\nEND\n");
  EXPECT_EQ(text(3), "");
  EXPECT_EQ(CENGIN.NERR, 0);
}

TEST_F(CaseSection, ValueFromColumnThirtyOneIsMissing) {
  const std::string late = "NACLIN" + std::string(24, ' ') + "1.0";  // value in column 31
  ASSERT_EQ(late.find('1') + 1, 31u);
  valtxt.fill(base::C80());
  read("TEMP 25\nPRES 1\n" + late + "\nEND\n");
  EXPECT_EQ(CENGIN.NERR, 1);
  EXPECT_EQ(text(3), "");
}

TEST_F(CaseSection, MissingTemperatureSetsTheStatusWordAndPressureOnlyWithVapour) {
  CSERVS.IPROUE = 1;
  capture::start();
  read("NACLIN 1\nEND\n");
  EXPECT_EQ(CENGIN.NERR, 1);
  EXPECT_NE(capture::text().find("INPUT MISSING FOR THE VARIABLE TEMPERATURE"), std::string::npos);
  EXPECT_NE(capture::text().find("WILL ASSUME TO BE 1 ATM."), std::string::npos);
  capture::start();
  const int np = CSOL2A.NP;
  CSOL2A.NP = 0;
  read("TEMP 25\nEND\n");
  CSOL2A.NP = np;
  EXPECT_EQ(CENGIN.NERR, 0);
  EXPECT_EQ(capture::text().find("PRESSURE"), std::string::npos);
}

TEST_F(CaseSection, SpeciesSpecificationKinds) {
  struct Case {
    std::string line, species;
    int kind;
    double value;
  };
  for (const Case& c : std::vector<Case>{{"NAION 0.5 MOLE", "NAION", 1, 0.5},
                                         {"CLION 0.25 FRAC", "CLION", 2, 0.25},
                                         {"NACLAQ 0.125", "NACLAQ", 3, 0.125},
                                         {"LNACLAQ 0.0", "NACLAQ", 3, 1.0},
                                         {"H2OVAP 0.2", "H2OVAP", 4, 0.2},
                                         {"YH2O 0.3", "H2OVAP", 4, 0.3},
                                         {"LYH2O -2.302585", "H2OVAP", 4, 0.1}}) {
    read("TEMP 25\nPRES 1\n" + c.line + "\nEND\n");
    const int s = sp(c.species);
    ASSERT_GT(s, 0);
    EXPECT_EQ(CSOL4A.NUSET(s), c.kind) << c.line;
    EXPECT_NEAR(CSOL4A.VUSET(s), c.value, 1e-6) << c.line;
  }
}

TEST_F(CaseSection, FixedNonSpeciesVariableIsMarkedAndListed) {
  read("TEMP 25\nPRES 1\nVOL 2.5 FIX\nLIQMOL 3 FREE\nEND\n");
  EXPECT_EQ(CSOL3H.NFIX(var("VOL")), 1);
  EXPECT_DOUBLE_EQ(CSOL3H.FIXVAL(var("VOL")), 2.5);
  EXPECT_EQ(CSOL3H.NFREE(var("LIQMOL")), 1);
  ASSERT_EQ(CENGIN.NXTRA, 2);
  EXPECT_EQ(CSOL3B.VARNAM(1).trimmed(), "VOL");
  EXPECT_EQ(CENGIN.XTRFIX(1), 1);
  EXPECT_DOUBLE_EQ(CENGIN.XTRVAL(1), 2.5);
  EXPECT_EQ(CENGIN.XTRFIX(2), 0);
}

// A vapour fraction fixed by its log or by the vapour species' name is listed under the name the
// line was rewritten to ("YH2O") with the fraction itself.
TEST_F(CaseSection, FixedVapourFractionIsListedUnderItsRewrittenName) {
  for (const char* l : {"LYH2O -2.302585093 FIX", "H2OVAP 0.1 FIX"}) {
    SCOPED_TRACE(l);
    read(std::string("TEMP 25\nPRES 1\n") + l + "\nEND\n");
    EXPECT_EQ(CSOL3H.NFIX(var("YH2O")), 1);
    ASSERT_EQ(CENGIN.NXTRA, 1);
    EXPECT_EQ(CSOL3B.VARNAM(1).trimmed(), "YH2O");
    EXPECT_NEAR(CENGIN.XTRVAL(1), 0.1, 1e-9);
    EXPECT_EQ(CENGIN.XTRFIX(1), 1);
    TearDown();
    valtxt.reset();
    SetUp();
  }
}

TEST_F(CaseSection, PhFixMarksThePhVariable) {
  read("TEMP 25\nPRES 1\nPH 7.5 FIX\nEND\n");
  ASSERT_GT(CSETUP.NPHPT, 0);
  EXPECT_EQ(CSOL3H.NFIX(CSETUP.NPHPT), 1);
  EXPECT_DOUBLE_EQ(CSOL3H.FIXVAL(CSETUP.NPHPT), 7.5);
  EXPECT_DOUBLE_EQ(CENGIN.PHSPEC, 7.5);
}

TEST_F(CaseSection, SensitivityRequestWithContinuationsGoesToUnitSeven) {
  read("SEN NACLIN T\n+ PT\n+   VOL\nTEMP 25\nPRES 1\nEND\n");
  const std::vector<std::string> r = unit7();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], "GAIN NACLIN T");
  EXPECT_EQ(r[1], "PT");
  EXPECT_EQ(r[2], "VOL");
  EXPECT_EQ(r[3], "LISTEND");
  EXPECT_EQ(text(1), "25");  // the line after the block is read normally
}

TEST_F(CaseSection, FullListEndAfterTheFullOption) {
  CENGIN.FULL = 1;
  read("GAIN T\nTEMP 25\nPRES 1\nEND\n");
  const std::vector<std::string> r = unit7();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1], "LISTEND  FULL");
}

TEST_F(CaseSection, RegressionLineIsPutBackAndEndOfInputGivesFlagZero) {
  EXPECT_EQ(read("TEMP 25\nPRES 1\nREGRESSION\nDATA\n"), 1);
  std::string next(80, ' ');
  int eof = 0;
  elec::IOSBUF(1, 5, 80, next, eof);
  EXPECT_EQ(next.substr(0, 10), "REGRESSION");
  EXPECT_EQ(read("TEMP 25\nPRES 1\n"), 0);
}

TEST_F(CaseSection, KeywordSettings) {
  read("TEMP 25\nPRES 1\nITER 80\nBOUN 3\nVBOU 4\nHBOU 5\nNFRE 2\nHOLD 1.5\nTSTEP 0.25\nSPGRAV 1.02\n"
       "PLIQ 2.0\nEXCE\nFUG NAKA\nACTIV 0.5 0 2\nEND\n");
  EXPECT_EQ(CENGIN.ITRBAS, 80);
  EXPECT_EQ(CENGIN.IBOUN, 3);
  EXPECT_EQ(CENGIN.IVBOU, 4);
  EXPECT_EQ(CENGIN.IHBOU, 5);
  EXPECT_EQ(CENGIN.NFRESW, 2);
  EXPECT_DOUBLE_EQ(CENGIN.HOLDV, 1.5);
  EXPECT_DOUBLE_EQ(CENGIN.DT, 0.25);
  EXPECT_EQ(CENGIN.MOLE, 1);
  EXPECT_DOUBLE_EQ(CENGIN.SPGRAV, 1.02);
  EXPECT_DOUBLE_EQ(CENGIN.PLIQ, 2.0);
  EXPECT_EQ(CENGIN.IEXSW, 1);
  EXPECT_DOUBLE_EQ(CENGIN.VAPMOD, 3.0);
  EXPECT_DOUBLE_EQ(CSOL3F.ACV(1), 0.5);
  EXPECT_DOUBLE_EQ(CSOL3F.ACV(2), 1.0);
  EXPECT_DOUBLE_EQ(CSOL3F.ACV(3), 2.0);
}

// The phase estimate takes no vapour ratio: every VRAT line is refused with a warning naming
// the line (one of an input species too), and nothing is stored.
TEST_F(CaseSection, VratLinesAreRefused) {
  CSERVS.IPROUE = 1;
  capture::start();
  read("TEMP 25\nPRES 1\nVRAT 2 0.7\nVRAT 3 0.9\nEND\n");
  EXPECT_EQ(CENGIN.VRATIN(2), 0.0);
  const std::string t = capture::text();
  EXPECT_NE(t.find(" **  WARNING: THE VAPOUR RATIO (VRAT) IS NOT USED BY THE ESTIMATE; LINE IGNORED:\n"
                   "            VRAT 2 0.7"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("            VRAT 3 0.9"), std::string::npos) << t;
}

// A value that is no number on the ionic-strength line, among the retry activities, or as the
// second-liquid amount of an inflow line (header option "TWOLIQ", the input species' stem among
// the model's bracketed names): the line is ignored with a warning naming it, nothing of it is
// stored, and the status word marks the case as one not to solve.
TEST_F(CaseSection, ValueThatIsNoNumberIgnoresTheLineAndMarksTheCase) {
  CSERVS.IPROUE = 1;
  CENGIN.TWOLIQ = 1;
  CSOL2K.ORGNAM(1) = "[NACL]";
  auto& item = modelfile::control_block().item;
  const int saved = item[15];
  item[15] = 1;
  CENGIN.TWOLAM.reset();
  CENGIN.TWOLAM.allocate(CSOL2A.NI);
  for (const std::string line : {"I 0.5x FIX", "ACTIV 0.5 2x", "NACLIN 1.0 0.3x"}) {
    SCOPED_TRACE(line);
    CENGIN.TWOLAM.fill(0.0);
    valtxt.fill(base::C80());
    capture::start();
    read("TEMP 25\nPRES 1\nH2OIN 55.508\n" + line + "\nEND\n");
    EXPECT_EQ(CENGIN.NERR, 1);
    EXPECT_EQ(CENGIN.IRDNAN, 1);
    const std::string t = capture::text();
    EXPECT_NE(t.find(" **  WARNING: THE VALUE OF THE FOLLOWING LINE IS NO NUMBER; LINE IGNORED:\n            " + line),
              std::string::npos)
        << t;
    EXPECT_EQ(CSOL3H.NFIX(var("I")), 0);
    EXPECT_EQ(CSOL3F.ACV(1), 1.0);
    EXPECT_EQ(CENGIN.TWOLAM(2), 0.0);
    EXPECT_EQ(text(3), "");
  }
  item[15] = saved;
  CENGIN.TWOLIQ = 0;
}

TEST_F(CaseSection, ExtraVariableListStopsAtItsSize) {
  CSERVS.IPROUE = 1;
  capture::start();
  std::string s = "TEMP 25\nPRES 1\n";
  for (int k = 1; k <= 51; ++k) s += "VOL " + std::to_string(k) + " FIX\n";
  read(s + "END\n");
  EXPECT_EQ(CENGIN.NXTRA, 50);
  EXPECT_DOUBLE_EQ(CENGIN.XTRVAL(50), 50.0);
  EXPECT_NE(capture::text().find("MORE EXTRA VARIABLES THAN THE LIST HOLDS (50)"), std::string::npos);
}

TEST(Commen, CommentLinesAndTrailingComments) {
  struct Case {
    std::string in, out;
    int flag;
  };
  for (const Case& c : std::vector<Case>{{"", "", 1}, {"   ; note", "   ; note", 1},
                                         {"TEMP 25 ; C", "TEMP 25", 0}, {"TEMP 25", "TEMP 25", 0}}) {
    std::string l = c.in;
    l.resize(80, ' ');
    int f = -1;
    elec::COMMEN(l, 80, f);
    EXPECT_EQ(f, c.flag) << c.in;
    if (f == 0) EXPECT_EQ(l.substr(0, l.find_last_not_of(' ') + 1), c.out);
  }
}

// ---- water analysis ----------------------------------------------------------------------

class LabLines : public CaseSection {
 protected:
  int lab(const std::string& text) {
    std::string l = text;
    l.resize(80, ' ');
    int ierr = -1;
    elec::LAREAD(l, 80, ierr);
    return ierr;
  }
};

TEST_F(LabLines, BalanceLineCationAnionAndIons) {
  EXPECT_EQ(lab("LAB BALANCE CATION ANION"), 0);
  EXPECT_EQ(CENGIN.IBALIO(1), -1);
  EXPECT_EQ(CENGIN.IBALIO(2), -1);
  EXPECT_EQ(lab("LAB BALANCE CLION NAION"), 0);
  EXPECT_EQ(CENGIN.IBALIO(1), sp("NAION"));
  EXPECT_EQ(CENGIN.IBALIO(2), sp("CLION"));
  EXPECT_EQ(lab("LAB BALANCE KION"), 1);
}

// Fault: a neutral species named twice would balance both ways without a charge.
TEST_F(LabLines, NeutralSpeciesNamedTwiceIsRefused) {
  CENGIN.IBALIO(1) = 0;
  CENGIN.IBALIO(2) = 0;
  EXPECT_EQ(lab("LAB BALANCE NACLAQ NACLAQ"), 1);
  EXPECT_EQ(CENGIN.IBALIO(1), 0);
  EXPECT_EQ(CENGIN.IBALIO(2), 0);
}

TEST_F(LabLines, AnalysisValuesByUnit) {
  const int na = sp("NAION"), cl = sp("CLION");
  CSOL2F.AMWSPE(na) = 23.0;
  EXPECT_EQ(lab("LAB NAION 23 MGL"), 0);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(na), 0.001);
  CSOL2F.AMWSPE(na) = 22.98977;
  CSOL2F.AMWSPE(cl) = 35.453;
  EXPECT_EQ(lab("LAB NAION 1000 PPM"), 0);
  EXPECT_EQ(lab("LAB CLION 1542 PPM"), 0);
  EXPECT_NEAR(CENGIN.ANLVAL(na), 0.04349761, 5e-9);
  EXPECT_NEAR(CENGIN.ANLVAL(cl), 0.04349420, 5e-9);
  EXPECT_EQ(lab("LAB CLION 0.2 MOLA"), 0);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(cl), 0.2);
  EXPECT_EQ(lab("LAB CLION 0.3 GRAMS"), 1);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(cl), 0.2);
  EXPECT_EQ(lab("LAB KION 1 MOLA"), 1);
}

// Fault: only water stores analysis value number 1; a vapour or an input species is refused.
TEST_F(LabLines, OnlyWaterIsAnalysisValueOne) {
  CSERVS.IPROUE = 1;
  capture::start();
  EXPECT_EQ(lab("LAB H2O 55.5 MOLA"), 0);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(1), 55.5);
  EXPECT_EQ(lab("LAB H2OVAP 2 MOLA"), 1);
  EXPECT_EQ(lab("LAB NACLIN 2 MOLA"), 1);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(1), 55.5);
  EXPECT_NE(capture::text().find("THE FOLLOWING LAB LINE IS UNRECOGNIZABLE:"), std::string::npos);
}

TEST_F(LabLines, LabLinesInTheSectionCountAnalysisSpecies) {
  CENGIN.NLABSP = 0;
  read("TEMP 25\nPRES 1\nLAB NAION 0.1 MOLA\nLAB BALANCE CATION ANION\nEND\n");
  EXPECT_EQ(CENGIN.NLABSP, 1);
  EXPECT_DOUBLE_EQ(CENGIN.ANLVAL(sp("NAION")), 0.1);
}

// The next case section without LAB lines has no water analysis: it is not balanced again and
// does not get the laboratory inflows a second time.
TEST_F(LabLines, NextCaseWithoutLabLinesHasNoAnalysis) {
  read("TEMP 25\nPRES 1\nLAB NAION 0.1 MOLA\nLAB BALANCE CATION ANION\nEND\n");
  ASSERT_EQ(CENGIN.NLABSP, 1);
  read("TEMP 30\nPRES 1\nEND\n");
  EXPECT_EQ(CENGIN.NLABSP, 0);
  EXPECT_EQ(CENGIN.ANLVAL(sp("NAION")), 0.0);
}

// ---- multiple cases ------------------------------------------------------------------------

TEST_F(CaseSection, TemperatureIncrementsWriteThreeLaterCases) {
  read("TEMP 25 INCR 5 REPE 3\nPRES 1\nEND\n");
  EXPECT_EQ(text(1), "25");
  ASSERT_EQ(CENGIN.NINCR, 1);
  EXPECT_EQ(CSOL47.VARINC(1).trimmed(), "T");
  elec::LAP15();
  const std::vector<std::string> r = unit7();
  const std::vector<std::string> want = {"*T               = 3.03150E+02", "END", "*T               = 3.08150E+02",
                                         "END", "*T               = 3.13150E+02", "END"};
  EXPECT_EQ(r, want);
  EXPECT_EQ(CENGIN.NINCR, 0);
}

TEST_F(CaseSection, EntriesWithCountsThreeAndOneAndInputSpeciesName) {
  read("TEMP 25 INCR 5 REPE 3\nNACLIN 1 INCR 0.5 REPE 1\nPRES 1\nEND\n");
  EXPECT_EQ(text(3), "1");
  elec::LAP15();
  const std::vector<std::string> want = {"*T               = 3.03150E+02", "*FNACLY          = 1.50000E+00",
                                         "END", "*T               = 3.08150E+02", "END",
                                         "*T               = 3.13150E+02", "END"};
  EXPECT_EQ(unit7(), want);
}

TEST_F(CaseSection, LaterCasesAreConvertedFromTheInputUnits) {
  read("UNITIN FAHRENHEIT PSIA\nTEMP 50 INCR 27 REPE 1\nPRES 0 INCR 14.696 REPE 1\nEND\n");
  EXPECT_EQ(CSOL4A.IUNITI(1), 3);
  EXPECT_EQ(CSOL4A.IUNITI(2), 4);
  elec::LAP15();
  const std::vector<std::string> want = {"*T               = 2.98150E+02", "*PT              = 1.00000E+00", "END"};
  EXPECT_EQ(unit7(), want);
}

// An amount of water in an increment case is an amount in moles of the input unit, as the
// water amount of the first case and of a later case is: under grams 1100 stays 1100 (it was
// divided by water's molar mass, 61.06).
TEST_F(CaseSection, WaterIncrementsUnderGramsAreMolesOfTheInputUnit) {
  read("UNITIN GMS\nTEMP 25\nPRES 1\nH2O 1000 INCR 100 REPE 1\nEND\n");
  elec::LAP15();
  const std::vector<std::string> want = {"*H2O             = 1.10000E+03", "END"};
  EXPECT_EQ(unit7(), want);
}

TEST_F(CaseSection, IncrementsWithoutRepeatCountWriteNothingAndStay) {
  read("TEMP 25 INCR 5\nPRES 1\nEND\n");
  elec::LAP15();
  EXPECT_TRUE(unit7().empty());
  EXPECT_EQ(CENGIN.NINCR, 1);
}

TEST(Lap14, RejectedLines) {
  fixture::allocate_engine_storage();
  struct Case {
    std::string line;
    int ierr;
  };
  // A line that ends before its increment, count or start value, and a PREV start value.
  for (const Case& c : std::vector<Case>{{"TEMP 25 INCR", 1},
                                         {"TEMP 25 REPE", 1},
                                         {"TEMP INCR 5 REPE 2", 1},
                                         {"TEMP PREV INCR 5 REPE 2", 1},
                                         {"TEMP 25 INCR 5 REPE 2", 0}}) {
    std::string l = c.line;
    l.resize(80, ' ');
    int ierr = -1;
    elec::LAP14(l, 80, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.line;
  }
  data::fresh_state();
}

// Fault: the increment list holds 50 entries; a 51st line is refused.
TEST(Lap14, FiftyFirstEntryIsRefused) {
  fixture::allocate_engine_storage();
  CENGIN.NINCR = 0;
  int ierr = 0;
  for (int k = 1; k <= 51; ++k) {
    std::string l = "TEMP 25 INCR 1 REPE 1";
    l.resize(80, ' ');
    elec::LAP14(l, 80, ierr);
    if (k <= 50) ASSERT_EQ(ierr, 0) << k;
  }
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(CENGIN.NINCR, 50);
  data::fresh_state();
}

}  // namespace
