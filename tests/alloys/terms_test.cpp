// The end-member Gibbs energies and shared solution terms against the SGTE pure-element data
// (Dinsdale, CALPHAD 15 (1991) 317): at 298.15 K, G - H_SER = -298.15 S.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "alloys/alloys.hpp"

namespace alloys_terms_test {

constexpr double kT = 298.15;

struct UnaryCase {
  std::string name;
  std::function<double()> g;
  double entropy;  // S at 298.15 K, J/(mol K)
};

TEST(AlloyUnaries, SgteValuesAt29815) {
  using namespace elec;
  const UnaryCase cases[] = {
      {"bcc Fe + magnetic", [] { return G_FE_BCC_SS(kT) + MAGTERM_SS(kT, 2.22, 1043.0, 1.0); }, 27.28},
      {"fcc Cu (Cu-Ni model)", [] { return GM_COPPER_CU(kT, 0.0); }, 33.15},
      {"fcc Ni (Cu-Ni model, magnetic)", [] { return GM_NICKEL_CU(kT, 0.0); }, 29.796},
      {"fcc Ni + magnetic", [] { return G_NI_FCC_SS(kT) + MAGTERM_SS(kT, 0.52, 633.0, 2.0); }, 29.796},
      {"bcc Cr + magnetic", [] { return G_CR_BCC_SS(kT) + MAGTERM_SS(kT, 0.01, 311.5, 1.0); }, 23.543},
      {"bcc Mo", [] { return G_MO_BCC_SS(kT); }, 28.56},
      {"graphite", [] { return G_C_GRAPHITE_SS(kT); }, 5.74},
  };
  for (const UnaryCase& c : cases) EXPECT_NEAR(c.g(), -kT * c.entropy, 1.0) << c.name;
}

TEST(AlloyUnaries, PressureContributionsAtOneAtmosphere) {
  using namespace elec;
  const double P = 101325.0;
  EXPECT_NEAR(GP_FE_BCC_SS(kT, P), 0.72, 0.01);
  EXPECT_NEAR(GP_CR_BCC_SS(kT, P), 0.73, 0.01);
  EXPECT_NEAR(GP_MO_BCC_SS(kT, P), 0.95, 0.01);
  // The same volume data through the general pressure term: V P to first order.
  EXPECT_NEAR(GP_NI_FCC_SS(kT, P), 6.533939e-6 * P, 0.01);
  for (double g : {GP_FE_BCC_SS(kT, 0.0), GP_FE_FCC_SS(kT, 0.0), GP_CR_BCC_SS(kT, 0.0), GP_MO_BCC_SS(kT, 0.0),
                   GP_NI_FCC_SS(kT, 0.0), GP_C_GRAPHITE_SS(kT, 0.0), GP_C_FCC_SS(kT, 0.0)})
    EXPECT_EQ(g, 0.0);
}

TEST(AlloyUnaries, RangesAndOtherStructures) {
  using namespace elec;
  // At 1811 K FCC iron has its own expression, without the BCC value.
  const double T = 1811.0;
  EXPECT_DOUBLE_EQ(G_FE_FCC_SS(T), -27098.266 + sgl(300.25256f) * T - 46.0 * T * std::log(T) +
                                       2.78854e31 * std::pow(T, -9));
  EXPECT_EQ(G_NI_BCC_SS(3000.0), 0.0);
  EXPECT_EQ(G_MO_FCC_SS(3000.0), 0.0);
  EXPECT_NE(G_MO_BCC_SS(3000.0), 0.0);
  for (double g : {G_FE_BCC_SS(0.1), G_CR_BCC_SS(0.1), G_MO_BCC_SS(0.1), G_NI_FCC_SS(0.1), G_C_GRAPHITE_SS(0.1)})
    EXPECT_EQ(g, 0.0);
  // Compounds built on the other structure's metal.
  EXPECT_DOUBLE_EQ(G_CRC_FCC_SS(kT), G_CR_BCC_SS(kT) + G_C_GRAPHITE_SS(kT) + 1200.0 - 1.94 * kT);
  EXPECT_DOUBLE_EQ(G_NIC_BCC_SS(kT), G_NI_FCC_SS(kT) + 3.0 * G_C_GRAPHITE_SS(kT) + 400000.0 - 100.0 * kT);
}

TEST(AlloyTerms, RedlichKisterForms) {
  using namespace elec;
  const double L[3] = {1000.0, 200.0, 30.0};
  EXPECT_DOUBLE_EQ(BINARY_REDKLICH_SS(0.3, 0.2, 0.5, L, 1), 1000.0 * 0.3 * 0.2 * 0.5);
  EXPECT_DOUBLE_EQ(BINARY_REDKLICH_SS(0.25, 0.25, 1.0, L, 3), 1000.0 * 0.0625);
  EXPECT_NEAR(BINARY_REDKLICH_SS(0.5, 0.2, 1.0, L, 3), 0.1 * (1000.0 + 200.0 * 0.3 + 30.0 * 0.09), 1e-12);
  EXPECT_EQ(BINARY_REDKLICH_SS(0.5, 0.2, 1.0, L, 0), 0.0);
  // With y1 + y2 + y3 = 1 the weights are the fractions themselves.
  const double y1 = 0.5, y2 = 0.3, y3 = 0.2;
  EXPECT_NEAR(TERNARY_REDKLICH_SS(y1, y2, y3, 0.9, L, 3),
              y1 * y2 * y3 * 0.9 * (y1 * L[0] + y2 * L[1] + y3 * L[2]), 1e-12);
}

TEST(AlloyTerms, MagneticTerm) {
  using namespace elec;
  EXPECT_EQ(MAGTERM_SS(300.0, 2.0, 0.0, 1.0), 0.0);
  EXPECT_EQ(MAGTERM_SS(300.0, 2.0, -10.0, 2.0), 0.0);
  // Continuous at the Curie temperature, where the lower branch applies.
  for (double flag : {1.0, 2.0}) {
    const double at = MAGTERM_SS(500.0, 1.0, 500.0, flag);
    EXPECT_NEAR(at, MAGTERM_SS(500.0 * (1 + 1e-9), 1.0, 500.0, flag), 1e-3) << flag;
    EXPECT_LT(at, 0.0);
  }
  EXPECT_NE(MAGTERM_SS(300.0, 1.0, 500.0, 1.0), MAGTERM_SS(300.0, 1.0, 500.0, 2.0));
}

}  // namespace alloys_terms_test
