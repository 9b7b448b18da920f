// ln K of a reaction that holds an alloy solid, through the K-value routine, on a model held
// in the module records: CUNIPPT (copper-nickel, type 1) = 0.7 CUELPPT + 0.3 NIELPPT, the
// element solids with formation energy 0.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "alloys/alloys.hpp"
#include "base/runtime.hpp"
#include "data/records.hpp"
#include "thermo/kvalues.hpp"
#include "thermo/model_fixture.hpp"

namespace alloys_qohkvl_alloy_test {

class AlloyReaction : public thermo_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    make_model(4, 1);
    thermo_test::fresh(data::CSOL2A.CROMP, 10, 4);
    const char* names[] = {"H2O", "CUNIPPT", "CUELPPT", "NIELPPT"};
    for (int s = 1; s <= 4; ++s) data::CSOL2J.VNAME(s) = names[s - 1];
    for (int s = 2; s <= 4; ++s) data::CSOL2E.IPPT(s) = 1;
    composition(1, {0.7, 0.3});
    data::CSOL2A.CROMP(1, 3) = 1.0;
    data::CSOL2A.CROMP(1, 4) = 1.0;
    reaction(1, "KCUNIPPT", {{2, 1.0}}, {{3, 0.7}, {4, 0.3}});
  }
  void TearDown() override {
    data::CSOL2A.CROMP.reset();
    data::CSOL2A.NCOMP.reset();
    data::CSOL73.ELTCOD.reset();
    data::CSOL74.ELTNAM.reset();
    data::CSOLRD.NELTCD = 0;
    ModelFixture::TearDown();
  }
  // The alloy's fractions by position; an iron-carbon-manganese alloy (type 2), whose
  // fractions are placed by element name, also gets its material codes (iron, manganese,
  // carbon in that order) and the element table that names them.
  void composition(int type, const std::vector<double>& x) {
    data::CSOL2E.IALLOY(2) = type;
    for (int i = 1; i <= 6; ++i) data::CSOL2A.CROMP(i, 2) = i <= static_cast<int>(x.size()) ? x[i - 1] : 0.0;
    thermo_test::fresh(data::CSOL2A.NCOMP, 10, 4);
    if (type != 2) return;
    thermo_test::fresh(data::CSOL73.ELTCOD, 3);
    thermo_test::fresh(data::CSOL74.ELTNAM, 3);
    data::CSOLRD.NELTCD = 3;
    const int codes[3] = {26, 25, 6};
    const char* names[3] = {"FE", "MN", "C"};
    for (int i = 1; i <= 3; ++i) {
      data::CSOL73.ELTCOD(i) = codes[i - 1];
      data::CSOL74.ELTNAM(i) = names[i - 1];
      data::CSOL2A.NCOMP(i, 2) = codes[i - 1];
    }
  }
};

double galloy(double tc) {
  std::array<double, 6> x{0.7, 0.3, 0, 0, 0, 0};
  double g = 0.0;
  elec::ALLOYT(1, 1, base::ArrayRef<const double, 1>(x.data(), 6), 4,
               base::ArrayRef<const base::C16, 1>(data::CSOL2J.VNAME.data(), 4), tc, base::ArrayRef<double, 2>(),
               base::ArrayRef<double, 2>(), "", g, 1);
  return g;
}

TEST_F(AlloyReaction, LnKOfTheCopperNickelSolid) {
  EXPECT_NEAR(elec::QOHKVL(298.15, 1.0, 1), 0.1453, 1e-4);
  const double T = 423.15;
  EXPECT_NEAR(elec::QOHKVL(T, 1.0, 1), galloy(150.0) / (1.9872 * T), 1e-12);
  // The caller's composition is left as the model holds it.
  EXPECT_EQ(data::CSOL2A.CROMP(1, 2), 0.7);
  EXPECT_EQ(data::CSOL2A.CROMP(2, 2), 0.3);
  // The reaction's cache answers a repeated state.
  data::CGEN17.KCACHE(3, 1) = 2.5;
  EXPECT_EQ(elec::QOHKVL(T, 1.0, 1), 2.5);
}

// Compositions the alloy models cannot take used to come back as numbers (a Gibbs energy of 0
// for an unknown type, marker values, divisions by zero); each now stops naming the species.
TEST_F(AlloyReaction, UnfitAlloySpeciesStopNamingTheSpecies) {
  struct Case {
    int type;
    std::vector<double> x;
    std::string fault;
  };
  const Case cases[] = {
      {7, {0.7, 0.3}, "alloy type 7"},
      {1, {0.7, 0.2}, "sum to"},
      {1, {1.2, -0.2}, "not a fraction"},
      {2, {0.1, 0.1, 0.8}, "carbon fraction"},
      {2, {0.0, 0.25, 0.75}, "iron fraction"},
      {2, {1e-6, 0.998999, 0.001}, "iron fraction"},
      {3, {0, 0, 0, 0, 1.0}, "carbon and nitrogen"},
      {5, {0, 0, 0, 0, 0.5, 0.5}, "carbon and nitrogen"},
  };
  for (const Case& c : cases) {
    composition(c.type, c.x);
    data::CSOL2E.IALLOY(2) = c.type;
    data::CGEN17.KCACHE.fill(0.0);
    try {
      elec::QOHKVL(350.0, 1.0, 1);
      ADD_FAILURE() << c.fault;
    } catch (const base::FatalStop& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("qohkvl:"), std::string::npos) << m;
      EXPECT_NE(m.find("CUNIPPT"), std::string::npos) << m;
      EXPECT_NE(m.find(c.fault), std::string::npos) << m;
    }
  }
}

// Carbon-free manganese up to the pure metal keeps the iron of every difference step at 0 or
// more (the manganese step is capped at 1, and a fraction above 0.9999999999 is taken there as
// pure manganese is): it is evaluated, not refused. Iron between 0 and 1e-10 was refused, its
// carbon step from 0 to 1e-10 leaving no iron; its Gibbs energy is pure manganese's.
TEST_F(AlloyReaction, CarbonFreeManganeseUpToThePureMetalIsEvaluated) {
  const double T = 423.15;
  for (const double iron : {0.0, 1e-16, 5e-11, 1e-10, 1e-6}) {
    composition(2, {iron, 1.0 - iron, 0.0});
    data::CSOL2E.IALLOY(2) = 2;
    data::CGEN17.KCACHE.fill(0.0);
    const double g = elec::QOHKVL(T, 1.0, 1) * 1.9872 * T;
    EXPECT_NEAR(g, -1178.0, 1.0) << iron;
    if (iron <= 1e-10) {
      EXPECT_NEAR(g, -1178.12797, 1e-5) << iron;
    }
  }
}

}  // namespace alloys_qohkvl_alloy_test
