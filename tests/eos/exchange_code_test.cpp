// The calculator's ion-exchange code (33) on a model written by the model-file writer and read
// back: a two-member solid solution of sodium and potassium on one exchanger X (NAXSOL, KXSOL,
// exchanged by NAXSOL + KION = KXSOL + NAION) with a regular interaction W from the model's
// pair table. Code 33 builds the solid-member list and gives each member the solid-solution
// term of that list's entry: ln g(NaX) = W x(KX)^2, ln g(KX) = W x(NaX)^2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "modelfile/fixture.hpp"
#include "thermo/vars.hpp"

namespace eos_exchange_code_test {

using namespace data;

constexpr int kX = 50;  // the exchanger's material
// Species numbers of the model.
constexpr int kH2O = 1, kNa = 2, kK = 3, kCl = 4, kNaX = 5, kKX = 6;

// Water, the ions of sodium, potassium and chloride, and the two exchanger members, with the
// pair table W (by the members' ranks among the "SOL" species: NaX 1, KX 2).
tools::ModelSpec exchanger(double w12, double w21) {
  tools::ModelSpec m;
  m.titles = {"SODIUM AND POTASSIUM ON AN EXCHANGER"};
  auto sp = [](std::string n, double z, std::vector<std::pair<int, double>> c, double mw) {
    return tools::Species{std::move(n), z, std::move(c), mw};
  };
  m.species = {
      sp("H2O", 0.0, {{1, 2.0}, {8, 1.0}}, 18.0153),     sp("NAION", 1.0, {{11, 1.0}, {99, 1.0}}, 22.9898),
      sp("KION", 1.0, {{19, 1.0}, {99, 1.0}}, 39.0983),  sp("CLION", -1.0, {{17, 1.0}, {99, -1.0}}, 35.453),
      sp("NAXSOL", 0.0, {{11, 1.0}, {kX, 1.0}}, 122.99), sp("KXSOL", 0.0, {{19, 1.0}, {kX, 1.0}}, 139.10),
  };
  m.inputs = {tools::InputSpecies{"H2OIN", {{1, 2.0}, {8, 1.0}}, 18.0153},
              tools::InputSpecies{"NACLIN", {{11, 1.0}, {17, 1.0}}, 58.4428},
              tools::InputSpecies{"KCLIN", {{19, 1.0}, {17, 1.0}}, 74.5513}};
  // NAXSOL + KION = KXSOL + NAION.
  m.reactions = {tools::Reaction{"KKXSOL", 1.0, {0.3, 0, 0, 0, 0, 0, 0}, {{kNaX, -1.0}, {kK, -1.0}, {kKX, 1.0}, {kNa, 1.0}}}};
  m.rxnupi = {1};
  m.nleft = {2};
  m.elements = {tools::Element{1, "H", 1.0079, 0.0}, tools::Element{8, "O", 15.9994, 0.0},
                tools::Element{11, "NA", 22.9898, 0.0}, tools::Element{17, "CL", 35.453, 0.0},
                tools::Element{19, "K", 39.0983, 0.0}, tools::Element{kX, "X", 100.0, 0.0}};
  m.auxiliary = true;
  m.auxspi = {0, 0, 0, 0, 1, 2};
  m.auxval = {122.99, 139.10};
  m.auxmta = {0.0, w21, w12, 0.0};  // column by column: W(2, 1) = w21, W(1, 2) = w12
  m.auxmtb = {0.0, 0.0, 0.0, 0.0};
  tools::placeholder_equations(m);
  return m;
}

class ExchangeCode : public ::testing::Test {
 protected:
  void SetUp() override { fixture::allocate_engine_storage(); }
  void TearDown() override { data::fresh_state(); }
  void read(double w12, double w21) {
    ASSERT_EQ(fixture::read_spec(dir_, exchanger(w12, w21)), 0);
    ASSERT_EQ(CSOL2A.NU, 6);
    // The model file has no record of the solid-solution layout switch: binary terms.
    CENGIN.ISSLAY = 1;
  }
  // Code 33 at 25 C and 1 atm on the amounts of the two members; every PROP entry starts at -1.
  int code33(double nax, double kx) {
    x_.assign(static_cast<std::size_t>(2 * PROBQO.MAXSPE + 10), 0.0);
    x_[kH2O - 1] = 55.508;
    x_[kNa - 1] = 0.1;
    x_[kCl - 1] = 0.1;
    x_[kNaX - 1] = nax;
    x_[kKX - 1] = kx;
    prop_.assign(x_.size(), -1.0);
    n_ = -7;
    int ierr = -9;
    elec::EQPROP(33, 25.0, 1.0, x_.data(), n_, prop_.data(), ierr);
    return ierr;
  }
  double prop(int s) const { return prop_[static_cast<std::size_t>(s - 1)]; }
  fixture::TempDir dir_;
  std::vector<double> x_, prop_;
  int n_ = 0;
};

TEST_F(ExchangeCode, RegularSolutionTermsOfBothMembers) {
  read(1.5, 1.5);
  ASSERT_EQ(CSOL5I.AUXMTA(1, 2), 1.5);
  for (const double xna : {0.3, 0.5, 0.9}) {
    SCOPED_TRACE(xna);
    EXPECT_EQ(code33(2.0 * xna, 2.0 * (1.0 - xna)), 0);
    EXPECT_EQ(n_, CSOL2A.NU);
    EXPECT_NEAR(prop(kNaX), 1.5 * (1.0 - xna) * (1.0 - xna), 1e-13);
    EXPECT_NEAR(prop(kKX), 1.5 * xna * xna, 1e-13);
    // Entries of the other species are not written (the first is cleared by every call).
    for (int s : {kNa, kK, kCl}) EXPECT_EQ(prop(s), -1.0) << s;
  }
  // The list code 33 built: both members in exchange group 1 (the exchanger's material), in
  // species order, with the charge of the ions they exchange.
  EXPECT_EQ(CENGIN.NSMEMB, 2);
  EXPECT_EQ(CENGIN.NXMED, 1);
  EXPECT_EQ(CENGIN.IXMEDC(1), kX);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_EQ(CENGIN.ISMSPC(k), k == 1 ? kNaX : kKX);
    EXPECT_EQ(CENGIN.ISMGRP(k), 1);
    EXPECT_EQ(CENGIN.ZSMEMB(k), 1.0);
  }
}

// The asymmetric two-suffix Margules form: ln g1 = x2^2 (W12 + 2 (W21 - W12) x1), and an ideal
// solid solution (W = 0) has no excess term.
TEST_F(ExchangeCode, AsymmetricAndIdealSolidSolutions) {
  read(1.2, 0.7);
  const double x1 = 0.25, x2 = 0.75;
  EXPECT_EQ(code33(0.5, 1.5), 0);
  EXPECT_NEAR(prop(kNaX), x2 * x2 * (1.2 + 2.0 * (0.7 - 1.2) * x1), 1e-13);
  EXPECT_NEAR(prop(kKX), x1 * x1 * (0.7 + 2.0 * (1.2 - 0.7) * x2), 1e-13);
  CSOL5I.AUXMTA.fill(0.0);
  EXPECT_EQ(code33(0.5, 1.5), 0);
  EXPECT_EQ(prop(kNaX), 0.0);
  EXPECT_EQ(prop(kKX), 0.0);
}

// The solid-solution term reached by a solve before the list exists builds the same list, and
// leaves the value positions of the solve's variables where they are.
TEST_F(ExchangeCode, TermBuildsAMissingListWithoutMovingTheValues) {
  read(1.5, 1.5);
  ASSERT_EQ(code33(0.6, 1.4), 0);
  const double want = prop(kNaX);
  // A solve's layout: the member's amount at another position of the value vector.
  const int v = CENGIN.ISMVAR(1);
  auto& kv = CSOL3L.KV;
  kv(8, v) = 50;
  CSOL3L.AV(50) = 0.6;
  std::vector<int> slots;
  for (int u = 1; u <= CSOL3L.N(1); ++u) slots.push_back(kv(8, u));
  CENGIN.NSMEMB = 0;
  EXPECT_NEAR(elec::USER9(1), want, 1e-15);
  EXPECT_EQ(CENGIN.NSMEMB, 2);
  for (int u = 1; u <= CSOL3L.N(1); ++u) EXPECT_EQ(kv(8, u), slots[static_cast<std::size_t>(u - 1)]) << u;
}

}  // namespace eos_exchange_code_test
