// The parameter trace blocks of the two reactor models under debug switch 105: each treated
// substrate with its rate parameters and reaction factors (22 in the steady-state model, 15 in
// the time-step model), its inhibitors and inhibition terms, and each autotrophic reaction;
// nothing without the switch, whatever the caller's trace level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "kinetics/kinetics.hpp"
#include "modelfile/readdb.hpp"
#include "services/streams.hpp"
#include "tests/kinetics/bio_reactor_fixture.hpp"
#include "tests/kinetics/trace_lines.hpp"

namespace kinetics_bio_trace_test {

using kintest::trace_lines;

class ReactorTrace : public ::testing::Test {
 protected:
  // One heterotrophic reaction with one inhibitor (species BAQ in inhibitor slot 3, toxic at
  // 100 g/m3, exponents 1 and 2) and one nitrifier; a few parameters set apart so that their
  // place in the trace shows.
  void SetUp() override {
    biotest::make_reactor(1, 1, true);
    x_ = base::Array<double, 1>(2);
    x_(1) = 200.0;
    auto& c = data::CSOL53.BIOTBC;
    c(3, 3, 1) = 0.25;  // EPS26, a factor of the steady-state model only
    c(16, 2, 1) = 0.5;  // EPS21, the fifteenth factor
    auto& inh = data::CSOL52;
    inh.BIOINK(1, 1, 1) = 3;
    inh.BIOINK(1, 2, 1) = 3;
    inh.BIOINV(1, 1, 1) = 100.0;
    inh.BIOINV(1, 2, 1) = 1.0;
    inh.BIOINV(1, 3, 1) = 2.0;
    if (!data::CTRA2K.LINBUF.allocated()) data::recreate_block("CTRA2K");
    trace_lines().clear();
    elec::SET_FILEFCALL(&kintest::collect_trace);
    data::CSERVS.IPROUE = 1;
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    data::CSERVS.IPROUE = 0;
    data::CDEBUG.LDEBUG(105) = false;
    modelfile::control_block().item[38] = 0;
    data::fresh_state();
  }
  bool has(const std::string& start) const {
    for (const auto& l : trace_lines())
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
  bool contains(const std::string& part) const {
    for (const auto& l : trace_lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  base::Array<double, 1> x_;
};

TEST_F(ReactorTrace, SteadyStateModelListsEachSubstrateAndAutotrophUnderTheDebugSwitch) {
  data::CDEBUG.LDEBUG(105) = true;
  modelfile::control_block().item[38] = 1;  // inhibitor tables in force
  data::CSERVS.ITRACE = 0;                  // the switch alone decides
  elec::BIORM1(1, x_.ref(), data::CSOL75.A1.ref());
  EXPECT_TRUE(has(" - Substrate   1"));
  EXPECT_TRUE(has("  RNUH=  6.0000E+00  YG=  6.7000E-01  BH=  6.2000E-01  RKS=  2.0000E+01"));
  EXPECT_TRUE(contains("  EPS26=  2.5000E-01"));
  EXPECT_TRUE(contains("  SUBSIN=  2.0000E+02"));
  EXPECT_TRUE(has("    INHIB SPECIES    3 CONC="));
  EXPECT_TRUE(contains(" KTOX=  1.0000E+02 NEXP=  1.0000E+00 MEXP=  2.0000E+00"));
  EXPECT_TRUE(has("    INHIB TERMS: FINHI(1)="));
  EXPECT_TRUE(has(" - Autotrophic Equation   1"));
  EXPECT_TRUE(has("  RNUA=  8.0000E-01  YA=  2.4000E-01  RKOA=  4.0000E-01  BA=  5.0000E-02"));
  EXPECT_TRUE(contains("    AMWSPE=  1.0000E+00"));
  EXPECT_EQ(data::CSERVS.ITRACE, 0) << "the caller's level is back";
}

// The steady-state model under the switch: the element-form concentrations, the pathway factors
// of each oxygen pass, the population solution (start values, each biomass, acetic-acid and
// share pass with its table, the substrate balances, the rates, the end of the biomass loop, the
// nitrifiers' balance) and the state the last pass leaves with every rate.
TEST_F(ReactorTrace, SteadyStateModelTracesItsPassesAndFinalStateUnderTheDebugSwitch) {
  data::CDEBUG.LDEBUG(105) = true;
  data::CSERVS.ITRACE = 0;
  elec::BIORM1(1, x_.ref(), data::CSOL75.A1.ref());
  for (const char* start : {"   - BIORM2:  INITIAL GUESSES: XHV=", "       SUBSTRM:", "       BETAM:   1.00000E+00",
                            " **** XHV ITERATION   1   XHV=", "  *** RACET ITERATION   1", "   ** BETAM ITERATION   1",
                            "  I   BETAM     RHGFAC    RHDFAC    SUB1      SUB2      SUB3     SUB4      SUB5",
                            "  1 1.000E+00", "       SUBSTRATE  1 - QUADR SOLN - SUBSTRM = ",
                            "       I     BETAM         BETAX       IBETAX", "   ** BETAM Converged **",
                            "  *** RACET Converged", "       I      RHGM          RHDM", "       XHVCAL=",
                            " **** XHV Converged", "  In BIORC7,  SNHAV=", "  -- Concentrations (ITYP=1)",
                            "   SUMNH3=", "   S  1 A1=  1.0000E+00", "    THMIN  =", "    SUBSTRATE  1",
                            "    RATES(1,   1)=", "    RATES(8,   1)=", "    RATES(1,   2)=",
                            "   ** AMMONIA SUM, SUBSTRATE   1", "      SUMADD=", "   ** ACETIC PRODUCED, SUMAC=",
                            "    SUMNX =", "   ** AMMONIA: IN=", "   ** AMMONIA SUM, AUTOTROPHIC", "  AUTOTROPHIC - DO=",
                            "    AAM(1)=", "  ** Autotrophic Reaction 1:   IRCN=   2"})
    EXPECT_TRUE(has(start)) << start;
  EXPECT_TRUE(contains("BIORM2, ENTERING"));
  EXPECT_TRUE(contains("BIORM2, LEAVING"));
  EXPECT_EQ(data::CSERVS.ITRACE, 0);
}

// During the solve each oxygen pass lists its demands before the bracket and the implied DO.
TEST_F(ReactorTrace, OxygenLoopListsTheDemandsOfEachPass) {
  data::CDEBUG.LDEBUG(105) = true;
  data::CENGIN.OXMTC = 5.0;
  elec::BIORM1(2, x_.ref(), data::CSOL75.A1.ref());
  EXPECT_TRUE(has("  -- Concentrations (ITYP=2)"));
  const auto& l = trace_lines();
  const auto demands = std::find_if(l.begin(), l.end(), [](const std::string& r) { return r.rfind("     OXHET =", 0) == 0; });
  ASSERT_NE(demands, l.end());
  ASSERT_NE(demands + 1, l.end());
  EXPECT_EQ((demands + 1)->rfind("     DOXMIN=", 0), 0u) << *(demands + 1);
}

TEST_F(ReactorTrace, TimeStepModelListsFifteenFactorsNoMolarMassAndItsStepBlocks) {
  data::CDEBUG.LDEBUG(105) = true;
  data::CENGIN.TINC = 1.0;
  data::CENGIN.DT = 0.5;
  x_(1) = 30.0;
  elec::BIOTM1(1, x_.ref(), data::CSOL75.A1.ref());
  EXPECT_TRUE(has("  SUBSTR   1:   SUBSIN="));
  EXPECT_TRUE(has("  YG=  6.7000E-01  RNUH=  6.0000E+00  BH=  6.2000E-01  CODSUB=  1.0000E+00"));
  EXPECT_TRUE(contains("  EPS21=  5.0000E-01"));
  EXPECT_FALSE(contains("EPS23=")) << "only the first fifteen factors";
  EXPECT_FALSE(contains("EPS26="));
  EXPECT_TRUE(contains("  BETA="));
  EXPECT_TRUE(has(" - Autotrophic Equation   1"));
  EXPECT_FALSE(contains("AMWSPE="));
  // The step's own blocks: the entry amounts, the available substrate, the switch, the
  // pathway factors and growth of each treated substrate, the nitrifiers and the rates.
  for (const char* start : {"   TK=  2.9315E+02  PH=  7.0000E+00  SUMNO=", "   Substrate   1  COMOUT (Liq In)=",
                            "  SUBSINM=", "   SNH=", "   SUBSTRATE   1  A1M=", "   SUBSTRATE   1  RNUHM=",
                            "    Autotrophic Reactiion   1   XAVM=", "    RATES(1,   1)=", "    RATES(6,   1)=",
                            "    SUBSTRATE   1     SUBSTR=", "    RATES(1,   2)="})
    EXPECT_TRUE(has(start)) << start;
}

TEST_F(ReactorTrace, NothingWithoutTheDebugSwitchWhateverTheTraceLevel) {
  data::CSERVS.ITRACE = 9;
  elec::BIORM1(1, x_.ref(), data::CSOL75.A1.ref());
  data::CENGIN.TINC = 1.0;
  data::CENGIN.DT = 0.5;
  elec::BIOTM1(1, x_.ref(), data::CSOL75.A1.ref());
  EXPECT_FALSE(contains("Substrate"));
  EXPECT_FALSE(contains("SUBSTR"));
  EXPECT_FALSE(contains("Autotrophic Equation"));
  EXPECT_FALSE(contains("XHV ITERATION"));
  EXPECT_FALSE(contains("BIORM2"));
  EXPECT_EQ(data::CSERVS.ITRACE, 9);
  data::CSERVS.ITRACE = 0;
}

}  // namespace kinetics_bio_trace_test
