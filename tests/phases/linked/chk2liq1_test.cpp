// The two-liquid analysis on water and one partly miscible neutral solute under the Margules
// double, whose binodals are known in closed form: x ln(x/(1-x)) = A (2x - 1).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eos/eos.hpp"
#include "phases/phases.hpp"
#include "two_liquid_fixture.hpp"

namespace {

using namespace twoliq;

class Chk2liq1MargulesDouble : public Fixture {
 protected:
  // Water and solute amounts in X(1) and X(4); 2 NU entries.
  std::vector<double> feed(double water, double solute) {
    std::vector<double> x(2 * static_cast<std::size_t>(CSOL2A.NU), 0.0);
    x[0] = water;
    x[3] = solute;
    return x;
  }
  int run(std::vector<double>& x, int mode = 0, double vfix = 0.0, double T = 298.15, double P = 1.0) {
    T_ = T;
    P_ = P;
    int ierr = -1;
    elec::CHK2LIQ1(3, T_, P_, base::ArrayRef<double, 1>(x.data(), static_cast<base::idx>(x.size())), mode, vfix, ierr);
    return ierr;
  }
  double T_ = 0.0, P_ = 0.0;
};

// The analytic binodals of the symmetric Margules model: the solute fraction of the aqueous
// and of the solute-rich liquid; below the critical A = 2 there is only one liquid.
TEST_F(Chk2liq1MargulesDouble, MargulesBinodalsThroughTheActivityDouble) {
  struct Case {
    double A, aqueous, organic;
    int ierr;
  } cases[] = {{3.0, 0.070720, 0.929280, 0}, {2.5, 0.144794, 0.855206, 0}, {1.9, 0.0, 0.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.A);
    TearDown();
    SetUp();
    amset_double::reset(c.A);
    margules_binary();
    solubility(4, 0.1, 0.1);
    std::vector<double> x = feed(0.5, 0.5);
    const std::vector<double> before = x;
    ASSERT_EQ(run(x), c.ierr);
    if (c.ierr != 0) {
      EXPECT_EQ(x, before);
      continue;
    }
    const int nu = CSOL2A.NU;
    const double aq = x[3] / (x[0] + x[3]);
    const double org = x[static_cast<std::size_t>(nu + 3)] / (x[static_cast<std::size_t>(nu)] + x[static_cast<std::size_t>(nu + 3)]);
    EXPECT_NEAR(aq, c.aqueous, 2e-4);
    EXPECT_NEAR(org, c.organic, 2e-4);
    // The amounts return in the caller's units: the material balance of the feed holds.
    EXPECT_NEAR(x[0] + x[static_cast<std::size_t>(nu)], 0.5, 1e-4);
    EXPECT_NEAR(x[3] + x[static_cast<std::size_t>(nu + 3)], 0.5, 1e-4);
    // No vapour was formed at these K values.
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[2], 0.0);
    EXPECT_EQ(CSOL128A.MSET3(2, 1), 0.1);
  }
}

// With the pressure an unknown and a small vapour fixed, the three phases coexist where the
// vapour's equations hold: y(i) phi(i) P = x(i) gamma(i) / K(i) in either liquid. At K = 1 the
// liquids' activities (about 0.944 each) put that pressure near 1.9 atm.
TEST_F(Chk2liq1MargulesDouble, ThreePhasePressureWithTheVapourFixed) {
  margules_binary(0.0);
  solubility(4, 0.1, 0.1);
  std::vector<double> x = feed(0.5, 0.5);
  x[1] = x[2] = 0.005;
  ASSERT_EQ(run(x, 1, 0.01), 0);
  EXPECT_EQ(T_, 298.15);
  EXPECT_GT(P_, 1.7);
  EXPECT_LT(P_, 2.1);
  const int nu = CSOL2A.NU;
  const double vap = x[1] + x[2];
  EXPECT_NEAR(vap, 0.01, 1e-5);
  std::vector<double> y{x[1] / vap, x[2] / vap}, phi(2);
  double z = 0.0, h = 0.0, sd = 0.0;
  int ierr = 0;
  elec::SRKF(T_, P_, y.data(), 2, 2, phi.data(), z, h, sd, ierr);
  const double A = 3.0, xs = x[3] / (x[0] + x[3]);
  const double aw = (1.0 - xs) * std::exp(A * xs * xs), as = xs * std::exp(A * (1.0 - xs) * (1.0 - xs));
  EXPECT_NEAR(y[0] * phi[0] * P_, aw, 2e-3);
  EXPECT_NEAR(y[1] * phi[1] * P_, as, 2e-3);
  EXPECT_NEAR(xs, 0.070720, 2e-4);
  EXPECT_NEAR(x[static_cast<std::size_t>(nu + 3)] / (x[static_cast<std::size_t>(nu)] + x[static_cast<std::size_t>(nu + 3)]),
              0.929280, 2e-4);
}

// The pressure an unknown but no vapour to fix it: the pressure column and the vapour-total row
// are empty, so the Newton matrices are singular. A singular solve counts as a collapse (the
// solver leaves no step to repeat), so the six starts end without a split and P untouched.
TEST_F(Chk2liq1MargulesDouble, SingularNewtonMatrixCollapses) {
  margules_binary();
  solubility(4, 0.1, 0.1);
  print_on();
  std::vector<double> x = feed(0.5, 0.5);
  const std::vector<double> before = x;
  EXPECT_EQ(run(x, 1, 0.01), 1);
  EXPECT_EQ(P_, 1.0);
  EXPECT_EQ(x, before);
  int iterations = -1;
  for (const auto& l : captured())
    if (l.rfind("  NUMBER OF ITERATION= ", 0) == 0) iterations = std::stoi(l.substr(23));
  // All six starts were made, none of them ran its pass out.
  EXPECT_GE(iterations, 6);
  EXPECT_LT(iterations, 125);
}

// MODE 0 moves 5 % of each vapour species into its liquid counterpart; a single vapour species
// is then dropped, so the liquids hold the feed plus the moved 5 %.
TEST_F(Chk2liq1MargulesDouble, VapourCondensedAndASingleVapourDropped) {
  margules_binary();
  solubility(4, 0.1, 0.1);
  std::vector<double> x = feed(0.5, 0.5);
  x[1] = 0.1;
  ASSERT_EQ(run(x), 0);
  const int nu = CSOL2A.NU;
  EXPECT_NEAR(x[0] + x[static_cast<std::size_t>(nu)], 0.505, 1e-4);
  EXPECT_NEAR(x[3] + x[static_cast<std::size_t>(nu + 3)], 0.5, 1e-4);
  EXPECT_EQ(x[1], 0.0);
}

// Edge cases of the set-up: an empty table, a feed far below its solubility, a feed without
// water or without a second neutral species, and a reading of argument 4 that does not exist.
TEST_F(Chk2liq1MargulesDouble, EdgeCasesEndWithoutASplit) {
  struct Case {
    const char* what;
    int nsolub;
    double water, solute, sol;
    int iopt;
    bool iteration_line;
  } cases[] = {{"empty table", 0, 0.5, 0.5, 0.1, 3, false},
               {"more than ten times below the solubility", 1, 0.9, 0.001, 0.1, 3, true},
               {"no water", 1, 0.0, 0.5, 0.1, 3, false},
               {"no solute", 1, 0.5, 0.0, 0.1, 3, true},
               {"reading of argument 4 unknown", 1, 0.5, 0.5, 0.1, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    margules_binary();
    if (c.nsolub > 0) solubility(4, c.sol, 0.1);
    print_on();
    std::vector<double> x = feed(c.water, c.solute);
    const std::vector<double> before = x;
    double T = 298.15, P = 1.0;
    int ierr = -1;
    elec::CHK2LIQ1(c.iopt, T, P, base::ArrayRef<double, 1>(x.data(), static_cast<base::idx>(x.size())), 0, 0.0, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(x, before);
    EXPECT_EQ(T, 298.15);
    EXPECT_EQ(P, 1.0);
    if (c.nsolub > 0) {
      EXPECT_EQ(CSOL128A.MSET3(2, 1), c.sol);
    }
    bool negative = false, zero_iterations = false;
    for (const auto& l : captured()) {
      negative = negative || l == "TWO LIQUID PHASE ANALYSIS DOES NOT PREDICT A SECOND LIQUID";
      zero_iterations = zero_iterations || l == "  NUMBER OF ITERATION=      0";
    }
    EXPECT_EQ(negative, c.iteration_line);
    EXPECT_EQ(zero_iterations, c.iteration_line);
  }
}

// The three readings of argument 4 give one split of one feed: the caller's amounts (3), the
// inflows of the input species "H2OIN" and "SOLIN" (1), and the current solution, 1 mol of
// liquid of equal water and solute (2). The amounts come back in the units read.
TEST_F(Chk2liq1MargulesDouble, TheThreeReadingsOfOneFeedGiveOneSplit) {
  binary_solve();
  CSOL2A.NI = 2;
  CSOL2J.SPNAME(1) = "H2OIN";
  CSOL2J.SPNAME(2) = "SOLIN";
  const std::size_t nu = static_cast<std::size_t>(CSOL2A.NU);
  for (const int iopt : {3, 1, 2}) {
    SCOPED_TRACE(iopt);
    std::vector<double> x(2 * nu, 0.0);
    if (iopt == 3) x = feed(0.5, 0.5);
    if (iopt == 1) x[0] = x[1] = 0.5;
    double T = 298.15, P = 1.0;
    int ierr = -1;
    elec::CHK2LIQ1(iopt, T, P, base::ArrayRef<double, 1>(x.data(), static_cast<base::idx>(x.size())), 0, 0.0, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(x[3] / (x[0] + x[3]), 0.070720, 2e-4);
    EXPECT_NEAR(x[nu + 3] / (x[nu] + x[nu + 3]), 0.929280, 2e-4);
    EXPECT_NEAR(x[0] + x[nu], 0.5, 1e-4);
    EXPECT_NEAR(x[3] + x[nu + 3], 0.5, 1e-4);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[2], 0.0);
  }
}

// The reference ions are taken among the ions the feed holds. Sodium without chloride, or
// sodium chloride below the trace limit (1e-12 of the feed), leaves the analysis without ions:
// they come back at 0 in both liquids. Sodium chloride fed as such splits between the liquids.
TEST_F(Chk2liq1MargulesDouble, IonsTakePartOnlyWithAFedCationAndAFedAnion) {
  struct Case {
    const char* what;
    double na, cl;
    bool split;
  } cases[] = {{"sodium without chloride", 0.01, 0.0, false},
               {"sodium chloride", 0.01, 0.01, true},
               {"sodium chloride below the trace limit", 1e-13, 1e-13, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    margules_binary();
    const int na = add("NAION", Ion, 1.0, {{4, 1.0}});
    const int cl = add("CLION", Ion, -1.0, {{5, 1.0}});
    solubility(4, 0.1, 0.1);
    std::vector<double> x = feed(0.5, 0.5);
    const std::size_t nu = static_cast<std::size_t>(CSOL2A.NU);
    x[static_cast<std::size_t>(na - 1)] = c.na;
    x[static_cast<std::size_t>(cl - 1)] = c.cl;
    ASSERT_EQ(run(x), 0);
    for (const int i : {na, cl}) {
      const double aq = x[static_cast<std::size_t>(i - 1)], org = x[nu + static_cast<std::size_t>(i - 1)];
      if (c.split) {
        EXPECT_GT(aq, 0.0) << i;
        EXPECT_GT(org, 0.0) << i;
        EXPECT_NEAR(aq + org, 0.01, 1e-8) << i;
      } else {
        EXPECT_EQ(aq, 0.0) << i;
        EXPECT_EQ(org, 0.0) << i;
      }
    }
    // The liquids keep the water and the solute of the feed either way.
    EXPECT_NEAR(x[0] + x[nu], 0.5, 1e-4);
    EXPECT_NEAR(x[3] + x[nu + 3], 0.5, 1e-4);
  }
}

// A feed within a factor of ten below its solubility runs with the entry lowered for the call;
// the table is back after it.
TEST_F(Chk2liq1MargulesDouble, SolubilityLoweredForTheCallOnly) {
  amset_double::reset(3.0);
  margules_binary();
  solubility(4, 0.2, 0.1);
  std::vector<double> x = feed(0.5, 0.5 * 0.076);  // just above the binodal, below 0.2
  run(x);
  EXPECT_EQ(CSOL128A.MSET3(1, 1), 4.0);
  EXPECT_EQ(CSOL128A.MSET3(2, 1), 0.2);
  EXPECT_EQ(CSOL128A.MSET3(3, 1), 0.1);
}

// An abort request: status 54, X untouched, the table restored.
TEST_F(Chk2liq1MargulesDouble, AbortLeavesXAndTheTable) {
  margules_binary();
  solubility(4, 0.1, 0.1);
  CENGIN.IABORT = 1;
  std::vector<double> x = feed(0.5, 0.5);
  const std::vector<double> before = x;
  EXPECT_EQ(run(x), 1);
  EXPECT_EQ(CENGIN.NERR, 54);
  EXPECT_EQ(x, before);
  EXPECT_EQ(CSOL128A.MSET3(2, 1), 0.1);
}

// The report lines of a split, with the print switch on.
TEST_F(Chk2liq1MargulesDouble, ReportOfASplit) {
  margules_binary();
  solubility(4, 0.1, 0.1);
  print_on();
  std::vector<double> x = feed(0.5, 0.5);
  ASSERT_EQ(run(x), 0);
  const auto& l = captured();
  auto find = [&](const std::string& prefix) {
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  const int head = find("    TWO LIQUID PHASE ANALYSIS");
  ASSERT_GE(head, 0);
  const int cols = find("      SPECIES NAME");
  ASSERT_GT(cols, head);
  EXPECT_EQ(l[static_cast<std::size_t>(cols)].size(), 6u + 69u);
  EXPECT_EQ(l[static_cast<std::size_t>(cols + 1)].substr(0, 22), "    1 H2O             ");
  EXPECT_EQ(l[static_cast<std::size_t>(cols + 2)].substr(0, 22), "    4 SOLAQ           ");
  EXPECT_GE(find("  AQUEOUS MOLES= "), cols + 3);
  EXPECT_GE(find("  VAPOR   MOLES= "), 0);
  EXPECT_GE(find("  ORGANIC MOLES= "), 0);
  EXPECT_GE(find("  NUMBER OF ITERATION= "), 0);
  EXPECT_EQ(find("TWO LIQUID PHASE ANALYSIS DOES NOT"), -1);
}

}  // namespace
