// The stand-alone case of the run input end to end with the library's own routines: the case
// set-up writes the generated equation-model input, the section reader reads it back, the value
// layout places its values, and the solve of the case converges to the state that the engine's
// entry point gives for the same feed at the same temperature and pressure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "base/units.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "driver/engine_api.hpp"
#include "engine/engine.hpp"
#include "modelfile/fixture.hpp"
#include "services/files.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"
#include "setup/line_capture.hpp"
#include "setup/unit_records.hpp"
#include "services/unitconv.hpp"

namespace setup_round_trip_test {

using namespace data;

constexpr int kMax = 300;
constexpr double kWater = 55.508;
const char* const kCase = "TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nEND\n";

class StandAloneCase : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    char tmpl[] = "/tmp/elec_round_trip_XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    load("h2o-nacl");
  }
  // Copies the shipped MODEL into the working directory and loads it through EQINIT.
  void load(const std::string& model) {
    std::filesystem::copy_file(std::filesystem::path(ELEC_SOURCE_DIR) / "examples" / (model + ".dbs"),
                               dir_ / (model + ".dbs"));
    std::vector<base::C16> sc(kMax), sp(kMax);
    std::vector<int> type(kMax), igc(12);
    std::vector<double> z(kMax);
    base::Array<int, 2> ici(10, kMax), ics(10, kMax);
    base::Array<double, 2> ci(10, kMax), cs(10, kMax);
    in_.assign(kMax, base::C16());
    int nu = 0, n3 = 0;
    elec::EQINIT(model, ni_, {in_.data(), kMax}, nu, {sp.data(), kMax}, n3, {sc.data(), kMax}, {type.data(), kMax},
                 {z.data(), kMax}, {igc.data(), 12}, ici.ref(), ci.ref(), ics.ref(), cs.ref());
    ASSERT_GT(nu, 0) << model;
  }
  void TearDown() override {
    base::units().close(5);
    base::units().close(7);
    base::units().close(8);
    elec::FICLOS(CSERVS.IOUEUN);
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    data::fresh_state();
  }
  // The stand-alone call mode with the header card "ELEC" and the case on the run-input unit.
  void stand_alone(const std::string& text, const char* header = "ELEC NOVA") {
    CSERVS.ICMODE = 1;
    CSOL3B.HDCARD(1) = header;
    in_text_.str(text);
    in_text_.clear();
    base::units().close(5);
    base::units().attach(5, &in_text_);
    elec::REWIND(5);
    CENGIN.IRUNUN = 5;
    CENGIN.ISETUP = 1;
    CENGIN.NERR = 0;
    CTRA2A.IFLASH = 0;
    elec::FRESET();
  }
  // Function 1 (fixed temperature and pressure) at 25 C and 1 atm for the same feed.
  int entry_point() { return plain_point(25.0, 1.0, {{"H2OIN", kWater}, {"NACLIN", 1.0}}); }
  // Function 1 at TC (C) and P (atm) for the inflows FEED (by input-species name, the others 0);
  // its state stays in the model's variables.
  int plain_point(double tc, double p, const std::map<std::string, double>& feed) {
    std::vector<double> fin(kMax, 0.0), stream(elec::kStreamLen, 0.0), y(elec::kSpecVecLen, 0.0);
    for (int i = 1; i <= ni_; ++i)
      if (const auto f = feed.find(std::string(in_[static_cast<std::size_t>(i - 1)].trimmed())); f != feed.end())
        fin[static_cast<std::size_t>(i - 1)] = f->second;
    std::vector<double> act(kMax), scale(kMax), g(kMax);
    std::vector<int> isol(kMax, 1);
    double s1 = 0.0, s2 = 0.0;
    int ierr = -1;
    CSERVS.ICMODE = 8;
    elec::EQCALC(1, 0, tc, p, {fin.data(), kMax}, s1, s2, 0.0, {isol.data(), kMax}, {stream.data(), elec::kStreamLen},
                 {y.data(), elec::kSpecVecLen}, {act.data(), kMax}, {scale.data(), kMax}, {g.data(), kMax}, ierr);
    return ierr;
  }
  static std::map<std::string, double> state() {
    std::map<std::string, double> s;
    for (const char* n : kNames) s[n] = elec::vars::by_name(n);
    return s;
  }
  // The start value of variable N as the generated input on unit 8 writes it (NaN when absent).
  static double written(const std::string& n) {
    for (const auto& r : unit_records::read(8))
      if (r.rfind("*" + n + " ", 0) == 0) return std::stod(r.substr(r.find('=') + 1));
    return NAN;
  }
  void solve_matches_entry(const char* header) {
    stand_alone(kCase, header);
    elec::QOSOLV();
    ASSERT_EQ(CENGIN.NERR, 0);
    const auto alone = state();
    ASSERT_EQ(entry_point(), 0);
    const auto entry = state();
    for (const char* n : kNames) {
      SCOPED_TRACE(n);
      EXPECT_TRUE(std::isfinite(alone.at(n)));
      EXPECT_NEAR(alone.at(n), entry.at(n), 1e-8 * std::max(1.0, std::abs(entry.at(n))));
    }
    EXPECT_DOUBLE_EQ(alone.at("T"), 298.15);
    EXPECT_GT(alone.at("LIQMOL"), kWater);
  }
  static int var(const char* n) { return elec::LOOKUPNAMEV(n); }
  static double placed(int v) {
    const auto& l = CSOL3L;
    return l.AV(l.KV(8, v));
  }

  static constexpr const char* kNames[] = {"T", "PT", "LH2O", "LNAION", "LCLION", "LNACLAQ", "LHION", "LOHION", "LIQMOL"};
  std::filesystem::path dir_, old_;
  int ni_ = 0;
  std::vector<base::C16> in_;
  std::stringstream in_text_;
};

// One mole of n-hexane of the h2o-hexane model at 1 atm with 0.005 mol of it liquid ("TOTO"
// fixed), or with 0.005 mol of it vapour ("V" fixed), the temperature free, no aqueous phase
// ("NOAQ"): the organic-liquid fill takes its calculation type from the case. The dew point and
// the bubble point of a single component are its normal boiling point, 342.14 K by the model's
// equation of state (measured 341.88 K, 68.73 C; NIST webbook). The fixed amount is met within
// 1e-8 of itself, the other phase holds the rest. Before, such a case stopped at the count of
// unknowns against equations (the fixed amount's record left it an unknown), and the fill, which
// read the wrong row of the variable table for the kinds, never took a calculation type from the
// case.
class StandAloneWaterFreeFill : public StandAloneCase {
 protected:
  // The case fixes FIXED at 0.005 mol; OTHER is the other phase's amount.
  void boiling_point(const std::string& fixed, const std::string& other) {
    load("h2o-hexane");
    stand_alone("TEMP 40 FREE\nPRES 1\nC6H14IN 1.0\n" + fixed + " 0.005 FIX\nEND\n", "ELEC NOAQ");
    elec::QOSOLV();
    ASSERT_EQ(CENGIN.NERR, 0);
    EXPECT_NEAR(elec::vars::by_name(fixed), 0.005, 1e-8 * 0.005);
    EXPECT_NEAR(elec::vars::by_name(other), 0.995, 1e-8);
    EXPECT_NEAR(elec::vars::by_name("T"), 342.136, 1e-3);
    EXPECT_NEAR(elec::vars::by_name("T"), 341.88, 0.5);
    EXPECT_DOUBLE_EQ(elec::vars::by_name("PT"), 1.0);
  }
};

TEST_F(StandAloneWaterFreeFill, LiquidAmountFixedWithTheTemperatureFreeGivesTheBoilingPoint) {
  boiling_point("TOTO", "V");
}
TEST_F(StandAloneWaterFreeFill, VapourAmountFixedWithTheTemperatureFreeGivesTheBoilingPoint) {
  boiling_point("V", "TOTO");
}

TEST_F(StandAloneCase, ReadBackValuesArePlacedAsTheyWereWritten) {
  stand_alone(kCase);
  elec::UNTINE();  // the solve's pass start sets the input units
  int iflag = -100;
  elec::SPEXC1(iflag);
  ASSERT_LE(CENGIN.NERR, 20);
  // The section reader took the generated records: case values fixed, species logarithms
  // unknowns; the value layout placed each read value at its variable's position.
  const auto& l = CSOL3L;
  EXPECT_EQ(l.KV(5, var("T")), 2);
  EXPECT_EQ(l.KV(5, var("LNACLAQ")), 1);
  EXPECT_DOUBLE_EQ(placed(var("T")), 298.15);
  EXPECT_DOUBLE_EQ(placed(var("PT")), 1.0);
  EXPECT_DOUBLE_EQ(placed(var("FNACLY")), 1.0);
  EXPECT_DOUBLE_EQ(placed(var("FH2OY")), kWater);
  // The species records of the generated input (its copy on unit 8), as the section reader
  // read them back and the value layout placed them.
  for (const char* n : {"LH2O", "LNAION", "LCLION", "LNACLAQ"}) {
    SCOPED_TRACE(n);
    const int v = var(n);
    ASSERT_GT(v, 0);
    double written = NAN;
    for (const auto& r : unit_records::read(8))
      if (r.rfind(std::string("*") + n + " ", 0) == 0) written = std::stod(r.substr(r.find('=') + 1, 12));
    ASSERT_TRUE(std::isfinite(written));
    EXPECT_GT(written, -300.0);  // from the estimate, not the log floor
    EXPECT_EQ(CSOL3E.XVARINI(v), written);
    EXPECT_EQ(l.KV(5, v), 1);
    EXPECT_NEAR(placed(v), written, 1e-12);
  }
}

// The inflows of the case reach the set-up only as the feed variables of the records (FH2OY,
// FNACLY); the material balances read the inflow variables (H2OIN, NACLIN), which must carry the
// same amounts once the values are placed.
TEST_F(StandAloneCase, ReadBackInflowsAreTheInflowVariablesOfTheBalances) {
  stand_alone(kCase);
  elec::UNTINE();
  elec::QOSETU();  // the layout of the try, which links each input species to its feed variables
  int iflag = -100;
  elec::SPEXC1(iflag);
  ASSERT_LE(CENGIN.NERR, 20);
  EXPECT_DOUBLE_EQ(placed(var("H2OIN")), kWater);
  EXPECT_DOUBLE_EQ(placed(var("NACLIN")), 1.0);
  EXPECT_DOUBLE_EQ(CSOL3E.VALI(1), kWater);
  EXPECT_DOUBLE_EQ(CSOL3E.VALI(2), 1.0);
}

// With the vapour taking part the first estimate pass finds the feed all liquid and gives no
// estimate; the second pass must then give one, so that no species is written at the log floor.
TEST_F(StandAloneCase, WithTheVapourIncludedTheSecondEstimatePassGivesTheSpeciesRecords) {
  stand_alone(kCase, "ELEC");
  elec::UNTINE();
  int iflag = -100;
  elec::SPEXC1(iflag);
  ASSERT_LE(CENGIN.NERR, 20);
  for (const char* n : {"LH2O", "LNAION", "LCLION", "LNACLAQ", "LHION", "LOHION"}) {
    SCOPED_TRACE(n);
    const double w = written(n);
    ASSERT_TRUE(std::isfinite(w));
    EXPECT_GT(w, -300.0);
  }
  // The free sodium of the estimate, as a molality, lies within the 1 mol/kg fed.
  const double m = std::exp(written("LNAION") - written("LH2O")) * 55.508250191225926;
  EXPECT_GT(m, 0.5);
  EXPECT_LE(m, 1.0 + 1e-9);
}

// The solve of the read-back case ends in the state that the entry point gives for the same
// feed at fixed temperature and pressure, with the vapour left out by the header and with it
// taking part.
TEST_F(StandAloneCase, SolveOfTheReadBackCaseGivesTheStateOfTheEntryPoint) {
  solve_matches_entry("ELEC NOVA");
}

TEST_F(StandAloneCase, SolveOfTheReadBackCaseWithTheVapourIncludedGivesTheStateOfTheEntryPoint) {
  solve_matches_entry("ELEC");
}

// The stream report of the solved case lists the species of the liquid: water and the neutral
// species, the two ions, and their amounts add up to the liquid amount of the solve.
TEST_F(StandAloneCase, StreamReportOfTheSolvedCaseListsTheLiquidSpecies) {
  stand_alone(kCase, "ELEC NOVA");
  elec::QOSOLV();
  ASSERT_EQ(CENGIN.NERR, 0);
  const auto& e = CENGIN;
  ASSERT_GE(e.NLSION, 4);  // NA, CL, H and OH ions
  ASSERT_GE(e.NLSAQ, 2);   // water and the ion pair
  double liquid = 0.0;
  for (int k = 1; k <= e.NLSAQ; ++k) liquid += e.LSTAQV(k);
  for (int k = 1; k <= e.NLSION; ++k) liquid += e.LSTIONV(k);
  EXPECT_NEAR(liquid, elec::vars::by_name("LIQMOL"), 1e-9 * liquid);
  double na = 0.0;
  for (int k = 1; k <= e.NLSION; ++k)
    if (e.LSTIONN(k).trimmed() == "NAION") na = e.LSTIONV(k);
  EXPECT_GT(na, 0.5);
  EXPECT_LE(na, 1.0 + 1e-9);
}

// The scaling table after each solve is asked for by the header options FULL, MOLE and SOLI
// alike (the solve's report step writes it while the switch is set), never without them.
TEST_F(StandAloneCase, ScalingTableIsAskedForByEachOfTheOptionsFullMoleAndSoli) {
  for (const char* header : {"ELEC NOVA", "ELEC NOVA FULL", "ELEC NOVA MOLE", "ELEC NOVA SOLI"}) {
    SCOPED_TRACE(header);
    CENGIN.FULL = CENGIN.MOLE = CENGIN.SOLI = 0;
    stand_alone(kCase, header);
    elec::QOSOLV();
    ASSERT_EQ(CENGIN.NERR, 0);
    EXPECT_EQ(CENGIN.ISOLTAB, std::string(header) == "ELEC NOVA" ? 0 : 1);
  }
}

// A run input with a mistake, read from a file as a user gives it: the run stops before the
// solve with a message that names the file and the line (the reader's warnings name the
// offending line itself), and never solves a case it could not read (an unreadable or missing
// temperature used to be solved at 0 C).
class RunInputWithAMistake : public StandAloneCase {
 protected:
  std::string stop_of(const std::string& text) {
    const auto path = (dir_ / "case.inp").string();
    std::ofstream(path) << text;
    stand_alone("", "ELEC NOVA");
    base::units().close(5);
    EXPECT_EQ(base::units().open(5, path, base::OpenStatus::Old), 0);
    try {
      elec::QOSOLV();
    } catch (const base::FatalStop& s) {
      return s.what();
    }
    return "no stop";
  }
};

TEST_F(RunInputWithAMistake, StopsNamingTheFileAndTheLine) {
  const std::string head = "TEMP 25\nPRES 1\nH2OIN 55.508\n";
  const struct {
    std::string text, where, what;
  } cases[] = {
      {"TEMP abc\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nEND\n", "lappl:  run input ", ", line 5: the case section that ends here gives no readable temperature"},
      // Refused, and no case section follows to be solved in its place.
      {"PRES 1\nH2OIN 55.508\nNACLIN 1.0\nEND\n", "lappl:  run input ", ", line 4: the case section that ends here gives no temperature, and no case section follows"},
      {head + "NACLIN 1.0\nITERATIONS many\nEND\n", "lappl:  run input ", ", line 6: the case section that ends here has an error"},
      {head + "NACLIN 1.0\nI 0.5x FIX\nEND\n", "lappl:  run input ", ", line 6: the case section that ends here has an error"},
      // The ionic strength is defined from the species on this model: a fix cannot hold (it was
      // dropped, the case solved to its computed 0.873).
      {head + "NACLIN 1.0\nI 0.5 FIX\nEND\n", "lappl:  run input ", ", line 5: the case section fixes I, which the model computes from other variables; it cannot be fixed"},
      {head + "NACLIN 1.0\nACTIV 0.5 2x\nEND\n", "lappl:  run input ", ", line 6: the case section that ends here has an error"},
      {head + "NACLIN 1.0 INCR 0.5 REPE\nEND\n", "laprd:  run input ", ", line 4: the increment or repeat phrase"},
      {head + "NACLIN 1.0\nEND\nTEMP 30 FREE\nEND\n", "lappl:  run input ", ", line 7: the case that ends here fixes and frees unequal"},
      {head + "NACLIN 1.0\nEND\nTEMP abc\nEND\n", "lappl:  run input ", ", line 6: the value abc of TEMP is no number"},
      // The chloride named to add positive charge takes more than it has.
      {head + "NACLIN 0\nLAB NAION 0.01 MOLA\nLAB CLION 0.05 MOLA\nLAB OHION 0.3 MOLA\nLAB BALANCE CLION CLION\nEND\n",
       "labal:  run input ", ", line 9: the water analysis of the case section that ends here cannot be balanced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string stop = stop_of(c.text);
    EXPECT_EQ(stop.rfind(c.where + (dir_ / "case.inp").string() + c.what, 0), 0u) << stop;
    for (int u : {5, 7, 8}) base::units().close(u);
  }
}

}  // namespace setup_round_trip_test

namespace setup_round_trip_test {

// The refresh period of the numerical derivatives ("NFRE" of the case section) read from a run
// input in a file. What a user sees of it is the iteration log: a period that keeps the
// derivatives of an earlier iteration moves the printed norms, while the converged point stays
// the same. Below a period of 5 a concentrated solution (ionic strength 1 or more) refreshes
// every iteration anyway, so there "NFRE 1" prints the default run's log line for line.
class RunInputRefreshPeriod : public StandAloneCase {
 protected:
  struct Run {
    std::string log;
    std::map<std::string, double> state;
  };
  Run solve(const std::string& text) {
    const auto path = (dir_ / "case.inp").string();
    std::ofstream(path) << text;
    stand_alone("", "ELEC NOVA");
    base::units().close(5);
    EXPECT_EQ(base::units().open(5, path, base::OpenStatus::Old), 0);
    testing::internal::CaptureStdout();
    elec::QOSOLV();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(CENGIN.NERR, 0);
    Run r;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.find("ITERATION") != std::string::npos) r.log += line + "\n";
    r.state = state();
    for (int u : {5, 7, 8}) base::units().close(u);
    return r;
  }
  // The case without the keyword first (the setting, once read, holds for the later cases of a
  // run), then with it: the two iteration logs differ or not, the converged points agree.
  void compare(const std::string& head, const std::string& keyword, bool log_differs) {
    const Run plain = solve(head + "END\n");
    const Run keyed = solve(head + keyword + "END\n");
    ASSERT_FALSE(plain.log.empty());
    EXPECT_EQ(keyed.log != plain.log, log_differs) << plain.log << "--\n" << keyed.log;
    for (const char* n : kNames) {
      SCOPED_TRACE(n);
      EXPECT_TRUE(std::isfinite(keyed.state.at(n)));
      EXPECT_NEAR(keyed.state.at(n), plain.state.at(n), 1e-8 * std::max(1.0, std::abs(plain.state.at(n))));
    }
  }
};

// A dilute solution (0.8 mol/kg at 250 C): the default period of 4 keeps the first derivatives
// for the second iteration, "NFRE 1" refreshes them, and the second iteration's norm moves.
TEST_F(RunInputRefreshPeriod, OneRefreshesWhereTheDefaultKeepsTheDerivativesOfADiluteSolution) {
  compare("TEMP 250\nPRES 50\nH2OIN 55.508\nNACLIN 0.8\n", "NFRE 1\n", true);
}

// A concentrated solution (6 mol/kg at 25 C) refreshes every iteration unless the period is 5 or
// more: with "NFRE 6" the third iteration ends five orders of magnitude above the default's norm.
TEST_F(RunInputRefreshPeriod, SixKeepsTheDerivativesOfAConcentratedSolution) {
  compare("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 6\n", "NFRE 6\n", true);
}

TEST_F(RunInputRefreshPeriod, OneChangesNothingForAConcentratedSolution) {
  compare("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 6\n", "NFRE 1\n", false);
}

// At trace level 4 ("DEBUG 4" of the case section) the message file shows, for each Jacobian,
// the refresh code (0: derivatives computed afresh) and the period in force. A concentrated
// solution under the default period refreshes at every iteration; "NFRE 6" keeps the derivatives
// of the first iteration for the next ones.
TEST_F(RunInputRefreshPeriod, TraceShowsTheRunInputsPeriodAndTheKeptDerivatives) {
  const auto codes = [&](const std::string& keyword) {
    CSERVS.IPROUE = 1;  // the caller's message-file print switch
    capture::start();
    solve("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 6\nDEBUG 4\n" + keyword + "END\n");
    elec::SET_FILEFCALL(nullptr);
    std::vector<std::string> found;
    for (const auto& l : capture::lines())
      if (l.find("INUMER =") != std::string::npos) found.push_back(l);
    return found;
  };
  EXPECT_EQ(codes(""), (std::vector<std::string>{"    INUMER =    0(ITER=  1, NFREQ= 4)",
                                                  "    INUMER =    0(ITER=  2, NFREQ= 4)",
                                                  "    INUMER =    0(ITER=  3, NFREQ= 4)"}));
  EXPECT_EQ(codes("NFRE 6\n"), (std::vector<std::string>{"    INUMER =    0(ITER=  1, NFREQ= 6)",
                                                          "    INUMER =    1(ITER=  2, NFREQ= 6)",
                                                          "    INUMER =    2(ITER=  3, NFREQ= 6)"}));
}

}  // namespace setup_round_trip_test

namespace setup_round_trip_test {

// A gain request of the run input ("GAIN NACLIN SD=..." up to "LISTEND"), solved from a file as a
// user gives it: the report of the analysis on the message file and the sensitivity data file
// that the run writes beside the model ("h2o-nacl.sen").
class RunInputGainRequest : public StandAloneCase {
 protected:
  static constexpr const char* kBody =
      "TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nGAIN NACLIN SD=0.01\nLISTEND\nEND\n";
  // Solves the run input TEXT under the header card HEADER; returns the message-file lines. The
  // data file is started afresh.
  std::vector<std::string> solve(const std::string& text, const char* header = "ELEC NOVA") {
    const auto path = (dir_ / "case.inp").string();
    std::ofstream(path) << text;
    stand_alone("", header);
    base::units().close(5);
    base::units().close(17);
    EXPECT_EQ(base::units().open(5, path, base::OpenStatus::Old), 0);
    CSERVS.IPROUE = 1;  // the caller's message-file print switch
    capture::start();
    testing::internal::CaptureStdout();
    elec::QOSOLV();
    testing::internal::GetCapturedStdout();
    elec::SET_FILEFCALL(nullptr);
    EXPECT_EQ(CENGIN.NERR, 0);
    for (int u : {5, 7, 8, 17}) base::units().close(u);
    return capture::lines();
  }
  std::vector<std::string> data_file() const {
    std::vector<std::string> l;
    std::ifstream in(dir_ / "h2o-nacl.sen");
    for (std::string s; std::getline(in, s);) l.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
    return l;
  }
  // The lines that follow the first line starting with HEAD (COUNT of them).
  static std::vector<std::string> after(const std::vector<std::string>& l, const std::string& head, int count) {
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i].rfind(head, 0) == 0) {
        std::vector<std::string> out;
        for (std::size_t k = i + 1; k < l.size() && static_cast<int>(out.size()) < count; ++k) out.push_back(l[k]);
        return out;
      }
    return {};
  }
};

// The header of the data file gives the present case's title lines; a case with fewer title
// lines than the one before it does not repeat the earlier case's last lines.
TEST_F(RunInputGainRequest, DataFileHeaderGivesThePresentCasesTitleLines) {
  solve(std::string("TITLE Brine one\nTITLE at 25 C\n") + kBody);
  auto l = data_file();
  ASSERT_NE(std::find(l.begin(), l.end(), " ELET LINES   2"), l.end());
  EXPECT_EQ(after(l, " ELET LINES", 2), (std::vector<std::string>{"Brine one", "at 25 C"}));

  solve(std::string("TITLE Brine two\n") + kBody);
  l = data_file();
  ASSERT_NE(std::find(l.begin(), l.end(), " ELET LINES   1"), l.end());
  EXPECT_EQ(after(l, " ELET LINES", 1), (std::vector<std::string>{"Brine two"}));
  EXPECT_EQ(std::find(l.begin(), l.end(), "at 25 C"), l.end());
}

// With a standard deviation of 1 % of the salt inflow, every output's coefficient of variation
// is 0.01 times its gain to the salt (the free sodium ion's near 0.01: its gain is a little below
// 1); the uncertainty tables give each row's label from column 3.
TEST_F(RunInputGainRequest, StandardDeviationOfTheSaltInflowPropagatesToTheOutputs) {
  const auto lines = solve(kBody);
  const int rows = CENGIN.NOUTSN;
  ASSERT_GT(rows, 3);
  int na = 0;
  for (int k = 1; k <= rows; ++k) {
    SCOPED_TRACE(std::string(CENGIN.OUTNAM(k).trimmed()));
    const double gain = CENGIN.OUTSEN(1, k);
    EXPECT_NEAR(CSOL22A.OUTCOV(k), 0.01 * std::fabs(gain), 1e-12 + 1e-9 * std::fabs(gain));
    EXPECT_NEAR(CSOL22A.OUTSTD(k), CSOL22A.OUTCOV(k) * CENGIN.OUTVAL(k), 1e-12 * std::fabs(CENGIN.OUTVAL(k)) + 1e-300);
    if (CENGIN.OUTNAM(k).trimmed() == "LNAION") na = k;
  }
  ASSERT_GT(na, 0);
  EXPECT_NEAR(CSOL22A.OUTCOV(na), 0.01, 0.002);
  // Table 1: "(GAIN*STD DEV/INPUT VALUE)**2" per row; table 3: the rows by decreasing coefficient.
  const auto t1 = after(lines, " UNKNOWN " + std::string(14, ' ') + "(GAIN*STD DEV/INPUT VALUE)**2", rows);
  ASSERT_EQ(static_cast<int>(t1.size()), rows);
  bool found = false;
  for (const auto& l : t1) found = found || l.rfind("  NAION     ", 0) == 0;
  EXPECT_TRUE(found);
  const auto t3 = after(lines, " ----------  ---------- ", rows);
  ASSERT_EQ(static_cast<int>(t3.size()), rows);
  for (const auto& l : t3) {
    EXPECT_EQ(l.substr(0, 2), "  ") << l;
    EXPECT_NE(l[2], ' ') << l;
  }
}

// The header card of a run input chooses the vapour model: solved from a file as a user gives
// it, with the results listing asked for ("SUPP"), a case under "IDEA" (the ideal vapour) lists
// no fugacity coefficients, and the same case without it lists water's.
class RunInputHeaderCard : public RunInputGainRequest {};

TEST_F(RunInputHeaderCard, IdealVapourLeavesTheFugacitySectionOut) {
  const std::string body = "TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nEND\n";
  const auto has_section = [](const std::vector<std::string>& l) {
    return std::find(l.begin(), l.end(), " FUGACITY COEFFICIENTS") != l.end();
  };
  const auto real = solve(body, "ELEC SUPP");
  EXPECT_NE(CENGIN.VAPMOD, 1.0);
  EXPECT_TRUE(has_section(real));
  const auto ideal = solve(body, "ELEC SUPP IDEA");
  EXPECT_EQ(CENGIN.VAPMOD, 1.0);
  EXPECT_FALSE(has_section(ideal));
}

}  // namespace setup_round_trip_test

namespace setup_round_trip_test {

// A run input solved from a file with the header card HEADER, the message-file lines and the
// console text kept.
class RunInputSetUpTraces : public StandAloneCase {
 protected:
  struct Out {
    std::vector<std::string> file;
    std::string console;
  };
  Out solve(const std::string& text, const char* header = "ELEC NOVA") {
    const auto path = (dir_ / "case.inp").string();
    std::ofstream(path) << text;
    stand_alone("", header);
    base::units().close(5);
    EXPECT_EQ(base::units().open(5, path, base::OpenStatus::Old), 0);
    CSERVS.IPROUE = 1;  // the caller's message-file print switch
    CSERVS.IPRTRM = 1;
    capture::start();
    testing::internal::CaptureStdout();
    elec::QOSOLV();
    Out o;
    o.console = testing::internal::GetCapturedStdout();
    elec::SET_FILEFCALL(nullptr);
    EXPECT_EQ(CENGIN.NERR, 0);
    for (int u : {5, 7, 8}) base::units().close(u);
    o.file = capture::lines();
    return o;
  }
  static bool has_line_starting(const std::vector<std::string>& l, const std::string& head) {
    return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.rfind(head, 0) == 0; });
  }
  static bool has_line_with(const std::vector<std::string>& l, const std::string& part) {
    return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
  }
};

// At trace level 3 the set-up writes the return from the equation-model input (message file and
// console), the title lines (console) and the initial estimate per species (message file); at
// level 0 none of them (that run first: a trace level read holds for the later runs).
TEST_F(RunInputSetUpTraces, LevelThreeShowsTheSetUpOfTheCase) {
  const std::string body = "TITLE Brine one\nTITLE at 25 C\nTEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\n";
  const Out off = solve(body + "END\n");
  EXPECT_FALSE(has_line_with(off.file, "SPEXC1, RETURN FROM SPIN"));
  EXPECT_EQ(off.console.find("Number of title lines:"), std::string::npos);
  EXPECT_FALSE(has_line_starting(off.file, "   INITIALIZATION  (IN SPEXC1, AFTER LAPPL/SPIN):"));
  const Out on = solve(body + "DEBUG 3\nEND\n");
  EXPECT_TRUE(has_line_with(on.file, "SPEXC1, RETURN FROM SPIN"));
  EXPECT_NE(on.console.find("SPEXC1, RETURN FROM SPIN"), std::string::npos) << on.console;
  EXPECT_NE(on.console.find("Number of title lines:  2"), std::string::npos) << on.console;
  EXPECT_NE(on.console.find("Title: Brine one"), std::string::npos) << on.console;
  EXPECT_NE(on.console.find("        at 25 C"), std::string::npos) << on.console;
  EXPECT_TRUE(has_line_starting(on.file, "   INITIALIZATION  (IN SPEXC1, AFTER LAPPL/SPIN):"));
  EXPECT_TRUE(has_line_starting(on.file, "       1  H2O             "));
  EXPECT_TRUE(has_line_starting(on.file, "   LIQMOL"));
  EXPECT_TRUE(has_line_starting(on.file, "   VELIM ="));
}

// The solver loop's leaving line from trace level 1, the convergence line from level 2 only
// (the entering line comes before the run input is read).
TEST_F(RunInputSetUpTraces, ConvergedLineFromLevelTwo) {
  const std::string body = "TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\n";
  const Out one = solve(body + "DEBUG 1\nEND\n");
  EXPECT_TRUE(has_line_with(one.file, "QOSOLV, LEAVING"));
  EXPECT_FALSE(has_line_with(one.file, "QOSOLV, CONVERGED"));
  const Out two = solve(body + "DEBUG 2\nEND\n");
  EXPECT_TRUE(has_line_with(two.file, "QOSOLV, CONVERGED"));
}

// The header word "NDER" with a negative setting lengthens the refresh period of the numerical
// derivatives by 2: the Jacobian's trace shows the period 6 where the default is 4.
TEST_F(RunInputSetUpTraces, NegativeDerivativeSettingLengthensTheRefreshPeriodByTwo) {
  const std::string body = "TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 6\nDEBUG 4\nEND\n";
  EXPECT_TRUE(has_line_starting(solve(body).file, "    INUMER =    0(ITER=  1, NFREQ= 4)"));
  const Out o = solve(body, "ELEC NOVA NDER -1");
  EXPECT_TRUE(has_line_starting(o.file, "    INUMER =    0(ITER=  1, NFREQ= 6)"));
  EXPECT_FALSE(has_line_with(o.file, "NFREQ= 4)"));
}

// The negative derivative setting acts on the first solve only: its first Newton step clears
// it, and a later case of the run refreshes with the default period 4 (it kept 6).
TEST_F(RunInputSetUpTraces, NegativeDerivativeSettingLeavesTheLaterCasesAtTheDefaultPeriod) {
  const Out o = solve("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 6\nDEBUG 4\nEND\nNACLIN 5\nEND\n", "ELEC NOVA NDER -1");
  const auto at = [&](const std::string& head) {
    return std::find_if(o.file.begin(), o.file.end(), [&](const std::string& s) { return s.rfind(head, 0) == 0; });
  };
  const auto first = at("    INUMER =    0(ITER=  1, NFREQ= 6)");
  const auto later = at("    INUMER =    0(ITER=  1, NFREQ= 4)");
  ASSERT_NE(first, o.file.end());
  ASSERT_NE(later, o.file.end());
  EXPECT_LT(first, later);
  EXPECT_EQ(CENGIN.NDER, 0);
}

}  // namespace setup_round_trip_test

namespace setup_round_trip_test {

// The halite model solved from a run input: a solid given an amount in the case section
// ("NACLPPT 0.1", without "FIX") starts in the solve, its pairing with its reaction out of
// force. The block table of the first Newton iteration (trace level 5) shows it: the solid's
// row marked in (NPWOW 1).
class RunInputHalite : public RunInputSetUpTraces {
 protected:
  void SetUp() override {
    RunInputSetUpTraces::SetUp();
    load("h2o-nacl-halite");
  }
  // The NPWOW column of the first block table of the message file.
  static std::vector<int> solid_rows_in(const std::vector<std::string>& l) {
    std::vector<int> in;
    bool table = false;
    for (const auto& s : l) {
      if (s.rfind("   I  NALG NELIM(NALG) NPSIG NPEIG NPWOW", 0) == 0) {
        if (table) break;
        table = true;
        continue;
      }
      if (!table) continue;
      if (s.rfind("   IN QOSOLV:", 0) == 0) break;
      std::istringstream w(s);
      std::vector<int> t;
      for (int x = 0; w >> x;) t.push_back(x);
      if (t.size() >= 6) in.push_back(t[5]);
    }
    return in;
  }
};

TEST_F(RunInputHalite, SolidGivenAnAmountStartsWithItsPairingOutOfForce) {
  const Out o = solve("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 8.0\nNACLPPT 0.1\nDEBUG 5\nEND\n");
  const std::vector<int> rows = solid_rows_in(o.file);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(std::count(rows.begin(), rows.end(), 1), 1);
}

}  // namespace setup_round_trip_test

namespace setup_round_trip_test {

// Runs of a stand-alone run input given as a user gives it, each solved whole by the solver loop.
class StandAloneRuns : public StandAloneCase {
 protected:
  std::map<std::string, double> solve(const std::string& text) {
    for (int u : {5, 7, 8}) base::units().close(u);
    stand_alone(text, "ELEC NOVA");
    elec::QOSOLV();
    EXPECT_EQ(CENGIN.NERR, 0) << text;
    return state();
  }
  // Solves TEXT under HEADER as the stand-alone driver leaves the run input: the header card and
  // a blank card read, the case sections after them. Returns the status; the message-file lines
  // are in capture::lines().
  int solve_after_header(const std::string& text, const char* header) {
    for (int u : {5, 7, 8}) base::units().close(u);
    stand_alone(std::string(header) + "\n\n" + text, header);
    std::string line(80, ' ');
    int eof = 0;
    for (int k = 1; k <= 2; ++k) elec::IOSBUF(1, 5, 80, line, eof);
    CSERVS.IPROUE = 1;
    capture::start();
    elec::QOSOLV();
    elec::SET_FILEFCALL(nullptr);
    return CENGIN.NERR;
  }
  static bool has_line(const std::string& part) {
    const auto& l = capture::lines();
    return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
  }
  static void same(const std::map<std::string, double>& got, const std::map<std::string, double>& alone) {
    for (const char* n : kNames) {
      SCOPED_TRACE(n);
      EXPECT_TRUE(std::isfinite(got.at(n)));
      EXPECT_NEAR(got.at(n), alone.at(n), 1e-8 * std::max(1.0, std::abs(alone.at(n))));
    }
  }
};

// Later cases of a multiple-case run: each starts from the solution of the case before it, with
// the values its section changes (a temperature, an inflow added or changed), and ends in the
// state that the same case gives when it is run alone.
TEST_F(StandAloneRuns, LaterCasesEndWhereTheSameCasesRunAloneEnd) {
  const std::string water = "TEMP 25\nPRES 1\nH2OIN 55.508\n";
  {
    SCOPED_TRACE("two cases: the salt added to water at a higher temperature");
    const auto later = solve(water + "NACLIN 0\nEND\nTEMP 50\nNACLIN 1.0\nEND\n");
    EXPECT_DOUBLE_EQ(later.at("T"), 323.15);
    same(later, solve("TEMP 50\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nEND\n"));
  }
  {
    SCOPED_TRACE("three cases: temperature, salt and water changed in turn");
    const auto later = solve(water + "NACLIN 1.0\nEND\nTEMP 50\nNACLIN 2.0\nEND\nTEMP 80\nH2OIN 50\nEND\n");
    EXPECT_DOUBLE_EQ(later.at("T"), 353.15);
    same(later, solve("TEMP 80\nPRES 1\nH2OIN 50\nNACLIN 2.0\nEND\n"));
  }
}

// Later cases on the halite model end where the same cases run alone end, the solid's amount
// included: a later case that dissolves the solid of the case before it ends without solid
// (10 then 1 mol of salt once ended with -5.157 mol of halite and status 0), one without
// solid after one without solid stays without (2.0 then 1.5 mol: -4.657 mol of halite), and
// one that precipitates after one without solid ends with its solid.
TEST_F(StandAloneRuns, LaterCasesOnTheHaliteModelEndWhereTheSameCasesRunAloneEnd) {
  load("h2o-nacl-halite");
  const std::string water = "TEMP 25\nPRES 1\nH2OIN 55.508\n";
  const struct {
    const char *first, *later;
    double solid;
  } rows[] = {
      {"10.0", "1.0", 0.0},
      {"2.0", "1.5", 0.0},
      {"1.0", "8.0", 1.84},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.first) + " then " + r.later + " mol");
    const auto later = solve(water + "NACLIN " + r.first + "\nEND\nNACLIN " + r.later + "\nEND\n");
    const double solid = elec::vars::by_name("NACLPPT"), ionic = elec::vars::by_name("I");
    const auto alone = solve(water + "NACLIN " + r.later + "\nEND\n");
    same(later, alone);
    EXPECT_NEAR(solid, elec::vars::by_name("NACLPPT"), 1e-8);
    EXPECT_NEAR(solid, r.solid, 0.01);
    EXPECT_NEAR(ionic, elec::vars::by_name("I"), 1e-8 * elec::vars::by_name("I"));
  }
}

// A case that fixes the halite amount and frees the salt inflow solves for the salt that leaves
// 0.5 mol of halite beside the saturated brine (6.1574 mol/kg + 0.5 mol), under moles and under
// grams (the solid's amount in moles of the input unit), as a first case and as a later one.
// The first case once stopped at its count of unknowns (14) against its equations (13).
TEST_F(StandAloneRuns, FixedSolidAmountSolvesForTheSaltInflow) {
  load("h2o-nacl-halite");
  const struct {
    const char *what, *head, *water, *salt;
  } rows[] = {
      {"moles", "", "55.508", "7.0"},
      {"grams", "UNITIN GMS\n", "1000.0", "409.08"},
  };
  const std::string fixed = " FREE\nNACLPPT 0.5 FIX\nEND\n";
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string start = std::string(r.head) + "TEMP 25\nPRES 1\nH2OIN " + r.water + "\nNACLIN " + r.salt;
    const auto alone = solve(start + fixed);
    EXPECT_NEAR(elec::vars::by_name("FNACLY"), 6.6574, 2e-4);
    EXPECT_NEAR(elec::vars::by_name("NACLPPT"), 0.5, 1e-10);
    SCOPED_TRACE("later case");
    const auto later = solve(start + "\nEND\nNACLIN " + r.salt + fixed);
    same(later, alone);
    EXPECT_NEAR(elec::vars::by_name("FNACLY"), 6.6574, 2e-4);
    EXPECT_NEAR(elec::vars::by_name("NACLPPT"), 0.5, 1e-10);
  }
}

// A later case that frees the temperature and fixes the pH in its place ends where the same
// case run alone ends (37.84 C): the reading of its records exchanges the two variables' value
// positions, as a later point of the run does.
TEST_F(StandAloneRuns, LaterCaseThatExchangesAFixedAndAFreeVariable) {
  const std::string salt = "PRES 1\nH2OIN 55.508\nNACLIN 1.0\n";
  const auto later = solve("TEMP 25\n" + salt + "END\nTEMP 40 FREE\nPH 6.8 FIX\nEND\n");
  EXPECT_NEAR(elec::vars::by_name("PH"), 6.8, 1e-10);
  EXPECT_NEAR(later.at("T"), 310.99, 0.01);
  same(later, solve("TEMP 40 FREE\n" + salt + "PH 6.8 FIX\nEND\n"));
}

// Where the case reader only warns, the case is solved: a value word missing on an inflow line
// (here the pressure's, which then is 1 atm) reads as its warning says. A case section without
// a temperature is refused, and the case section after it is solved in its place.
TEST_F(StandAloneRuns, WarnedCaseSectionsGoOn) {
  const auto given = solve(kCase);
  same(solve("TEMP 25\nH2OIN 55.508\nNACLIN 1.0\nPRES\nEND\n"), given);
  CSERVS.IPROUE = 1;
  capture::start();
  const auto next = solve("PRES 1\nH2OIN 55.508\nNACLIN 1.0\nEND\n" + std::string(kCase));
  elec::SET_FILEFCALL(nullptr);
  same(next, given);
  const std::string t = capture::text();
  EXPECT_NE(t.find(" **  WARNING: THE CASE HAS NO TEMPERATURE; IT IS NOT SOLVED."), std::string::npos) << t;
  {
    SCOPED_TRACE("the refused section's increments are not solved");
    const std::string salt3 = "TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 3.0\nEND\n";
    const auto after = solve("PRES 1\nH2OIN 55.508\nNACLIN 1.0 INCR 0.5 REPE 1\nEND\n" + salt3);
    EXPECT_DOUBLE_EQ(elec::vars::by_name("FNACLY"), 3.0);
    EXPECT_EQ(CENGIN.NINCR, 0);
    same(after, solve(salt3));
  }
  {
    // The section solved in the refused one's place fails its first tries near its bubble
    // pressure (1.00108 atm) and is retried: the retry's rewind of the run input read the
    // refused section again, which the values kept for the retry gave the temperature of the
    // section after it, and solved it (ionic strength 1.36635) before the section after it.
    SCOPED_TRACE("a retry reads the section solved in the refused one's place (header ELEC)");
    const std::string salt = "TEMP 100\nPRES 1.005\nH2OIN 55.508\nNACLIN 1.0\nEND\n";
    ASSERT_EQ(solve_after_header(salt, "ELEC"), 0);
    const auto alone = state();
    EXPECT_EQ(capture::starting(" IONIC STRENGTH:"), 1);
    ASSERT_EQ(solve_after_header("NACLIN 2.0\nEND\n" + salt, "ELEC"), 0);
    EXPECT_EQ(capture::starting(" IONIC STRENGTH:"), 1) << capture::text();
    same(state(), alone);
    EXPECT_NEAR(elec::vars::by_name("I"), 0.788812, 1e-6);
  }
  {
    // The balancing ion of the refused section balanced the analysis of the next one (111.066
    // mol of water and ionic strength 0.0983394).
    SCOPED_TRACE("the refused section's LAB BALANCE is not in force");
    const std::string lab = "TEMP 25\nPRES 1\nH2OIN 55.508\nLAB NAION 0.2 MOLA\nLAB CLION 0.1 MOLA\nEND\n";
    for (const std::string& text : {lab, "PRES 1\nH2OIN 55.508\nLAB BALANCE OHION OHION\nEND\n" + lab}) {
      solve(text);
      EXPECT_NEAR(elec::vars::by_name("FH2OY"), 111.016, 5e-4);
      EXPECT_NEAR(elec::vars::by_name("I"), 0.0983830, 5e-7);
    }
  }
  {
    SCOPED_TRACE("the refused section's gain request and print line are not in force");
    capture::start();
    same(solve("PRES 1\nH2OIN 55.508\nNACLIN 1.0\nGAIN NACLIN SD=0.01\nPRINT SUPP\nEND\n" + std::string(kCase)), given);
    elec::SET_FILEFCALL(nullptr);
    EXPECT_EQ(CENGIN.NOUTSN, 0);
    EXPECT_FALSE(has_line("(GAIN*STD DEV/INPUT VALUE)**2"));
  }
  {
    SCOPED_TRACE("the refused section's input units are not in force");
    same(solve("UNITIN GMS\nPRES 1\nH2OIN 1000\nEND\n" + std::string(kCase)), given);
    EXPECT_DOUBLE_EQ(elec::vars::by_name("FH2OY"), kWater);
  }
}

// A variable the case section fixes ("FIX") is fixed, whatever it is: the liquid amount, a
// dissolved species, or the liquid amount where the minimiser makes the start (its mode 3: the
// liquid amount given, the pressure free). Such a fix was written as a start value: LIQMOL 50
// FIX solved to the 57.38 mol of the case without the line, and with the pressure freed the
// case stopped at its count of unknowns (14) against its equations (13). A plain value stays a
// start value; a fix with nothing freed is refused, naming the line.
TEST_F(StandAloneRuns, FixedVariablesOfTheCaseSectionAreFixed) {
  {
    SCOPED_TRACE("LIQMOL fixed, the pressure free");
    // Water's activity is 1 on this ideal model, so the brine boils at 1.00108 atm whatever its
    // salt: the vapour takes the water the fixed liquid leaves.
    ASSERT_EQ(solve_after_header("TEMP 100\nPRES 1 FREE\nH2OIN 55.508\nNACLIN 1.0\nLIQMOL 50 FIX\nEND\n", "ELEC"), 0);
    EXPECT_DOUBLE_EQ(elec::vars::by_name("LIQMOL"), 50.0);
    EXPECT_NEAR(elec::vars::by_name("PT"), 1.00108, 1e-5);
    EXPECT_NEAR(elec::vars::by_name("V") + 50.0 * (elec::vars::by_name("H2O") + elec::vars::by_name("OHION")), kWater,
                1e-8);
    EXPECT_NEAR(elec::vars::by_name("V"), 7.277, 1e-3);
  }
  {
    SCOPED_TRACE("a dissolved species fixed, the salt inflow free");
    ASSERT_EQ(solve_after_header("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0 FREE\nNACLAQ 0.001 FIX\nEND\n", "ELEC NOVA"), 0);
    EXPECT_NEAR(elec::vars::by_name("NACLAQ"), 0.001, 1e-12);
    const double salt = elec::vars::by_name("FNACLY");
    EXPECT_NEAR(salt, 0.63937, 1e-5);
    const auto answer = state();
    ASSERT_EQ(plain_point(25.0, 1.0, {{"H2OIN", kWater}, {"NACLIN", salt}}), 0);
    same(answer, state());
  }
  {
    SCOPED_TRACE("a plain value of a species' logarithm stays a start value");
    const auto given = solve(kCase);
    ASSERT_EQ(solve_after_header("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nLH2O -0.03\nEND\n", "ELEC NOVA"), 0);
    same(state(), given);
  }
  {
    SCOPED_TRACE("a fix with nothing freed");
    EXPECT_EQ(solve_after_header("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nLIQMOL 50 FIX\nEND\n", "ELEC NOVA"), 25);
    EXPECT_TRUE(has_line(" *** THE CASE SECTION FIXES OR FREES VARIABLES ON THESE LINES")) << capture::text();
    EXPECT_TRUE(has_line("run input on unit 5, line 7: LIQMOL 50 FIX")) << capture::text();
  }
  {
    SCOPED_TRACE("LIQMOL fixed, the pressure free, from the minimiser (mode 3)");
    load("h2o-hexane-mse");
    ASSERT_EQ(solve_after_header("TEMP 60\nPRES 1 FREE\nH2OIN 1.0\nC6H14IN 1.0\nLIQMOL 0.5 FIX\nEND\n", "ELEC TWOLIQ"), 0);
    EXPECT_TRUE(has_line("GIBBS MINIMIZATION INITIALIZATION"));
    EXPECT_DOUBLE_EQ(elec::vars::by_name("LIQMOL"), 0.5);
    const double p = elec::vars::by_name("PT");
    EXPECT_NEAR(p, 0.593309, 1e-6);
    EXPECT_NEAR(elec::vars::by_name("V"), 1.5, 1e-8);
    ASSERT_EQ(plain_point(60.0, p, {{"H2OIN", 1.0}, {"C6H14IN", 1.0}}), 0);
    EXPECT_NEAR(elec::vars::by_name("LIQMOL"), 0.5, 1e-6);
    EXPECT_NEAR(elec::vars::by_name("V"), 1.5, 1e-6);
  }
}

// A solid's amount given in the case section (kind 1) or fixed is an amount in moles of the
// input's amount unit: under grams it stays as given, under pounds it is pound-moles, never
// divided by the solid's molar mass as the inflows' masses are.
TEST_F(StandAloneRuns, SolidAmountsUnderMassUnitsAreMolesOfTheInputUnit) {
  load("h2o-nacl-halite");
  const struct {
    const char *unit, *line;
    double expected;
  } rows[] = {
      {"GMS", "NACLPPT 0.5", 0.5},
      {"GMS", "NACLPPT 0.5 FIX", 0.5},
      {"LBS", "NACLPPT 0.5", 226.79619},
      {"LBS", "NACLPPT 0.5 FIX", 226.79619},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.unit) + ": " + r.line);
    for (int u : {5, 7, 8}) base::units().close(u);
    stand_alone("UNITIN " + std::string(r.unit) + "\nTEMP 25\nPRES 1\nH2OIN 1000\nNACLIN 58.44\n" + r.line + "\nEND\n");
    elec::UNTINE();
    int iflag = -100;
    elec::SPEXC1(iflag);
    EXPECT_NEAR(written("NACLPPT"), r.expected, 1e-5 * r.expected);
  }
}

// The increment cases of a solid's amount under grams are amounts in moles of the input unit,
// as the first case's amount is: 0.5, 1.0 and 1.5 (the increments were divided by the solid's
// molar mass: 0.0171 and 0.0257).
TEST_F(StandAloneRuns, SolidIncrementsUnderGramsAreMolesOfTheInputUnit) {
  load("h2o-nacl-halite");
  for (int u : {5, 7, 8}) base::units().close(u);
  stand_alone("UNITIN GMS\nTEMP 25\nPRES 1\nH2OIN 1000\nNACLIN 409.08\nNACLPPT 0.5 INCR 0.5 REPE 2\nEND\n");
  elec::UNTINE();
  int iflag = -100;
  elec::SPEXC1(iflag);
  std::vector<double> amounts;
  for (const auto& r : unit_records::read(7))
    if (r.rfind("*NACLPPT ", 0) == 0) amounts.push_back(std::stod(r.substr(r.find('=') + 1, 12)));
  ASSERT_EQ(amounts.size(), 3u);
  EXPECT_NEAR(amounts[0], 0.5, 1e-9);
  EXPECT_NEAR(amounts[1], 1.0, 1e-9);
  EXPECT_NEAR(amounts[2], 1.5, 1e-9);
}

}  // namespace setup_round_trip_test
