// The phase inclusion analysis on hand-made states: tendencies from the solid equations'
// residuals, the inclusion and exclusion proposals per mode, temperature ranges, the limit on
// solids added in one pass, the scheme history and its limit, the vapour removal, and the
// mended faults (history writes past its columns, solid marks without a reaction).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/format.hpp"
#include "phases/phase_fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

class Phasex : public phasetest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    slots_ = 0;
    t_ = var("T", 298.15, 2);
    pt_ = var("PT", 1.0, 2);
    liq_ = var("LIQMOL", 55.0);
    CSETUP.NTPTR = t_;
    CSETUP.NPTPTR = pt_;
    CSETUP.NLIQPT = liq_;
    CSETUP.NVPTR = 0;
    CSETUP.NTOPT = 0;
    CSETUP.VELIM = 0.0;
    na_ = species("NAION", var("NAION", 0.01));
    cl_ = species("CLION", var("CLION", 0.01));
    ca_ = species("CAION", var("CAION", 0.01));
    CSOL2A.MBCH = 1;
    CSOL2A.MBCO = 8;
  }
  // A solid NAME with amount a, included or not, whose equation has the residual r and whose
  // reaction has the solid coefficient d; its components are `codes`. Returns its slot.
  int solid(const std::string& name, double a, bool included, double r, double d = 1.0,
            std::initializer_list<int> codes = {}) {
    const int v = var(name, a);
    const int sp = species(name, v);
    CSOL2E.IPPT(sp) = 1;
    int c = 1;
    for (int code : codes) CSOL2A.NCOMP(c++, sp) = code;
    const int e = equation(1, r);
    const int k = ++slots_;
    slot(k, e, v, included, k, {{sp, d}, {na_, -1.0}, {cl_, -1.0}});
    return k;
  }
  int run(int mode) {
    lay_out();
    int nfin = -1;
    elec::PHASEX(mode, nfin);
    return nfin;
  }
  // The message-file lines of one analysis in MODE at trace level 5 (blank lines left out); its
  // count of phase changes in NFIN.
  std::vector<std::string> traced(int mode, int* nfin = nullptr) {
    lay_out();
    data::CSERVS.ITRACE = 5;
    int n = -1;
    const auto lines = phasetest::message_lines([mode, &n] { elec::PHASEX(mode, n); });
    if (nfin != nullptr) *nfin = n;
    data::CSERVS.ITRACE = 0;
    return lines;
  }
  int sp_of(const std::string& name) {
    for (int i = 1; i <= CSOL2A.NU; ++i)
      if (CSOL2J.VNAME(i).view().substr(0, name.size()) == name) return i;
    return 0;
  }
  int t_ = 0, pt_ = 0, liq_ = 0, na_ = 0, cl_ = 0, ca_ = 0, slots_ = 0;
};

TEST_F(Phasex, WithoutSolidsVapourOrSecondLiquidOnlyCountsAndRestores) {
  CENGIN.IPRECI = 3;
  for (int mode : {0, 2, 101}) {
    EXPECT_EQ(run(mode), 0) << mode;
    EXPECT_EQ(CENGIN.IPRECI, 3) << mode;
    EXPECT_EQ(CENGIN.IPHSTA, 1) << mode;
  }
}

struct TendencyCase {
  double r, d, want;
};

class Tendencies : public Phasex, public ::testing::WithParamInterface<TendencyCase> {};

TEST_P(Tendencies, FromTheResidualAndTheSolidsCoefficient) {
  const auto c = GetParam();
  const int k = solid("NACLPPT", 0.0, false, c.r, c.d);
  CSOL3N.IOPTN(77) = 1;
  run(0);
  const double got = CENGIN.SCLTND(sp_of("NACLPPT"));
  if (c.want == 0.0) EXPECT_EQ(got, 0.0);
  else EXPECT_NEAR(got / c.want, 1.0, 1e-12);
  EXPECT_EQ(CSOL3G.NPWOW(k), c.want > 1.0001 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Tendencies,
                         ::testing::Values(TendencyCase{-400.0, 1.0, std::exp(300.0)},  // R < -300
                                           TendencyCase{-400.0, 0.5, std::exp(300.0)},
                                           TendencyCase{-250.0, 0.5, 0.0},  // R/D outside the limits
                                           TendencyCase{-250.0, 1.0, std::exp(250.0)},
                                           TendencyCase{-1.0, 2.0, std::exp(0.5)},
                                           TendencyCase{1.0, 1.0, std::exp(-1.0)},
                                           TendencyCase{-1.0, 1e-21, 0.0}));  // |D| <= 1e-20

TEST_F(Phasex, SwitchedOffParticipantGivesResidual85AndNoInclusion) {
  const int k = solid("NACLPPT", 0.0, false, -5.0);
  CSOL5H.ISPON(cl_) = 0;
  EXPECT_EQ(run(0), 0);
  EXPECT_NEAR(CENGIN.SCLTND(sp_of("NACLPPT")), std::exp(-85.0), 1e-50);
  EXPECT_EQ(CSOL3G.NPWOW(k), 0);
}

TEST_F(Phasex, SupersaturatedSolidIsIncludedWithAStartAmountAndSchemesAreRecorded) {
  const int k = solid("NACLPPT", 0.0, false, -2.0);
  const int v = CSOL3L.N(1);
  EXPECT_EQ(run(0), 1);
  EXPECT_EQ(CSOL3G.NPWOW(k), 1);
  EXPECT_EQ(CSOL3G.ISLDXQ(k), 0);
  EXPECT_EQ(CSOL3G.ISLDXI(k), 0);
  EXPECT_EQ(value(v), 1e-6);
  EXPECT_EQ(CENGIN.IPHSTA, 0);
  EXPECT_EQ(CENGIN.IPRECI, 2);
  EXPECT_EQ(CENGIN.NEXHIS(k, 1), 0);  // the configuration before the change
  EXPECT_EQ(CENGIN.NEXHIS(k, 2), 1);
}

TEST_F(Phasex, InLoopModeDoesNotAdvanceTheSchemeNumber) {
  solid("NACLPPT", 0.0, false, -2.0);
  CENGIN.IPRECI = 4;
  EXPECT_EQ(run(2), 1);
  EXPECT_EQ(CENGIN.IPRECI, 4);
}

TEST_F(Phasex, SlightlyNegativeSupersaturatedSolidStaysInTheLoopButNotAfterConvergence) {
  // V = -0.005 LIQMOL, S = 1.5
  for (int mode : {2, 0}) {
    SCOPED_TRACE(mode);
    TearDown();
    SetUp();
    const int k = solid("NACLPPT", -0.005 * 55.0, true, -std::log(1.5));
    const int nfin = run(mode);
    EXPECT_EQ(nfin, mode == 0 ? 1 : 0);
    EXPECT_EQ(CSOL3G.NPWOW(k), mode == 0 ? 0 : 1);
    if (mode == 0) {
      EXPECT_EQ(value("NACLPPT"), 0.0);
      EXPECT_EQ(CSOL3G.ISLDXQ(k), 1);
      EXPECT_EQ(CSOL3G.ISLDXI(k), CSOL3G.ISLDID(k));  // its unknown's entry in the bound vectors
    }
  }
}

TEST_F(Phasex, SolidWithLtNameIsNeverAnalysed) {
  const int k = solid("FELT", 0.0, false, -5.0);
  EXPECT_EQ(run(0), 0);
  EXPECT_EQ(CSOL3G.NPWOW(k), 0);
  EXPECT_EQ(CENGIN.SCLTND(sp_of("FELT")), 0.0);
}

struct RangeCase {
  double below;  // K below the lower limit
  int tr;        // -1 tolerated, 1 excluded
};
class Ranges : public Phasex, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(Ranges, SolidJustBelowItsRangeIsToleratedWhileTheTemperatureIsComputed) {
  const int k = solid("NACLPPT", 1.0, true, 0.0);
  CSOL5L.NSOL = 1;
  CSOL5L.SOLNAM(1) = "NACLPPT";
  CSOL2G.SLDSPN(1) = sp_of("NACLPPT");  // the range's column in the file's solid tables
  CSOL2G.TSLDRG(1, 1) = 298.15 + GetParam().below;
  CSOL2G.TSLDRG(2, 1) = 400.0;
  CSOL3L.KV(5, t_) = 1;
  const int nfin = run(0);
  if (GetParam().tr == -1) {
    EXPECT_EQ(nfin, 0);
    EXPECT_EQ(CSOL3G.NPWOW(k), 1);
    EXPECT_GT(CENGIN.SCLTND(sp_of("NACLPPT")), 0.0);
    // The search then restarts with strict ranges.
    EXPECT_EQ(CENGIN.ITRLAX, 1);
    EXPECT_EQ(CENGIN.IPRECI, 0);
    EXPECT_EQ(CENGIN.IPHSTA, 0);
  } else {
    EXPECT_EQ(nfin, 1);
    EXPECT_EQ(CSOL3G.NPWOW(k), 0);
    EXPECT_EQ(CENGIN.SCLTND(sp_of("NACLPPT")), 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Ranges, ::testing::Values(RangeCase{4.0, -1}, RangeCase{6.0, 1}));

// The range is the one of the species' own column of the model file's solid tables, which
// number every solid-type species: here a suspended species takes column 1 and the only solid
// of the list is in column 2. Before, the solid's place in the list (1) chose the column, so
// the suspended species' range, which excludes 298.15 K, kept the solid out.
TEST_F(Phasex, RangeComesFromTheSpeciesOwnColumnOfTheSolidTables) {
  const int k = solid("NACLPPT", 1.0, true, 0.0);
  CSOL5L.NSOL = 1;
  CSOL5L.SOLNAM(1) = "NACLPPT";
  CSOL2G.SLDSPN(1) = sp_of("NA");  // a suspended species, in the file's numbering first
  CSOL2G.SLDSPN(2) = sp_of("NACLPPT");
  CSOL2G.TSLDRG(1, 1) = 350.0;
  CSOL2G.TSLDRG(2, 1) = 400.0;
  CSOL2G.TSLDRG(1, 2) = 250.0;
  CSOL2G.TSLDRG(2, 2) = 400.0;
  EXPECT_EQ(run(0), 0);
  EXPECT_EQ(CSOL3G.NPWOW(k), 1);
  EXPECT_GT(CENGIN.SCLTND(sp_of("NACLPPT")), 0.0);
}

TEST_F(Phasex, LimitsCloserThanAHundredthOfAKelvinAreOutOfRangeEverywhere) {
  const int k = solid("NACLPPT", 0.0, false, -3.0);
  CSOL5L.NSOL = 1;
  CSOL5L.SOLNAM(1) = "NACLPPT";
  CSOL2G.SLDSPN(1) = sp_of("NACLPPT");
  CSOL2G.TSLDRG(1, 1) = 298.15;
  CSOL2G.TSLDRG(2, 1) = 298.155;
  EXPECT_EQ(run(0), 0);
  EXPECT_EQ(CSOL3G.NPWOW(k), 0);
}

TEST_F(Phasex, SolidsSharingAnElementAreNotAddedInOnePass) {
  const int a = solid("CACLPPT", 0.0, false, -std::log(5.0), 1.0, {20, 17});
  const int b = solid("CASO4PPT", 0.0, false, -std::log(3.0), 1.0, {20, 16, 8});
  const int c = solid("NACLPPT", 0.0, false, -std::log(2.0), 1.0, {11, 17});
  EXPECT_EQ(run(2), 1);
  EXPECT_EQ(CSOL3G.NPWOW(a), 1);
  EXPECT_EQ(CSOL3G.NPWOW(b), 0);
  EXPECT_EQ(CSOL3G.NPWOW(c), 0);  // the selection stopped at the rejected one
  EXPECT_EQ(value("CASO4PPT"), 0.0);
  EXPECT_EQ(value("CACLPPT"), 1e-6);
}

// The related-element table: a code is related to the codes before it in its group, and a
// group ends at -1 or 0. The stronger candidate (tendency 5) holds `taken`, the weaker (3)
// `other`; a related code turns the weaker away, else both are added.
struct RelatedCase {
  int taken, other, length;
  bool rejected;
};

class RelatedElements : public Phasex, public ::testing::WithParamInterface<RelatedCase> {};

TEST_P(RelatedElements, AWeakerSolidWithACodeAfterATakenOneInItsGroupIsNotAdded) {
  const RelatedCase c = GetParam();
  const std::vector<int> table = {20, 38, 56, -1, 11, 19, 0, 12, 0};
  fresh_int(CSOL5I.MRGLST, static_cast<int>(table.size()));
  for (std::size_t i = 0; i < table.size(); ++i) CSOL5I.MRGLST(static_cast<long long>(i) + 1) = table[i];
  CSOL5I.NMRGL = c.length;
  const int a = solid("APPT", 0.0, false, -std::log(5.0), 1.0, {c.taken, 8});
  const int b = solid("BPPT", 0.0, false, -std::log(3.0), 1.0, {c.other, 1});
  EXPECT_EQ(run(2), c.rejected ? 1 : 2);
  EXPECT_EQ(CSOL3G.NPWOW(a), 1);
  EXPECT_EQ(CSOL3G.NPWOW(b), c.rejected ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Groups, RelatedElements,
                         ::testing::Values(RelatedCase{20, 56, 9, true},    // follows in its group
                                           RelatedCase{56, 20, 9, false},   // comes before
                                           RelatedCase{38, 11, 9, false},   // the next group, after -1
                                           RelatedCase{11, 19, 9, true},    // a group closed by 0
                                           RelatedCase{19, 12, 9, false},   // the next group, after 0
                                           RelatedCase{20, 38, 1, false}));  // past the table's length

TEST_F(Phasex, CaseThatAllowsNoSolidOnlyReports) {
  const int k = solid("NACLPPT", 0.0, false, -3.0);
  CENGIN.NSLDFL = -1;
  EXPECT_EQ(run(0), 0);
  EXPECT_EQ(CSOL3G.NPWOW(k), 0);
  EXPECT_NEAR(CENGIN.SCLTND(sp_of("NACLPPT")), std::exp(3.0), 1e-9);
}

// A proposal that repeats an earlier scheme loses its weakest inclusion. The reports name the
// earlier scheme it repeated (scheme 1, not the current scheme 2), and at trace level 5 the
// duplication and the dropped inclusion are traced.
TEST_F(Phasex, RepeatedSchemeDropsTheWeakestInclusion) {
  const int a = solid("CACLPPT", 0.0, false, -std::log(5.0), 1.0, {20});
  const int b = solid("NACLPPT", 0.0, false, -std::log(3.0), 1.0, {11});
  // Scheme 1 had both solids in; the current configuration (scheme 2) has both out, so
  // including both would repeat scheme 1.
  CENGIN.IPRECI = 2;
  CENGIN.NEXHIS(a, 1) = CENGIN.NEXHIS(b, 1) = 1;
  CENGIN.NEXHIS(a, 2) = CENGIN.NEXHIS(b, 2) = 0;
  CENGIN.VELHIS(1) = CENGIN.VELHIS(2) = 0.0;
  int nfin = -1;
  const auto lines = traced(0, &nfin);
  EXPECT_EQ(nfin, 2);
  EXPECT_EQ(CSOL3G.NPWOW(a), 1);
  EXPECT_EQ(CSOL3G.NPWOW(b), 0);  // the smaller tendency was dropped
  EXPECT_EQ(CENGIN.IPRECI, 3);
  EXPECT_EQ(CENGIN.NERR, 0);
  auto find = [&](const std::string& start) {
    for (const auto& l : lines)
      if (l.rfind(start, 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(find("    DUPLICATION"), "    DUPLICATION FOUND WITH IPRECI=   1");
  EXPECT_EQ(find("  IMIN=").substr(0, 19), "  IMIN=   2   VMIN=");
  EXPECT_EQ(find("  *  THE PROPOSED"), "  *  THE PROPOSED SCHEME HAS BEEN TRIED PREVIOUSLY  (ITERATION  1)");
  EXPECT_EQ(find("      THE FOLLOWING").substr(0, 57), "      THE FOLLOWING SPECIES WILL NOT BE INCLUDED: NACLPPT");
}

TEST_F(Phasex, ProposalThatCanOnlyRepeatFailsWithMessage23AndChangesNothing) {
  const int a = solid("NACLPPT", 0.0, false, -std::log(3.0), 1.0, {11});
  CENGIN.IPRECI = 2;
  CENGIN.NEXHIS(a, 1) = 1;
  CENGIN.NEXHIS(a, 2) = 0;
  EXPECT_EQ(run(0), 1);
  EXPECT_EQ(CSOL3G.NPWOW(a), 0);
  EXPECT_EQ(CENGIN.NERR, 1);
  EXPECT_EQ(CENGIN.IPHSTA, 1);
}

TEST_F(Phasex, TwentyFirstSchemeIsAppliedButNotRecorded) {
  const int a = solid("NACLPPT", 0.0, false, -std::log(3.0), 1.0, {11});
  CENGIN.IPRECI = 20;
  for (int s = 1; s <= 20; ++s) CENGIN.NEXHIS(a, s) = 0;
  for (int s = 1; s <= 20; ++s) CENGIN.VELHIS(s) = 1.0;  // other vapour state: no repeat
  EXPECT_EQ(run(0), 1);
  EXPECT_EQ(CSOL3G.NPWOW(a), 1);
  EXPECT_EQ(CENGIN.NERR, 1);
  EXPECT_EQ(CENGIN.IPRECI, 21);
  EXPECT_EQ(CENGIN.NEXHIS(a, 21), 0);
}

TEST_F(Phasex, NegativeVapourIsRemovedWithoutSolidAnalysis) {
  const int v = var("V", -0.5);
  CSETUP.NVPTR = v;
  const int k = solid("NACLPPT", 0.0, false, -3.0);
  EXPECT_EQ(run(0), 0);
  EXPECT_EQ(CSETUP.VELIM, 1.0);
  EXPECT_EQ(value(v), 0.0);
  EXPECT_EQ(CENGIN.IVCHK, 1);
  EXPECT_EQ(CENGIN.IPHSTA, 0);
  EXPECT_EQ(CSOL3G.NPWOW(k), 0);
}

TEST_F(Phasex, NegativeVapourAlreadyExcludedIsLeftAlone) {
  const int v = var("V", -0.5);
  CSETUP.NVPTR = v;
  CSETUP.VELIM = 1.0;
  run(0);
  EXPECT_EQ(value(v), -0.5);
  EXPECT_EQ(CENGIN.IVCHK, 0);
}

// Mended: the vapour path recorded its scheme without the limit on schemes, writing past the
// history's columns once 20 solid schemes had been made.
TEST_F(Phasex, VapourRemovalAfterTwentySchemesRecordsNothingPastTheHistory) {
  const int v = var("V", -0.5);
  CSETUP.NVPTR = v;
  CENGIN.IVSAVE = 1;
  CENGIN.IPRECI = 25;
  run(0);
  EXPECT_EQ(CSETUP.VELIM, 1.0);
  EXPECT_EQ(CENGIN.IVSAVE, 0);
  EXPECT_EQ(CENGIN.IPRECI, 26);
  EXPECT_EQ(CENGIN.VELHIS(21), 0.0);
}

// Mended: a solid mark on an equation that expresses no reaction indexed the reaction tables
// before their start; such a slot is passed over.
TEST_F(Phasex, SolidMarkOnAnEquationWithoutReactionIsPassedOver) {
  const int v = var("ODDPPT", 0.0);
  const int e = equation(1, -5.0);
  CSOL3G.ISLDEQ(1) = 1;
  CENGIN.IEQVAR(v) = e;
  EXPECT_EQ(run(0), 0);
  EXPECT_EQ(CSOL3G.NPWOW(1), 0);
}

}  // namespace

namespace {

TEST_F(Phasex, ReportsWithThePrintSwitchOn) {
  const int v = var("V", -0.5);
  CSETUP.NVPTR = v;
  lay_out();
  const auto lines = phasetest::message_lines([] {
    int nfin = 0;
    elec::PHASEX(0, nfin);
  });
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "  ========= PHASE FLOW RATES =========");
  EXPECT_EQ(lines[4].substr(0, 15), "VAPOR   MOLES= ");
  EXPECT_EQ(lines[5], "    VELIM=  0.0     0");
  EXPECT_EQ(lines[6], "    VAPOR INCLUSION ANALYSIS SUGGESTS THAT VAPOR DOES NOT EXIST.");
  EXPECT_EQ(lines[7], "    VAPOR WILL BE ELIMINATED.");
}

TEST_F(Phasex, PrecipitateTableWithThePrintSwitchOn) {
  solid("NACLPPT", 0.0, false, -2.0);
  lay_out();
  const auto lines = phasetest::message_lines([] {
    int nfin = 0;
    elec::PHASEX(2, nfin);
  });
  bool heading = false, line = false;
  for (const auto& l : lines) {
    heading = heading || l == "             PRECIPITATE INCLUSION ANALYSIS";
    line = line || (l.find("NACLPPT") != std::string::npos && l.find("** TO BE INCLUDED **") != std::string::npos);
  }
  EXPECT_TRUE(heading);
  EXPECT_TRUE(line);
}

}  // namespace

namespace phases_phasex_test {

// The entry and exit traces at trace level 5 with the message file on: the switches on entry,
// the scheme history once a scheme is recorded, the outcome and the solid configuration.
TEST_F(Phasex, EntryAndExitTracesAtTraceLevelFive) {
  const int k = solid("NACLPPT", 0.0, false, -2.0);
  lay_out();
  data::CSERVS.ITRACE = 5;
  auto has = [](const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  };
  const auto first = phasetest::message_lines([] {
    int nfin = 0;
    elec::PHASEX(0, nfin);
  });
  EXPECT_TRUE(has(first, "  ENTERING PHASEX"));
  EXPECT_TRUE(has(first, "   VELIM=      0.00  IVCHK="));
  EXPECT_FALSE(has(first, "  IPRECI="));  // no history before the first scheme
  EXPECT_TRUE(has(first, "   LEAVING PHASEX, IPRECI=   2  NFIN=    1"));
  EXPECT_TRUE(has(first, "     NPWOW:"));
  ASSERT_EQ(data::CSOL3G.NPWOW(k), 1);
  // The next call lists the two recorded schemes.
  const auto second = phasetest::message_lines([] {
    int nfin = 0;
    elec::PHASEX(2, nfin);
  });
  EXPECT_TRUE(has(second, "  IPRECI=   1   VELHIS:   0."));
  EXPECT_TRUE(has(second, "  IPRECI=   2   VELHIS:"));
  EXPECT_TRUE(has(second, "    NEXHIS:"));
  EXPECT_TRUE(has(second, "    VEXHIS:"));
  EXPECT_TRUE(has(second, "  CURRENT"));
  data::CSERVS.ITRACE = 0;
}

}  // namespace phases_phasex_test

namespace phases_phasex_test {

// With the print switch on, a solid that its temperature range keeps out is listed after the
// precipitate table with the system temperature and its range; one in range is not.
TEST_F(Phasex, HandSetSolidOutsideItsRangeIsListedWithItsRange) {
  const int k = solid("KCLPPT", 1.0, true, 0.0);
  solid("NACLPPT", 0.0, false, -2.0);
  CSOL5L.NSOL = 2;
  CSOL5L.SOLNAM(1) = "KCLPPT";
  CSOL5L.SOLNAM(2) = "NACLPPT";
  CSOL2G.SLDSPN(1) = sp_of("KCLPPT");
  CSOL2G.TSLDRG(1, 1) = 350.0;
  CSOL2G.TSLDRG(2, 1) = 400.0;
  lay_out();
  const auto lines = phasetest::message_lines([] {
    int nfin = 0;
    elec::PHASEX(0, nfin);
  });
  std::size_t at = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "    *** SPECIES EXCLUDED DUE TO TEMPERATURE RANGE ***") at = i;
  ASSERT_LT(at + 4, lines.size());
  EXPECT_EQ(lines[at + 1], "System Temperature =  298.150 Kelvin");
  EXPECT_EQ(lines[at + 2], "Temperature Range (Kelvin)");
  EXPECT_EQ(lines[at + 4], " KCLPPT          " + std::string(6, ' ') + "350.000    400.000");  // A16, F13.3, F11.3
  for (std::size_t i = at + 5; i < lines.size(); ++i) EXPECT_EQ(lines[i].find("NACLPPT"), std::string::npos);
  EXPECT_EQ(CSOL3G.NPWOW(k), 0);
}

// The printed sum of the scaling tendencies counts only the solids marked to be included: with
// every solid flagged out (solid flags below 0) it stays 0. Before, the flagged-out solid's
// tendency, e^2, was summed all the same.
class PrintedSum : public Phasex, public ::testing::WithParamInterface<int> {};

TEST_P(PrintedSum, TendencySumCountsOnlyTheIncludedSolids) {
  const int flags = GetParam();
  solid("NACLPPT", 0.0, false, -2.0);
  CSOL5L.NSOL = 1;
  CSOL5L.SOLNAM(1) = "NACLPPT";
  CENGIN.NSLDFL = flags;
  lay_out();
  const auto lines = phasetest::message_lines([] {
    int nfin = 0;
    elec::PHASEX(0, nfin);
  });
  CENGIN.NSLDFL = 0;
  const std::string head = "***SUM OF SCALING INDEX TO BE INCLUDED=";
  double sum = -2.0;
  for (const auto& l : lines)
    if (l.rfind(head, 0) == 0) sum = std::stod(l.substr(head.size()));
  EXPECT_NEAR(sum, flags == 0 ? std::exp(2.0) : 0.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(SolidFlags, PrintedSum, ::testing::Values(0, -1));

// At trace level 5 the proposal of the pass is listed: its counts and each proposed change.
TEST_F(Phasex, HandSetProposalIsTracedAtTraceLevelFive) {
  const int in = solid("NACLPPT", 0.0, false, -2.0);
  const int out = solid("KCLPPT", -0.5, true, 1.0);
  const auto lines = traced(0);
  auto find = [&](const std::string& start) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(start, 0) == 0) return i;
    return lines.size();
  };
  EXPECT_LT(find("** FOLLOWING INCLUSION BASED UPON SCALING"), lines.size());
  EXPECT_LT(find("** FOLLOWING EXCLUSION BASED UPON SINGULAR MATRICES"), lines.size());
  const std::size_t counts = find("     IPRECI=");
  ASSERT_LT(counts, lines.size());
  EXPECT_NE(lines[counts].find("  IX=   1  IY=   1  NKTOT=    2"), std::string::npos);
  const std::size_t head = find("          NEXCL     VEXCL");
  ASSERT_LT(head + 2, lines.size());
  EXPECT_EQ(lines[head + 1].substr(0, 10), base::fmt_I(in, 5) + "    1");
  EXPECT_EQ(lines[head + 2].substr(0, 10), base::fmt_I(out, 5) + "   -1");
}

}  // namespace phases_phasex_test
