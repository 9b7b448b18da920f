// Duplex stainless: the 316 model with nitrogen; without nitrogen it gives the 316 outputs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "alloys/alloys.hpp"
#include "alloys/family.hpp"

namespace alloys_duplex_test {

// Runs the six-element duplex family entry and checks both phase rows, BCC in row 1 and FCC in row
// 2. The five-element 316 entry serves as reference when nitrogen is zero; other tests call the
// phase energy, site fraction and nitrogen gas functions directly, and the last goes through the
// general alloy entry.
constexpr double kT = 298.15;

TEST(Duplex, WithoutNitrogenEqualsThe316Outputs) {
  for (const std::array<double, 6>& x : {std::array<double, 6>{0.68, 0.17, 0.12, 0.025, 0.005, 0.0},
                                         std::array<double, 6>{0.7, 0.18, 0.1, 0.02, 0.0, 0.0},
                                         std::array<double, 6>{1, 0, 0, 0, 0, 0}}) {
    for (double T : {kT, 423.15}) {
      alloys_test::Family dup{elec::DODA_DUPLEX, 6}, ss{elec::DODA_SS316, 5};
      dup.x = ss.x = x;
      dup.run(T);
      ss.run(T);
      for (int row : {1, 2}) {
        EXPECT_NEAR(dup.gph[static_cast<std::size_t>(row - 1)], ss.gph[static_cast<std::size_t>(row - 1)],
                    1e-12 * std::fabs(ss.gph[0]));
        // The tolerance scales with the 316 value, so where that is 0, as for the absent elements
        // of pure iron, the duplex value must be exactly 0 too.
        for (int i = 1; i <= 5; ++i) {
          EXPECT_NEAR(dup.a(row, i), ss.a(row, i), 1e-12 * std::fabs(ss.a(row, i))) << row << " " << i;
          EXPECT_NEAR(dup.g(row, i), ss.g(row, i), 1e-12 * std::fabs(ss.g(row, i))) << row << " " << i;
        }
        EXPECT_EQ(dup.a(row, 6), 0.0);
        EXPECT_NE(dup.g(row, 6), 0.0);  // the nitrogen reference energy is still given
      }
    }
  }
}

TEST(Duplex, PureIronAndNitrogenSteel) {
  alloys_test::Family f{elec::DODA_DUPLEX, 6};
  f.x = {1, 0, 0, 0, 0, 0};
  f.run(kT);
  for (int row : {1, 2}) {
    EXPECT_NEAR(f.a(row, 1), 1.0, 1e-9);
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(f.a(row, i), 0.0);
  }
  const double fe[6] = {1, 0, 0, 0, 0, 0};
  // Pure iron has no mixing part: its phase energy is the reference, pressure and magnetic terms
  // added up.
  EXPECT_NEAR(elec::GALLOY_BCC_DUP(fe, kT, 101325.0),
              elec::G_FE_BCC_SS(kT) + elec::GP_FE_BCC_SS(kT, 101325.0) + elec::MAGTERM_SS(kT, 2.22, 1043.0, 1.0), 1e-9);
  // A duplex steel: FCC (austenite) below BCC at 25 C; all activities positive.
  f.x = {0.6, 0.25, 0.06, 0.03, 0.0, 0.06};
  f.run(kT);
  EXPECT_LT(f.gph[1], f.gph[0]);
  for (int row : {1, 2}) {
    EXPECT_EQ(f.a(row, 5), 0.0);  // no carbon
    for (int i : {1, 2, 3, 4, 6}) EXPECT_GT(f.a(row, i), 0.0) << row << " " << i;
  }
}

TEST(Duplex, NitrogenReferencesAndGas) {
  double y[7];
  // The metals sum to 0.25 and BCC has three interstitial sites per metal atom, so nitrogen fills
  // them: 0.75 / (3 * 0.25) = 1. Absent carbon and the vacancies left over are held at 1e-30
  // rather than 0.
  const double bcc[6] = {0.0625, 0.0625, 0.0625, 0.0625, 0.0, 0.75};
  elec::SITEFRACBCC_DUP(bcc, y);
  EXPECT_DOUBLE_EQ(y[5], 1.0);
  EXPECT_EQ(y[6], 1e-30);
  EXPECT_EQ(y[4], 1e-30);
  // FCC has one interstitial site per metal atom: 0.5 / 0.5 = 1.
  const double fcc[6] = {0.125, 0.125, 0.125, 0.125, 0.0, 0.5};
  elec::SITEFRACFCC_DUP(fcc, y);
  EXPECT_DOUBLE_EQ(y[5], 1.0);
  EXPECT_EQ(y[6], 1e-30);
  // Nitrogen gas: the coefficient sets meet at 950 K and 3350 K; 0 outside 0.15 to 6000 K.
  EXPECT_NEAR(elec::G_N_GAS_DUP(950.0), elec::G_N_GAS_DUP(950.0 - 1e-9), 1.0);
  EXPECT_NEAR(elec::G_N_GAS_DUP(3350.0), elec::G_N_GAS_DUP(3350.0 - 1e-9), 1.0);
  // The upper bound is exclusive: 6000 K itself already gives 0.
  EXPECT_EQ(elec::G_N_GAS_DUP(6000.0), 0.0);
  EXPECT_EQ(elec::G_N_GAS_DUP(0.1), 0.0);
}

TEST(Duplex, AlloyTypesFiveAndSix) {
  std::array<double, 6> x{0.6, 0.25, 0.06, 0.03, 0.0, 0.06};
  std::vector<base::C16> names{"N2AQ"};
  for (int type : {5, 6}) {
    double g = 0.0;
    // Mode 1 returns only the Gibbs energy, so the activity and energy columns can be empty
    // arrays.
    elec::ALLOYT(1, type, base::ArrayRef<const double, 1>(x.data(), 6), 1,
                 base::ArrayRef<const base::C16, 1>(names.data(), 1), 150.0, base::ArrayRef<double, 2>(),
                 base::ArrayRef<double, 2>(), "", g, 1);
    EXPECT_TRUE(std::isfinite(g)) << type;
    EXPECT_LT(g, 0.0) << type;
  }
  EXPECT_EQ(x[5], 0.06);
}

}  // namespace alloys_duplex_test
