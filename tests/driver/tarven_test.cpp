#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "base/format.hpp"
#include "base/units.hpp"
#include "driver/console.hpp"
#include "driver/tarven.hpp"
#include "driver/work.hpp"
#include "services/fatal.hpp"
#include "engine_double.hpp"
#include "fake_transport.hpp"
#include "fixture.hpp"

using fx::limname;
using fx::n16;
using fx::params;

namespace driver_tarven_test {

// A run of the program in a temporary directory with scripted console answers.
struct Session {
  fx::TempDir dir;
  std::stringstream in, out, err;
  Session() {
    fake::reset(fake::nacl_kcl_model("NACL"));
    fake::install_transport();
    dir.write("LIMCON.DAT",
              "Limiting conductances\n" + limname("NAION", "     0.080     0.010    -0.020", "") +
                  "\n1 0 1.8\n25\n50.1\n" + limname("CLION", "    -0.007", "") +
                  "\n1 0 1.8\n25\n76.3\n" + limname("KION", "", "") + "\n1 0 1.3\n25\n73.5\n" +
                  limname("NACLAQ", "", "") + "\n1 0 2.0\n25\n1.5e-9\n");
    dir.write("VPURE.DAT", "Pure solvents\nH2O\n0 0 0 0 0 0\n1 0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0 1 0\n");
    dir.write("VISSOL.DAT", "Solvent pairs\n");
    dir.write("CONPAR.DAT", "");
    dir.write("BINPAR.DAT", n16("NAION") + n16("CLION") + "\n" +
                                params(1, {"3.5", "0.0", "0.0"}, 15) + "\n");
    dir.write("VISPAR.DAT", n16("NAION") + n16("CLION") + "\n" +
                                params(1, {"2.0", "1.0"}, 13) + "\n");
    dir.write("DIFPAR.DAT", n16("NAION") + n16("NAION") + "\n" + params(1, {"2.5"}, 13) + "\n");
    dir.write("NACL",
              "NACLIN H2OIN\n"
              "0 0  58.443 18.015\n"
              "; 0.1 molal solution\n"
              "25.0  0.0018 0.9982  0.01067  1 1 0\n"
              "50.0  0.0018 0.9982  0.01602  1 1 0\n"
              "75.0  0.0018 0.9982  0.02151  1 1 0\n"
              "0 0 0 0 0 0 0\n");
  }
  int run(const std::string& answers) {
    in.str(answers);
    base::units().attach(base::kConsoleIn, &in);
    base::units().attach(base::kConsoleOut, &out);
    elec::set_error_stream(&err);
    const int status = elec::TARVEN(dir.dir());
    elec::set_error_stream(nullptr);
    base::units().close(base::kConsoleIn);
    base::units().close(base::kConsoleOut);
    return status;
  }
  std::string report() const { return dir.read("TARVEN.OUT"); }
};

std::string golden(const std::string& name) {
  std::ifstream in(std::string(ELEC_SOURCE_DIR) + "/tests/driver/golden/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares with the golden file; ELEC_UPDATE_GOLDEN=1 rewrites it.
void expect_golden(const std::string& name, const std::string& text) {
  if (std::getenv("ELEC_UPDATE_GOLDEN")) {
    std::ofstream(std::string(ELEC_SOURCE_DIR) + "/tests/driver/golden/" + name, std::ios::binary)
        << text;
  }
  EXPECT_EQ(text, golden(name)) << name;
}

TEST(Tarven, ConductivityPrediction) {
  Session s;
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << s.err.str();
  expect_golden("conductivity_prediction.out", s.report());
  // The point pressures follow the temperature steps: 24 atm up to 373 K.
  ASSERT_EQ(fake::engine().calls.size(), 3u);
  EXPECT_EQ(fake::engine().calls[0].p, 24.0);
  EXPECT_NEAR(fake::engine().calls[0].tc, 25.0, 1e-5);
  EXPECT_TRUE(std::filesystem::exists(s.dir.path("temp.oue")));
}

TEST(Tarven, ConductivityRegression) {
  Session s;
  // property, file, mode, parameter count; selection: all species, one pair, NAION-CLION.
  EXPECT_EQ(s.run("1\nNACL\n1\n1\n1\n1\n1\n2\n"), 0) << s.err.str();
  expect_golden("conductivity_regression.out", s.report());
  EXPECT_NE(s.out.str().find("PARMOD:"), std::string::npos);
  EXPECT_EQ(fake::engine().calls[0].p, 100.0);  // the block's first point for the selection
}

TEST(Tarven, ViscosityPrediction) {
  Session s;
  s.dir.write("NACL",
              "NACLIN H2OIN\n"
              "0 0  58.443 18.015\n"
              "25.0  0.0018 0.9982  1.009  1 1 0\n"
              "50.0  0.0018 0.9982  0.55   1 1 1\n"
              "0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("2\nNACL\n2\n"), 0) << s.err.str();
  expect_golden("viscosity_prediction.out", s.report());
}

TEST(Tarven, SelfDiffusivityPrediction) {
  Session s;
  s.dir.write("NACL",
              "NACLIN H2OIN\n"
              "58.443 18.015\n"
              "2\n"
              "NAION\n"
              "1\n"
              "  CLION NACLAQ\n"
              "1 1\n"
              "25.0 0.0018 0.9982 1.2 1.9 1 1 1\n"
              "50.0 0.0018 0.9982 1.8 0 1 1 1\n"
              "0 0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("3\nNACL\n0\n"), 0) << s.err.str();
  expect_golden("selfdiffusivity_prediction.out", s.report());
}

struct BadCase {
  const char* name;
  std::function<void(Session&)> prepare;
  std::string answers;
  int status;
  std::string message;  // expected in the error stream ("" for none)
  bool before_report = false;  // the run fails during set-up, before it creates its report
};

TEST(Tarven, BadInputStopsWithMessageAndStatus) {
  const std::vector<BadCase> cases = {
      {"property code 4", nullptr, "4\n", 1, "the property code 4 is not 1, 2 or 3"},
      {"property code 0", nullptr, "0\n", 1, "the property code 0 is not 1, 2 or 3"},
      {"property code -1", nullptr, "-1\n", 1, "the property code -1 is not 1, 2 or 3"},
      {"property answer not a number", nullptr, "x\n", 1, "not a whole number"},
      {"end of console input", nullptr, "1\n", 1, "end of input while waiting for the input file"},
      {"model file missing", nullptr, "1\nKCL\n2\n", 1, "\"kcl.dbs\" could not be read"},
      {"data file missing",
       [](Session& s) { std::filesystem::remove(s.dir.path("NACL")); }, "1\nNACL\n2\n", 1,
       "\"NACL\""},
      {"letter in a point line",
       [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 x 0.01 1 1 0\n");
       },
       "1\nNACL\n2\n", 1, "file \"NACL\", line 3"},
      {"end of file before the end line",
       [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 0.01 1 1 0\n");
       },
       "1\nNACL\n2\n", 1, "end of file after line 3"},
      {"malformed databank line",
       [](Session& s) { s.dir.write("VPURE.DAT", "t\nH2O\n0 0 zero 0 0 0\n"); }, "1\nNACL\n2\n",
       1, "file \"VPURE.DAT\", line 3"},
      {"failed speciation",
       [](Session&) { fake::engine().fail_rule = [](const fake::Call& c) { return c.tc > 40 ? 3 : 0; }; },
       "1\nNACL\n2\n", 1, "the speciation of point 2 of block 1 (line 5 of \"NACL\") failed"},
      {"vapour function unserviceable",
       [](Session&) { fake::engine().fail_rule = [](const fake::Call&) { return 101; }; },
       "2\nNACL\n2\n", 1, ""},
      {"selection number out of range until the input ends", nullptr,
       "1\nNACL\n1\n1\n1\n1\n0\n9\n", 1, "end of input"},
      {"more than 2000 points",
       [](Session& s) {
         std::string t = "NACLIN H2OIN\n0 0 58.443 18.015\n";
         for (int i = 0; i < 2001; ++i) t += "25.0 0.0018 0.9982 0.01 1 1 0\n";
         s.dir.write("NACL", t + "0 0 0 0 0 0 0\n");
       },
       "1\nNACL\n2\n", 1, "more than 2000 points"},
  };
  for (const auto& c : cases) {
    Session s;
    if (c.prepare) c.prepare(s);
    EXPECT_EQ(s.run(c.answers), c.status) << c.name;
    if (!c.message.empty()) {
      EXPECT_NE(s.err.str().find(c.message), std::string::npos) << c.name << ": " << s.err.str();
    }
  }
}

TEST(Tarven, FailedSpeciationPrintsItsTwoLines) {
  Session s;
  fake::engine().fail_rule = [](const fake::Call& c) { return c.tc > 40 ? 3 : 0; };
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 1);
  EXPECT_NE(s.out.str().find("Equilibrium computations failed. \n"
                             "Electrical conductivity will not be computed\n"),
            std::string::npos);
  // The report holds no section of the unfinished block, only the line that says the run failed.
  EXPECT_EQ(s.report(),
            " *** THE RUN FAILED: the speciation of point 2 of block 1 (line 5 of \"NACL\") failed\n");
}

TEST(Tarven, RegressionWithoutParametersReportsFreshValues) {
  Session s;
  // NBIP = 0: the fit has no parameter (completion code 130); the report's calculated values
  // come from an evaluation of this block, not from an earlier one.
  EXPECT_EQ(s.run("1\nNACL\n1\n0\n1\n1\n1\n2\n"), 0) << s.err.str();
  const std::string r = s.report();
  EXPECT_NE(r.find(" FLD Error No:130\n incorrect: M =    3  N =    0"), std::string::npos) << r;
  EXPECT_NE(r.find("0.1179E-01"), std::string::npos) << r;
}

TEST(Tarven, VissolMissingIsCreatedAndRunGoesOn) {
  Session s;
  std::filesystem::remove(s.dir.path("VISSOL.DAT"));
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << s.err.str();
  EXPECT_TRUE(std::filesystem::exists(s.dir.path("VISSOL.DAT")));
}

TEST(Tarven, ViscosityRegressionWithBParameters) {
  Session s;
  s.dir.write("NACL",
              "NACLIN H2OIN\n"
              "0 0  58.443 18.015\n"
              "25.0  0.0018 0.9982  1.009  1 1 0\n"
              "50.0  0.0036 0.9964  1.02   1 1 0\n"
              "0 0 0 0 0 0 0\n");
  // property, file, mode, NBIP; selection: all species, one pair (NAION, CLION); B parameters
  // of NAION in water, one value.
  EXPECT_EQ(s.run("2\nNACL\n1\n1\n1\n1\n1\n2\n1\n1\n1\n1\n1\n"), 0) << s.err.str();
  const std::string r = s.report();
  EXPECT_NE(r.find(" B for NAION           "), std::string::npos) << r;
  EXPECT_NE(r.find(" Parameters for: \nNAION           CLION           H2O             H2O             \n  1"),
            std::string::npos)
      << r;
  EXPECT_NE(s.out.str().find("in which solvent?"), std::string::npos);
}

TEST(Tarven, WideConductivityBlockGetsPrinterSetUp) {
  Session s;
  s.dir.write("NACL",
              "NACLIN KCLIN H2OIN 'OTHER IN'\n"
              "0 0 0 0  58.443 74.551 18.015 1.0\n"
              "25.0  0.001 0.001 0.998 0.0  0.02  1 1 0\n"
              "0 0 0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << s.err.str();
  const std::string r = s.report();
  const std::string setup = "\x1b(15\x1b(s0p15h0s0b4099t \x1b&l12D \x1b&a5L      \n";
  EXPECT_EQ(r.substr(0, setup.size()), setup);
  EXPECT_NE(r.find("\n NACLIN          KCLIN           H2OIN           OTHER IN        \n"),
            std::string::npos)
      << r;
  EXPECT_EQ(r.find("\x1b" "E"), std::string::npos);  // no reset at the end of the data
}

TEST(Tarven, MixedSolventRegressionDialogue) {
  Session s;
  fake::Model m = fake::nacl_kcl_model("NACL");
  m.species.push_back("MEOHAQ");
  m.charges.push_back(0.0);
  m.molar_masses.push_back(32.042);
  m.inputs.push_back({"MEOHIN", 32.042, {{"MEOHAQ", 1.0}}});
  fake::reset(m);
  s.dir.write("LIMCON.DAT", s.dir.read("LIMCON.DAT") + fx::limname("NAION", "", "MEOHAQ") +
                                "\n1 0 1.8\n25\n20.0\n");
  s.dir.write("VPURE.DAT", s.dir.read("VPURE.DAT") +
                               "MEOHAQ\n1 2 512.6 0.25 5.0 8000\n1 -10 1500 0 0 0\n0 0 0 0 0\n0 0 0 0 0 1 0\n");
  s.dir.write("NACL",
              "NACLIN MEOHIN H2OIN\n"
              "0 0 0  58.443 32.042 18.015\n"
              "25.0  0.001 0.3 0.699  0.005  1 1 0\n"
              "35.0  0.001 0.3 0.699  0.006  1 1 0\n"
              "0 0 0 0 0 0 0 0\n");
  // property, file, mode 1, NBIP 1; solvent pair 2 = (H2O, MEOHAQ); selection; mixing rule:
  // yes, 2 ions, the same ion twice is refused; pair 1; option 1.
  EXPECT_EQ(s.run("1\nNACL\n1\n1\n2\n1\n1\n1\n2\n1\n2\n1\n1\n2\n1\n1\n"), 0) << s.err.str();
  const std::string out = s.out.str();
  EXPECT_NE(out.find("Select solvent among the list:"), std::string::npos);
  EXPECT_NE(out.find(" select a different ion."), std::string::npos) << out;
  EXPECT_NE(out.find("Adusting mixing rule for lamda0 in mixed solvent?"), std::string::npos);
  const std::string r = s.report();
  EXPECT_NE(r.find("NAION           CLION           H2O             MEOHAQ          \n"),
            std::string::npos)
      << r;
  EXPECT_NE(r.find("H2O             MEOHAQ          NAION           \n"), std::string::npos) << r;
  EXPECT_NE(r.find("  0.0   0.0   0.0   \n"), std::string::npos) << r;
}

TEST(Tarven, EngineFatalStopEndsWithDumpAndStatus) {
  Session s;
  setenv("TEMP", s.dir.dir().c_str(), 1);
  fake::engine().fail_rule = [](const fake::Call&) -> int { elec::FTNSTOP("qosolv:  no way on"); };
  EXPECT_NE(s.run("1\nNACL\n2\n"), 0);
  EXPECT_NE(s.dir.read("FTNdump.txt").find("qosolv:  no way on"), std::string::npos);
  unsetenv("TEMP");
}

// Limiting conductances of Na+ and Cl- in water, 0 to 100 C (S cm2/mol).
void real_limcon(Session& s) {
  s.dir.write("LIMCON.DAT",
              "Limiting conductances\n" + fx::limname("NAION", "     0.086     0.000     0.000", "") +
                  "\n5 0 1.8\n0 25 50 75 100\n26.5 50.1 82.0 119.0 155.0\n" +
                  fx::limname("CLION", "    -0.007     0.000     0.000", "") +
                  "\n5 0 1.8\n0 25 50 75 100\n41.0 76.35 116.0 160.0 207.0\n");
}

// The value calculated for a point of a report line (conductivity layout, two composition
// entries).
double calculated(const std::string& report, int point) {
  std::istringstream in(report);
  std::string line;
  int p = 0;
  while (std::getline(in, line)) {
    if (line.size() < 80 || line.find("E-0") == std::string::npos) continue;
    if (++p == point) return std::stod(line.substr(47, 15));
  }
  return -1.0;
}

TEST(TarvenModels, ConductivityPredictionWithTheTransportModels) {
  Session s;
  elec::transport_link() = elec::model_transport_link();
  real_limcon(s);
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << s.err.str();
  // 0.1 mol/kg NaCl at 25 C: 1.067 S/m, that is 0.01067 S/cm, the unit the models compute.
  EXPECT_NEAR(calculated(s.report(), 1), 0.01067, 0.03 * 0.01067) << s.report();
}

// A fit evaluates every point at its own temperature: pair parameters whose file range (330
// to 340 K) leaves out every point of the block fit as those without a range do.
TEST(TarvenModelsEngineDouble, ConductivityFitIgnoresTheRangeOfThePairParameters) {
  std::vector<double> fitted[2];
  for (int ranged = 0; ranged < 2; ++ranged) {
    Session s;
    elec::transport_link() = elec::model_transport_link();
    real_limcon(s);
    s.dir.write("BINPAR.DAT", n16("NAION") + n16("CLION") + "\n" +
                                  params(1, {"3.5", ranged ? "340.0" : "0.0", ranged ? "330.0" : "0.0"}, 15) +
                                  "\n");
    EXPECT_EQ(s.run("1\nNACL\n1\n1\n1\n1\n1\n2\n"), 0) << s.err.str();
    for (int p = 1; p <= 3; ++p) fitted[ranged].push_back(calculated(s.report(), p));
    EXPECT_GT(fitted[ranged][0], 0.0) << s.report();
  }
  EXPECT_EQ(fitted[1], fitted[0]);
}

TEST(TarvenModels, ViscosityWithTheTransportModels) {
  Session s;
  elec::transport_link() = elec::model_transport_link();
  real_limcon(s);
  s.dir.write("NACL",
              "NACLIN H2OIN\n0 0  58.443 18.015\n25.0  0.0018 0.9982  1.009  1 1 0\n"
              "0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("2\nNACL\n2\n"), 0) << s.err.str();
  // Relative viscosity of 0.1 mol/kg NaCl at 25 C: 1.009 (Vis_rel column).
  const std::string r = s.report();
  const std::size_t at = r.find("   298.15");
  ASSERT_NE(at, std::string::npos) << r;
  EXPECT_NEAR(std::stod(r.substr(at + 51, 11)), 1.009, 0.01) << r;
}

TEST(TarvenModels, SelfDiffusivityWithTheTransportModels) {
  Session s;
  elec::transport_link() = elec::model_transport_link();
  real_limcon(s);
  s.dir.write("NACL",
              "NACLIN H2OIN\n58.443 18.015\n2\nNAION\n1\nCLION\n1\n"
              "25.0 0.0018 0.9982 1.28 1.95 1 1 1\n0 0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("3\nNACL\n0\n"), 0) << s.err.str();
  // Self-diffusion coefficients of Na+ and Cl- in 0.1 mol/kg NaCl at 25 C: about 1.28e-9 and
  // 1.95e-9 m2/s; the report's mean deviation stays within 3 %.
  const std::string r = s.report();
  const std::size_t at = r.find(" Average relative deviation:");
  ASSERT_NE(at, std::string::npos) << r;
  EXPECT_LT(std::stod(r.substr(at + 29, 6)), 3.0) << r;
}

TEST(Tarven, RegressionAlternativeFormAndSelfDiffusivityFit) {
  {
    Session s;
    // NBIP = -2 with two pairs: four parameters, fitted with the pair count negated; the report
    // shows both pairs with the answer -2.
    EXPECT_EQ(s.run("1\nNACL\n1\n-2\n1\n2\n1\n2\n1\n1\n"), 0) << s.err.str();
    const std::string r = s.report();
    EXPECT_NE(r.find("NAION           CLION           H2O             H2O             \n -2"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("NAION           NAION           H2O             H2O             \n -2"),
              std::string::npos)
        << r;
    EXPECT_EQ(elec::dw().NPAIRS, 2);
  }
  {
    Session s;
    s.dir.write("NACL",
                "NACLIN H2OIN\n58.443 18.015\n1\nNAION\n1\n"
                "25.0 0.0018 0.9982 1.2 1 1 1\n50.0 0.0036 0.9964 1.1 1 1 1\n"
                "0 0 0 0 0 0 0\n");
    // Self-diffusivity regression: one parameter for the pair (NAION, NAION).
    EXPECT_EQ(s.run("3\nNACL\n1\n1\n1\n1\n1\n1\n"), 0) << s.err.str();
    const std::string r = s.report();
    EXPECT_NE(r.find(" Parameters for: \nNAION           NAION           "), std::string::npos) << r;
    EXPECT_EQ(elec::dw().DPAR(1, 2, 2), 1.0);  // the form code written with the trial values
  }
}

TEST(Tarven, StopsAfterTenThousandBlocks) {
  Session s;
  std::string t;
  for (int b = 0; b < 10001; ++b)
    t += "NACLIN KCLIN H2OIN XIN\n0 0 0 0 1 1 1 1\n0 0 0 0 0 0 0 0 0\n";
  s.dir.write("NACL", t);
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << s.err.str();
  const std::string r = s.report();
  // A wide conductivity block before the stop: the reset record closes the report.
  const std::string reset = std::string("\x1b" "E") + std::string(38, ' ') + "\n";
  ASSERT_GE(r.size(), reset.size());
  EXPECT_EQ(r.substr(r.size() - reset.size()), reset);
  std::size_t headers = 0;
  for (std::size_t at = r.find("\n NACLIN"); at != std::string::npos; at = r.find("\n NACLIN", at + 1))
    ++headers;
  EXPECT_EQ(headers, 10000u);
}

// A point line of the conductivity data file with the given temperature, composition and
// temperature code (1: Celsius, 0: Kelvin).
void one_point(Session& s, const std::string& point) {
  s.dir.write("NACL", "NACLIN H2OIN\n0 0  58.443 18.015\n" + point + "\n0 0 0 0 0 0 0\n");
}

void make_directory(Session& s, const std::string& name) {
  std::filesystem::remove(s.dir.path(name));
  std::filesystem::create_directory(s.dir.path(name));
}

// Damaged data, databank and console input: each run stops with a non-zero status and a message
// on standard error that names what was wrong and where.
TEST(TarvenBadInput, EachStopsNamingWhatAndWhere) {
  const std::vector<BadCase> cases = {
      {"temperature 0 K", [](Session& s) { one_point(s, "0.0  0.0018 0.9982  0.01  0 1 0"); }, "1\nNACL\n2\n", 1,
       "file \"NACL\", line 3: the temperature of the point (0 K) is outside"},
      {"temperature -273.15 C", [](Session& s) { one_point(s, "-273.15  0.0018 0.9982  0.01  1 1 0"); },
       "1\nNACL\n2\n", 1, "file \"NACL\", line 3: the temperature"},
      {"temperature -500 C", [](Session& s) { one_point(s, "-500  0.0018 0.9982  0.01  1 1 0"); }, "1\nNACL\n2\n",
       1, "(-226.85 K) is outside"},
      {"temperature 1e308 K", [](Session& s) { one_point(s, "1e308  0.0018 0.9982  0.01  0 1 0"); },
       "1\nNACL\n2\n", 1, "file \"NACL\", line 3: the temperature"},
      {"composition too large to sum", [](Session& s) { one_point(s, "25.0  1e308 1e308  0.01  1 1 0"); },
       "1\nNACL\n2\n", 1, "file \"NACL\", line 3: the composition of the point is too large"},
      {"negative composition", [](Session& s) { one_point(s, "25.0  -0.0018 0.9982  0.01  1 1 0"); },
       "1\nNACL\n2\n", 1, "file \"NACL\", line 3: composition value 1 of the point (-0.0018)"},
      {"data file is a directory", [](Session& s) { make_directory(s, "NACL"); }, "1\nNACL\n2\n", 1,
       "\"NACL\" (" },
      {"LIMCON.DAT is a directory", [](Session& s) { make_directory(s, "LIMCON.DAT"); }, "1\nNACL\n2\n", 1,
       "the file \"LIMCON.DAT\""},
      {"CONPAR.DAT is a directory", [](Session& s) { make_directory(s, "CONPAR.DAT"); }, "1\nNACL\n2\n", 1,
       "the file \"CONPAR.DAT\""},
      {"BINPAR.DAT is a directory", [](Session& s) { make_directory(s, "BINPAR.DAT"); }, "1\nNACL\n1\n1\n1\n1\n1\n2\n",
       1, "the file \"BINPAR.DAT\""},
      {"VISPAR.DAT is a directory", [](Session& s) { make_directory(s, "VISPAR.DAT"); }, "2\nNACL\n2\n", 1,
       "the file \"VISPAR.DAT\""},
      {"DIFPAR.DAT is a directory", [](Session& s) { make_directory(s, "DIFPAR.DAT"); }, "3\nNACL\n2\n", 1,
       "the file \"DIFPAR.DAT\""},
      {"report is a directory", [](Session& s) { make_directory(s, "TARVEN.OUT"); }, "1\nNACL\n2\n", 1,
       "\"TARVEN.OUT\""},
      {"report on a full device",
       [](Session& s) {
         std::filesystem::remove(s.dir.path("TARVEN.OUT"));
         std::filesystem::create_symlink("/dev/full", s.dir.path("TARVEN.OUT"));
       },
       "1\nNACL\n2\n", 1, "the report \"TARVEN.OUT\" could not be written"},
  };
  for (const auto& c : cases) {
    Session s;
    if (c.prepare) c.prepare(s);
    EXPECT_EQ(s.run(c.answers), c.status) << c.name;
    EXPECT_NE(s.err.str().find(c.message), std::string::npos) << c.name << ": " << s.err.str();
    // No value that is not a number reaches the report (read back where it is a file: a
    // directory or a full device holds none).
    if (std::filesystem::is_regular_file(s.dir.path("TARVEN.OUT"))) {
      const std::string r = s.report();
      for (const char* bad : {"NaN", "nan", "Inf", "inf"}) EXPECT_EQ(r.find(bad), std::string::npos) << c.name;
    }
  }
}

// A DOS end-of-file byte (0x1A), which older editors write after the last line, ends the text
// of the data file and of a databank file alike: the run is the one without it.
TEST(TarvenBadInput, ADosEndOfFileByteEndsTheText) {
  for (const char* name : {"NACL", "LIMCON.DAT"}) {
    Session s;
    s.dir.write(name, s.dir.read(name) + std::string(1, '\x1A') + "text after the end\n");
    EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << name << ": " << s.err.str();
    expect_golden("conductivity_prediction.out", s.report());
  }
}

TEST(TarvenBadInput, DirectoriesAreSaidToBeDirectories) {
  for (const char* name : {"NACL", "LIMCON.DAT", "CONPAR.DAT"}) {
    Session s;
    make_directory(s, name);
    EXPECT_EQ(s.run("1\nNACL\n2\n"), 1) << name;
    EXPECT_NE(s.err.str().find("is a directory"), std::string::npos) << name << ": " << s.err.str();
  }
}

// The parameter count is asked again when it is out of range, the most negative integer
// included (negating it would overflow).
TEST(TarvenBadInput, ParameterCountOutOfRangeIsAskedAgain) {
  Session s;
  EXPECT_EQ(s.run("1\nNACL\n1\n-2147483648\n2147483647\n1\n1\n1\n1\n2\n"), 0) << s.err.str();
  expect_golden("conductivity_regression.out", s.report());
  const std::string out = s.out.str();
  const std::size_t first = out.find(" Invalid number.");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(" Invalid number.", first + 1), std::string::npos) << out;
}

// A failed run leaves no report that passes for a finished one: the report's last line says
// that the run failed and why. A run that fails during set-up, before it creates its report,
// leaves an earlier run's report as it was.
TEST(TarvenBadInput, AFailedRunLeavesAReportThatSaysSo) {
  {
    Session s;
    s.dir.write("TARVEN.OUT", "a complete report of an earlier run\n");
    EXPECT_EQ(s.run("1\nKCL\n2\n"), 1);
    EXPECT_EQ(s.report(), "a complete report of an earlier run\n");
    EXPECT_NE(s.err.str().find("the chemistry model \"kcl.dbs\" could not be read"), std::string::npos) << s.err.str();
  }
  {
    // A later block fails: the first block's section stays, followed by the failure line.
    Session s;
    s.dir.write("NACL",
                "NACLIN H2OIN\n0 0  58.443 18.015\n25.0  0.0018 0.9982  0.01067  1 1 0\n0 0 0 0 0 0 0\n"
                "NACLIN H2OIN\n0 0  58.443 18.015\n25.0  0.0018 x  0.01067  1 1 0\n0 0 0 0 0 0 0\n");
    EXPECT_EQ(s.run("1\nNACL\n2\n"), 1);
    const std::string r = s.report();
    EXPECT_NE(r.find("Average relative deviation"), std::string::npos) << r;
    EXPECT_NE(r.find(" *** THE RUN FAILED: file \"NACL\", line 7"), std::string::npos) << r;
    EXPECT_EQ(r.substr(r.size() - 1), "\n");
    EXPECT_EQ(r.find(" *** THE RUN FAILED"), r.rfind('\n', r.size() - 2) + 1) << r;  // the last line
  }
}


// The NaCl model without KCl: a header naming KCLIN names a species the model does not know.
void nacl_only_model() {
  fake::Model m = fake::nacl_kcl_model("NACL");
  m.inputs.pop_back();
  fake::reset(m);
}

// The failure line of the report of a failed run ends it.
std::string failure_line(const std::string& report) {
  const std::size_t at = report.rfind(" *** THE RUN FAILED: ");
  return at == std::string::npos ? std::string() : report.substr(at);
}

// Ordinary mistakes in the data, the databank files and the console answers, where nothing
// meaningful can be computed: each stops with status 1 and a message that quotes what was
// wrong and names the file and line (on standard error and as the report's last line).
TEST(TarvenStopsEngineDouble, OrdinaryMistakes) {
  const std::string binary("\x00\x01\x02\x7f binary\n", 12);
  const std::vector<BadCase> cases = {
      {"mistyped component", [](Session& s) {
         s.dir.write("NACL", "NACLN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 0.01067 1 1 0\n0 0 0 0 0 0 0\n");
       }, "1\nNACL\n2\n", 1,
       "file \"NACL\", line 1: the header names \"NACLN\", which is not an input species of the "
       "chemistry model \"nacl.dbs\" (its input species: H2OIN NACLIN KCLIN)"},
      {"component of another model", [](Session& s) {
         nacl_only_model();
         s.dir.write("NACL", "KCLIN H2OIN\n0 0 74.551 18.015\n25.0 0.0018 0.9982 0.01067 1 1 0\n0 0 0 0 0 0 0\n");
       }, "1\nNACL\n2\n", 1,
       "the header names \"KCLIN\", which is not an input species of the chemistry model \"nacl.dbs\" "
       "(its input species: H2OIN NACLIN); the points would be computed without it"},
      {"mode 5 asked again until the input ends", nullptr, "1\nNACL\n5\n", 1,
       "console: end of input while waiting for the mode (0, 1 or 2)", true},
      {"mode 7, then -3", nullptr, "2\nNACL\n7\n-3\n", 1, "end of input while waiting for the mode", true},
      {"mode -2147483648", nullptr, "3\nNACL\n-2147483648\n", 1, "end of input while waiting for the mode", true},
      {"empty data file", [](Session& s) { s.dir.write("NACL", ""); }, "1\nNACL\n2\n", 1,
       "file \"NACL\" is empty: no data block was read"},
      {"data file starting with a blank line", [](Session& s) {
         s.dir.write("NACL", "\n" + s.dir.read("NACL"));
       }, "1\nNACL\n2\n", 1,
       "file \"NACL\", line 1: no data block was read: the first line must be the header, the names "
       "of the input species the points give (as \"NACLIN H2OIN\"), but it is blank"},
      {"data file starting with a comment", [](Session& s) {
         s.dir.write("NACL", "; NaCl at 25 C\n" + s.dir.read("NACL"));
       }, "1\nNACL\n2\n", 1, "file \"NACL\", line 1: no data block was read: the first line must be the header"},
      {"limiting table not increasing", [](Session& s) {
         s.dir.write("LIMCON.DAT", "Limiting conductances\n" + limname("NAION", "", "") +
                                       "\n2 0 1.8\n50 25\n60.0 50.1\n");
       }, "1\nNACL\n2\n", 1,
       "file \"LIMCON.DAT\", line 4: the table temperatures of the entry \"NAION\" (solvent H2O, "
       "line 2) do not increase: 2. 25 C after 50 C", true},
      {"binary BINPAR.DAT", [binary](Session& s) { s.dir.write("BINPAR.DAT", binary); }, "1\nNACL\n2\n", 1,
       "file \"BINPAR.DAT\", line 1: not a text file (it holds the byte 0x00)", true},
      {"binary VISPAR.DAT", [binary](Session& s) { s.dir.write("VISPAR.DAT", binary); }, "2\nNACL\n2\n", 1,
       "file \"VISPAR.DAT\", line 1: not a text file", true},
      {"binary DIFPAR.DAT", [binary](Session& s) { s.dir.write("DIFPAR.DAT", "\n\n" + binary); }, "3\nNACL\n2\n", 1,
       "file \"DIFPAR.DAT\", line 3: not a text file", true},
      {"VPURE.DAT cut short", [](Session& s) {
         s.dir.write("VPURE.DAT", "Pure solvents\nH2O\n0 0 0 0 0 0\n");
       }, "1\nNACL\n2\n", 1,
       "file \"VPURE.DAT\": end of file after line 3 while reading value 1 of the 6 of the viscosity "
       "record of \"H2O\"", true},
      {"last column missing", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 0.01067 1 1\n"
                             "50.0 0.0018 0.9982 0.01602 1 1 0\n0 0 0 0 0 0 0\n");
       }, "1\nNACL\n2\n", 1,
       "file \"NACL\", line 3: the line holds 6 of the 7 values of a point line (T, 2 composition "
       "values, the property and three codes); the rest would be taken from line 4"},
      {"last column missing before the end line", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 0.01067 1 1\n0 0 0 0 0 0 0\n");
       }, "1\nNACL\n2\n", 1, "file \"NACL\", line 3: the line holds 6 of the 7 values"},
      {"decimal comma", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25,0 0.0018 0.9982 0.01067 1 1 0\n0 0 0 0 0 0 0\n");
       }, "1\nNACL\n2\n", 1,
       "file \"NACL\", line 3: expected an integer as value 5 of the 7 of a point line (T, 2 "
       "composition values, the property and three codes); the line reads \"25,0 0.0018 0.9982 "
       "0.01067 1 1 0\"; numbers take a decimal point, and a comma separates two values"},
      {"failed speciation", [](Session& s) {
         s.dir.write("NACL", s.dir.read("NACL") + "NACLIN H2OIN\n0 0 58.443 18.015\n"
                             "60.0 0.0018 0.9982 0.01067 1 1 0\n45.0 0.0018 0.9982 0.01067 1 1 0\n"
                             "0 0 0 0 0 0 0\n");
         fake::engine().fail_rule = [](const fake::Call& c) { return c.tc > 44 && c.tc < 46 ? 3 : 0; };
       }, "1\nNACL\n2\n", 1, "the speciation of point 2 of block 2 (line 11 of \"NACL\") failed"},
      {"model not found", nullptr, "1\nKCL\n2\n", 1,
       "the chemistry model \"kcl.dbs\" could not be read; the chemistry model is named after the "
       "data file: \"KCL\" lower-cased (at most 16 characters) with \".dbs\"", true},
      {"file name of 17 characters", nullptr, "1\nNACL_25C_LOBO.DAT\n2\n", 1,
       "console: the input file name \"NACL_25C_LOBO.DAT\" is longer than 16 characters", true},
  };
  for (const auto& c : cases) {
    Session s;
    s.dir.write("TARVEN.OUT", "a report of an earlier run\n");
    if (c.prepare) c.prepare(s);
    EXPECT_EQ(s.run(c.answers), c.status) << c.name;
    EXPECT_NE(s.err.str().find(c.message), std::string::npos) << c.name << ": " << s.err.str();
    if (c.before_report)
      EXPECT_EQ(s.report(), "a report of an earlier run\n") << c.name;
    else
      EXPECT_NE(failure_line(s.report()).find(c.message), std::string::npos) << c.name << ": " << s.report();
  }
}

// A mode outside 0 to 2 is asked again, as the other numbered answers are; a valid answer then
// runs as if it had come first.
TEST(TarvenStopsEngineDouble, ModeAskedAgain) {
  Session s;
  EXPECT_EQ(s.run("1\nNACL\n5\n-2147483648\n2\n"), 0) << s.err.str();
  const std::string out = s.out.str();
  const std::size_t first = out.find(" Invalid number.");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(" Invalid number.", first + 1), std::string::npos) << out;
  expect_golden("conductivity_prediction.out", s.report());
}

// A point line that goes on to the next line is still one point, when that line holds only
// the rest of its values.
TEST(TarvenStopsEngineDouble, PointLineContinuedOnTheNextLine) {
  Session s;
  s.dir.write("NACL",
              "NACLIN H2OIN\n0 0  58.443 18.015\n; 0.1 molal solution\n"
              "25.0  0.0018 0.9982\n  0.01067  1 1 0\n"
              "50.0  0.0018 0.9982  0.01602  1 1 0\n75.0  0.0018 0.9982  0.02151  1 1 0\n"
              "0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << s.err.str();
  // The same table as with one line a point (the warnings after it name other lines).
  const std::string r = s.report(), g = golden("conductivity_prediction.out");
  EXPECT_EQ(r.substr(0, r.find("Warning:")), g.substr(0, g.find("Warning:")));
}

// The lines of the console as a terminal shows them: a line that starts with the overwrite
// sequence replaces the one before it.
std::vector<std::string> terminal_lines(const std::string& console) {
  std::vector<std::string> lines;
  std::istringstream in(console);
  std::string l;
  while (std::getline(in, l)) {
    if (l.rfind(std::string(elec::kOverwrite), 0) == 0) {
      if (!lines.empty()) lines.pop_back();
      l.erase(0, elec::kOverwrite.size());
    }
    lines.push_back(l);
  }
  return lines;
}

TEST(Tarven, ProgressLineOverwritesItself) {
  Session s;
  std::string t = "NACLIN H2OIN\n0 0 58.443 18.015\n";
  for (int i = 0; i < 40; ++i) t += "25.0 0.0018 0.9982 0.01067 1 1 0\n";
  s.dir.write("NACL", t + "0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << s.err.str();
  const std::string out = s.out.str();
  // 40 records are written; the second to the 40th overwrite the one before.
  std::size_t overwrites = 0;
  for (std::size_t at = out.find(elec::kOverwrite); at != std::string::npos; at = out.find(elec::kOverwrite, at + 1))
    ++overwrites;
  EXPECT_EQ(overwrites, 39u);
  std::vector<std::string> progress;
  for (const std::string& l : terminal_lines(out))
    if (l.find("Ion data are being generated") != std::string::npos) progress.push_back(l);
  ASSERT_EQ(progress.size(), 1u) << out;
  EXPECT_EQ(progress[0], " Ion data are being generated for data point no.  40");
  // The question before the progress lines stays.
  EXPECT_NE(out.find(" 1: regression; 2: prediction with external parameters \n"), std::string::npos) << out;
}

// The warnings that follow a block's table, on the console and in the report.
struct WarnCase {
  const char* name;
  std::function<void(Session&)> prepare;
  std::string answers;
  std::string warning;  // expected after "Warning: "
};

// Mistakes after which the results stand: the run ends with status 0, and a line
// "Warning: ..." after the block's table in the report and on the console says what to know.
TEST(TarvenWarnsEngineDouble, AfterTheBlockTable) {
  const std::vector<WarnCase> cases = {
      {"pair without effect from a dilute first point", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0001 0.9999 0.0006 1 1 0\n"
                             "25.0 0.0018 0.9982 0.01067 1 1 0\n0 0 0 0 0 0 0\n");
       }, "1\nNACL\n1\n1\n0\n1\n1\n",
       "the pair (H2O, H2O) has no effect on the calculated values: its parameters are reported at "
       "their start values. The species offered for the pairs are those of the speciation of point "
       "1 of block 1 (line 3 of \"NACL\")"},
      {"viscosity parameters beyond the form code", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 1.009 1 1 0\n"
                             "50.0 0.0036 0.9964 1.02 1 1 0\n0 0 0 0 0 0 0\n");
       }, "2\nNACL\n1\n3\n1\n1\n1\n2\n2\n",
       "parameter 3 of the pair (NAION, CLION) does not enter the model (the calculated values do not "
       "change with it): it is reported at its start value; the form code of the pair's entry in "
       "\"VISPAR.DAT\" decides which parameters the model uses"},
      {"viscosity parameters with an empty VISPAR.DAT", [](Session& s) {
         s.dir.write("VISPAR.DAT", "");
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 1.009 1 1 0\n"
                             "50.0 0.0036 0.9964 1.02 1 1 0\n0 0 0 0 0 0 0\n");
       }, "2\nNACL\n1\n2\n1\n1\n1\n2\n2\n",
       "parameter 2 of the pair (NAION, CLION) does not enter the model"},
      {"ion without limiting conductance", [](Session& s) {
         s.dir.write("LIMCON.DAT", "Limiting conductances\n" + limname("NAION", "", "") +
                                       "\n1 0 1.8\n25\n50.1\n" + limname("CLIONX", "", "") +
                                       "\n1 0 1.8\n25\n76.3\n");
       }, "1\nNACL\n2\n",
       "the ion \"CLION\" in H2O has no entry in \"LIMCON.DAT\": the points of block 1 are computed "
       "without its limiting conductance"},
      {"points without a measured value", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 0.01067 1 1 0\n"
                             "50.0 0.0018 0.9982 0 1 1 0\n0 0 0 0 0 0 0\n");
       }, "1\nNACL\n2\n",
       "1 of the 2 points of block 1 have no measured value (a measured value of 0 means none): their "
       "deviation is shown as 0, and the average deviation divides by all 2 points"},
      {"no point with a measured value", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 0 1 1 0\n"
                             "50.0 0.0018 0.9982 0 1 1 0\n0 0 0 0 0 0 0\n");
       }, "1\nNACL\n2\n", "no point of block 1 has a measured value"},
      {"point far outside the limiting data", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 0.01067 1 1 0\n"
                             "350.0 0.0018 0.9982 0.01602 1 1 0\n0 0 0 0 0 0 0\n");
       }, "1\nNACL\n2\n",
       "point 2 of block 1 (line 4 of \"NACL\") at 350.00 C lies outside the temperatures of the "
       "\"LIMCON.DAT\" entry of \"NAION\" in H2O (line 2, 25 to 25 C): its values there are "
       "extrapolated"},
      {"temperature slope fitted at one temperature", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n0 0 58.443 18.015\n25.0 0.0018 0.9982 0.01067 1 1 0\n"
                             "25.0 0.0036 0.9964 0.0205 1 1 0\n25.0 0.0072 0.9928 0.0400 1 1 0\n"
                             "0 0 0 0 0 0 0\n");
       }, "1\nNACL\n1\n2\n1\n1\n1\n2\n",
       "the data of block 1 cannot determine parameter 1 of the pair (NAION, CLION) and parameter 2 "
       "of the pair (NAION, CLION) apart: they change the calculated values in the same proportions; "
       "the block holds one temperature (298.15 K), which determines no temperature dependence"},
      {"entity fractions not computed", [](Session& s) {
         s.dir.write("NACL", "NACLIN H2OIN\n58.443 18.015\n1\nNAION\n1\n"
                             "25.0 0.0018 0.9982 1.2 1 1 1\n50.0 0.0018 0.9982 1.8 1 1 1\n0 0 0 0 0 0 0\n");
         // The second speciation of each point is that of the slightly richer solution.
         fake::engine().fail_rule = [](const fake::Call& c) { return c.tc > 40 && c.fin[1] > 0.0018 ? 3 : 0; };
       }, "3\nNACL\n0\n",
       "the speciation of the slightly richer solution of point 2 of block 1 (line 7 of \"NACL\") "
       "failed: its entity fractions are not computed; every species of each diffusing entity is "
       "taken to carry the whole entity"},
  };
  for (const auto& c : cases) {
    Session s;
    if (c.prepare) c.prepare(s);
    EXPECT_EQ(s.run(c.answers), 0) << c.name << ": " << s.err.str();
    const std::string line = "Warning: " + c.warning;
    const std::string r = s.report();
    const std::size_t at = r.find(line);
    EXPECT_NE(at, std::string::npos) << c.name << ":\n" << r;
    EXPECT_LT(r.find(" Average relative deviation:"), at) << c.name;  // after the table
    EXPECT_NE(s.out.str().find("\n" + line), std::string::npos) << c.name << ":\n" << s.out.str();
  }
}

// A point without a measured value has deviation 0, printed in the deviation's field, and counts
// in the average's divisor: (9.27 + 0 + 8.41) / 3 = 5.89 %.
TEST(TarvenWarnsEngineDouble, RowWithoutMeasuredValue) {
  Session s;
  s.dir.write("NACL",
              "NACLIN H2OIN\n0 0  58.443 18.015\n"
              "25.0  0.0018 0.9982  0.01067  1 1 0\n"
              "50.0  0.0018 0.9982  0        1 1 0\n"
              "75.0  0.0018 0.9982  0.02151  1 1 0\n"
              "0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << s.err.str();
  const std::string r = s.report();
  // The measured points keep the deviations of the full run (0.0927 and 0.0841).
  EXPECT_NE(r.find("0.1067E-01     0.1166E-01       0.0927"), std::string::npos) << r;
  EXPECT_NE(r.find("0.1749E-01       0.0000 "), std::string::npos) << r;
  EXPECT_EQ(r.find("  no measured value"), std::string::npos) << r;
  EXPECT_NE(r.find(" Average relative deviation:   5.89%"), std::string::npos) << r;
}

// The same in a viscosity block: the unmeasured point's deviation field holds 0.000, and the
// average divides by both points.
TEST(TarvenWarnsEngineDouble, ViscosityRowWithoutMeasuredValue) {
  Session s;
  s.dir.write("NACL",
              "NACLIN H2OIN\n0 0  58.443 18.015\n"
              "25.0  0.0018 0.9982  1.009  1 1 0\n"
              "50.0  0.0018 0.9982  0      1 1 0\n"
              "0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("2\nNACL\n2\n"), 0) << s.err.str();
  const std::string r = s.report();
  std::istringstream in(r);
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);)
    if (l.rfind("   298.15", 0) == 0 || l.rfind("   323.15", 0) == 0) rows.push_back(l);
  ASSERT_EQ(rows.size(), 2u) << r;
  EXPECT_EQ(rows[1].substr(rows[1].size() - 10), "     0.000") << rows[1];
  const double d1 = std::stod(rows[0].substr(rows[0].size() - 10));
  const std::size_t at = r.find(" Average relative deviation: ");
  ASSERT_NE(at, std::string::npos) << r;
  // d1 is read as printed (3 decimals): the average agrees within its rounding.
  EXPECT_NEAR(std::stod(r.substr(at + 29, 6)), 100.0 * std::fabs(d1) / 2.0, 0.03) << r;
}

// A calculated value that is not a number fills its fields with asterisks; a warning names the
// point, the average leaves its deviation out, and the run goes on to the next block.
TEST(TarvenWarnsEngineDouble, NotFiniteValueIsMarkedAndTheRunGoesOn) {
  Session s;
  s.dir.write("NACL",
              "NACLIN H2OIN\n0 0  58.443 18.015\n"
              "25.0  0.0018 0.9982  0.01067  1 1 0\n"
              "75.0  0.0018 0.9982  0.02151  1 1 0\n"
              "0 0 0 0 0 0 0\n"
              "NACLIN H2OIN\n0 0  58.443 18.015\n"
              "25.0  0.0036 0.9964  0.0205  1 1 0\n"
              "0 0 0 0 0 0 0\n");
  auto condpt = elec::transport_link().condpt;
  elec::transport_link().condpt = [condpt](const elec::CondArgs& a, double& kappa) {
    const int r = condpt(a, kappa);
    if (a.T > 340.0) kappa = std::nan("");
    return r;
  };
  EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << s.err.str();
  const std::string r = s.report();
  EXPECT_NE(r.find("0.2151E-01" + std::string(15 + 13, '*') + " "), std::string::npos) << r;
  EXPECT_NE(r.find("Warning: the calculated value of point 2 of block 1 (line 4 of \"NACL\") is not a finite "
                   "number: its fields show asterisks, and its deviation is left out of the average"),
            std::string::npos)
      << r;
  // Block 1's average: point 1's deviation over both points; block 2 is reported.
  EXPECT_NE(r.find(" Average relative deviation:   4.6"), std::string::npos) << r;
  EXPECT_NE(r.find(" 0.3600E-02"), std::string::npos) << r;
  EXPECT_EQ(r.find("nan"), std::string::npos) << r;
}

// Well-formed input that is most likely meant otherwise: the run goes on (status 0) and a
// warning in the report and on the console names the file's line; a "LIMCON.DAT" line whose
// values the reader would drop stops the run naming the file and the line. Each case changes
// one line of the session's files; the session's own files run without a warning.
TEST(TarvenWarnsEngineDouble, WellFormedMistakesAreWarnedOrStopped) {
  struct Case {
    const char* name;
    std::string file, from, to;  // replaces `from` in `file` ("" appends `to`)
    std::string answers;
    int status;
    std::string text;  // the warning (after "Warning: ") or the failure, in the report
  };
  const std::string predict = "1\nNACL\n2\n", viscosity = "2\nNACL\n2\n";
  const std::string p1 = "25.0  0.0018 0.9982  0.01067  1 1 0";
  const std::string p2 = "25.0  0.0036 0.9964  0.0205  1 1 0";
  const std::string binpar = params(1, {"3.5", "0.0", "0.0"}, 15);
  const std::vector<Case> cases = {
      {"water in grams under the code for moles", "NACL", p1, "25.0  0.0018 17.983  0.01067  1 1 0", predict, 0,
       "point 1 of block 1 (line 3 of \"NACL\"): the calculated value 0.000737898 lies more than a factor of 10 "
       "from the measured 0.01067: are the measured values or the compositions in other units than the run "
       "reads? (conductivities are read in S/cm (1 mS/cm = 0.001 S/cm); with composition code 1 every value, "
       "water included, is an amount in mol, with code 2 a mass)"},
      {"conductivity in mS/cm", "NACL", p1, "25.0  0.0018 0.9982  10.67  1 1 0", predict, 0,
       "point 1 of block 1 (line 3 of \"NACL\"): the calculated value 0.011659 lies more than a factor of 10 "
       "from the measured 10.67"},
      {"molar masses swapped", "NACL", "0 0  58.443 18.015", "0 0  18.015 58.443", predict, 0,
       "file \"NACL\", line 2: the molar masses of the composition record differ by more than 1 % from those of "
       "the chemistry model's input species: NACLIN 18.015 (the model: 58.443), H2OIN 58.443 (the model: "
       "18.0152); they stand in the order of the header's names, and a mass-based composition (code 2) is "
       "converted with them"},
      {"a point repeated", "NACL", p1, p1 + "\n" + p1, predict, 0,
       "point 2 of block 1 (line 4 of \"NACL\") repeats point 1 (line 3): the same temperature and composition, "
       "with the same measured value: it counts twice in the fit and in the average deviation"},
      {"a point repeated with a value 9 % apart", "NACL", p1, p1 + "\n25.0  0.0018 0.9982  0.01163  1 1 0",
       predict, 0,
       "point 2 of block 1 (line 4 of \"NACL\") repeats point 1 (line 3): the same temperature and composition, "
       "with a measured value 9.0 % apart (0.01163 against 0.01067): both are fitted and averaged as they stand"},
      {"a point outside a pair's temperature range", "NACL+BINPAR.DAT", binpar,
       params(1, {"3.5", "298.15", "288.15"}, 15), predict, 0,
       "point 2 of block 1 (line 4 of \"NACL\") at 35.00 C lies outside the temperatures of the \"BINPAR.DAT\" "
       "set (NAION, CLION) (line 1: upper limit 298.15 K, lower limit 288.15 K): the pair terms of the point "
       "are evaluated at 298.15 K"},
      {"the limits written lower first", "BINPAR.DAT", binpar, params(1, {"3.5", "273.15", "323.15"}, 15),
       predict, 0,
       "\"BINPAR.DAT\", line 2: the upper temperature limit 273.15 K lies below the lower limit 323.15 K (the "
       "limits follow the parameters, upper first): no temperature lies in the range, and a prediction "
       "evaluates the pair terms at a limit"},
      {"a frozen solution", "NACL", p1, "-20.0  0.0018 0.9982  0.01067  1 1 0", predict, 0,
       "point 1 of block 1 (line 3 of \"NACL\"): at -20.00 C the solution lies below its freezing point, about "
       "-0.37 C (estimated from the water activity of its speciation): it would be frozen, and its calculated "
       "value is that of a supercooled liquid"},
      {"a point above the model's temperatures", "NACL", p1, "360.0  0.0018 0.9982  0.01067  1 1 0", predict, 0,
       "point 1 of block 1 (line 3 of \"NACL\"): at 360.00 C it lies above 350 C, where the program takes the "
       "water data to end: its values are extrapolated"},
      {"a viscosity run without B coefficients", "LIMCON.DAT", limname("NAION", "     0.080     0.010    -0.020", ""),
       limname("NAION", "", ""), viscosity, 0,
       "\"LIMCON.DAT\", line 2: the ion \"NAION\" has no B coefficient (columns 21-50, b1, b2 and b3, are blank): "
       "at the points of block 1 its B coefficient in H2O is taken as 0"},
      // A comma separates two values; where the line then holds more values than are read, it
      // may be a decimal comma, and the message says so.
      {"a decimal comma in a conductance", "LIMCON.DAT", "25\n50.1\n", "25\n50,1\n", predict, 1,
       " *** THE RUN FAILED: file \"LIMCON.DAT\", line 5: the entry \"NAION\" (solvent H2O, line 2): the 1 table "
       "values (n = 1) reads \"50,1\", which holds 2 values where 1 is read: the others would be dropped; is a "
       "comma there a decimal comma? Numbers take a decimal point, and a comma separates two values"},
      {"a decimal comma in a size", "LIMCON.DAT", "\n1 0 1.8\n25\n50.1", "\n1 0 1,8\n25\n50.1", predict, 1,
       " *** THE RUN FAILED: file \"LIMCON.DAT\", line 3: the entry \"NAION\" (solvent H2O, line 2): the count "
       "record (n, a, c) reads \"1 0 1,8\", which holds 4 values where 3 are read: the others would be dropped; "
       "is a comma there a decimal comma?"},
      {"a blank line after a name record of VISPAR.DAT", "VISPAR.DAT", n16("CLION") + "\n", n16("CLION") + "\n\n",
       viscosity, 0,
       "\"VISPAR.DAT\", line 2: the line after the name record (line 1) is blank and is read as n = 0: the entry "
       "sets no parameters, and line 3 below it is not read as its parameter record; remove the blank line"},
      {"a value too many after the size", "LIMCON.DAT", "\n1 0 1.8\n25\n50.1", "\n1 0 1.8 7.5\n25\n50.1", predict, 1,
       " *** THE RUN FAILED: file \"LIMCON.DAT\", line 3: the entry \"NAION\" (solvent H2O, line 2): the count "
       "record (n, a, c) reads \"1 0 1.8 7.5\", which holds 4 values where 3 are read: the others would be "
       "dropped"},
      {"two conductances beside a count of 1", "LIMCON.DAT", "25\n50.1\n", "25\n50.1 61.5\n", predict, 1,
       " *** THE RUN FAILED: file \"LIMCON.DAT\", line 5: the entry \"NAION\" (solvent H2O, line 2): the 1 table "
       "values (n = 1) reads \"50.1 61.5\", which holds 2 values where 1 is read"},
      {"two temperatures beside a count of 1", "LIMCON.DAT", "25\n50.1\n", "25 35\n50.1\n", predict, 1,
       " *** THE RUN FAILED: file \"LIMCON.DAT\", line 4: the entry \"NAION\" (solvent H2O, line 2): the 1 table "
       "temperatures (n = 1) reads \"25 35\", which holds 2 values where 1 is read"},
      {"a remark after the count record", "LIMCON.DAT", "\n1 0 1.8\n25\n50.1", "\n1 0 1.8  Na+ from CRC\n25\n50.1",
       predict, 0,
       "\"LIMCON.DAT\", line 3: the entry \"NAION\" (solvent H2O, line 2): the count record (n, a, c) reads "
       "\"1 0 1.8  Na+ from CRC\"; the text after its 3 values is not read"},
  };
  for (const auto& c : cases) {
    for (const bool changed : {false, true}) {
      Session s;
      // Points at 25 C, where the session's limiting conductances are tabulated.
      s.dir.write("NACL", "NACLIN H2OIN\n0 0  58.443 18.015\n" +
                              (c.answers == viscosity ? "25.0  0.0018 0.9982  1.009  1 1 0\n" : p1 + "\n" + p2 + "\n") +
                              "0 0 0 0 0 0 0\n");
      if (changed && c.file == "NACL+BINPAR.DAT") {
        const std::string data = s.dir.read("NACL");
        s.dir.write("NACL", data.substr(0, data.find(p2)) + "35.0" + data.substr(data.find(p2) + 4));
      }
      const std::string file = c.file == "NACL+BINPAR.DAT" ? "BINPAR.DAT" : c.file;
      if (changed) {
        std::string text = s.dir.read(file);
        if (c.from.empty()) text += c.to;
        else {
          ASSERT_NE(text.find(c.from), std::string::npos) << c.name;
          text.replace(text.find(c.from), c.from.size(), c.to);
        }
        s.dir.write(file, text);
      }
      EXPECT_EQ(s.run(c.answers), changed ? c.status : 0) << c.name << ": " << s.err.str();
      const std::string r = s.report();
      if (!changed) {
        EXPECT_EQ(r.find("Warning:"), std::string::npos) << c.name << " (clean):\n" << r;
      } else if (c.status == 0) {
        for (const std::string& text : {r, s.out.str()})
          EXPECT_TRUE(text.rfind("Warning: " + c.text, 0) == 0 || text.find("\nWarning: " + c.text) != std::string::npos)
              << c.name << ":\n" << text;
      } else {
        // The databank files are read during set-up, before the run creates its report: the
        // failure is said on the console alone.
        const std::string failed = " *** THE RUN FAILED: ";
        ASSERT_EQ(c.text.rfind(failed, 0), 0u) << c.name;
        EXPECT_NE(s.err.str().find(c.text.substr(failed.size())), std::string::npos) << c.name << ":\n" << s.err.str();
        EXPECT_FALSE(std::filesystem::exists(s.dir.path("TARVEN.OUT"))) << c.name;
      }
    }
  }
}

// A blank line after a name record of "VISPAR.DAT" with the next set's name record below it:
// the first set has no parameters (the blank line is read as n = 0), the next set is read as
// written. One warning says so; the next set's name record is not taken for the first set's
// parameter record (which warned that it could not be read, and then took the next set's
// parameter record for a name record).
TEST(TarvenWarnsEngineDouble, BlankLineBeforeTheNextSetIsOneWarning) {
  Session s;
  s.dir.write("VISPAR.DAT", n16("NAION") + n16("CLION") + "\n\n" + n16("KION") + n16("CLION") + "\n" +
                                params(1, {"2.0", "1.0"}, 13) + "\n");
  s.dir.write("NACL", "NACLIN H2OIN\n0 0  58.443 18.015\n25.0  0.0018 0.9982  1.009  1 1 0\n0 0 0 0 0 0 0\n");
  EXPECT_EQ(s.run("2\nNACL\n2\n"), 0) << s.err.str();
  const std::string r = s.report();
  const std::string warning =
      "Warning: \"VISPAR.DAT\", line 2: the line after the name record (line 1) is blank and is read as n = 0: "
      "the entry sets no parameters\n";
  EXPECT_NE(r.find(warning), std::string::npos) << r;
  EXPECT_EQ(r.find("Warning:"), r.find(warning)) << r;
  EXPECT_EQ(r.find("Warning:", r.find(warning) + 1), std::string::npos) << r;
}

// Values of "LIMCON.DAT" separated by commas read as separated by blanks: a table of two
// temperatures written "25,50" and a count record "2,0,1.8" run, and the entry's temperatures
// are 25 and 50 C (the point at 75 C lies outside them).
TEST(TarvenWarnsEngineDouble, CommasSeparateTheValuesOfLimcon) {
  for (const std::string& entry : {std::string("2,0,1.8\n25,50\n50.1,61.5\n"), std::string("2 0 1.8\n25, 50\n50.1 , 61.5\n")}) {
    Session s;
    std::string limcon = s.dir.read("LIMCON.DAT");
    const std::string from = "1 0 1.8\n25\n50.1\n";
    ASSERT_NE(limcon.find(from), std::string::npos);
    limcon.replace(limcon.find(from), from.size(), entry);
    s.dir.write("LIMCON.DAT", limcon);
    EXPECT_EQ(s.run("1\nNACL\n2\n"), 0) << entry << s.err.str();
    EXPECT_NE(s.report().find("\nWarning: point 3 of block 1 (line 6 of \"NACL\") at 75.00 C lies outside the "
                              "temperatures of the \"LIMCON.DAT\" entry of \"NAION\" in H2O (line 2, 25 to 50 C)"),
              std::string::npos)
        << entry << s.report();
  }
}

// A character that looks like another or cannot be seen stops the run as it did; the message
// shows it as the escape of its code point, with its column counted in characters.
TEST(Tarven, InvisibleCausesAreShownAsEscapes) {
  struct Case {
    const char* name;
    std::string from, to, message;
  };
  const std::string p1 = "25.0  0.0018 0.9982  0.01067  1 1 0";
  const std::vector<Case> cases = {
      {"a Cyrillic Ka in a header name", "NACLIN H2OIN", "\xD0\x9A" "CLIN H2OIN", "the header names \"\\u041ACLIN\""},
      {"a no-break space between numbers", p1, "25.0\xC2\xA0" "0.0018 0.9982  0.01067  1 1 0",
       "\"25.0\\u00A00.0018 0.9982  0.01067  1 1 0\" (with \\u00A0, a character outside ASCII, in column 5)"},
      {"a Unicode minus", p1, "25.0  0.0018 0.9982  \xE2\x88\x92" "0.01067  1 1 0",
       "\"25.0  0.0018 0.9982  \\u22120.01067  1 1 0\" (with \\u2212, a character outside ASCII, in column 22)"},
  };
  for (const auto& c : cases) {
    Session s;
    std::string text = s.dir.read("NACL");
    text.replace(text.find(c.from), c.from.size(), c.to);
    s.dir.write("NACL", text);
    EXPECT_EQ(s.run("1\nNACL\n2\n"), 1) << c.name;
    EXPECT_NE(s.err.str().find(c.message), std::string::npos) << c.name << ": " << s.err.str();
  }
}

}  // namespace driver_tarven_test
