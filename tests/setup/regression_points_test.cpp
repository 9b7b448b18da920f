// Regression points on a small table of named variables (value i at position i): the names of
// two data sets resolved to variables, the fixed/unknown exchange between points of different
// data sets, and the loading of a point's parameters and data values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "data/allocation.hpp"
#include "data/records.hpp"
#include "line_capture.hpp"
#include "modelfile/fixture.hpp"
#include "named_variables.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"

namespace setup_regression_points_test {

using namespace data;

const std::vector<std::string> kNames = {"T", "PT", "FNACLY", "PHE", "PHEC", "PH", "LNACLAQ", "XA", "XB", "PAR1", "KX"};

using named_variables::fresh;

class RegressionPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    std::vector<std::pair<std::string, double>> vars;
    for (std::size_t v = 0; v < kNames.size(); ++v) vars.emplace_back(kNames[v], 101.0 + static_cast<double>(v));
    named_variables::install(vars, 2);
    // Two data sets: set 1 has independent T and the input species NACLIN, dependent PHE;
    // set 2 has independent PT, dependent XA; one parameter PAR1, one unknown name.
    fresh(CENGIN.NINDDS, 2);
    fresh(CENGIN.NDEPDS, 2);
    fresh(CSOL4B.INDNAM, 2, 2);
    fresh(CSOL4B.A4, 1, 2);
    for (auto* t : {&CSOL9.NINDPT}) fresh(*t, 2, 2);
    for (auto* t : {&CSOL9.NDEPPT, &CSOL9.NDEVPT, &CSOL9.LDEPPT, &CENGIN.LDEPAV}) fresh(*t, 1, 2);
    fresh(CSOL4B.A2, 2);
    fresh(CSOL9.IPRVAR, 2);
    fresh(CSOL9.PRVAL, 2);
    fresh(CENGIN.RGPSEN, 2);
    CENGIN.NRGDS = 2;
    CENGIN.NINDDS(1) = 2;
    CENGIN.NINDDS(2) = 1;
    CENGIN.NDEPDS(1) = CENGIN.NDEPDS(2) = 1;
    CSOL4B.INDNAM(1, 1) = "T";
    CSOL4B.INDNAM(2, 1) = "NACLIN";
    CSOL4B.INDNAM(1, 2) = "PT";
    CSOL4B.A4(1, 1) = "PHE";
    CSOL4B.A4(1, 2) = "XA";
    CENGIN.NRGPAR = 2;
    CSOL4B.A2(1) = "PAR1";
    CSOL4B.A2(2) = "NOPAR";
    // Points: 1 and 2 of set 1, 3 of set 2; data values per point: independent, then dependent.
    CENGIN.NRGPTS = 3;
    fresh(CENGIN.RGDSPT, 3);
    CENGIN.RGDSPT(1) = CENGIN.RGDSPT(2) = 1;
    CENGIN.RGDSPT(3) = 2;
    fresh(CENGIN.RGDATA, 8);
    const double dat[] = {298.15, 1.0, 7.1, 308.15, 2.0, 7.2, 3.5, 0.25};
    for (int k = 1; k <= 8; ++k) CENGIN.RGDATA(k) = dat[k - 1];
    CENGIN.ICASE = 1;
    CENGIN.IRGPT = 1;
    CSERVS.IPROUE = 1;
    capture::start();
  }
  void TearDown() override {
    elec::SET_FILEFCALL(nullptr);
    data::fresh_state();
  }
  int var(const std::string& n) { return elec::IVQT(n); }
};

TEST_F(RegressionPoints, NamesResolveToVariablesAndMissingOnesAreReported) {
  elec::REGCHK();
  EXPECT_EQ(CSOL9.NINDPT(1, 1), var("T"));
  EXPECT_EQ(CSOL9.NINDPT(2, 1), var("FNACLY"));  // the input species' inflow variable
  EXPECT_EQ(CSOL9.NINDPT(1, 2), var("PT"));
  // "PHE": the E followed by a blank gives the E-less and the "EC" variants.
  EXPECT_EQ(CSOL9.NDEPPT(1, 1), var("PHE"));
  EXPECT_EQ(CSOL9.NDEVPT(1, 1), var("PH"));
  EXPECT_EQ(CSOL9.LDEPPT(1, 1), var("PHEC"));
  // "XA" has no such E.
  EXPECT_EQ(CSOL9.NDEVPT(1, 2), var("XA"));
  EXPECT_EQ(CSOL9.LDEPPT(1, 2), 0);
  EXPECT_EQ(CSOL9.IPRVAR(1), var("PAR1"));
  EXPECT_EQ(CSOL9.IPRVAR(2), 0);
  const std::string t = capture::text();
  EXPECT_NE(t.find(" *** ERROR: PARAMETER NOPAR            IS NOT IN MODEL."), std::string::npos) << t;
  EXPECT_EQ(t.find("REGRESSION VARIABLE"), std::string::npos) << t;
}

TEST_F(RegressionPoints, AnUnknownRegressionVariableIsReportedAndTheRestResolved) {
  CSOL4B.A4(1, 2) = "NOSUCH";
  elec::REGCHK();
  EXPECT_EQ(CSOL9.NDEPPT(1, 2), 0);
  EXPECT_EQ(CSOL9.NINDPT(1, 2), var("PT"));
  EXPECT_NE(capture::text().find(" *** ERROR: REGRESSION VARIABLE NOSUCH           IS NOT IN MODEL."),
            std::string::npos);
}

TEST_F(RegressionPoints, PointsOfOneDataSetExchangeNothing) {
  CENGIN.IRGPT = 2;
  CENGIN.ICASE = 2;
  elec::REGCHK();
  EXPECT_EQ(CENGIN.NCHG1, 0);
  EXPECT_EQ(CENGIN.NCHG2, 0);
  EXPECT_EQ(CENGIN.IRGCHG, 0);
}

TEST_F(RegressionPoints, ANewDataSetFixesItsInputsAndFreesItsMeasuredVariable) {
  CSOL3L.KV(5, var("PT")) = 1;   // was an unknown: becomes fixed
  CSOL3L.KV(5, var("XA")) = 2;   // the measured variable: becomes an unknown
  CSOL3L.KV(5, var("T")) = 2;
  CSOL3L.KV(5, var("FNACLY")) = 2;
  CENGIN.IRGPT = 3;
  CENGIN.ICASE = 3;
  elec::REGCHK();
  EXPECT_EQ(CENGIN.NCHG1, 1);
  EXPECT_EQ(CSOL3Q.ICHG1(1), var("PT"));
  EXPECT_EQ(CSOL3L.KV(5, var("PT")), 2);
  // The two counts would differ (1 fixed, 1 freed: equal), so set 1's inputs stay fixed.
  EXPECT_EQ(CENGIN.NCHG2, 1);
  EXPECT_EQ(CSOL3Q.ICHG2(1), var("XA"));
  EXPECT_DOUBLE_EQ(CSOL3Q.A3(1), 100.0 + var("XA"));
  EXPECT_EQ(CSOL3L.KV(5, var("XA")), 1);
  EXPECT_EQ(CSOL3L.KV(5, var("T")), 2);
  // The other data set's measured value is cleared.
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("PHE")), 0.0);
  EXPECT_EQ(CENGIN.IRGCHG, 1);
}

TEST_F(RegressionPoints, UnequalCountsFreeThePreviousSetsUnusedInputsExceptExemptKinds) {
  CSOL3L.KV(5, var("PT")) = 1;
  CSOL3L.KV(5, var("XA")) = 1;  // already unknown: nothing to free for it
  CSOL5C.NWHA(var("FNACLY")) = 22;  // exempt kind
  CENGIN.IRGPT = 3;
  CENGIN.ICASE = 3;
  elec::REGCHK();
  EXPECT_EQ(CENGIN.NCHG1, 1);
  ASSERT_EQ(CENGIN.NCHG2, 1);
  EXPECT_EQ(CSOL3Q.ICHG2(1), var("T"));
  EXPECT_EQ(CSOL3L.KV(5, var("T")), 1);
  EXPECT_EQ(CSOL3L.KV(5, var("FNACLY")), 2);
}

TEST_F(RegressionPoints, TheFirstPointOfTheRunExchangesNothing) {
  CSOL3L.KV(5, var("T")) = 1;
  elec::REGCHK();
  EXPECT_EQ(CENGIN.NCHG1, 0);
  EXPECT_EQ(CSOL3L.KV(5, var("T")), 1);
}

TEST_F(RegressionPoints, AFullExchangeListStopsInsteadOfWritingPastIt) {
  fresh(CSOL3Q.ICHG1, 1);
  CENGIN.NINDDS(2) = 2;
  CSOL4B.INDNAM(2, 2) = "XB";
  CSOL3L.KV(5, var("PT")) = 1;
  CSOL3L.KV(5, var("XB")) = 1;
  CENGIN.IRGPT = 3;
  CENGIN.ICASE = 3;
  try {
    elec::REGCHK();
    FAIL() << "no stop";
  } catch (const base::FatalStop& s) {
    EXPECT_NE(s.text().find("regchk:  more than 1 variables"), std::string::npos) << s.text();
    EXPECT_NE(s.text().find("XB"), std::string::npos) << s.text();
  }
}

TEST_F(RegressionPoints, LoadingAPointWritesParametersInputsAndMeasuredValues) {
  elec::REGCHK();  // resolve the names
  CSOL9.PRVAL(1) = 0.75;
  CENGIN.IRGPT = 2;
  CENGIN.NCHG2 = 1;
  CSOL3Q.ICHG2(1) = var("PHE");
  elec::SPRGIN();
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("PAR1")), 0.75);
  // Point 2 starts after point 1's three values.
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("T")), 308.15);
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("FNACLY")), 2.0);
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("PHE")), 7.2);
  EXPECT_DOUBLE_EQ(CSOL3Q.A3(1), 7.2);
  EXPECT_EQ(CENGIN.LDEPAV(1, 1), CSOL3L.KV(8, var("PHEC")));
  CENGIN.IRGPT = 3;
  elec::SPRGIN();
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("PT")), 3.5);
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("XA")), 0.25);
  EXPECT_EQ(CENGIN.LDEPAV(1, 2), 0);
}

TEST_F(RegressionPoints, AStatusSixInputStopsTheLoadAndStartsMeasuredValuesAtOne) {
  elec::REGCHK();
  CENGIN.IRGPT = 2;
  CSOL3L.KV(5, var("FNACLY")) = 6;
  CENGIN.RGPSEN(1) = 0.3;
  CENGIN.RGPSEN(2) = 0.0;
  elec::SPRGIN();
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("T")), 308.15);
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("FNACLY")), 100.0 + var("FNACLY"));
  EXPECT_DOUBLE_EQ(CSOL3L.AV(var("PHE")), 1.0);
  EXPECT_DOUBLE_EQ(CENGIN.RGPSEN(1), 1.0);
  EXPECT_DOUBLE_EQ(CENGIN.RGPSEN(2), 0.0);
}

TEST_F(RegressionPoints, DataValuesShorterThanThePointsNeedStop) {
  elec::REGCHK();
  fresh(CENGIN.RGDATA, 4);
  CENGIN.IRGPT = 2;
  EXPECT_THROW(elec::SPRGIN(), base::FatalStop);
}

}  // namespace setup_regression_points_test
