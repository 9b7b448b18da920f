// Functions 10, 26 and 30 of the kinetic reactions and the reactor: the limiting amount with
// the phase totals, the reactor products and the balance term of an added kinetic entry, with
// their indices outside the tables.
#include <gtest/gtest.h>

#include "data/allocation.hpp"
#include "data/records.hpp"
#include "functions/functions.hpp"
#include "variables.hpp"

namespace {

using functest::fresh;

// Species 1 H2O, 2 AAQ (first liquid), 3 BVAP (vapour), 4 CPPT (solid). Kinetic reaction 1:
// AAQ (-1) + 2 BVAP (-2) -> CPPT (+1). Added kinetic entries: 1 for AAQ, 2 for CPPT.
class Kinetic : public ::testing::Test {
 protected:
  void SetUp() override {
    data::fresh_state();
    data::CSOL2A.NU = 4;
    data::CSOL2A.NKINADD = 2;
    data::CSOLRD.NKINR = 2;
    functest::make_variables({{"H2O", 0.9}, {"AAQ", 0.01}, {"YBVAP", 0.3}, {"CPPT", 4.0},
                              {"LIQMOL", 50.0}, {"V", 2.0}, {"TOTO", 3.0}, {"KIN1", 0.2},
                              {"KIN2", 0.5}, {"RATE1", 10.0}, {"RATE2", 100.0}, {"FRAC", 0.5},
                              {"TSTEP", 3.0}, {"REACVOL", 7.0}, {"BRATE", 11.0}});
    fresh(data::CSOL5D.NVLOC, 4);
    for (int s = 1; s <= 4; ++s) data::CSOL5D.NVLOC(s) = s;
    fresh(data::CSOL5C.NWHA, 15);
    data::CSOL5C.NWHA.fill(0);
    data::CSOL5C.NWHA(1) = 6;
    data::CSOL5C.NWHA(2) = 4;
    data::CSOL5C.NWHA(3) = 16;
    data::CSOL5C.NWHA(4) = 8;
    auto& e = data::CSOL2E;
    for (auto* t : {&e.IION, &e.IAQ}) {
      fresh(*t, 4);
      t->fill(0);
    }
    e.IAQ(2) = 2;
    auto& st = data::CSETUP;
    st.NLIQPT = 5;
    st.NVPTR = 6;
    st.NTOPT = 7;
    st.NFRPTR = 12;
    st.NTSPTR = 13;
    st.NRVLPT = 14;
    auto& f = data::CSOL5F;
    fresh(f.KINCOD, 2);
    f.KINCOD.fill(0);
    fresh(f.KINSPC, 20, 2);
    f.KINSPC.fill(0);
    fresh(f.KINCOF, 20, 2);
    f.KINCOF.fill(0.0);
    f.KINSPC(1, 1) = 2;
    f.KINSPC(2, 1) = 3;
    f.KINSPC(3, 1) = 4;
    f.KINCOF(1, 1) = -1.0;
    f.KINCOF(2, 1) = -2.0;
    f.KINCOF(3, 1) = 1.0;
    fresh(f.KINADL, 2);
    f.KINADL(1) = 2;
    f.KINADL(2) = 4;
    fresh(f.NKINPT, 2);
    f.NKINPT(1) = 8;
    f.NKINPT(2) = 9;
    fresh(f.NRATPT, 2);
    f.NRATPT(1) = 10;
    f.NRATPT(2) = 11;
    fresh(f.KINMAT, 2, 2);
    f.KINMAT(1, 1) = 1.0;
    f.KINMAT(1, 2) = -0.01;
    f.KINMAT(2, 1) = 0.0;
    f.KINMAT(2, 2) = 0.02;
    fresh(data::CSOL54.NBRAPT, 2, 3);
    data::CSOL54.NBRAPT.fill(0);
    data::CSOL54.NBRAPT(2, 3) = 15;
  }
  void TearDown() override { data::fresh_state(); }
};

TEST_F(Kinetic, LimitingAmount) {
  auto& code = data::CSOL5F.KINCOD(1);
  struct Case {
    const char* what;
    int mode, item;
    double want;
  } cases[] = {
      // Reactants: AAQ 0.01 x LIQMOL 50 = 0.5 against BVAP 0.3 x V 2 = 0.6.
      {"smallest reactant", -1, 1, 0.5},
      {"entry 1 alone", 1, 1, 0.5},
      {"entry 2 alone, vapour total", 2, 1, 0.6},
      {"a product entry: sign reversed, no phase total", 3, 1, -4.0},
      {"entry 0", 0, 1, 0.0},
      {"entry past the reaction", 21, 1, 0.0},
      {"an empty entry", 4, 1, 0.0},
      {"item 0", -1, 0, 0.0},
      {"item past the table", -1, 3, 0.0},
  };
  for (const Case& c : cases) {
    code = c.mode;
    EXPECT_DOUBLE_EQ(elec::USER10(c.item), c.want) << c.what;
  }
  // Second-liquid species scale with TOTO; a first coefficient that is not negative gives 0.
  code = -1;
  data::CSOL5C.NWHA(2) = 26;
  EXPECT_DOUBLE_EQ(elec::USER10(1), 0.03);
  data::CSOL5F.KINCOF(1, 1) = 0.0;
  EXPECT_EQ(elec::USER10(1), 0.0);
}

TEST_F(Kinetic, ReactorProducts) {
  struct Case {
    int a, p, q;
    double want;
  } cases[] = {
      {1, 1, 1, 0.01 * 0.2},  // the entry's species times its KIN variable
      {1, 2, 1, 4.0 * 0.5},
      {1, 1, 2, 3.0 * 0.2},   // TSTEP times the KIN variable
      {1, 2, 9, 3.0 * 0.5},
      {2, 3, 2, 7.0 * 11.0},  // REACVOL times row 2, column 3 of the biological rate table
      {2, 1, 1, 0.0},         // no variable there
      {1, 1, 0, 0.0}, {1, 0, 1, 0.0}, {1, 3, 1, 0.0}, {2, 4, 2, 0.0}, {2, 3, 3, 0.0},
      {0, 1, 1, 0.0}, {3, 1, 1, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(elec::USER26(c.a, c.p, c.q), c.want) << c.a << " " << c.p << " " << c.q;
}

TEST_F(Kinetic, BalanceTermOfAnAddedEntry) {
  // AAQ is aqueous: its mole fraction times LIQMOL; minus KIN1 x FRAC; plus the rates.
  EXPECT_DOUBLE_EQ(elec::USER30(1), 0.01 * 50.0 - 0.2 * 0.5 + 1.0 * 10.0 - 0.01 * 100.0);
  // CPPT is no liquid species: its amount as it is.
  EXPECT_DOUBLE_EQ(elec::USER30(2), 4.0 - 0.5 * 0.5 + 0.02 * 100.0);
  for (const int i : {0, 3, -1}) EXPECT_EQ(elec::USER30(i), 0.0) << i;
  // More rates than the coefficient table holds: the table's rates only.
  data::CSOLRD.NKINR = 5;
  EXPECT_DOUBLE_EQ(elec::USER30(2), 4.0 - 0.5 * 0.5 + 0.02 * 100.0);
}

}  // namespace
