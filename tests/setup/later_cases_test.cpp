// Later cases of a multiple-case run on the writer's water + sodium chloride model (species
// H2O, H2OVAP, HION, OHION, NAION, CLION, NACLAQ; input species H2OIN, NACLIN): the run input
// after the first case comes from a stream on unit 5, the records are read back from unit 7.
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
#include "services/unitconv.hpp"
#include "setup/case_steps.hpp"
#include "setup/setup.hpp"
#include "tools/dbs_writer.hpp"
#include "unit_records.hpp"

namespace setup_later_cases_test {

using namespace data;

const std::vector<std::string> kVariables = {"T",      "PT",     "V",      "PH",     "ENTHALPY", "FENTHY",
                                             "LIQMOL", "I",      "LH2O",   "LYH2O",  "LHION",    "LOHION",
                                             "LNAION", "LCLION", "LNACLAQ", "FH2OY", "FNACLY",   "XEXTRA",
                                             // Names that fill all 16 characters.
                                             "RATIOOFNACLTOKIN", "RATIONACLTOTALAQ"};

tools::ModelSpec model() {
  tools::ModelSpec m = tools::water_nacl();
  m.equations.variables = kVariables;
  m.equations.kv.assign(kVariables.size(), {2, 0});
  m.equations.ke.clear();
  return m;
}

// A value record: the value text right-adjusted in 12 columns.
// A record of the translation: a fixed value ('I') in 16 columns with ten digits, so that the
// case meets it, an estimate ('U') in 12.
std::string rec(const std::string& name, const std::string& value, char mark) {
  std::string n = name;
  n.resize(16, ' ');
  const std::size_t width = mark == 'I' ? 16 : 12;
  return "*" + n + "=" + std::string(width - value.size(), ' ') + value + " " + mark;
}

class LaterCases : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    ASSERT_EQ(fixture::read_spec(dir, model()), 0) << modelfile::read_failure();
    elec::LAP6();
    elec::UNTINE();
    base::units().close(7);
    // The first case: T and the inflows fixed, PT free.
    CSOL3H.NFIX.fill(0);
    CSOL3H.NFREE.fill(0);
    CSOL3H.NFIX(var("T")) = 1;
    CSOL3H.NFREE(var("PT")) = 1;
    CSERVS.IPROUE = 1;
    capture::start();
  }
  void TearDown() override {
    base::units().close(5);
    base::units().close(7);
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  void translate(const std::string& text) {
    in.str(text);
    in.clear();
    base::units().attach(5, &in);
    CENGIN.IRUNUN = 5;
    elec::case_steps::translate_later_cases();
  }
  std::vector<std::string> unit7() { return unit_records::read(7); }

  int var(const std::string& n) { return elec::LOOKUPNAMEV(n); }

  fixture::TempDir dir;
  std::stringstream in;
};

TEST_F(LaterCases, FixingPressureAndFreeingTemperatureIsBalanced) {
  translate("PRES 2.0 FIX\nTEMP 50 FREE\nEND\n");
  EXPECT_EQ(unit7(), (std::vector<std::string>{rec("PT", "2.000000000E+00", 'I'), rec("T", "3.23150E+02", 'U'), "END"}));
  EXPECT_EQ(CSOL3H.NFIX(var("PT")), 1);
  EXPECT_EQ(CSOL3H.NFREE(var("T")), 1);
}

TEST_F(LaterCases, ALoneFixStopsAtTheEndOfItsCase) {
  try {
    translate("PRES 2.0 FIX\nEND\n");
    FAIL() << "no stop";
  } catch (const base::FatalStop& s) {
    EXPECT_EQ(s.text(), "lappl:  run input on unit 5, line 2: the case that ends here fixes and frees unequal numbers of "
                        "variables");
  }
  EXPECT_NE(capture::text().find(" *** ERROR: A MULTIPLE CASE HAS AN UNEQUAL NUMBER OF FIXES AND FREES."),
            std::string::npos);
}

TEST_F(LaterCases, TemperatureWithoutDesignationKeepsItsFixedMark) {
  translate("TEMPERATURE 50\nEND\n");
  EXPECT_EQ(unit7().at(0), rec("T", "3.231500000E+02", 'I'));
  EXPECT_EQ(capture::text().find("WITH NO FIX OR FREE DESIGNATION"), std::string::npos);
}

TEST_F(LaterCases, TemperatureWithoutDesignationThatWasFreeIsAnEstimate) {
  CSOL3H.NFIX(var("T")) = 0;
  CSOL3H.NFREE(var("T")) = 1;
  translate("TEMPERATURE 50\nEND\n");
  EXPECT_EQ(unit7().at(0), rec("T", "3.23150E+02", 'U'));
  EXPECT_NE(capture::text().find("              THUS, THIS ENTRY WILL BE USED AS AN ESTIMATE."), std::string::npos);
}

TEST_F(LaterCases, AqueousSpeciesByItsOwnNameIsWrittenAsItsLogarithm) {
  translate("NACLAQ 0.5\nNACLAQ PREV(ABC)\nNACLAQ 0.0\nEND\n");
  const auto r = unit7();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], rec("LNACLAQ", "-6.93147E-01", 'U'));
  EXPECT_EQ(r[1], "*LNACLAQ         = PREV(ABC                 ) U");
  // A zero has no logarithm: the log floor, never -Infinity.
  EXPECT_EQ(r[2], rec("LNACLAQ", "-3.00000E+02", 'U'));
}

TEST_F(LaterCases, InflowLineWritesItsFeedVariable) {
  translate("NACLIN 2.0\nEND\n");
  EXPECT_EQ(unit7().at(0), rec("FNACLY", "2.000000000E+00", 'I'));
}

TEST_F(LaterCases, ReactionLinesAndTheirRepeatCount) {
  translate("REACTION *3\nREACTION\nEND\n");
  EXPECT_EQ(unit7(), (std::vector<std::string>{"REACTION", "END", "REACTION", "END", "REACTION", "REACTION", "END"}));
}

TEST_F(LaterCases, PrevWithClosingBeforeOpeningIsIgnoredWithMessage13) {
  CSERVS.IMSAVE = 1;  // keep the numbered message instead of printing it
  translate("NACLAQ PREV)ABC(\nEND\n");
  EXPECT_EQ(unit7(), (std::vector<std::string>{"END"}));
  EXPECT_EQ(CSERVS.MSGSAV_CODE, 13);
  EXPECT_EQ(CSERVS.MSGSAV_TEXT1.str().substr(0, 16), "NACLAQ PREV)ABC(");
  CSERVS.IMSAVE = 0;
}

TEST_F(LaterCases, UnknownNamesAreSkippedWithTheirWarning) {
  translate("KCLAQ 1.0\nNOSUCH 1.0\nKCLIN 1.0\nEND\n");
  EXPECT_EQ(unit7(), (std::vector<std::string>{"END"}));
  const std::string t = capture::text();
  EXPECT_NE(t.find("              CANNOT FIND THE SPECIES IN THE MODEL."), std::string::npos);
  EXPECT_NE(t.find("              CANNOT FIND THE VARIABLE IN THE MODEL."), std::string::npos);
}

TEST_F(LaterCases, TitlesPrecedeTheirEndAndTheTwentyFirstWarnsOnce) {
  std::string text;
  for (int i = 1; i <= 22; ++i) text += "TITLE " + std::to_string(i) + "\n";
  text += "END\nTITLE AGAIN\nEND\n";
  translate(text);
  const auto r = unit7();
  ASSERT_EQ(r.size(), 23u);
  EXPECT_EQ(r[0], "TITLE 1");
  EXPECT_EQ(r[19], "TITLE 20");
  EXPECT_EQ(r[20], "END");
  EXPECT_EQ(r[21], "TITLE AGAIN");
  const std::string t = capture::text();
  const std::string w = " *** WARNING: YOU HAVE EXCEEDED THE MAXIMUM NUMBER OF TITLE";
  ASSERT_NE(t.find(w), std::string::npos);
  EXPECT_EQ(t.find(w, t.find(w) + 1), std::string::npos);
}

TEST_F(LaterCases, RegressionLineEndsTheTranslation) {
  translate("PRES 2.0 FIX\nTEMP 50 FREE\nEND\nREGRESSION\nPRES 3.0 FIX\nEND\n");
  EXPECT_EQ(unit7().size(), 3u);
  std::string next;
  std::getline(in, next);
  EXPECT_EQ(next, "PRES 3.0 FIX");
}

// The names the translator knows by their whole word: each goes to its own variable, and a vapour
// fraction given as Y + species name goes in as its logarithm.
TEST_F(LaterCases, NamedQuantitiesAndVapourFractionsByTheirWholeName) {
  struct Row {
    const char* line;
    const char* name;   // the record's variable
    const char* value;  // "" where a unit conversion makes the value
  };
  const Row rows[] = {
      {"ENTHALPY 1.0", "FENTHY", ""},  {"V 2.0", "V", ""},           {"I 0.5", "I", "5.00000E-01"},
      {"PH 7.0", "PH", "7.00000E+00"}, {"YH2O 0.5", "LYH2O", "-6.93147E-01"},
      {"LYH2O -0.5", "LYH2O", "-5.00000E-01"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    translate(std::string(r.line) + "\nEND\n");
    const auto out = unit7();
    ASSERT_EQ(out.size(), 2u);
    std::string n = r.name;
    n.resize(16, ' ');
    EXPECT_EQ(out[0].substr(0, 18), "*" + n + "=");
    if (*r.value != '\0') EXPECT_EQ(out[0].substr(18, 12), std::string(12 - std::string(r.value).size(), ' ') + r.value);
    EXPECT_EQ(capture::text().find("CANNOT FIND THE VARIABLE"), std::string::npos);
    TearDown();
    SetUp();
  }
}

// A name that fills its 16 characters is a named variable whatever its last letters: "IN" or
// "AQ" at its end do not make it an inflow or a species.
TEST_F(LaterCases, SixteenCharacterNamesAreNotClassedByTheirLastLetters) {
  for (const std::string name : {"RATIOOFNACLTOKIN", "RATIONACLTOTALAQ"}) {
    SCOPED_TRACE(name);
    translate(name + " 0.25\nEND\n");
    EXPECT_EQ(unit7(), (std::vector<std::string>{rec(name, "2.50000E-01", 'U'), "END"}));
    EXPECT_EQ(capture::text().find("CANNOT FIND THE"), std::string::npos);
    TearDown();
    SetUp();
  }
}

}  // namespace setup_later_cases_test
