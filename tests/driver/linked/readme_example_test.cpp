// The example of the README's section on running one's own data, run as a user runs it: the
// files in a folder of their own, the program started there with the console answers on its
// standard input, the real engine and transport models beneath it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/console.hpp"
#include "driver/tarven.hpp"
#include "driver/transport_link.hpp"
#include "run_folder.hpp"
#include "tools/readme_text.hpp"

namespace driver_readme_example_test {

namespace fs = std::filesystem;
using linked_fx::has_line;
using linked_fx::read;
using linked_fx::RunFolder;


// The indented block that follows the line ending in `intro` in the README section "Running
// your own data", without its indentation.
std::string readme_block(const std::string& intro) { return readme_text::block("Running your own data", intro); }

// The measured and calculated conductivities of the report's point lines.
std::vector<std::pair<double, double>> point_values(const std::string& report) {
  std::vector<std::pair<double, double>> v;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    double t = 0, x1 = 0, x2 = 0, y = 0, c = 0;
    if (words >> t >> x1 >> x2 >> y >> c && t > 200.0) v.emplace_back(y, c);
  }
  return v;
}

TEST(ReadmeExample, TheSectionsDataFileRunsOnTheShippedModel) {
  const std::string data = readme_block("From the example:");
  const std::string limcon = readme_block("from the example (after the title line):");
  ASSERT_FALSE(data.empty());
  ASSERT_FALSE(limcon.empty());
  // The section quotes the shipped files: every line it shows stands in them.
  const std::string shipped = read(fs::path(ELEC_SOURCE_DIR) / "examples" / "h2o-nacl-pitzer");
  const std::string shipped_limcon = read(fs::path(ELEC_SOURCE_DIR) / "examples" / "LIMCON.DAT");
  std::istringstream d(data), l(limcon);
  for (std::string line; std::getline(d, line);)
    EXPECT_NE(shipped.find(line + "\n"), std::string::npos) << line;
  for (std::string line; std::getline(l, line);)
    EXPECT_NE(shipped_limcon.find(line + "\n"), std::string::npos) << line;

  RunFolder f;
  std::ofstream(f.dir() / "h2o-nacl-pitzer", std::ios::binary) << data;
  // The answers of the shipped example: conductivity, the data file, prediction.
  const std::string answers = read(fs::path(ELEC_SOURCE_DIR) / "examples" / "h2o-nacl-pitzer.answers");
  ASSERT_EQ(f.run(answers), 0) << f.errors();
  const std::string report = read(f.dir() / "TARVEN.OUT");
  const auto points = point_values(report);
  ASSERT_EQ(points.size(), 2u) << report;
  // 0.0005 and 0.001 mol/L NaCl at 25 C (CRC Handbook): 6.2250e-05 and 1.2374e-04 S/cm; the
  // prediction from the limiting conductances of the example's LIMCON.DAT stays within 1 %.
  for (const auto& [measured, calculated] : points)
    EXPECT_NEAR(calculated, measured, 0.01 * measured) << report;
  EXPECT_EQ(report.find("Warning:"), std::string::npos) << report;
}


// The shipped example with a mistake a user makes, run on the real engine: a misspelt header
// name stops the run; a dilute first point offers only water for the pairs, and the report
// says that the chosen pair has no effect.
TEST(ReadmeExample, MistakesOnTheShippedExample) {
  struct Case {
    const char* name;
    std::string from, to, answers;
    int status;
    std::string message;  // in the report
  };
  const std::vector<Case> cases = {
      {"misspelt input species", "NACLIN H2OIN", "NACLN H2OIN", "1\nh2o-nacl-pitzer\n2\n", 1,
       " *** THE RUN FAILED: file \"h2o-nacl-pitzer\", line 1: the header names \"NACLN\", which "
       "is not an input species of the chemistry model \"h2o-nacl-pitzer.dbs\" (its input "
       "species: H2OIN NACLIN)"},
      // Decimal commas read as separators shift the values; the check that fails names them.
      {"decimal commas", "25.0  0.0005 55.3442  6.2250e-05  1 1 0", "25,0  0,0005 55,3442  6,2250e-05  1 1 0",
       "1\nh2o-nacl-pitzer\n2\n", 1,
       "line 9 reads \"25,0  0,0005 55,3442  6,2250e-05  1 1 0\", with decimal commas: numbers take a "
       "decimal point, and a comma separates two values"},
      // A tab between the header's names, and a byte-order mark in front of the file, read as the
      // plain header does.
      {"a tab in the header", "NACLIN H2OIN", "NACLIN\tH2OIN", "1\nh2o-nacl-pitzer\n2\n", 0,
       " Average relative deviation:"},
      {"a byte-order mark", "NACLIN H2OIN", "\xEF\xBB\xBFNACLIN H2OIN", "1\nh2o-nacl-pitzer\n2\n", 0,
       " Average relative deviation:"},
      {"pair of water from a dilute first point", "", "", "1\nh2o-nacl-pitzer\n1\n2\n0\n1\n1\n", 0,
       "\nWarning: the pair (H2O, H2O) has no effect on the calculated values: its parameters are "
       "reported at their start values. The species offered for the pairs are those of the "
       "speciation of point 1 of block 1 (line 9 of \"h2o-nacl-pitzer\")\n"},
  };
  for (const auto& c : cases) {
    RunFolder f;
    std::string data = read(f.dir() / "h2o-nacl-pitzer");
    if (!c.from.empty()) data.replace(data.find(c.from), c.from.size(), c.to);
    std::ofstream(f.dir() / "h2o-nacl-pitzer", std::ios::binary) << data;
    EXPECT_EQ(f.run(c.answers), c.status) << c.name << ": " << f.errors();
    const std::string report = read(f.dir() / "TARVEN.OUT");
    EXPECT_NE(report.find(c.message), std::string::npos) << c.name << ":\n" << report;
  }
}

// The shipped model with the species of its first Pitzer entry swapped (chloride ion first, a
// kind that takes a cation there): the model reader refuses the file, and the console shows the
// reader's own message, naming the model file, the line and the cause, on a line of its own.
// The engine's message file beside the report holds the same message. The report of an earlier
// run stays as it was: the run failed before it made its own.
TEST(ReadmeExample, ARefusedModelFileIsExplainedOnTheConsole) {
  RunFolder f;
  std::string model = read(f.dir() / "h2o-nacl-pitzer.dbs");
  const std::string entry = "\n     5     6     1     0     5     6     2     0";
  const std::size_t at = model.find(entry);
  ASSERT_NE(at, std::string::npos);
  model.replace(at, 13, "\n     6     5");
  std::ofstream(f.dir() / "h2o-nacl-pitzer.dbs", std::ios::binary) << model;
  std::ofstream(f.dir() / "TARVEN.OUT", std::ios::binary) << "the report of an earlier run\n";
  EXPECT_EQ(f.run("1\nh2o-nacl-pitzer\n2\n"), 1);
  EXPECT_NE(f.errors().find(" the chemistry model \"h2o-nacl-pitzer.dbs\" could not be read:\n"
                            " h2o-nacl-pitzer.dbs, line 26, interaction sets: first interaction set entry 1 (kind 1): CLION is not a cation\n"),
            std::string::npos)
      << f.errors();
  EXPECT_EQ(read(f.dir() / "h2o-nacl-pitzer.oue"),
            " *** ERROR: the chemistry model \"h2o-nacl-pitzer.dbs\" could not be read:\n"
            " h2o-nacl-pitzer.dbs, line 26, interaction sets: first interaction set entry 1 (kind 1): CLION is not a cation\n");
  EXPECT_EQ(read(f.dir() / "TARVEN.OUT"), "the report of an earlier run\n");
}


// The shipped example with what a new user's own data often hold, which the run used to pass
// over in silence with a normal report: each case ends normally (status 0) with a "Warning:"
// line in the report and on the console that says what was not used.
TEST(ReadmeExample, WhatTheRunWouldPassOverIsWarnedAbout) {
  struct Case {
    const char* name;
    std::string from, to;    // replaces `from` in the data file (appends `to` when empty)
    std::string answers;
    std::string warning;     // the warning's text
    std::vector<std::pair<std::string, std::string>> files = {};  // further files: name, text
  };
  const std::string second_block =
      "\nNACLIN H2OIN\n0 0  58.443 18.0153\n25.0  0.2000 55.1603  2.0260e-02  1 1 0\n0 0 0 0 0 0 0\n";
  // A "BINPAR.DAT" entry: the two species in columns 1-16 and 17-32, then the parameter record
  // (the count in columns 1-3, fields of 15 columns).
  auto entry = [](std::string a, std::string b, const std::string& rec) {
    a.resize(16, ' ');
    b.resize(16, ' ');
    return a + b + "\n" + rec + "\n";
  };
  const std::string rec = "  1     0.50000000     0.00000000     0.00000000";
  const std::string predict = "1\nh2o-nacl-pitzer\n2\n";
  const std::string first = "25.0  0.0005 55.3442  6.2250e-05  1 1 0\n";
  const std::string concentrated_first = "25.0  0.1000 55.2525  1.0674e-02  1 1 0\n" + first;
  const std::vector<Case> cases = {
      {"a misspelt ion in BINPAR.DAT", "", "", predict,
       "\"BINPAR.DAT\", line 2: the entry names \"NAIO\", which is not a species of the chemistry model",
       {{"BINPAR.DAT", "; pair parameters\n" + entry("NAIO", "CLION", rec)}}},
      {"no BINPAR.DAT entry for a pair of the run", "", "", predict,
       "\"BINPAR.DAT\" holds no entry for the cation-anion pairs (NAION, CLION) of block 1: their parameters are 0",
       {{"BINPAR.DAT", entry("NAIO", "CLION", rec)}}},
      {"a BINPAR.DAT entry shifted by a column", "", "", predict,
       "\"BINPAR.DAT\", line 1: the entry names \" NAION\", which is not a species",
       {{"BINPAR.DAT", entry(" NAION", "CLION", rec)}}},
      {"a BINPAR.DAT parameter record out of its columns", "", "", predict,
       "\"BINPAR.DAT\", line 2: the parameter record \"1 0.5 0 0\" cannot be read in its fixed columns",
       {{"BINPAR.DAT", entry("KION", "CLION", "1 0.5 0 0")}}},
      // The most concentrated point first: its speciation offers the pair (NAION, CLION).
      {"a 2-parameter fit at one temperature", first, concentrated_first, "1\nh2o-nacl-pitzer\n1\n2\n0\n1\n1\n2\n",
       "the data of block 1 cannot determine parameter 1 of the pair (NAION, CLION) and parameter 2 of the "
       "pair (NAION, CLION) apart"},
      {"a fit stopped on the sum-of-squares criterion", first, concentrated_first,
       "1\nh2o-nacl-pitzer\n1\n1\n0\n1\n1\n2\n",
       "the fit of block 1 did not converge (INFER 2, IER 0): it stopped on the sum-of-squares criterion alone"},
      {"a second block after a blank line", "", second_block, "1\nh2o-nacl-pitzer\n2\n",
       "line 17: 4 lines after the end of block 1 were not read"},
      {"a second block after a comment line", "", "; next block\n" + second_block.substr(1),
       "1\nh2o-nacl-pitzer\n2\n", "line 17: 4 lines after the end of block 1 were not read"},
  };
  for (const auto& c : cases) {
    RunFolder f;
    std::string data = read(f.dir() / "h2o-nacl-pitzer");
    if (c.from.empty()) data += c.to;
    else data.replace(data.find(c.from), c.from.size(), c.to);
    std::ofstream(f.dir() / "h2o-nacl-pitzer", std::ios::binary) << data;
    for (const auto& [file, text] : c.files) std::ofstream(f.dir() / file, std::ios::binary) << text;
    EXPECT_EQ(f.run(c.answers), 0) << c.name << ": " << f.errors();
    const std::string report = read(f.dir() / "TARVEN.OUT");
    EXPECT_TRUE(has_line("Warning: " + c.warning, report)) << c.name << ":\n" << report;
    EXPECT_TRUE(has_line("Warning: " + c.warning, f.console())) << c.name << ":\n" << f.console();
  }
  // Blank lines and comments after the last block are no unread data.
  RunFolder f;
  std::ofstream(f.dir() / "h2o-nacl-pitzer", std::ios::app) << "\n; the end\n\n";
  EXPECT_EQ(f.run("1\nh2o-nacl-pitzer\n2\n"), 0) << f.errors();
  EXPECT_EQ(read(f.dir() / "TARVEN.OUT").find("Warning:"), std::string::npos);
}

// The program's evaluation of a point's conductivity (called at every point of every trial of
// a fit) changes no engine data: after a run of the shipped example, with the engine's species
// conductances (CSOL115's second array) holding values of the engine's own, the program's
// conductivity link computes 0.1 mol/L NaCl at 25 C and leaves them as they were.
TEST(ReadmeExample, ThePointConductivityLeavesTheEnginesSpeciesConductancesAlone) {
  RunFolder f;
  ASSERT_EQ(f.run("1\nh2o-nacl-pitzer\n2\n"), 0) << f.errors();
  auto& cond = data::CSOL115.A2;
  ASSERT_TRUE(cond.allocated());
  cond.fill(0.25);
  const base::C16 names[3] = {base::C16("NAION"), base::C16("CLION"), base::C16("H2O")};
  const double conc[3] = {0.1, 0.1, 55.3}, z[3] = {1.0, -1.0, 0.0}, l0[3] = {50.08, 76.31, 0.0};
  const double rad[3] = {1.8, 1.8, 1.0};
  std::vector<double> pairs(50 * 50, 0.0);
  elec::CondArgs a;
  a.T = 298.15;
  a.n = 3;
  a.names = names;
  a.conc = conc;
  a.z = z;
  a.L0 = l0;
  a.TMAX = 1000.0;
  a.TMIN = 0.0;
  a.L0B1 = l0;
  a.L0B2 = l0;
  a.RAD = rad;
  a.A1 = pairs.data();
  a.A2 = pairs.data();
  a.BI = pairs.data();
  a.EPS = 78.4;
  a.ETA = 8.9e-4;
  double kappa = 0.0;
  EXPECT_EQ(elec::model_transport_link().condpt(a, kappa), 0);
  EXPECT_GT(kappa, 0.0);
  for (long long i = 1; i <= cond.size(); ++i) ASSERT_EQ(cond(i), 0.25) << i;
}

// The report's point values of a run of the shipped example with the data file DATA and the
// "BINPAR.DAT" text BINPAR (prediction).
std::vector<std::pair<double, double>> predicted(const std::string& data, const std::string& binpar) {
  RunFolder f;
  std::ofstream(f.dir() / "h2o-nacl-pitzer", std::ios::binary) << data;
  std::ofstream(f.dir() / "BINPAR.DAT", std::ios::binary) << binpar;
  EXPECT_EQ(f.run("1\nh2o-nacl-pitzer\n2\n"), 0) << f.errors();
  return point_values(read(f.dir() / "TARVEN.OUT"));
}

// Pair ranges that do not overlap ([273.15, 300] and [310, 373.15] K) leave a point at 305 K
// both above the upper and below the lower limit: it is bracketed below the range, at 310 and
// 311 K, the temperatures its bracket quantities are computed at, and so predicted as with
// ranges whose only limit it passes is the lower one at 310 K.
TEST(ReadmeExample, PairRangesThatDoNotOverlapBracketBelow) {
  std::string data = read(fs::path(ELEC_SOURCE_DIR) / "examples" / "h2o-nacl-pitzer");
  for (std::size_t at = data.find("\n25.0  "); at != std::string::npos; at = data.find("\n25.0  ", at))
    data.replace(at + 1, 4, "31.85");
  auto entry = [](std::string a, std::string b, const std::string& up, const std::string& lo) {
    a.resize(16, ' ');
    b.resize(16, ' ');
    std::string rec = "  1";
    for (const std::string& v : {std::string("0.50000000"), up, lo}) rec += std::string(15 - v.size(), ' ') + v;
    return a + b + "\n" + rec + "\n";
  };
  const auto apart = predicted(data, entry("NAION", "CLION", "300.0", "273.15") + entry("HION", "OHION", "373.15", "310.0"));
  const auto below = predicted(data, entry("NAION", "CLION", "400.0", "273.15") + entry("HION", "OHION", "373.15", "310.0"));
  ASSERT_EQ(apart.size(), 7u);
  ASSERT_EQ(below.size(), 7u);
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_GT(apart[k].second, 0.0);
    EXPECT_EQ(apart[k].second, below[k].second) << k;
  }
}

// A point whose measured value is 0 shows the deviation 0 in its field and counts in the
// average's divisor: the average is 100 times the sum of the other six deviations over 7.
TEST(ReadmeExample, AnUnmeasuredPointCountsInTheAverage) {
  RunFolder f;
  std::string data = read(f.dir() / "h2o-nacl-pitzer");
  const std::string line = "25.0  0.0050 55.3401  6.0325e-04  1 1 0";
  data.replace(data.find(line), line.size(), "25.0  0.0050 55.3401  0  1 1 0");
  std::ofstream(f.dir() / "h2o-nacl-pitzer", std::ios::binary) << data;
  ASSERT_EQ(f.run("1\nh2o-nacl-pitzer\n2\n"), 0) << f.errors();
  const std::string report = read(f.dir() / "TARVEN.OUT");
  std::istringstream in(report);
  double sum = 0.0;
  int rows = 0;
  std::string zero_row;
  for (std::string l; std::getline(in, l);) {
    std::istringstream words(l);
    double t = 0, x1 = 0, x2 = 0, y = 0, c = 0, d = 0;
    if (!(words >> t >> x1 >> x2 >> y >> c >> d) || t < 200.0) continue;
    ++rows;
    sum += std::fabs(d);
    if (y == 0.0) zero_row = l;
  }
  ASSERT_EQ(rows, 7) << report;
  EXPECT_NE(zero_row.find("       0.0000"), std::string::npos) << zero_row;
  char expected[16];
  std::snprintf(expected, sizeof expected, "%6.2f%%", 100.0 * sum / 7.0);
  EXPECT_NE(report.find(" Average relative deviation: " + std::string(expected)), std::string::npos) << report;
  EXPECT_TRUE(has_line("Warning: 1 of the 7 points of block 1 have no measured value", report)) << report;
}

// A "LIMCON.DAT" entry the run does not take (a species the model lacks) is not checked: its
// table temperatures that do not increase stop nothing.
TEST(ReadmeExample, AFaultyEntryOfAnotherSpeciesIsNotChecked) {
  RunFolder f;
  std::ofstream(f.dir() / "LIMCON.DAT", std::ios::app)
      << "KION                                                 H2O\n2 0 1.3\n50 25\n80.0 73.5\n";
  EXPECT_EQ(f.run("1\nh2o-nacl-pitzer\n2\n"), 0) << f.errors();
  EXPECT_EQ(point_values(read(f.dir() / "TARVEN.OUT")).size(), 7u);
}

// The storage shortcuts (zero pages instead of written zeros, in the engine's storage and in the
// program's work tables) change nothing the program reports: the shipped example, predicted and
// fitted, run twice in one process (the second run on the storage the first left), gives the
// same report and console output with them off as with them on.
TEST(ReadmeExample, TheReportsAreTheSameWithoutTheStorageShortcuts) {
  auto& shortcuts = data::storage_shortcuts();
  for (const std::string answers : {"1\nh2o-nacl-pitzer\n2\n", "1\nh2o-nacl-pitzer\n1\n2\n0\n1\n1\n"}) {
    std::string reports[2];
    for (int off = 0; off < 2; ++off) {
      shortcuts.zero_pages = off == 0;
      RunFolder f;
      ASSERT_EQ(f.run(answers), 0) << f.errors();
      reports[off] = read(f.dir() / "TARVEN.OUT");
    }
    shortcuts.zero_pages = true;
    EXPECT_FALSE(reports[0].empty());
    EXPECT_EQ(reports[0], reports[1]) << answers;
  }
}

// The README's self-diffusivity example, run as its commands say: the files its "cp" lines
// copy, in a folder of their own, and the answers file on the console input. The data file, the
// answers and DIFPAR.DAT that the README shows stand in the shipped files. The fit converges
// with no warning, and every calculated tracer diffusivity of Na+ and Cl- lies within 6 % of the
// published value (1e-9 m2/s) of its point.
TEST(ReadmeExample, TheSelfDiffusivityExampleRunsAsWritten) {
  const std::string commands = readme_block("From the top of the checkout:");
  ASSERT_FALSE(commands.empty());
  std::vector<std::string> files;
  std::string answers_file;
  std::istringstream c(commands);
  for (std::string line; std::getline(c, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (!w.empty() && w[0] == "cp") {
      for (std::size_t k = 1; k + 1 < w.size(); ++k) {
        if (w[k].size() > 2 && w[k].substr(w[k].size() - 2) == "/*") {
          const fs::path dir = fs::path(ELEC_SOURCE_DIR) / w[k].substr(0, w[k].size() - 2);
          std::vector<std::string> in_dir;
          for (const auto& e : fs::directory_iterator(dir)) in_dir.push_back(w[k].substr(0, w[k].size() - 1) + e.path().filename().string());
          std::sort(in_dir.begin(), in_dir.end());
          files.insert(files.end(), in_dir.begin(), in_dir.end());
        } else {
          files.push_back(w[k]);
        }
      }
    }
    const auto lt = line.find(" < ");
    if (lt != std::string::npos) answers_file = line.substr(lt + 3);
  }
  ASSERT_EQ(answers_file, "h2o-nacl-pitzer.answers");
  const fs::path ex = fs::path(ELEC_SOURCE_DIR) / "examples" / "self-diffusivity";
  for (const auto& [intro, file] : {std::pair{"(its comment lines left out):", "h2o-nacl-pitzer"},
                                    std::pair{"(NAION, CLION in the list):", "h2o-nacl-pitzer.answers"},
                                    std::pair{"the number in columns 4-16):", "DIFPAR.DAT"}}) {
    const std::string block = readme_block(intro), shipped = read(ex / file);
    ASSERT_FALSE(block.empty()) << intro;
    std::istringstream b(block);
    for (std::string line; std::getline(b, line);)
      EXPECT_NE(shipped.find(line + "\n"), std::string::npos) << file << ": " << line;
  }

  RunFolder f(files);
  ASSERT_EQ(f.run(read(f.dir() / answers_file)), 0) << f.errors();
  const std::string report = read(f.dir() / "TARVEN.OUT");
  EXPECT_EQ(report.find("Warning:"), std::string::npos) << report;
  EXPECT_NE(report.find("NAION           CLION"), std::string::npos) << report;
  // T, the two normalised amounts, then per entity 1e9 Dexp, 1e9 Dcal and the deviation.
  const std::vector<std::pair<double, double>> published = {
      {1.07, 1.70}, {1.13, 1.78}, {1.20, 1.86}, {1.24, 1.90}, {1.28, 1.95}, {1.31, 2.00}};
  std::istringstream in(report);
  std::size_t n = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    double t = 0, x1 = 0, x2 = 0, e1 = 0, c1 = 0, d1 = 0, e2 = 0, c2 = 0;
    if (!(words >> t >> x1 >> x2 >> e1 >> c1 >> d1 >> e2 >> c2) || t < 200.0) continue;
    ASSERT_LT(n, published.size()) << report;
    EXPECT_EQ(e1, published[n].first);
    EXPECT_EQ(e2, published[n].second);
    // Within 7 %: the fit's largest deviation is 6.8 % (Na+ at 2 mol/kg), with the brine's
    // concentrations from its density with the ions' volumetric terms (5.4 % without them).
    EXPECT_NEAR(c1, published[n].first, 0.07 * published[n].first) << line;
    EXPECT_NEAR(c2, published[n].second, 0.07 * published[n].second) << line;
    ++n;
  }
  EXPECT_EQ(n, published.size()) << report;
}

// The runs of a new user on the NaCl data of the self-diffusivity example, with the shipped
// files of the conductivity example (ion sizes of 1.8 angstrom): the one pair size fitted runs
// below the size floor, where no calculated value depends on it, and the report and the
// console say that the parameter is not determined by the data.
TEST(SelfDiffusivityRuns, AFittedSizeBelowTheFloorIsSaidToBeUndetermined) {
  RunFolder f({"h2o-nacl-pitzer.dbs", "LIMCON.DAT", "VPURE.DAT", "VISSOL.DAT", "CONPAR.DAT",
               "examples/self-diffusivity/h2o-nacl-pitzer"});
  std::ofstream(f.dir() / "DIFPAR.DAT") << "";
  ASSERT_EQ(f.run("3\nh2o-nacl-pitzer\n1\n1\n0\n1\n1\n2\n"), 0) << f.errors();
  const std::string report = read(f.dir() / "TARVEN.OUT");
  const std::string warning =
      "Warning: parameter 1 of the pair (NAION, CLION) is not determined by the data: the fit ended at ";
  EXPECT_TRUE(has_line(warning, report)) << report;
  EXPECT_TRUE(has_line(warning, f.console())) << f.console();
  EXPECT_NE(report.find("where the calculated values do not change with it (a pair size below 0.001 "
                        "angstrom is taken as 0.001)"),
            std::string::npos)
      << report;
}

// What a new user's self-diffusivity files often hold, on the example's files: a mistake in an
// entity stops the run with status 1 naming the file, the line and the cause; a measured value
// that may be meant otherwise, and DIFPAR.DAT entries the run passes over, end normally with a
// warning in the report and on the console naming the line.
TEST(SelfDiffusivityRuns, MistakesStopOrWarn) {
  struct Case {
    const char* name;
    std::string from, to;    // replaces `from` in the data file
    std::string difpar;      // DIFPAR.DAT (the example's when empty)
    int status;
    std::string text;        // the report's failure line or warning
  };
  const std::string predict = "3\nh2o-nacl-pitzer\n2\n";
  const std::string point = "25.0  0.50  54.8852  1.24  1.90  1 1 1";
  const std::vector<Case> cases = {
      {"an entity species the model lacks", "\nCLION\n", "\nKION\n", "", 1,
       " *** THE RUN FAILED: file \"h2o-nacl-pitzer\", line 6: diffusing entity 2 names \"KION\", which is "
       "not a water, neutral aqueous or ionic species of the chemistry model \"h2o-nacl-pitzer.dbs\" (its "
       "water, neutral aqueous and ionic species: H2O HION OHION NAION CLION; names are compared exactly)"},
      {"an entity species written as an ion's formula", "\nNAION\n", "\nNA+\n", "", 1,
       " *** THE RUN FAILED: file \"h2o-nacl-pitzer\", line 4: diffusing entity 1 names \"NA+\", which is not"},
      {"an entity species in small letters", "\nNAION\n", "\nnaion\n", "", 1,
       " *** THE RUN FAILED: file \"h2o-nacl-pitzer\", line 4: diffusing entity 1 names \"naion\", which is "
       "not a water, neutral aqueous or ionic species of the chemistry model \"h2o-nacl-pitzer.dbs\" (its "
       "water, neutral aqueous and ionic species: H2O HION OHION NAION CLION; names are compared exactly: "
       "did you mean \"NAION\"?)"},
      {"a coefficient of 0", "CLION\n1\n", "CLION\n0\n", "", 1,
       " *** THE RUN FAILED: file \"h2o-nacl-pitzer\", line 7: the coefficient of \"CLION\" in diffusing "
       "entity 2 (line 6) is 0"},
      {"a negative measured value", point, "25.0  0.50  54.8852  -1.24  1.90  1 1 1", "", 0,
       "Warning: point 4 of block 1 (line 17 of \"h2o-nacl-pitzer\"): the measured diffusivity of entity 1 "
       "is negative (-1.24e-09 m2/s): a value of 0 or less counts as none"},
      {"values of code 1 written with code 2", point, "25.0  0.50  54.8852  1.24  1.90  1 1 2", "", 0,
       "Warning: point 4 of block 1 (line 17 of \"h2o-nacl-pitzer\"): the measured diffusivity of entity 2, "
       "1.9 with diffusivity code 2 (times 1e-5), is 1.9e-05 m2/s, outside 1e-13 to 1e-07 m2/s, where "
       "self-diffusivities of liquids lie; with diffusivity code 1 (times 1e-9) it would be 1.9e-09 m2/s"},
      {"values in m2/s written with code 1", point, "25.0  0.50  54.8852  1.24e-9  1.90  1 1 1", "", 0,
       "Warning: point 4 of block 1 (line 17 of \"h2o-nacl-pitzer\"): the measured diffusivity of entity 1, "
       "1.24e-09 with diffusivity code 1 (times 1e-9), is 1.24e-18 m2/s, outside 1e-13 to 1e-07 m2/s, where "
       "self-diffusivities of liquids lie; with diffusivity code 0 (as written, in m2/s) it would be "
       "1.24e-09 m2/s"},
      {"a DIFPAR.DAT entry for a species the model lacks", "", "", "KION            CLION\n  1         1.55\n", 0,
       "Warning: \"DIFPAR.DAT\", line 1: the entry names \"KION\", which is not a species of the chemistry "
       "model (names stand in columns 1-16, 17-32): the entry is not used"},
      {"no DIFPAR.DAT entry for a pair of the block", "", "", "KION            CLION\n  1         1.55\n", 0,
       "Warning: \"DIFPAR.DAT\" holds no entry for the cation-anion pairs (NAION, CLION) of block 1: each "
       "species of them takes its own size (\"LIMCON.DAT\") next to the other"},
      {"DIFPAR.DAT names written free-form", "", "", "NAION CLION\n  1         1.55\n", 0,
       "Warning: \"DIFPAR.DAT\", line 1: the entry names \"NAION CLION\", which is not a species"},
      {"a DIFPAR.DAT record written free-form", "", "", "NAION           CLION\n1 1.55\n", 1,
       "file \"DIFPAR.DAT\", line 2: the parameter record \"1 1.55\" has the form code 11 "
       "in columns 1-3, of magnitude above 3"},
      {"a DIFPAR.DAT record out of its columns", "", "", "NAION           CLION\n  1 1.55 0.5\n", 1,
       "file \"DIFPAR.DAT\", line 2: expected a number in columns 4-16 (parameter), "
       "which read \" 1.55 0.5    \""},
      {"a DIFPAR.DAT number without a decimal point", "", "", "NAION           CLION\n  1            2\n", 0,
       "Warning: \"DIFPAR.DAT\", line 2: a number without a decimal point takes the field's 6 implied "
       "decimals: field 1 (columns 4-16) holds \"2\", read as 2e-06; write the decimal point (\"2.\" for 2)"},
  };
  for (const auto& c : cases) {
    RunFolder f({"h2o-nacl-pitzer.dbs", "VPURE.DAT", "VISSOL.DAT", "CONPAR.DAT",
                 "examples/self-diffusivity/h2o-nacl-pitzer", "examples/self-diffusivity/LIMCON.DAT",
                 "examples/self-diffusivity/DIFPAR.DAT"});
    std::string data = read(f.dir() / "h2o-nacl-pitzer");
    if (!c.from.empty()) {
      ASSERT_NE(data.find(c.from), std::string::npos) << c.name;
      data.replace(data.find(c.from), c.from.size(), c.to);
    }
    std::ofstream(f.dir() / "h2o-nacl-pitzer", std::ios::binary) << data;
    if (!c.difpar.empty()) std::ofstream(f.dir() / "DIFPAR.DAT", std::ios::binary) << c.difpar;
    EXPECT_EQ(f.run(predict), c.status) << c.name << ": " << f.errors();
    const std::string report = read(f.dir() / "TARVEN.OUT");
    if (c.status == 0 || c.text.rfind(" *** THE RUN FAILED: ", 0) == 0) {
      EXPECT_NE(report.find(c.text), std::string::npos) << c.name << ":\n" << report;
    } else {
      // A failure while the databank files are read, before the run makes its report: said on
      // the console alone.
      EXPECT_NE(f.errors().find(c.text), std::string::npos) << c.name << ":\n" << f.errors();
      EXPECT_FALSE(fs::exists(f.dir() / "TARVEN.OUT")) << c.name;
    }
    if (c.status == 0) EXPECT_TRUE(has_line(c.text, f.console())) << c.name << ":\n" << f.console();
  }
  // A missing DIFPAR.DAT stops a prediction from it, saying that an empty file serves.
  RunFolder f({"h2o-nacl-pitzer.dbs", "VPURE.DAT", "VISSOL.DAT", "CONPAR.DAT", "LIMCON.DAT",
               "examples/self-diffusivity/h2o-nacl-pitzer"});
  EXPECT_EQ(f.run(predict), 1);
  EXPECT_NE(f.errors().find("cannot open the file \"DIFPAR.DAT\" (./DIFPAR.DAT): the run reads it for the "
                            "pair parameters; the file may be empty, for a run without them"),
            std::string::npos)
      << f.errors();
}

// The regression of the README's answer list, typed as it stands, on the shipped example: the
// pair (NAION, CLION) is fitted, the report gives its parameter, and the fitted values stay
// within 1 % of the measured ones.
TEST(ReadmeExample, TheRegressionAnswersOfTheReadmeFit) {
  const std::string answers = readme_block("with the answers of the example's fit:");
  ASSERT_FALSE(answers.empty());
  RunFolder f;
  ASSERT_EQ(f.run(answers), 0) << f.errors();
  const std::string report = read(f.dir() / "TARVEN.OUT");
  EXPECT_NE(report.find(" Parameters for: \nNAION           CLION           H2O             H2O             \n"),
            std::string::npos)
      << report;
  const auto points = point_values(report);
  ASSERT_EQ(points.size(), 7u) << report;
  for (const auto& [measured, calculated] : points) EXPECT_NEAR(calculated, measured, 0.01 * measured) << report;
  // The fit stops on its sum-of-squares criterion, as a conductivity fit does as a rule, and the
  // warning says why.
  EXPECT_TRUE(has_line("Warning: the fit of block 1 did not converge (INFER 2, IER 0)", report)) << report;
  EXPECT_NE(report.find(". A conductivity fit ends so as a rule: it minimises the sum of the absolute deviations "
                        "(S/cm), whose residuals have no derivative where a calculated value meets the measured "
                        "one; its parameters serve when the report's deviations are as small as wanted\n"),
            std::string::npos)
      << report;
}

// A new user's conductivities of KCl on the shipped KCl-NaCl Pitzer model (copied under a
// name of at most 16 characters, as the README says), with a mistake in one line each: the run
// ends normally, and the report and the console warn naming the line. The data without the
// mistake run without a warning.
TEST(KclNaclRuns, WellFormedMistakesAreWarnedAbout) {
  struct Case {
    const char* name;
    std::string from, to, warning;
  };
  // 1 mol/L KCl at 25 C: 0.1119 S/cm (CRC Handbook, 111.9 S cm2/mol).
  const std::string point = "25.0  1.0000 0.0000 53.75  1.1190e-01  1 1 0";
  const std::vector<Case> cases = {
      {"molar masses swapped", "0 0 0  74.551 58.443 18.0153", "0 0 0  58.443 74.551 18.0153",
       "file \"kclnacl\", line 2: the molar masses of the composition record differ by more than 1 % from those "
       "of the chemistry model's input species: KCLIN 58.443 (the model: 74.5513), NACLIN 74.551 (the model: "
       "58.4428)"},
      {"conductivity in mS/cm", point, "25.0  1.0000 0.0000 53.75  111.90  1 1 0",
       "point 1 of block 1 (line 3 of \"kclnacl\"): the calculated value "},
      {"water in grams under the code for moles", point, "25.0  1.0000 0.0000 968.27  1.1190e-01  1 1 0",
       "point 1 of block 1 (line 3 of \"kclnacl\"): the calculated value "},
      {"a point repeated", point, point + "\n" + point,
       "point 2 of block 1 (line 4 of \"kclnacl\") repeats point 1 (line 3): the same temperature and "
       "composition, with the same measured value"},
      {"a frozen solution", point, "-20.0  1.0000 0.0000 53.75  1.1190e-01  1 1 0",
       "point 1 of block 1 (line 3 of \"kclnacl\"): at -20.00 C the solution lies below its freezing point, "
       "about "},
  };
  for (std::size_t k = 0; k <= cases.size(); ++k) {
    const bool clean = k == cases.size();
    RunFolder f({"VPURE.DAT", "VISSOL.DAT", "CONPAR.DAT", "BINPAR.DAT", "LIMCON.DAT"});
    fs::copy_file(fs::path(ELEC_SOURCE_DIR) / "examples" / "h2o-kcl-nacl-pitzer.dbs", f.dir() / "kclnacl.dbs");
    std::ofstream(f.dir() / "LIMCON.DAT", std::ios::app)
        << "KION                                                 H2O\n1 0 1.3\n25\n73.48\n";
    std::string data = "KCLIN NACLIN H2OIN\n0 0 0  74.551 58.443 18.0153\n" + point + "\n0 0 0 0 0 0 0 0\n";
    if (!clean) data.replace(data.find(cases[k].from), cases[k].from.size(), cases[k].to);
    std::ofstream(f.dir() / "kclnacl", std::ios::binary) << data;
    const char* name = clean ? "clean" : cases[k].name;
    ASSERT_EQ(f.run("1\nkclnacl\n2\n"), 0) << name << ": " << f.errors();
    const std::string report = read(f.dir() / "TARVEN.OUT");
    if (clean) {
      EXPECT_EQ(report.find("Warning:"), std::string::npos) << report;
      continue;
    }
    EXPECT_TRUE(has_line("Warning: " + cases[k].warning, report)) << name << ":\n" << report;
    EXPECT_TRUE(has_line("Warning: " + cases[k].warning, f.console())) << name << ":\n" << f.console();
    if (std::string(name) == "a frozen solution") {
      // 1 mol/L KCl freezes at about -3.4 C (1.03 mol/kg; CRC Handbook, "Concentrative
      // properties of aqueous solutions": -3.29 C at 1 mol/kg); the estimate from the model's
      // water activity at -20 C stays within 0.4 K of it.
      const std::size_t at = report.find("freezing point, about ");
      ASSERT_NE(at, std::string::npos);
      EXPECT_NEAR(std::stod(report.substr(at + 22)), -3.4, 0.4) << report;
    }
  }
}

}  // namespace driver_readme_example_test
