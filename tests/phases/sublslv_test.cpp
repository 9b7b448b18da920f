// Solid-vapour equilibrium of ammonium chloride with an ideal vapour, K = 1/(p_NH3 p_HCl) = 100
// atm^-2: the pressure of a case that fixes the vapour amount, a solid that sublimes away, a
// solid that comes back when the vapour is supersaturated, the single-vapour decision, and the
// states that cannot be solved.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "phases/sublimation_fixture.hpp"

namespace {

using namespace data;
using subltest::Ammonium;

class Sublslv : public Ammonium {
 protected:
  // Builds the reaction from the salt's feed and sets its K.
  void reaction(double k = 100.0) {
    build({0.0, 0.0, 1.0});
    ASSERT_EQ(CENGIN.NSUBRX, 1);
    set_k(k);
  }
  // Solves from the vapour V (mole fractions y of NH3 and HCl) and the solid amount z at P.
  int solve(double& P, double& V, double ynh3, double yhcl, double z) {
    yv_ = {ynh3, yhcl};
    zs_.assign(static_cast<std::size_t>(CSOL2A.NU), 0.0);
    zs_[static_cast<std::size_t>(solid_ - 1)] = z;
    return solve_at(P, V, yv_, zs_);
  }
  double get(const char* name) { return value(std::string(name)); }
  std::vector<double> yv_, zs_;
};

TEST_F(Sublslv, FixedVapourAmountGivesThePressure) {
  // "V" fixed at 1 mol, "PT" computed: p_NH3 = p_HCl = 0.1 atm, so P = 0.2 atm and y = 0.5.
  const int v = CSETUP.NVPTR, pt = CSETUP.NPTPTR;
  CSOL3H.NFIX(v) = 1;
  CSOL3H.FIXVAL(v) = 1.0;
  CSOL3H.NFREE(pt) = 1;
  saved(solid_) = 1.0;
  saved(nh3_) = saved(hcl_) = 0.5;
  saved_vapour() = 1.0;
  saved_pressure() = 1.0;
  CSOL3E.VALI(3) = 1.0;  // the salt's own feed
  reaction();
  double P = 1.0, V = 1.0;
  ASSERT_EQ(solve(P, V, 0.5, 0.5, 1.0), 0);
  EXPECT_NEAR(P, 0.2, 1e-9);
  EXPECT_NEAR(get("PT"), 0.2, 1e-9);
  EXPECT_NEAR(get("YNH3"), 0.5, 1e-9);
  EXPECT_NEAR(get("YHCL"), 0.5, 1e-9);
  EXPECT_NEAR(get("LYHCL"), std::log(0.5), 1e-9);
  EXPECT_NEAR(yv_[0], 0.5, 1e-9);
  EXPECT_NEAR(V, 1.0, 1e-12);
  EXPECT_NEAR(get("V"), 1.0, 1e-12);
  // The salt reports its feed, and the solids' total counts it once.
  EXPECT_NEAR(get("NH4CLPPT"), 1.0, 1e-9);
  EXPECT_NEAR(get("SOLMOL"), 1.0, 1e-9);
  EXPECT_NEAR(CSOL139.SUBSAT(solid_), 1.0, 1e-12);
}

TEST_F(Sublslv, UnsaturatedVapourSublimesTheSolidAway) {
  // The caller's state holds all material as vapour, 1.5 mol of each gas at 0.1 atm; the last
  // point had 1 mol of the salt. Over the salt the gases would stand at 0.2 atm, above the
  // given pressure: the salt sublimes and the caller's vapour stays, at the given pressure.
  var("KNH4CLPPT", 0.0, 2);  // the solid reports the computed amount
  saved(solid_) = 1.0;
  saved(nh3_) = saved(hcl_) = 0.5;
  saved_vapour() = 1.0;
  reaction();
  double P = 0.1, V = 3.0;
  ASSERT_EQ(solve(P, V, 0.5, 0.5, 0.0), 0);
  EXPECT_EQ(P, 0.1);
  EXPECT_NEAR(V, 3.0, 1e-12);
  EXPECT_NEAR(get("V"), 3.0, 1e-12);
  EXPECT_NEAR(get("YNH3"), 0.5, 1e-12);
  EXPECT_EQ(get("NH4CLPPT"), 0.0);
  EXPECT_EQ(get("SOLMOL"), 0.0);
}

TEST_F(Sublslv, SupersaturatedVapourBringsTheSolidBack) {
  // 2 mol NH3 + 1 mol HCl at 1 atm, no saved solid: y_NH3 y_HCl = 0.01 with y summing to 1,
  // V (y_NH3 - y_HCl) = 1 from the balances.
  var("KNH4CLPPT", 0.0, 2);
  saved(nh3_) = 2.0;
  saved(hcl_) = 1.0;
  saved_vapour() = 3.0;
  reaction();
  EXPECT_GE(CSOL139.SUBEXC(1), 1);  // out at the start
  double P = 1.0, V = 3.0;
  ASSERT_EQ(solve(P, V, 2.0 / 3.0, 1.0 / 3.0, 0.0), 0);
  const double yhcl = (1.0 - std::sqrt(0.96)) / 2.0, ynh3 = 1.0 - yhcl;
  const double vap = 1.0 / (ynh3 - yhcl);
  EXPECT_NEAR(get("YHCL"), yhcl, 1e-9);
  EXPECT_NEAR(V, vap, 1e-8);
  EXPECT_NEAR(get("NH4CLPPT"), 1.0 - vap * yhcl, 1e-8);
  EXPECT_NEAR(zs_[static_cast<std::size_t>(solid_ - 1)], 1.0 - vap * yhcl, 1e-8);
  EXPECT_NEAR(get("SOLMOL"), 1.0 - vap * yhcl, 1e-8);
  EXPECT_EQ(CSOL139.SUBSAT(solid_), 1.0);
}

TEST_F(Sublslv, UnfedSolidWithoutItsKCountsInTheSolidsTotal) {
  // As above, but the model has no "KNH4CLPPT" and the salt's own input is unfed: the solid's
  // variable reports that feed (0), while the solid formed from the vapour, 0.98969 mol, is
  // handed back and counts in "SOLMOL".
  saved(nh3_) = 2.0;
  saved(hcl_) = 1.0;
  saved_vapour() = 3.0;
  reaction();
  double P = 1.0, V = 3.0;
  ASSERT_EQ(solve(P, V, 2.0 / 3.0, 1.0 / 3.0, 0.0), 0);
  EXPECT_NEAR(V, 1.0206207, 1e-7);
  EXPECT_EQ(get("NH4CLPPT"), 0.0);
  EXPECT_NEAR(zs_[static_cast<std::size_t>(solid_ - 1)], 0.9896896, 1e-7);
  EXPECT_NEAR(get("SOLMOL"), 0.9896896, 1e-7);
}

TEST_F(Sublslv, NothingToNormaliseByIsNotSolved) {
  // No saved solid and no vapour amount at all: the normalisation has no base.
  reaction();
  double P = 1.0, V = 0.0;
  EXPECT_EQ(solve(P, V, 0.0, 0.0, 0.0), 1);
  EXPECT_EQ(P, 1.0);
  EXPECT_EQ(V, 0.0);
}

TEST_F(Sublslv, IterationLimitWithoutConvergenceIsNotSolved) {
  // "V" fixed at 2 mol for 1 mol of vapour material and a salt that cannot form (K 1e-6): the
  // balances and the sum of the mole fractions cannot all hold.
  const int v = CSETUP.NVPTR, pt = CSETUP.NPTPTR;
  CSOL3H.NFIX(v) = 1;
  CSOL3H.FIXVAL(v) = 2.0;
  CSOL3H.NFREE(pt) = 1;
  saved(nh3_) = saved(hcl_) = 0.5;
  saved_vapour() = 1.0;
  reaction(1e-6);
  double P = 1.0, V = 1.0;
  EXPECT_EQ(solve(P, V, 0.5, 0.5, 0.0), 1);
  EXPECT_TRUE(std::isfinite(P));
  EXPECT_EQ(get("YNH3"), 0.0);  // no results written
}

TEST_F(Sublslv, MaterialWithoutTotalIsDroppedAndTheUnknownsOutnumberTheRows) {
  // Every member was present at the last point, but the caller's state holds no chlorine: the
  // chlorine balance is dropped, so one balance (H), the sum and the reaction face four
  // unknowns (two vapour fractions, the salt, the vapour amount). The work arrays hold them.
  var("KNH4CLPPT", 0.0, 2);
  saved(solid_) = 1.0;
  saved(nh3_) = saved(hcl_) = 1.0;
  saved_vapour() = 2.0;
  reaction();
  double P = 1.0, V = 2.0;
  const int status = solve(P, V, 1.0, 0.0, 0.0);
  EXPECT_TRUE(status == 0 || status == 1);
  EXPECT_EQ(CSOL139.SUBEXC(1 + 3), subltest::kCl);  // the empty chlorine balance
  EXPECT_TRUE(std::isfinite(P) && std::isfinite(V));
}

// Iodine alone: I2(g) = I2(s), K = 1/p_sat (atm^-1).
class SingleVapour : public subltest::Model {
 protected:
  void SetUp() override {
    Model::SetUp();
    var("KI2PPT", 0.0, 2);
    add("H2O", {{subltest::kH, 2}, {subltest::kO, 1}});
    add("I2VAP", {{kI, 2}});
    solid_ = add("I2PPT", {{kI, 2}});
    CSOL2A.NP = 1;
    input("I2IN", {{kI, 2}});
  }
  static constexpr int kI = 5;
  int solid_ = 0;
};

TEST_F(SingleVapour, DecidedWithoutIteration) {
  struct Case {
    double K;
    double V;  // the vapour amount returned
  };
  // At 1 atm of iodine: K 0.1 (p_sat 10 atm) leaves the solid unsaturated, and all the material
  // (0.5 mol vapour + 0.25 mol solid) is vapour; K 10 (p_sat 0.1 atm): the solid is stable and
  // no vapour is left.
  for (const Case c : {Case{0.1, 0.75}, Case{10.0, 1e-200}}) {
    std::vector<double> x = {1.0};
    elec::SUBLEQN(298.15, 1, {x.data(), 1});
    ASSERT_EQ(CENGIN.NSUBRX, 1);
    set_k(c.K);
    std::vector<double> yv = {1.0}, z(static_cast<std::size_t>(CSOL2A.NU), 0.0);
    z[static_cast<std::size_t>(solid_ - 1)] = 0.25;
    double P = 1.0, V = 0.5;
    EXPECT_EQ(solve_at(P, V, yv, z), 0) << c.K;
    EXPECT_EQ(V, c.V) << c.K;
  }
}

}  // namespace
