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
#include "engine/engine.hpp"
#include "eos/eos.hpp"
#include "functions/functions.hpp"
#include "modelfile/fixture.hpp"
#include "services/names.hpp"
#include "setup/setup.hpp"
#include "thermo/vars.hpp"

namespace eos_exchange_code_test {

using namespace data;

constexpr int kX = 50;  // the exchanger's material
constexpr int kY = 51;  // a second exchanger's material
// Species numbers of the model.
constexpr int kH2O = 1, kNa = 2, kK = 3, kCl = 4, kNaX = 5, kKX = 6;

// Water, the ions of sodium, potassium and chloride, and the two exchanger members, with the
// pair table W (by the members' ranks among the "SOL" species: NaX 1, KX 2). With TWO_MEDIA
// the potassium member sits on a second exchanger Y: two solid-solution phases.
tools::ModelSpec exchanger(double w12, double w21, bool two_media = false) {
  tools::ModelSpec m;
  m.titles = {"SODIUM AND POTASSIUM ON AN EXCHANGER"};
  auto sp = [](std::string n, double z, std::vector<std::pair<int, double>> c, double mw) {
    return tools::Species{std::move(n), z, std::move(c), mw};
  };
  m.species = {
      sp("H2O", 0.0, {{1, 2.0}, {8, 1.0}}, 18.0153),     sp("NAION", 1.0, {{11, 1.0}, {99, 1.0}}, 22.9898),
      sp("KION", 1.0, {{19, 1.0}, {99, 1.0}}, 39.0983),  sp("CLION", -1.0, {{17, 1.0}, {99, -1.0}}, 35.453),
      sp("NAXSOL", 0.0, {{11, 1.0}, {kX, 1.0}}, 122.99), sp("KXSOL", 0.0, {{19, 1.0}, {two_media ? kY : kX, 1.0}}, 139.10),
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
                tools::Element{19, "K", 39.0983, 0.0}, tools::Element{kX, "X", 100.0, 0.0},
                tools::Element{kY, "Y", 100.0, 0.0}};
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
  // One exchanger, one solid-solution phase: the binary interaction terms.
  EXPECT_EQ(CENGIN.ISSLAY, 1);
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

// The exchanger model with what a solve's layout takes the solid-solution tables from: the log
// variables "LNAXSOL" and "LKXSOL" (the member table, each member on the phase of its exchanger),
// the phase amounts ("SOLMAS", or "SOLMAS1" and "SOLMAS2" with two exchangers), the members'
// inflows "NAXIN" and "KXIN", their heat-capacity variables and "T", and both members' rows of
// the solid-species table (Cp = c2 + c3 T + c4 / T^2 + c5 T^2 + c6 T^3, cal/(mol K)). OPTION is
// the model's solid-solution option (item 104): by default 1 for one exchanger, 2 for two.
tools::ModelSpec exchanger_with_phases(bool two_media, int option = 0) {
  tools::ModelSpec m = exchanger(1.5, 1.5, two_media);
  m.items[104] = option != 0 ? option : (two_media ? 2 : 1);
  m.inputs.push_back(tools::InputSpecies{"NAXIN", {{11, 1.0}, {kX, 1.0}}, 122.99});
  m.inputs.push_back(tools::InputSpecies{"KXIN", {{19, 1.0}, {two_media ? kY : kX, 1.0}}, 139.10});
  tools::SolidEntry nax, kx;
  nax.par = {-100.0, 12.0, 0.002, -3.0e5, 1.0e-6, 2.0e-9};
  kx.par = {-120.0, 14.0, 0.001, 0.0, 0.0, 0.0};
  m.solids = {nax, kx};
  tools::placeholder_equations(m);
  auto& v = m.equations.variables;
  for (const char* n : {"LNAXSOL", "LKXSOL", "NAXIN", "KXIN", "CPNAXSOL", "CPKXSOL", "T"}) v.push_back(n);
  if (two_media) {
    v.push_back("SOLMAS1");
    v.push_back("SOLMAS2");
  } else {
    v.push_back("SOLMAS");
  }
  m.equations.ke.assign(v.size(), {0, 0, 0});
  return m;
}

// Reads the model, locates its special variables and lays out its solve (QOSETU); every variable
// then gets a value slot of its own, as the value-vector layout gives the variables of a solve.
void lay_out(const fixture::TempDir& dir, bool two_media, int option = 0) {
  ASSERT_EQ(fixture::read_spec(dir, exchanger_with_phases(two_media, option)), 0);
  elec::LAP6();
  CSETUP.ISETU = 0;
  elec::QOSETU();
  auto& l = CSOL3L;
  l.AV.reset();
  l.AV.allocate(l.N(1));
  l.AV.fill(0.0);
  for (int v = 1; v <= l.N(1); ++v) l.KV(8, v) = v;
}

// The variable layout of a solve lays out the solid-solution phase amounts by the phases it finds
// in the model file: one exchanger, one amount "SOLMAS" (1); two exchangers, each a phase with its
// own amount (2).
TEST_F(ExchangeCode, LayoutOfASolveLaysOutThePhaseAmountsByTheNumberOfExchangers) {
  for (const bool two : {false, true}) {
    SCOPED_TRACE(two);
    CENGIN.ISSLAY = -1;
    lay_out(dir_, two);
    EXPECT_EQ(CENGIN.NXMED, two ? 2 : 1);
    EXPECT_EQ(CENGIN.ISSLAY, two ? 2 : 1);
  }
}

// Function 20 codes 3, 14 and 56 and function 21 code 3 on the solid-solution tables that the
// layout of a solve builds from the model file: one exchanger (every member's phase amount is
// "SOLMAS"; inflow masses by the members' masses per mole of the model's table) and two (each
// member's own phase amount; inflow masses by the input species' molar masses in kg).
TEST_F(ExchangeCode, LayoutOfTheModelsMembersGivesThePhaseQuantities) {
  for (const bool two : {false, true}) {
    SCOPED_TRACE(two);
    lay_out(dir_, two);
    ASSERT_EQ(CENGIN.ISSLAY, two ? 2 : 1);
    auto set = [](const char* n, double x) {
      const int v = elec::LOOKUPNAMEV(n);
      ASSERT_GT(v, 0) << n;
      ASSERT_GT(CSOL3L.KV(8, v), 0) << n;
      elec::vars::set(v, x);
    };
    set("NAXSOL", 0.25);
    set("KXSOL", 0.75);
    set("NAXIN", 2.0);
    set("KXIN", 3.0);
    set("T", 350.0);
    if (two) {
      set("SOLMAS1", 4.0);
      set("SOLMAS2", 8.0);
    } else {
      set("SOLMAS", 4.0);
    }
    // Code 3: each member's value times its phase amount.
    EXPECT_NEAR(elec::USER20(3), two ? 0.25 * 4.0 + 0.75 * 8.0 : (0.25 + 0.75) * 4.0, 1e-14);
    // Code 14: the sum of the phase amounts.
    EXPECT_NEAR(elec::USER20(14), two ? 12.0 : 4.0, 1e-14);
    // Function 21 code 3: the inflow mass of phase 1.
    // (the masses per mole of the model's table; the molar masses of the elements' sums).
    const double m_nax = 22.9898 + 100.0, m_kx = 39.0983 + 100.0;
    const double want1 = two ? 2.0 * m_nax / 1000.0 : 2.0 * 122.99 + 3.0 * 139.10;
    EXPECT_NEAR(elec::USER21(3, 1), want1, 1e-12);
    EXPECT_NEAR(elec::USER21(3, 2), two ? 3.0 * m_kx / 1000.0 : 0.0, 1e-12);
    // Code 56: Cp / M of each member into "CP" + its name; the last member's is the result.
    const double T = 350.0;
    const double cp_nax = (12.0 + 0.002 * T - 3.0e5 / (T * T) + 1.0e-6 * T * T + 2.0e-9 * T * T * T) / m_nax;
    const double cp_kx = (14.0 + 0.001 * T) / m_kx;
    EXPECT_NEAR(elec::USER20(56), cp_kx, 1e-14);
    EXPECT_NEAR(elec::vars::by_name("CPNAXSOL"), cp_nax, 1e-14);
    EXPECT_NEAR(elec::vars::by_name("CPKXSOL"), cp_kx, 1e-14);
  }
}

// Function 25 on a hand-set reaction entry of kind 5 (a solid-solution member) over the layout
// of the model file: with one exchanger the member's log value is its log fraction already; with
// two, sodium's member is alone on its exchanger, so its amount is all of its phase (log 0).
TEST_F(ExchangeCode, HandSetReactionEntryOfAMemberTakesItsFractionOfItsPhase) {
  for (const bool two : {false, true}) {
    SCOPED_TRACE(two);
    lay_out(dir_, two);
    const int lv = elec::LOOKUPNAMEV("LNAXSOL");
    ASSERT_GT(lv, 0);
    ASSERT_GT(CSOL3L.KV(8, lv), 0);
    elec::vars::set(lv, std::log(0.25));
    elec::vars::set(elec::LOOKUPNAMEV("LKXSOL"), std::log(0.75));
    auto& t = CSOL96;
    ASSERT_TRUE(t.NEQSPA.allocated());
    ASSERT_GE(t.NEQSPA.extent(1), 2);
    ASSERT_GE(t.NEQSPA.extent(2), 1);
    t.NEQSPA(1, 1) = 5;
    t.NEQSPB(1, 1) = kNaX;
    t.CEQSP(1, 1) = 2.0;
    t.NEQSPA(2, 1) = 0;
    EXPECT_NEAR(elec::USER25(1), two ? 0.0 : 2.0 * std::log(0.25), 1e-14);
  }
}

// The model file's solid-solution option (item 104), not the number of phases, chooses the
// member terms: function 9's excess model (binary interaction terms or the Wilson equation,
// through code 33 at amounts 0.5 and 1.5), function 21 code 3's mass per mole of a member (the
// model's table or the input species' molar mass in kg) and function 25's log term of a member
// (its log value or its fraction of its phase) on the layout of a solve with members at 0.2 and
// 0.6 and inflows 2 and 3. Member fractions 0.25 and 0.75 on one exchanger; W12 = W21 = 1.5,
// W11 = W22 = 1.
TEST_F(ExchangeCode, ModelOptionChoosesTheMemberTermsWhateverTheNumberOfPhases) {
  struct Row {
    bool two;
    int option;
    double user9, user21, user25;
  } rows[] = {
      // One exchanger: ln g(NaX) = 1.5 x(KX)^2; Wilson -ln(1.375) + 0.75 (1.5/1.375 - 1.5/1.125).
      {false, 1, 0.84375, 2.0 * 122.99 + 3.0 * 139.10, 2.0 * std::log(0.2)},
      {false, 2, -0.5002719129367164, (2.0 * 122.9898 + 3.0 * 139.0983) / 1000.0, 2.0 * std::log(0.25)},
      // Two exchangers: each member alone in its phase (no excess term either way).
      {true, 1, 0.0, 2.0 * 122.99, 2.0 * std::log(0.2)},
      {true, 2, 0.0, 2.0 * 122.9898 / 1000.0, 0.0},
  };
  const std::vector<double> w = {1.0, 1.5, 1.5, 1.0};  // column by column
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.two ? "two" : "one") + " exchanger(s), option " + std::to_string(r.option));
    // Each row as a run of its own: fresh engine storage, one model.
    data::fresh_state();
    fixture::allocate_engine_storage();
    tools::ModelSpec plain = exchanger(1.5, 1.5, r.two);
    plain.items[104] = r.option;
    plain.auxmta = w;
    ASSERT_EQ(fixture::read_spec(dir_, plain), 0);
    EXPECT_EQ(CENGIN.IMWSW, r.option);
    EXPECT_EQ(code33(0.5, 1.5), 0);
    EXPECT_EQ(CENGIN.NXMED, r.two ? 2 : 1);
    EXPECT_NEAR(prop(kNaX), r.user9, 1e-13);

    lay_out(dir_, r.two, r.option);
    for (const auto& [n, x] : {std::pair<const char*, double>{"LNAXSOL", std::log(0.2)}, {"LKXSOL", std::log(0.6)},
                               {"NAXIN", 2.0}, {"KXIN", 3.0}}) {
      const int v = elec::LOOKUPNAMEV(n);
      ASSERT_GT(v, 0) << n;
      elec::vars::set(v, x);
    }
    auto& t = CSOL96;
    t.NEQSPA(1, 1) = 5;
    t.NEQSPB(1, 1) = kNaX;
    t.CEQSP(1, 1) = 2.0;
    t.NEQSPA(2, 1) = 0;
    EXPECT_NEAR(elec::USER21(3, 1), r.user21, 1e-12);
    EXPECT_NEAR(elec::USER25(1), r.user25, 1e-13);
  }
}

}  // namespace eos_exchange_code_test
