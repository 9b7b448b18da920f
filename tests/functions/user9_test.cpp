// Function 9, the solid-solution term: binary subregular terms (model option 1) against the
// two-suffix Margules equation, the Wilson equation (option 2), the fraction guards and the
// member indices outside the member table.
#include <gtest/gtest.h>

#include <cmath>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/functions.hpp"
#include "variables.hpp"

namespace {

using functest::fresh;

// Species 1 water, 2 ASOL, 3 BPPT, 4 CSOL, 5 DSOL, 6 ESOL: the "SOL" species have ranks 1..4.
// Members 1 (ASOL) and 2 (CSOL) form phase 1, member 3 (DSOL) phase 2 alone, member 4 (ESOL)
// joins phase 1 only where a test moves it there (its phase is its exchange group).
class SolidSolution : public ::testing::Test {
 protected:
  void SetUp() override {
    data::fresh_state();
    data::CSOL2A.NU = 6;
    fresh(data::CSOL2E.ISOL, 6);
    data::CSOL2E.ISOL.fill(0);
    for (const int s : {2, 4, 5, 6}) data::CSOL2E.ISOL(s) = 2;
    functest::make_variables({{"ASOL", 0.6}, {"CSOL", 0.4}, {"DSOL", 2.0}, {"ESOL", 0.0}});
    // The solid-member list as the property set-up leaves it: the exchange group of a member is
    // its solid-solution phase.
    auto& c = data::CENGIN;
    c.NSMEMB = 4;
    for (auto* a : {&c.ISMGRP, &c.ISMSPC, &c.ISMVAR}) fresh(*a, 4);
    fresh(c.ZSMEMB, 4);
    const int ph[] = {1, 1, 2, 3}, sp[] = {2, 4, 5, 6};
    for (int k = 1; k <= 4; ++k) {
      c.ISMGRP(k) = ph[k - 1];
      c.ISMSPC(k) = sp[k - 1];
      c.ISMVAR(k) = k;
    }
    c.NXMED = 3;
    c.IMWSW = 1;
    for (auto* t : {&data::CSOL5I.A1, &data::CSOL5I.A2}) {
      fresh(*t, 5, 5);
      t->fill(0.0);
    }
  }
  void TearDown() override { data::fresh_state(); }
  double& W(int a, int b) { return data::CSOL5I.A1(a, b); }
  double& V(int a, int b) { return data::CSOL5I.A2(a, b); }
};

TEST_F(SolidSolution, BinaryMatchesTheTwoSuffixMargulesEquation) {
  // ln g1 = x2^2 (A12 + 2 (A21 - A12) x1), ln g2 = x1^2 (A21 + 2 (A12 - A21) x2).
  W(1, 2) = 1.2;
  W(2, 1) = 0.7;
  for (const double x1 : {0.6, 0.1, 0.95}) {
    functest::set_value("ASOL", x1 * 3.0);
    functest::set_value("CSOL", (1.0 - x1) * 3.0);
    const double x2 = 1.0 - x1;
    EXPECT_NEAR(elec::USER9(1), x2 * x2 * (1.2 + 2.0 * (0.7 - 1.2) * x1), 1e-14) << x1;
    EXPECT_NEAR(elec::USER9(2), x1 * x1 * (0.7 + 2.0 * (1.2 - 0.7) * x2), 1e-14) << x1;
  }
  // The third-order terms: ln g1 = x2^2 (W12 + 2 x1 (W21 - W12 - V12) + 3 x1^2 V12) with z = x.
  V(1, 2) = 0.4;
  functest::set_value("ASOL", 0.6);
  functest::set_value("CSOL", 0.4);
  EXPECT_NEAR(elec::USER9(1), 0.16 * (1.2 + 1.2 * (0.7 - 1.2 - 0.4) + 3 * 0.36 * 0.4), 1e-14);
}

TEST_F(SolidSolution, TernaryPairsWithoutTheMemberUseTheirOwnFractions) {
  // Symmetric pairs of one value w: the pair terms are w z^2, and the correction of the pair
  // (2, 4) weighted by its own fractions is w x2 x4.
  data::CENGIN.ISMGRP(4) = 1;
  functest::set_value("ASOL", 0.5);
  functest::set_value("CSOL", 0.3);
  functest::set_value("ESOL", 0.2);
  for (int a = 1; a <= 4; ++a)
    for (int b = 1; b <= 4; ++b) W(a, b) = 1.0;
  const double x1 = 0.5, x2 = 0.3, x4 = 0.2;
  const double want = x2 * x2 / (x1 + x2) + x1 * x2 * x4 + x4 * x4 / (x1 + x4) + x1 * x4 * x2 - x2 * x4;
  EXPECT_NEAR(elec::USER9(1), want, 1e-14);
}

TEST_F(SolidSolution, WilsonEquation) {
  data::CENGIN.IMWSW = 2;
  // Every parameter 1: 0 for any composition.
  for (int a = 1; a <= 4; ++a)
    for (int b = 1; b <= 4; ++b) W(a, b) = 1.0;
  EXPECT_NEAR(elec::USER9(1), 0.0, 1e-15);
  // Binary Wilson: ln g1 = -ln(x1 + L12 x2) + x2 (L12/(x1 + L12 x2) - L21/(x2 + L21 x1)),
  // the parameters read by magnitude.
  W(1, 2) = -0.4;
  W(2, 1) = 1.5;
  const double x1 = 0.6, x2 = 0.4, l12 = 0.4, l21 = 1.5;
  const double want = -std::log(x1 + l12 * x2) + x2 * (l12 / (x1 + l12 * x2) - l21 / (x2 + l21 * x1));
  EXPECT_NEAR(elec::USER9(1), want, 1e-14);
}

TEST_F(SolidSolution, EdgeCases) {
  struct Case {
    const char* what;
    int layout;
    int member;
    double asol, csol, w33;
    double want;
  } cases[] = {
      {"one member, layout 1", 1, 3, 0.6, 0.4, 2.5, 0.0},
      {"one member, Wilson: -ln|W(m, m)|", 2, 3, 0.6, 0.4, -2.5, -std::log(2.5)},
      {"all parameters 0", 1, 1, 0.6, 0.4, 0.0, 0.0},
      {"all amounts 0", 1, 1, 0.0, 0.0, 0.0, 0.0},
      {"all amounts 0, Wilson", 2, 1, 0.0, 0.0, 0.0, 0.0},
      {"layout switch 3", 3, 1, 0.6, 0.4, 0.0, 0.0},
      {"member 0", 1, 0, 0.6, 0.4, 0.0, 0.0},
      {"member past the table", 1, 5, 0.6, 0.4, 0.0, 0.0},
      {"negative member", 2, -1, 0.6, 0.4, 0.0, 0.0},
  };
  // A member of no exchange group (a plain solid of the list) is in no solid solution.
  data::CENGIN.ISMGRP(2) = 0;
  data::CENGIN.IMWSW = 1;
  W(2, 1) = 0.7;
  EXPECT_EQ(elec::USER9(2), 0.0);
  EXPECT_EQ(elec::USER9(1), 0.0);  // member 1 is then alone in its phase
  data::CENGIN.ISMGRP(2) = 1;
  W(2, 1) = 0.0;
  for (const Case& c : cases) {
    data::CENGIN.IMWSW = c.layout;
    functest::set_value("ASOL", c.asol);
    functest::set_value("CSOL", c.csol);
    W(3, 3) = c.w33;
    EXPECT_NEAR(elec::USER9(c.member), c.want, 1e-15) << c.what;
  }
}

TEST_F(SolidSolution, NegativeAmountsCountByMagnitude) {
  W(1, 2) = 1.2;
  W(2, 1) = 0.7;
  const double plus = elec::USER9(1);
  functest::set_value("ASOL", -0.6);
  functest::set_value("CSOL", -0.4);
  EXPECT_DOUBLE_EQ(elec::USER9(1), plus);
  data::CENGIN.IMWSW = 0;
  EXPECT_EQ(elec::USER9(1), 0.0);  // layout 0 has no excess model
}

TEST_F(SolidSolution, RanksPastThePairTablesReadNoParameters) {
  // Member 1's species moved past the table's ranks: its parameters are 0, nothing is read
  // outside the tables.
  for (auto* t : {&data::CSOL5I.A1, &data::CSOL5I.A2}) {
    fresh(*t, 1, 1);
    t->fill(5.0);
  }
  EXPECT_EQ(elec::USER9(2), 0.0);
  data::CENGIN.ISMSPC(1) = 99;  // no such species: rank 0
  EXPECT_EQ(elec::USER9(1), 0.0);
}

}  // namespace
