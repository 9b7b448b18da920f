// Sublimation reactions: the ammonium chloride reaction found from the feed of its input
// species and listed with the solid on the right, the coefficient forms of the listing, the
// admission of solids, the trace amount of unfed vapour inputs and the dependent balance.
#include <gtest/gtest.h>

#include <cmath>

#include "phases/sublimation.hpp"
#include "phases/sublimation_fixture.hpp"
#include "phases/vapour_fixture.hpp"

namespace {

using namespace data;
using subltest::Ammonium;
using subltest::Model;

TEST_F(Ammonium, FedSaltGivesOneReactionWithTheSolidScaledToOne) {
  vaptest::MessageLines out;
  const std::vector<double> x = build({0.0, 0.0, 1.0});
  ASSERT_EQ(CENGIN.NSUBRX, 1);
  ASSERT_EQ(CSOL139.NSUBSPE, 3);
  EXPECT_EQ(CSOL139.NSUBMAT, 3);
  EXPECT_TRUE(out.has("===== SUBLIMATION REACTIONS ====="));
  EXPECT_TRUE(out.has("   1 NH3VAP + HCLVAP=NH4CLPPT")) << (out.lines().empty() ? "" : out.lines().back());
  for (int k = 1; k <= 3; ++k) {
    const int sp = CSOL139.SUBSPE(k);
    EXPECT_NEAR(CSOL139.SUBNU(1, k), sp == solid_ ? 1.0 : -1.0, 1e-12) << sp;
  }
  // The unfed inputs of the two vapour species get the trace amount.
  EXPECT_EQ(x[0], 1e-15);
  EXPECT_EQ(x[1], 1e-15);
  EXPECT_EQ(x[2], 1.0);
  // Three balances, one reaction among three species: exactly one balance is dependent.
  int dependent = 0;
  for (int c = 1; c <= 3; ++c) dependent += CSOL139.SUBEXC(1 + c) != 0 ? 1 : 0;
  EXPECT_EQ(dependent, 1);
  // The solid has no saved amount: its reaction stays out (the solid's set member).
  EXPECT_GE(CSOL139.SUBEXC(1), 1);
}

TEST_F(Ammonium, SolidWithSavedAmountKeepsItsReactionIn) {
  saved(solid_) = 1.0;
  build({0.0, 0.0, 1.0});
  ASSERT_EQ(CENGIN.NSUBRX, 1);
  EXPECT_EQ(CSOL139.SUBEXC(1), 0);
}

TEST(SublimationListing, CoefficientForms) {
  using elec::phases::sublimation::coefficient_text;
  struct Case {
    double c;
    const char* text;
  };
  for (const Case c : {Case{2.5, "2.5"}, Case{2.0, "2"}, Case{10.0, "10"}, Case{-0.25, "0.25"}, Case{1.125, "1.125"},
                       Case{100.0, "100"}})
    EXPECT_EQ(coefficient_text(c.c), c.text) << c.c;
}

TEST_F(Ammonium, ListedCoefficientsOtherThanOne) {
  // Ammonium as two units: 2 NH3VAP + 2 HCLVAP = (NH4CL)2, the solid scaled to 1.
  CSOL2J.VNAME(solid_) = "N2H8CL2PPT";
  for (int k = 1; k <= 3; ++k) CSOL2A.CROMP(k, solid_) *= 2.0;
  vaptest::MessageLines out;
  build({0.0, 0.0, 1.0});
  ASSERT_EQ(CENGIN.NSUBRX, 1);
  EXPECT_TRUE(out.has("   1 2NH3VAP + 2HCLVAP=N2H8CL2PPT"));
}

TEST_F(Ammonium, SolidAdmission) {
  struct Case {
    const char* what;
    double tmin, tmax, T;
    int mseframe, nsel;
    const char* selected;
    bool admitted;
  };
  const Case cases[] = {
      {"no range", 0.0, 0.0, 500.0, 1, 0, "", true},
      {"at the lower end", 250.0, 400.0, 250.0, 1, 0, "", true},
      {"at the upper end", 250.0, 400.0, 400.0, 1, 0, "", false},
      {"below the range", 250.0, 400.0, 249.0, 1, 0, "", false},
      {"range narrower than 0.01 K", 300.0, 300.005, 100.0, 1, 0, "", true},
      {"activity model 0", 0.0, 0.0, 298.15, 0, 0, "", false},
      {"no solid selected", 0.0, 0.0, 298.15, 1, -1, "", false},
      {"selected", 0.0, 0.0, 298.15, 1, 1, "NH4CLPPT", true},
      {"another selected", 0.0, 0.0, 298.15, 1, 1, "NACLPPT", false},
  };
  CSOL2G.SLDSPN(1) = solid_;  // the solid's column of the solid tables, as the model reader numbers them
  for (const Case& c : cases) {
    CSOL2G.SLDSUB(1, 1) = c.tmin;
    CSOL2G.SLDSUB(2, 1) = c.tmax;
    CSOL127.MSEFRAME = c.mseframe;
    CENGIN.NSOLLS = c.nsel;
    CSOL11B.SOLSEL(1) = c.selected;
    build({0.0, 0.0, 1.0}, c.T);
    EXPECT_EQ(in_set(solid_), c.admitted) << c.what;
    EXPECT_TRUE(in_set(nh3_) && in_set(hcl_)) << c.what;
    EXPECT_EQ(CENGIN.NSUBRX, c.admitted ? 1 : 0) << c.what;
  }
}

// A solid is judged by its own column of the solid tables, which number every solid-type
// species: a solid-solution member (600-700 K) ahead of ammonium chloride (no range) holds
// column 1, and ammonium chloride, in column 2, joins at 298.15 K.
TEST_F(Model, SolidJudgedByItsOwnColumnAfterASolidSolutionMember) {
  using subltest::kCl;
  using subltest::kH;
  using subltest::kN;
  using subltest::kO;
  add("H2O", {{kH, 2}, {kO, 1}});
  add("NH3VAP", {{kN, 1}, {kH, 3}});
  add("HCLVAP", {{kH, 1}, {kCl, 1}});
  const int member = add("NH4CLSOL", {{kN, 1}, {kH, 4}, {kCl, 1}});
  CSOL2E.ISOL(member) = 6;
  const int solid = add("NH4CLPPT", {{kN, 1}, {kH, 4}, {kCl, 1}});
  CSOL2A.NP = 2;
  input("NH3IN", {{kN, 1}, {kH, 3}});
  input("HCLIN", {{kH, 1}, {kCl, 1}});
  input("NH4CLIN", {{kN, 1}, {kH, 4}, {kCl, 1}});
  // The model reader's numbering: one column per solid-type species, in species order.
  CSOL2G.SLDSPN(1) = member;
  CSOL2G.SLDSPN(2) = solid;
  CSOL2G.SLDSUB(1, 1) = 600.0;
  CSOL2G.SLDSUB(2, 1) = 700.0;
  CSOL2G.SLDSUB(1, 2) = 0.0;
  CSOL2G.SLDSUB(2, 2) = 0.0;
  build({0.0, 0.0, 1.0}, 298.15);
  EXPECT_TRUE(in_set(solid));
  EXPECT_EQ(CENGIN.NSUBRX, 1);
}

TEST_F(Ammonium, IceNeverJoins) {
  const int ice = add("H2OPPT", {{subltest::kH, 2}, {subltest::kO, 1}});
  const int wv = add("H2OVAP", {{subltest::kH, 2}, {subltest::kO, 1}});
  input("H2OIN", {{subltest::kH, 2}, {subltest::kO, 1}});
  build({0.0, 0.0, 1.0, 1.0});
  EXPECT_FALSE(in_set(ice));
  EXPECT_TRUE(in_set(wv));
}

TEST_F(Ammonium, NothingFedGivesAnEmptySet) {
  const std::vector<double> x = build({0.0, 0.0, 0.0});
  EXPECT_EQ(CSOL139.NSUBMAT, 0);
  EXPECT_EQ(CSOL139.NSUBSPE, 0);
  EXPECT_EQ(CENGIN.NSUBRX, 0);
  EXPECT_EQ(x[0], 0.0);
}

TEST_F(Ammonium, SolidFormedFromAnUnfedVapourIsRejected) {
  // Only HCl and the salt are fed through inputs; NH3's materials come with the salt, so NH3IN
  // gets its trace and the reaction stands. Without the salt's materials nothing forms.
  const std::vector<double> x = build({0.0, 1.0, 0.0});
  EXPECT_EQ(x[0], 0.0);  // nitrogen is not fed
  EXPECT_FALSE(in_set(nh3_));
  EXPECT_FALSE(in_set(solid_));
  EXPECT_EQ(CENGIN.NSUBRX, 0);
}

}  // namespace
