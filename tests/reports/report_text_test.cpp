// The printed reports of a hand-set solved point of the shipped sodium chloride model, with
// both print switches on: the main results report (summary lines, stream table, activity
// tables) on the message file and the console, the flow summary, the solver listing, and the
// run-input rewrite with the final values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/shipped.hpp"
#include "reports/reports.hpp"
#include "services/fixture.hpp"
#include "services/names.hpp"
#include "services/unitconv.hpp"
#include "base/format.hpp"
#include "base/units.hpp"
#include "base/runtime.hpp"
#include "services/fatal.hpp"
#include "thermo/vars.hpp"
#include <sstream>

namespace reports_report_text_test {

using Records = std::vector<std::string>;
using namespace data;

constexpr double kWater = 55.508;

// Brine of 0.9 mol Na+ and Cl-, 0.1 mol NaCl(aq) in 55.508 mol water at 25 C, no vapour.
std::map<std::string, double> brine() {
  const std::map<std::string, double> amounts = {{"H2O", kWater}, {"HION", 1e-7},  {"OHION", 1e-7},
                                                 {"NAION", 0.9},  {"CLION", 0.9}, {"NACLAQ", 0.1}};
  double total = 0.0;
  for (const auto& [n, v] : amounts) total += v;
  std::map<std::string, double> s;
  for (const auto& [n, v] : amounts) {
    s[n] = v / total;
    s["L" + n] = std::log(v / total);
  }
  s["LIQMOL"] = total;
  s["T"] = 298.15;
  s["PT"] = 0.0302;
  s["PH"] = 7.0;
  s["I"] = 0.9;
  s["H2OIN"] = kWater;
  s["NACLIN"] = 1.0;
  s["LYH2O"] = 0.0;
  s["ENTHAL"] = -1.5e4;
  s["VOLLIQ"] = 1.02;
  s["AH2O"] = std::log(0.98);
  s["ANAION"] = std::log(0.7);
  s["ACLION"] = std::log(0.7);
  s["KNACLAQ"] = std::log(2.5);
  return s;
}

class ReportText : public ServicesTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(functest::load_shipped(dir_, "h2o-nacl"));
    ServicesTest::SetUp();
    watch(16);
    elec::UNTINE();
    functest::write_state(brine());
    auto& l = CSOL3L;
    for (int i = 1; i <= l.N(1); ++i) {
      // Type codes of the log activity coefficients and log K values, as the layout sets them.
      const std::string n(CSOL3B.NAMEV(i).trimmed());
      if (n == "AH2O" || n == "ANAION" || n == "ACLION" || n == "AHION" || n == "AOHION" || n == "ANACLAQ")
        CSOL5C.NWHA(i) = 2;
      if (n == "KNACLAQ" || n == "KH2O") CSOL5C.NWHA(i) = 3;
    }
    CSERVS.IPROUE = 1;
    CSERVS.IPRTRM = 1;
    CENGIN.ICASE = 1;
  }
  void TearDown() override {
    ServicesTest::TearDown();
    data::fresh_state();
  }
  // The stream table of water and a solid position whose lists give it no name (a precipitate
  // name of 3 characters or fewer, 0.25 mol), under the report's amount unit CODE.
  Records unnamed_solid_table(int code);
  fixture::TempDir dir_;
};

TEST_F(ReportText, MainResultsReportOfABrine) {
  elec::ECOUT(0);
  // The stream-table rows, the same on both streams (the console's one blank in front).
  const Records rows = {
      " H2O             5.5508E+01            5.5508E+01",
      " NACL            1.0000E+00            1.0000E-01 1.0000E-01",
      " CLION                                 9.0000E-01 9.0000E-01",
      " HION                                  1.0000E-07 1.0000E-07",
      " NAION                                 9.0000E-01 9.0000E-01",
      " OHION                                 1.0000E-07 1.0000E-07",
  };
  auto with_rows = [&](Records head, const Records& after, const std::string& lead) {
    for (const std::string& r : rows) head.push_back(lead + r);
    head.insert(head.end(), after.begin(), after.end());
    return head;
  };
  const Records file = with_rows({
      "\r",
      " QOR KALVETRONIX........VERSION 9.3 (12-Dec-2026)",
      "",
      "",
      "                      KALVETRONIX SUMMARY OF RESULTS",
      "                      ==============================",
      "",
      "",
      " TEMPERATURE:         25.0000     DEG CENTIGRADE",
      " PRESSURE:           3.020000E-02 ATMOSPHERES",
      " IONIC STRENGTH:     0.900000     MOLALITY",
      " TOTAL ENTHALPY:    -1.500000E+04 CALS  /HR",
      " ENTHALPY:          -1.500000E+04 CALS  /HR      (LIQUID-1)",
      " VOLUME:               1.0200     LITERS/HR      (LIQUID-1)",
      " PH:                  7.00000                    (LIQUID-1)",
      "",
      "",
      "",
      "     SPECIES       INFLOWS                    OUTFLOWS",
      "       NAME                     VAPOR   LIQUID-1   MOLALITY     SOLID",
      "                 GMOLES/HR  GMOLES/HR  GMOLES/HR             GMOLES/HR",
      " =======================================================================",
      }, {
      "",
      "   TOTALS",
      " GMOLES/HR       5.6508E+01 0.0000E+00 5.7408E+01            0.0000E+00",
      "\f",
      "",
      "              ==== Mole Fraction Based ======= ==== Molality Based ============",
      "",
      "",
      "                         Liquid-1 Phase",
      "",
      " Species       Activity   Mole       K-Value    Activity   Molality   K-Value",
      " Name          Coeff      Fraction              Coeff",
      " ------------- ---------- ---------- ---------- ---------- ---------- ----------",
      " H2O           9.8000E-01 9.6690E-01 1.0000E+00 9.4757E-01 5.5508E+01 3.0812E+03",
      " HION          1.0000E+00 1.7419E-09            9.6690E-01 1.0000E-07",
      " OHION         1.0000E+00 1.7419E-09            9.6690E-01 1.0000E-07",
      " NAION         7.0000E-01 1.5677E-02            6.7683E-01 9.0000E-01",
      " CLION         7.0000E-01 1.5677E-02            6.7683E-01 9.0000E-01",
      " NACLAQ        1.0000E+00 1.7419E-03 2.5000E+00 9.6690E-01 1.0000E-01 1.3877E+02",
      "\f",
  }, "");
  const Records console = with_rows({
      " \f",
      " QOR KALVETRONIX........VERSION 9.3 (12-Dec-2026)",
      "  ",
      "  ",
      " Kalvetronix Summary of Results",
      "  Temperature:         25.0000     DEG CENTIGRADE",
      "  Pressure:           3.020000E-02 ATMOSPHERES",
      "  IONIC STRENGTH:     0.900000     MOLALITY",
      "  TOTAL ENTHALPY:    -1.500000E+04 CALS  /HR",
      "  ENTHALPY:          -1.500000E+04 CALS  /HR      (LIQUID-1)",
      "  VOLUME:               1.0200     LITERS/HR      (LIQUID-1)",
      "  PH:                  7.00000                    (LIQUID-1)",
      "  ",
      "  ",
      "     Species       Inflows                    Outflows",
      "        Name                     Vapor    Liquid-1  MOLALITY     Solid",
      "                  GMOLES/HR  GMOLES/HR  GMOLES/HR             GMOLES/HR",
      }, {
      "  ",
      "    TOTALS",
      "  GMOLES/HR       5.6508E+01 0.0000E+00 5.7408E+01            0.0000E+00",
  }, " ");
  EXPECT_EQ(records(16), file);
  EXPECT_EQ(records(6), console);
}


// Rows of the stream table set by hand (list, position, name, value).
void put(base::Array<base::C16, 1>& names, base::Array<int, 1>& lens, base::Array<double, 1>& values, int k,
         const std::string& name, double v) {
  names(k) = name;
  lens(k) = static_cast<int>(name.size());
  values(k) = v;
}

TEST_F(ReportText, SecondLiquidOnlyRowConvertsWithItsOwnSpecies) {
  // Grams: the second-liquid amount of NaCl(aq) takes NaCl's molar mass, not water's.
  CSOL4A.IUNITO(3) = 3;
  auto& e = CENGIN;
  e.TWOLIQ = 1;
  put(e.LSTINN, e.LSTINL, e.LSTINV, 1, "H2OIN", kWater);
  put(e.LSTAQN, e.LSTAQL, e.LSTAQV, 1, "H2O", kWater);
  put(e.LSTAQN, e.LSTAQL, e.LSTAQV, 2, "NACLAQ", 0.0);
  put(e.LSTORGN, e.LSTORGL, e.LSTORGV, 2, "NACLAQO", 0.5);
  e.NLSIN = 1;
  e.NLSAQ = 2;
  e.NLSORG = 2;
  e.NINF1 = 1;
  e.NINF2 = 2;
  CSERVS.IPRTRM = 0;
  elec::ECOUT1(0);
  const double grams = 0.5 * CSOL2F.AMWSPE(elec::LOOKUPVNAME("NACLAQ"));
  bool found = false;
  for (const std::string& l : records(16))
    if (l.starts_with(" NACL ")) {
      found = true;
      EXPECT_EQ(l.substr(16 + 33, 11), base::fmt_E(grams, 11, 4, 1)) << l;
    }
  EXPECT_TRUE(found);
}

TEST_F(ReportText, StreamTableUnitWordsFollowTheAmountAndTimeUnits) {
  struct Case {
    int amount, time;
    std::string rate, totals;
  };
  const std::vector<Case> cases = {{1, 3, "GMOLES/HR ", "GMOLES/HR "}, {2, 1, "LBMOLS/SEC", "LBMOLS/SEC"},
                                   {3, 4, "GRAMS /DAY", "GRAMS /DAY"}, {4, 2, "POUNDS/MIN", "POUNDS/MIN"},
                                   {5, 3, "MOLE FRAC ", "GMMOLS/HR "}};
  CSERVS.IPRTRM = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    watch(16);
    CSOL4A.IUNITO(3) = c.amount;
    CSOL4A.IUNITO(5) = c.time;
    functest::write_state(brine());
    elec::ECOUT(0);
    const Records r = records(16);
    std::size_t at = 0;
    while (at < r.size() && !r[at].starts_with("     SPECIES")) ++at;
    ASSERT_LT(at + 2, r.size());
    const std::string units = std::string(17, ' ') + c.rate + " " + c.rate + " " + c.rate + " " + std::string(11, ' ') + c.rate;
    EXPECT_EQ(r[at + 2], base::trim_right(units));  // records keep no trailing blanks
    bool totals = false;
    for (const std::string& l : r) totals = totals || l.starts_with(" " + c.totals + "     ");
    EXPECT_TRUE(totals);
  }
}

TEST_F(ReportText, BiologicalSectionWritesEachRateRowAsAnEquation) {
  auto& b = CSOL53;
  fresh(b.BIOTBA, 25, 1, 1);
  fresh(b.BIOTBB, 25, 4, 1);
  fresh(b.BIOTBC, 25, 3, 1);
  fresh(b.NBIOPT, 25, 1);
  fresh(CSOL54.NBRAPT, 8, 1);
  fresh(CSOL54.NBEXPT, 8, 1);
  CSOLRD.IBIOT1 = 1;
  CSOLRD.NBIOE = 1;
  b.NBIOPT(1, 1) = elec::LOOKUPVNAME("NACLAQ");
  b.NBIOPT(2, 1) = elec::LOOKUPVNAME("NAION");
  b.NBIOPT(3, 1) = elec::LOOKUPVNAME("CLION");
  b.BIOTBA(1, 1, 1) = -1.0;
  b.BIOTBA(2, 1, 1) = 1.0;
  b.BIOTBA(3, 1, 1) = 2.5;
  CSOL54.NBRAPT(1, 1) = elec::IVQT("LIQMOL");  // synthesis; the other rate rows have no rate
  CSERVS.IPRTRM = 0;
  elec::BIOPRI();
  EXPECT_EQ(records(16), (Records{"", "", "", " Biochemical Reaction  1", "   Synthesis:       NACLAQ",
                                  std::string(18, ' ') + " =  NAION + 2.5 CLION",
                                  "       Rate   =  5.74080E+01 gmoles/liter-hr"}));
  // A second entry of no type, after the typed one: its heading, without rate rows.
  CSOLRD.NBIOE = 2;
  watch(16);
  elec::BIOPRI();
  EXPECT_EQ(records(16), (Records{"", "", "", " Biochemical Reaction  1", "   Synthesis:       NACLAQ",
                                  std::string(18, ' ') + " =  NAION + 2.5 CLION",
                                  "       Rate   =  5.74080E+01 gmoles/liter-hr", "", " Biochemical Reaction  2"}));
}

TEST_F(ReportText, RowsWithoutTheirSpeciesStopTheReportEvenWhenSilent) {
  struct Case {
    const char* inflow;
    const char* stop;
  };
  for (const Case c : {Case{"KCLIN", "ECOUT1 STOP 1"}, Case{"", "ECOUT1 STOP 2"}}) {
    auto& e = CENGIN;
    CSERVS.IPROUE = CSERVS.IPRTRM = 0;
    e.NLSIN = e.NLSAQ = 0;
    put(e.LSTINN, e.LSTINL, e.LSTINV, 1, "", 0.0);
    put(e.LSTAQN, e.LSTAQL, e.LSTAQV, 1, "", 0.0);
    if (*c.inflow) {
      put(e.LSTINN, e.LSTINL, e.LSTINV, 1, c.inflow, 1.0);
      e.NLSIN = 1;
    } else {
      put(e.LSTINN, e.LSTINL, e.LSTINV, 1, "H2OIN", kWater);
      put(e.LSTAQN, e.LSTAQL, e.LSTAQV, 1, "H2O", kWater);
      put(e.LSTAQN, e.LSTAQL, e.LSTAQV, 2, "KCLAQ", 1.0);
      e.NLSIN = 1;
      e.NLSAQ = 2;
    }
    e.NINF1 = 1;
    e.NINF2 = 2;
    try {
      elec::ECOUT1(0);
      ADD_FAILURE() << "no stop for " << c.stop;
    } catch (const base::FatalStop& s) {
      EXPECT_NE(std::string(s.what()).find(c.stop), std::string::npos) << s.what();
    }
    EXPECT_TRUE(records(16).empty());
  }
}

TEST_F(ReportText, MixedSolventFourthColumnIsTheLiquidShare) {
  data::CSOL127.MSEFRAME = 1;
  CSERVS.IPRTRM = 0;
  elec::ECOUT(0);
  double sum = 0.0;
  bool heading = false;
  for (const std::string& l : records(16)) {
    heading = heading || l.find("MOL-FRAC") != std::string::npos;
    if (l.size() >= 60 && l[1] != ' ' && l.find("E") != std::string::npos && !l.starts_with(" GMOLES") &&
        l.find("====") == std::string::npos && l.substr(49, 11) != std::string(11, ' ') && l.substr(0, 3) != "   ")
      sum += std::stod(l.substr(49, 11));
  }
  EXPECT_TRUE(heading);
  EXPECT_NEAR(sum, 1.0, 1e-3);
}

TEST_F(ReportText, FlowSummaryShowsTheColumnsThatHoldAnything) {
  elec::FLOMAP();
  auto& f = CTRA2A;
  const int off = f.IOFF;
  ASSERT_GT(off, CSOL2A.NI);
  const int w = elec::LOOKUPSPNAME("H2OIN"), n = elec::LOOKUPSPNAME("NACLIN");
  f.FLOWS(w, 1) = kWater;
  f.FLOWS(n, 1) = 1.0;
  f.FLOWS(w, 2) = 0.5;
  f.FLOWS(off + 1, 1) = kWater + 1.0;
  f.FLOWS(off + 1, 2) = 0.5;
  elec::MPRINT();
  const std::string x14(14, ' ');
  EXPECT_EQ(records(16), (Records{"",
                                  std::string(22, ' ') + "KALVETRONIX SUMMARY OF RESULTS" + std::string(14, ' ') + "PAGE 3",
                                  std::string(22, ' ') + "==============================",
                                  "",
                                  "",
                                  std::string(22, ' ') + "        MOLECULAR FLOWS",
                                  "",
                                  x14 + "     LIQUID       VAPOR",
                                  x14 + "  GMOLES/HR    GMOLES/HR",
                                  x14 + " ============ ============",
                                  " H2O           5.55080E+01  5.00000E-01",
                                  " NACL          1.00000E+00",
                                  "",
                                  "   TOTALS",
                                  " GMOLES/HR     5.65080E+01  5.00000E-01",
                                  "1"}));
}

// With the kind words (mode 1), the word fills its 12 columns from the left: an unknown's record
// ends two blanks after its value with "UNKNOWN".
TEST_F(ReportText, ResultsListingKindWordsStandLeftInTheirField) {
  CSERVS.IPRTRM = 0;
  elec::SPPUT1(1, 1);
  const Records r = records(16);
  bool seen = false;
  for (const std::string& l : r) {
    if (!l.starts_with("      LIQMOL ")) continue;
    seen = true;
    EXPECT_EQ(l.size(), 6u + 16u + 2u + 15u + 2u + 7u) << l;
    EXPECT_TRUE(l.ends_with("E+01  UNKNOWN") || l.ends_with("E+00  UNKNOWN") || l.ends_with("E+02  UNKNOWN")) << l;
  }
  EXPECT_TRUE(seen);
}

TEST_F(ReportText, ResultsListingShowsUnknownsWithoutKindWords) {
  CSERVS.IPRTRM = 0;
  CSOL3L.KV(8, elec::IVQT("PH")) = 0;  // no value slot: listed as 0
  elec::SPPUT1(1, 2);
  const Records r = records(16);
  ASSERT_GE(r.size(), 8u);
  EXPECT_EQ(r[0], "1");
  EXPECT_EQ(r[2], " RESULTS/VARIABLES");
  EXPECT_EQ(r[3], " -----------------");
  EXPECT_EQ(r[6], "      NAME OF VARIABLE");
  bool liqmol = false, t = false;
  for (const std::string& l : r) {
    liqmol = liqmol || l.starts_with("      LIQMOL            ");
    t = t || l.starts_with("      T  ");
  }
  EXPECT_TRUE(liqmol);  // an unknown
  EXPECT_NE(std::find(r.begin(), r.end(), std::string(6, ' ') + "PH" + std::string(19, ' ') + "0.000000E+00"), r.end());
  EXPECT_FALSE(t);      // fixed, and no equation of type 2 names it
}

TEST_F(ReportText, KineticsSectionWritesTheEquationAndWrapsALongOne) {
  auto& k = CSOL5F;
  fresh(k.NSTOIC, 20, 2);
  fresh(k.CSTOIC, 20, 2);
  CSOLRD.NKINR = 2;
  const int naclaq = elec::LOOKUPVNAME("NACLAQ"), na = elec::LOOKUPVNAME("NAION"), cl = elec::LOOKUPVNAME("CLION");
  k.NSTOIC(1, 1) = naclaq;
  k.CSTOIC(1, 1) = -1.0;
  k.NSTOIC(2, 1) = na;
  k.CSTOIC(2, 1) = 1.0;
  k.NSTOIC(3, 1) = cl;
  k.CSTOIC(3, 1) = 2.5;
  // Twelve product terms: the text is far longer than one line.
  k.NSTOIC(1, 2) = naclaq;
  k.CSTOIC(1, 2) = -1.0;
  for (int i = 2; i <= 13; ++i) {
    k.NSTOIC(i, 2) = i % 2 ? cl : na;
    k.CSTOIC(i, 2) = 1.0;
  }
  CSERVS.IPRTRM = 0;
  elec::KINPRI();
  const Records r = records(16);
  ASSERT_GE(r.size(), 5u);
  // Message-file records keep no trailing blanks.
  EXPECT_EQ(r[0], "");
  EXPECT_EQ(r[1], "BLOCK:");
  EXPECT_EQ(r[2], "   REACTION: 1  NACLAQ = NAION + 2.5 CLION");
  EXPECT_EQ(r[3], "   REACTION: 2  NACLAQ");
  // The products follow from the "=" on, wrapped before a "+" within 60 characters.
  ASSERT_GE(r.size(), 6u);
  std::string rest;
  for (std::size_t q = 4; q < r.size(); ++q) {
    EXPECT_TRUE(r[q].starts_with(std::string(16, ' ') + (q == 4 ? "= " : "+ "))) << r[q];
    EXPECT_LE(r[q].size(), 16u + 60u);
    rest += r[q].substr(16) + " ";
  }
  EXPECT_EQ(rest, "= NAION + CLION + NAION + CLION + NAION + CLION + NAION + CLION + NAION + CLION + NAION + CLION ");
}

// The reactants stand on the reaction line whole when they fit its 64 columns (62 here), and
// the rest of the split-off products on one line when it fits (63 here).
TEST_F(ReportText, KineticsEquationKeepsTheReactantsAndTheRestOfTheProductsOnOneLineEach) {
  auto& k = CSOL5F;
  fresh(k.NSTOIC, 20, 1);
  fresh(k.CSTOIC, 20, 1);
  CSOLRD.NKINR = 1;
  const int naclaq = elec::LOOKUPVNAME("NACLAQ"), na = elec::LOOKUPVNAME("NAION"), cl = elec::LOOKUPVNAME("CLION");
  for (int i = 1; i <= 5; ++i) {
    k.NSTOIC(i, 1) = naclaq;
    k.CSTOIC(i, 1) = -2.5;
  }
  for (int i = 6; i <= 20; ++i) {
    k.NSTOIC(i, 1) = i % 2 ? cl : na;
    k.CSTOIC(i, 1) = 1.0;
  }
  CSERVS.IPRTRM = 0;
  elec::KINPRI();
  const Records r = records(16);
  ASSERT_GE(r.size(), 5u);
  EXPECT_EQ(r[2], "   REACTION: 1  2.5 NACLAQ + 2.5 NACLAQ + 2.5 NACLAQ + 2.5 NACLAQ + 2.5 NACLAQ");
  EXPECT_EQ(r[3], std::string(16, ' ') + "= NAION + CLION + NAION + CLION + NAION + CLION + NAION");
  EXPECT_EQ(r[4], std::string(16, ' ') + "+ CLION + NAION + CLION + NAION + CLION + NAION + CLION + NAION");
}

TEST_F(ReportText, PlotRecordsHeaderOnceThenCountedValues) {
  std::stringstream& plot = watch(14);
  elec::ECSPLT_RESET();
  int it = 0;
  elec::vars::by_name("VOLLIQ", it);
  elec::vars::set(it, 1e40);
  elec::ECSPLT();
  elec::ECSPLT();
  std::vector<std::string> lines;
  std::istringstream in(plot.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].ends_with(" ELEC")) << lines[0];
  EXPECT_NE(lines[1].find(" LIQMOL"), std::string::npos);
  EXPECT_EQ(lines[1].find(" FRAC "), std::string::npos);  // not plottable
  EXPECT_TRUE(lines[2].starts_with(" 1 1 "));
  EXPECT_TRUE(lines[3].starts_with(" 2 1 "));
  EXPECT_EQ(elec::vars::value(it), 1e35);
  elec::ECSPLT_RESET();
}

// The scaling variant writes the selected values unlimited: 1e40 is written as 1E+40 (it was
// written as INF) and stays 1e40 in the variable.
TEST_F(ReportText, ScalingPlotRecordsWriteValuesBeyondSinglePrecisionAsGiven) {
  std::stringstream& plot = watch(14);
  elec::ECSPLT_RESET();
  CENGIN.SCAL = 1;
  int it = 0;
  elec::vars::by_name("VOLLIQ", it);
  elec::vars::set(it, 1e40);
  elec::ECSPLT();
  CENGIN.SCAL = 0;
  elec::ECSPLT_RESET();
  std::vector<std::string> lines;
  std::istringstream in(plot.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].ends_with(" SCAL")) << lines[0];
  EXPECT_NE((lines[2] + " ").find(" 1E+40 "), std::string::npos) << lines[2];
  EXPECT_EQ(lines[2].find("INF"), std::string::npos) << lines[2];
  EXPECT_EQ(elec::vars::value(it), 1e40);
}

// The diffusivity tables after the activity tables, from hand-set diffusivity lists (the
// shipped models have no "D_" variables and no second-liquid diffusivities): the two-column
// table without second-liquid entries, the three-column table with water first (each liquid
// species with the entry of its name plus one character, 0 without one) and the three-column
// table without water first.
TEST_F(ReportText, HandSetDiffusivityListsGiveTheirTables) {
  elec::ECOUT(0);
  auto& e = CENGIN;
  auto dif = [&](const std::vector<std::pair<std::string, double>>& l) {
    for (std::size_t k = 0; k < l.size(); ++k) {
      e.LSTDIFN(static_cast<int>(k) + 1) = l[k].first;
      e.LSTDIFV(static_cast<int>(k) + 1) = l[k].second;
    }
    e.NLSDIF = static_cast<int>(l.size());
  };
  auto second = [&](const std::vector<std::pair<std::string, double>>& l) {
    e.L2NAME.reset();
    e.L2VAL.reset();
    e.L2NAME.allocate(5);
    e.L2VAL.allocate(5);
    for (std::size_t k = 0; k < l.size(); ++k) {
      e.L2NAME(static_cast<int>(k) + 1) = l[k].first;
      e.L2VAL(static_cast<int>(k) + 1) = l[k].second;
    }
    e.NL2 = static_cast<int>(l.size());
  };
  // The message-file lines from the table's heading on, without trailing blanks.
  auto table = [&](const std::string& head) {
    watch(16);
    elec::ECOUT1(0);
    Records out;
    const Records r = records(16);
    std::size_t at = 0;
    while (at < r.size() && r[at] != head) ++at;
    for (std::size_t k = at; k < r.size(); ++k) out.emplace_back(base::trim_right(r[k]));
    return out;
  };
  dif({{"H2O", 2.3e-9}, {"NAION", 1.33e-9}, {"H2OVAP", 2.5e-5}, {"XYZ", 1.0}});
  const std::string two = " SPECIES                          DIFFUSIVITY";
  EXPECT_EQ(table(two), (Records{two,
                                 " NAME                         VAPOR        LIQUID-1",
                                 "                             M^2/SEC      M^2/SEC",
                                 " " + std::string(51, '='),
                                 " H2O                                     2.3000E-09",
                                 " NAION                                   1.3300E-09",
                                 " H2OVAP                     2.5000E-05"}));
  second({{"NAION", 7.0e-9}, {"H2OO", 1.9e-9}, {"NAIONO", 1.0e-9}});
  dif({{"H2O", 2.3e-9}, {"NAION", 1.33e-9}, {"NACLAQ", 1.1e-9}, {"H2OVAP", 2.5e-5}});
  const std::string three = " SPECIES                           DIFFUSIVITY";
  const Records three_head = {three, " NAME                    VAPOR        LIQUID-1    LIQUID-2",
                              "                        M^2/SEC      M^2/SEC      M^2/SEC", " " + std::string(58, '=')};
  auto with = [](Records head, const Records& rows) {
    head.insert(head.end(), rows.begin(), rows.end());
    return head;
  };
  EXPECT_EQ(table(three), with(three_head, {" H2O                               2.3000E-09   1.9000E-09",
                                            " NAION                             1.3300E-09   1.0000E-09",
                                            " NACLAQ                            1.1000E-09   0.0000E+00",
                                            " H2OVAP               2.5000E-05"}));
  second({{"CLIONO", 2.0e-9}});
  dif({{"NAION", 1.33e-9}});
  EXPECT_EQ(table(three), with(three_head, {" NAION                1.3300E-09",
                                            " CLION                                          2.0000E-09"}));
  // An empty diffusivity list writes no table, even with second-liquid entries.
  dif({});
  EXPECT_TRUE(table(three).empty());
}

// The sodium chloride inflow set by hand as a solid inflow (no shipped model lists one): its
// inflow unknown is named for the solid form in the plot header, and keeps its own name.
TEST_F(ReportText, HandSetSolidInflowIsNamedForItsSolidFormInThePlotHeader) {
  std::stringstream& plot = watch(14);
  elec::ECSPLT_RESET();
  const int k = elec::LOOKUPSPNAME("NACLIN"), v = elec::IVQT("NACLIN"), w = elec::IVQT("H2OIN");
  ASSERT_GT(k, 0);
  ASSERT_GT(v, 0);
  CSOL5C.NWHA(v) = 5;
  CSOL5C.NWHA(w) = 5;
  CENGIN.LOCIN(k) = v;
  CENGIN.LOCIN(elec::LOOKUPSPNAME("H2OIN")) = w;
  CSOLRD.NSOLCP = 2;
  CSOL103.ISOLCP(1) = -elec::LOOKUPSPNAME("H2OIN");  // a complex form's entry: not a solid inflow
  CSOL103.ISOLCP(2) = k;
  elec::ECSPLT();
  std::vector<std::string> lines;
  std::istringstream in(plot.str());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE((lines[1] + " ").find(" NACLSOLIN "), std::string::npos) << lines[1];
  EXPECT_EQ((lines[1] + " ").find(" NACLIN "), std::string::npos) << lines[1];
  EXPECT_NE((lines[1] + " ").find(" H2OIN "), std::string::npos) << lines[1];
  EXPECT_EQ(CSOL3B.NAMEV(v).trimmed(), "NACLIN");
  elec::ECSPLT_RESET();
}

// A row name of 16 characters has no blank: its stem is the whole name (ending at 17), so a
// model species whose name differs only in the 16th character is not the row's species.
TEST_F(ReportText, SixteenCharacterRowNameIsItsOwnStem) {
  struct Case {
    const char* row;
    bool found;
  };
  CSOL2J.VNAME(elec::LOOKUPVNAME("NACLAQ")) = "NACLAQUEOUSSALT1";
  CSERVS.IPRTRM = 0;
  for (const Case c : {Case{"NACLAQUEOUSSALT1", true}, Case{"NACLAQUEOUSSALT2", false}}) {
    SCOPED_TRACE(c.row);
    watch(16);
    auto& e = CENGIN;
    put(e.LSTINN, e.LSTINL, e.LSTINV, 1, "H2OIN", kWater);
    put(e.LSTAQN, e.LSTAQL, e.LSTAQV, 1, "H2O", kWater);
    put(e.LSTIONN, e.LSTIONL, e.LSTIONV, 1, c.row, 0.1);
    e.NLSIN = e.NLSAQ = e.NLSION = 1;
    e.NINF1 = 1;
    e.NINF2 = 2;
    if (c.found) {
      elec::ECOUT1(0);
      const Records r = records(16);
      EXPECT_NE(std::find_if(r.begin(), r.end(), [](const std::string& l) { return l.starts_with(" NACLAQUEOUSSALT "); }),
                r.end());
    } else {
      try {
        elec::ECOUT1(0);
        ADD_FAILURE() << "no stop";
      } catch (const base::FatalStop& s) {
        EXPECT_NE(std::string(s.what()).find("ECOUT1 STOP 2"), std::string::npos) << s.what();
      }
    }
  }
}

Records ReportText::unnamed_solid_table(int code) {
  auto& e = CENGIN;
  put(e.LSTINN, e.LSTINL, e.LSTINV, 1, "H2OIN", kWater);
  put(e.LSTAQN, e.LSTAQL, e.LSTAQV, 1, "H2O", kWater);
  put(e.LSTPPTN, e.LSTPPTL, e.LSTPPTV, 1, "", 0.0);
  put(e.LSTPPTN, e.LSTPPTL, e.LSTPPTV, 2, "ABC", 0.25);
  e.NLSIN = e.NLSAQ = 1;
  e.NLSPPT = 2;
  e.NINF1 = 1;
  e.NINF2 = 2;
  e.NSLDROW = 1;
  e.NSLDEND = 2;
  CSERVS.IPRTRM = 0;
  CSOL4A.IUNITO(3) = code;
  watch(16);
  elec::ECOUT1(0);
  CSOL4A.IUNITO(3) = 1;
  return records(16);
}

// A solid position whose lists give it no name is a row with a blank name: not written, its
// amount counted in the solid total.
TEST_F(ReportText, UnnamedSolidRowCountsInTheTotalsWithoutStoppingTheReport) {
  const Records r = unnamed_solid_table(1);
  EXPECT_NE(std::find(r.begin(), r.end(), " GMOLES/HR       5.5508E+01 0.0000E+00 5.5508E+01            2.5000E-01"), r.end());
  for (const std::string& l : r) EXPECT_FALSE(l.starts_with(" ABC")) << l;
}

// Under grams and pounds the unnamed solid row has no molar mass for its amount: the report
// goes on (it stopped, "untcnv"), the row is not written and the solid total, a mass, leaves
// its amount out.
TEST_F(ReportText, UnnamedSolidRowUnderMassUnitsLeavesTheSolidTotalAtZero) {
  for (int code : {3, 4}) {
    SCOPED_TRACE(code);
    const Records r = unnamed_solid_table(code);
    const auto head = std::find_if(r.begin(), r.end(), [](const std::string& l) { return l.starts_with("   TOTALS"); });
    ASSERT_NE(head, r.end());
    ASSERT_NE(head + 1, r.end());
    EXPECT_TRUE(head[1].ends_with("            0.0000E+00")) << head[1];
    for (const std::string& l : r) EXPECT_FALSE(l.starts_with(" ABC")) << l;
  }
}

// More than 600 rows: every row is written and counted in the totals.
TEST_F(ReportText, StreamTableOfMoreThanSixHundredRows) {
  constexpr int kRows = 650;
  auto& e = CENGIN;
  fresh(e.LSTIONN, kRows);
  fresh(e.LSTIONL, kRows);
  fresh(e.LSTIONV, kRows);
  put(e.LSTINN, e.LSTINL, e.LSTINV, 1, "H2OIN", kWater);
  put(e.LSTAQN, e.LSTAQL, e.LSTAQV, 1, "H2O", kWater);
  for (int k = 1; k <= kRows; ++k) put(e.LSTIONN, e.LSTIONL, e.LSTIONV, k, "NAION", 0.001);
  e.NLSIN = e.NLSAQ = 1;
  e.NLSION = kRows;
  e.NINF1 = 1;
  e.NINF2 = 2;
  CSERVS.IPRTRM = 0;
  elec::ECOUT1(0);
  const Records r = records(16);
  EXPECT_EQ(std::count(r.begin(), r.end(), " NAION                                 1.0000E-03 1.0000E-03"), kRows);
  EXPECT_NE(std::find(r.begin(), r.end(), " GMOLES/HR       5.5508E+01 0.0000E+00 5.6158E+01            0.0000E+00"), r.end());
}

// Without water in the liquid (x_w = 0) the molality-based activity coefficients and
// molalities of the solutes stay blank (the molal K value does not depend on x_w).
TEST_F(ReportText, ActivityTableWithoutWaterLeavesTheMolalityFieldsBlank) {
  auto state = brine();
  state["H2O"] = 0.0;
  functest::write_state(state);
  CSERVS.IPRTRM = 0;
  elec::PRTACT();
  const Records r = records(16);
  for (const char* row : {" NAION         7.0000E-01 1.5677E-02", " CLION         7.0000E-01 1.5677E-02",
                          " NACLAQ        1.0000E+00 1.7419E-03 2.5000E+00                       1.3877E+02"})
    EXPECT_NE(std::find(r.begin(), r.end(), std::string(row)), r.end()) << row;
  for (const std::string& l : r) {
    EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    EXPECT_EQ(l.find("inf"), std::string::npos) << l;
  }
}

// The equilibrium-constant variable of reaction k is "KEQ" and all digits of k, in the
// kinetics report and in the accessor's kinetic table (code 2040, 11 values per reaction).
TEST_F(ReportText, KeqVariableOfTwoAndThreeDigitReactionNumbers) {
  const int kv = elec::IVQT("KNACLAQ");
  const int naclaq = elec::LOOKUPVNAME("NACLAQ"), na = elec::LOOKUPVNAME("NAION"), cl = elec::LOOKUPVNAME("CLION");
  CSERVS.IPRTRM = 0;
  for (int k : {99, 100, 123}) {
    SCOPED_TRACE(k);
    watch(16);
    const std::string keq = "KEQ" + std::to_string(k);
    CSOL3B.NAMEV(kv) = keq;
    elec::INITIALIZENAMEV();
    auto& f = CSOL5F;
    fresh(f.NSTOIC, 20, k);
    fresh(f.CSTOIC, 20, k);
    CSOLRD.NKINR = k;
    f.NSTOIC(1, k) = naclaq;
    f.CSTOIC(1, k) = -1.0;
    f.NSTOIC(2, k) = na;
    f.CSTOIC(2, k) = 1.0;
    f.NSTOIC(3, k) = cl;
    f.CSTOIC(3, k) = 1.0;
    elec::KINPRI();
    const Records r = records(16);
    // The name fills its 16 columns from the left (column 17 of the record), then 5 blanks and
    // ln 2.5 in E14.6.
    const std::string line = std::string(16, ' ') + keq + std::string(16 - keq.size(), ' ') + std::string(5, ' ') +
                             "  9.162907E-01";
    EXPECT_NE(std::find(r.begin(), r.end(), line), r.end()) << line;
    base::Array<double, 1> values(11 * 123);
    int n = 0, ierr = -1;
    elec::EQSOLD(2040, n, values.ref(), ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(n, 11 * k);
    EXPECT_DOUBLE_EQ(values(11 * k), std::log(2.5));
  }
}

// Scaling-plot columns: a concentration over a liquid volume of 0 is 0 (and its tendency is
// not raised), never a division by zero.
TEST_F(ReportText, ScalingConcentrationWithoutLiquidVolumeIsZero) {
  const int iv = elec::IVQT("NACLAQ");
  CSOL5C.NWHA(iv) = 8;
  fresh(CENGIN.IVARSP, CSOL3L.N(1));
  CENGIN.IVARSP(iv) = elec::LOOKUPVNAME("NACLAQ");
  int nsc = 0;
  std::vector<std::string> names;
  std::vector<double> vals;
  elec::SCLPLT(1, PROBQO.MAXSPE, nsc, names, vals);
  ASSERT_EQ(names, (std::vector<std::string>{"TF", "PSIA", "C_NACLAQ", "S_NACLAQ"}));
  struct Case {
    double volliq, conc, tendency;
  };
  const double mw = CSOL2F.AMWSPE(elec::LOOKUPVNAME("NACLAQ"));
  const double x = brine().at("NACLAQ");
  for (const Case c : {Case{1.02, 1000.0 * x * mw / 1.02, 1.0}, Case{0.0, 0.0, 0.0}}) {
    elec::vars::set(elec::IVQT("VOLLIQ"), c.volliq);
    elec::SCLPLT(2, PROBQO.MAXSPE, nsc, names, vals);
    ASSERT_EQ(vals.size(), 4u);
    EXPECT_NEAR(vals[0], 77.0, 1e-9);  // 298.15 K in degrees Fahrenheit
    EXPECT_DOUBLE_EQ(vals[2], c.conc) << c.volliq;
    EXPECT_EQ(vals[3], c.tendency) << c.volliq;
  }
}

class RunInputRewrite : public ReportText {
 protected:
  // Writes LINES as the run input of unit 8, the state's values into the variables, runs
  // ENDPRI and returns the file's lines.
  std::vector<std::string> rewrite(const std::vector<std::string>& lines, const std::map<std::string, double>& state) {
    path_ = dir_.file("run.inp");
    {
      std::ofstream out(path_);
      for (const std::string& l : lines) out << l << "\n";
    }
    functest::write_state(state);
    EXPECT_EQ(base::units().open(8, path_, base::OpenStatus::Old), 0);
    // ENDPRI also writes the point's plot record, to "<model>.plt" in the working directory
    // when unit 14 is not open: watched, the record stays in memory and no file is left behind.
    watch(14);
    elec::ENDPRI();
    base::units().close(8);
    std::ifstream in(path_);
    std::vector<std::string> got;
    for (std::string l; std::getline(in, l);) got.push_back(l);
    return got;
  }
  std::string path_;
};

TEST_F(RunInputRewrite, NameValueLinesGetTheirFinalValues) {
  const std::string long_tail(90, 'X');
  const std::vector<std::string> got =
      rewrite({"TITLE LINE", "LIQMOL = 1.0 U MOL", "*  PH=3 U", "T = 300 UNITS", "FRAC = 2", "H2OIN = 5 U " + long_tail,
               std::string(70, ' ') + "VOLLIQ= 1 U"},
              {{"LIQMOL", 57.408}, {"PH", -0.0034}, {"H2OIN", 2.5e123}, {"VOLLIQ", 2.0}});
  EXPECT_EQ(got, (std::vector<std::string>{"TITLE LINE", "LIQMOL = 5.74080E+01 U MOL", "*  PH=-3.40000E-03 U",
                                           "T = 300 UNITS", "FRAC = 2", "H2OIN = 2.50000+123 U " + long_tail,
                                           std::string(70, ' ') + "VOLLIQ= 1 U"}));
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

TEST_F(RunInputRewrite, ValueFieldsOfTwentyFiveAndZero) {
  EXPECT_EQ(rewrite({"LIQMOL = 1 U", "VOLLIQ = 1 U"}, {{"LIQMOL", 25.0}, {"VOLLIQ", 0.0}}),
            (std::vector<std::string>{"LIQMOL = 2.50000E+01 U", "VOLLIQ = 0.00000D+00 U"}));
}

}  // namespace reports_report_text_test
