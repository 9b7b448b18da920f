// The trial split of a liquid by the mutual-solubility table: water, a partly miscible neutral
// solute (table entry), and a salt's ions that follow the split in proportion.
#include <gtest/gtest.h>

#include <vector>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "modelfile/fixture.hpp"
#include "phases/phases.hpp"

namespace {

using namespace data;

class Orgck3a : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::allocate_engine_storage();
    CSOL2A.NU = 4;
    const char* names[] = {"H2O", "BUOHAQ", "NAION", "CLION"};
    for (int i = 1; i <= 4; ++i) {
      CSOL2J.VNAME(i) = names[i - 1];
      CENGIN.MSEIDX(i) = i;
    }
    CSOL2E.IAQ(2) = 1;
    CSOL2E.IION(3) = CSOL2E.IION(4) = 1;
    entry(1, 2, 0.02, 0.5);
    CENGIN.NSOLUB = 1;
    nx = PROBQO.MAXSPE;
    x.assign(static_cast<std::size_t>(2 * nx + 7), 0.0);
  }
  void TearDown() override { data::fresh_state(); }
  static void entry(int e, int species, double s, double cw) {
    CENGIN.SOLUB(1, e) = species;
    CENGIN.SOLUB(2, e) = s;
    CENGIN.SOLUB(3, e) = cw;
  }
  int split() {
    int skip = -1;
    elec::ORGCK3A(static_cast<int>(x.size()), base::ArrayRef<double, 1>(x.data(), static_cast<long>(x.size())), skip);
    return skip;
  }
  double& X(int i) { return x[static_cast<std::size_t>(i - 1)]; }
  std::vector<double> table() const {
    std::vector<double> t;
    for (int e = 1; e <= 2; ++e)
      for (int r = 1; r <= 3; ++r) t.push_back(CENGIN.SOLUB(r, e));
    return t;
  }
  int nx = 0;
  std::vector<double> x;
};

TEST_F(Orgck3a, ASoluteAboveItsSolubilitySplitsOffAnExcessPhase) {
  X(1) = 8.0;
  X(2) = 2.0;
  const auto before = table();
  ASSERT_EQ(split(), 0);
  const double T = 10.0, total = X(2 * nx + 6);
  EXPECT_GT(total, 0.0);
  // The solute is conserved between the two parts; the water-rich part holds it at its
  // solubility in that part's water.
  EXPECT_NEAR(X(2) + X(nx + 5 + 2) * total, 2.0, 1e-12);
  EXPECT_NEAR(X(2), 0.02 * X(1), 0.05 * X(2));  // within the 1 % stop of the water iteration
  EXPECT_LT(X(1), 8.0);
  // The excess phase's water is what the solute there carries (0.5 per mole).
  EXPECT_NEAR(X(nx + 5 + 1) * total, 0.5 * (2.0 - X(2)), 1e-12 * T);
  EXPECT_NEAR(X(nx + 5 + 1) + X(nx + 5 + 2), 1.0, 1e-12);
  // The water is conserved between the two parts too (the water-rich part holds the rest, not
  // the damped estimate of the iteration).
  EXPECT_NEAR(X(1) + X(nx + 5 + 1) * total, 8.0, 1e-12 * T);
  EXPECT_TRUE(table() == before);
}

TEST_F(Orgck3a, NoSplitWithoutATableSoluteOrWithoutWater) {
  struct Case {
    const char* what;
    double w, s, na;
    int nsolub;
  };
  const std::vector<Case> cases{{"no table solute in the liquid", 10.0, 0.0, 1.0, 1},
                                {"a water fraction of 1e-15 or less", 1e-16, 2.0, 0.0, 1},
                                {"an empty table", 8.0, 2.0, 0.0, 0},
                                {"an empty liquid", 0.0, 0.0, 0.0, 1},
                                {"a solute too far below its solubility", 0.9988, 0.0012, 0.0, 1}};
  for (const Case& c : cases) {
    std::fill(x.begin(), x.end(), 0.0);
    X(1) = c.w;
    X(2) = c.s;
    X(3) = X(4) = c.na;
    CENGIN.NSOLUB = c.nsolub;
    const std::vector<double> before = x;
    const auto t = table();
    EXPECT_EQ(split(), 1) << c.what;
    EXPECT_TRUE(x == before) << c.what;
    EXPECT_TRUE(table() == t) << c.what;
  }
}

TEST_F(Orgck3a, ASoluteJustBelowItsSolubilityIsPushedOverItForThisCallOnly) {
  X(1) = 0.99;
  X(2) = 0.01;  // solubility 0.02 x 0.99 = 0.0198 > 0.01
  ASSERT_EQ(split(), 0);
  // Its solubility for the call: (0.01 - 0.0001) / 0.99; the water-rich part keeps that share.
  EXPECT_NEAR(X(2) / X(1), (0.01 - 0.0001) / 0.99, 0.05 * X(2) / X(1));
  EXPECT_EQ(CENGIN.SOLUB(2, 1), 0.02);
}

TEST_F(Orgck3a, WithTwoEntriesOneNotAboveItsSolubilityTakesNoPartAndIonsFollowTheSplit) {
  entry(2, 3, 0.5, 0.0);  // the sodium ion far below its "solubility"
  CENGIN.NSOLUB = 2;
  X(1) = 8.0;
  X(2) = 2.0;
  X(3) = X(4) = 0.1;
  const auto before = table();
  ASSERT_EQ(split(), 0);
  const double total = X(2 * nx + 6);
  // Both ions split in the ratio f of the water-rich part; f from the two parts' sums.
  EXPECT_NEAR(X(3) + X(nx + 5 + 3) * total, 0.1, 1e-12);
  EXPECT_NEAR(X(4) + X(nx + 5 + 4) * total, 0.1, 1e-12);
  EXPECT_NEAR(X(3) / 0.1, X(4) / 0.1, 1e-12);
  EXPECT_GT(X(3), 0.0);
  EXPECT_LT(X(3), 0.1);
  EXPECT_TRUE(table() == before);
}

}  // namespace
