// The case set-up of the stand-alone modes (LAPPL) on the shipped water + sodium chloride model
// (ideal activity model): the run input comes from a stream on unit 5, the generated
// equation-model input is read back from unit 7 and, for the round trip, by the equation-model
// section reader (SPIN).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "base/units.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "estimate_doubles.hpp"
#include "line_capture.hpp"
#include "modelfile/fixture.hpp"
#include "modelfile/readdb.hpp"
#include "services/names.hpp"
#include "services/streams.hpp"
#include "services/unitconv.hpp"
#include "setup/case_steps.hpp"
#include "setup/setup.hpp"
#include "tools/example_models.hpp"
#include "tools/model_builder.hpp"
#include "unit_records.hpp"

namespace setup_lappl_test {

using namespace data;

class CaseSetUpThroughEstimatorDouble : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    ASSERT_EQ(fixture::read_spec(dir, spec()), 0) << modelfile::read_failure();
    elec::UNTINE();
    base::units().close(7);
    CENGIN.ISETUP = 1;
    CENGIN.XINIT = 1.0;
    CENGIN.ELECMD = 1.0;
    CENGIN.IVAPSV = 0;
    CENGIN.NERR = 0;
    CSERVS.ICMODE = 1;
    doubles::reset();
    // The given estimate: water, the salt 90 % dissociated, neutral water ions, the vapour's
    // partial pressure.
    doubles::upper = [this](double&, double&, double& bres) {
      bres = 0.0;
      for (int s = 1; s <= CSOL2A.NU; ++s) CSOL3E.BSTVAL(s) = given[static_cast<std::size_t>(s - 1)];
    };
  }
  void TearDown() override {
    base::units().close(5);
    base::units().close(7);
    doubles::reset();
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  // The shipped model the case is set up for (0: water + sodium chloride, ideal).
  virtual std::size_t model_index() const { return 0; }
  virtual tools::ChemModel model() const {
    return tools::shipped_models(tools::load_published(ELEC_SHARED_DATA_DIR))[model_index()];
  }
  // The model file's contents: the model as the generator writes it.
  virtual tools::ModelSpec spec() const { return tools::build_model(model()); }
  void run(const std::string& text) {
    base::units().close(5);
    in.str(text);
    in.clear();
    base::units().attach(5, &in);
    elec::REWIND(5);
    CENGIN.IRUNUN = 5;
    elec::LAPPL();
  }
  std::vector<std::string> unit7() { return unit_records::read(7); }
  // The record of NAME ("T=" or "*LNACLAQ" style prefix), empty when there is none.
  std::string find(const std::string& prefix) {
    for (const auto& r : unit7())
      if (r.rfind(prefix, 0) == 0) return r;
    return "";
  }
  double value_of(const std::string& prefix) {
    const std::string r = find(prefix);
    const std::size_t eq = r.find('=');
    return eq == std::string::npos ? NAN : std::stod(r.substr(eq + 1, 12));
  }
  int var(const std::string& n) { return elec::LOOKUPNAMEV(n); }

  // Species order H2O, H2OVAP, HION, OHION, NAION, CLION, NACLAQ.
  std::vector<double> given = {55.508, 0.0313, 1e-7, 1e-7, 0.9, 0.9, 0.1};
  fixture::TempDir dir;
  std::stringstream in;
};

const char* const kCase = "TITLE sodium chloride\nTEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nEND\n";

TEST_F(CaseSetUpThroughEstimatorDouble, FirstCaseRecordsInTheirOrder) {
  run(kCase);
  const auto r = unit7();
  ASSERT_FALSE(r.empty());
  std::string all;
  for (const auto& l : r) all += l + "\n";
  SCOPED_TRACE(all);
  EXPECT_EQ(r.front(), "TITLE sodium chloride");
  EXPECT_EQ(r[1], "ERROR 1.0E-10");
  EXPECT_EQ(r[2], "ITERATIONS  50");
  EXPECT_EQ(r[3], "LINKOUT FNAME");
  EXPECT_EQ(r[4].substr(0, 6), "UNITS ");
  // Fixed case values carry no mark.
  EXPECT_EQ(find("T="), "T= 2.98150E+02");
  EXPECT_EQ(find("FNACLY"), "FNACLY          = 1.00000E+00");
  EXPECT_EQ(find("FH2OY"), "FH2OY           = 5.55080E+01");
  EXPECT_EQ(find("PT="), "PT= 1.00000E+00");
  // The species records: logarithms of the liquid species with " U".
  for (const char* n : {"*LH2O ", "*LNAION", "*LCLION", "*LNACLAQ", "*LHION", "*LOHION", "*LYH2O"}) {
    const std::string rec = find(n);
    ASSERT_FALSE(rec.empty()) << n;
    EXPECT_EQ(rec.substr(rec.size() - 2), " U") << rec;
    EXPECT_TRUE(std::isfinite(value_of(n))) << rec;
  }
  // Start values from the estimate: ln(x/L) for water, ln(x b/L) for the solutes, with b the
  // kilograms of water and L the liquid total; the one vapour species is all of the vapour.
  const double b = 55.508 / 55.508250191225926;
  const double L = 55.508 + b * (1e-7 + 1e-7 + 0.9 + 0.9 + 0.1);
  EXPECT_NEAR(value_of("*LH2O "), std::log(55.508 / L), 1e-5);
  EXPECT_NEAR(value_of("*LNACLAQ"), std::log(0.1 * b / L), 1e-5);
  EXPECT_NEAR(value_of("*LNAION"), std::log(0.9 * b / L), 1e-5);
  EXPECT_EQ(find("*LYH2O"), "*LYH2O           = 0.00000E+00 U");
  EXPECT_NEAR(value_of("*LIQMOL="), L, 1e-4);
  // The pH estimate from the hydrogen-ion estimate.
  EXPECT_EQ(find("*PH="), "*PH= 7.00000E+00 U");
  // The estimates are left scaled by the liquid total.
  EXPECT_NEAR(CSOL3E.BSTVAL(1), 55.508 / L, 1e-12);
  EXPECT_EQ(find("*ENTHALPY="), "*ENTHALPY=0.0 U");
  EXPECT_EQ(find("NFUGA="), "NFUGA=4.0");
  EXPECT_EQ(r.back(), "END");
}

// No model has a variable "M" (the count of the model's table of item 10): the test names the
// ionic strength so by hand. Its record carries the count, unless the model file wrote the
// count negative.
TEST_F(CaseSetUpThroughEstimatorDouble, CountRecordOfMOnlyWhenTheModelGaveItPositive_HandSet) {
  const int v = var("I");
  ASSERT_GT(v, 0);
  CSOL3B.NAMEV(v) = "M";
  CSOL141.NNAMEVSRT = 0;  // names are looked up one by one
  ASSERT_EQ(var("M"), v);
  auto& cb = modelfile::control_block();
  cb.item[10] = 3;
  cb.lappl_switch = 0;
  run(kCase);
  EXPECT_EQ(find("M="), "M=   3");
  base::units().close(7);
  cb.lappl_switch = 1;
  run(kCase);
  EXPECT_EQ(find("M="), "");
}

// No shipped model has biological rate entries or a variable "TSTEP": the test names the ionic
// strength so by hand and gives the model biological entries without kinetic reactions. The
// case's time step is written for them as for kinetic reactions; without either it is not.
TEST_F(CaseSetUpThroughEstimatorDouble, TimeStepRecordForBiologicalRatesAlone_HandSet) {
  const int v = var("I");
  ASSERT_GT(v, 0);
  CSOL3B.NAMEV(v) = "TSTEP";
  CSOL141.NNAMEVSRT = 0;  // names are looked up one by one
  ASSERT_EQ(var("TSTEP"), v);
  const int bio = CSOLRD.NBIOE;
  CENGIN.NREAC = 0;
  for (const int entries : {2, 0}) {
    SCOPED_TRACE(entries);
    base::units().close(7);
    CSOLRD.NBIOE = entries;
    run("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nTSTEP 0.25\nEND\n");
    EXPECT_EQ(find("TSTEP="), entries > 0 ? "TSTEP= 2.50000E-01" : "");
  }
  CSOLRD.NBIOE = bio;
}

TEST_F(CaseSetUpThroughEstimatorDouble, ASpeciesWithoutEstimateStartsAtTheLogFloor) {
  given[6] = 0.0;
  run(kCase);
  EXPECT_EQ(find("*LNACLAQ"), "*LNACLAQ         =-3.00000E+02 U");
  // Without a hydrogen-ion estimate the pH record carries 7.
  given[6] = 0.1;
  given[2] = 0.0;
  base::units().close(7);
  CENGIN.ISETUP = 1;
  run(kCase);
  EXPECT_EQ(find("*PH="), "*PH= 7.00000E+00 U");
}

TEST_F(CaseSetUpThroughEstimatorDouble, NoWaterEstimateGivesTheSolutesTheLogFloor) {
  // Water 0 in the estimate: the solutes' factor (kilograms of water) is 0, whose logarithm
  // would be minus infinity.
  given[0] = 0.0;
  run(kCase);
  EXPECT_EQ(find("*LNAION"), "*LNAION          =-3.00000E+02 U");
  EXPECT_EQ(find("*LH2O "), "*LH2O            =-3.00000E+02 U");
}

TEST_F(CaseSetUpThroughEstimatorDouble, NoInflowAtAllGivesNoUndefinedValue) {
  run("TEMP 25\nPRES 1\nH2OIN 0\nNACLIN 0\nEND\n");
  EXPECT_EQ(CENGIN.WATFRC, 0.0);
  EXPECT_EQ(CENGIN.ISNGAQ, 0);
  for (const auto& r : unit7()) {
    EXPECT_EQ(r.find("nan"), std::string::npos) << r;
    EXPECT_EQ(r.find("NAN"), std::string::npos) << r;
    EXPECT_EQ(r.find("Inf"), std::string::npos) << r;
    EXPECT_EQ(r.find("INF"), std::string::npos) << r;
  }
}

TEST_F(CaseSetUpThroughEstimatorDouble, SecondLiquidNameWithoutRoomForItsEndingGetsNoRecord) {
  // Species 7 given a second-liquid variable and a 14-character name: "LX" + name + "O" does
  // not fit 16 characters, so no record is written for it.
  CENGIN.TWOLIQ = 1;
  CSOL5D.NBLOC(7) = var("LNACLAQ");
  CSOL2J.VNAME(7) = "ABCDEFGHIJKLAQ";
  run(kCase);
  for (const auto& r : unit7()) EXPECT_NE(r.rfind("*LXABCDEFGHIJ", 0), 0u) << r;
  EXPECT_EQ(unit7().back(), "END");
}

TEST_F(CaseSetUpThroughEstimatorDouble, FreedPressureGetsBoundsAndCelsiusTemperatureIsKelvin) {
  run("TEMP 25\nPRES 1 FREE\nH2OIN 55.508\nNACLIN 1.0\nEND\n");
  EXPECT_EQ(find("PT="), "PT= 1.00000E+00 U LB=0.0 UB=1.0E+25");
  EXPECT_EQ(find("T="), "T= 2.98150E+02");
}

TEST_F(CaseSetUpThroughEstimatorDouble, PressureZeroOrMissingIsOneAtmosphere) {
  for (const char* p : {"PRES 0\n", ""}) {
    base::units().close(7);
    CENGIN.ISETUP = 1;
    run(std::string("TEMP 50\n") + p + "H2OIN 55.508\nNACLIN 0.5\nEND\n");
    EXPECT_EQ(find("PT="), "PT= 1.00000E+00") << p;
    EXPECT_EQ(find("T="), "T= 3.23150E+02") << p;
  }
}

TEST_F(CaseSetUpThroughEstimatorDouble, NoAqueousPhaseGivesPhZeroAndTheLeftOutSpeciesAtTheFloor) {
  CENGIN.NOAQ = 1;
  run(kCase);
  EXPECT_EQ(find("*PH="), "*PH= 0.00000E+00 U");
  // Out of the system: the species record carries the log floor and the variable is marked.
  EXPECT_EQ(find("*LNAION"), "*LNAION          =-3.00000E+02 U");
  EXPECT_EQ(CENGIN.IXCLMK(var("LNAION")), 1);
  EXPECT_EQ(unit7().back(), "END");
}

// A species left out of the system that the case gives an amount gets no record: its variable
// must not become an unknown of the case.
TEST_F(CaseSetUpThroughEstimatorDouble, LeftOutSpeciesWithAGivenAmountGetsNoRecord) {
  CENGIN.NOAQ = 1;
  run("TITLE sodium chloride\nTEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nNAION 0.5\nEND\n");
  ASSERT_NE(CSOL4A.NUSET(elec::LOOKUPVNAME("NAION")), 0);
  EXPECT_EQ(find("*LNAION"), "");
  EXPECT_EQ(find("*LCLION"), "*LCLION          =-3.00000E+02 U");
}

TEST_F(CaseSetUpThroughEstimatorDouble, NoInitialisationWritesNothing) {
  CENGIN.XINIT = 0.0;
  run(kCase);
  EXPECT_TRUE(unit7().empty());
  // The case section stays unread.
  std::string next;
  std::getline(in, next);
  EXPECT_EQ(next, "TITLE sodium chloride");
}

TEST_F(CaseSetUpThroughEstimatorDouble, ALaterPassWithoutEndStops) {
  run(kCase);
  CENGIN.ISETUP = 0;
  EXPECT_THROW(run("TEMP 30\n"), base::FatalStop);
}

TEST_F(CaseSetUpThroughEstimatorDouble, ALaterPassReplacesTheGeneratedInput) {
  run(kCase);
  CENGIN.ISETUP = 0;
  run("TEMP 30\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nEND\n");
  const auto r = unit7();
  EXPECT_EQ(std::count(r.begin(), r.end(), std::string("END")), 1);
  EXPECT_EQ(find("T="), "T= 3.03150E+02");
}

TEST_F(CaseSetUpThroughEstimatorDouble, IncrementCasesFollowTheFirstCase) {
  run("TEMP 25 INCR 5 REPE 3\nPRES 1\nH2OIN 55.508\nNACLIN 1.0\nEND\n");
  const auto r = unit7();
  std::vector<std::string> t;
  for (const auto& l : r)
    if (l.rfind("*T ", 0) == 0) t.push_back(l);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0], "*T               = 3.03150E+02");
  EXPECT_EQ(t[2], "*T               = 3.13150E+02");
  EXPECT_EQ(std::count(r.begin(), r.end(), std::string("END")), 4);
}

TEST_F(CaseSetUpThroughEstimatorDouble, LaterCasesAreTranslatedAfterTheFirst) {
  run("TEMP 25\nPRES 1 FREE\nH2OIN 55.508\nNACLIN 1.0\nEND\nPRES 1 FIX\nTEMP 50 FREE\nEND\n");
  const auto r = unit7();
  EXPECT_EQ(std::count(r.begin(), r.end(), std::string("END")), 2);
  EXPECT_EQ(r.back(), "END");
  EXPECT_NE(std::find(r.begin(), r.end(), "*T               = 3.23150E+02 U"), r.end());
}

TEST_F(CaseSetUpThroughEstimatorDouble, TheCopyToUnitEightEndsAtTheFirstEnd) {
  base::units().close(8);
  run("TEMP 25\nPRES 1 FREE\nH2OIN 55.508\nNACLIN 1.0\nEND\nPRES 1 FIX\nTEMP 50 FREE\nEND\n");
  elec::case_steps::copy_generated_input();
  const auto seven = unit7();
  const auto eight = unit_records::read(8);
  base::units().close(8);
  const auto first_end = std::find(seven.begin(), seven.end(), std::string("END"));
  ASSERT_NE(first_end, seven.end());
  EXPECT_EQ(eight, std::vector<std::string>(seven.begin(), first_end + 1));
  EXPECT_LT(eight.size(), seven.size());
}

TEST_F(CaseSetUpThroughEstimatorDouble, SecondLiquidAmountsFromTheBracketedNames) {
  // "TWOLIQ" with the bracketed name "[NACL]": the third word of the NACLIN line is its
  // second-liquid amount, which the aqueous species of the same stem (NACLAQ) takes.
  CENGIN.TWOLIQ = 1;
  CSOL2K.ORGNAM(1) = "[NACL]";
  auto& item = modelfile::control_block().item;
  const int saved = item[15];
  item[15] = 1;
  run("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 1.0 0.3\nEND\n");
  item[15] = saved;
  EXPECT_DOUBLE_EQ(CENGIN.TWOLAM(2), 0.3);
  EXPECT_EQ(find("*TOTO="), "*TOTO= 3.00000E-01 U");
  EXPECT_DOUBLE_EQ(CENGIN.ORGSPC(elec::LOOKUPVNAME("NACLAQ")), 0.3);
  // No water in the second liquid: its record carries the log floor.
  EXPECT_EQ(find("*LXH2OO="), "*LXH2OO=-3.00000E+02 U");
  EXPECT_EQ(find("FNACLY"), "FNACLY          = 1.00000E+00");
}

// The model file defines one mixture (control item 71): "NACL", 0.5 of input species 1 (water)
// per unit.
class LumpedInputThroughEstimatorDouble : public CaseSetUpThroughEstimatorDouble {
 protected:
  tools::ModelSpec spec() const override {
    tools::ModelSpec s = tools::build_model(model());
    s.mixtures = {{"NACL", {1}, {0.5}}};
    return s;
  }
};

TEST_F(LumpedInputThroughEstimatorDouble, LumpedInputIsReplacedByItsMembers) {
  // The input species NACLIN taken as a lumped input "NACL" of 0.5 water per unit: the case's
  // 10 units add 5 to the water's own 1 and leave the lumped input itself at 0.
  EXPECT_EQ(CSOL129.NMIX, 1);
  run("TEMP 25\nPRES 1\nH2OIN 1\nNACLIN 10\nEND\n");
  EXPECT_EQ(find("FH2OY"), "FH2OY           = 6.00000E+00");
  EXPECT_EQ(find("FNACLY"), "FNACLY          = 0.00000E+00");
}

TEST_F(CaseSetUpThroughEstimatorDouble, RoundTripThroughTheSectionReader) {
  run("TEMP 25\nPRES 1 FREE\nH2OIN 55.508\nNACLIN 1.0\nEND\n");
  // The section reader reads the generated input from unit 7.
  CENGIN.ELECMD = 1.0;
  CENGIN.IFSTPT = 1;
  for (int v = 1; v <= CSOL3L.N(1); ++v) CSOL3L.KV(7, v) = std::max(CSOL3L.KV(7, v), 1);
  int nztab = 0;
  elec::SPIN(nztab);
  const int t = var("T"), pt = var("PT"), ly = var("LNACLAQ"), fn = var("FNACLY");
  ASSERT_GT(t, 0);
  EXPECT_EQ(CSOL3L.KV(5, pt), 1);  // freed pressure: an unknown
  EXPECT_EQ(CSOL3L.KV(5, ly), 1);  // species logarithms: unknowns
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(t), 298.15);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(fn), 1.0);
  EXPECT_DOUBLE_EQ(CSOL3E.XVARINI(pt), 1.0);
  EXPECT_DOUBLE_EQ(CENGIN.XLBVAL(pt), 0.0);
  EXPECT_DOUBLE_EQ(CENGIN.XUBVAL(pt), 1e25);
  EXPECT_LT(CSOL3E.XVARINI(ly), 0.0);
}

// Before a retry the run input goes back to where the current case began: the lines before it
// (NRUNLN) are read again after a rewind; the end-of-file mark of the earlier reading is gone.
TEST_F(CaseSetUpThroughEstimatorDouble, RewindBeforeARetryStandsAtTheStartOfTheCase) {
  in.str("ELEC\nTITLE first\nTEMP 25\nEND\n");
  in.clear();
  base::units().attach(5, &in);
  elec::REWIND(5);
  std::string line(80, ' ');
  int eof = 0;
  while (eof == 0) elec::IOSBUF(1, 5, 80, line, eof);
  for (const int lines : {0, 2, 9}) {
    SCOPED_TRACE(lines);
    CENGIN.NRUNLN = lines;
    elec::case_steps::rewind_run_input();
    line.assign(80, ' ');
    elec::IOSBUF(1, 5, 80, line, eof);
    const char* const want[] = {"ELEC", "TITLE first", "TEMP 25", "END"};
    if (lines < 4) {
      EXPECT_EQ(eof, 0);
      EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), want[lines]);
    } else {
      EXPECT_EQ(eof, 1);  // a count beyond the input ends at its end
    }
  }
}

// The stand-alone set-up pass of the header card "ELEC" and a case; the driver consumed the
// header card and the first case line (which the header step puts back). A retry's set-up pass
// after the rewind writes the same generated input again, in place of the first pass's: left
// in front of it, the first pass's records were the ones the case reader read, and a retry
// solved from the first try's estimate whatever phases the retry had switched off.
TEST_F(CaseSetUpThroughEstimatorDouble, RetryAfterTheRewindReadsTheSameCase) {
  CSOL3B.HDCARD(1) = "ELEC";
  CSOL3B.HDCARD(2) = "TITLE sodium chloride";
  in.str(std::string("ELEC\n") + kCase);
  in.clear();
  base::units().close(5);
  base::units().attach(5, &in);
  elec::REWIND(5);
  std::string line(80, ' ');
  int eof = 0;
  for (int k = 1; k <= 2; ++k) elec::IOSBUF(1, 5, 80, line, eof);
  int iflag = -100;
  elec::SPEXC1(iflag);
  EXPECT_EQ(CENGIN.NRUNLN, 2);
  const auto first = unit7();
  ASSERT_GT(first.size(), 5u);
  EXPECT_EQ(find("T="), "T= 2.98150E+02");
  elec::case_steps::rewind_run_input();
  CENGIN.ISETUP = 1;
  elec::SPEXC1(iflag);
  EXPECT_EQ(unit7(), first);
}

// The halite model (species H2O, H2OVAP, HION, OHION, NAION, CLION, NACLPPT; no ion pair).
class HaliteCaseThroughEstimatorDouble : public CaseSetUpThroughEstimatorDouble {
 protected:
  std::size_t model_index() const override { return 3; }
};

TEST_F(HaliteCaseThroughEstimatorDouble, SolidGivenAsAFractionOfWhatTheInflowAllows) {
  // Half of the halite that two moles of salt can form: one mole.
  ASSERT_GT(elec::LOOKUPVNAME("NACLPPT"), 0);
  given.assign(static_cast<std::size_t>(CSOL2A.NU), 0.0);
  given[0] = 55.508;
  run("TEMP 25\nPRES 1\nH2OIN 55.508\nNACLIN 2.0\nNACLPPT 0.5 FRAC\nEND\n");
  EXPECT_EQ(find("*NACLPPT"), "*NACLPPT         = 1.00000E+00 U");
  EXPECT_EQ(unit7().back(), "END");
}

// A model with three vapour species (species H2O, H2OVAP, NH3VAP, CO2VAP, HION, OHION, NH3AQ,
// NH4ION, CO2AQ, HCO3ION, CO3ION, NH2CO2ION), built by the writer.
class VapourFractionsThroughEstimatorDouble : public CaseSetUpThroughEstimatorDouble {
 protected:
  tools::ChemModel model() const override { return tools::water_ammonia_carbon_dioxide(0); }
};

TEST_F(VapourFractionsThroughEstimatorDouble, GivenFractionIsKeptAndTheOthersShareTheRest) {
  // Carbon dioxide given as a vapour fraction 0.4: the estimates of the other two share what
  // is left (0.6) in proportion, whatever the estimate of the given one.
  struct Case {
    double h2o, nh3, co2;                    // vapour estimates at 1 atm
    double want_h2o, want_nh3, want_co2;     // the fractions of the records
  };
  const std::vector<Case> cases = {
      {0.03, 0.01, 0.5, 0.45, 0.15, 0.4},
      // Nothing left to share (A - W = 0): the others are 0 (the log floor), not undefined.
      {0.0, 0.0, 0.5, 0.0, 0.0, 0.4},
      {0.0, 0.0, 0.0, 0.0, 0.0, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.co2);
    base::units().close(7);  // each case writes its own generated input
    given = {55.508, c.h2o, c.nh3, c.co2, 1e-7, 1e-7, 0.1, 0.1, 0.1, 0.1, 1e-3, 1e-3};
    run("TEMP 25\nPRES 1\nH2OIN 55.508\nNH3IN 1.0\nCO2IN 1.0\nCO2VAP 0.4\nEND\n");
    const auto fraction = [&](const char* n) {
      const double x = value_of(n);
      EXPECT_FALSE(std::isnan(x)) << n;
      return x <= -300.0 ? 0.0 : std::exp(x);
    };
    EXPECT_NEAR(fraction("*LYH2O "), c.want_h2o, 1e-5);
    EXPECT_NEAR(fraction("*LYNH3 "), c.want_nh3, 1e-5);
    EXPECT_NEAR(fraction("*LYCO2 "), c.want_co2, 1e-5);
  }
}

}  // namespace setup_lappl_test
