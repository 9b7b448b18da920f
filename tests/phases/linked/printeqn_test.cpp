// The equation set of the two-liquid analysis: derivation and listing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "phases/phases.hpp"
#include "phases/two_liquid.hpp"
#include "two_liquid_fixture.hpp"

namespace {

using namespace twoliq;

class Printeqn : public Fixture {
 protected:
  // Water (H, O), NACLAQ, NAION, CLION with the ion pair's reaction; codes 1 H, 2 O, 3 Na, 4 Cl.
  void sodium_chloride() {
    add("H2O", Water, 0.0, {{1, 2.0}, {2, 1.0}});
    add("NACLAQ", Neutral, 0.0, {{3, 1.0}, {4, 1.0}});
    add("NAION", Ion, 1.0, {{3, 1.0}});
    add("CLION", Ion, -1.0, {{4, 1.0}});
  }
  // The set derived for the feed of water, NACLAQ, NAION, CLION (no vapour); one row per species.
  elec::phases::TwoLiquidSet derive(const std::vector<double>& feed, int nr) {
    sodium_chloride();
    elec::phases::TwoLiquidSet s = elec::phases::two_liquid_set(feed, {}, {});
    EXPECT_EQ(s.nr, nr);
    EXPECT_EQ(s.neqr, 1);
    EXPECT_EQ(s.neqr + s.nc(), PROBQO.NMSE);
    print_on();
    return s;
  }
};

// Water with sodium chloride: one reaction, no zero species, and three components: mended, H and
// O of water alone count once, so that reactions, zero species and components make one row per
// species (four components made five rows for four species).
TEST_F(Printeqn, SodiumChlorideSetAndListing) {
  elec::phases::TwoLiquidSet s = derive({0.8, 0.1, 0.05, 0.05}, 1);
  ASSERT_EQ(s.nc(), 3);
  EXPECT_EQ(s.codes, (std::vector<int>{1, 3, 4}));
  EXPECT_NEAR(s.ctot[0], 1.6, 1e-15);
  auto nur = s.matrix(4);
  EXPECT_EQ(nur(1, 1), 0.0);
  EXPECT_NEAR(nur(1, 2), -1.0, 1e-12);
  EXPECT_NEAR(nur(1, 3), 1.0, 1e-12);
  EXPECT_NEAR(nur(1, 4), 1.0, 1e-12);
  elec::PRINTEQN(s.nr, s.neqr, s.nc(), nur);
  const std::vector<std::string> want{"",
                                      "",
                                      "NUMBER OF AQUEOUS SPECIES=     4",
                                      "NUMBER OF MATERIAL CODES =     3",
                                      "NUMBER OF EQUILIBRIUM EQ =     1",
                                      "NUMBER OF ZERO SPECIES   =     0",
                                      "",
                                      "",
                                      "    1 NACLAQ = NAION + CLION"};
  EXPECT_EQ(captured(), want);
}

// A species absent from the feed ends as a zero-species row, listed by name.
TEST_F(Printeqn, AbsentSpeciesIsAZeroSpecies) {
  elec::phases::TwoLiquidSet s = derive({0.8, 0.0, 0.1, 0.1}, 0);
  elec::PRINTEQN(s.nr, s.neqr, s.nc(), s.matrix(4));
  EXPECT_EQ(captured().back(), "    1  ZERO SPECIES NACLAQ");
}

// Coefficients: magnitudes below 1.001 print without a number, others with up to three
// trailing zeros removed; an overlong reaction is cut at the end of its 160-character text
// (mended: it was written past the line).
TEST_F(Printeqn, CoefficientsAndLongReactions) {
  struct Case {
    std::vector<double> row;
    const char* line;
  } cases[] = {{{-1.0, -2.0, 1.0, 0.0, 0.0}, "    1 A + 2 B = D"},
               {{-2.0, -1.5, 1.0005, 0.5, 1.25}, "    1 2 A + 1.5 B = D + E + 1.25 F"},
               {{-10.0, 0.0, 3.0, 0.0, 0.0}, "    1 10 A = 3 D"}};
  add("A", Neutral);
  add("B", Neutral);
  add("D", Neutral);
  add("E", Neutral);
  add("F", Neutral);
  print_on();
  for (const Case& c : cases) {
    captured().clear();
    std::vector<double> m = c.row;
    elec::PRINTEQN(1, 1, 0, base::ArrayRef<double, 2>(m.data(), 1, 5));
    EXPECT_EQ(captured().back(), c.line);
  }
  TearDown();
  SetUp();
  const std::string name = "SPECIESNAME";
  std::vector<double> m;
  for (int k = 1; k <= 14; ++k) {
    add(name + std::string(1, static_cast<char>('A' + k)), Neutral);
    m.push_back(k <= 7 ? -1.0 : 1.0);
  }
  print_on();
  elec::PRINTEQN(1, 1, 0, base::ArrayRef<double, 2>(m.data(), 1, 14));
  const std::string& l = captured().back();
  EXPECT_EQ(l.size(), 6u + 160u);
  EXPECT_EQ(l.substr(0, 18), "    1 SPECIESNAMEB");
}

// Nothing is listed with the messages suppressed, whatever the print switch; TOUTPUT reports
// the suppression flag.
TEST_F(Printeqn, SuppressedMessages) {
  sodium_chloride();
  std::vector<double> m{0.0, -1.0, 1.0, 1.0};
  print_on();
  CSERVS.NMSUPP = 1;
  elec::PRINTEQN(1, 1, 3, base::ArrayRef<double, 2>(m.data(), 1, 4));
  EXPECT_TRUE(captured().empty());
  int flag = -1;
  elec::TOUTPUT(flag);
  EXPECT_EQ(flag, 1);
  CSERVS.NMSUPP = 0;
  elec::TOUTPUT(flag);
  EXPECT_EQ(flag, 0);
}

// The ln K of the vapour reactions at T and P: per vapour species the reaction whose first
// species it is (the last one when several are), from the K-value fits (ln K = ln 10 (a + b/T)).
TEST_F(Printeqn, VapourReactionConstants) {
  add("H2O", Water);
  add("H2OVAP", Vapour);
  add("SOLVAP", Vapour);
  CSOL2A.NK = 3;
  const int first[3] = {2, 3, 2};
  const double a[3] = {1.0, 2.0, 3.0}, b[3] = {100.0, 200.0, 300.0};
  for (int r = 1; r <= 3; ++r) {
    CSOL2C.A20(1, r) = first[r - 1];
    CSOL2B.AXFIT(1, r) = a[r - 1];
    CSOL2B.AXFIT(2, r) = b[r - 1];
    CSOL2J.AKNAMEO(r) = "KVAP" + std::to_string(r);
  }
  std::vector<double> akv(2, 0.0);
  elec::CALCKX(0, 350.0, 1.0, base::ArrayRef<double, 1>(akv.data(), 2));
  // The fits use the engine's rounded ln 10 (2.302585).
  EXPECT_NEAR(akv[0], std::log(10.0) * (3.0 + 300.0 / 350.0), 1e-6);
  EXPECT_NEAR(akv[1], std::log(10.0) * (2.0 + 200.0 / 350.0), 1e-6);
}

// Where the K values come from a linearisation window (standard-state mode 1), a call that
// only re-evaluates (IFLAG 1) inside the window reads the window's straight line; a full
// evaluation (IFLAG 0) recomputes ln K at T itself. ln K = ln 10 (1 + 3000/T) bends enough
// over one kelvin for the two to differ by about 1.6e-4.
TEST_F(Printeqn, HandSetFullEvaluationRecomputesLinearisedKValues) {
  add("H2O", Water);
  add("H2OVAP", Vapour);
  CSOL2A.NK = 1;
  CSOL2F.NHELG = 1;
  CSOL2F.NHDIR = 0;
  CSOL2C.A20(1, 1) = 2;
  CSOL2C.IRXSPO(1, 1) = 2;
  CSOL2B.KFORM(1) = 1.0;
  CSOL2B.AXFIT(1, 1) = 1.0;
  CSOL2B.AXFIT(2, 1) = 3000.0;
  CSOL2J.AKNAMEO(1) = "KH2OVAP";
  CSOL3L.ITER = 0;
  std::vector<double> akv(1, 0.0);
  const base::ArrayRef<double, 1> AKV(akv.data(), 1);
  elec::CALCKX(1, 350.0, 1.0, AKV);  // the window is made at 350 K
  const double exact = 2.302585 * (1.0 + 3000.0 / 351.0);
  elec::CALCKX(1, 351.0, 1.0, AKV);
  const double linear = akv[0];
  EXPECT_GT(std::fabs(linear - exact), 1e-4);
  elec::CALCKX(0, 351.0, 1.0, AKV);
  EXPECT_NEAR(akv[0], exact, 1e-9);
}

}  // namespace
