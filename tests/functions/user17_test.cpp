// Function 17, the lattice function, and its volume correlation LATVOL: the pair energy with
// the size mismatch, the one-pair and multicomponent forms, empty phases, volumes of 0 and
// indices outside the lattice tables.
#include <gtest/gtest.h>

#include <cmath>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/functions.hpp"
#include "variables.hpp"

namespace {

using functest::fresh;

constexpr double kR = 1.9872;

// Species 1 water, 2 ALT, 3 BLT, 4 CLT in lattice phase 1, 5 DLT in phase 2; the index list
// names species 2, 3, 4, 5 as indices 1..4.
class Lattice : public ::testing::Test {
 protected:
  void SetUp() override {
    data::fresh_state();
    data::CSOL2A.NU = 5;
    functest::make_variables({{"H2O", 0.9}, {"ALT", 0.6}, {"BLT", 0.4}, {"CLT", 0.0}, {"DLT", 1.0},
                              {"LATMOL1", 2.0}, {"LATMOL2", 1.0}});
    fresh(data::CSOL5D.NVLOC, 5);
    for (int s = 1; s <= 5; ++s) data::CSOL5D.NVLOC(s) = s;
    auto& l = data::CSOL78;
    fresh(l.LATLST, 4);
    for (int j = 1; j <= 4; ++j) l.LATLST(j) = j + 1;
    fresh(l.ILATSP, 3, 5);
    l.ILATSP.fill(0);
    const int ph[] = {0, 1, 1, 1, 2};
    for (int s = 1; s <= 5; ++s) {
      l.ILATSP(1, s) = ph[s - 1];
      l.ILATSP(2, s) = s;  // property column
    }
    fresh(l.LATSPV, 6, 5);
    l.LATSPV.fill(0.0);
    fresh(data::CSOL79C.LATPAR, 15, 2);
    data::CSOL79C.LATPAR.fill(0.0);
    data::CSETUP.LATMPT.fill(0);
    data::CSETUP.LATMPT(1) = 6;
    data::CSETUP.LATMPT(2) = 7;
  }
  void TearDown() override { data::fresh_state(); }
  double& P(int n, int ph = 1) { return data::CSOL79C.LATPAR(n, ph); }
  double& Q(int row, int col) { return data::CSOL78.LATSPV(row, col); }
};

TEST_F(Lattice, VolumeCorrelation) {
  // V = P6 + P7 Q(P8) + P9 (P10 - P11 Q(P12)) (P13 + Q(row))^3.
  Q(2, 3) = 4.0;
  Q(5, 3) = 0.5;
  struct Case {
    const char* what;
    double p[15];  // P1..P14 at p[1..14]
    double want;
  } cases[] = {
      {"constant", {0, 0, 0, 0, 0, 0, 10.0}, 10.0},
      {"first property row", {0, 0, 0, 0, 0, 0, 10.0, 3.0, 2.0}, 22.0},
      {"cube term, row P12", {0, 0, 0, 0, 0, 0, 1.0, 0, 0, 2.0, 5.0, 4.0, 5.0, 1.0, 1.0}, 1.0 + 2.0 * (5.0 - 2.0) * 1.5 * 1.5 * 1.5},
      {"cube term, row P8", {0, 0, 0, 0, 0, 0, 1.0, 1.0, 2.9, 2.0, 5.0, 0, 0, 1.0, 1.0}, 1.0 + 4.0 + 2.0 * 5.0 * 125.0},
      {"cube term without property", {0, 0, 0, 0, 0, 0, 1.0, 0, 0, 2.0, 5.0, 0, 0, 1.5, 0}, 1.0 + 10.0 * 3.375},
      {"P9 zero", {0, 0, 0, 0, 0, 0, 1.0, 0, 0, 0.0, 5.0, 0, 0, 1.5, 0}, 1.0},
      {"zero difference", {0, 0, 0, 0, 0, 0, 1.0, 0, 0, 2.0, 2.0, 4.0, 5.0, 1.5, 0}, 1.0},
      {"rows past the table", {0, 0, 0, 0, 0, 0, 1.0, 3.0, 7.0, 2.0, 5.0, 0, 0, 1.0, 0}, 1.0 + 2.0 * 5.0},
  };
  for (const Case& c : cases) {
    for (int n = 1; n <= 14; ++n) P(n) = c.p[n];
    double v = -1.0;
    elec::LATVOL(1, 3, v);
    EXPECT_DOUBLE_EQ(v, c.want) << c.what;
  }
  double v = -1.0;
  for (const int ph : {0, 3, -1}) {
    elec::LATVOL(ph, 3, v);
    EXPECT_EQ(v, 0.0) << ph;  // no such phase
  }
  elec::LATVOL(1, 9, v);  // column past the table: no property terms
  EXPECT_EQ(v, 11.0);
}

TEST_F(Lattice, TwoMembersOfEqualVolume) {
  P(6) = 3.0;  // every member 3.0: no size mismatch
  P(4) = 7.0;
  P(5) = 900.0;
  const double T = 350.0, w = 900.0 / (kR * T);
  // x = 0.6/2, 0.4/2; C has no amount and takes part in no pair.
  EXPECT_NEAR(elec::USER17(T, 1), 0.4 * 0.4 * w, 1e-14);
  EXPECT_NEAR(elec::USER17(T, 2), 0.6 * 0.6 * w, 1e-14);
  EXPECT_EQ(elec::USER17(T, 3), 0.0);
}

TEST_F(Lattice, SizeMismatchRaisesThePairEnergy) {
  P(6) = 1.0;
  P(7) = 1.0;
  P(8) = 1.0;  // volume 1 + Q(1, column)
  Q(1, 2) = 1.0;
  Q(1, 3) = 3.0;  // volumes 2 and 4: mismatch 2 |2 - 4| / 6
  P(4) = 600.0;
  P(5) = 100.0;
  const double T = 300.0, w = (2.0 * 2.0 / 6.0 * 600.0 + 100.0) / (kR * T);
  EXPECT_NEAR(elec::USER17(T, 1), 0.16 * w, 1e-14);
}

TEST_F(Lattice, ThreeMembersCombineThePairs) {
  // Equal volumes, one pair energy w for every pair: the regular solution,
  // ln g1 = w (x2^2 + x3^2 + x2 x3).
  P(5) = kR * 400.0;
  functest::set_value("ALT", 1.0);
  functest::set_value("BLT", 0.6);
  functest::set_value("CLT", 0.4);
  const double x1 = 0.5, x2 = 0.3, x3 = 0.2;
  EXPECT_NEAR(elec::USER17(400.0, 1), x2 * x2 + x3 * x3 + x2 * x3, 1e-14);
  EXPECT_NEAR(elec::USER17(400.0, 2), x1 * x1 + x3 * x3 + x1 * x3, 1e-14);
}

TEST_F(Lattice, EdgeCases) {
  P(5) = 500.0;
  struct Case {
    const char* what;
    int index;
    double amount1, alt;
    double want;
  } cases[] = {
      {"one member with an amount", 4, 2.0, 0.6, 0.0},
      {"no phase amount", 1, 0.0, 0.6, 0.0},
      {"negative phase amount", 1, -1.0, 0.6, 0.0},
      {"one member of two left", 2, 2.0, 0.0, 0.0},
      {"index 0", 0, 2.0, 0.6, 0.0},
      {"index past the list", 5, 2.0, 0.6, 0.0},
      {"negative index", -3, 2.0, 0.6, 0.0},
  };
  for (const Case& c : cases) {
    functest::set_value("LATMOL1", c.amount1);
    functest::set_value("ALT", c.alt);
    EXPECT_EQ(elec::USER17(300.0, c.index), c.want) << c.what;
  }
  // Members without volumes: the mismatch factor of 0/0 is taken as 0.
  functest::set_value("LATMOL1", 2.0);
  functest::set_value("ALT", 0.6);
  P(4) = 1e6;
  EXPECT_NEAR(elec::USER17(300.0, 1), 0.16 * 500.0 / (kR * 300.0), 1e-14);
  // A species listed past the model's species, a phase without an amount variable.
  data::CSOL78.LATLST(1) = 6;
  EXPECT_EQ(elec::USER17(300.0, 1), 0.0);
  data::CSOL78.LATLST(1) = 2;
  data::CSOL78.ILATSP(1, 2) = 27;
  EXPECT_EQ(elec::USER17(300.0, 1), 0.0);
  data::CSOL78.ILATSP(1, 2) = 1;
  EXPECT_EQ(elec::USER17(0.0, 2), 0.0);  // T = 0: no pair energy, no division by 0
}

}  // namespace
