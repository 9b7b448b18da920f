// A viscosity fit of aqueous NaCl on the shipped Pitzer model, run as a user runs it: the
// fixture tests/driver/viscosity holds relative viscosities at 20 to 80 C and 0.5 to 5 mol/kg
// (computed from known parameters, not measured), a "LIMCON.DAT" with B coefficients and a
// "VISPAR.DAT" start entry of form 6 with an ionic-strength cap.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_folder.hpp"

namespace driver_viscosity_fit_test {

namespace fs = std::filesystem;
using linked_fx::has_line;
using linked_fx::read;
using linked_fx::RunFolder;

const std::vector<std::string> kFiles = {
    "examples/h2o-nacl-pitzer.dbs",        "examples/VPURE.DAT",
    "examples/VISSOL.DAT",                 "examples/CONPAR.DAT",
    "tests/driver/viscosity/h2o-nacl-pitzer", "tests/driver/viscosity/LIMCON.DAT",
    "tests/driver/viscosity/VISPAR.DAT"};

// Viscosity, the data file, regression, 4 parameters per pair; significant species, one pair
// of species 1 (NAION) and 2 (CLION); B parameters fitted in solvent 1 for one species, 1
// (NAION), with a temperature term.
const std::string kFit = "2\nh2o-nacl-pitzer\n1\n4\n0\n1\n1\n2\n1\n1\n1\n1\n2\n";
const std::string kPredict = "2\nh2o-nacl-pitzer\n2\n";

// The calculated relative viscosities (Vis_rel) of the report's point lines.
std::vector<double> relative_viscosities(const std::string& report) {
  std::vector<double> v;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    double t = 0, x1 = 0, x2 = 0, y = 0, a = 0, r = 0, d = 0;
    if (words >> t >> x1 >> x2 >> y >> a >> r >> d && t > 200.0) v.push_back(r);
  }
  return v;
}

// The text between the quotes that follow MARKER in TEXT; empty when none.
std::string quoted_after(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t open = text.find('"', at + marker.size());
  const std::size_t close = text.find('"', open + 1);
  if (open == std::string::npos || close == std::string::npos) return "";
  return text.substr(open + 1, close - open - 1);
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Replaces line `line` (1-based) of a file.
void replace_line(const fs::path& p, int line, const std::string& text) {
  std::istringstream in(read(p));
  std::string out, l;
  for (int k = 1; std::getline(in, l); ++k) out += (k == line ? text : l) + "\n";
  write(p, out);
}

// The fit holds p5, p6 and the cap of the form-6 start entry; its report prints the answer
// n = 4 and the four fitted numbers, and the B coefficients of NAION without their exponent.
// The warnings give the complete "VISPAR.DAT" entry and "LIMCON.DAT" name record: written back,
// a prediction gives the fit's values. The report's own record, copied as it stands, does not.
TEST(ViscosityFit, TheRecordsTheWarningsGiveBackPredictAsTheFit) {
  RunFolder f(kFiles);
  ASSERT_EQ(f.run(kFit), 0) << f.errors();
  const std::string fit = read(f.dir() / "TARVEN.OUT");
  const std::vector<double> fitted = relative_viscosities(fit);
  ASSERT_EQ(fitted.size(), 24u) << fit;
  const std::string pair = quoted_after(fit, "the pair's complete entry in \"VISPAR.DAT\" is the name record");
  const std::string params = quoted_after(fit, "\"" + pair + "\" with the parameter record");
  const std::string limcon = quoted_after(fit, "b3 included:");
  EXPECT_EQ(pair, "NAION           CLION           H2O             H2O") << fit;
  // Form code 6, the four fitted numbers, then the held p5 = -0.005, p6 = -0.02 and cap 4.0
  // (the trailing blanks of the last field dropped).
  ASSERT_EQ(params.size(), 3u + 6u * 13u + 9u) << fit;
  EXPECT_EQ(params.substr(0, 3), "  6");
  EXPECT_EQ(params.substr(3 + 4 * 13), "-0.500000E-02-0.200000E-01  4.00000");
  EXPECT_TRUE(has_line("Warning: the parameter record of the pair (NAION, CLION) above begins with the answer n = 4 "
                       "and holds the 4 fitted parameters alone; the fit evaluated the form code 6 of the pair's "
                       "\"VISPAR.DAT\" entry (line 1), with p5, p6 and the ionic-strength cap p7 held at their "
                       "values there.",
                       fit))
      << fit;
  // b1 and b2 as the report's line prints them, b3 = -0.023 in columns 41-50.
  ASSERT_GE(limcon.size(), 56u) << fit;
  EXPECT_EQ(limcon.substr(0, 20), "NAION               ");
  EXPECT_EQ(limcon.substr(40, 10), "  -0.02300");
  EXPECT_EQ(limcon.substr(53), "H2O");
  const std::string b_line = " B for NAION           " + limcon.substr(20, 20);
  EXPECT_NE(fit.find(b_line + "\n"), std::string::npos) << b_line << "\n" << fit;

  write(f.dir() / "VISPAR.DAT", pair + "\n" + params + "\n");
  replace_line(f.dir() / "LIMCON.DAT", 3, limcon);
  ASSERT_EQ(f.run(kPredict), 0) << f.errors();
  const std::string predicted = read(f.dir() / "TARVEN.OUT");
  const std::vector<double> again = relative_viscosities(predicted);
  ASSERT_EQ(again.size(), fitted.size()) << predicted;
  for (std::size_t k = 0; k < again.size(); ++k)
    EXPECT_NEAR(again[k], fitted[k], 5e-4 * fitted[k]) << "point " << k + 1 << "\n" << predicted;
  EXPECT_EQ(predicted.find("Warning:"), std::string::npos) << predicted;

  // The report's record as it stands ("  4" and the four numbers) reads as form 4 without the
  // held numbers: its prediction lies far from the fit.
  std::istringstream report(fit);
  std::string line, printed;
  while (std::getline(report, line))
    if (line.rfind("  4 ", 0) == 0) printed = line;
  ASSERT_FALSE(printed.empty()) << fit;
  write(f.dir() / "VISPAR.DAT", pair + "\n" + printed + "\n");
  ASSERT_EQ(f.run(kPredict), 0) << f.errors();
  const std::vector<double> copied = relative_viscosities(read(f.dir() / "TARVEN.OUT"));
  ASSERT_EQ(copied.size(), fitted.size());
  double worst = 0.0;
  for (std::size_t k = 0; k < copied.size(); ++k) worst = std::max(worst, std::fabs(copied[k] / fitted[k] - 1.0));
  EXPECT_GT(worst, 0.02);
}

// Mistakes that ran to a normal report without a word: a relative viscosity given with the
// flag of an absolute one and the reverse, a B exponent of the wrong sign in "LIMCON.DAT", the
// same species picked twice for a pair. Each warns naming its cause; the prediction with the
// parameters the data were computed from warns of nothing.
TEST(ViscosityFit, SilentMistakesAreWarned) {
  // The parameters the fixture's values were computed from.
  const std::string vispar =
      "NAION           CLION\n"
      "  6     0.012000     0.002000     0.003000    -0.025000    -0.010000    -0.020000     4.500000\n";
  const std::string naion = "NAION                  0.11000  -0.04000  -0.02300   H2O";
  const std::string head = "NACLIN H2OIN\n0 0  58.443 18.0153\n";
  struct Case {
    const char* name;
    std::string data;    // points of the data file (the fixture's when empty)
    std::string naion;   // the NAION name record of "LIMCON.DAT"
    std::string answers;
    std::vector<std::string> warnings;  // the warnings' texts, from their start
  };
  const std::vector<Case> cases = {
      {"clean", "", naion, kPredict, {}},
      {"relative viscosities with the flag of absolute ones", "flag 1", naion, kPredict,
       {"point 7 of block 1 (line 15 of \"h2o-nacl-pitzer\") and 17 more points of the block: the measured "
        "1.0539 is read as an absolute viscosity in mPa s (point flag 1), and the calculated absolute viscosity "
        "0.688841 mPa s lies 34.6 % below it, but the calculated relative viscosity 1.0539 within 0.0 % of it: "
        "is it a relative viscosity (point flag 0)? (the solvent's viscosity at 40.00 C is 0.653609 mPa s)"}},
      // A fit bends its parameters towards values of the wrong kind: on these six points (3 to 5
      // mol/kg at 20 and 40 C) it meets every measured value within 5 %, so no point reads as the
      // other kind against the fitted model; their temperature trend still tells the kind.
      {"relative viscosities with the flag of absolute ones, fitted",
       "20.0  3.0000 55.5084  1.2602  1 1 1\n20.0  4.0000 55.5084  1.3598  1 1 1\n"
       "20.0  5.0000 55.5084  1.4690  1 1 1\n40.0  3.0000 55.5084  1.3140  1 1 1\n"
       "40.0  4.0000 55.5084  1.4239  1 1 1\n40.0  5.0000 55.5084  1.5396  1 1 1\n",
       naion, kFit,
       {"point 1 of block 1 (line 3 of \"h2o-nacl-pitzer\") and point 4 (line 6), of the same composition at "
        "20.00 C and 40.00 C: their measured values 1.2602 and 1.314 stand in the ratio 0.959056, the solvent's "
        "viscosities in the ratio 1.53305: they change little with temperature as relative viscosities do, while "
        "they are read as absolute ones in mPa s (point flag 1): are they relative viscosities (point flag 0)?"}},
      {"absolute viscosities with the flag of relative ones", "80.0  3.0000 55.5084  0.4832  1 1 0\n", naion,
       kPredict,
       {"point 1 of block 1 (line 3 of \"h2o-nacl-pitzer\"): the measured 0.4832 is read as a relative "
        "viscosity (point flag 0), and the calculated relative viscosity 1.35952 lies 181.4 % above it, but "
        "the calculated absolute viscosity 0.481518 mPa s within 0.3 % of it: is it an absolute viscosity "
        "(point flag 1)?"}},
      {"a B exponent of the wrong sign",
       "80.0  3.0000 55.5084  1.3644  1 1 0\n150.0  3.0000 55.5084  1.30  1 1 0\n",
       "NAION                  0.11000  -0.04000   0.02300   H2O", kPredict,
       {"\"LIMCON.DAT\", line 3: the B coefficient of \"NAION\" in H2O, b1 + b2 exp(b3 (T - 273.15 K)) with b1 = "
        "0.11, b2 = -0.04 and b3 = 0.023, reaches -1.15002 L/mol at 150.00 C (point 2 of block 1 (line 4 of "
        "\"h2o-nacl-pitzer\")), far outside the B coefficients of ions (about -0.1 to 1 L/mol): b3 is positive",
        "point 1 of block 1 (line 3 of \"h2o-nacl-pitzer\"): the calculated relative viscosity 0.687474 lies far "
        "below 1, where no aqueous salt solution lies: the B coefficient of \"NAION\" in H2O there is -0.141862 "
        "L/mol (\"LIMCON.DAT\", line 3)"}},
      // The list of the dialogue: 1 NAION, 2 CLION, 3 H2O; the pair (2, 2), no B parameters.
      {"the same species twice in a pair", "", naion, "2\nh2o-nacl-pitzer\n1\n4\n0\n1\n2\n2\n2\n",
       {"the pair (CLION, CLION) of the pair dialogue (pair 1: species 2 and 2 of the list), a species paired "
        "with itself, has no entry in \"VISPAR.DAT\" for the solvents H2O and H2O: the model takes its form code "
        "as 0 and uses its parameter 1 alone, and its other 3 parameters do not enter it",
        "parameter 2 of the pair (CLION, CLION) does not enter the model (the calculated values do not change "
        "with it): it is reported at its start value; the pair has no entry in \"VISPAR.DAT\", and without one "
        "the model uses parameter 1 alone"}},
  };
  for (const Case& c : cases) {
    RunFolder f(kFiles);
    write(f.dir() / "VISPAR.DAT", vispar);
    replace_line(f.dir() / "LIMCON.DAT", 3, c.naion);
    if (c.data == "flag 1") {
      std::string data = read(f.dir() / "h2o-nacl-pitzer");
      for (std::size_t at; (at = data.find("  1 1 0\n")) != std::string::npos;) data.replace(at, 8, "  1 1 1\n");
      write(f.dir() / "h2o-nacl-pitzer", data);
    } else if (!c.data.empty()) {
      write(f.dir() / "h2o-nacl-pitzer", head + c.data + "0 0 0 0 0 0 0\n");
    }
    ASSERT_EQ(f.run(c.answers), 0) << c.name << ": " << f.errors();
    const std::string report = read(f.dir() / "TARVEN.OUT");
    if (c.warnings.empty()) EXPECT_EQ(report.find("Warning:"), std::string::npos) << c.name << ":\n" << report;
    for (const std::string& w : c.warnings) {
      EXPECT_TRUE(has_line("Warning: " + w, report)) << c.name << ":\n" << report;
      EXPECT_TRUE(has_line("Warning: " + w, f.console())) << c.name << ":\n" << f.console();
    }
  }
}

}  // namespace driver_viscosity_fit_test
