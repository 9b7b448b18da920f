// Iron-carbon-manganese steel: pure iron against its unary and the SGTE value, the activity
// references, the family's own pressure and the name mapping of the alloy entry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "alloys/alloys.hpp"
#include "alloys/family.hpp"

namespace alloys_iron_carbon_manganese_test {

constexpr double kT = 298.15;

// The families' names of the pressure term are the one function: bcc iron's term at 1000 K
// and 1 GPa through each name.
TEST(IronCarbonManganese, PressureTermUnderEachFamilysName) {
  using namespace elec;
  const double iron = GP_FE_BCC_FECMN(1000.0, 1e9);
  ASSERT_GT(iron, 0.0);
  EXPECT_EQ(PRESSURETERM_FECMN(7.042095e-6, 2.3987e-5, 2.569e-8, 0.0, 0.0, 5.965e-12, 6.5152e-17, 0.0, 4.7041, 1000.0, 1e9),
            iron);
  EXPECT_EQ(GPTERM_CU(7.042095e-6, 2.3987e-5, 2.569e-8, 0.0, 0.0, 5.965e-12, 6.5152e-17, 0.0, 4.7041, 1000.0, 1e9), iron);
}

TEST(IronCarbonManganese, PureIronPhaseEnergy) {
  using namespace elec;
  const double fe[3] = {1.0, 0.0, 0.0};
  EXPECT_NEAR(GBCC_FECMN(fe, kT, 100000.0),
              G_FE_BCC_FECMN(kT, 0) + GP_FE_BCC_FECMN(kT, 100000.0) + MAGTERM_SS(kT, 2.22, 1043.0, 1.0), 1e-9);
  EXPECT_NEAR(GBCC_FECMN(fe, kT, 0.0), -kT * 27.28, 1.0);  // SGTE bcc iron
  EXPECT_NEAR(G_C_GRAPHITE_FECMN(kT, 0.0), -kT * 5.74, 1.0);
  // This family's iron range includes 6000 K; complex-cubic manganese starts above 0.15 K.
  EXPECT_EQ(G_FE_BCC_SS(6000.0), 0.0);
  EXPECT_NE(G_FE_BCC_FECMN(6000.0, 0.0), 0.0);
  EXPECT_EQ(G_MN_CBCC_FECMN(0.15, 0.0), 0.0);
  EXPECT_NE(G_MN_BCC_FECMN(0.15, 0.0), 0.0);
  EXPECT_EQ(BCC_GM_FECMN(0.6, 0.6, kT, 0.0), -1.0);
}

TEST(IronCarbonManganese, SiteFractionsAndExcess) {
  double y[4];
  const double x[3] = {0.125, 0.125, 0.750075};
  elec::SIFRAC_BCC_FECMN(x, y);
  EXPECT_GT(y[2], 1.0);
  EXPECT_EQ(y[3], 1e-30);
  const double yy[4] = {0.4, 0.4, 0.1, 0.1};
  const double L1 = 100.0, L2 = 20.0, L3 = 3.0, L4 = 0.5;
  EXPECT_NEAR(elec::RKK_FECMN(yy, &L1, &L2, &L3, &L4, 1),
              0.16 * (0.1 * 100.0 + 0.1 * 20.0) + 0.01 * (0.4 * 3.0 + 0.4 * 0.5), 1e-12);
  EXPECT_EQ(elec::RKK_FECMN(yy, &L1, &L2, &L3, &L4, 0), 0.0);
}

TEST(IronCarbonManganese, FamilyEntryOfPureIronAndASteel) {
  alloys_test::Family f{elec::DODA_FECMN, 3};
  f.x = {1, 0, 0, 0, 0, 0};
  f.run(kT);
  EXPECT_EQ(f.pressure, 100000.0);
  EXPECT_EQ(f.names[0], "BCC");
  EXPECT_EQ(f.names[1], "FCC");
  EXPECT_EQ(f.a(1, 1), 1.0);
  EXPECT_EQ(f.g(1, 1), f.gph[0]);
  EXPECT_GT(f.a(1, 2), 0.0);  // no zero rule for absent elements in this family
  EXPECT_GT(f.a(1, 3), 0.0);
  EXPECT_EQ(f.gph[1], -1.0);
  // A carbon-manganese steel (Fe, Mn, C): the unmodelled FCC row holds the fractions.
  f.x = {0.97, 0.02, 0.01, 0, 0, 0};
  f.run(423.15);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(f.a(2, k), f.x[static_cast<std::size_t>(k - 1)]);
    EXPECT_GT(f.a(1, k), 0.0);
    EXPECT_TRUE(std::isfinite(f.a(1, k)));
    EXPECT_EQ(f.g(2, k), 0.0);
  }
  EXPECT_LT(f.a(1, 1), 1.0);
}

// The name row lists iron, carbon, manganese; the model's own order is iron, manganese, carbon.
TEST(IronCarbonManganese, AlloyEntryMapsTheElementNames) {
  std::array<double, 6> x{0.97, 0.02, 0.01, 0, 0, 0};
  std::vector<base::C16> names{"MNELPPT", "CELPPT", "FEELPPT"};
  std::vector<double> act(3, 0.0), g(3, 0.0);
  double galloy = 0.0;
  elec::ALLOYT(2, 2, base::ArrayRef<const double, 1>(x.data(), 6), 3,
               base::ArrayRef<const base::C16, 1>(names.data(), 3), 150.0, base::ArrayRef<double, 2>(act.data(), 1, 3),
               base::ArrayRef<double, 2>(g.data(), 1, 3), "", galloy, 1);
  alloys_test::Family f{elec::DODA_FECMN, 3};
  f.x = x;
  f.run(423.15);
  EXPECT_DOUBLE_EQ(act[0], f.a(1, 2));  // manganese
  EXPECT_DOUBLE_EQ(act[1], f.a(1, 3));  // carbon
  EXPECT_DOUBLE_EQ(act[2], f.a(1, 1));  // iron
  EXPECT_TRUE(std::isfinite(galloy));
  EXPECT_LT(galloy, 0.0);
}

}  // namespace alloys_iron_carbon_manganese_test
