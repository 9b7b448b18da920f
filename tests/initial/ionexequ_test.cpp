// Ion-exchange restructuring IONEXEQU1 on hand-built reduced problems.
#include <gtest/gtest.h>

#include <vector>

#include "initial/initial.hpp"
#include "mini_model.hpp"

namespace {

using data::CENGIN;
using data::CSOL139;

// Reactions as participant lists; every species an unknown; NRXIN reactions already chosen;
// the material list of the reduced problem with totals.
void problem(const std::vector<std::vector<int>>& rxns, std::vector<int> chosen,
             const std::vector<std::pair<int, double>>& materials) {
  auto& c = data::CSOL2C;
  const int nk = static_cast<int>(rxns.size());
  data::CSOL2A.NK = nk;
  mini::fresh(c.IRXSP, 10, nk);
  for (int r = 1; r <= nk; ++r)
    for (std::size_t k = 0; k < rxns[r - 1].size(); ++k) c.IRXSP(k + 1, r) = rxns[r - 1][k];
  const int nu = data::CSOL2A.NU;
  mini::fresh(CSOL139.IELEM, 50);
  mini::fresh(CSOL139.ELTOT, 50);
  mini::fresh(CSOL139.ELNAM, 50);
  mini::fresh(CSOL139.IUNSP, nu + 5);
  mini::fresh(CSOL139.ISPUN, nu + 5);
  mini::fresh(CSOL139.IRXUN, nk);
  mini::fresh(CSOL139.XSPEC, nu + 5);
  CENGIN.NUNKIN = nu;
  for (int j = 1; j <= nu; ++j) CSOL139.IUNSP(j) = CSOL139.ISPUN(j) = j;
  CENGIN.NRXIN = static_cast<int>(chosen.size());
  for (std::size_t k = 0; k < chosen.size(); ++k) CSOL139.IRXUN(k + 1) = chosen[k];
  CENGIN.NELEM = static_cast<int>(materials.size());
  for (std::size_t k = 0; k < materials.size(); ++k) {
    CSOL139.IELEM(k + 1) = materials[k].first;
    CSOL139.ELTOT(k + 1) = materials[k].second;
    CSOL139.ELNAM(k + 1) = "M" + std::to_string(materials[k].first);
  }
}

std::vector<int> list(const base::Array<int, 1>& a, int n) {
  std::vector<int> v;
  for (int k = 1; k <= n; ++k) v.push_back(a(k));
  return v;
}

class Ionexequ : public ::testing::Test {
 protected:
  void TearDown() override {
    mini::clear();
    CENGIN.NUNKIN = CENGIN.NRXIN = CENGIN.NELEM = CENGIN.NSPFIX = 0;
    CENGIN.ISPFIX.reset();
    CENGIN.XSPFIX.reset();
  }
};

TEST_F(Ionexequ, ThreeCarriersKeepTwoReactionsAndOneLeaderEach) {
  // Materials: 1 H, 8 O, 11 Na, 19 K, 3 Li, 90 the exchanger site, 50 carried by nobody.
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}},
              {"NAION", 1, {{11, 1}}},
              {"KION", 1, {{19, 1}}},
              {"NAXSOL", 0, {{11, 1}, {90, 1}}},
              {"KXSOL", 0, {{19, 1}, {90, 1}}},
              {"LIXSOL", 0, {{3, 1}, {90, 1}}},
              {"LIION", 1, {{3, 1}}}},
             {});
  problem({{4, 3, 5, 2}, {5, 7, 6, 3}, {6, 2, 4, 7}, {4, 7, 6, 2}, {1, 2}}, {5},
          {{1, 2}, {8, 1}, {11, 1}, {19, 1}, {3, 1}, {90, 3}, {50, 1}});
  elec::IONEXEQU1();
  // Reaction 4 shares its leader with reaction 1; reaction 3 would be the third of site 90.
  EXPECT_EQ(list(CSOL139.IRXUN, CENGIN.NRXIN), (std::vector<int>{5, 1, 2}));
  EXPECT_EQ(list(CSOL139.IUNSP, CENGIN.NUNKIN), (std::vector<int>{1, 2, 3, 7, 4, 5, 6}));
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(CSOL139.ISPUN(CSOL139.IUNSP(k)), k);
  EXPECT_EQ(CENGIN.NSPFIX, 0);
  EXPECT_EQ(list(CSOL139.IELEM, 7), (std::vector<int>{1, 8, 11, 19, 3, 90, 0}));
  EXPECT_EQ(CENGIN.NELEM, 6);
  EXPECT_EQ(CSOL139.ELNAM(6), "M90");
  EXPECT_EQ(CSOL139.ELNAM(7), "");
}

TEST_F(Ionexequ, ExchangerWithoutUsableReactionIsRecordedOnceAndSubtractedEachTime) {
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}},
              {"NAION", 1, {{11, 1}}},
              {"NAXSOL", 0, {{11, 1}, {90, 1}}},
              {"CAX2SOL", 0, {{20, 1}, {90, 2}}},
              {"CAION", 2, {{20, 1}}}},
             {});
  const auto materials = std::vector<std::pair<int, double>>{{1, 2}, {8, 1}, {11, 5}, {90, 3}, {20, 1}};
  for (int pass = 1; pass <= 2; ++pass) {
    problem({{4, 2, 3, 5}}, {}, materials);
    // CAION has no unknown: the only exchange reaction is not usable.
    CSOL139.ISPUN(5) = 0;
    CENGIN.NUNKIN = 4;
    CSOL139.IUNSP(5) = 0;
    CSOL139.XSPEC(3) = 0.25;
    CSOL139.XSPEC(4) = 0.5;
    elec::IONEXEQU1();
    EXPECT_EQ(CENGIN.NRXIN, 0);
    EXPECT_EQ(list(CSOL139.IUNSP, 4), (std::vector<int>{1, 2, 0, 0}));
    EXPECT_EQ(CENGIN.NUNKIN, 2);
    ASSERT_EQ(CENGIN.NSPFIX, 2) << pass;
    EXPECT_EQ(CENGIN.ISPFIX(1), 3);
    EXPECT_EQ(CENGIN.ISPFIX(2), 4);
    EXPECT_EQ(CENGIN.XSPFIX(1), 0.25);
    EXPECT_EQ(CENGIN.NELEM, 3);
    EXPECT_EQ(CSOL139.ELTOT(3), 5.0 - 0.25) << pass;  // sodium held on the exchanger
  }
}

TEST_F(Ionexequ, LeaderKeepsOnlyItsFirstReactionEvenWhenThatOneIsNotUsable) {
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}},
              {"NAION", 1, {{11, 1}}},
              {"KION", 1, {{19, 1}}},
              {"NAXSOL", 0, {{11, 1}, {90, 1}}},
              {"KXSOL", 0, {{19, 1}, {90, 1}}},
              {"LIION", 1, {{3, 1}}}},
             {});
  // Both reactions are led by NAXSOL; the first one needs LIION, which has no unknown.
  problem({{4, 6, 5, 2}, {4, 3, 5, 2}}, {}, {{1, 2}, {8, 1}, {11, 1}, {19, 1}, {90, 2}});
  CSOL139.ISPUN(6) = 0;
  CSOL139.IUNSP(6) = 0;
  CENGIN.NUNKIN = 5;
  elec::IONEXEQU1();
  // The second reaction gave way to the first, which then falls for its missing unknown: the
  // exchanger species keep no unknown.
  EXPECT_EQ(CENGIN.NRXIN, 0);
  EXPECT_EQ(list(CSOL139.IUNSP, CENGIN.NUNKIN), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(CSOL139.ISPUN(4), 0);
  EXPECT_EQ(CSOL139.ISPUN(5), 0);
}

TEST_F(Ionexequ, NoExchangerLeavesTheProblemAlone) {
  mini::water_nacl();
  problem({{7, 5, 6}}, {1}, {{1, 2}, {11, 1}, {17, 1}, {50, 1}});
  elec::IONEXEQU1();
  EXPECT_EQ(CENGIN.NUNKIN, 8);
  EXPECT_EQ(CENGIN.NELEM, 4);
  EXPECT_EQ(CENGIN.NRXIN, 1);
}

}  // namespace
