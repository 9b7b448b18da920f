// LAP2AX, LAP2BA, LAP2BX and the solid-equilibrium start SLDEQUIL with LPSUBS on hand-built
// model tables. CKOIL2 and STRGIB come from the doubles of this folder.
#include <gtest/gtest.h>

#include <cmath>

#include "balance.hpp"
#include "doubles.hpp"
#include "initial/initial.hpp"
#include "mini_model.hpp"
#include "numerics/linear_program.hpp"

namespace {

base::Array<double, 1> vec(std::initializer_list<double> v) {
  base::Array<double, 1> a(static_cast<int>(v.size()));
  int k = 0;
  for (double x : v) a(++k) = x;
  return a;
}

class Lap2ax : public ::testing::Test {
 protected:
  void TearDown() override { mini::clear(); }
};

TEST_F(Lap2ax, AqueousModeLeavesOutVapourAndSolidsAndKeepsEveryCandidate) {
  mini::water_nacl();
  auto vali = vec({55.5, 1.0});
  base::Array<double, 1> x(8);
  elec::LAP2AX(0, vali.ref(), x.ref());
  mini::expect_balanced(vali, x);
  EXPECT_EQ(x(2), 0.0);  // vapour
  EXPECT_EQ(x(8), 0.0);  // solid
  for (int j : {1, 3, 4, 5, 6, 7}) EXPECT_GE(x(j), 0.001 * (1 - 1e-12)) << j;
  EXPECT_NEAR(x(1), 55.5 - 0.001, 1e-10);
}

TEST_F(Lap2ax, SolidModePutsTheSaltIntoTheSolid) {
  mini::water_nacl();
  auto vali = vec({55.5, 1.0});
  base::Array<double, 1> x(8);
  elec::LAP2AX(1, vali.ref(), x.ref());
  mini::expect_balanced(vali, x);
  EXPECT_NEAR(x(8), 1.0, 1e-12);
  EXPECT_EQ(x(2), 0.0);
  // Water, its ions and the aqueous forms all weigh 0.1; the retry raises water's weight.
  EXPECT_NEAR(x(1), 55.5, 1e-10);
}

TEST_F(Lap2ax, WaterShortOfAQuarterIsReweightedAndSolvedAgain) {
  // "SULFURELAQ" (weight 200) here competes with water (160) for hydrogen and oxygen: the
  // first solve gives water only its bound; one retry at 800 gives it all but the bound.
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}}, {"SULFURELAQ", 0, {{1, 2}, {8, 1}}}},
             {{"H2OIN", {{1, 2}, {8, 1}}}});
  auto vali = vec({10.0});
  base::Array<double, 1> x(2);
  elec::LAP2AX(0, vali.ref(), x.ref());
  EXPECT_NEAR(x(1), 10.0 - 0.01, 1e-10);
  EXPECT_NEAR(x(2), 0.01, 1e-12);
}

TEST_F(Lap2ax, NoRetryWithoutWaterInflow) {
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}}, {"SULFURELAQ", 0, {{1, 2}, {8, 1}}}},
             {{"H2OIN", {{1, 2}, {8, 1}}}, {"SULFURELIN", {{1, 2}, {8, 1}}}});
  auto vali = vec({0.0, 10.0});
  base::Array<double, 1> x(2);
  elec::LAP2AX(0, vali.ref(), x.ref());
  EXPECT_NEAR(x(1), 0.01, 1e-12);
  EXPECT_NEAR(x(2), 10.0 - 0.01, 1e-10);
}

// Water and an organic species ORGAQ tied by one pair (water leads); sodium chloride ions in
// no pair. Species: 1 H2O, 2 ORGAQ, 3 NAION, 4 CLION. Materials: 1 H, 8 O, 6 C, 11 Na, 17 Cl.
class Lap2bx : public ::testing::Test {
 protected:
  void SetUp() override {
    mini::load({{"H2O", 0, {{1, 2}, {8, 1}}},
                {"ORGAQ", 0, {{6, 1}}},
                {"NAION", 1, {{11, 1}}},
                {"CLION", -1, {{17, 1}}}},
               {{"H2OIN", {{1, 2}, {8, 1}}}, {"ORGIN", {{6, 1}}}, {"NACLIN", {{11, 1}, {17, 1}}}});
    set_pairs({{1, 2, 0.01, 0.001}});
  }
  void TearDown() override { mini::clear(); }
  static void set_pairs(std::vector<std::array<double, 4>> rows) {
    auto& t = data::CSOL128A.PAIRTB;
    t.reset();
    t.allocate(4, std::max<int>(rows.size(), 1));
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (int k = 0; k < 4; ++k) t(k + 1, r + 1) = rows[r][k];
    data::CENGIN.NPAIR = static_cast<int>(rows.size());
  }
  int split(base::Array<double, 1>& x, base::Array<double, 1>& x2) {
    auto vali = vec({10.0, 1.0, 0.5});
    x = vec({10.0, 1.0, 0.5, 0.5});
    x2 = vec({-1, -1, -1, -1});
    int ierr = 99;
    elec::LAP2BX(vali.ref(), x.ref(), x2.ref(), ierr);
    return ierr;
  }
};

TEST_F(Lap2bx, PairBoundsDecideTheSplitAndFreeSpeciesFollowTheRatio) {
  base::Array<double, 1> x, x2;
  ASSERT_EQ(split(x, x2), 0);
  // max 10 w1 + 100 o1 + 100 w2 + 10 o2 with o1 <= 0.01 w1 and w2 <= 0.001 o2.
  const double w1 = 9.999 / (1 - 1e-5), o1 = 0.01 * w1, o2 = 1 - o1, w2 = 10 - w1;
  EXPECT_NEAR(x(1), w1, 1e-9);
  EXPECT_NEAR(x(2), o1, 1e-11);
  EXPECT_NEAR(x2(1), w2, 1e-11);
  EXPECT_NEAR(x2(2), o2, 1e-9);
  // The ions are in no pair: their totals split in the ratio of the paired totals.
  const double r = (w1 + o1) / (w1 + o1 + w2 + o2);
  for (int j : {3, 4}) {
    EXPECT_NEAR(x(j), r * 0.5, 1e-9) << j;
    EXPECT_NEAR(x2(j), (1 - r) * 0.5, 1e-9) << j;
  }
}

TEST_F(Lap2bx, IonsStayOutOfTheSecondLiquidUnderTheModelSwitch) {
  data::CUNTHM.IMODSW = 1;
  base::Array<double, 1> x, x2;
  ASSERT_EQ(split(x, x2), 0);
  EXPECT_EQ(x2(3), 0.0);
  EXPECT_EQ(x2(4), 0.0);
  EXPECT_GT(x(3), 0.0);
}

TEST_F(Lap2bx, EmptyPairTableLeavesTheAmountsAlone) {
  data::CENGIN.NPAIR = 0;
  base::Array<double, 1> x, x2;
  EXPECT_EQ(split(x, x2), 1);
  EXPECT_EQ(x(1), 10.0);
  EXPECT_EQ(x2(1), -1.0);
}

TEST_F(Lap2bx, PairRowsNamingSpeciesOutsideTheModelAreSkipped) {
  base::Array<double, 1> x, x2, y, y2;
  ASSERT_EQ(split(y, y2), 0);
  set_pairs({{1, 99, 0.5, 0.5}, {1, 2, 0.01, 0.001}, {-3, 2, 0.5, 0.5}});
  ASSERT_EQ(split(x, x2), 0);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_NEAR(x(j), y(j), 1e-12) << j;
    EXPECT_NEAR(x2(j), y2(j), 1e-12) << j;
  }
}

// The organic/aqueous split of the inflow. Species: 1 H2O, 2 H2OVAP (NP 1), 3 ORGAQ,
// 4 C6H6AQ; input species: 1 H2OIN, 2 NACLIN, 3 ORGIN, 4 C6H6IN.
class Lap2ba : public ::testing::Test {
 protected:
  void SetUp() override {
    mini::load({{"H2O", 0, {{1, 2}, {8, 1}}},
                {"H2OVAP", 0, {{1, 2}, {8, 1}}},
                {"ORGAQ", 0, {{6, 1}}},
                {"C6H6AQ", 0, {{6, 6}, {1, 6}}}},
               {{"H2OIN", {{1, 2}, {8, 1}}},
                {"NACLIN", {{11, 1}, {17, 1}}},
                {"ORGIN", {{6, 1}}},
                {"C6H6IN", {{6, 6}, {1, 6}}}},
               1);
    mini::fresh(data::CSOL3K.VINSUB, 10);
    mini::fresh(data::CSOL36.IOILSP, 10);
    mini::fresh(data::CSOL5B.INMARK, 10);
    mini::fresh(data::CSOL2G.CRITSP, 5, 4);
    data::CSOL36.IOILSP(3) = data::CSOL36.IOILSP(4) = 1;
    data::CSOL5B.INMARK(3) = 2;  // critical data in column 1
    data::CSOL5B.INMARK(4) = 3;  // and column 2
  }
  void TearDown() override { mini::clear(); }
  int split(double tc_org, double tc_c6h6, base::Array<double, 1>& rem, base::Array<double, 1>& org) {
    data::CSOL2G.CRITSP(1, 1) = tc_org;
    data::CSOL2G.CRITSP(1, 2) = tc_c6h6;
    auto vali = vec({50.0, 1.0, 2.0, 4.0});
    rem = base::Array<double, 1>(4);
    org = base::Array<double, 1>(10);
    int ierr = 99;
    elec::LAP2BA(vali.ref(), rem.ref(), org.ref(), ierr);
    return ierr;
  }
};

TEST_F(Lap2ba, ShareFollowsTheCriticalTemperature) {
  struct Case {
    double tc, share;
  };
  const auto quad = [](double p) { return 0.4242 - 0.0032087 * p + 5.1611e-6 * p * p; };
  for (const Case& c : {Case{400, 0.2}, Case{432, 0.3}, Case{600, quad(600)}, Case{756, quad(756)},
                        Case{800, 0.95}}) {
    base::Array<double, 1> rem, org;
    EXPECT_EQ(split(c.tc, 300.0, rem, org), 0);
    EXPECT_NEAR(org(3), c.share * 2.0, 1e-12) << c.tc;
    EXPECT_NEAR(rem(3), 2.0 - c.share * 2.0, 1e-12) << c.tc;
    // The hydrocarbon takes 0.9 although its critical temperature is below 432 K.
    EXPECT_NEAR(org(4), 0.9 * 4.0, 1e-12);
    // Water: 1e-5 of the organic total; the salt stays aqueous.
    const double total = c.share * 2.0 + 3.6;
    EXPECT_NEAR(org(1), 1e-5 * total, 1e-15);
    EXPECT_NEAR(rem(1), 50.0 - 1e-5 * total, 1e-12);
    EXPECT_EQ(rem(2), 1.0);
  }
}

TEST_F(Lap2ba, PresentOrganicLiquidIsTakenByInputSpecies) {
  auto& v = data::CSOL3K.VINSUB;
  v(1) = 0.5;  // water in the organic liquid (and the presence test over entry NP = 1)
  v(2) = 7.0;  // entry j - NP of ORGAQ: not an input species of it
  v(3) = 0.25;
  v(4) = 0.125;
  data::CENGIN.SCALIN = 2.0;
  base::Array<double, 1> rem, org;
  EXPECT_EQ(split(500, 500, rem, org), 0);
  EXPECT_DOUBLE_EQ(org(3), 0.5);
  EXPECT_DOUBLE_EQ(org(4), 0.25);
  EXPECT_DOUBLE_EQ(org(1), 1.0);
  EXPECT_DOUBLE_EQ(rem(3), 2.0 - 0.5);
  EXPECT_DOUBLE_EQ(rem(1), 50.0 - 1.0);
  data::CENGIN.SCALIN = 0.0;
}

TEST_F(Lap2ba, TooLittleOrganicLiquidIsReported) {
  data::CSOL36.IOILSP(3) = data::CSOL36.IOILSP(4) = 0;
  data::CSOL2J.VNAME(4) = "BENZAQ";  // no longer read as a hydrocarbon
  data::CSOL2J.SPNAME(4) = "BENZIN";
  base::Array<double, 1> rem, org;
  EXPECT_EQ(split(500, 500, rem, org), -1);
  EXPECT_EQ(rem(3), 2.0);
}

// Solid start. Species of water_nacl() plus a second form of solid sodium chloride and a
// potassium chloride that the inflow cannot make: 8 NACLPPT, 9 NACL.B, 10 KCLPPT.
class Sldequil : public ::testing::Test {
 protected:
  void SetUp() override {
    mini::water_nacl({{"NACL.B", 0, {{11, 1}, {17, 1}}}, {"KCLPPT", 0, {{19, 1}, {17, 1}}}});
    mini::fresh(data::CSOL2G.SLDSUB, 2, 5);
    doubles::gibbs.assign(11, -50000.0);
  }
  void TearDown() override {
    mini::clear();
    doubles::gibbs.clear();
  }
  base::Array<double, 1> run(double tc, double water = 55.5, double salt = 1.0) {
    auto vali = vec({water, salt});
    base::Array<double, 1> x(10);
    x.fill(-3.0);
    elec::SLDEQUIL(tc, 2.0, vali.ref(), x.ref());
    return x;
  }
};

TEST_F(Sldequil, LowestGibbsEnergyTakesTheMaterials_WithStrgibDouble) {
  doubles::gibbs[8] = -91000.0;
  doubles::gibbs[9] = -90000.0;  // the second form costs more
  auto x = run(25.0);
  EXPECT_EQ(doubles::strgib_tc, 25.0);  // the energies at the point's temperature and pressure
  EXPECT_EQ(doubles::strgib_p, 2.0);
  EXPECT_NEAR(x(8), 1.0, 1e-12);
  for (int j : {1, 2, 3, 4, 5, 6, 7, 9, 10}) EXPECT_EQ(x(j), 0.0) << j;
  doubles::gibbs[9] = -200000.0;  // now the second form is far cheaper
  x = run(25.0);
  EXPECT_NEAR(x(9), 1.0, 1e-12);
  EXPECT_EQ(x(8), 0.0);
}

TEST_F(Sldequil, TemperatureRangeOfASolid_WithStrgibDouble) {
  doubles::gibbs[8] = -91000.0;
  doubles::gibbs[9] = -200000.0;
  auto& r = data::CSOL2G.SLDSUB;  // solids in species order: 8, 9, 10
  r(1, 2) = 300.0;
  r(2, 2) = 350.0;
  EXPECT_NEAR(run(25.0)(8), 1.0, 1e-12);  // 298.15 K: the second form is out of range
  EXPECT_NEAR(run(30.0)(9), 1.0, 1e-12);
  r(1, 2) = 250.0;
  r(2, 2) = 25.0 + 273.15;
  EXPECT_NEAR(run(25.0)(9), 1.0, 1e-12);  // the upper limit itself is in range
  r(1, 2) = 400.0;
  r(2, 2) = 400.005;
  EXPECT_NEAR(run(25.0)(9), 1.0, 1e-12);  // limits within 0.01: always considered
  // A solid-type species of another class ahead of the solids takes the first column of the
  // model's solid tables: the second form's range is then column 3.
  data::CSOL2E.ISOL(7) = 1;
  mini::solid_list();
  r(1, 2) = r(2, 2) = 0.0;
  r(1, 3) = 300.0;
  r(2, 3) = 350.0;
  EXPECT_NEAR(run(25.0)(8), 1.0, 1e-12);
  EXPECT_NEAR(run(30.0)(9), 1.0, 1e-12);
  data::CSOL2E.ISOL(7) = 0;
}

TEST_F(Sldequil, ZeroEnergyCountsAsPointOne_WithStrgibDouble) {
  doubles::gibbs[8] = 0.0;   // priced as 0.1
  doubles::gibbs[9] = 0.05;  // cheaper than 0.1
  EXPECT_NEAR(run(25.0)(9), 1.0, 1e-12);
}

TEST_F(Sldequil, NoMaterialOrNoCandidateGivesZeros_WithStrgibDouble) {
  auto x = run(25.0, 0.0, 0.0);
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(x(j), 0.0) << j;
  x = run(25.0, 55.5, 0.0);  // water alone makes no solid
  for (int j = 1; j <= 10; ++j) EXPECT_EQ(x(j), 0.0) << j;
}

TEST(Lpsubs, HydrogenAndOxygenAreLeftOverCheaply) {
  // One column carries Na and H together (NaH-like), the inflow has more H than Na: the H
  // row is left short at cost 25, the Na row is met.
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}}}, {{"H2OIN", {{1, 2}, {8, 1}}}});
  base::Array<double, 2> a(2, 1);
  a(1, 1) = 1.0;  // H
  a(2, 1) = 1.0;  // Na
  auto rhs = vec({3.0, 1.0}), cost = vec({1.0}), x = vec({0.0});
  base::Array<int, 1> code(2);
  code(1) = 1;
  code(2) = 11;
  int ierr = 99;
  elec::LPSUBS(2, 1, cost.ref(), a.ref(), rhs.ref(), code.ref(), x.ref(), ierr);
  EXPECT_EQ(ierr, -1);  // row 1, hydrogen, keeps its artificial variable
  EXPECT_NEAR(x(1), 1.0, 1e-12);
  mini::clear();
}

TEST(Lpsubs, NegativeTotalNegatesTheRow) {
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}}}, {{"H2OIN", {{1, 2}, {8, 1}}}});
  base::Array<double, 2> a(2, 1);
  a(1, 1) = -1.0;
  a(2, 1) = 0.0;
  auto rhs = vec({-2.0, 0.0}), cost = vec({1.0}), x = vec({0.0});
  base::Array<int, 1> code(2);
  code(1) = 11;
  code(2) = 17;
  int ierr = 99;
  elec::LPSUBS(2, 1, cost.ref(), a.ref(), rhs.ref(), code.ref(), x.ref(), ierr);
  // Every right-hand side at or below 0 leaves the solution as given.
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(x(1), 0.0);
  rhs(2) = 1.0;
  a(2, 1) = 0.5;
  elec::LPSUBS(2, 1, cost.ref(), a.ref(), rhs.ref(), code.ref(), x.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(x(1), 2.0, 1e-12);
  mini::clear();
}

// A program whose second pivot has two near-tied rows (3 and 4: their ratios differ by 5e-14
// relative, row 3's the larger) that column 4, the first tie-break column (row 1's artificial
// column), cannot separate: after the first pivot (column 1 into row 1, whose -1 entries put 1
// into column 4 of rows 3 and 4) both ratios there are 1 / 1e-7 = 1e7, past every ratio a pass
// takes. The tied rows then go on to column 5, where both read 0 and row 3, the first, is taken. Its step is its own right-hand
// side over 1e-7: (1e-3 (1 + 5e-14) + 1e-3) / 1e-7 = 20000.0000000005; row 4's would be 20000.
TEST(Lpsubs, TiedRowsThatAColumnCannotSeparateGoOnToTheNextColumn) {
  mini::load({{"H2O", 0, {{1, 2}, {8, 1}}}}, {{"H2OIN", {{1, 2}, {8, 1}}}});
  base::Array<double, 2> a(4, 3);
  const double rows[4][3] = {{1.0, 0.0, 0.0}, {5.0, 0.0, 1.0}, {-1.0, 1e-7, 0.0}, {-1.0, 1e-7, 0.0}};
  for (int l = 1; l <= 4; ++l)
    for (int j = 1; j <= 3; ++j) a(l, j) = rows[l - 1][j - 1];
  auto rhs = vec({1e-3, 10.0, 1e-3 * (1.0 + 5e-14), 1e-3}), cost = vec({1.0, 100.0, 0.5}), x = vec({0.0, 0.0, 0.0});
  base::Array<int, 1> code(4);
  for (int l = 1; l <= 4; ++l) code(l) = 1;  // hydrogen rows
  int ierr = 99;
  elec::LPSUBS(4, 3, cost.ref(), a.ref(), rhs.ref(), code.ref(), x.ref(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(x(1), 1e-3, 1e-15);
  EXPECT_NEAR(x(2), 20000.0000000005, 1e-10);
  EXPECT_NEAR(x(3), 9.995, 1e-12);
  mini::clear();
}

}  // namespace
