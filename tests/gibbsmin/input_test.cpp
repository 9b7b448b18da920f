// The problem input and the feasible start on the shipped water + sodium chloride model: the
// variables and their codes, the state column and its pairs, A-phi at its poles, the linear
// program without hydrogen, and the flash split without a feed of the cubic-equation species.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/records.hpp"
#include "gibbsmin/gibbsmin.hpp"
#include "services/names.hpp"
#include "gibbsmin/shipped_point.hpp"
#include "tools/hand_states.hpp"
#include "tools/shipped_model.hpp"

namespace {

using namespace data;

class Input : public ::testing::Test {
 protected:
  void SetUp() override { gmintest::load_point("h2o-nacl.dbs"); }
  void TearDown() override {
    elec::ALLGMIN(1);
    data::fresh_state();
  }
  // Storage of a run from the inflows of water and salt at TK, state mode ISTATE.
  static int input(double TK, int ISTATE, int NOVAP, double water = 55.5, double salt = 1.0, double spec = 0.0) {
    return gmintest::input_from_inflows({{"H2OIN", water}, {"NACLIN", salt}}, TK, ISTATE, NOVAP, 1, spec);
  }
};

TEST_F(Input, VariablesCodesAndTheStateColumn) {
  ASSERT_EQ(input(298.15, 1, 0, 55.5, 1.0, 0.001), 0);
  const auto& q = GMINAQSP;
  const int vap = elec::LOOKUPVNAME("H2OVAP");
  EXPECT_EQ(q.GCODE(1), 1);  // water first
  const int v = q.GVARIX(vap);
  ASSERT_GT(v, 0);
  EXPECT_EQ(q.GCODE(v), 10000 + vap);
  EXPECT_EQ(GMINSIZ.NGSOLN, GMINSIZ.NGVAR);  // no solids
  // Feed scaled to 0.1 mol in all (the salt may start as ions or as the ion pair).
  double total = 0.0;
  for (int i = 1; i <= GMINSIZ.NGVAR; ++i) total += GMINCALC.GX(i);
  EXPECT_NEAR(total, 0.1, 0.1 / 56.5 + 1e-6);
  EXPECT_NEAR(GMINCALC.GSCALE, 0.1 / 56.5, 1e-15);
  // The vapour total is a column of its own; its only variable is fixed by it, at the
  // specified amount (scaled), and pairs with water.
  const int last = GMINSIZ.NGCON;
  for (int i = 1; i <= GMINSIZ.NGVAR; ++i) EXPECT_EQ(GMINIPS.GCON(i, last), i == v ? 1.0 : 0.0);
  EXPECT_EQ(GMINFCT.GATBND(v), 2);
  EXPECT_NEAR(GMINCALC.GX(v), 0.001 * GMINCALC.GSCALE, 1e-9 * GMINCALC.GSCALE);
  EXPECT_EQ(q.GPAIR(1, v), v);
  EXPECT_EQ(q.GPAIR(2, v), 1);
  // The charge column: the charges of the species.
  for (int i = 1; i <= GMINSIZ.NGVAR; ++i) EXPECT_EQ(GMINIPS.GCON(i, 1), q.GZ(i));
  EXPECT_GT(GMINCALC.GU0(1), -1e3);
  EXPECT_LT(GMINCALC.GU0(1), 0.0);
}

TEST_F(Input, APhiAtItsPolesIsZeroNotAStopOrNaN) {
  for (double T : {263.0, 680.0}) {
    ASSERT_EQ(input(T, 0, 1), 0) << T;
    EXPECT_EQ(GMINAQPAR.GAPHI, 0.0) << T;
  }
  ASSERT_EQ(input(298.15, 0, 1), 0);
  EXPECT_TRUE(std::isfinite(GMINAQPAR.GAPHI));
  EXPECT_NEAR(GMINAQPAR.GAPHI, 0.39, 0.02);  // the Debye-Hueckel A-phi of water at 25 C
}

TEST_F(Input, AFeedWithoutHydrogenLeavesEveryHydrogenSpeciesAtZero) {
  std::vector<double> feed(static_cast<std::size_t>(CSOL2A.NI), 0.0), x(static_cast<std::size_t>(2 * PROBQO.MAXSPE + 6), 0.0);
  feed[static_cast<std::size_t>(elec::LOOKUPSPNAME("NACLIN") - 1)] = 0.1;
  elec::LAP2B(298.15, 1.0, 0, 0.0, base::ArrayRef<const double, 1>(feed.data(), CSOL2A.NI),
              base::ArrayRef<double, 1>(x.data(), static_cast<long>(x.size())));
  for (const char* n : {"H2O", "H2OVAP", "HION", "OHION"}) EXPECT_EQ(x[static_cast<std::size_t>(elec::LOOKUPVNAME(n) - 1)], 0.0) << n;
  const double na = x[static_cast<std::size_t>(elec::LOOKUPVNAME("NAION") - 1)];
  const double pair = x[static_cast<std::size_t>(elec::LOOKUPVNAME("NACLAQ") - 1)];
  EXPECT_NEAR(na + pair, 0.1, 1e-7);
  EXPECT_GT(na, 0.0);
}

// The start meets the materials of the feed with the vapour left out as with it: a vapour
// species that the problem leaves out takes no floor amount (1e-7 of the scaled feed of 0.1,
// 1e-6 of the water) out of the balances.
TEST_F(Input, TheStartKeepsEveryMaterialOfTheFeedWithOrWithoutVapour) {
  for (int novap : {1, 0}) {
    SCOPED_TRACE(novap);
    ASSERT_EQ(input(298.15, 0, novap, 55.5, 1.0), 0);
    const auto& q = GMINAQSP;
    auto x = [&](const char* name) {
      const int v = q.GVARIX(elec::LOOKUPVNAME(name));
      return v > 0 ? GMINCALC.GX(v) / GMINCALC.GSCALE : 0.0;
    };
    EXPECT_EQ(q.GVARIX(elec::LOOKUPVNAME("H2OVAP")) > 0, novap == 0);
    const double water = x("H2O") + x("H2OVAP");
    const double tol = 1e-12 * 56.5;
    EXPECT_NEAR(2.0 * water + x("HION") + x("OHION"), 2.0 * 55.5, tol);
    EXPECT_NEAR(water + x("OHION"), 55.5, tol);
    EXPECT_NEAR(x("NAION") + x("NACLAQ"), 1.0, tol);
    EXPECT_NEAR(x("CLION") + x("NACLAQ"), 1.0, tol);
    EXPECT_NEAR(x("HION") + x("NAION"), x("OHION") + x("CLION"), tol);
    elec::ALLGMIN(1);
  }
}

TEST_F(Input, NoFlashWithoutAFeedOfTheCubicEquationSpeciesNorWithoutTotoAndT) {
  CUNTHM.MTWO = 1;
  CENGIN.SELIM = 0.0;
  const int ivt = CSETUP.NTPTR, ivtoto = CENGIN.IVTOTO;
  CSETUP.NTPTR = 0;
  CENGIN.IVTOTO = 0;
  std::vector<double> f{0.0, 1.0}, y(2, 0.0), xl(2, 0.0);
  double V = -1.0, L = -1.0;
  elec::LAP2C(1.0, 298.15, base::ArrayRef<double, 1>(f.data(), 2), base::ArrayRef<double, 1>(y.data(), CSOL2A.NP),
              base::ArrayRef<double, 1>(xl.data(), CSOL2A.NP), V, L);
  EXPECT_EQ(V, 0.0);
  EXPECT_EQ(L, 0.0);
  CUNTHM.MTWO = 0;
  CSETUP.NTPTR = ivt;
  CENGIN.IVTOTO = ivtoto;
}

}  // namespace
